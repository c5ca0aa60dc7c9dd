/*
 * Tests of the TDM_Coleta data module run against a database built by coleta::Fixture: rows are
 * seeded with the coleta helpers, a collection is opened with AbrirColeta, and the module's
 * datasets are then checked. The cases cover reading stored age classes, the partial refresh after
 * a row is written or deleted, loading lists late when the module was built before its connection
 * opened, and the status figures kept from the grid. They also cover grid order and focus,
 * suppressing refreshes while a list is processed, the lookup's ages and states at a reference
 * date, and trimming of sexes and CPF/CNPJ. The two helpers read the grid dataset itself rather
 * than the database, so a test can tell whether a row was read again.
 */
#include "collection/ColetaTeste.h"
#include "collection/module/FaixasIdades.h"
#include "collection/pages/CoresColeta.h"
#include "collection/module/SqlColeta.h"
#include "collection/module/StatusColeta.h"
#include "collection/module/TDM_Coleta.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include <QAbstractItemModelTester>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returns every record's ID in dataset order, so comparing lists checks both which rows the grid
// holds and their order.
QList<qint64> ids(const Dataset& d)
{
    QList<qint64> r;
    // The column index is looked up once, outside the loop.
    const int c = d.fieldByName("ID").index();
    for (int i = 0; i < d.recordCount(); ++i)
        r << d.valueAt(i, c).toLongLong();
    return r;
}

// Returns the weight the grid holds for a row ID, or -1 when find reports the row missing, so an
// absent row fails against any real weight instead of reading a bad index.
int pesoNaGrade(TDM_Coleta& dm, qint64 idLinha)
{
    // Reads the in-memory grid, not the table, so a change written to the database shows here only
    // if the module read that row again.
    const Dataset& g = *dm.QryAnimaisColetaGrid;
    const int linha = g.find("ID", {idLinha});
    return linha < 0 ? -1 : g.valueAt(linha, g.fieldByName("PESO").index()).toInt();
}

} // namespace

// The age classes come from the collection row when it opens, before anything could apply settings over them.
TEST(TDM_Coleta, OpeningLoadsTheStoredAgeClasses)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    const int id = coleta::novaColeta(c, QDate(2024, 3, 10));
    // Stores two age classes in the XML form FaixasIdades::xml produces, the form AbrirColeta has
    // to parse back.
    c.execute("update coleta set p_idades = :x where id_coleta = :i",
              {{"x", FaixasIdades::xml({{0, 12}, {13, 24}})}, {"i", id}});
    TDM_Coleta& dm = f.dm();
    dm.AbrirColeta(id);
    // daTabela turns the memory table back into a list of classes; equality with the same two
    // pairs proves the round trip.
    EXPECT_EQ(FaixasIdades::daTabela(*dm.MemTableFaixasIdades), (QList<FaixasIdades::Faixa>{{0, 12}, {13, 24}}));
    EXPECT_TRUE(dm.ErroFaixasIdades.isEmpty());

    // A stored form that cannot be read is told and left as it is.
    c.execute("update coleta set p_idades = :x where id_coleta = :i", {{"x", QByteArray("<xml>quebrado")}, {"i", id}});
    // Reopening the same collection re-reads the malformed column, so the previous classes must
    // not survive.
    dm.AbrirColeta(id);
    EXPECT_TRUE(dm.MemTableFaixasIdades->isEmpty());
    EXPECT_FALSE(dm.ErroFaixasIdades.isEmpty());
    // The stored bytes come back unchanged, showing that a failed read does not rewrite the
    // column.
    EXPECT_EQ(c.scalar("select p_idades from coleta where id_coleta = :i", {{"i", id}}).toByteArray(),
              QByteArray("<xml>quebrado"));
}

