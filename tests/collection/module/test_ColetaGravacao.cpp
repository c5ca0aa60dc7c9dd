/*
 * Tests the ColetaGravacao functions that create, reopen, configure, re-date, reactivate, cancel
 * and close collection rows, each against a fresh database fixture. Each test sets up rows with
 * the coleta helpers and raw SQL, calls one function, then reads coleta columns back through
 * linhaColeta or counts rows. Many cases check that a refused call throws DbError and leaves the
 * stored row, the row count and the connection's transaction state as they were. The totals tests
 * trace qtd and pesototal through recounts on reopening and closing and through step-by-step
 * adjustments.
 */
#include "collection/ColetaTeste.h"
#include "collection/module/ColetaGravacao.h"
#include <gtest/gtest.h>

namespace CG = ColetaGravacao;

namespace {

// The columns are inserted into the SQL text as given. An empty list means the collection has no
// row, which is how a deletion is checked.
QVariantList linhaColeta(FbConnection& c, int id, const QString& colunas)
{
    const QList<QVariantList> l =
        c.rows(QStringLiteral("select %1 from coleta where id_coleta = :i").arg(colunas), {{"i", id}});
    return l.isEmpty() ? QVariantList() : l.first();
}

// Counting every collection shows that a refused creation leaves no row behind.
int contarColetas(FbConnection& c) { return c.scalar("select count(*) from coleta").toInt(); }

} // namespace

TEST(ColetaGravacao, StartingTakesTheTableDefaultsAndTheFarmsNewestExtract)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 2);
    coleta::extrato(c, {1}, QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    const int novo = coleta::extrato(c, {1, 2}, QDateTime(QDate(2024, 3, 2), QTime(8, 0)));
    // This extract is the newest but belongs to producer 2, so the collection of farm 10 and
    // producer 1 must take `novo`.
    coleta::extrato(c, {1}, QDateTime(QDate(2024, 3, 3), QTime(8, 0)), 10, 2);   // same farm, other producer

    // Both extract columns get the newest extract, together with the status "A" and the other
    // defaults expected below, including a cadastro_id of 0.
    const int id = CG::iniciar(c, 10, 1, QDate(2024, 3, 10));
    EXPECT_EQ(linhaColeta(c, id, "data, cod_propriedade, cod_proprietario, trim(status), p_id_extrato, "
                                 "p_id_extratoinicial, p_coletas_anteriores_dias, p_sexo, p_ordenacaofoco, cadastro_id"),
              (QVariantList{QDate(2024, 3, 10), 10, 1, "A", novo, novo, 7, "Indiferente", "Sempre no Final da Lista", 0}));

    // A pair with no extract stores 0 in both extract columns rather than null.
    const int semExtrato = CG::iniciar(c, 11, 3, QDate(2024, 3, 10));
    EXPECT_EQ(linhaColeta(c, semExtrato, "p_id_extrato, p_id_extratoinicial"), (QVariantList{0, 0}));

    // A pair that is not inscribed creates nothing.
    const int antes = contarColetas(c);
    // A pair that is not inscribed throws, and the count shows that nothing was inserted.
    EXPECT_THROW(CG::iniciar(c, 11, 1, QDate(2024, 3, 10)), DbError);
    EXPECT_EQ(contarColetas(c), antes);
}

// Created and opened in one step: the opening sees the new row; when it fails, no row is left.
TEST(ColetaGravacao, ANewCollectionWhoseOpeningFailsLeavesNothing)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    const int antes = contarColetas(c);
    int vista = 0;
    // The callback runs inside the creating step: it sees the new row (vista becomes 1), then
    // throws, which must undo the creation.
    EXPECT_THROW(CG::iniciarEAbrir(c, 10, 1, QDate(2024, 3, 10),
                                   [&](int id) {
                                       vista = c.scalar("select count(*) from coleta where id_coleta = :i", {{"i", id}})
                                                   .toInt();
                                       throw DbError("a leitura da coleta falhou");
                                   }),
                 DbError);
    EXPECT_EQ(vista, 1) << "the opening reads the new row inside the step";
    EXPECT_EQ(contarColetas(c), antes);
    // The failure also leaves no transaction open on the connection.
    EXPECT_FALSE(c.inTransaction());

    // With a callback that does not throw, the row stays with the pair it was given.
    const int id = CG::iniciarEAbrir(c, 10, 1, QDate(2024, 3, 10), [](int) {});
    EXPECT_EQ(linhaColeta(c, id, "cod_propriedade, cod_proprietario"), (QVariantList{10, 1}));
}

