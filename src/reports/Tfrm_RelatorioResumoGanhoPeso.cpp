/*
 * Shows three weight-gain views of the chosen producer's farm side by side: two per-collection
 * views built from sqlAnimaisColeta in its Primeira and Ultima forms, and one over the living
 * animals, each view with a search button and a print button. Choosing a producer opens both
 * collection lists and enables the panel. "Procurar" in a collection group loads the animals of
 * the current collection, and moving to another collection closes them again, so a print always
 * refers to the collection whose animals are listed. Printing hands either an ID_COLETA or the
 * producer's codes to DM_Relatorios.
 */
#include "Tfrm_RelatorioResumoGanhoPeso.h"
#include "core/TDM.h"
#include "GradeRotulada.h"
#include "data/Dataset.h"
#include "GanhoPeso.h"
#include "TDM_Relatorios.h"
#include "widgets/Caixas.h"
#include "data/DatasetModel.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by both collection groups, which run the same SQL and show the same fields.
const QList<DatasetModel::Column> kColunasColetas = {
    {"ID_COLETA", "Coleta", 60}, {"DATA", "Data", 80}, {"QTD", "QTD", 50}, {"QTD_PESADOS", "Pesados", 60}};
// Shared by both per-collection animal grids.
const QList<DatasetModel::Column> kColunasAnimais = {
    {"NRO_SISBOV", "Nº Sisbov", 120}, {"PESO", "Peso", 60}, {"PESO_COLETAANTERIOR", "Anterior", 60}};

// Holds a group box, its vertical layout and a button row. The constructor fills the row and then
// appends it to that layout.
struct Grupo {
    QGroupBox* caixa;
    QVBoxLayout* lay;
    QHBoxLayout* botoes;
};

Grupo novoGrupo(QWidget* pai, const char* nome, const QString& titulo)
{
    auto* g = new QGroupBox(titulo, pai);
    g->setObjectName(QString::fromLatin1(nome));
    auto* l = new QVBoxLayout(g);
    auto* b = new QHBoxLayout;
    return {g, l, b};
}

} // namespace