// After a row is written only that row and the status row are read again; the rest of the grid stays as read.
TEST(TDM_Coleta, AfterAWriteOnlyThatRowAndTheStatusAreReadAgain)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 3);
    const int id = coleta::novaColeta(c, QDate(2024, 3, 10));
    // Weights 100 and 200 make the starting accumulated weight 300.
    const qint64 a = coleta::linha(c, id, 1, 100), b = coleta::linha(c, id, 2, 200);
    TDM_Coleta& dm = f.dm();
    dm.AbrirColeta(id);
    DatasetModel modelo(dm.QryAnimaisColetaGrid);
    // In Fatal mode the tester aborts on any inconsistent model signal, so the single-row refresh
    // must report its changes to the model correctly.
    QAbstractItemModelTester tester(&modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(dm.QryStatusColeta->value("PESOKG_ACUMULADO").toInt(), 300);

    c.execute("update coleta_animais set peso = 150 where id = :a", {{"a", a}});
    // Both rows change in the database, but only a is announced, so b's new 250 must stay unseen.
    c.execute("update coleta_animais set peso = 250 where id = :b", {{"b", b}});
    dm.AposGravarLinha(a);
    EXPECT_EQ(pesoNaGrade(dm, a), 150);
    EXPECT_EQ(pesoNaGrade(dm, b), 200) << "the other rows are not read again";
    // The figures follow the rows as the grid holds them.
    EXPECT_EQ(dm.QryStatusColeta->value("PESOKG_ACUMULADO").toInt(), 350);
    // The last weight is the grid's 200 for b, not the 250 in the table; with a at 150 the total
    // is 150 + 200 = 350.
    EXPECT_EQ(dm.QryStatusColeta->value("PESOKG_ULTIMOPESO").toInt(), 200);

    // A new row comes with the animal's joined columns.
    const qint64 novo = coleta::linha(c, id, 3, 0);
    // A row written after opening is not in the grid yet, so this call must insert it, not only
    // refresh it.
    dm.AposGravarLinha(novo);
    ASSERT_TRUE(dm.LocalizarLinha(novo));
    // Sex, birth date and breed name are not columns of coleta_animais; they come from the animal
    // the row joins.
    EXPECT_EQ(dm.QryAnimaisColetaGrid->value("SEXO").toString(), QString("Macho"));
    EXPECT_EQ(dm.QryAnimaisColetaGrid->value("DATA_NASC").toDate(), QDate(2022, 1, 10));
    EXPECT_FALSE(dm.QryAnimaisColetaGrid->value("RACA_NOME").isNull());
    // The new row is unweighed but still counts in QTD.
    EXPECT_EQ(dm.QryStatusColeta->value("QTD").toInt(), 3);

    c.execute("delete from coleta_animais where id = :a", {{"a", a}});
    dm.AposExcluirLinha(a);
    // a leaves the grid while b and the new row keep their order, and QTD falls from 3 to 2.
    EXPECT_EQ(ids(*dm.QryAnimaisColetaGrid), (QList<qint64>{b, novo}));
    EXPECT_EQ(dm.QryStatusColeta->value("QTD").toInt(), 2);
}

// Made before the program's connection is open (the collection window opened at once after the start), the
// module reads its lists and starts its reconciliation worker when the first collection opens.
TEST(TDM_Coleta, AModuleMadeBeforeTheConnectionOpensReadsItsListsWithTheFirstCollection)
{
    coleta::Fixture f;
    const int id = coleta::novaColeta(f.conn(), QDate(2024, 3, 10));
    FbConnection conexao;
    conexao.setParams(f.conn().params());
    // The module gets a second connection with the same parameters that is not open yet, so its
    // constructor cannot read anything.
    TDM_Coleta dm(nullptr, &conexao);
    // An empty breed list shows that nothing was read at construction.
    EXPECT_TRUE(dm.ListaRacas.isEmpty());
    conexao.open();
    // Opening the connection alone loads nothing; the first AbrirColeta does.
    dm.AbrirColeta(id);
    EXPECT_FALSE(dm.ListaRacas.isEmpty());
    EXPECT_EQ(dm.ListaTiposEntrada.value(0), QString("NASCIMENTO"));
    EXPECT_NE(dm.SolicitarConferencia(), 0u);
    // A nonzero request number, then ConferenciaAtual turning true within 10 seconds, shows the
    // reconciliation worker was started.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dm.ConferenciaAtual(); }, 10000));
    // A second collection reads nothing of that again.
    const QStringList racas = dm.ListaRacas;
    dm.AbrirColeta(id);
    EXPECT_EQ(dm.ListaRacas, racas);
}

