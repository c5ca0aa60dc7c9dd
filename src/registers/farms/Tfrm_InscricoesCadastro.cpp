#include "Tfrm_InscricoesCadastro.h"
#include "SaidaDeCaixa.h"
#include "core/TDM.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

const char* const kTituloMensagens = "Telva Tagmora Informa:";

// Opens a chooser the way every caller does: without owner, modally, freed before its result is read.
void abrirConsulta(const char* classe)
{
    std::unique_ptr<QDialog> d(FormRegistry::create(QString::fromLatin1(classe)));
    ModalForms::exec(d.get());
}

bool consultaEscolheu()
{
    return DM->QryConsulta->active() && !DM->QryConsulta->isEmpty();
}

QString textoConsulta(const char* campo)
{
    Field* f = DM->QryConsulta->findField(QString::fromLatin1(campo));
    return f ? f->asString() : QString();
}

} // namespace

Tfrm_InscricoesCadastro::Tfrm_InscricoesCadastro(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_InscricoesCadastro");
    setWindowTitle("Cadastro de Inscrições Estaduais");
    auto* lay = new QVBoxLayout(this);
    montarCabecalho(lay);
    montarLista(lay);
    montarBotoesLista(lay);
    montarEdicao(lay);
    Caixas::ordemTab({edtProprietario, edtInscricao, edtPropriedade, btnSalvar, btnCancelar});
    ligarSinais();
    resize(900, 600);
}

void Tfrm_InscricoesCadastro::montarCabecalho(QVBoxLayout* lay)
{
    lblTituloBarra = new QLabel("Vínculos / Inscrições Estadual", this);
    lblTituloBarra->setObjectName("lblTituloBarra");
    QFont fonte = lblTituloBarra->font();
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 3);
    lblTituloBarra->setFont(fonte);
    lay->addWidget(lblTituloBarra);
}

void Tfrm_InscricoesCadastro::montarLista(QVBoxLayout* lay)
{
    grpDados = new QGroupBox(this);
    grpDados->setObjectName("grpDados");
    auto* layLista = new QVBoxLayout(grpDados);
    painelInscricoes = new GridPanel(grpDados);
    GridInscricoes = painelInscricoes->grid();
    GridInscricoes->setObjectName("GridInscricoes");
    GridInscricoes->setAccessibleName("Inscrições Estaduais");
    GridInscricoes->setDataset(DM->QryPrincipal);
    GridInscricoes->setColumns({{"COD_PROPRIEDADE", "#"},
                                {"ID_SISBOV", "ID"},
                                {"RAZAO_SOCIAL", "Propriedade Rural"},
                                {"COD_PROPRIETARIO", "#"},
                                {"CPF_CGC", "CPF/CNPJ"},
                                {"NOME_PRO", "Produtor"},
                                {"INSCRICAO", "Inscrição Estadual"}});
    layLista->addWidget(painelInscricoes);
    lay->addWidget(grpDados, 1);
}

void Tfrm_InscricoesCadastro::montarBotoesLista(QVBoxLayout* lay)
{
    auto* botoesLista = new QHBoxLayout;
    btnNovo = Caixas::novoBotao(this, "btnNovo", "Novo");
    btnEditar = Caixas::novoBotao(this, "btnEditar", "Editar");
    btnExcelResultadoLista = Caixas::novoBotao(this, "btnExcelResultadoLista", "Exportar para Excel");
    btnFechar = Caixas::novoBotao(this, "btnFechar", "Fechar");
    for (QPushButton* b : {btnNovo, btnEditar, btnExcelResultadoLista})
        botoesLista->addWidget(b);
    botoesLista->addStretch(1);
    botoesLista->addWidget(btnFechar);
    lay->addLayout(botoesLista);
}

