#include "TempDatabase.h"
#include "Seams.h"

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

qint64 TestServer::rowWaits(FbConnection& observer, qint64 attachment)
{
    Transaction snapshot(observer);   // the monitoring tables are read afresh in each transaction
    return observer
        .scalar("select r.mon$record_waits from mon$attachments a "
                "join mon$record_stats r on r.mon$stat_id = a.mon$stat_id where a.mon$attachment_id = :A",
                {{"A", attachment}})
        .toLongLong();
}

bool TestServer::waitsForARow(FbConnection& observer, qint64 attachment, qint64 before, int ms)
{
    return waitUntil([&] { return rowWaits(observer, attachment) > before; }, ms);
}
