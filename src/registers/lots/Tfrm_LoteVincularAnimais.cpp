/*
 * Builds and drives the screen that puts chosen animals into one lot. The constructor creates
 * `grpVincular` first, hands it to the base's `criarComuns`, then lays out the header, the lot
 * box, the filters, the two lists and the button bar. The steps unlock one after another: choosing
 * a producer enables the lot box and opens the lot picker, and a chosen lot locks that box and
 * enables the filters. A collection or range search fills "Disponíveis" and empties
 * "Selecionados". Moves between the lists turn Save on or off, and Save sends every selected
 * number to `Lotes::vincular` with the lot code and today's date.
 */
#include "Tfrm_LoteVincularAnimais.h"
#include "ListasLote.h"
#include "core/TDM.h"
#include "registers/FaixaSisbov.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/Prompt.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

Tfrm_LoteVincularAnimais::Tfrm_LoteVincularAnimais(QWidget* parent) : TelaListasLote(parent)
{
    setObjectName("frm_LoteVincularAnimais");
    setWindowTitle("Lotes - Vincular Animais");
    auto* lay = new QVBoxLayout(this);
    grpVincular = new QGroupBox("Vincular", this);
    grpVincular->setObjectName("grpVincular");
    // `grpVincular` must exist before this call, which receives it. `criarVincular` only adds a
    // layout and children to that same box.
    criarComuns(grpVincular);
    auto* topo = new QHBoxLayout;
    topo->addWidget(grpCabecalho, 3);
    topo->addWidget(criarLote(), 2);
    lay->addLayout(topo);
    lay->addWidget(criarFiltros());
    lay->addWidget(criarVincular(), 1);
    lay->addWidget(botoes.grpDB);
    ligarSinais();
    resize(1280, 760);
}

// "Lote": the lot's code and its number and note.
QGroupBox* Tfrm_LoteVincularAnimais::criarLote()
{
    // Both fields are read-only, so they can be filled only through `edtLoteClickBtn`.
    // `btnBuscarColetaClick` reads `edtNLote`, and `btnSalvarClick` parses it as the lot id.
    grpLote = new QGroupBox("Lote", this);
    grpLote->setObjectName("grpLote");
    auto* l = new QGridLayout(grpLote);
    edtNLote = Caixas::novaCaixa(grpLote, "edtNLote");
    edtNLote->setReadOnly(true);
    edtNLote->setMaximumWidth(70);
    edtLote = new EditButton(grpLote);
    edtLote->setObjectName("edtLote");
    edtLote->setReadOnly(true);
    edtLote->setButtonHint("Escolher lote");
    Caixas::rotular(l, "Cód Lote", edtNLote, 0, 0);
    Caixas::rotular(l, "Lote", edtLote, 0, 1);
    l->setColumnStretch(1, 1);
    return grpLote;
}

// "Filtros": the number range with the two Hilton limits, and the collection.
QGroupBox* Tfrm_LoteVincularAnimais::criarFiltros()
{
    grpFiltros = new QGroupBox("Filtros", this);
    grpFiltros->setObjectName("grpFiltros");
    auto* l = new QGridLayout(grpFiltros);
    edtSisbovInicial = Caixas::novaCaixa(grpFiltros, "edtSisbovInicial");
    edtSisbovFinal = Caixas::novaCaixa(grpFiltros, "edtSisbovFinal");
    faixaSisbov = new CaixasFaixaSisbov(edtSisbovInicial, edtSisbovFinal, FaixaSisbov::Variante::A, nullptr, this);
    edtIdadeIdentificado = new QSpinBox(grpFiltros);
    edtIdadeIdentificado->setObjectName("edtIdadeIdentificado");
    edtIdadeAtual = new QSpinBox(grpFiltros);
    edtIdadeAtual->setObjectName("edtIdadeAtual");
    // Both ages accept 0 to 999. The defaults of 10 and 24 reach `btnBuscarFaixaClick` unchanged
    // unless the user edits them.
    for (QSpinBox* s : {edtIdadeIdentificado, edtIdadeAtual})
        s->setRange(0, 999);
    edtIdadeIdentificado->setValue(10);
    edtIdadeAtual->setValue(24);
    btnBuscarFaixa = Caixas::novoBotao(grpFiltros, "btnBuscarFaixa", "Buscar...");
    btnBuscarFaixa->setAccessibleName("Buscar faixa");
    // `edtNColeta` and `edtQTDColeta` are sized on the next lines, so they must already exist when
    // `criarColeta` returns.
    criarColeta(grpFiltros);
    edtNColeta->setMaximumWidth(70);
    edtQTDColeta->setMaximumWidth(70);
    btnBuscarColeta = Caixas::novoBotao(grpFiltros, "btnBuscarColeta", "Buscar...");
    btnBuscarColeta->setAccessibleName("Buscar coleta");
    Caixas::rotular(l, "Sisbov/Manejo Inicial", edtSisbovInicial, 0, 0);
    Caixas::rotular(l, "Sisbov/Manejo Final", edtSisbovFinal, 0, 1);
    Caixas::rotular(l, "Identificado com:", edtIdadeIdentificado, 0, 2);
    Caixas::rotular(l, "Idade até X Meses:", edtIdadeAtual, 0, 3);
    l->addWidget(btnBuscarFaixa, 1, 4);
    // Column 5 is an empty 24-pixel gap between the range controls and the collection controls.
    l->setColumnMinimumWidth(5, 24);
    Caixas::rotular(l, "Coleta", edtNColeta, 0, 6);
    Caixas::rotular(l, "Data da Coleta", edtDataColeta, 0, 7);
    Caixas::rotular(l, "QTD", edtQTDColeta, 0, 8);
    l->addWidget(btnBuscarColeta, 1, 9);
    l->setColumnStretch(0, 2);
    l->setColumnStretch(1, 2);
    l->setColumnStretch(7, 1);
    // The collection number and quantity boxes are left out of the tab chain. Focus goes from the
    // range search straight to the collection date.
    Caixas::ordemTab({edtSisbovInicial, edtSisbovFinal, edtIdadeIdentificado, edtIdadeAtual, btnBuscarFaixa,
                      edtDataColeta, btnBuscarColeta});
    return grpFiltros;
}