Tfrm_RelatorioResumoGanhoPeso::Tfrm_RelatorioResumoGanhoPeso(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_RelatorioResumoGanhoPeso");
    setWindowTitle(QStringLiteral("Resumo de Ganho de Peso"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(cab.criar(this, true, true));

    FbConnection* c = DM->Conexao;
    QryColetaGanhoGeral = new Dataset(c, this);
    QryColetaGanhoGeralAnimais = new Dataset(c, this);
    QryColetaUltimasPesagens = new Dataset(c, this);
    QryColetaUltimasPesagensAnimais = new Dataset(c, this);
    QryGanhoVivos = new Dataset(c, this);
    QryGanhoVivosAnimais = new Dataset(c, this);
    QryColetaGanhoGeral->setSql(GanhoPeso::sqlColetas());
    // Both collection queries use the same SQL; the two groups differ only in their animal query,
    // built with Anterior::Primeira for general gain and Anterior::Ultima for the last weighings.
    QryColetaUltimasPesagens->setSql(GanhoPeso::sqlColetas());
    QryColetaGanhoGeralAnimais->setSql(GanhoPeso::sqlAnimaisColeta(GanhoPeso::Anterior::Primeira));
    QryColetaUltimasPesagensAnimais->setSql(GanhoPeso::sqlAnimaisColeta(GanhoPeso::Anterior::Ultima));
    QryGanhoVivos->setSql(GanhoPeso::sqlVivos());
    QryGanhoVivosAnimais->setSql(GanhoPeso::sqlVivosAnimais());

    pnlDados = new QWidget(this);
    pnlDados->setObjectName("pnlDados");
    auto* dados = new QHBoxLayout(pnlDados);
    dados->setContentsMargins(0, 0, 0, 0);

    Grupo geral = novoGrupo(pnlDados, "grpColetaGanhoGeral", QStringLiteral("Coleta Específica - Ganho Geral"));
    GridColetaGanhoGeral = novaGradeRotulada(geral.caixa, "GridColetaGanhoGeral", QStringLiteral("Coletas - Ganho Geral"),
                                     QryColetaGanhoGeral, kColunasColetas);
    GridColetaGanhoGeral->setSortOnTitleClick(true);
    GridColetaGanhoGeralAnimais = novaGradeRotulada(geral.caixa, "GridColetaGanhoGeralAnimais",
                                            QStringLiteral("Animais - Ganho Geral"), QryColetaGanhoGeralAnimais,
                                            kColunasAnimais);
    btnProcurarColetaEspecifica = Caixas::novoBotao(geral.caixa, "btnProcurarColetaEspecifica", "Procurar");
    btnImprimirColetaGanhoGeral = Caixas::novoBotao(geral.caixa, "btnImprimirColetaGanhoGeral", "Imprimir");

    Grupo ultimas = novoGrupo(pnlDados, "grpColetaUltimasPesagens", QStringLiteral("Coleta Específica - Últimas Pesagens"));
    GridColetaUltimasPesagens = novaGradeRotulada(ultimas.caixa, "GridColetaUltimasPesagens",
                                          QStringLiteral("Coletas - Últimas Pesagens"), QryColetaUltimasPesagens,
                                          kColunasColetas);
    GridColetaUltimasPesagens->setSortOnTitleClick(true);
    GridColetaUltimasPesagensAnimais = novaGradeRotulada(ultimas.caixa, "GridColetaUltimasPesagensAnimais",
                                                 QStringLiteral("Animais - Últimas Pesagens"),
                                                 QryColetaUltimasPesagensAnimais, kColunasAnimais);
    btnProcurarUltimasPesagens = Caixas::novoBotao(ultimas.caixa, "btnProcurarUltimasPesagens", "Procurar");
    btnImprimirColetaUltimasPesagens = Caixas::novoBotao(ultimas.caixa, "btnImprimirColetaUltimasPesagens", "Imprimir");

    Grupo vivos = novoGrupo(pnlDados, "grpGanhoVivos", QStringLiteral("Ganho Geral dos Animais Vivos"));
    // This grid shows QryGanhoVivosAnimais. QryGanhoVivos is reopened alongside it by
    // btnProcurarGeralClick but has no grid of its own.
    GridGanhoVivos = novaGradeRotulada(vivos.caixa, "GridGanhoVivos", QStringLiteral("Animais Vivos"), QryGanhoVivosAnimais,
                               {{"NRO_SISBOV", "Nº Sisbov", 120}, {"PESO_ULTIMO", "Peso", 60},
                                {"PESO_PRIMEIRO", "Anterior", 60}});
    btnProcurarGeral = Caixas::novoBotao(vivos.caixa, "btnProcurarGeral", "Procurar");
    btnGanhoVivos = Caixas::novoBotao(vivos.caixa, "btnGanhoVivos", "Imprimir");

    const std::pair<Grupo*, QList<QWidget*>> grupos[] = {
        {&geral, {GridColetaGanhoGeral, GridColetaGanhoGeralAnimais, btnProcurarColetaEspecifica, btnImprimirColetaGanhoGeral}},
        {&ultimas, {GridColetaUltimasPesagens, GridColetaUltimasPesagensAnimais, btnProcurarUltimasPesagens,
                    btnImprimirColetaUltimasPesagens}},
        {&vivos, {GridGanhoVivos, btnProcurarGeral, btnGanhoVivos}}};
    // Grids get stretch 1 in the group's column, and every other widget goes into the button row,
    // which is added after them so the buttons sit at the bottom. Each group takes an equal share
    // of the panel.
    for (const auto& [g, w] : grupos) {
        for (QWidget* x : w) {
            if (qobject_cast<DBGrid*>(x))
                g->lay->addWidget(x, 1);
            else
                g->botoes->addWidget(x);
        }
        g->lay->addLayout(g->botoes);
        dados->addWidget(g->caixa, 1);
    }
    lay->addWidget(pnlDados, 1);
    // Disabled until a producer is chosen, so no search or print runs without the header's codes.
    pnlDados->setEnabled(false);

    connect(cab.edtProprietario, &EditButton::buttonClicked, this, &Tfrm_RelatorioResumoGanhoPeso::edtProprietarioClickBtn);
    connect(btnProcurarColetaEspecifica, &QPushButton::clicked, this,
            &Tfrm_RelatorioResumoGanhoPeso::btnProcurarColetaEspecificaClick);
    connect(btnProcurarUltimasPesagens, &QPushButton::clicked, this,
            &Tfrm_RelatorioResumoGanhoPeso::btnProcurarUltimasPesagensClick);
    connect(btnProcurarGeral, &QPushButton::clicked, this, &Tfrm_RelatorioResumoGanhoPeso::btnProcurarGeralClick);
    connect(btnImprimirColetaGanhoGeral, &QPushButton::clicked, this,
            &Tfrm_RelatorioResumoGanhoPeso::btnImprimirColetaGanhoGeralClick);
    connect(btnImprimirColetaUltimasPesagens, &QPushButton::clicked, this,
            &Tfrm_RelatorioResumoGanhoPeso::btnImprimirColetaUltimasPesagensClick);
    connect(btnGanhoVivos, &QPushButton::clicked, this, &Tfrm_RelatorioResumoGanhoPeso::btnGanhoVivosClick);
    // Moving in a collection list closes that group's animals until "Procurar" again.
    connect(QryColetaGanhoGeral, &Dataset::currentChanged, QryColetaGanhoGeralAnimais, &Dataset::close);
    connect(QryColetaUltimasPesagens, &Dataset::currentChanged, QryColetaUltimasPesagensAnimais, &Dataset::close);
    resize(1200, 620);
}

void Tfrm_RelatorioResumoGanhoPeso::edtProprietarioClickBtn()
{
    // After a cancelled choice the panel is disabled again.
    if (!cab.escolher()) {
        QryColetaGanhoGeralAnimais->close();
        QryColetaGanhoGeral->close();
        pnlDados->setEnabled(false);
        return;
    }
    // Both collection lists reopen with the new codes and both animal lists close, so neither
    // collection group keeps the previous producer's animals.
    for (Dataset* q : {QryColetaGanhoGeral, QryColetaUltimasPesagens}) {
        q->close();
        q->setParam("COD_PROPRIEDADE", cab.codPropriedade());
        q->setParam("COD_PROPRIETARIO", cab.codProprietario());
        q->open();
    }
    QryColetaGanhoGeralAnimais->close();
    QryColetaUltimasPesagensAnimais->close();
    pnlDados->setEnabled(true);
}

namespace {

void procurar(Dataset* coletas, Dataset* animais)
{
    // Without a current collection there is no ID_COLETA to read, so the animals are left as they
    // are.
    if (!coletas->active() || coletas->isEmpty())
        return;
    animais->close();
    // The current collection's ID_COLETA is the only parameter, and the currentChanged connection
    // closes the result again as soon as the selection moves.
    animais->setParam("ID_COLETA", coletas->value("ID_COLETA"));
    animais->open();
}

// True only for an open query that has at least one row.
bool temAnimais(const Dataset* q) { return q->active() && !q->isEmpty(); }

} // namespace

void Tfrm_RelatorioResumoGanhoPeso::btnProcurarColetaEspecificaClick()
{
    procurar(QryColetaGanhoGeral, QryColetaGanhoGeralAnimais);
}

void Tfrm_RelatorioResumoGanhoPeso::btnProcurarUltimasPesagensClick()
{
    procurar(QryColetaUltimasPesagens, QryColetaUltimasPesagensAnimais);
}

void Tfrm_RelatorioResumoGanhoPeso::btnProcurarGeralClick()
{
    // Both queries for living animals reopen with the header's codes on each click. The panel is
    // enabled only after a producer has been chosen, so the codes are set.
    for (Dataset* q : {QryGanhoVivos, QryGanhoVivosAnimais}) {
        q->close();
        q->setParam("COD_PROPRIEDADE", cab.codPropriedade());
        q->setParam("COD_PROPRIETARIO", cab.codProprietario());
        q->open();
    }
}

void Tfrm_RelatorioResumoGanhoPeso::btnImprimirColetaGanhoGeralClick()
{
    // The collection id is read from the animals' current row, which belongs to the collection
    // loaded by Procurar.
    if (temAnimais(QryColetaGanhoGeralAnimais))
        DM_Relatorios->ColetaGanhoGeral(QryColetaGanhoGeralAnimais->value("ID_COLETA").toInt());
}

void Tfrm_RelatorioResumoGanhoPeso::btnImprimirColetaUltimasPesagensClick()
{
    if (temAnimais(QryColetaUltimasPesagensAnimais))
        DM_Relatorios->ColetaUltimasPesagens(QryColetaUltimasPesagensAnimais->value("ID_COLETA").toInt());
}

void Tfrm_RelatorioResumoGanhoPeso::btnGanhoVivosClick()
{
    // The producer's codes are narrowed to int for the report call.
    if (temAnimais(QryGanhoVivosAnimais))
        DM_Relatorios->GanhoVivos(int(cab.codPropriedade()), int(cab.codProprietario()));
}
