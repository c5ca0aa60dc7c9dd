#include "collection/ColetaEntradaTeste.h"
#include "collection/module/ColetaGravacao.h"
#include "collection/module/TravaColeta.h"
#include "collection/pages/ComponentesColeta.h"
#include "collection/module/FaixasIdades.h"
#include "collection/pages/PaginaConfiguracoes.h"
#include "platform/ProgramFolder.h"
#include "widgets/DBGrid.h"
#include "widgets/ProportionalScaling.h"
#include <QAccessible>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QSignalSpy>
#include <QLabel>
#include <gtest/gtest.h>

using namespace coleta;

namespace {

int contarColetas(FbConnection& c) { return c.scalar("select count(*) from coleta").toInt(); }

QVariantList colunasDaColeta(FbConnection& c, int id, const QString& colunas)
{
    const auto l = c.rows(QStringLiteral("select %1 from coleta where id_coleta = :i").arg(colunas), {{"i", id}});
    return l.isEmpty() ? QVariantList() : l.first();
}

} // namespace

// The program with the tests' farm, and the window as the menu or the collection search opens it.
class ColetaCompleta : public ::testing::Test {
protected:
    Fixture f;
    FbConnection& c = f.conn();
    std::unique_ptr<Tfrm_ColetaCompleta> janela;

    Tfrm_ColetaCompleta& abrir()
    {
        f.dm();
        janela = std::make_unique<Tfrm_ColetaCompleta>();
        janela->show();
        return *janela;
    }
    Tfrm_ColetaCompleta& reabrir(int id)
    {
        posicionarPesquisa(id);
        return abrir();
    }
};

// Opened from the menu the window holds no collection: only "Novo!" and "Fechar" act.
TEST_F(ColetaCompleta, OpenedFromTheMenuItWaitsForANewCollection)
{
    Tfrm_ColetaCompleta& w = abrir();
    EXPECT_EQ(w.windowTitle(), QString("Coleta de Números"));
    EXPECT_EQ(w.Pages->currentIndex(), 0);
    for (int i = 1; i < w.Pages->count(); ++i)
        EXPECT_FALSE(w.Pages->isTabEnabled(i)) << w.Pages->tabText(i).toStdString();
    EXPECT_TRUE(controle<QPushButton>(&w, "btnNovo")->isEnabled());
    EXPECT_TRUE(controle<QPushButton>(&w, "btnFechar")->isEnabled());
    for (const char* nome : {"btnSalvar", "btnCancelar", "btnAnexoXI"})
        EXPECT_FALSE(controle<QPushButton>(&w, nome)->isEnabled()) << nome;
    EXPECT_FALSE(controle<QLineEdit>(&w, "edtNumeroSisbov")->isEnabled());
    // It fits the screen of a 1366 x 768 laptop, with room for the task bar.
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    EXPECT_LE(w.minimumSizeHint().height(), 720);
}

