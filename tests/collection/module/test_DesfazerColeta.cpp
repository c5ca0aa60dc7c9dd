// Undoing what a collection did: the whole collection when it is cancelled, and each registration, data change
// and re-identification on its own; the forward re-identification and the chip and row operations around them.
#include "collection/ColetaTeste.h"
#include "collection/entry/CadastroColeta.h"
#include "collection/devices/ChipColeta.h"
#include "collection/module/ColetaGravacao.h"
#include "collection/operations/ContextoColeta.h"
#include "collection/module/DesfazerColeta.h"
#include "collection/module/LinhaColeta.h"
#include "collection/search/PesquisaColeta.h"
#include "data/DbError.h"
#include "registers/VinculoChip.h"
#include "registers/animals/DesfazerCadastro.h"
#include "registers/lots/Lotes.h"
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace CG = ColetaGravacao;
namespace DC = DesfazerColeta;
using coleta::numero;

// The chip SetUp links to animal 4 before the collection exists; tests read it onto other rows and
// check that undoing gives it back to 4.
const QString kChip = QStringLiteral("982000000000444");

// Every row of the tables an undo touches, whole, in key order; the rows of COLETA_ANIMAIS are those of one
// collection.
QMap<QString, QList<QVariantList>> retrato(FbConnection& c, int idColeta)
{
    // Each query orders by its key so two snapshots line up row by row. COLETA_ANIMAIS is filtered
    // to the given collection so rows of other collections made in a test stay out. COLETA lists
    // only status, totals and batch ids, so other columns never take part in a comparison.
    const QList<std::pair<QString, QString>> tabelas = {
        {"ANIMAIS", "select * from ANIMAIS order by NRO_SISBOV"},
        {"RFID_SISBOV", "select * from RFID_SISBOV order by ID"},
        {"CADASTROS", "select * from CADASTROS order by ID"},
        {"CADASTROS_ANIMAIS", "select * from CADASTROS_ANIMAIS order by ID"},
        {"ALTERACOES", "select * from ALTERACOES order by ID_ALTERACAO"},
        {"ALTERACOES_ANIMAIS", "select * from ALTERACOES_ANIMAIS order by ID"},
        {"REIDENTIFICACAO", "select * from REIDENTIFICACAO order by ID"},
        {"REIDENTIFICACAO_ANIMAIS", "select * from REIDENTIFICACAO_ANIMAIS order by ID"},
        {"LOTE_ANIMAIS", "select * from LOTE_ANIMAIS order by ID"},
        {"COLETA_ANIMAIS", QStringLiteral("select * from COLETA_ANIMAIS where ID_COLETA = %1 order by ID").arg(idColeta)},
        {"COLETA", "select ID_COLETA, STATUS, QTD, PESOTOTAL, CADASTRO_ID, ALTERACAO_ID, REIDENTIFICACAO_ID from COLETA "
                   "order by ID_COLETA"},
    };
    QMap<QString, QList<QVariantList>> r;
    // Each entry holds whole rows keyed by table name, so compararRetratos can limit a comparison
    // to some tables.
    for (const auto& [nome, sql] : tabelas)
        r.insert(nome, c.rows(sql));
    return r;
}

// An empty table list compares every table of antes. A table missing from depois reads as an empty
// list, so its size check fails rather than being skipped. Tables only in depois are never looked
// at.
void compararRetratos(const QMap<QString, QList<QVariantList>>& antes, const QMap<QString, QList<QVariantList>>& depois,
                      const QStringList& tabelas = {})
{
    for (auto it = antes.begin(); it != antes.end(); ++it) {
        // With a list given, tables outside it are skipped; this lets a test compare animal tables
        // against one snapshot and collection rows against another.
        if (!tabelas.isEmpty() && !tabelas.contains(it.key()))
            continue;
        // Puts the table name on every failure reported inside this iteration.
        SCOPED_TRACE(it.key().toStdString());
        // value() gives an empty list when the table is absent, which the size check then reports.
        const QList<QVariantList>& d = depois.value(it.key());
        EXPECT_EQ(it.value().size(), d.size());
        // Stops at the shorter list so indexing never goes past either end; a count difference is
        // already reported above.
        for (int i = 0; i < qMin(it.value().size(), d.size()); ++i)
            EXPECT_EQ(it.value()[i], d[i]) << "row " << i;
    }
}

// The farm of the tests with a tag request of farm 10 / producer 1 holding stock numbers 101..110.
class DesfazerColetaBanco : public ::testing::Test {
protected:
    // Declared before c, so it is built first; c binds to f.conn() in declaration order, and
    // reordering these members would bind c to an unbuilt fixture.
    coleta::Fixture f;
    FbConnection& c = f.conn();
    // The collection SetUp creates; one test reassigns it on each pass so lotes() and linhaDe()
    // follow the new collection.
    int id = 0;

