#include "TempDatabase.h"
#include <QElapsedTimer>
#include <QThread>

TempDatabase::TempDatabase()
{
    m_path = m_dir.path() + "/test.fdb";
    ConnectionParams p;
    p.database = m_path;
    FbConnection::createDatabase(p);
    m_conn = std::make_unique<FbConnection>();
    m_conn->setParams(p);
    m_conn->open();
}

TempDatabase::~TempDatabase()
{
    m_conn.reset();
}

ConnectionParams TempDatabase::params() const
{
    ConnectionParams p;
    p.database = m_path;
    return p;
}

bool TestServer::available() { return !qEnvironmentVariable("TELVA_TEST_FB_PORT").isEmpty(); }

ConnectionParams TestServer::params(const QString& databasePath)
{
    ConnectionParams p;
    p.server = qEnvironmentVariable("TELVA_TEST_FB_HOST", "127.0.0.1");
    p.port = qEnvironmentVariable("TELVA_TEST_FB_PORT").toInt();
    p.password = qEnvironmentVariable("TELVA_TEST_FB_PASSWORD", "masterkey");
    p.database = databasePath;
    return p;
}

qint64 TestServer::attachmentId(FbConnection& connection)
{
    return connection.scalar("select current_connection from rdb$database").toLongLong();
}

bool TestServer::waitsInAStatement(FbConnection& observer, qint64 attachment, int ms)
{
    auto running = [&] {
        Transaction snapshot(observer);   // the monitoring tables are read afresh in each transaction
        return observer
            .scalar("select first 1 s.mon$statement_id from mon$statements s where s.mon$state = 1 and "
                    "s.mon$attachment_id = :A",
                    {{"A", attachment}})
            .toLongLong();
    };
    QElapsedTimer t;
    t.start();
    qint64 before = 0;
    while (t.elapsed() < ms) {
        const qint64 now = running();
        if (now != 0 && now == before)
            return true;
        before = now;
        QThread::msleep(100);
    }
    return false;
}