// An animal without a tag state (imported packages carry them) is an animal all the same: the figures worked
// out from the grid after a post count it in the total, its sex and its age class, as the database read does.
TEST(TDM_Coleta, AnAnimalWithoutTagStateStillCountsAfterAPost)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 2);
    coleta::animal(c, 3, [](coleta::Animal& a) { a.sexo = "Fêmea"; });
    // Animals 1 (male) and 3 (female) lose their tag state, so both sexes include such an animal.
    c.execute("update animais set utilizado = null where nro_sisbov in (:a, :b)",
              {{"a", coleta::numero(1)}, {"b", coleta::numero(3)}});
    const int id = coleta::novaColeta(c, QDate(2024, 3, 10));
    coleta::linha(c, id, 1, 300, "13 a 24 Meses");
    // The second row starts unweighed so that weighing it later forces the figures to be worked
    // out again from the grid.
    const qint64 segunda = coleta::linha(c, id, 2, 0, "+36 Meses");
    coleta::linha(c, id, 3, 0, "0 a 12 Meses");
    TDM_Coleta& dm = f.dm();
    dm.AbrirColeta(id);
    // Collects every field of the status record in column order, the same shape
    // StatusColeta::valores gives, so figures from the grid can be compared whole with a fresh
    // database read.
    auto figuras = [&] {
        QVariantList v;
        for (int i = 0; i < dm.QryStatusColeta->fieldCount(); ++i)
            v << dm.QryStatusColeta->valueAt(0, i);
        return v;
    };
    EXPECT_EQ(dm.QryStatusColeta->value("QTD").toInt(), 3);
    c.execute("update coleta_animais set peso = 410 where id = :i", {{"i", segunda}});
    dm.AposGravarLinha(segunda);
    // After the post, the figures kept from the grid must equal a full read of the collection from
    // the database.
    EXPECT_EQ(figuras(), StatusColeta::valores(StatusColeta::ler(c, id)));
    EXPECT_EQ(dm.QryStatusColeta->value("QTD").toInt(), 3);
    // Animals 1 and 2 are male and 3 is female; the male aged 13 to 24 months is animal 1 and the
    // female aged 0 to 12 is animal 3.
    EXPECT_EQ(dm.QryStatusColeta->value("QTDM").toInt(), 2);
    EXPECT_EQ(dm.QryStatusColeta->value("QTDF").toInt(), 1);
    EXPECT_EQ(dm.QryStatusColeta->value("QTDM_13A24").toInt(), 1);
    EXPECT_EQ(dm.QryStatusColeta->value("QTDF_0A12").toInt(), 1);
}

TEST(TDM_Coleta, GridOrderAndFocusFollowTheSettings)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 3);
    const int id = coleta::novaColeta(c, QDate(2024, 3, 10));
    QList<qint64> linhas;
    for (int n = 1; n <= 3; ++n)
        linhas << coleta::linha(c, id, n);
    // The expected order for the settings that put the first inserted row at the end of the table.
    const QList<qint64> invertidas{linhas[2], linhas[1], linhas[0]};
    struct Caso {
        const char* ordem;
        const char* foco;
        QList<qint64> esperada;
        int linhaAtual;
    } casos[] = {
        {"Primeiro Inserido, Primeiro na Tabela", "Sempre no Final da Lista", linhas, 2},
        {"Primeiro Inserido, Final da Tabela", "Sempre no Primeiro da Lista", invertidas, 0},
        {"Primeiro Inserido, Final da Tabela", "Nenhum, Usuário vai Marcando", invertidas, 0},
    };
    TDM_Coleta& dm = f.dm();
    for (const Caso& k : casos) {
        c.execute("update coleta set p_ordenacao = :o, p_ordenacaofoco = :f where id_coleta = :i",
                  {{"o", k.ordem}, {"f", k.foco}, {"i", id}});
        // Reopening on each pass reads the settings just written to the collection row.
        dm.AbrirColeta(id);
        EXPECT_EQ(ids(*dm.QryAnimaisColetaGrid), k.esperada) << k.ordem;
        // row() is the current record: 2, the last of three, when focus stays at the end, and 0
        // for both other focus settings in the reversed order.
        EXPECT_EQ(dm.QryAnimaisColetaGrid->row(), k.linhaAtual) << k.foco;
    }
}