// "Vincular": the two lists with the division between them.
QGroupBox* Tfrm_LoteVincularAnimais::criarVincular()
{
    auto* l = new QGridLayout(grpVincular);
    MemTableDisponiveis = new Dataset(this);
    MemTableDisponiveis->name = "MemTableDisponiveis";
    MemTableSelecionados = new Dataset(this);
    MemTableSelecionados->name = "MemTableSelecionados";
    // Both datasets get the same fields from `ListasLote::definirCampos`, so a row moved by
    // `painelDivisao` fits either list.
    ListasLote::definirCampos(MemTableDisponiveis);
    ListasLote::definirCampos(MemTableSelecionados);
    GridDisponiveis = ListasLote::novaGrade(grpVincular, "GridDisponiveis", QString("Disponíveis"), MemTableDisponiveis);
    GridSelecionados = ListasLote::novaGrade(grpVincular, "GridSelecionados", "Selecionados", MemTableSelecionados);
    l->addWidget(Caixas::novoRotulo(QString("Disponíveis"), GridDisponiveis, grpVincular), 0, 0);
    l->addWidget(Caixas::novoRotulo("Selecionados", GridSelecionados, grpVincular), 0, 2);
    l->addWidget(GridDisponiveis, 1, 0);
    l->addWidget(painelDivisao, 1, 1);
    l->addWidget(GridSelecionados, 1, 2);
    l->setColumnStretch(0, 1);
    l->setColumnStretch(2, 1);
    return grpVincular;
}

void Tfrm_LoteVincularAnimais::ligarSinais()
{
    // The base's `ligar()` comes first. The connections below add only this screen's own pickers
    // and searches.
    ligar();
    connect(edtLote, &EditButton::buttonClicked, this, &Tfrm_LoteVincularAnimais::edtLoteClickBtn);
    connect(edtDataColeta, &EditButton::buttonClicked, this, &Tfrm_LoteVincularAnimais::edtDataColetaClickBtn);
    connect(btnBuscarColeta, &QPushButton::clicked, this, &Tfrm_LoteVincularAnimais::btnBuscarColetaClick);
    connect(btnBuscarFaixa, &QPushButton::clicked, this, &Tfrm_LoteVincularAnimais::btnBuscarFaixaClick);
}

void Tfrm_LoteVincularAnimais::FormShow()
{
    // Closes the shared `DM` queries before the base's own show logic runs.
    DM->FecharQrys();
    TelaListasLote::FormShow();
}

void Tfrm_LoteVincularAnimais::edtProprietarioClickBtn()
{
    // If no producer is chosen, nothing changes. Otherwise the lot picker opens at once.
    if (!escolherProdutor())
        return;
    grpLote->setEnabled(true);
    edtLoteClickBtn();
}

void Tfrm_LoteVincularAnimais::edtLoteClickBtn()
{
    const auto lote = TelaLote::escolherLote(cabecalho.codProprietario(), cabecalho.codPropriedade());
    // Cancelling the picker clears the lot fields but leaves the lot box and the filters as they
    // were.
    if (!lote) {
        edtNLote->clear();
        edtLote->clear();
        return;
    }
    edtNLote->setText(QString::number(lote->id));
    edtLote->setText(lote->numero + " - " + lote->obs);
    // The lot box is disabled once a lot is picked, so it can be changed only after Cancel resets
    // the screen.
    grpLote->setEnabled(false);
    grpFiltros->setEnabled(true);
}

void Tfrm_LoteVincularAnimais::edtDataColetaClickBtn()
{
    escolherColeta(cabecalho.edtNProprietario->text(), cabecalho.edtNPropriedade->text());
}