void Tfrm_InscricoesCadastro::montarEdicao(QVBoxLayout* lay)
{
    grpDB = new QGroupBox(this);
    grpDB->setObjectName("grpDB");
    auto* g = new QGridLayout(grpDB);
    auto caixa = [this](const char* nome, bool habilitada = true) {
        QLineEdit* e = Caixas::novaCaixa(grpDB, QString::fromLatin1(nome));
        e->setEnabled(habilitada);
        return e;
    };
    auto escolha = [this](const char* nome) {
        auto* e = new EditButton(grpDB);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        return e;
    };
    edtID = caixa("edtID");
    edtID->setVisible(false);
    Caixas::nomear(edtID, "#");
    edtNProprietario = caixa("edtNProprietario", false);
    edtProprietario = escolha("edtProprietario");
    edtCGC = caixa("edtCGC", false);
    edtInscricao = caixa("edtInscricao");
    Caixas::permitidos(edtInscricao, QStringLiteral("0123456789-"), 20, true);
    edtInscricao->setToolTip("Números ou -");
    edtNPropriedade = caixa("edtNPropriedade", false);
    edtIDSisbov = caixa("edtIDSisbov", false);
    edtNIRF = caixa("edtNIRF", false);
    edtPropriedade = escolha("edtPropriedade");
    edtCidade = caixa("edtCidade", false);
    edtUF = caixa("edtUF", false);
    for (QLineEdit* e : {edtNProprietario, edtNPropriedade, edtUF})
        e->setMaximumWidth(80);

    Caixas::rotular(g, "#", edtNProprietario, 0, 0);
    Caixas::rotular(g, "Proprietário", edtProprietario, 0, 1, 2);
    Caixas::rotular(g, "CPF/CNPJ", edtCGC, 0, 3);
    Caixas::rotular(g, "Inscrição Estadual", edtInscricao, 0, 4);
    Caixas::rotular(g, "#", edtNPropriedade, 1, 0);
    Caixas::rotular(g, "ID Sisbov", edtIDSisbov, 1, 1);
    Caixas::rotular(g, "NIRF/INCRA", edtNIRF, 1, 2);
    Caixas::rotular(g, "Propriedade Rural", edtPropriedade, 1, 3, 2);
    Caixas::rotular(g, "Cidade", edtCidade, 2, 1, 2);
    Caixas::rotular(g, "UF", edtUF, 2, 0);
    for (int c = 1; c <= 4; ++c)
        g->setColumnStretch(c, 1);
    btnSalvar = Caixas::novoBotao(grpDB, "btnSalvar", "Salvar");
    btnCancelar = Caixas::novoBotao(grpDB, "btnCancelar", "Cancelar");
    auto* botoesEdicao = new QHBoxLayout;
    botoesEdicao->addStretch(1);
    botoesEdicao->addWidget(btnSalvar);
    botoesEdicao->addWidget(btnCancelar);
    g->addLayout(botoesEdicao, 5, 3, 1, 2);
    lay->addWidget(grpDB);
}

void Tfrm_InscricoesCadastro::ligarSinais()
{
    connect(btnNovo, &QPushButton::clicked, this, &Tfrm_InscricoesCadastro::btnNovoClick);
    connect(btnEditar, &QPushButton::clicked, this, &Tfrm_InscricoesCadastro::btnEditarClick);
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_InscricoesCadastro::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_InscricoesCadastro::btnCancelarClick);
    connect(btnFechar, &QPushButton::clicked, this, &Tfrm_InscricoesCadastro::btnFecharClick);
    connect(btnExcelResultadoLista, &QPushButton::clicked, this, &Tfrm_InscricoesCadastro::btnExcelResultadoListaClick);
    connect(edtProprietario, &EditButton::buttonClicked, this, &Tfrm_InscricoesCadastro::edtProprietarioClickBtn);
    connect(edtPropriedade, &EditButton::buttonClicked, this, &Tfrm_InscricoesCadastro::edtPropriedadeClickBtn);
    connect(GridInscricoes, &DBGrid::columnEntered, this, &Tfrm_InscricoesCadastro::GridInscricoesColEnter);
    // The edit panel shows the current row of the list whatever moved it (keys, clicks, the search line),
    // so "Editar" always changes the row the user sees selected.
    connect(DM->QryPrincipal, &Dataset::currentChanged, this, [this] {
        if (!m_editando)
            mostrarLinhaAtual();
    });
    connect(DM->QryPrincipal, &Dataset::rowsReset, this, [this] {
        if (!m_editando)
            mostrarLinhaAtual();
    });
    SaidaDeCaixa::aoSair(edtInscricao, [this] { edtInscricaoExit(); }, true);
}

Tfrm_InscricoesCadastro::~Tfrm_InscricoesCadastro()
{
    // The shared query goes back to its defaults: the next screen that borrows it must see every row
    // and post into its own table.
    if (DM) {
        DM->QryPrincipal->setFiltered(false);
        DM->QryPrincipal->setUpdatingTable({});
    }
}

