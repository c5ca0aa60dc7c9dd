#include "PesquisaTrato.h"
#include "CadastrosAuxiliares.h"
#include "RegistrosTrato.h"
#include "core/TDM.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

PesquisaTrato::PesquisaTrato(const Definicao& d, QWidget* parent) : TelaComAbertura(parent), m_def(d)
{
    setObjectName(d.nome);
    setWindowTitle(d.titulo);
    auto* lay = new QVBoxLayout(this);
    painel = new GridPanel(this);
    GridDados = painel->grid();
    GridDados->setObjectName("GridDados");
    GridDados->setAccessibleName(d.titulo);
    GridDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridDados->setSelectionMode(QAbstractItemView::SingleSelection);
    lay->addWidget(painel, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnEditar = Caixas::novoBotao(this, "btnEditar", "Editar");
    btnExcluir = Caixas::novoBotao(this, "btnExcluir", "Excluir");
    botoes->addWidget(btnEditar);
    botoes->addWidget(btnExcluir);
    lay->addLayout(botoes);
    connect(btnEditar, &QPushButton::clicked, this, &PesquisaTrato::btnEditarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &PesquisaTrato::btnExcluirClick);
    connect(DM->QryPesquisa, &Dataset::rowsReset, painel, &GridPanel::updateCount);
    connect(DM->QryPesquisa, &Dataset::rowRemoved, painel, &GridPanel::updateCount);
    resize(d.colunas.size() > 4 ? 980 : 620, 480);
}

void PesquisaTrato::FormShow()
{
    Dataset* q = DM->QryPesquisa;
    q->close();
    q->setFiltered(false);
    q->clearSql();
    for (const QString& l : m_def.sql)
        q->addSql(l);
    q->setUpdatingTable(m_def.tabela);
    try {
        q->open();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
    // A dose is shown with its two decimal places.
    if (Field* dose = q->findField("QTD_DOSAGEM"))
        dose->displayFormat = "#,##0.00";
    GridDados->setDataset(q);
    GridDados->setColumns(m_def.colunas);
    painel->updateCount();
    // The search line starts on what the rows are known by (the name, or the units' abbreviation).
    if (m_def.colunaBusca >= 0 && m_def.colunaBusca < m_def.colunas.size())
        painel->searchLine()->setPlaceholderText("Pesquisar " + m_def.colunas[m_def.colunaBusca].title + "...");
    GridDados->setFocus();
}

void PesquisaTrato::btnEditarClick()
{
    if (!Prompt::yesNo(windowTitle(), CadastrosAuxiliares::kEditar, Prompt::No, this))
        return;
    {
        std::unique_ptr<QDialog> f(FormRegistry::create(m_def.classeCadastro));
        ModalForms::exec(f.get());
    }
    FormShow();
}

void PesquisaTrato::btnExcluirClick()
{
    Dataset* q = DM->QryPesquisa;
    if (!q->active() || q->isEmpty())
        return;
    Prompt::Request r;
    r.kind = Prompt::Kind::Warning;
    r.title = windowTitle();
    r.text = CadastrosAuxiliares::kApagar;
    r.buttons = Prompt::Yes | Prompt::No;
    r.defaultButton = Prompt::No;
    if (Prompt::show(r, this) != Prompt::Yes)
        return;
    const qint64 id = q->fieldByName("ID").asLargeInt();
    const QString texto = q->fieldByName(m_def.colunaTexto).asString();
    bool excluido = false;
    try {
        excluido = RegistrosTrato::excluir(*DM->Conexao, m_def.tabela, id);
        q->refresh();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    if (!excluido) {
        Prompt::warning(windowTitle(),
                        QStringLiteral("Nada foi excluído: o registro de código %1 (%2) não existe mais, outro usuário já "
                                       "o excluiu.")
                            .arg(id)
                            .arg(texto),
                        this);
        return;
    }
    Prompt::information(windowTitle(),
                        QString::fromUtf8(CadastrosAuxiliares::kExcluido) +
                            QStringLiteral("\r\n\r\nCódigo %1 (%2) excluído.").arg(id).arg(texto),
                        this);
}