// While a list is processed, rows written change nothing shown; the import catches up once at its end.
TEST(TDM_Coleta, WhileAListIsProcessedWritesRefreshNothing)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 2);
    const int id = coleta::novaColeta(c, QDate(2024, 3, 10));
    coleta::linha(c, id, 1, 100);
    TDM_Coleta& dm = f.dm();
    dm.AbrirColeta(id);
    // Waits until reconciliation is current before counting its runs, so any later increase can
    // only come from the write below.
    ASSERT_TRUE(waitUntil([&] { return dm.ConferenciaAtual(); }));
    const quint64 execucoes = dm.ExecucoesConferencia();

    // The flag is set directly on the module, as the list processing would set it.
    dm.ProcessandoLista = true;
    dm.AposGravarLinha(coleta::linha(c, id, 2, 300));
    // The 100 ms wait lets any queued refresh or reconciliation run, so unchanged counts mean they
    // were held back, not merely pending.
    QTest::qWait(100);
    EXPECT_EQ(dm.QryAnimaisColetaGrid->recordCount(), 1);
    EXPECT_EQ(dm.QryStatusColeta->value("QTD").toInt(), 1);
    EXPECT_TRUE(dm.ConferenciaAtual());
    EXPECT_EQ(dm.ExecucoesConferencia(), execucoes);

    dm.ProcessandoLista = false;
    // Catching up takes both calls: RecarregarGrade brings the second row into the grid, and
    // AtualizarStatus gives the total 100 + 300 = 400.
    dm.RecarregarGrade();
    dm.AtualizarStatus();
    EXPECT_EQ(dm.QryAnimaisColetaGrid->recordCount(), 2);
    EXPECT_EQ(dm.QryStatusColeta->value("PESOKG_ACUMULADO").toInt(), 400);
}

