/*
 * Tests InsercaoColeta::inserir and gravarPeso against a fresh database fixture. Each test builds
 * animals and a collection with the coleta helpers, writes through the code under test, then reads
 * coleta_animais and the collection's qtd and pesototal back with plain SQL. Together the tests
 * cover the flags and values a row carries, the refusal of a repeated animal, a rollback in the
 * caller's transaction, a weight change that moves the total by the difference, and a registration
 * that is written only together with its row.
 */
#include "collection/ColetaTeste.h"
#include "collection/entry/CadastroColeta.h"
#include "collection/entry/InsercaoColeta.h"
#include "data/DbError.h"
#include <gtest/gtest.h>

namespace IC = InsercaoColeta;

namespace {

// Returns the first row of the query, or an empty list when there is none, so a missing row fails
// the comparison instead of calling first() on an empty list.
QVariantList ler(FbConnection& c, const QString& sql, const QVariantMap& p = {})
{
    const QList<QVariantList> l = c.rows(sql, p);
    return l.isEmpty() ? QVariantList() : l.first();
}

// Only the collection, the number, the weight and the chip vary; the tests compare against the
// fixed values set here.
IC::Linha linhaDe(int idColeta, int n, int peso, const QString& chip = {})
{
    IC::Linha l;
    l.idColeta = idColeta;
    l.nroSisbov = coleta::numero(n);
    l.peso = peso;
    l.chip = chip;
    l.hilton = "HILTON";
    l.noventena = "LIBERADA";
    l.idade = 25;
    l.era = "25 a 36";
    l.carga = 2;
    l.dataHora = QDateTime(QDate(2021, 3, 10), QTime(14, 5, 9));
    return l;
}

} // namespace

TEST(InsercaoColeta, TheRowHoldsTheAnimalsValuesAndJoinsTheTotals)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 3);
    const int id = coleta::novaColeta(c, QDate(2021, 3, 10));
    // Presetting the totals shows that each insertion adds to what is stored: the weights 300, 0
    // and 250 turn 5 and 1000 into 8 and 1550.
    c.execute("update coleta set qtd = 5, pesototal = 1000 where id_coleta = :i", {{"i", id}});
    // Animal 2 is in the collection's registration batch; animal 3 in another collection's.
    const int lote = c.scalar("insert into cadastros (cod_propriedade, cod_proprietario, data, id_coleta) "
                              "values (10, 1, date '2021-03-10', :i) returning id", {{"i", id}}).toInt();
    // This batch has no id_coleta, so animal 3's registration here is not the collection's, and
    // case 3 expects "N".
    const int outro = c.scalar("insert into cadastros (cod_propriedade, cod_proprietario, data) "
                               "values (10, 1, date '2021-03-01') returning id").toInt();
    // Pointing cadastro_id at the batch is what makes animal 2 count as registered in this
    // collection.
    c.execute("update coleta set cadastro_id = :l where id_coleta = :i", {{"l", lote}, {"i", id}});
    c.execute("insert into cadastros_animais (cadastro_id, nro_sisbov) values (:l, :n)",
              {{"l", lote}, {"n", coleta::numero(2)}});
    c.execute("insert into cadastros_animais (cadastro_id, nro_sisbov) values (:l, :n)",
              {{"l", outro}, {"n", coleta::numero(3)}});

    struct Caso {
        int n;
        int peso;
        QString chip;
        QVariantList esperado;   // cadastrado, rfid_lido, rfid_lido_nro, rfid_vinculado
    };
    // Only the row read with a chip gets rfid_lido "S" and the chip's number, and rfid_vinculado
    // stays "N" in every case. A weight of 0 still adds to qtd.
    const std::vector<Caso> casos{
        {1, 300, "", {"N", "N", QVariant(), "N"}},
        {2, 0, "982000123456789", {"S", "S", "982000123456789", "N"}},
        {3, 250, "", {"N", "N", QVariant(), "N"}},
    };
    for (const Caso& k : casos) {
        const IC::Resultado r = IC::inserir(c, linhaDe(id, k.n, k.peso, k.chip));
        // The result's cadastrado flag agrees with the "S" or "N" stored in the row.
        EXPECT_EQ(r.cadastrado, k.esperado.first() == "S") << k.n;
        EXPECT_EQ(ler(c, "select trim(cadastrado), trim(rfid_lido), rfid_lido_nro, trim(rfid_vinculado) "
                         "from coleta_animais where id = :r", {{"r", r.idLinha}}),
                  k.esperado)
            << k.n;
        EXPECT_EQ(ler(c, "select id_coleta, nro_sisbov, peso, hilton, noventena, idade, era_animal, "
                         "trim(reidentificado), trim(alterado), data_hora, n_carga from coleta_animais where id = :r",
                      {{"r", r.idLinha}}),
                  (QVariantList{id, coleta::numero(k.n), k.peso, "HILTON", "LIBERADA", 25, "25 a 36", "N", "N",
                                QDateTime(QDate(2021, 3, 10), QTime(14, 5, 9)), 2}))
            << k.n;
    }
    // 5 + 3 rows = 8, and 1000 + 300 + 0 + 250 = 1550.
    EXPECT_EQ(ler(c, "select qtd, pesototal from coleta where id_coleta = :i", {{"i", id}}), (QVariantList{8, 1550}));
}