    void SetUp() override
    {
        // A tag request of farm 10 / producer 1 for numbers 101 to 110. The stock animals below
        // carry its number 900; the re-identification test clears it on 106 and expects "não foi
        // encontrado no estoque", tying stock to this request.
        c.execute("insert into solicitacao (id, solicitacao, data_solicitacao, cod_propriedade, cod_proprietario, "
                  "sisbov_inicial, sisbov_final, qtd_autorizada, qtd_uso, qtd_cancelada, qtd_certificadora) "
                  "values (1, 900, '2024-01-05', 10, 1, :i, :f, 10, 0, 0, 10)",
                  {{"i", numero(101)}, {"f", numero(110)}});
        // Stock animals: unused ('CERT'), with no lot or status; manejo is six characters of the
        // number's decimal text from index 8.
        for (int n = 101; n <= 110; ++n)
            c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, solicitacao, utilizado, "
                      "manejo) values (:n, 10, 1, 900, 'CERT', :m)",
                      {{"n", numero(n)}, {"m", QString::number(numero(n)).mid(8, 6)}});
        // Lot 50 of the same farm and producer: animal 4 starts in it, and cadastrar puts
        // registered animals into it.
        c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
                  "values (50, 10, 1, '50', 'PASTO', 'ENGORDA')");
        // Animals 1 to 3 with the fixture's defaults; later tests expect animal 2 born 2022-01-10,
        // Macho, NE.
        coleta::animais(c, 1, 3);
        // Animal 4 carries a lot, an anca number and (below) a registry number, so
        // re-identification tests can see these move to the new number and come back.
        coleta::animal(c, 4, [](coleta::Animal& a) {
            a.lote = 50;
            a.anca = "A4";
        });
        // Animal 5 is female, one of the cases where a sex value is carried or restored.
        coleta::animal(c, 5, [](coleta::Animal& a) { a.sexo = "Fêmea"; });
        c.execute("update animais set registro = 'R4' where nro_sisbov = :n", {{"n", numero(4)}});
        // Linked with no collection id, so the link predates the collection and must survive its
        // cancellation.
        VinculoChip::vincular(c, kChip, numero(4));
        // Dated 2024-03-10, the date cadastrar and alterar write as their batch date.
        id = coleta::novaColeta(c, QDate(2024, 3, 10));
    }

    // Reads animals into the collection as the insertion does: the row with the values of its animal.
    qint64 ler(int n, int peso)
    {
        // Inserts the row, adds one animal and its weight to the collection totals, and
        // recalculates the row's derived values. For example ler(1, 300) then ler(2, 200) leaves
        // qtd 2, pesototal 500; excluding row 1 later leaves {1, 200}.
        const qint64 l = coleta::linha(c, id, n, peso);
        CG::ajustarTotais(c, id, 1, peso);
        LinhaColeta::recalcular(c, id, {l});
        return l;
    }
    qint64 linhaDe(int n)
    {
        // Gives 0 when the collection has no row for the number, since a null QVariant converts to
        // 0; one test relies on this to show a row was removed.
        return c.scalar("select id from coleta_animais where id_coleta = :c and nro_sisbov = :n",
                        {{"c", id}, {"n", numero(n)}})
            .toLongLong();
    }
    // A stock number registered in the collection as the registration dialog leaves it.
    void cadastrar(int n, int peso)
    {
        // Reuses the collection's registration batch; null and 0 both read as 0, so the first call
        // creates the batch and links it to the collection, and later calls add to it.
        QVariant lote = c.scalar("select cadastro_id from coleta where id_coleta = :c", {{"c", id}});
        if (lote.toInt() == 0) {
            lote = c.scalar("insert into cadastros (cod_propriedade, cod_proprietario, data, id_coleta) "
                            "values (10, 1, '2024-03-10', :c) returning id",
                            {{"c", id}});
            c.execute("update coleta set cadastro_id = :k where id_coleta = :c", {{"k", lote}, {"c", id}});
        }
        // Turns the stock number into a used animal ('USO') with entry data, lot 50 and the
        // collection as its entry, as the dialog does.
        c.execute("update animais set raca = 'NE', sexo = 'Macho', data_nasc = '2023-12-01', status = 1, "
                  "utilizado = 'USO', data_inclusao = '2024-03-10', data_identificacao = '2024-03-10', "
                  "data_liberacao = '2024-06-08', id_tipo_entrada = 1, origem = 'S', id_lote = 50, "
                  "id_coleta_entrada = :c where nro_sisbov = :n",
                  {{"c", id}, {"n", numero(n)}});
        // The batch row with the registered values, what an undo of this registration must remove.
        c.execute("insert into cadastros_animais (cadastro_id, nro_sisbov, tipo_entrada_id, data_nasc, raca, sexo) "
                  "values (:k, :n, 1, '2023-12-01', 'NE', 'Macho')",
                  {{"k", lote}, {"n", numero(n)}});
        // A lot move into 50 tagged with the collection, so cancelling can tell it from moves made
        // elsewhere.
        c.execute("insert into lote_animais (id_lote_destino, nro_sisbov, data, id_coleta) values (50, :n, "
                  "'2024-03-10', :c)",
                  {{"n", numero(n)}, {"c", id}});
        // Reads the number into the collection, adding to the totals: cadastrar(101, 280) adds 1
        // and 280.
        const qint64 l = ler(n, peso);
        // Marks the row as a registration so the undo of registrations finds it.
        c.execute("update coleta_animais set cadastrado = 'S' where id = :l", {{"l", l}});
    }
    // A data change of animal n in the collection as the change dialog leaves it.
    void alterar(int n)
    {
        // Same batch reuse as cadastrar, for the data-change batch.
        QVariant lote = c.scalar("select alteracao_id from coleta where id_coleta = :c", {{"c", id}});
        if (lote.toInt() == 0) {
            lote = c.scalar("insert into alteracoes (id_coleta, cod_propriedade, cod_proprietario, data) "
                            "values (:c, 10, 1, '2024-03-10') returning id_alteracao",
                            {{"c", id}});
            c.execute("update coleta set alteracao_id = :k where id_coleta = :c", {{"k", lote}, {"c", id}});
        }
        // Keeps the animal's current values next to the new ones (the n_ columns), read straight
        // from ANIMAIS before the update below; the undo test expects the old values back from
        // here, so this insert must come before the update.
        c.execute("insert into alteracoes_animais (id_alteracao, nro_sisbov, data_nasc, n_data_nasc, "
                  "data_identificacao, n_data_identificacao, raca, n_raca, sexo, n_sexo) "
                  "select :k, a.nro_sisbov, a.data_nasc, '2021-05-05', a.data_identificacao, '2021-08-01', a.raca, "
                  "'AN', a.sexo, 'Fêmea' from animais a where a.nro_sisbov = :n",
                  {{"k", lote}, {"n", numero(n)}});
        // Applies the new values: birth 2021-05-05, AN, Fêmea.
        c.execute("update animais set data_nasc = '2021-05-05', data_identificacao = '2021-08-01', raca = 'AN', "
                  "sexo = 'Fêmea' where nro_sisbov = :n",
                  {{"n", numero(n)}});
        const qint64 l = linhaDe(n);
        // Marks the row as changed so the undo of changes finds it.
        c.execute("update coleta_animais set alterado = 'S' where id = :l", {{"l", l}});
        // Recalculates the row so its age follows the new birth date; the undo test checks the age
        // moves and then returns.
        LinhaColeta::recalcular(c, id, {l});
    }
    // Reads the batch ids afresh on each call, so a batch created by cadastrar or alterar after an
    // earlier call is seen.
    CG::LotesDaColeta lotes() { return CG::lerLotes(c, id); }
};

} // namespace