// The lookup's ages, age class, Hilton quota and 90-day state at the reference date.
TEST(TDM_Coleta, LookupWorksOutAgesQuotaAndReleaseAtTheReferenceDate)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    struct Caso {
        const char* nome;
        QDate nascimento, identificacao, liberacao, base;
        QVariant idade, identificado;
        const char* eras;
        const char* hilton;
        const char* noventena;
    } casos[] = {
        // Adding a month to 31 January gives 28 February: one whole month.
        {"born 31 January", {2023, 1, 31}, {2023, 2, 1}, {2023, 6, 1}, {2023, 2, 28}, 1, 0, "0 a 12 Meses", "HILTON",
         "BLOQUEADA"},
        // 10 January to 15 November: 10 months and 5 days, counted 10.05.
        {"10 months and 5 days", {2023, 1, 10}, {2023, 11, 15}, {2023, 1, 1}, {2023, 11, 15}, 10, 10, "0 a 12 Meses",
         "HILTON", "LIBERADA"},
        {"exactly 36 months", {2021, 3, 10}, {2021, 4, 1}, {2024, 3, 9}, {2024, 3, 10}, 36, 0, "25 a 36 Meses", "NÃO",
         "LIBERADA"},
        {"37 months", {2021, 2, 10}, {2021, 4, 1}, {2024, 3, 10}, {2024, 3, 10}, 37, 1, "+36 Meses", "NÃO",
         "BLOQUEADA"},
        {"at both Hilton limits", {2022, 3, 10}, {2023, 1, 10}, QDate(), {2024, 3, 10}, 24, 10, "13 a 24 Meses",
         "HILTON", "IMPOSSÍVEL"},
        {"one month past the age limit", {2022, 2, 10}, {2022, 12, 10}, QDate(), {2024, 3, 10}, 25, 10,
         "25 a 36 Meses", "NÃO", "IMPOSSÍVEL"},
        {"identified one month late", {2022, 3, 10}, {2023, 2, 10}, QDate(), {2024, 3, 10}, 24, 11, "13 a 24 Meses",
         "NÃO", "IMPOSSÍVEL"},
        {"no birth date", QDate(), {2023, 2, 10}, QDate(), {2024, 3, 10}, QVariant(), QVariant(), "", "NÃO",
         "IMPOSSÍVEL"},
    };
    // Each case becomes its own animal, numbered 1 to 8 in case order, so each lookup below finds
    // exactly one record.
    int n = 0;
    for (const Caso& k : casos)
        coleta::animal(c, ++n, [&](coleta::Animal& a) {
            a.nascimento = k.nascimento;
            a.identificacao = k.identificacao;
            a.liberacao = k.liberacao;
        });
    const int id = coleta::novaColeta(c, QDate(2024, 3, 10));   // Hilton limits: the defaults 24 and 10
    TDM_Coleta& dm = f.dm();
    dm.AbrirColeta(id);
    n = 0;
    for (const Caso& k : casos) {
        // DATA_BASE is passed with each lookup; the first case's ages follow its base of 28
        // February 2023 rather than the collection date.
        dm.AbrirBusca("and a.NRO_SISBOV = :N", {{"N", coleta::numero(++n)}, {"DATA_BASE", k.base}});
        const Dataset& b = *dm.QryBuscaPorSisbov;
        ASSERT_EQ(b.recordCount(), 1) << k.nome;
        EXPECT_EQ(b.value("Idade"), k.idade) << k.nome;
        // Both age columns are expected to agree in every case; with no birth date both are null
        // and the age class is empty.
        EXPECT_EQ(b.value("IDADE_AGORA"), k.idade) << k.nome;
        EXPECT_EQ(b.value("Idade_Identificado"), k.identificado) << k.nome;
        EXPECT_EQ(b.value("Eras").toString(), QString::fromUtf8(k.eras)) << k.nome;
        // The three limit cases together show both Hilton limits are inclusive: 24 months and 10
        // at identification give HILTON, while 25 months or 11 give NÃO.
        EXPECT_EQ(b.value("HILTON").toString(), QString::fromUtf8(k.hilton)) << k.nome;
        // Each of the three cases with no release date gives IMPOSSÍVEL.
        EXPECT_EQ(b.value("NOVENTENA").toString(), QString::fromUtf8(k.noventena)) << k.nome;
    }
}

// The lookup's last collection and weighing are of other collections than the open one.
TEST(TDM_Coleta, LookupLastCollectionIsAnotherOne)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 1);
    const int anterior = coleta::novaColeta(c, QDate(2024, 2, 1));
    const int semPeso = coleta::novaColeta(c, QDate(2024, 3, 1));
    // Three collections in date order; only the latest is opened, and the middle one will hold an
    // unweighed row.
    const int id = coleta::novaColeta(c, QDate(2024, 3, 10));
    coleta::linha(c, anterior, 1, 310);
    coleta::linha(c, semPeso, 1, 0);
    coleta::linha(c, id, 1, 500);
    TDM_Coleta& dm = f.dm();
    dm.AbrirColeta(id);
    dm.AbrirBusca("and a.NRO_SISBOV = :N", {{"N", coleta::numero(1)}});
    const Dataset& b = *dm.QryBuscaPorSisbov;
    // The last collection is the latest other one even though its row has no weight, while the
    // last weighing skips it back to 1 February with its 310.
    EXPECT_EQ(b.value("ULTIMA_COLETA").toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(b.value("ULTIMA_PESAGEM").toDate(), QDate(2024, 2, 1));
    EXPECT_EQ(b.value("ULTIMO_PESO").toInt(), 310);
    EXPECT_EQ(b.value("ULTIMO_PESO_ARROBABRUTA").toInt(), 10);
    EXPECT_EQ(b.value("RAZAO_SOCIAL").toString(), QString("FAZENDA BOA VISTA"));
    EXPECT_EQ(b.value("INSCR_ESTADUAL").toString(), QString("28.10.1"));
}

