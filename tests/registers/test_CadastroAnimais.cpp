#include "Seams.h"
#include "TempDatabase.h"
#include "TestDatabase.h"
#include "core/RotinasSisbov.h"
#include "registers/animals/CadastroAnimais.h"
#include "registers/stock/EstoqueBrincos.h"
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

qlonglong sisbov(qlonglong primeiros14) { return RotinasSisbov::NumSisbovNum(primeiros14 * 10).toLongLong(); }

// Producer 1 on farm 10 with request 5001 of five numbers in stock.
QList<qlonglong> prepararEstoque(FbConnection& c)
{
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (10, 'BOA VISTA', "
              "'PROPRIEDADE', 1234)");
    c.execute("insert into solicitacao (solicitacao, data_solicitacao, cod_propriedade, cod_proprietario, "
              "sisbov_inicial, sisbov_final, qtd_autorizada, qtd_uso, qtd_cancelada, qtd_certificadora) "
              "values (5001, '2024-01-10', 10, 1, :i, :f, 5, 0, 0, 5)",
              {{"i", sisbov(10500000000201LL)}, {"f", sisbov(10500000000205LL)}});
    QList<qlonglong> n;
    for (int i = 0; i < 5; ++i) {
        n << sisbov(10500000000201LL + i);
        c.execute("insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, solicitacao, utilizado) "
                  "values (:n, 1, 10, 5001, 'CERT')",
                  {{"n", n.last()}});
    }
    return n;
}

CadastroAnimais::Cadastro cadastroDe(const QList<qlonglong>& numeros)
{
    CadastroAnimais::Cadastro c;
    c.codPropriedade = 10;
    c.codProprietario = 1;
    c.data = QDate(2024, 5, 20);
    for (qlonglong n : numeros)
        c.animais.append({n, QDate(2023, 8, 20), QDate(2024, 5, 20), "NE", "F"});
    return c;
}

int contar(FbConnection& c, const QString& sql, const QVariantMap& p = {}) { return c.scalar(sql, p).toInt(); }

} // namespace

// The registration's collection carries the count and weight of its rows. A number of it returned to the stock
// leaves the collection's totals counted from the rows it keeps, even where an older version left them 0: they
// used to be subtracted from, which made the count -1 against two rows.
TEST(CadastroAnimais, ItsCollectionCountsItsRowsAndAStockReturnKeepsThemTheRows)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    const QList<qlonglong> n = prepararEstoque(c);
    const CadastroAnimais::Resultado r = CadastroAnimais::salvarCadastro(c, cadastroDe({n[0], n[1], n[2]}));
    ASSERT_TRUE(r.gravado);
    const auto totais = [&] {
        return c.rows("select c.qtd, c.pesototal, (select count(*) from coleta_animais x where x.id_coleta = c.id_coleta), "
                      "(select coalesce(sum(x.peso), 0) from coleta_animais x where x.id_coleta = c.id_coleta) "
                      "from coleta c where c.id_coleta = :c",
                      {{"c", r.idColeta}})
            .value(0);
    };
    EXPECT_EQ(totais(), (QVariantList{3, 0, 3, 0}));

    // As an older version left it: weighed afterwards, the totals still 0.
    int kg = 100;
    for (qlonglong x : {n[0], n[1], n[2]})
        c.execute("update coleta_animais set peso = :p where nro_sisbov = :n", {{"p", kg += 100}, {"n", x}});
    c.execute("update coleta set qtd = 0, pesototal = 0 where id_coleta = :c", {{"c", r.idColeta}});
    ASSERT_TRUE(EstoqueBrincos::retornarAoEstoque(c, n[1]).encontrado);
    EXPECT_EQ(totais(), (QVariantList{2, 200 + 400, 2, 200 + 400}));
}