TEST(ColetaGravacao, ReopeningResetsTheExtractAndTheCollectedWithinDays)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 1);
    const int id = coleta::novaColeta(c, QDate(2024, 3, 1));
    // Stale values (30 days, extract 999) show that reopening overwrites them rather than keeping
    // them.
    c.execute("update coleta set p_coletas_anteriores_dias = 30, p_id_extrato = 999 where id_coleta = :i", {{"i", id}});
    const int e = coleta::extrato(c, {1}, QDateTime(QDate(2024, 3, 2), QTime(8, 0)));
    // reabrir returns the newest extract and stores it as both the current and the initial
    // extract, with the days reset to 7.
    EXPECT_EQ(CG::reabrir(c, id), e);
    EXPECT_EQ(linhaColeta(c, id, "p_id_extrato, p_id_extratoinicial, p_coletas_anteriores_dias"),
              (QVariantList{e, e, 7}));
    // An id with no collection throws.
    EXPECT_THROW(CG::reabrir(c, id + 100), DbError);
}

// A collection whose stored count and weight are not its rows' (an older version's registration left 0 there) is
// counted when the window opens it, so the insertion's step-by-step totals start from the rows.
TEST(ColetaGravacao, ReopeningCountsTheTotalsTheInsertionBuildsOn)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 2);
    const int id = coleta::novaColeta(c, QDate(2024, 3, 1));
    coleta::linha(c, id, 1, 300);
    coleta::linha(c, id, 2, 250);
    // Zeroed totals stand for a collection whose stored totals disagree with its rows.
    c.execute("update coleta set qtd = 0, pesototal = 0 where id_coleta = :i", {{"i", id}});
    CG::reabrir(c, id);
    // Reopening recounts from the rows: 2 rows, 300 + 250 = 550.
    EXPECT_EQ(linhaColeta(c, id, "qtd, pesototal"), (QVariantList{2, 550}));
    CG::ajustarTotais(c, id, 1, 40);
    // The adjustment then builds on the recount: 2 + 1 = 3 and 550 + 40 = 590.
    EXPECT_EQ(linhaColeta(c, id, "qtd, pesototal"), (QVariantList{3, 590}));
}