TEST_F(DesfazerColetaBanco, CancellingTheCollectionLeavesEveryTouchedRowAsBeforeTheCollection)
{
    // Snapshot before any animal is read: the animal-side tables must return to this.
    const auto antesDaColeta = retrato(c, id);
    // Five rows weighing 301 to 305, read in order 1 to 5, so their ids rise in that order.
    for (int n = 1; n <= 5; ++n)
        ler(n, 300 + n);
    c.execute("update coleta_animais set rfid_lido = 'S', rfid_lido_nro = :chip where id = :l",
              {{"chip", kChip}, {"l", linhaDe(4)}});
    // Snapshot after reading only: cancelling keeps the rows, so COLETA_ANIMAIS must return to
    // this state, not to the empty one.
    const auto lidos = retrato(c, id);

    cadastrar(101, 280);
    // A chip link made in this collection (it passes the collection id), which cancelling must
    // undo.
    VinculoChip::vincular(c, QStringLiteral("982000000000101"), numero(101), id);
    alterar(2);
    ContextoColeta::reidentificar(c, id, linhaDe(4), numero(102));   // with its lot, numbers and chip
    alterar(5);                                                      // changed, then re-identified
    ContextoColeta::reidentificar(c, id, linhaDe(5), numero(103));
    // Registration, change and re-identification batches each hold animals, three in all.
    ASSERT_EQ(DC::lotesComAnimais(c, lotes()).size(), 3);
    // What the re-identification did, before it is undone.
    EXPECT_EQ(c.rows("select status, id_lote, registro, nro_anca from animais where nro_sisbov = :n", {{"n", numero(4)}}),
              (QList<QVariantList>{{6, QVariant(), QVariant(), QVariant()}}));
    // The new number takes the old one's lot, registry, anca and release date, with entry type 3.
    EXPECT_EQ(c.rows("select status, utilizado, id_lote, registro, nro_anca, id_tipo_entrada, data_liberacao "
                     "from animais where nro_sisbov = :n",
                     {{"n", numero(102)}}),
              (QList<QVariantList>{{1, "USO", 50, "R4", "A4", 3, QDate(2024, 6, 8)}}));
    // Animal 4's chip now belongs to 102 only.
    EXPECT_EQ(c.rows("select nro_sisbov from rfid_sisbov where ativo = 'S' and rfid = :chip", {{"chip", kChip}}),
              (QList<QVariantList>{{numero(102)}}));
    // Row index 3 of the read snapshot is the fourth row read, animal 4's; its first column is
    // used as the row id.
    EXPECT_EQ(c.rows("select nro_sisbov, peso, reidentificado, rfid_lido_nro, noventena from coleta_animais "
                     "where id = :l",
                     {{"l", lidos["COLETA_ANIMAIS"][3][0]}}),
              (QList<QVariantList>{{numero(102), 304, "S", kChip, "BLOQUEADA"}}))
        << "the row keeps its ID, weight and chip read, and follows the new number's release";

    // The collection still has rows, so cancelling is expected to report Cancelada rather than
    // Excluida.
    EXPECT_EQ(CG::cancelar(c, id, lotes()), CG::Cancelamento::Cancelada);
    const auto depois = retrato(c, id);
    // Registration, change, re-identification, chip and lot tables are compared with the state
    // before reading.
    compararRetratos(antesDaColeta, depois, {"ANIMAIS", "RFID_SISBOV", "CADASTROS", "CADASTROS_ANIMAIS", "ALTERACOES",
                                             "ALTERACOES_ANIMAIS", "REIDENTIFICACAO", "REIDENTIFICACAO_ANIMAIS",
                                             "LOTE_ANIMAIS"});
    // The rows are compared with the state after reading: the re-identified rows carry their old
    // numbers again.
    compararRetratos(lidos, depois, {"COLETA_ANIMAIS"});
    // Totals are those of the five reads alone: 301 + 302 + 303 + 304 + 305 = 1515; the
    // registration's row and weight are gone.
    EXPECT_EQ(c.rows("select qtd, pesototal from coleta where id_coleta = :c", {{"c", id}}),
              (QList<QVariantList>{{5, 301 + 302 + 303 + 304 + 305}}));
}

// The new number of a re-identification takes the old animal's sex as its word, without the blanks an older
// database left around it.
TEST_F(DesfazerColetaBanco, AReidentificationCarriesTheSexAsItsWord)
{
    // Plain, leading, trailing and both-sided blanks, over both sexes; each case uses its own old
    // and new numbers so passes do not collide.
    const struct {
        int antigo, novo;
        const char *gravado, *levado;
    } casos[] = {{1, 102, "Macho", "Macho"}, {2, 103, " Macho", "Macho"}, {3, 104, "Fêmea ", "Fêmea"},
                 {5, 105, "  Fêmea ", "Fêmea"}};
    for (const auto& k : casos) {
        c.execute("update animais set sexo = :s where nro_sisbov = :n",
                  {{"s", QString::fromUtf8(k.gravado)}, {"n", numero(k.antigo)}});
        // Weight 0 keeps the totals out of the check; only the carried sex is looked at.
        ler(k.antigo, 0);
        ContextoColeta::reidentificar(c, id, linhaDe(k.antigo), numero(k.novo));
        EXPECT_EQ(c.scalar("select sexo from animais where nro_sisbov = :n", {{"n", numero(k.novo)}}).toString(),
                  QString::fromUtf8(k.levado))
            << "'" << k.gravado << "'";
    }
}