TEST(InsercaoColeta, ASecondReadingOfTheSameAnimalIsRefusedAndChangesNothing)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 1);
    const int id = coleta::novaColeta(c, QDate(2024, 3, 10));
    IC::inserir(c, linhaDe(id, 1, 300));
    try {
        // The same animal with another weight must throw DbError; reaching the next line means it
        // was written.
        IC::inserir(c, linhaDe(id, 1, 500));
        FAIL() << "a second row of the same animal was written";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "Número Já foi Lançado!");
    }
    // Only the first row remains, with its weight of 300, and the totals count it once.
    EXPECT_EQ(ler(c, "select count(*), sum(peso) from coleta_animais where id_coleta = :i", {{"i", id}}),
              (QVariantList{1, 300}));
    EXPECT_EQ(ler(c, "select qtd, pesototal from coleta where id_coleta = :i", {{"i", id}}), (QVariantList{1, 300}));
}

TEST(InsercaoColeta, InsideTheCallersTransactionARollbackTakesTheRowAndTotalsAway)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 1);
    const int id = coleta::novaColeta(c, QDate(2024, 3, 10));
    {
        Transaction tx(c);
        // This update runs in the same transaction, so the rollback undoes it together with the
        // insertion.
        c.execute("update animais set utilizado = 'USO', origem = 'S' where nro_sisbov = :n", {{"n", coleta::numero(1)}});
        IC::inserir(c, linhaDe(id, 1, 300));
        tx.rollback();
    }
    EXPECT_EQ(ler(c, "select count(*) from coleta_animais")[0], 0);
    // coalesce covers totals left null once the rollback removes the only addition.
    EXPECT_EQ(ler(c, "select coalesce(qtd, 0), coalesce(pesototal, 0) from coleta where id_coleta = :i", {{"i", id}}),
              (QVariantList{0, 0}));
}

TEST(InsercaoColeta, AWeightGoesToTheRowGivenAndMovesTheTotalByTheDifference)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 2);
    const int id = coleta::novaColeta(c, QDate(2024, 3, 10));
    // A second collection lets the test show that a row of one collection takes no weight through
    // another.
    const int outra = coleta::novaColeta(c, QDate(2024, 3, 10));
    const qint64 primeira = IC::inserir(c, linhaDe(id, 1, 300)).idLinha;
    const qint64 segunda = IC::inserir(c, linhaDe(id, 2, 0)).idLinha;

    // The total moves by the difference, 320 - 300 = +20, so 300 + 0 becomes 320 while qtd stays
    // 2.
    EXPECT_TRUE(IC::gravarPeso(c, id, primeira, 320));
    EXPECT_EQ(ler(c, "select peso from coleta_animais where id = :r", {{"r", primeira}})[0], 320);
    EXPECT_EQ(ler(c, "select peso from coleta_animais where id = :r", {{"r", segunda}})[0], 0);
    EXPECT_EQ(ler(c, "select qtd, pesototal from coleta where id_coleta = :i", {{"i", id}}), (QVariantList{2, 320}));
    // A row of another collection, or one deleted meanwhile, takes no weight.
    EXPECT_FALSE(IC::gravarPeso(c, outra, primeira, 999));
    // A row id that does not exist gives false and changes no weight.
    EXPECT_FALSE(IC::gravarPeso(c, id, segunda + 1000, 999));
    EXPECT_EQ(ler(c, "select peso from coleta_animais where id = :r", {{"r", primeira}})[0], 320);
}

// A stock number registered during its insertion is written with its row, in one transaction: registered and
// inserted together, or, when the row is refused, left in the stock as it was.
TEST(InsercaoColeta, ARegistrationIsWrittenWithItsRowOrNotAtAll)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animal(c, 1, coleta::emEstoque);
    coleta::animal(c, 2, coleta::emEstoque);
    const int id = coleta::novaColeta(c, QDate(2024, 3, 10));
    // Animal 2 was read meanwhile by another station: its row is refused, and its registration with it.
    coleta::linha(c, id, 2);
    auto registro = [](int n) {
        CadastroColeta::Registro r;
        r.nroSisbov = coleta::numero(n);
        r.nascimento = QDate(2023, 1, 10);
        r.identificacao = QDate(2024, 3, 1);
        r.sexo = "Macho";
        r.raca = "NE";
        r.tipoEntrada = 1;
        return r;
    };
    // Reads the animal's utilizado and status, and how many registration batches hold its number.
    const auto estado = [&](int n) {
        return ler(c, "select trim(utilizado), status, (select count(*) from cadastros_animais ca where "
                      "ca.nro_sisbov = a.nro_sisbov) from animais a where a.nro_sisbov = :n",
                   {{"n", coleta::numero(n)}});
    };
    const CadastroColeta::Registro r1 = registro(1);
    // Passing a Registro registers the stock number in the same step as the row.
    const IC::Resultado r = IC::inserir(c, linhaDe(id, 1, 300), &r1);
    EXPECT_TRUE(r.cadastrado);
    EXPECT_EQ(estado(1), (QVariantList{"USO", 1, 1}));
    EXPECT_EQ(ler(c, "select trim(cadastrado) from coleta_animais where id = :r", {{"r", r.idLinha}})[0], "S");

    const QVariantList antes = estado(2);
    const CadastroColeta::Registro r2 = registro(2);
    // The row is refused, so the registration must not stay either; the animal's state matches the
    // one read before.
    EXPECT_THROW(IC::inserir(c, linhaDe(id, 2, 300), &r2), DbError);
    EXPECT_EQ(estado(2), antes);
    // No transaction is left open after the failed call.
    EXPECT_FALSE(c.inTransaction());
}