// Every setting the page writes goes to its column and comes back as written.
TEST(ColetaGravacao, EverySettingIsStoredAndReadBack)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    const int id = coleta::novaColeta(c, QDate(2024, 3, 1));
    // Every key the page writes, each with a value the tests can tell apart.
    const CG::Valores novas = {
        {"P_SOMENTE_EXTRATO", "Somente no Sistema"},
        {"P_SEXO", "Fêmeas"},
        {"P_NOVENTENA", "Somente Bloqueados"},
        {"P_TRATOSANITARIO", "Somente Finalizados"},
        {"P_HILTON", "Somente Sem Hilton"},
        {"P_HILTON_IDENTIFICADO", 12},
        {"P_HILTON_IDADE", 30},
        {"P_COLETAS_ANTERIORES_DIAS", 9999},
        {"P_IDADES", QByteArray("<xml/>")},
        {"P_IDADES_FILTRAR", "Sim"},
        {"P_ANTES_INSERIR", "Mostra Dados na Tela: Não Marca Inserir"},
        {"P_PEDIR_ANCA", "Sim"},
        {"P_CARGA_ATUAL", 4},
        {"P_CARGAS_TAMANHO", 25},
        {"P_MAXANIMAIS", 500},
        {"P_ORDENACAO", "Primeiro Inserido, Final da Tabela"},
        {"P_ORDENACAOFOCO", "Nenhum, Usuário vai Marcando"},
        {"ALERTA_AO_ENCONTRAR", "Falar o Manejo+X"},
        {"ALERTA_HILTON", "Ambos"},
        {"ALERTA_NOV_IMPOSSIVEL", "Não"},
        {"ALERTA_NOV_BLOQUEADA", "Não"},
        {"ALERTA_NOV_LIBERADA", "Não"},
        {"ALERTA_NAO_ENCONTRADO", "Sim"},
        {"P_ID_EXTRATO", 77},
    };
    // Keeps this list the same size as configuracoes(), so a setting added there without a test
    // here fails.
    ASSERT_EQ(novas.size(), CG::configuracoes().size()) << "a setting of the page is missing from this test";
    const CG::Gravacao g = CG::gravarConfiguracoes(c, id, CG::lerConfiguracoes(c, id), novas);
    EXPECT_TRUE(g.gravado);
    const CG::Valores lidas = CG::lerConfiguracoes(c, id);
    // Values are compared as strings so that numbers, text and the QByteArray compare alike.
    for (auto it = novas.cbegin(); it != novas.cend(); ++it)
        EXPECT_EQ(lidas.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
}

// Settings another user changed since the page read them are named, and nothing the page changed is written.
TEST(ColetaGravacao, SettingsChangedByAnotherUserAreNamedAndNothingIsWritten)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    const int id = coleta::novaColeta(c, QDate(2024, 3, 1));
    const CG::Valores lidas = CG::lerConfiguracoes(c, id);
    // Another user changes two settings after the page read them.
    c.execute("update coleta set p_sexo = 'Machos', p_carga_atual = 2 where id_coleta = :i", {{"i", id}});

    const CG::Gravacao g = CG::gravarConfiguracoes(c, id, lidas, {{"P_NOVENTENA", "Indiferente"}});
    EXPECT_FALSE(g.gravado);
    // The changed settings are named by their labels, not their columns, and the page's own change
    // is not written.
    EXPECT_EQ(g.alteradas, (QStringList{"Filtrar Pelo Sexo do Animal", "Carga Atual"}));
    // p_noventena keeps the value it had when the settings were read, and the other user's p_sexo
    // stays in place.
    EXPECT_EQ(linhaColeta(c, id, "p_noventena, p_sexo"), (QVariantList{"Somente Liberados", "Machos"}));

    // Read again, the same change is written.
    EXPECT_TRUE(CG::gravarConfiguracoes(c, id, CG::lerConfiguracoes(c, id), {{"P_NOVENTENA", "Indiferente"}}).gravado);
    EXPECT_EQ(linhaColeta(c, id, "p_noventena"), (QVariantList{"Indiferente"}));
    // STATUS is not a setting, and an id with no collection also throws, even with no values read.
    EXPECT_THROW(CG::gravarConfiguracoes(c, id, {}, {{"STATUS", "C"}}), DbError);
    EXPECT_THROW(CG::gravarConfiguracoes(c, id + 100, {}, {{"P_SEXO", "Machos"}}), DbError);
}

TEST(ColetaGravacao, DateChangesOnlyWhileTheCollectionHoldsNoAnimal)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 1);
    const QDate d1(2024, 3, 1), d2(2024, 3, 5);
    const int vazia = coleta::novaColeta(c, d1);
    const int comAnimal = coleta::novaColeta(c, d1);
    coleta::linha(c, comAnimal, 1);
    struct Caso {
        const char* nome;
        int id;
        QDate lida;
        CG::Data resultado;
        QDate guardada;
    } casos[] = {
        {"with an animal", comAnimal, d1, CG::Data::TemAnimais, d1},
        {"date read is no longer the stored one", vazia, QDate(2024, 2, 1), CG::Data::AlteradaPorOutro, d1},
        {"empty collection", vazia, d1, CG::Data::Alterada, d2},
    };
    // The cases run in order on shared rows: the second leaves the empty collection at d1, so the
    // third still finds d1 and moves it to d2.
    for (const Caso& k : casos) {
        EXPECT_EQ(CG::alterarData(c, k.id, k.lida, d2), k.resultado) << k.nome;
        EXPECT_EQ(linhaColeta(c, k.id, "data").value(0).toDate(), k.guardada) << k.nome;
    }
}