TEST_F(ColetaCompleta, NewCollectionForTheChosenProducerAndFarm)
{
    animais(c, 1, 2);
    const int e = extrato(c, {1, 2}, QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    Tfrm_ColetaCompleta& w = abrir();
    const int id = iniciarPelaJanela(w);
    ASSERT_GT(id, 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Coleta Nº %1").arg(id));
    EXPECT_EQ(controle<QPushButton>(&w, "btnCOLETA")->text(), QStringLiteral("Coleta Nº %1").arg(id));
    EXPECT_EQ(colunasDaColeta(c, id, "cod_propriedade, cod_proprietario, data, p_id_extrato, trim(status)"),
              (QVariantList{10, 1, QDate(2024, 3, 10), e, "A"}));
    EXPECT_EQ(controle<QLabel>(&w, "lbl_RAZAO_SOCIAL")->text(), QString("FAZENDA BOA VISTA"));
    EXPECT_EQ(controle<QDateEdit>(&w, "edtDataColeta")->date(), QDate(2024, 3, 10));
    for (int i = 0; i < w.Pages->count(); ++i)
        EXPECT_TRUE(w.Pages->isTabEnabled(i));
    EXPECT_TRUE(controle<QLineEdit>(&w, "edtNumeroSisbov")->isEnabled());
    EXPECT_FALSE(controle<QLineEdit>(&w, "edtPeso")->isEnabled());
    EXPECT_FALSE(controle<QPushButton>(&w, "btnNovo")->isEnabled());
    EXPECT_TRUE(controle<QCheckBox>(&w, "grpColetaFiltroCheckBox")->isChecked());
    // "Filtro de Coletas" is on, so the filter button is green.
    EXPECT_TRUE(ComponentesColeta::ligado(controle<QPushButton>(&w, "btnFiltros")));
    EXPECT_FALSE(ComponentesColeta::ligado(controle<QPushButton>(&w, "btnSom")));
}

TEST_F(ColetaCompleta, ClosingTheChooserWithoutAChoiceCreatesNothing)
{
    Tfrm_ColetaCompleta& w = abrir();
    const int antes = contarColetas(c);
    FormScript forms;
    forms.then(escolherLinha("COD_PROPRIEDADE", QVariant()));
    clicar(controle<QPushButton>(&w, "btnNovo"));
    EXPECT_EQ(contarColetas(c), antes);
    EXPECT_EQ(w.windowTitle(), QString("Coleta de Números"));
    EXPECT_TRUE(controle<QPushButton>(&w, "btnNovo")->isEnabled());
    EXPECT_FALSE(w.modulo()->coletaAberta());
}

// Reopened from the search, a collection starts on the farm's newest extract with the collected-within filter
// ticked and its days back at 7.
TEST_F(ColetaCompleta, ReopenedFromTheSearch)
{
    animais(c, 1, 2);
    const int id = novaColeta(c, QDate(2024, 3, 5));
    linha(c, id, 1, 300);
    linha(c, id, 2, 280);
    c.execute("update coleta set p_coletas_anteriores_dias = 30, p_id_extrato = 0 where id_coleta = :i", {{"i", id}});
    const int e = extrato(c, {1}, QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    Tfrm_ColetaCompleta& w = reabrir(id);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Coleta Nº %1").arg(id));
    EXPECT_EQ(w.modulo()->QryAnimaisColetaGrid->recordCount(), 2);
    EXPECT_EQ(controle<QSpinBox>(&w, "edtDiasColetas")->value(), 7);
    EXPECT_TRUE(controle<QCheckBox>(&w, "grpColetaFiltroCheckBox")->isChecked());
    EXPECT_EQ(colunasDaColeta(c, id, "p_id_extrato, p_coletas_anteriores_dias"), (QVariantList{e, 7}));
    EXPECT_EQ(controle<QLabel>(&w, "lbl_PESOKG_ACUMULADO")->text(), QString("580"));
}

// A collection numbered 0 (an older database's) is reopened from the search like any other, not taken for "Novo!"
// (which would ask for a producer and make a new collection), and once saved its Annex XI is offered.
TEST_F(ColetaCompleta, ACollectionNumberedZeroIsReopenedAndSavedLikeAnyOther)
{
    animais(c, 1, 1);
    coletaZero(c, QDate(2024, 3, 5));
    linha(c, 0, 1, 300);
    const int antes = contarColetas(c);
    FormScript nenhum;   // no producer chooser
    Tfrm_ColetaCompleta& w = reabrir(0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Coleta Nº 0"));
    EXPECT_EQ(w.modulo()->QryAnimaisColetaGrid->recordCount(), 1);
    EXPECT_EQ(contarColetas(c), antes);
    PromptScript respostas;
    respostas.answer(Prompt::Ok, "Coleta Salva com Sucesso!");
    clicar(controle<QPushButton>(&w, "btnSalvar"));
    respostas.expectAllUsed();
    EXPECT_EQ(w.ColetaAnexoXI, std::optional<int>(0));
    auto* anexo = controle<QPushButton>(&w, "btnAnexoXI");
    EXPECT_TRUE(anexo->isEnabled());
    EXPECT_TRUE(anexo->text().contains("Coleta 0")) << anexo->text().toStdString();
}

// Every setting changed through its box is written when the page is left, and shows again on reopening.
TEST_F(ColetaCompleta, EverySettingChangedThroughItsBoxIsStoredAndShownAgain)
{
    int id = 0;
    const QList<std::pair<const char*, const char*>> escolhas = {
        {"rgOrigem", "Somente no Sistema"},
        {"rgSexo", "Fêmeas"},
        {"rgNoventena", "Somente Bloqueados"},
        {"rgTratoSanitario", "Somente Finalizados"},
        {"rgHILTON", "Somente Sem Hilton"},
        {"rgPreInsercao", "Mostra Dados na Tela: Não Marca Inserir"},
        {"rgOrdenacao", "Primeiro Inserido, Final da Tabela"},
        {"rgOrdenacaoFoco", "Nenhum, Usuário vai Marcando"},
        {"rgAoEncontrar", "Falar o Manejo+X"},
        {"rgAlertaCotaHilton", "Ambos"},
    };
    const QList<std::pair<const char*, int>> numeros = {
        {"edtHiltonIdentificado", 12}, {"edtHiltonIdade", 30},    {"edtDiasColetas", 15},
        {"edtCargaAtual", 3},          {"edtCargasTamanho", 40}, {"edtMaxAnimais", 900},
    };
    const QStringList marcas = {"chkPedirAnca", "chkNovImpossivel", "chkNovBloqueada", "chkNovLiberada",
                                "chkNaoEncontrado"};
    QMap<QString, bool> marcadas;
    {
        Tfrm_ColetaCompleta& w = abrir();
        id = iniciarPelaJanela(w);
        irParaPagina(w, 1);
        for (const auto& [grupo, item] : escolhas)
            escolher(controle<QWidget>(&w, grupo), QString::fromUtf8(item));
        for (const auto& [nome, valor] : numeros)
            digitarNumero(controle<QSpinBox>(&w, nome), valor);
        for (const QString& nome : marcas) {
            auto* m = controle<QCheckBox>(&w, nome);
            clicarCaixa(m);
            marcadas[nome] = m->isChecked();
        }
        irParaPagina(w, 0);
        clicar(controle<QPushButton>(&w, "btnFechar"));
    }
    const ColetaGravacao::Valores v = ColetaGravacao::lerConfiguracoes(c, id);
    const QMap<QString, QString> esperado = {
        {"P_SOMENTE_EXTRATO", "Somente no Sistema"},
        {"P_SEXO", "Fêmeas"},
        {"P_NOVENTENA", "Somente Bloqueados"},
        {"P_TRATOSANITARIO", "Somente Finalizados"},
        {"P_HILTON", "Somente Sem Hilton"},
        {"P_ANTES_INSERIR", "Mostra Dados na Tela: Não Marca Inserir"},
        {"P_ORDENACAO", "Primeiro Inserido, Final da Tabela"},
        {"P_ORDENACAOFOCO", "Nenhum, Usuário vai Marcando"},
        {"ALERTA_AO_ENCONTRAR", "Falar o Manejo+X"},
        {"ALERTA_HILTON", "Ambos"},
        {"P_HILTON_IDENTIFICADO", "12"},
        {"P_HILTON_IDADE", "30"},
        {"P_COLETAS_ANTERIORES_DIAS", "15"},
        {"P_CARGA_ATUAL", "3"},
        {"P_CARGAS_TAMANHO", "40"},
        {"P_MAXANIMAIS", "900"},
        {"P_PEDIR_ANCA", "Sim"},            // stored empty: unticked, then ticked
        {"ALERTA_NOV_IMPOSSIVEL", "Não"},   // stored "Sim": ticked, then unticked
        {"ALERTA_NOV_BLOQUEADA", "Não"},
        {"ALERTA_NOV_LIBERADA", "Não"},
        {"ALERTA_NAO_ENCONTRADO", "Sim"},
        {"P_IDADES_FILTRAR", "Não"},
    };
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        EXPECT_EQ(v.value(it.key()).toString(), it.value()) << it.key().toStdString();

    // Reopened, the boxes show what was stored (the days of the collected-within filter go back to 7).
    Tfrm_ColetaCompleta& w = reabrir(id);
    for (const auto& [grupo, item] : escolhas)
        EXPECT_EQ(controle<GrupoOpcoes>(&w, grupo)->valor(), QString::fromUtf8(item)) << grupo;
    for (const auto& [nome, valor] : numeros)
        EXPECT_EQ(controle<QSpinBox>(&w, nome)->value(), QString(nome) == "edtDiasColetas" ? 7 : valor) << nome;
    for (const QString& nome : marcas)
        EXPECT_EQ(controle<QCheckBox>(&w, nome)->isChecked(), marcadas[nome]) << nome.toStdString();
}

// Ticking a filter's switch lets every animal through until a choice is made; unticking "Antes de Inserir o
// Animal" goes back to "Normal" and unticking "Filtro de Coletas" to 0 days. The filter and sound buttons follow
// the switches when the page is left, and a click toggles them.
TEST_F(ColetaCompleta, SwitchesResetTheirChoiceAndColourTheButtons)
{
    Tfrm_ColetaCompleta& w = abrir();
    const int id = iniciarPelaJanela(w);
    irParaPagina(w, 1);
    struct Caso {
        const char* grupo;
        const char* escolha;
        const char* depois;
    } casos[] = {
        {"rgSexo", "Machos", "Indiferente"},
        {"rgNoventena", "Somente Bloqueados", "Indiferente"},
        {"rgTratoSanitario", "Somente Ativos", "Indiferente"},
        {"rgHILTON", "Somente Sem Hilton", "Indiferente"},
        {"rgAlertaCotaHilton", "Hilton", "Fazer nada"},
    };
    for (const Caso& k : casos) {
        auto* g = controle<GrupoOpcoes>(&w, k.grupo);
        escolher(g, QString::fromUtf8(k.escolha));
        clicarCaixa(g->caixa());
        EXPECT_TRUE(g->marcado()) << k.grupo;
        EXPECT_EQ(g->valor(), QString::fromUtf8(k.depois)) << k.grupo;
    }
    auto* antes = controle<GrupoOpcoes>(&w, "rgPreInsercao");
    clicarCaixa(antes->caixa());
    escolher(antes, "Mostra Dados na Tela: Marca Inserir");
    clicarCaixa(antes->caixa());
    EXPECT_EQ(antes->valor(), QString("Normal"));
    clicarCaixa(controle<QCheckBox>(&w, "grpColetaFiltroCheckBox"));
    EXPECT_EQ(controle<QSpinBox>(&w, "edtDiasColetas")->value(), 0);
    irParaPagina(w, 0);
    EXPECT_EQ(colunasDaColeta(c, id, "p_sexo, p_hilton, alerta_hilton, p_antes_inserir, p_coletas_anteriores_dias"),
              (QVariantList{"Indiferente", "Indiferente", "Fazer nada", "Normal", 0}));
    auto* filtros = controle<QPushButton>(&w, "btnFiltros");
    auto* som = controle<QPushButton>(&w, "btnSom");
    EXPECT_TRUE(ComponentesColeta::ligado(filtros));
    EXPECT_TRUE(ComponentesColeta::ligado(som)) << "\"Alerta de Cota Hilton\" is ticked";
    clicar(filtros);
    EXPECT_EQ(ComponentesColeta::cor(filtros), ComponentesColeta::prata());
    clicar(filtros);
    EXPECT_TRUE(ComponentesColeta::ligado(filtros));

    // With no switch left on, leaving the settings turns both buttons silver.
    irParaPagina(w, 1);
    for (const char* g : {"rgSexo", "rgNoventena", "rgTratoSanitario", "rgHILTON", "rgAlertaCotaHilton"})
        clicarCaixa(controle<GrupoOpcoes>(&w, g)->caixa());
    escolher(controle<QWidget>(&w, "rgOrigem"), "Indiferente");
    irParaPagina(w, 0);
    EXPECT_EQ(ComponentesColeta::cor(filtros), ComponentesColeta::prata());
    EXPECT_EQ(ComponentesColeta::cor(som), ComponentesColeta::prata());
}

// The lot to accept is chosen among the lots of the collection's producer and farm.
TEST_F(ColetaCompleta, LotToAcceptIsChosenAmongTheFarmsLots)
{
    c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
              "values (100, 10, 1, 'l1', 'PASTO', 'Pasto')");
    c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
              "values (101, 11, 3, 'OUTRO', 'PASTO', 'Pasto')");
    Tfrm_ColetaCompleta& w = abrir();
    iniciarPelaJanela(w);
    irParaPagina(w, 1);
    int linhasNaEscolha = -1;
    {
        FormScript forms;
        forms.then([&](QDialog* d) {
            linhasNaEscolha = DM->QryConsulta->recordCount();
            escolherLinha("ID_LOTE", 100)(d);
        });
        clicar(controle<QPushButton>(&w, "btnEscolherLote"));
    }
    EXPECT_EQ(linhasNaEscolha, 1) << "only the collection's farm and producer";
    EXPECT_EQ(controle<QLabel>(&w, "lbl_NLote")->text(), QString("100"));
    EXPECT_EQ(controle<QLineEdit>(&w, "edtLoteAceitar")->text(), QString("L1"));
    {
        FormScript forms;
        forms.then(escolherLinha("ID_LOTE", QVariant()));
        clicar(controle<QPushButton>(&w, "btnEscolherLote"));
    }
    EXPECT_EQ(controle<QLabel>(&w, "lbl_NLote")->text(), QString("100")) << "giving up keeps the lot chosen";
}

// A setting another user changed while the page showed it is named, the page's change is not written, and the
// page shows the stored settings again. The window's own writes (the extract chosen) are no such change.
TEST_F(ColetaCompleta, SettingsChangedElsewhereAreNamedAndNotOverwritten)
{
    animais(c, 1, 2);
    extrato(c, {1}, QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int outro = extrato(c, {1, 2}, QDateTime(QDate(2024, 2, 1), QTime(9, 0)));
    Tfrm_ColetaCompleta& w = abrir();
    const int id = iniciarPelaJanela(w);

    // This window chooses another extract: not a change by someone else.
    irParaPagina(w, 6);
    auto* extratos = controle<DBGrid>(&w, "GridExtratos");
    ASSERT_TRUE(w.modulo()->QryExtratos->locate("ID", outro));
    duploCliqueLinha(extratos, w.modulo()->QryExtratos->row());
    EXPECT_EQ(colunasDaColeta(c, id, "p_id_extrato"), QVariantList{outro});
    irParaPagina(w, 1);
    escolher(controle<QWidget>(&w, "rgSexo"), "Machos");
    {
        PromptScript semPerguntas;
        irParaPagina(w, 0);
    }
    EXPECT_EQ(colunasDaColeta(c, id, "p_sexo"), QVariantList{"Machos"});

    // Another user changes the quarantine filter while this page changes the Hilton filter.
    irParaPagina(w, 1);
    escolher(controle<QWidget>(&w, "rgHILTON"), "Indiferente");
    c.execute("update coleta set p_noventena = 'Somente Bloqueados' where id_coleta = :i", {{"i", id}});
    PromptScript respostas;
    respostas.answer(Prompt::Ok, "Filtro de Noventena");
    irParaPagina(w, 0);
    respostas.expectAllUsed();
    EXPECT_EQ(colunasDaColeta(c, id, "p_hilton, p_noventena"), (QVariantList{"Somente Hilton", "Somente Bloqueados"}));
    EXPECT_EQ(controle<GrupoOpcoes>(&w, "rgNoventena")->valor(), QString("Somente Bloqueados"));
    EXPECT_EQ(controle<GrupoOpcoes>(&w, "rgHILTON")->valor(), QString("Somente Hilton"));
}

// Age classes: a class that overlaps is refused at once, classes that leave a gap are not stored, and the classes
// stored come back when the collection is reopened.
TEST_F(ColetaCompleta, AgeClassesAreCheckedStoredAndReadBack)
{
    int id = 0;
    auto incluir = [](Tfrm_ColetaCompleta& w, int inicio, int fim) {
        digitarNumero(controle<QSpinBox>(&w, "edtFaixaInicio"), inicio);
        digitarNumero(controle<QSpinBox>(&w, "edtFaixaFim"), fim);
        clicar(controle<QPushButton>(&w, "btnInserirFaixaIdade"));
    };
    {
        Tfrm_ColetaCompleta& w = abrir();
        id = iniciarPelaJanela(w);
        irParaPagina(w, 1);
        PromptScript respostas;
        respostas.answer(Prompt::Ok, "conflita com uma Faixa já existente:\r\r0 a 12");
        incluir(w, 0, 12);
        incluir(w, 10, 30);
        incluir(w, 24, 13);   // reversed: 13 to 24
        clicarCaixa(controle<QCheckBox>(&w, "grpIdadesCheckBox"));
        irParaPagina(w, 0);
        respostas.expectAllUsed();
        EXPECT_EQ(FaixasIdades::lerXml(colunasDaColeta(c, id, "p_idades").value(0).toByteArray()),
                  (QList<FaixasIdades::Faixa>{{0, 12}, {13, 24}}));
        EXPECT_EQ(colunasDaColeta(c, id, "p_idades_filtrar"), QVariantList{"Sim"});

        // A class after a gap is refused when the page is left; what was stored stays.
        irParaPagina(w, 1);
        incluir(w, 30, 40);
        PromptScript lacuna;
        lacuna.answer(Prompt::Ok, "os meses 25 a 29");
        irParaPagina(w, 0);
        lacuna.expectAllUsed();
        EXPECT_EQ(FaixasIdades::lerXml(colunasDaColeta(c, id, "p_idades").value(0).toByteArray()).size(), 2);

        // Removing the class after the gap leaves classes that follow one another again.
        irParaPagina(w, 1);
        ASSERT_TRUE(w.modulo()->MemTableFaixasIdades->locate("Inicio", 30));
        PromptScript remover;
        remover.answer(Prompt::Yes, "Tem certeza que deseja remover esta faixa de idades do filtro?");
        clicar(controle<QPushButton>(&w, "btnExcluirFaixaIdade"));
        irParaPagina(w, 0);
        remover.expectAllUsed();
        clicar(controle<QPushButton>(&w, "btnFechar"));
    }
    Tfrm_ColetaCompleta& w = reabrir(id);
    EXPECT_EQ(FaixasIdades::daTabela(*w.modulo()->MemTableFaixasIdades), (QList<FaixasIdades::Faixa>{{0, 12}, {13, 24}}));
    irParaPagina(w, 1);
    irParaPagina(w, 0);
    EXPECT_EQ(FaixasIdades::lerXml(colunasDaColeta(c, id, "p_idades").value(0).toByteArray()).size(), 2)
        << "leaving the page of a reopened collection keeps its classes";
}

TEST_F(ColetaCompleta, SavingReactivatesAndLeavesAnnexXIOfTheCollection)
{
    animais(c, 1, 1);
    const int id = novaColeta(c, QDate(2024, 3, 1), 10, 1, "C");
    linha(c, id, 1, 300);
    Tfrm_ColetaCompleta& w = reabrir(id);
    PromptScript respostas;
    respostas.answer(Prompt::Ok, "Coleta Salva com Sucesso!");
    clicar(controle<QPushButton>(&w, "btnSalvar"));
    respostas.expectAllUsed();
    EXPECT_EQ(colunasDaColeta(c, id, "trim(status)"), QVariantList{"A"});
    EXPECT_EQ(w.windowTitle(), QString("Coleta de Números"));
    auto* anexo = controle<QPushButton>(&w, "btnAnexoXI");
    EXPECT_TRUE(anexo->isEnabled());
    EXPECT_TRUE(anexo->text().contains(QString::number(id)));
    EXPECT_EQ(w.ColetaAnexoXI, std::optional<int>(id));
}

// The window read the collection open; another computer cancelled it since (its batches undone, 'C'): "Salvar"
// says so and brings nothing back, and the window shows the collection as it now is.
TEST_F(ColetaCompleta, SavingACollectionAnotherComputerCancelledIsRefusedAndReadAgain)
{
    animais(c, 1, 2);
    const int id = novaColeta(c, QDate(2024, 3, 1));
    linha(c, id, 1, 300);
    Tfrm_ColetaCompleta& w = reabrir(id);
    ASSERT_EQ(w.modulo()->QryColeta->value("STATUS").toString().trimmed(), QString("A"));

    FbConnection outro;
    outro.setParams(c.params());
    outro.open();
    linha(outro, id, 2, 280);   // the other computer read an animal, then cancelled the collection
    ASSERT_EQ(ColetaGravacao::cancelar(outro, id, ColetaGravacao::lerLotes(outro, id)),
              ColetaGravacao::Cancelamento::Cancelada);

    PromptScript respostas;
    respostas.answer(Prompt::Ok, TravaColeta::textoCancelada());
    clicar(controle<QPushButton>(&w, "btnSalvar"));
    respostas.expectAllUsed();
    EXPECT_FALSE(respostas.sawText("Coleta Salva com Sucesso!"));
    EXPECT_EQ(colunasDaColeta(outro, id, "trim(status)"), QVariantList{"C"});
    // Read again: the cancel and the other computer's animal are shown; the collection stays in the window.
    EXPECT_TRUE(w.modulo()->coletaAberta());
    EXPECT_EQ(w.modulo()->QryColeta->value("STATUS").toString().trimmed(), QString("C"));
    EXPECT_EQ(w.modulo()->QryAnimaisColetaGrid->recordCount(), 2);
    EXPECT_FALSE(controle<QPushButton>(&w, "btnAnexoXI")->isEnabled());
}

TEST_F(ColetaCompleta, CancellingANewCollectionDeletesItAfterTheLongerQuestion)
{
    Tfrm_ColetaCompleta& w = abrir();
    const int id = iniciarPelaJanela(w);
    // "No" leaves everything as it was.
    {
        PromptScript nao;
        nao.answer(Prompt::No, "Deseja Realmente Cancelar a Coleta? Cadastros, Alterações e Reidentificações");
        clicar(controle<QPushButton>(&w, "btnCancelar"));
        nao.expectAllUsed();
    }
    EXPECT_TRUE(w.modulo()->coletaAberta());
    PromptScript sim;
    sim.answer(Prompt::Yes, "Também serão Cancelados!").answer(Prompt::Ok, "Coleta Cancelada Com Sucesso!");
    clicar(controle<QPushButton>(&w, "btnCancelar"));
    sim.expectAllUsed();
    EXPECT_TRUE(colunasDaColeta(c, id, "id_coleta").isEmpty());
    EXPECT_EQ(w.windowTitle(), QString("Coleta de Números"));
    EXPECT_TRUE(controle<QPushButton>(&w, "btnNovo")->isEnabled());
}

// A collection with animals, reopened from the search, is marked cancelled and the window closes.
TEST_F(ColetaCompleta, CancellingACollectionWithAnimalsFromTheSearchMarksItAndCloses)
{
    animais(c, 1, 1);
    const int id = novaColeta(c, QDate(2024, 3, 1));
    linha(c, id, 1, 300);
    c.execute("update coleta set cadastro_id = null, reidentificacao_id = null, alteracao_id = null");
    Tfrm_ColetaCompleta& w = reabrir(id);
    PromptScript respostas;
    respostas.answer(Prompt::Yes, "Deseja Realmente Cancelar a Coleta?").answer(Prompt::Ok, "Coleta Cancelada");
    clicar(controle<QPushButton>(&w, "btnCancelar"));
    respostas.expectAllUsed();
    EXPECT_FALSE(respostas.sawText("Cadastros, Alterações")) << "without batches the short question is asked";
    EXPECT_EQ(colunasDaColeta(c, id, "trim(status)"), QVariantList{"C"});
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ColetaCompleta, ClosingWritesTheCollectionsTotals)
{
    animais(c, 1, 2);
    const int id = novaColeta(c, QDate(2024, 3, 1));
    linha(c, id, 1, 300);
    linha(c, id, 2, 250);
    Tfrm_ColetaCompleta& w = reabrir(id);
    clicar(controle<QPushButton>(&w, "btnFechar"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(colunasDaColeta(c, id, "qtd, pesototal"), (QVariantList{2, 550}));
    EXPECT_FALSE(DM->QryPesquisa->active());
}

// The date changes while the collection is empty; once it holds animals the box goes back to the stored date.
TEST_F(ColetaCompleta, DateChangesOnlyBeforeTheFirstAnimal)
{
    animais(c, 1, 1);
    Tfrm_ColetaCompleta& w = abrir();
    const int id = iniciarPelaJanela(w);
    auto* data = controle<QDateEdit>(&w, "edtDataColeta");
    data->setFocus();
    data->setDate(QDate(2024, 3, 8));
    Q_EMIT data->editingFinished();
    EXPECT_EQ(colunasDaColeta(c, id, "data"), QVariantList{QDate(2024, 3, 8)});

    linha(c, id, 1, 300);
    data->setDate(QDate(2024, 3, 1));
    Q_EMIT data->editingFinished();
    EXPECT_EQ(colunasDaColeta(c, id, "data"), QVariantList{QDate(2024, 3, 8)});
    EXPECT_EQ(data->date(), QDate(2024, 3, 8));
}

// The reconciliation page says when its lists are not current and why.
TEST_F(ColetaCompleta, ReconciliationPageTellsAFailedRun)
{
    Tfrm_ColetaCompleta& w = abrir();
    const int id = iniciarPelaJanela(w);
    irParaPagina(w, 6);
    auto* situacao = controle<QLabel>(&w, "lblSituacaoConferencia");
    ASSERT_TRUE(waitUntil([&] { return w.modulo()->ConferenciaAtual(); }));
    EXPECT_TRUE(situacao->text().isEmpty());
    c.execute("delete from coleta where id_coleta = :i", {{"i", id}});
    escolher(controle<QWidget>(&w, "rgConferenciaSistema"), "Faltam");
    EXPECT_TRUE(situacao->text().contains("Atualizando")) << situacao->text().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !w.modulo()->MotivoConferencia().isEmpty(); }));
    EXPECT_TRUE(situacao->text().contains(QStringLiteral("NÃO estão atualizadas"))) << situacao->text().toStdString();
}

// The check against the extract marks in red only a sex that differs by its word: one an older database stored
// with blanks around it is the extract's own.
TEST_F(ColetaCompleta, TheCheckAgainstTheExtractJudgesTheSexByItsWord)
{
    animais(c, 1, 5);
    extrato(c, {1, 2, 3, 4, 5}, QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const struct {
        int n;
        const char* sexo;
        bool vermelho;
    } casos[] = {{1, "Macho", false}, {2, " Macho", false}, {3, "Macho ", false}, {4, "  Macho ", false},
                 {5, "Fêmea", true}};
    for (const auto& k : casos)
        c.execute("update animais set sexo = :s where nro_sisbov = :n",
                  {{"s", QString::fromUtf8(k.sexo)}, {"n", numero(k.n)}});
    Gravador voz;
    Tfrm_ColetaCompleta& w = abrir();
    const int id = iniciarPelaJanela(w);
    for (const auto& k : casos)
        linha(c, id, k.n);
    DBGrid* g = controle<DBGrid>(&w, "GridFaltamExtrato");
    ASSERT_TRUE(g);
    irParaPagina(w, 6);
    w.modulo()->SolicitarConferencia();
    ASSERT_TRUE(waitUntil([&] { return w.modulo()->ConferenciaAtual() && g->model()->rowCount() == 5; }));
    const Dataset* d = w.modulo()->QryConferenciaExtrato;
    const int coluna = g->datasetModel()->columnOfField("SEXO_C");
    ASSERT_GE(coluna, 0);
    for (const auto& k : casos) {
        SCOPED_TRACE(k.sexo);
        int linhaDoAnimal = -1;
        for (int i = 0; i < d->recordCount(); ++i)
            if (d->valueAt(i, d->fieldByName("NRO_SISBOV").index()).toLongLong() == numero(k.n))
                linhaDoAnimal = i;
        ASSERT_GE(linhaDoAnimal, 0);
        const QModelIndex i = g->model()->index(linhaDoAnimal, coluna);
        EXPECT_EQ(i.data(Qt::ForegroundRole).value<QColor>() == QColor(255, 0, 0), k.vermelho);
        EXPECT_EQ(i.data().toString(), k.vermelho ? QStringLiteral("Fêmea") : QStringLiteral("Macho"));
    }
}

// Every box, button, list and grid of the window is announced by a name.
TEST_F(ColetaCompleta, EveryControlHasAName)
{
    f.dm();
    Tfrm_ColetaCompleta w;
    QStringList semNome;
    for (QWidget* x : w.findChildren<QWidget*>()) {
        bool dentro = false;
        for (QWidget* p = x->parentWidget(); p && !dentro; p = p->parentWidget())
            dentro = qobject_cast<QLineEdit*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
                     qobject_cast<QAbstractItemView*>(p) || qobject_cast<QTabBar*>(p);
        const bool atuavel = qobject_cast<QLineEdit*>(x) || qobject_cast<QAbstractButton*>(x) ||
                             qobject_cast<QComboBox*>(x) || qobject_cast<QAbstractItemView*>(x) ||
                             qobject_cast<QAbstractSpinBox*>(x);
        if (dentro || !atuavel)
            continue;
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(x);
        if (!i || i->text(QAccessible::Name).trimmed().isEmpty())
            semNome << QStringLiteral("%1 (%2)").arg(x->objectName(), x->metaObject()->className());
    }
    EXPECT_TRUE(semNome.isEmpty()) << semNome.join(", ").toStdString();
}

// A new collection's grid is measured while it is empty: the animals read afterwards widen the columns their
// texts need, so the number, the age class, the sex and the breed are read whole.
TEST_F(ColetaCompleta, TheColumnsOfANewCollectionFitTheAnimalsRead)
{
    animal(c, 1, [](Animal& a) {
        a.raca = "BA";
        a.sexo = QStringLiteral("Fêmea");
    });
    Gravador voz;
    Tfrm_ColetaCompleta& w = abrir();
    iniciarPelaJanela(w);
    DBGrid* g = w.Page0Coleta->GridAnimaisColeta;
    ASSERT_EQ(g->model()->rowCount(), 0);
    digitarNumeroSisbov(w, QString::number(numero(1)));
    QApplication::processEvents();
    ASSERT_EQ(g->model()->rowCount(), 1);
    for (const char* coluna : {"NRO_SISBOV", "ERA_ANIMAL", "SEXO", "RACA_NOME"}) {
        const int k = g->datasetModel()->columnOfField(coluna);
        ASSERT_GE(k, 0) << coluna;
        const QModelIndex i = g->model()->index(0, k);
        EXPECT_FALSE(g->model()->data(i).toString().isEmpty()) << coluna;
        EXPECT_GE(g->columnWidth(k), g->sizeHintForIndex(i).width())
            << coluna << " \"" << g->model()->data(i).toString().toStdString() << "\"";
    }
}

// The reconciliation lists are made and taken in only while their page is shown; their columns are measured
// once per showing, so a list that arrives later keeps the widths, the one the user gave included.
TEST_F(ColetaCompleta, TheReconciliationPageIsMadeAndTakenInOnlyWhileShown)
{
    animais(c, 1, 4);
    Gravador voz;
    Tfrm_ColetaCompleta& w = abrir();
    const int id = iniciarPelaJanela(w);
    DBGrid* g = controle<DBGrid>(&w, "GridFaltamSistema");
    ASSERT_TRUE(g);
    irParaPagina(w, 6);
    ASSERT_TRUE(waitUntil([&] { return w.modulo()->ConferenciaAtual(); }));
    irParaPagina(w, 0);
    QSignalSpy trocas(g->model(), &QAbstractItemModel::modelReset);
    const quint64 execucoes = w.modulo()->ExecucoesConferencia();
    for (int n = 1; n <= 3; ++n)
        digitarNumeroSisbov(w, QString::number(numero(n)));
    QTest::qWait(300);
    EXPECT_EQ(w.modulo()->ExecucoesConferencia(), execucoes) << "nothing is made for the hidden page";
    EXPECT_EQ(trocas.count(), 0) << "the hidden grids are not filled";

    irParaPagina(w, 6);
    ASSERT_TRUE(waitUntil([&] { return w.modulo()->ConferenciaAtual(); }));
    EXPECT_EQ(g->model()->rowCount(), 3);
    EXPECT_EQ(trocas.count(), 1);

    g->setColumnWidth(0, 321);
    w.modulo()->AposGravarLinha(linha(c, id, 4));
    ASSERT_TRUE(waitUntil([&] { return w.modulo()->ConferenciaAtual() && g->model()->rowCount() == 4; }));
    EXPECT_EQ(g->columnWidth(0), 321);
}

// The scaling marker in the program folder: the window fills the screen, its fonts, controls and grid rows
// scaled by the screen's size against the 1336 x 662 it is laid out for.
TEST_F(ColetaCompleta, TheScalingMarkerScalesTheWindowToTheScreen)
{
    f.dm();
    qreal base = 0, fonteNumero = 0;
    int linha = 0, botao = 0;
    {
        Tfrm_ColetaCompleta normal;
        normal.show();
        QApplication::processEvents();
        EXPECT_FALSE(normal.isMaximized());
        EXPECT_EQ(normal.escala(), nullptr);
        base = normal.font().pointSizeF();
        fonteNumero = normal.Page0Coleta->edtNumeroSisbov->font().pointSizeF();
        linha = normal.Page0Coleta->GridAnimaisColeta->verticalHeader()->defaultSectionSize();
        botao = normal.Page0Coleta->btnUSB->minimumHeight();
    }
    QFile marcador(
        ProgramFolder::file(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".proporcional"));
    ASSERT_TRUE(marcador.open(QIODevice::WriteOnly));
    marcador.close();
    Tfrm_ColetaCompleta& w = abrir();
    QApplication::processEvents();
    ASSERT_NE(w.escala(), nullptr);
    EXPECT_TRUE(w.isMaximized());
    const QSize tela = w.screen()->availableGeometry().size();
    const qreal k = std::min(tela.width() / 1336.0, tela.height() / 662.0);
    ASSERT_GT(std::abs(k - 1.0), 0.05) << "the screen must differ from the designed size for the test to tell";
    EXPECT_NEAR(w.escala()->factor(), k, 0.03);
    const qreal f = w.escala()->factor();
    EXPECT_NEAR(w.font().pointSizeF(), base * f, 0.1);
    EXPECT_NEAR(w.Page0Coleta->edtNumeroSisbov->font().pointSizeF(), fonteNumero * f, 0.1);
    EXPECT_NEAR(w.Page0Coleta->GridAnimaisColeta->verticalHeader()->defaultSectionSize(), linha * f, 1);
    EXPECT_NEAR(w.Page0Coleta->btnUSB->minimumHeight(), botao * f, 1);
    QFile::remove(marcador.fileName());
}

// Opening a new collection that fails after its row was written leaves no collection behind.
TEST_F(ColetaCompleta, ANewCollectionThatCannotBeOpenedLeavesNoRow)
{
    // A lot whose description cannot be read: the opening reads the farm's lots after the row is written.
    c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
              "values (70, 10, 1, '1', 'x', 'ENGORDA')");
    c.execute("alter table lote drop obs");
    c.execute("alter table lote add obs computed by (cast('sem numero' as integer))");
    Tfrm_ColetaCompleta& w = abrir();
    const int antes = contarColetas(c);
    PromptScript prompts;
    prompts.answer(Prompt::Ok);
    iniciarPelaJanela(w);
    prompts.expectAllUsed();
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().front().kind, Prompt::Kind::Error);
    EXPECT_EQ(contarColetas(c), antes);
    EXPECT_FALSE(w.modulo()->coletaAberta());
    EXPECT_EQ(w.windowTitle(), QString("Coleta de Números"));
    EXPECT_TRUE(controle<QPushButton>(&w, "btnNovo")->isEnabled());
}
