#pragma once
#include "data/FbConnection.h"
#include <QTemporaryDir>
#include <memory>

// An empty database (embedded engine) in a temporary folder, connected; removed with the object.
class TempDatabase {
public:
    TempDatabase();
    ~TempDatabase();
    QString path() const { return m_path; }
    ConnectionParams params() const;
    FbConnection& conn() { return *m_conn; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<FbConnection> m_conn;
};

// The Firebird server the test command starts on loopback, when it runs (host, port, password).
struct TestServer {
    static bool available();
    static ConnectionParams params(const QString& databasePath);
    // The engine's number of the connection (its attachment), as the monitoring tables name it.
    static qint64 attachmentId(FbConnection& connection);
    // Whether the connection `attachment` is held inside one statement, as a write waiting for a row another
    // connection holds is: the same statement still running when looked at again a moment later (watched
    // through `observer` for up to `ms` milliseconds).
    static bool waitsInAStatement(FbConnection& observer, qint64 attachment, int ms = 20000);
};