// Saving reactivates a collection the station reopened cancelled; one it read open and another computer cancelled
// since stays cancelled, and the station is told.
TEST(ColetaGravacao, SavingReactivatesACollectionReopenedCancelledOnly)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    // These collections are created cancelled through the helper's status argument.
    const int cancelada = coleta::novaColeta(c, QDate(2024, 3, 1), 10, 1, "C");
    const int ativa = coleta::novaColeta(c, QDate(2024, 3, 1));
    const int canceladaPorOutro = coleta::novaColeta(c, QDate(2024, 3, 1), 10, 1, "C");
    // The flag says the station reopened this collection already cancelled, so saving sets its
    // status back to "A" and returns true.
    EXPECT_TRUE(CG::reativar(c, {cancelada, true}));
    // A collection that is already active gives false.
    EXPECT_FALSE(CG::reativar(c, ativa));
    try {
        // Read as open (false) but stored as cancelled: this throws with the lock's cancelled text
        // and the status stays "C".
        CG::reativar(c, {canceladaPorOutro, false});
        ADD_FAILURE() << "a collection another computer cancelled was reactivated";
    } catch (const DbError& e) {
        EXPECT_EQ(e.userText(), TravaColeta::textoCancelada());
    }
    EXPECT_EQ(linhaColeta(c, cancelada, "trim(status)"), QVariantList{"A"});
    EXPECT_EQ(linhaColeta(c, canceladaPorOutro, "trim(status)"), QVariantList{"C"});
}

TEST(ColetaGravacao, CancellingDeletesAnEmptyCollectionAndMarksOneWithAnimals)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 2);
    const int vazia = coleta::novaColeta(c, QDate(2024, 3, 1));
    const int comAnimais = coleta::novaColeta(c, QDate(2024, 3, 1));
    coleta::linha(c, comAnimais, 1, 300);
    coleta::linha(c, comAnimais, 2, 0);

    const CG::LotesDaColeta lotesVazia = CG::lerLotes(c, vazia);
    // Even an empty collection has a batch key, because a stored 0 counts.
    EXPECT_TRUE(lotesVazia.algum()) << "a stored 0 counts as a batch key";
    // An empty collection is deleted outright, so linhaColeta finds no row.
    EXPECT_EQ(CG::cancelar(c, vazia, lotesVazia), CG::Cancelamento::Excluida);
    EXPECT_TRUE(linhaColeta(c, vazia, "id_coleta").isEmpty());

    // A collection with rows is marked "C", its three batch columns are set to null, and its rows
    // are kept.
    EXPECT_EQ(CG::cancelar(c, comAnimais, CG::lerLotes(c, comAnimais)), CG::Cancelamento::Cancelada);
    EXPECT_EQ(linhaColeta(c, comAnimais, "trim(status), cadastro_id, reidentificacao_id, alteracao_id"),
              (QVariantList{"C", QVariant(), QVariant(), QVariant()}));
    EXPECT_EQ(c.scalar("select count(*) from coleta_animais where id_coleta = :i", {{"i", comAnimais}}).toInt(), 2);
}