// Cancelling must refuse animals that records after the collection rely on, and must name each
// with its reason.
TEST_F(DesfazerColetaBanco, AnimalsThatLaterRecordsDependOnStopTheUndoAndAreNamed)
{
    for (int n = 1; n <= 3; ++n)
        ler(n, 0);
    cadastrar(101, 0);
    ContextoColeta::reidentificar(c, id, linhaDe(1), numero(102));
    alterar(2);
    // A later collection reading 101 (registered here) and 102 (the new number of a
    // re-identification here), plus a later change of animal 2.
    const int depois = coleta::novaColeta(c, QDate(2024, 3, 20));
    c.execute("insert into coleta_animais (id_coleta, nro_sisbov) values (:c, :n)", {{"c", depois}, {"n", numero(101)}});
    c.execute("insert into coleta_animais (id_coleta, nro_sisbov) values (:c, :n)", {{"c", depois}, {"n", numero(102)}});
    coleta::alteracaoPosterior(c, depois, 2);
    const auto antes = retrato(c, id);
    // The refusal is a DbError whose message lists "number: reason" for each blocking animal.
    try {
        CG::cancelar(c, id, lotes());
        ADD_FAILURE() << "undid animals that later records depend on";
    } catch (const DbError& e) {
        for (const QString& esperado : {QStringLiteral("%1: Outra coleta").arg(numero(101)),
                                        QStringLiteral("%1: Outra coleta").arg(numero(102)),
                                        QStringLiteral("%1: Alteração posterior").arg(numero(2))})
            EXPECT_TRUE(e.message().contains(esperado)) << e.message().toStdString();
    }
    // The refusal changes nothing in any table of the snapshot.
    compararRetratos(antes, retrato(c, id));
    // Status is trimmed before comparing; the collection stays open ('A').
    EXPECT_EQ(c.scalar("select trim(status) from coleta where id_coleta = :c", {{"c", id}}).toString(), "A");

    // The single undos refuse the same animals, one by one; the others go.
    EXPECT_EQ(DC::cancelarCadastros(c, id, lotes().cadastro, {numero(101)}).size(), 1);
    // A pending item names the number and the list of operations that block it; animal 2 has one.
    const QList<DC::Pendencia> r = DC::cancelarAlteracoes(c, id, lotes().alteracao, {numero(2)});
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].nroSisbov, numero(2));
    EXPECT_EQ(r[0].operacoes, QStringList{QStringLiteral("Alteração posterior")});
    // Neither single undo changed any table.
    compararRetratos(antes, retrato(c, id));
}

TEST_F(DesfazerColetaBanco, UndoingOneReidentificationAlwaysRevivesTheOldNumber)
{
    // true keeps the row with its old number; false removes the row. Both revive number 4.
    for (const bool volta : {true, false}) {
        SCOPED_TRACE(volta);
        // Starts each pass with no rows, so linhaDe(4) finds only this pass's row.
        c.execute("delete from coleta_animais where id_coleta = :c", {{"c", id}});
        ler(4, 410);
        const qint64 l = linhaDe(4);
        ContextoColeta::reidentificar(c, id, l, numero(102));
        // An empty list means nothing blocked the undo.
        EXPECT_TRUE(DC::cancelarReidentificacoes(c, id, lotes().reidentificacao, {numero(102)}, volta).isEmpty());
        // Animal 4 is active again with its lot, registry and anca.
        EXPECT_EQ(c.rows("select status, id_lote, registro, nro_anca from animais where nro_sisbov = :n",
                         {{"n", numero(4)}}),
                  (QList<QVariantList>{{1, 50, "R4", "A4"}}));
        // 102 is back in stock: unused, with no status or breed.
        EXPECT_EQ(c.rows("select utilizado, status, raca from animais where nro_sisbov = :n", {{"n", numero(102)}}),
                  (QList<QVariantList>{{"CERT", QVariant(), QVariant()}}));
        // The chip follows the number back to 4.
        EXPECT_EQ(c.rows("select nro_sisbov from rfid_sisbov where ativo = 'S' and rfid = :chip", {{"chip", kChip}}),
                  (QList<QVariantList>{{numero(4)}}));
        // With volta the row keeps its id and weight, holds number 4 and is no longer flagged;
        // without it the row is gone.
        EXPECT_EQ(c.rows("select id, nro_sisbov, peso, reidentificado from coleta_animais where id_coleta = :c",
                         {{"c", id}}),
                  (volta ? QList<QVariantList>{{l, numero(4), 410, "N"}} : QList<QVariantList>{}));
        // Totals follow the row: 1 and 410 kept, or 0 and 0 removed.
        EXPECT_EQ(c.rows("select qtd, pesototal from coleta where id_coleta = :c", {{"c", id}}),
                  (QList<QVariantList>{{volta ? 1 : 0, volta ? 410 : 0}}));
        // The delete at the top of the loop leaves totals as they are, so they are reset here;
        // otherwise the next pass's read would add to 1 and 410.
        c.execute("update coleta set qtd = 0, pesototal = 0 where id_coleta = :c", {{"c", id}});
    }
}

TEST_F(DesfazerColetaBanco, OneRegistrationOrChangeUndoneLeavesTheOthers)
{
    // Totals run: two reads at 0 give 2/0, registrations of 101 (250) and 104 (260) give 4/510;
    // undoing 104 should leave 3/250.
    ler(1, 0);
    ler(2, 0);
    cadastrar(101, 250);
    cadastrar(104, 260);
    alterar(1);
    alterar(2);
    // Only 104 is undone; 101's registration and both changes stay.
    EXPECT_TRUE(DC::cancelarCadastros(c, id, lotes().cadastro, {numero(104)}).isEmpty());
    // 104 is stock again: 'CERT' and every field the registration set is null.
    EXPECT_EQ(c.rows("select utilizado, status, id_lote, origem, data_nasc, id_coleta_entrada from animais "
                     "where nro_sisbov = :n",
                     {{"n", numero(104)}}),
              (QList<QVariantList>{{"CERT", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}}));
    // Only 101's lot move and batch row remain.
    EXPECT_EQ(c.rows("select nro_sisbov from lote_animais order by id"), (QList<QVariantList>{{numero(101)}}));
    EXPECT_EQ(c.rows("select nro_sisbov from cadastros_animais order by id"), (QList<QVariantList>{{numero(101)}}));
    // 104's row is gone from the collection.
    EXPECT_EQ(linhaDe(104), 0);
    EXPECT_EQ(c.rows("select qtd, pesototal from coleta where id_coleta = :c", {{"c", id}}),
              (QList<QVariantList>{{3, 250}}));

    // The age after the change, to show the undo recalculates the row.
    const QVariant idadeAlterada = c.scalar("select idade from coleta_animais where id = :l", {{"l", linhaDe(2)}});
    EXPECT_TRUE(DC::cancelarAlteracoes(c, id, lotes().alteracao, {numero(2)}).isEmpty());
    // The values alterar stored as old come back.
    EXPECT_EQ(c.rows("select raca, sexo, data_nasc, data_identificacao from animais where nro_sisbov = :n",
                     {{"n", numero(2)}}),
              (QList<QVariantList>{{"NE", "Macho", QDate(2022, 1, 10), QDate(2022, 3, 1)}}));
    // Age is recalculated: birth 2022-01-10 to the collection's 2024-03-10 is 26 months, in the 25
    // to 36 months band.
    EXPECT_EQ(c.rows("select alterado, idade, era_animal from coleta_animais where id = :l", {{"l", linhaDe(2)}}),
              (QList<QVariantList>{{"N", 26, "25 a 36 Meses"}}));
    EXPECT_NE(idadeAlterada.toInt(), 26);
    // Only animal 1's change remains in the batch.
    EXPECT_EQ(c.rows("select nro_sisbov from alteracoes_animais"), (QList<QVariantList>{{numero(1)}}));
}

