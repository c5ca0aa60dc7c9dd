#include "Tfrm_LoteMovimentar.h"
#include "ListasLote.h"
#include "core/TDM.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/Prompt.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kSemLote = QStringLiteral("0000");
}

Tfrm_LoteMovimentar::Tfrm_LoteMovimentar(QWidget* parent) : TelaListasLote(parent)
{
    setObjectName("frm_LoteMovimentar");
    setWindowTitle(QString("Lotes - Movimentação"));
    auto* lay = new QVBoxLayout(this);
    grpVincular = new QGroupBox("Movimentar", this);
    grpVincular->setObjectName("grpVincular");
    criarComuns(grpVincular);
    lay->addWidget(grpCabecalho);
    lay->addWidget(criarMovimentar(), 1);
    lay->addWidget(botoes.grpDB);
    ligar();
    resize(1280, 720);
}

// "Movimentar": the two lots with the division between them.
QGroupBox* Tfrm_LoteMovimentar::criarMovimentar()
{
    auto* l = new QGridLayout(grpVincular);
    MemTableLote1 = new Dataset(this);
    MemTableLote1->name = "MemTableLote1";
    MemTableLote2 = new Dataset(this);
    MemTableLote2->name = "MemTableLote2";
    ListasLote::definirCampos(MemTableLote1);
    ListasLote::definirCampos(MemTableLote2);
    GridLote1 = ListasLote::novaGrade(grpVincular, "GridLote1", "Lote 1", MemTableLote1);
    GridLote2 = ListasLote::novaGrade(grpVincular, "GridLote2", "Lote 2", MemTableLote2);
    const std::pair<QLabel**, const char*> rotulos[] = {{&lblLote1, "lblLote1"}, {&lblLote2, "lblLote2"}};
    for (const auto& [rotulo, nome] : rotulos) {
        *rotulo = new QLabel(kSemLote, grpVincular);
        (*rotulo)->setObjectName(nome);
        QFont f = (*rotulo)->font();
        f.setBold(true);
        (*rotulo)->setFont(f);
    }
    for (const auto& [coluna, titulo, rotulo, grade] :
         {std::tuple<int, const char*, QLabel*, DBGrid*>{0, "Lote 1:", lblLote1, GridLote1},
          {2, "Lote 2:", lblLote2, GridLote2}}) {
        auto* linha = new QHBoxLayout;
        linha->addWidget(Caixas::novoRotulo(titulo, grade, grpVincular));
        linha->addWidget(rotulo, 1);
        l->addLayout(linha, 0, coluna);
        l->addWidget(grade, 1, coluna);
    }
    l->addWidget(painelDivisao, 1, 1);
    l->setColumnStretch(0, 1);
    l->setColumnStretch(2, 1);
    return grpVincular;
}

void Tfrm_LoteMovimentar::edtProprietarioClickBtn()
{
    if (!escolherProdutor())
        return;
    const qint64 prod = cabecalho.codProprietario();
    const qint64 prop = cabecalho.codPropriedade();

    Prompt::information(windowTitle(), QString("Agora na próxima tela, escolhe o lote de ORIGEM dos animais."), this);
    const auto origem = TelaLote::escolherLote(prod, prop);
    if (!origem || !CarregarLote(*origem, lblLote1, MemTableLote1)) {
        btnCancelarClick();
        return;
    }
    m_lote1 = origem->id;
    Prompt::information(windowTitle(), QString("Agora na próxima tela, escolhe o lote de DESTINO dos animais."), this);
    const auto destino = TelaLote::escolherLote(prod, prop, m_lote1);
    if (!destino || !CarregarLote(*destino, lblLote2, MemTableLote2)) {
        btnCancelarClick();
        return;
    }
    m_lote2 = destino->id;
    grpVincular->setEnabled(true);
    btnSalvar->setEnabled(true);
}

bool Tfrm_LoteMovimentar::CarregarLote(const TelaLote::LoteEscolhido& lote, QLabel* rotulo, Dataset* tabela)
{
    rotulo->setText(QString::number(lote.id) + " # " + lote.numero + " - " + lote.obs);
    Lotes::Referencia ref;
    ref.dataBase = Clock::today();
    QList<Lotes::Animal> animais;
    if (!ler([&] {
            animais =
                Lotes::animaisDoLote(*DM->Conexao, lote.id, cabecalho.codPropriedade(), cabecalho.codProprietario(), ref);
        }))
        return false;
    ListasLote::preencher(tabela, animais);
    return true;
}

void Tfrm_LoteMovimentar::btnSelecionarClick() { painelDivisao->mover(GridLote1, MemTableLote2); }

void Tfrm_LoteMovimentar::btnVoltarClick() { painelDivisao->mover(GridLote2, MemTableLote1); }

QList<Lotes::Movimento> Tfrm_LoteMovimentar::movimentos() const
{
    QList<Lotes::Movimento> out;
    for (const auto& [tabela, lote] : {std::pair{MemTableLote1, m_lote1}, std::pair{MemTableLote2, m_lote2}})
        for (const Lotes::Animal& a : ListasLote::animais(*tabela))
            if (a.loteOrigem != lote)
                out.append({a.nroSisbov, a.loteOrigem, lote});
    return out;
}

void Tfrm_LoteMovimentar::btnSalvarClick()
{
    const QList<Lotes::Movimento> lista = movimentos();
    gravar("Movimentando os animais...",
           [&](const Lotes::Progresso& progresso) {
               return Lotes::mover(*DM->Conexao, lista, Clock::today(), progresso);
           },
           "não estão mais vivos ou não estão mais no lote em que estavam; escolha os lotes de novo", grpVincular);
}

void Tfrm_LoteMovimentar::LimpaCampos()
{
    cabecalho.limpar();
    lblLote1->clear();
    lblLote2->clear();
    m_lote1 = m_lote2 = 0;
    MemTableLote1->emptyTable();
    MemTableLote2->emptyTable();
}

void Tfrm_LoteMovimentar::btnCancelarClick()
{
    LimpaCampos();
    for (QWidget* w : {static_cast<QWidget*>(btnCancelar), static_cast<QWidget*>(grpCabecalho),
                       static_cast<QWidget*>(grpVincular), static_cast<QWidget*>(btnSalvar)})
        w->setEnabled(false);
    btnNovo->setEnabled(true);
    btnNovo->setFocus();
}