// A cancel that would leave something behind, or act on batches other than those asked about, changes nothing.
TEST(ColetaGravacao, CancellingRefusesWhatItCannotUndoWhole)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 1);
    const int id = coleta::novaColeta(c, QDate(2024, 3, 1));
    coleta::linha(c, id, 1);
    // These batches are read before the registration batch below exists.
    const CG::LotesDaColeta lidos = CG::lerLotes(c, id);

    // A registration batch appeared after the question was asked.
    const int cadastro = c.scalar("insert into cadastros (cod_propriedade, cod_proprietario, data, id_coleta) "
                                  "values (10, 1, '2024-03-01', :i) returning id",
                                  {{"i", id}})
                             .toInt();
    c.execute("update coleta set cadastro_id = :k where id_coleta = :i", {{"k", cadastro}, {"i", id}});
    // The batches differ from the ones read, so the cancel throws and the status stays "A".
    EXPECT_THROW(CG::cancelar(c, id, lidos), DbError);
    EXPECT_EQ(linhaColeta(c, id, "trim(status)"), QVariantList{"A"});

    // The batch holds an animal that a later collection read: it cannot go back to stock, and is named.
    c.execute("insert into cadastros_animais (cadastro_id, nro_sisbov) values (:k, :n)",
              {{"k", cadastro}, {"n", coleta::numero(1)}});
    // A later collection reads the registered animal, so the batch cannot go back to stock. The
    // error names the number with "Outra coleta", and status and cadastro_id stay unchanged.
    coleta::linha(c, coleta::novaColeta(c, QDate(2024, 3, 5)), 1);
    try {
        CG::cancelar(c, id, CG::lerLotes(c, id));
        ADD_FAILURE() << "cancelled a collection whose registered animal was read again";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("%1: Outra coleta").arg(coleta::numero(1))))
            << e.message().toStdString();
    }
    EXPECT_EQ(linhaColeta(c, id, "trim(status), cadastro_id"), (QVariantList{"A", cadastro}));

    // An empty collection another record points at is not deleted.
    const int referida = coleta::novaColeta(c, QDate(2024, 3, 1));
    // A registration that points at the empty collection prevents its deletion.
    c.execute("insert into cadastros (cod_propriedade, cod_proprietario, data, id_coleta) values (10, 1, '2024-03-01', :i)",
              {{"i", referida}});
    try {
        CG::cancelar(c, referida, CG::lerLotes(c, referida));
        ADD_FAILURE() << "deleted a collection another record points at";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("não pode ser excluída")) << e.message().toStdString();
    }
    EXPECT_EQ(linhaColeta(c, referida, "trim(status)"), QVariantList{"A"});
}

TEST(ColetaGravacao, TotalsAreCountedOnClosingAndAdjustedByEachWrite)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 3);
    const int id = coleta::novaColeta(c, QDate(2024, 3, 1));
    coleta::linha(c, id, 1, 300);
    coleta::linha(c, id, 2, 0);
    coleta::linha(c, id, 3, 250);
    const int vazia = coleta::novaColeta(c, QDate(2024, 3, 1));
    // With no where clause, every collection gets wrong totals, so closing must recount them.
    c.execute("update coleta set qtd = 9, pesototal = 9");
    CG::fechar(c, id);
    CG::fechar(c, vazia);
    // Three rows, 300 + 0 + 250 = 550; the empty collection gets 0 and 0.
    EXPECT_EQ(linhaColeta(c, id, "qtd, pesototal"), (QVariantList{3, 550}));
    EXPECT_EQ(linhaColeta(c, vazia, "qtd, pesototal"), (QVariantList{0, 0}));

    // A write of one row adjusts the totals it changes; empty totals count from 0.
    CG::ajustarTotais(c, id, 1, 40);
    CG::ajustarTotais(c, id, 0, -10);
    // 3 + 1 + 0 = 4 rows and 550 + 40 - 10 = 580.
    EXPECT_EQ(linhaColeta(c, id, "qtd, pesototal"), (QVariantList{4, 580}));
    c.execute("update coleta set qtd = null, pesototal = null where id_coleta = :i", {{"i", vazia}});
    CG::ajustarTotais(c, vazia, 1, 300);
    // Null totals count from 0, so a single adjustment gives 1 and 300.
    EXPECT_EQ(linhaColeta(c, vazia, "qtd, pesototal"), (QVariantList{1, 300}));
}