TEST_F(DesfazerColetaBanco, ReidentificationRefusesWhatIsNotFreeStock)
{
    ler(1, 0);
    ler(2, 0);
    // 105 is cancelled stock, refused with the "in use or cancelled" message.
    c.execute("update animais set utilizado = 'CANC' where nro_sisbov = :n", {{"n", numero(105)}});
    // 106 is detached from the request, so it no longer counts as stock.
    c.execute("update animais set solicitacao = 0 where nro_sisbov = :n", {{"n", numero(106)}});
    const struct {
        int linha;
        qint64 novo;
        const char* mensagem;
    } casos[] = {
        {1, numero(105), "já está em USO ou está CANCELADO!"},
        {1, numero(3), "não foi encontrado no estoque!"},      // an animal of the farm, not of a request
        {1, numero(106), "não foi encontrado no estoque!"},    // a number of no request of this farm
        {1, numero(120), "não foi encontrado no estoque!"},
    };
    // None of the refused attempts may leave any change behind.
    const auto antes = retrato(c, id);
    for (const auto& k : casos) {
        SCOPED_TRACE(k.novo);
        try {
            ContextoColeta::reidentificar(c, id, linhaDe(k.linha), k.novo);
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(k.mensagem))) << e.message().toStdString();
        }
    }
    compararRetratos(antes, retrato(c, id));
    // A valid re-identification of animal 2's row.
    ContextoColeta::reidentificar(c, id, linhaDe(2), numero(107));
    // linhaDe(107) finds that same row under its new number; a second re-identification of it is
    // refused.
    EXPECT_THROW(ContextoColeta::reidentificar(c, id, linhaDe(107), numero(108)), DbError)
        << "a row already re-identified";
    // The refusals created no batch; the one success made the collection's single batch.
    EXPECT_EQ(c.scalar("select count(*) from reidentificacao").toInt(), 1) << "one batch per collection";
}

TEST_F(DesfazerColetaBanco, ChipsAreUnlinkedKeepingTheirHistoryAndRemovedOnlyFromTheSelectedNumber)
{
    ler(4, 0);
    ler(1, 0);
    // The chip moved to animal 1 in this collection.
    VinculoChip::vincular(c, kChip, numero(1), id);
    // Animal 4 has no link of the chip made in this collection: nothing to remove there.
    EXPECT_FALSE(ContextoColeta::removerChip(c, id, numero(4), kChip, true).removido);
    // Removing with give-back returns the chip to the animal it was taken from, 4.
    const ContextoColeta::RemocaoChip r = ContextoColeta::removerChip(c, id, numero(1), kChip, true);
    EXPECT_TRUE(r.removido);
    EXPECT_EQ(r.devolvidoA, numero(4));
    EXPECT_EQ(c.rows("select nro_sisbov from rfid_sisbov where ativo = 'S' and rfid = :chip", {{"chip", kChip}}),
              (QList<QVariantList>{{numero(4)}}));

    // Link rows before unlinking, to show unlinking keeps history.
    const int historia = c.scalar("select count(*) from rfid_sisbov").toInt();
    // Returns the number of links made inactive; the rows stay.
    EXPECT_EQ(ContextoColeta::desvincularChips(c, numero(4)), 1);
    EXPECT_EQ(c.scalar("select count(*) from rfid_sisbov").toInt(), historia);
    EXPECT_EQ(c.scalar("select count(*) from rfid_sisbov where ativo = 'S'").toInt(), 0);
}

TEST_F(DesfazerColetaBanco, ExcludingARowAndWritingTheNumbersOfTheAnimal)
{
    ler(1, 300);
    ler(2, 200);
    // Removing a row lowers the totals by its weight: 2/500 becomes 1/200.
    EXPECT_TRUE(ContextoColeta::excluir(c, id, linhaDe(1)));
    // An unknown row id returns false instead of throwing.
    EXPECT_FALSE(ContextoColeta::excluir(c, id, 999999));
    EXPECT_EQ(c.rows("select qtd, pesototal from coleta where id_coleta = :c", {{"c", id}}),
              (QList<QVariantList>{{1, 200}}));
    // Blanks are trimmed and letters upper-cased: " abc12 " is stored as ABC12.
    ContextoColeta::gravarNumero(c, numero(2), ContextoColeta::Campo::Registro, " abc12 ");
    ContextoColeta::gravarNumero(c, numero(2), ContextoColeta::Campo::Anca, "x9");
    EXPECT_EQ(c.rows("select registro, nro_anca from animais where nro_sisbov = :n", {{"n", numero(2)}}),
              (QList<QVariantList>{{"ABC12", "X9"}}));
    // An empty value stores null.
    ContextoColeta::gravarNumero(c, numero(2), ContextoColeta::Campo::Anca, "");
    EXPECT_TRUE(c.scalar("select nro_anca from animais where nro_sisbov = :n", {{"n", numero(2)}}).isNull());
    // A number with no animal throws.
    EXPECT_THROW(ContextoColeta::gravarNumero(c, numero(99), ContextoColeta::Campo::Registro, "1"), DbError);
}