// A sex an older database stored with blanks around it, in the animal or in the rows kept of the collection's
// registrations, changes and extract, is shown as its word in every list of the collection; a change that kept
// the sex is not marked as changing it.
TEST(TDM_Coleta, EveryListOfTheCollectionShowsASexByItsWord)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    // Blanks before, after and on both sides; animal 5 only appears as the new number of a
    // re-identification.
    const char* const sexos[] = {" Macho", "Fêmea ", "  Macho ", "Macho", "  Fêmea"};
    for (int n = 1; n <= 5; ++n)
        coleta::animal(c, n, [&](coleta::Animal& a) { a.sexo = QString::fromUtf8(sexos[n - 1]); });
    // The extract holds animals 1 to 4, so animal 3's sex is read from it too.
    const int extrato = coleta::extrato(c, {1, 2, 3, 4}, QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    const int id = coleta::novaColeta(c, QDate(2024, 3, 10));
    for (int n = 1; n <= 4; ++n)
        coleta::linha(c, id, n);
    // Animal 1 registered, 2 changed with its sex kept, 3 re-identified as 5, all in this collection.
    const QVariant cadastro = c.scalar("insert into cadastros (cod_propriedade, cod_proprietario, data, id_coleta) "
                                       "values (10, 1, '2024-03-10', :c) returning id", {{"c", id}});
    // The registration stores its own copy of the sex, with a leading blank.
    c.execute("insert into cadastros_animais (cadastro_id, nro_sisbov, sexo) values (:k, :n, ' Macho')",
              {{"k", cadastro}, {"n", coleta::numero(1)}});
    const QVariant alteracao = c.scalar("insert into alteracoes (id_coleta, cod_propriedade, cod_proprietario, data) "
                                        "values (:c, 10, 1, '2024-03-10') returning id_alteracao", {{"c", id}});
    // The change row's old sex is ' Fêmea' and its new one 'Fêmea': they differ only by the blank,
    // so trimmed they are the same sex.
    c.execute("insert into alteracoes_animais (id_alteracao, nro_sisbov, data_nasc, n_data_nasc, data_identificacao, "
              "n_data_identificacao, raca, n_raca, sexo, n_sexo) values (:k, :n, '2022-01-10', '2022-01-10', "
              "'2022-03-01', '2022-03-01', 'NE', 'NE', ' Fêmea', 'Fêmea')",
              {{"k", alteracao}, {"n", coleta::numero(2)}});
    const QVariant reidentificacao = c.scalar("insert into reidentificacao (cod_propriedade, cod_proprietario, data, "
                                              "id_coleta) values (10, 1, '2024-03-10', :c) returning id", {{"c", id}});
    // SEXO_N is expected to be the new animal 5's sex, stored as '  Fêmea', while SEXO is the old
    // animal 3's.
    c.execute("insert into reidentificacao_animais (reidentificacao_id, data_reidentificacao, sisbov_antigo, "
              "sisbov_novo) values (:k, '2024-03-10', :a, :n)",
              {{"k", reidentificacao}, {"a", coleta::numero(3)}, {"n", coleta::numero(5)}});
    // Links the extract, registration, change and re-identification to the collection, which is
    // how opening it finds these lists.
    c.execute("update coleta set p_id_extrato = :e, cadastro_id = :k, alteracao_id = :a, reidentificacao_id = :r "
              "where id_coleta = :c",
              {{"e", extrato}, {"k", cadastro}, {"a", alteracao}, {"r", reidentificacao}, {"c", id}});

    TDM_Coleta& dm = f.dm();
    dm.AbrirColeta(id);
    // The extract's animals are opened by their own call, not by AbrirColeta.
    dm.AbrirExtratosAnimais();
    dm.AbrirBusca("and a.NRO_SISBOV = :N", {{"N", coleta::numero(1)}});
    const struct {
        const Dataset* lista;
        const char* campoNumero;
        int n;
        const char* campoSexo;
        const char* sexo;
    } casos[] = {
        {dm.QryAnimaisColetaGrid, "NRO_SISBOV", 1, "SEXO", "Macho"},
        {dm.QryAnimaisColetaGrid, "NRO_SISBOV", 2, "SEXO", "Fêmea"},
        {dm.QryAnimaisColetaGrid, "NRO_SISBOV", 3, "SEXO", "Macho"},
        {dm.QryAnimaisColetaGrid, "NRO_SISBOV", 4, "SEXO", "Macho"},
        {dm.QryBuscaPorSisbov, "NRO_SISBOV", 1, "SEXO", "Macho"},
        {dm.QryCadastrosAnimaisGrid, "NRO_SISBOV", 1, "SEXO", "Macho"},
        {dm.QryAlteracaoAnimaisGrid, "NRO_SISBOV", 2, "SEXO", "Fêmea"},
        {dm.QryAlteracaoAnimaisGrid, "NRO_SISBOV", 2, "N_SEXO", "Fêmea"},
        {dm.QryReidentificadosGrid, "SISBOV_ANTIGO", 3, "SEXO", "Macho"},
        {dm.QryReidentificadosGrid, "SISBOV_ANTIGO", 3, "SEXO_N", "Fêmea"},
        {dm.QryExtratosAnimais, "NRO_SISBOV", 1, "SEXO", "Macho"},
        {dm.QryExtratosAnimais, "NRO_SISBOV", 3, "SEXO", "Macho"},
    };
    for (const auto& k : casos) {
        const Dataset& d = *k.lista;
        // Names the dataset, field and animal, so a failing case says which list showed the
        // blanks.
        SCOPED_TRACE(d.name.toStdString() + " " + k.campoSexo + " " + std::to_string(k.n));
        const int linha = d.find(k.campoNumero, {coleta::numero(k.n)});
        ASSERT_GE(linha, 0);
        EXPECT_EQ(d.valueAt(linha, d.fieldByName(k.campoSexo).index()).toString(), QString::fromUtf8(k.sexo));
    }
    const Dataset& alteradas = *dm.QryAlteracaoAnimaisGrid;
    // An invalid foreground value means the change grid's first row does not mark N_SEXO, since
    // the trimmed old and new sexes are equal.
    EXPECT_FALSE(CoresColeta::celulaAlterada(alteradas, 0, "N_SEXO", Qt::ForegroundRole).isValid());
}