void Tfrm_InscricoesCadastro::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void Tfrm_InscricoesCadastro::abrirLista()
{
    Dataset* q = DM->QryPrincipal;
    DM->FecharQry(q);
    q->setFiltered(false);
    q->removeFields();
    // Each column of the farm or the producer read by its own sub-select; the NIRF and the CPF/CNPJ without the
    // blanks an older database may have left around them.
    const char* const pr = "(SELECT %1 FROM PROPRIEDADES PR WHERE PR.TIPO = 'PROPRIEDADE' AND "
                           "PR.COD_PROPRIEDADE = I.COD_PROPRIEDADE)";
    const char* const pt = "(SELECT %1 FROM PROPRIETARIOS PT WHERE PT.COD_PROPRIETARIO = I.COD_PROPRIETARIO)";
    q->addSql("select i.ID,");
    q->addSql("       i.COD_PROPRIEDADE,");
    q->addSql("       i.COD_PROPRIETARIO,");
    q->addSql("       i.INSCRICAO,");
    for (const auto& [coluna, expressao] : {std::pair{"RAZAO_SOCIAL", "PR.RAZAO_SOCIAL"}, {"ID_SISBOV", "PR.ID_SISBOV"},
                                            {"NIRF", "trim(PR.NIRF)"}, {"CIDADE_FAZ", "PR.CIDADE_FAZ"},
                                            {"ESTADO_FAZ", "PR.ESTADO_FAZ"}})
        q->addSql(QString("       %1 AS %2,").arg(QString::fromLatin1(pr).arg(QLatin1String(expressao)),
                                                   QLatin1String(coluna)));
    q->addSql(QString("       %1 AS NOME_PRO,").arg(QString::fromLatin1(pt).arg("PT.NOME_PRO")));
    q->addSql(QString("       %1 AS CPF_CGC").arg(QString::fromLatin1(pt).arg("trim(PT.CPF_CGC)")));
    q->addSql("from INSCRICOES i where i.COD_PROPRIEDADE not in (SELECT COD_PROPRIEDADE FROM PROPRIEDADES WHERE "
              "TIPO = 'FRIGORIFICO')");
    q->addSql(QString("ORDER BY %1 ASC,").arg(QString::fromLatin1(pr).arg("PR.RAZAO_SOCIAL")));
    q->addSql(QString("         %1 ASC").arg(QString::fromLatin1(pt).arg("PT.NOME_PRO")));
    // The sub-selects name other tables before the FROM of the list: say which table the posts go to.
    q->setUpdatingTable("INSCRICOES");
    q->open();
    if (!painelInscricoes->searchLine()->text().trimmed().isEmpty())
        painelInscricoes->applySearch(painelInscricoes->searchLine()->text());
    painelInscricoes->updateCount();
}

void Tfrm_InscricoesCadastro::FormShow()
{
    abrirLista();
    GridInscricoesColEnter();
    GridInscricoes->setFocus();
}

void Tfrm_InscricoesCadastro::mostrarLinhaAtual()
{
    Dataset* q = DM->QryPrincipal;
    const bool linha = q->active() && !q->isEmpty();
    const QList<QPair<QLineEdit*, const char*>> caixas = {
        {edtID, "ID"},
        {edtNProprietario, "COD_PROPRIETARIO"},
        {edtProprietario, "NOME_PRO"},
        {edtCGC, "CPF_CGC"},
        {edtInscricao, "INSCRICAO"},
        {edtNPropriedade, "COD_PROPRIEDADE"},
        {edtIDSisbov, "ID_SISBOV"},
        {edtNIRF, "NIRF"},
        {edtPropriedade, "RAZAO_SOCIAL"},
        {edtCidade, "CIDADE_FAZ"},
        {edtUF, "ESTADO_FAZ"}};
    for (const auto& c : caixas) {
        Field* f = linha ? q->findField(QString::fromLatin1(c.second)) : nullptr;
        c.first->setText(f ? f->asString() : QString());
    }
    btnEditar->setEnabled(!m_editando && linha);
}

void Tfrm_InscricoesCadastro::GridInscricoesColEnter()
{
    m_editando = false;
    grpDB->setEnabled(false);
    btnNovo->setEnabled(true);
    mostrarLinhaAtual();
}

void Tfrm_InscricoesCadastro::entrarEdicao()
{
    m_editando = true;
    grpDB->setEnabled(true);
    grpDados->setEnabled(false);
    btnNovo->setEnabled(false);
    btnEditar->setEnabled(false);
}

void Tfrm_InscricoesCadastro::LimpaCampos()
{
    for (QLineEdit* e : {edtID, static_cast<QLineEdit*>(edtProprietario), edtNProprietario, edtCGC, edtInscricao,
                         edtNPropriedade, edtIDSisbov, edtNIRF, static_cast<QLineEdit*>(edtPropriedade), edtCidade,
                         edtUF})
        e->clear();
}

void Tfrm_InscricoesCadastro::btnNovoClick()
{
    entrarEdicao();
    LimpaCampos();
    edtProprietarioClickBtn();
}

void Tfrm_InscricoesCadastro::btnEditarClick()
{
    Dataset* q = DM->QryPrincipal;
    if (!q->active() || q->isEmpty())
        return;
    entrarEdicao();
    edtInscricao->setFocus();
}