void Tfrm_LoteVincularAnimais::btnBuscarColetaClick()
{
    // With no lot chosen, the search does nothing and shows no message. Without a collection, the
    // user gets a warning.
    if (edtNLote->text().trimmed().isEmpty())
        return;
    if (edtNColeta->text().trimmed().isEmpty()) {
        Prompt::warning(windowTitle(), "Escolha uma Coleta!", this);
        return;
    }
    QList<Lotes::Animal> animais;
    // The list is loaded only when `ler` reports success, so a failed read leaves both lists as
    // they were.
    if (ler([&] {
            // Text that is not a number parses to 0 through `toLongLong`.
            animais = Lotes::animaisDaColeta(*DM->Conexao, edtNColeta->text().toLongLong(), cabecalho.codPropriedade(),
                                             cabecalho.codProprietario());
        }))
        CarregarDisponiveis(animais);
}

void Tfrm_LoteVincularAnimais::btnBuscarFaixaClick()
{
    Lotes::Referencia ref;
    // The age limits are taken relative to today's date.
    ref.dataBase = Clock::today();
    ref.identificado = edtIdadeIdentificado->value();
    ref.idadeMaxima = edtIdadeAtual->value();
    Lotes::BuscaFaixa busca;
    if (!ler([&] {
            busca = Lotes::animaisDaFaixa(*DM->Conexao, cabecalho.codPropriedade(), cabecalho.codProprietario(),
                                          edtSisbovInicial->text(), edtSisbovFinal->text(), ref);
        }))
        return;
    // When `mostrarNasCaixas` rejects the result, the lists stay untouched.
    if (!FaixaSisbov::mostrarNasCaixas(edtSisbovInicial, edtSisbovFinal, busca))
        return;
    CarregarDisponiveis(busca.animais);
}

// A new search discards the earlier selection.
void Tfrm_LoteVincularAnimais::CarregarDisponiveis(const QList<Lotes::Animal>& animais)
{
    ListasLote::preencher(MemTableDisponiveis, animais);
    MemTableSelecionados->emptyTable();
    // "Vincular" stays disabled after a search that finds nothing, so no row can be moved.
    grpVincular->setEnabled(!MemTableDisponiveis->isEmpty());
    atualizarSalvar();
}

// Save is enabled exactly when "Selecionados" has at least one row. It is called after every load
// and every move.
void Tfrm_LoteVincularAnimais::atualizarSalvar() { btnSalvar->setEnabled(!MemTableSelecionados->isEmpty()); }

void Tfrm_LoteVincularAnimais::btnSelecionarClick()
{
    painelDivisao->mover(GridDisponiveis, MemTableSelecionados);
    atualizarSalvar();
}

void Tfrm_LoteVincularAnimais::btnVoltarClick()
{
    painelDivisao->mover(GridSelecionados, MemTableDisponiveis);
    atualizarSalvar();
}

void Tfrm_LoteVincularAnimais::btnSalvarClick()
{
    // This guard covers a call made while Save is disabled.
    if (MemTableSelecionados->isEmpty())
        return;
    QList<qint64> numeros;
    // Only the numbers are sent. The lot id comes from `edtNLote` and the date from today.
    for (const Lotes::Animal& a : ListasLote::animais(*MemTableSelecionados))
        numeros << a.nroSisbov;
    gravar("Vinculando os animais ao lote...",
           [&](const Lotes::Progresso& progresso) {
               return Lotes::vincular(*DM->Conexao, edtNLote->text().toLongLong(), numeros, Clock::today(), progresso);
           },
           "não estão mais vivos, já estão em um lote ou mudaram de propriedade; busque os animais de novo",
           grpVincular);
}

void Tfrm_LoteVincularAnimais::LimpaCampos()
{
    cabecalho.limpar();
    // `static_cast` is used so the `EditButton` fields fit in a `QLineEdit*` initializer list.
    for (QLineEdit* e : {edtNLote, static_cast<QLineEdit*>(edtLote), edtSisbovInicial, edtSisbovFinal, edtNColeta,
                         static_cast<QLineEdit*>(edtDataColeta), edtQTDColeta})
        e->clear();
    MemTableDisponiveis->emptyTable();
    MemTableSelecionados->emptyTable();
}

void Tfrm_LoteVincularAnimais::btnCancelarClick()
{
    LimpaCampos();
    // Every group, Save and Cancel are switched off, leaving New as the only way to start again.
    for (QWidget* w : {static_cast<QWidget*>(btnCancelar), static_cast<QWidget*>(grpCabecalho),
                       static_cast<QWidget*>(grpLote), static_cast<QWidget*>(grpFiltros),
                       static_cast<QWidget*>(grpVincular), static_cast<QWidget*>(btnSalvar)})
        w->setEnabled(false);
    btnNovo->setEnabled(true);
    btnNovo->setFocus();
}