// A registration whose chip was read at the chute: the chip was animal 4's (or animal 5's), and undoing the
// registration, alone or with the whole collection, gives it back; every row is as before the registration.
TEST_F(DesfazerColetaBanco, UndoingARegistrationGivesItsChipBackToTheAnimalItWasTakenFrom)
{
    // Animal 5's own chip, to be read onto a registered number.
    const QString chip5 = QStringLiteral("982000000000555");
    ler(1, 300);
    ler(5, 310);
    VinculoChip::vincular(c, chip5, numero(5));
    // Snapshot after reading 1 and 5 with both chips in place: the state every undo below must
    // return to.
    const auto antes = retrato(c, id);

    cadastrar(101, 280);
    // Reading animal 4's chip on 101's row takes it from 4.
    ChipColeta::vincularNaLinha(c, linhaDe(101), kChip);
    cadastrar(103, 290);
    ChipColeta::vincularNaLinha(c, linhaDe(103), chip5);
    EXPECT_EQ(c.rows("select nro_sisbov from rfid_sisbov where ativo = 'S' order by nro_sisbov"),
              (QList<QVariantList>{{numero(101)}, {numero(103)}}))
        << "animals 4 and 5 lost their chips to the new registrations";

    // Undoing 101 alone gives kChip back to 4 and leaves 103 holding chip5.
    EXPECT_TRUE(DC::cancelarCadastros(c, id, lotes().cadastro, {numero(101)}).isEmpty());
    EXPECT_EQ(c.rows("select nro_sisbov, rfid from rfid_sisbov where ativo = 'S' order by nro_sisbov"),
              (QList<QVariantList>{{numero(4), kChip}, {numero(103), chip5}}));

    // The remaining registration and its chip are undone by the whole cancel.
    EXPECT_EQ(CG::cancelar(c, id, lotes()), CG::Cancelamento::Cancelada);
    const auto depois = retrato(c, id);
    compararRetratos(antes, depois, {"ANIMAIS", "RFID_SISBOV", "CADASTROS_ANIMAIS", "LOTE_ANIMAIS", "COLETA_ANIMAIS"});
    // Closed ('C') with the two reads, 300 + 310 = 610, and no batch ids left.
    EXPECT_EQ(depois["COLETA"], (QList<QVariantList>{{id, "C", 2, 610, QVariant(), QVariant(), QVariant()}}));
}

// Undoing a re-identification takes with it the lot moves made on the new number in the collection, and the
// old number is back in the lot it had: a later registration of the new number elsewhere can then be undone.
TEST_F(DesfazerColetaBanco, UndoingAReidentificationTakesTheNewNumbersLotMovesWithIt)
{
    // A second lot to move the new number into.
    c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
              "values (51, 10, 1, '51', 'CURRAL', 'ENGORDA')");
    ler(4, 410);
    const auto antes = retrato(c, id);
    // 102 takes animal 4's lot 50.
    ContextoColeta::reidentificar(c, id, linhaDe(4), numero(102));
    CadastroColeta::trocarLote(c, id, numero(102), 51);
    // The move records its origin, 50, and the collection.
    ASSERT_EQ(c.rows("select nro_sisbov, id_lote_origem, id_lote_destino, id_coleta from lote_animais"),
              (QList<QVariantList>{{numero(102), 50, 51, id}}));

    EXPECT_TRUE(DC::cancelarReidentificacoes(c, id, lotes().reidentificacao, {numero(102)}, true).isEmpty());
    // Lots, chips, animals and rows are as before the re-identification: the move on 102 went with
    // it.
    compararRetratos(antes, retrato(c, id), {"ANIMAIS", "RFID_SISBOV", "LOTE_ANIMAIS", "COLETA_ANIMAIS"});

    // The number, back in stock, is registered in a later collection and that registration undone.
    const int depois = coleta::novaColeta(c, QDate(2024, 3, 20));
    // Registers 102 in lot 51 in a later collection.
    CadastroColeta::registrar(c, depois, {numero(102), QDate(2023, 12, 1), QDate(2024, 3, 20), "Macho", "NE", 1, 51});
    const QVariant cadastro = c.scalar("select cadastro_id from coleta where id_coleta = :c", {{"c", depois}});
    const QList<DC::Pendencia> r = DC::cancelarCadastros(c, depois, cadastro, {numero(102)});
    // mensagemRecusa turns the pending items into text for the failure message.
    EXPECT_TRUE(r.isEmpty()) << DC::mensagemRecusa(r).toStdString();
    // 102 is stock again with no lot, and no lot move of any collection remains.
    EXPECT_EQ(c.rows("select utilizado, id_lote from animais where nro_sisbov = :n", {{"n", numero(102)}}),
              (QList<QVariantList>{{"CERT", QVariant()}}));
    EXPECT_EQ(c.scalar("select count(*) from lote_animais").toInt(), 0);
}

// "Trocar Lote" in a collection: cancelling it puts each moved animal back in the lot it had before its first
// move there, unless the animal was moved again afterwards outside the collection: then nothing changes and
// the animal is named. Earlier moves outside the collection stay.
TEST_F(DesfazerColetaBanco, CancellingPutsEachMovedAnimalBackInItsLotOrNamesThoseMovedAgain)
{
    // Two more lots for moves during the collection.
    for (int l : {51, 52})
        c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
                  "values (:l, 10, 1, :l, 'PASTO', 'ENGORDA')",
                  {{"l", l}});
    // A move before the collection: the snapshot below includes it, so it must stay after
    // cancelling.
    ASSERT_TRUE(Lotes::vincular(c, 50, {numero(2)}, QDate(2024, 2, 1)).gravado);   // before the collection
    for (int n = 1; n <= 4; ++n)
        ler(n, 300 + n);
    const auto antes = retrato(c, id);
    // Animal 1 moves twice; cancelling must put it back where it was before the first move, not
    // after it.
    CadastroColeta::trocarLote(c, id, numero(1), 51);   // from no lot, twice
    CadastroColeta::trocarLote(c, id, numero(1), 52);
    CadastroColeta::trocarLote(c, id, numero(2), 51);
    CadastroColeta::trocarLote(c, id, numero(4), 51);
    // A move of 4 outside the collection, after it: this alone blocks cancelling.
    ASSERT_TRUE(Lotes::mover(c, {{numero(4), 51, 52}}, QDate(2024, 3, 12)).gravado);   // afterwards, elsewhere
    const auto movidos = retrato(c, id);

    // The refusal names 4 only; 1 and 2 are not in the message.
    try {
        CG::cancelar(c, id, lotes());
        ADD_FAILURE() << "put back an animal moved again since";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("%1: Movimentação de lote").arg(numero(4))))
            << e.message().toStdString();
        for (int n : {1, 2})
            EXPECT_FALSE(e.message().contains(QString::number(numero(n)))) << e.message().toStdString();
    }
    // The refusal leaves every table as it was after the moves.
    compararRetratos(movidos, retrato(c, id));

    // The later move undone by hand: the collection is cancelled and every lot is as before it.
    c.execute("delete from lote_animais where id_coleta is null and nro_sisbov = :n", {{"n", numero(4)}});
    c.execute("update animais set id_lote = 51 where nro_sisbov = :n", {{"n", numero(4)}});
    // Now every lot returns to before the collection, animal 2's earlier move included.
    EXPECT_EQ(CG::cancelar(c, id, lotes()), CG::Cancelamento::Cancelada);
    compararRetratos(antes, retrato(c, id), {"ANIMAIS", "LOTE_ANIMAIS", "COLETA_ANIMAIS"});
}

