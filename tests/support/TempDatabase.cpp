#include "TempDatabase.h"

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
