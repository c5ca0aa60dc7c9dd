#include "TempDatabase.h"
#include "data/Retry.h"
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

constexpr long kDeadlock = 335544336L;
constexpr long kUpdateConflict = 335544451L;
constexpr long kAnotherFailure = 335544569L;   // isc_dsql_error

DbError conflito() { return DbError("Falha ao gravar.").withCodes({kDeadlock, kUpdateConflict}); }

} // namespace

// A write that another connection's commit made fail starts again from the beginning after a pause; a failure of
// another kind, a write that keeps conflicting and a write inside the caller's transaction reach the caller.
TEST(RetryOnConflict, OnlyAConflictedOutermostWriteRunsAgainAndOnlyABoundedNumberOfTimes)
{
    TempDatabase db;
    FbConnection& c = db.conn();
    struct Caso {
        const char* nome;
        int falhas;          // runs that fail before one succeeds
        DbError erro;
        bool dentroDeOutra;  // inside a caller's transaction
        int execucoes;       // runs expected
        bool gravou;
    };
    const RetryPolicy politica{4, 1};
    const Caso casos[] = {
        {"two conflicts, then it goes through", 2, conflito(), false, 3, true},
        {"conflicts every time", 100, conflito(), false, 4, false},
        {"another failure", 1, DbError("Falha ao gravar.").withCodes({kAnotherFailure}), false, 1, false},
        {"a conflict inside the caller's transaction", 1, conflito(), true, 1, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        std::optional<Transaction> externa;
        if (k.dentroDeOutra)
            externa.emplace(c);
        int execucoes = 0;
        bool gravou = false;
        try {
            const int r = retryOnConflict(
                c,
                [&] {
                    ++execucoes;
                    if (execucoes <= k.falhas)
                        throw k.erro;
                    return 42;
                },
                politica);
            gravou = r == 42;
        } catch (const DbError& e) {
            EXPECT_EQ(e.gdsCodes(), k.erro.gdsCodes());
        }
        EXPECT_EQ(execucoes, k.execucoes);
        EXPECT_EQ(gravou, k.gravou);
    }
}

// A write meeting a row another connection holds, through the engine: a change committed while an update waited is
// a conflict, and the update runs again and goes through; a lock waits and then takes the row as the other left it
// (or finds it gone), in one run; a wait that ran out (the other still at work), a key the other stored and a row
// it deleted under an update are the caller's to hear, after one run. A write that limits its own wait
// (LockWaitLimit) gives up when that runs out, however long the connection's wait is, and is not run again.
TEST(FbServer, OnlyAWriteThatMetACommittedChangeRunsAgain)
{
    if (!TestServer::available())
        GTEST_SKIP() << "no test server (run through scripts/test)";
    TempDatabase db;
    db.conn().execute("create table T (ID integer not null constraint PK_T primary key, V integer)");
    db.conn().close();
    struct Caso {
        const char* nome;
        const char* primeiro;   // what the first connection holds, then commits (or, for the wait that runs out, not)
        const char* segundo;    // what the second one writes meanwhile
        int esperaSegundos;
        int execucoes;
        qint64 linhas;          // rows the last run wrote or locked (-1: it failed)
        bool duplicada;
        int limiteSegundos = 0; // the write's own wait (LockWaitLimit; 0: the connection's)
    };
    const Caso casos[] = {
        {"update of a row changed meanwhile", "update T set V = V + 1 where ID = 1", "update T set V = 9 where ID = 1",
         30, 2, 1, false},
        {"lock of a row changed meanwhile", "update T set V = V + 1 where ID = 1",
         "select V from T where ID = 1 with lock", 30, 1, 1, false},
        {"lock of a row deleted meanwhile", "delete from T where ID = 1", "select V from T where ID = 1 with lock", 30,
         1, 0, false},
        {"update of a row deleted meanwhile", "delete from T where ID = 1", "update T set V = 9 where ID = 1", 30, 1, -1,
         false},
        {"a wait that ran out", "update T set V = V + 1 where ID = 1", "update T set V = 9 where ID = 1", 3, 1, -1,
         false},
        {"a key stored meanwhile", "insert into T (ID, V) values (2, 0)", "insert into T (ID, V) values (2, 5)", 30, 1,
         -1, true},
        {"a wait the write limited ran out", "update T set V = V + 1 where ID = 1", "update T set V = 9 where ID = 1",
         30, 1, -1, false, 2},
    };
    FbConnection primeiro, observador;
    primeiro.setParams(TestServer::params(db.path()));
    observador.setParams(TestServer::params(db.path()));
    primeiro.open();
    observador.open();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        primeiro.execute("delete from T");
        primeiro.execute("insert into T (ID, V) values (1, 0)");
        auto tx = std::make_unique<Transaction>(primeiro);
        primeiro.execute(k.primeiro);
        const bool outroTermina = k.esperaSegundos == 30 && k.limiteSegundos == 0;
        std::atomic<qint64> anexo{0};
        std::optional<DbError> erro;
        int execucoes = 0;
        qint64 linhas = -1;
        qint64 ms = 0;
        std::thread segundo([&] {
            FbConnection c;
            ConnectionParams p = TestServer::params(db.path());
            p.lockTimeoutSeconds = k.esperaSegundos;
            c.setParams(p);
            c.open();
            anexo = TestServer::attachmentId(c);
            const LockWaitLimit limite(c, k.limiteSegundos);
            QElapsedTimer t;
            t.start();
            try {
                linhas = retryOnConflict(c, [&] {
                    ++execucoes;
                    Transaction t(c);
                    const qint64 n = c.execute(k.segundo);
                    t.commit();
                    return n;
                });
            } catch (const DbError& e) {
                erro = e;
            }
            ms = t.elapsed();
        });
        while (anexo == 0)
            QThread::msleep(5);
        if (outroTermina) {
            EXPECT_TRUE(TestServer::waitsForARow(observador, anexo));
            tx->commit();
        }
        segundo.join();
        tx.reset();
        EXPECT_EQ(execucoes, k.execucoes);
        EXPECT_EQ(linhas, k.linhas) << (erro ? erro->fullText().toStdString() : "");
        if (k.limiteSegundos > 0) {
            EXPECT_LT(ms, (k.limiteSegundos + 3) * 1000) << "waited the connection's wait";
        }
        EXPECT_EQ(erro && erro->isDuplicateKey("PK_T"), k.duplicada);
        EXPECT_FALSE(erro && erro->isDuplicateKey("PK_T2"));
    }
}