// Numbers that left the stock after they were listed save nothing; each is named with its state now,
// and the rows the save had written are undone.
TEST(CadastroAnimais, NumbersOutOfStockSaveNothingAndAreNamedWithTheirState)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    const QList<qlonglong> n = prepararEstoque(c);
    c.execute("update animais set utilizado = 'CANC' where nro_sisbov = :n", {{"n", n[1]}});
    c.execute("update animais set utilizado = 'USO' where nro_sisbov = :n", {{"n", n[3]}});
    const qlonglong semLinha = sisbov(10500000000999LL);   // never in the table
    int chamadas = 0;
    const CadastroAnimais::Resultado r = CadastroAnimais::salvarCadastro(
        c, cadastroDe({n[4], n[3], n[0], semLinha, n[1], n[2]}), [&](int, int) { ++chamadas; });
    EXPECT_FALSE(r.gravado);
    EXPECT_FALSE(r.conflito.has_value());
    EXPECT_EQ(r.foraDeEstoque, (QMap<qint64, QString>{{n[1], "CANC"}, {n[3], "USO"}, {semLinha, ""}}));
    EXPECT_GT(chamadas, 0);
    for (const char* t : {"cadastros", "coleta", "cadastros_animais", "coleta_animais"})
        EXPECT_EQ(contar(c, QString("select count(*) from %1").arg(t)), 0) << t;
    EXPECT_EQ(contar(c, "select count(*) from animais where utilizado = 'CERT'"), 3);
}

// Two office computers registering overlapping numbers at one moment through the server: the one that
// loses saves nothing and is told which numbers the other took, or which one the other is still saving.
TEST(CadastroAnimais, LosingARaceSavesNothingAndNamesTheNumbersTheOtherUserTook)
{
    if (!TestServer::available())
        GTEST_SKIP() << "no test server (run through scripts/test)";
    struct Caso {
        const char* nome;
        bool outroTermina;            // the other user commits while this one waits
        const char* estadoNomeado;    // the state the taken number is named with
    };
    const Caso casos[] = {{"the other user finishes while we wait", true, "USO"},
                          {"the other user is still saving when we give up", false, "CERT"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TestDatabase db;
        const QList<qlonglong> n = prepararEstoque(db.conn());
        db.conn().close();
        FbConnection outro, observador;
        outro.setParams(TestServer::params(db.path()));
        observador.setParams(TestServer::params(db.path()));
        outro.open();
        observador.open();

        // The other user has taken n[2] in a save not yet committed.
        auto tx = std::make_unique<Transaction>(outro);
        outro.execute("update animais set utilizado = 'USO', status = 1 where nro_sisbov = :n", {{"n", n[2]}});

        CadastroAnimais::Resultado r;
        QString erro;
        std::atomic<qint64> anexo{0};
        std::thread usuario([&] {
            try {
                FbConnection eu;
                ConnectionParams p = TestServer::params(db.path());
                p.lockTimeoutSeconds = caso.outroTermina ? 120 : 1;
                eu.setParams(p);
                eu.open();
                anexo = TestServer::attachmentId(eu);
                r = CadastroAnimais::salvarCadastro(eu, cadastroDe(n));
            } catch (const std::exception& e) {
                erro = QString::fromUtf8(e.what());
            }
        });
        if (caso.outroTermina) {
            // Commit once this user's save truly waits for the row the other one holds: its statement is under way
            // long before it reaches that row, and a commit before then is no race at all.
            EXPECT_TRUE(waitUntil([&] { return anexo != 0; }, 120000));
            EXPECT_TRUE(TestServer::waitsForARow(observador, anexo, 0, 120000))
                << "the save never waited for the other user";
            tx->commit();
        }
        usuario.join();
        if (!caso.outroTermina)
            tx->rollback();
        tx.reset();

        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        EXPECT_FALSE(r.gravado);
        ASSERT_TRUE(r.conflito.has_value());
        EXPECT_TRUE(r.conflito->isConcurrencyConflict());
        EXPECT_EQ(r.foraDeEstoque, (QMap<qint64, QString>{{n[2], caso.estadoNomeado}}));
        for (const char* t : {"cadastros", "coleta", "cadastros_animais", "coleta_animais"})
            EXPECT_EQ(contar(observador, QString("select count(*) from %1").arg(t)), 0) << t;
        EXPECT_EQ(contar(observador, "select count(*) from animais where origem = 'S'"), 0);
    }
}