void Tfrm_InscricoesCadastro::edtProprietarioClickBtn()
{
    abrirConsulta("Tfrm_ProprietariosConsulta");
    if (!consultaEscolheu())
        return;
    edtNProprietario->setText(textoConsulta("COD_PROPRIETARIO"));
    edtProprietario->setText(textoConsulta("NOME_PRO"));
    edtCGC->setText(textoConsulta("CPF_CGC"));
    DM->QryConsulta->close();
    edtPropriedadeClickBtn();
}

void Tfrm_InscricoesCadastro::edtPropriedadeClickBtn()
{
    abrirConsulta("Tfrm_PropriedadesConsulta");
    if (!consultaEscolheu())
        return;
    edtNPropriedade->setText(textoConsulta("COD_PROPRIEDADE"));
    edtIDSisbov->setText(textoConsulta("ID_SISBOV"));
    edtNIRF->setText(textoConsulta("NIRF"));
    edtPropriedade->setText(textoConsulta("RAZAO_SOCIAL"));
    edtCidade->setText(textoConsulta("CIDADE_FAZ"));
    edtUF->setText(textoConsulta("ESTADO_FAZ"));
    DM->QryConsulta->close();
    edtInscricao->setFocus();
}

void Tfrm_InscricoesCadastro::edtInscricaoExit()
{
    if (edtInscricao->text().isEmpty())
        edtInscricao->setText(QStringLiteral("----------"));
}

bool Tfrm_InscricoesCadastro::ValidaCampos()
{
    // A registration text, a chosen farm and a chosen producer: the link needs both ends.
    return !edtInscricao->text().isEmpty() && !edtNPropriedade->text().isEmpty() &&
           !edtNProprietario->text().isEmpty();
}

void Tfrm_InscricoesCadastro::btnSalvarClick()
{
    if (!ValidaCampos())
        return;
    const QString id = edtID->text().trimmed();
    const qint64 propriedade = edtNPropriedade->text().toLongLong();
    const qint64 proprietario = edtNProprietario->text().toLongLong();
    Dataset* q = DM->QryPrincipal;
    QString codigo;
    try {
        Transaction tx(*DM->Conexao);
        // A producer has one registration per farm: say so plainly instead of failing on the constraint.
        const QVariant existente =
            DM->Conexao->scalar("select ID from INSCRICOES where COD_PROPRIEDADE = :P and COD_PROPRIETARIO = :T",
                                {{"P", propriedade}, {"T", proprietario}});
        if (existente.isValid() && !existente.isNull() && existente.toString() != id) {
            Prompt::error(windowTitle(),
                          QStringLiteral("Este Produtor já tem uma Inscrição Estadual nesta Propriedade!\r\rCódigo ") +
                              existente.toString(),
                          this);
            return;
        }
        if (!id.isEmpty()) {
            if (!q->locate("ID", id.toLongLong())) {
                q->setFiltered(false);
                if (!q->locate("ID", id.toLongLong()))
                    throw DbError(QStringLiteral("A inscrição %1 não foi encontrada; ela pode ter sido excluída.")
                                      .arg(id));
            }
            q->edit();
        } else {
            q->append();
        }
        q->fieldByName("COD_PROPRIEDADE").setValue(propriedade);
        q->fieldByName("COD_PROPRIETARIO").setValue(proprietario);
        q->fieldByName("INSCRICAO").setAsString(edtInscricao->text());
        q->post();
        tx.commit();
        codigo = q->fieldByName("ID").asString();
    } catch (const DbError& e) {
        q->cancel();
        Prompt::error(windowTitle(), e, this);
        return;
    }
    Prompt::information(QString::fromLatin1(kTituloMensagens),
                        QStringLiteral("Inscrição Cadastrada/Atualizada com Sucesso!\r\rCódigo ") + codigo, this);
    btnCancelarClick();
    abrirLista();
    q->locate("ID", codigo.toLongLong());
    GridInscricoesColEnter();
}

void Tfrm_InscricoesCadastro::btnCancelarClick()
{
    grpDados->setEnabled(true);
    GridInscricoes->setFocus();
    GridInscricoesColEnter();
}

void Tfrm_InscricoesCadastro::btnFecharClick() { close(); }

void Tfrm_InscricoesCadastro::btnExcelResultadoListaClick()
{
    DM->ExcelGrid(btnExcelResultadoLista, QStringLiteral("Inscrições Estaduais.xls"), windowTitle(),
                  QStringLiteral("Erro ao exportar inscrições estaduais!"), GridInscricoes, DM->QryPrincipal);
}