// A collection whose animals were moved to other lots and then taken out of it, deleted by "Cancelar" or by the
// collection search: the animals go back to their lots and no move keeps the deleted collection's number; an
// animal moved again since stops the delete and is named.
TEST_F(DesfazerColetaBanco, DeletingAnEmptiedCollectionPutsItsMovedAnimalsBack)
{
    c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
              "values (51, 10, 1, '51', 'CURRAL', 'ENGORDA')");
    // Each path to delete the collection, with and without a move of the animal after the
    // collection.
    const struct {
        const char* nome;
        bool pelaPesquisa;
        bool movidoDepois;
    } casos[] = {
        {"Cancelar", false, false},
        {"the collection search", true, false},
        {"Cancelar, the animal moved again", false, true},
        {"the collection search, the animal moved again", true, true},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        // A fresh collection on each pass; refused passes clean up so the next starts from the
        // same lots.
        const int coleta = coleta::novaColeta(c, QDate(2024, 3, 11));
        const qint64 linha = coleta::linha(c, coleta, 4, 0);
        CG::ajustarTotais(c, coleta, 1, 0);
        // Snapshot after reading animal 4 in lot 50, before its move.
        const auto antes = retrato(c, coleta);
        CadastroColeta::trocarLote(c, coleta, numero(4), 51);
        // The collection is left with no rows, so cancelling deletes it and reports Excluida.
        ASSERT_TRUE(ContextoColeta::excluir(c, coleta, linha));
        if (k.movidoDepois)
            ASSERT_TRUE(Lotes::mover(c, {{numero(4), 51, 50}}, QDate(2024, 3, 12)).gravado);
        const auto movido = retrato(c, coleta);
        try {
            if (k.pelaPesquisa)
                PesquisaColeta::excluir(c, coleta);
            else
                EXPECT_EQ(CG::cancelar(c, coleta, CG::lerLotes(c, coleta)), CG::Cancelamento::Excluida);
            // Reached only when deleting did not throw, which should happen only with no later
            // move.
            EXPECT_FALSE(k.movidoDepois) << "deleted a collection whose animal was moved again since";
        } catch (const DbError& e) {
            EXPECT_TRUE(k.movidoDepois) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("%1: Movimentação de lote").arg(numero(4))))
                << e.message().toStdString();
        }
        // Refused passes must leave the state after the move; then moves, lot and collection are
        // reset by hand for the next pass.
        if (k.movidoDepois) {
            compararRetratos(movido, retrato(c, coleta));
            c.execute("delete from lote_animais");
            c.execute("update animais set id_lote = 50 where nro_sisbov = :n", {{"n", numero(4)}});
            c.execute("delete from coleta where id_coleta = :c", {{"c", coleta}});
            continue;
        }
        // Animal 4 is back in lot 50 and its move is gone, along with the collection row.
        compararRetratos(antes, retrato(c, coleta), {"ANIMAIS", "LOTE_ANIMAIS"});
        EXPECT_EQ(c.scalar("select count(*) from coleta where id_coleta = :c", {{"c", coleta}}).toInt(), 0);
    }
}

// Links written by a version that did not remember what they replaced: a re-identification's undo gives the
// chip back to the old number as it always did, and a registration's undo only deletes its link.
TEST_F(DesfazerColetaBanco, LinksWrittenBeforeTheyRememberedAnythingAreUndoneAsBefore)
{
    const QString chip5 = QStringLiteral("982000000000555");
    VinculoChip::vincular(c, chip5, numero(5));
    ler(4, 410);
    ContextoColeta::reidentificar(c, id, linhaDe(4), numero(102));
    cadastrar(101, 280);
    ChipColeta::vincularNaLinha(c, linhaDe(101), chip5);
    // Clears the columns that record which link each link replaced, on every row.
    c.execute("update rfid_sisbov set id_anterior_chip = null, id_anterior_numero = null");

    EXPECT_TRUE(DC::cancelarReidentificacoes(c, id, lotes().reidentificacao, {numero(102)}, true).isEmpty());
    EXPECT_TRUE(DC::cancelarCadastros(c, id, lotes().cadastro, {numero(101)}).isEmpty());
    // With no record, the re-identification's undo still gives kChip back to 4, while the
    // registration's undo leaves chip5's old link to 5 inactive.
    EXPECT_EQ(c.rows("select rfid, nro_sisbov, ativo, id_coleta from rfid_sisbov order by id"),
              (QList<QVariantList>{{kChip, numero(4), "S", QVariant()}, {chip5, numero(5), "N", QVariant()}}));
}

