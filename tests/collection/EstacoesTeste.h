#pragma once
// Several stations of one office working one collection through the office's Firebird server (the test server),
// each with a connection of its own: the office's database, and a station as a thread with its connection.
#include "TempDatabase.h"
#include "Seams.h"
#include "TestDatabase.h"
#include "collection/ColetaTeste.h"
#include "collection/entry/InsercaoColeta.h"
#include "collection/module/DesfazerColeta.h"
#include "data/DbError.h"
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace coleta {

// A row of animal n as the window hands it to the insertion.
inline InsercaoColeta::Linha linhaDe(int idColeta, int n, int peso)
{
    InsercaoColeta::Linha l;
    l.idColeta = idColeta;
    l.nroSisbov = numero(n);
    l.peso = peso;
    l.hilton = "HILTON";
    l.noventena = "LIBERADA";
    l.idade = 25;
    l.era = "25 a 36 Meses";
    l.dataHora = QDateTime(QDate(2024, 3, 10), QTime(9, 0));
    return l;
}

// The office: the tests' farm with animals 1..100 and one open collection, in a database the test server serves.
class Escritorio : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestServer::available())
            GTEST_SKIP() << "no test server (run through scripts/test)";
        rebanho::cadastrar(db.conn());
        coleta::animais(db.conn(), 1, 100);
        id = coleta::novaColeta(db.conn(), QDate(2024, 3, 10));
        DesfazerColeta::prepararTrabalho(db.conn());   // the cancel's work table, made once outside any transaction
        db.conn().close();
        observador = estacao();
    }
    std::unique_ptr<FbConnection> estacao(int esperaSegundos = 30)
    {
        auto c = std::make_unique<FbConnection>();
        ConnectionParams p = TestServer::params(db.path());
        p.lockTimeoutSeconds = esperaSegundos;
        c->setParams(p);
        c->open();
        return c;
    }
    QVariantList ler(const QString& sql, int idColeta = 0)
    {
        const QList<QVariantList> l = observador->rows(sql, {{"i", idColeta ? idColeta : id}});
        return l.isEmpty() ? QVariantList() : l.first();
    }
    // QTD and PESOTOTAL of the collection, and the same counted from its rows.
    QVariantList totais(int idColeta = 0)
    {
        return ler("select c.qtd, c.pesototal, (select count(*) from coleta_animais ca where ca.id_coleta = c.id_coleta), "
                   "(select coalesce(sum(ca.peso), 0) from coleta_animais ca where ca.id_coleta = c.id_coleta) "
                   "from coleta c where c.id_coleta = :i",
                   idColeta);
    }
    // Waits until the station of attachment `anexo` waits for a row another connection holds, for the first time
    // since it had waited `depoisDe` times (TestServer::rowWaits).
    bool esperandoTrava(qint64 anexo, qint64 depoisDe = 0)
    {
        return TestServer::waitsForARow(*observador, anexo, depoisDe);
    }
    // Each collection's QTD and PESOTOTAL are its rows' count and weight.
    void totaisSaoAsLinhas(std::initializer_list<int> coletas)
    {
        for (int col : coletas) {
            SCOPED_TRACE(col);
            const QVariantList t = totais(col);
            EXPECT_EQ(t.value(0), t.value(2)) << "QTD";
            EXPECT_EQ(t.value(1), t.value(3)) << "PESOTOTAL";
        }
    }

    TestDatabase db;
    int id = 0;
    std::unique_ptr<FbConnection> observador;
};

// A station on a thread of its own, with its connection, doing `trabalho` once; what the operator would read of
// its failure is kept ("" when it went through).
class Estacao {
public:
    Estacao(const QString& banco, const std::function<void(FbConnection&)>& trabalho, int esperaSegundos = 30)
        : m_thread([=, this] {
              FbConnection c;
              ConnectionParams p = TestServer::params(banco);
              p.lockTimeoutSeconds = esperaSegundos;
              c.setParams(p);
              c.open();
              m_anexo = TestServer::attachmentId(c);
              try {
                  trabalho(c);
              } catch (const DbError& e) {
                  m_recusa = e.userText();
              }
          })
    {
        while (m_anexo == 0)
            QThread::msleep(5);
    }
    ~Estacao() { terminar(); }
    qint64 anexo() const { return m_anexo; }
    QString terminar()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_recusa;
    }

private:
    std::atomic<qint64> m_anexo{0};
    QString m_recusa;
    std::thread m_thread;
};

} // namespace coleta