// The lookup of an animal and the stock's requests show a producer's CPF/CNPJ an older database stored with blanks
// around it without them.
TEST(TDM_Coleta, TheLookupAndTheRequestsShowTheCpfCnpjWithoutTheBlanksAroundIt)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    const QString cpf = c.scalar("select cpf_cgc from proprietarios where cod_proprietario = 1").toString();
    // The stored CPF/CNPJ gets a blank on each side; both reads are compared with the value read
    // before.
    c.execute("update proprietarios set cpf_cgc = :c where cod_proprietario = 1", {{"c", " " + cpf + " "}});
    coleta::animais(c, 1, 1);
    // Request 900 for property 10 and owner 1, the same codes the fixture's other inserts use.
    c.execute("insert into solicitacao (id, solicitacao, data_solicitacao, cod_propriedade, cod_proprietario, "
              "sisbov_inicial, sisbov_final, qtd_autorizada, qtd_uso, qtd_cancelada, qtd_certificadora) "
              "values (1, 900, '2024-01-05', 10, 1, 0, 0, 0, 0, 0, 0)");
    TDM_Coleta& dm = f.dm();
    dm.AbrirColeta(coleta::novaColeta(c, QDate(2024, 3, 10)));
    dm.AbrirBusca("and a.NRO_SISBOV = :N", {{"N", coleta::numero(1)}});
    EXPECT_EQ(dm.QryBuscaPorSisbov->value("CPF_CGC").toString(), cpf);
    // The requests are read through a Dataset of their own on the shared SQL, not through the
    // module.
    Dataset pedidos(&c);
    pedidos.setSql(SqlColeta::solicitacoes());
    pedidos.setParam("SOLICITACAO", 900);
    pedidos.open();
    EXPECT_EQ(pedidos.value("CPF_CGC").toString(), cpf);
}
