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
    // How many times the connection `attachment` has waited for a row another transaction holds, read through
    // `observer`: the engine counts a wait as it begins it, while the statement still waits.
    static qint64 rowWaits(FbConnection& observer, qint64 attachment);
    // Waits until the connection `attachment` waits for a row another transaction holds: its count of such waits
    // above `before` (rowWaits before the other side took the row). A statement merely under way is not enough:
    // it may not have reached the row yet. False when that did not happen within `ms`.
    static bool waitsForARow(FbConnection& observer, qint64 attachment, qint64 before = 0, int ms = 60000);
};