// Chips read at the chute onto animals that stay, a chip read onto a row taken out of the collection since, a chip
// given back with "Remover Chip" and one only removed: cancelling the collection leaves every link and every animal
// as before it.
TEST_F(DesfazerColetaBanco, CancellingTheCollectionPutsEveryChipItMovedBack)
{
    const QString chip3 = QStringLiteral("982000000000333"), chip5 = QStringLiteral("982000000000555"),
                  novo = QStringLiteral("982000000000222");
    // Chips of animals 3 and 5 linked before the collection.
    VinculoChip::vincular(c, chip3, numero(3));
    VinculoChip::vincular(c, chip5, numero(5));
    for (int n = 1; n <= 5; ++n)
        ler(n, 300 + n);
    // Snapshot after reading 1 to 5 with chips on 3, 4 and 5.
    const auto antes = retrato(c, id);

    ChipColeta::vincularNaLinha(c, linhaDe(1), chip3);   // animal 3's chip read on animal 1
    ChipColeta::vincularNaLinha(c, linhaDe(2), novo);    // a new chip on a row taken out afterwards
    // The row is removed, but the new chip's link to 2 stays active.
    ASSERT_TRUE(ContextoColeta::excluir(c, id, linhaDe(2)));
    ChipColeta::vincularNaLinha(c, linhaDe(3), kChip);   // animal 4's chip on animal 3, given back to 4
    EXPECT_EQ(ContextoColeta::removerChip(c, id, numero(3), kChip, true).devolvidoA, numero(4));
    ChipColeta::vincularNaLinha(c, linhaDe(4), chip5);   // animal 5's chip on animal 4, only removed
    EXPECT_TRUE(ContextoColeta::removerChip(c, id, numero(4), chip5, false).removido);
    // Only the new chip on 2 and animal 3's chip on 1 are active while the collection is open.
    ASSERT_EQ(c.rows("select rfid, nro_sisbov from rfid_sisbov where ativo = 'S' order by rfid"),
              (QList<QVariantList>{{novo, numero(2)}, {chip3, numero(1)}}))
        << "animals 3, 4 and 5 hold no chip while the collection is open";

    EXPECT_EQ(CG::cancelar(c, id, lotes()), CG::Cancelamento::Cancelada);
    // Cancelling restores each chip to its animal and drops the new chip's link, comparing animals
    // and links with before.
    compararRetratos(antes, retrato(c, id), {"ANIMAIS", "RFID_SISBOV"});
}

// An animal with its own chip takes another animal's chip at the chute; "Remover Chip" takes it away again,
// giving it back to the other animal or not: cancelling the collection leaves every link as before it, the
// animal's own chip active again included.
TEST_F(DesfazerColetaBanco, CancellingAfterRemovingAChipGivesTheAnimalItsOwnChipBack)
{
    const QString proprio = QStringLiteral("982000000000333");
    // Animal 3's own chip, linked before any collection.
    VinculoChip::vincular(c, proprio, numero(3));
    for (const bool devolver : {true, false}) {
        SCOPED_TRACE(devolver ? "given back" : "only removed");
        // A new collection each pass; id is reassigned so lotes() and linhaDe() use it.
        id = coleta::novaColeta(c, QDate(2024, 3, 10));
        // Active links at the start of each pass: 3's own chip and kChip on 4.
        const QList<QVariantList> ativos =
            c.rows("select rfid, nro_sisbov from rfid_sisbov where ativo = 'S' order by rfid");
        ASSERT_EQ(ativos, (QList<QVariantList>{{proprio, numero(3)}, {kChip, numero(4)}}));
        const auto antes = retrato(c, id);
        ler(3, 300);
        ler(4, 310);
        ChipColeta::vincularNaLinha(c, linhaDe(3), kChip);   // animal 4's chip read on animal 3
        // Removing takes kChip off 3 and, with devolver, gives it back to 4; 3's own chip stays
        // inactive meanwhile.
        const ContextoColeta::RemocaoChip r = ContextoColeta::removerChip(c, id, numero(3), kChip, devolver);
        EXPECT_TRUE(r.removido);
        // Nothing given back reads as 0.
        EXPECT_EQ(r.devolvidoA, devolver ? numero(4) : 0);
        const QList<QVariantList> aberta =
            devolver ? QList<QVariantList>{{kChip, numero(4)}} : QList<QVariantList>{};
        EXPECT_EQ(c.rows("select rfid, nro_sisbov from rfid_sisbov where ativo = 'S' order by rfid"), aberta)
            << "animal 3 holds no chip while the collection is open";

        EXPECT_EQ(CG::cancelar(c, id, lotes()), CG::Cancelamento::Cancelada);
        // After cancelling, 3's own chip is active again, with the same active links as at the
        // start.
        EXPECT_EQ(c.rows("select rfid, nro_sisbov from rfid_sisbov where ativo = 'S' order by rfid"), ativos);
        compararRetratos(antes, retrato(c, id), {"ANIMAIS", "RFID_SISBOV"});
    }
}

// A number an undo puts back in the stock keeps no active chip, whatever linked it (here the chip tool, after the
// collection); the link stays as history.
TEST_F(DesfazerColetaBanco, ANumberBackInStockKeepsNoActiveChip)
{
    // Animal 1 read, and 101, 103 and 104 registered, before 1 is re-identified as 102.
    ler(1, 0);
    for (int n : {101, 103, 104})
        cadastrar(n, 0);
    ContextoColeta::reidentificar(c, id, linhaDe(1), numero(102));
    // Builds a distinct chip for each number by appending it.
    const auto chip = [](int n) { return QStringLiteral("982000000000%1").arg(n); };
    // Chips linked after the collection's operations, outside it, with no collection id.
    for (int n : {101, 102, 103, 104})
        VinculoChip::vincular(c, chip(n), numero(n));
    const struct {
        const char* nome;
        int n;
        std::function<void()> desfazer;
    } casos[] = {
        {"one registration of the collection", 101,
         [&] { EXPECT_TRUE(DC::cancelarCadastros(c, id, lotes().cadastro, {numero(101)}).isEmpty()); }},
        {"a re-identification", 102,
         [&] { EXPECT_TRUE(DC::cancelarReidentificacoes(c, id, lotes().reidentificacao, {numero(102)}).isEmpty()); }},
        {"a registration undone from the registrations' search", 103,
         [&] { EXPECT_EQ(DesfazerCadastro::desfazer(c, lotes().cadastro.toInt(), {numero(103)}).devolvidos, 1); }},
        {"the whole collection", 104, [&] { EXPECT_EQ(CG::cancelar(c, id, lotes()), CG::Cancelamento::Cancelada); }},
    };
    // The undos run in the listed order; the whole-collection cancel comes last and covers 104,
    // the only one not undone before.
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        k.desfazer();
        // Each number is back in stock ('CERT').
        EXPECT_EQ(c.scalar("select utilizado from animais where nro_sisbov = :n", {{"n", numero(k.n)}}).toString(),
                  QString("CERT"));
        // The chip's link to the number remains as history but is inactive.
        EXPECT_EQ(c.rows("select nro_sisbov, ativo from rfid_sisbov where rfid = :r", {{"r", chip(k.n)}}),
                  (QList<QVariantList>{{numero(k.n), "N"}}));
    }
}
