#pragma once
#include "DbError.h"
#include "FieldType.h"
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace Firebird {
class IAttachment;
class ITransaction;
class IMaster;
} // namespace Firebird

class FbStatement;

// Where and how to connect. An empty server opens the file with the embedded engine (in-process);
// a server (or a host given as "localhost") goes through the network on the port.
struct ConnectionParams {
    QString server;
    int port = 3050;
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
    int connectTimeoutSeconds = 10;
    int lockTimeoutSeconds = 30;   // how long a write waits for a row another connection holds

    QString connectionString() const;
};

// One connection to a Firebird database. Statements run in the active Transaction when there is one;
// otherwise each write commits on its own and reads use a read-only read-committed transaction.
// A connection belongs to one thread.
class FbConnection : public QObject {
    Q_OBJECT
public:
    explicit FbConnection(QObject* parent = nullptr);
    ~FbConnection() override;

    ConnectionParams& params();
    const ConnectionParams& params() const;
    void setParams(const ConnectionParams& p);

    void open();              // throws DbError with a Portuguese message and the engine's text
    void close();
    bool isOpen() const;

    // Creates a new, empty database file (dialect 3, character set NONE) and leaves it closed. Without forced
    // writes the engine leaves its page writes to the system's cache: much faster while a new file is filled,
    // but a crash may lose or tear pages, so turn them on (setForcedWrites) before the file is put to use.
    static void createDatabase(const ConnectionParams& p, int pageSize = 4096, bool forcedWrites = true);
    // Stores in the database's header whether every page write goes to the disk before the engine goes on.
    // Needs the owner or SYSDBA; the database must not be open in this process.
    static void setForcedWrites(const ConnectionParams& p, bool on);
    // The client library takes SIGINT and SIGTERM for itself the first time anything is attached or created,
    // and then shuts itself down on a thread of its own while the program ends, which can crash the exit.
    // Called once before the program installs its own handlers, so that later opens never take them again.
    static void initClient();

    // Single statements with named parameters. execute returns the rows affected.
    qint64 execute(const QString& sql, const QVariantMap& params = {});
    // Runs one statement in a transaction of its own, committed at once, even while a Transaction is active:
    // a change of the schema (a work table made on first use), which a write transaction could not use
    // before it ended, and which its rollback would take away again.
    qint64 executeApart(const QString& sql, const QVariantMap& params = {});
    // First column of the first row (null when no row).
    QVariant scalar(const QString& sql, const QVariantMap& params = {});
    // All rows of a select.
    QList<QVariantList> rows(const QString& sql, const QVariantMap& params = {});
    qint64 genId(const QString& generator, qint64 increment = 1);

    // Primary-key columns of a table (upper case, in key order); cached.
    QStringList primaryKey(const QString& table);
    // For a duplicate on a one-column key that a generator fills (an insert trigger taking GEN_ID or NEXT
    // VALUE FOR into it, or an identity column), the table's name; "" for any other failure. Looked up
    // once per constraint.
    QString generatorKeyTable(const DbError& e);
    // Prepared statement from the connection's cache (same text = same statement).
    std::shared_ptr<FbStatement> cachedStatement(const QString& sql);
    // Drops cached statements and ends the read transaction (before schema changes).
    void releaseIdle();

    bool inTransaction() const;
    // How long a write transaction started now waits for a row another connection holds (seconds, 0: as long as
    // it takes): params().lockTimeoutSeconds, or the shorter wait of a LockWaitLimit that lives. A transaction
    // under way keeps the wait it started with (activeLockTimeoutSeconds).
    int lockTimeoutSeconds() const;
    int activeLockTimeoutSeconds() const;

    // Nanoseconds the calling thread has spent with the engine so far (preparing, running and fetching
    // statements, starting and ending transactions), without the caller's own code run for each row: what a
    // measurement subtracts from an action's time to see the program's own work.
    static qint64 tempoNoMotor();

    // Used by statements and transactions.
    Firebird::IAttachment* attachment() const;
    Firebird::ITransaction* activeTransaction() const;
    Firebird::ITransaction* readTransaction();
    Firebird::ITransaction* startWriteTransaction();
    void commit(Firebird::ITransaction* t);
    void rollback(Firebird::ITransaction* t);
    static Firebird::IMaster* master();
    // Turns the engine's exception into a DbError with `what` as the Portuguese sentence.
    [[noreturn]] static void rethrow(const QString& what);

Q_SIGNALS:
    void opened();
    void closed();

private:
    friend class Transaction;
    friend class LockWaitLimit;
    struct Private;
    std::unique_ptr<Private> d;
};

// While it lives, the write transactions the connection starts wait at most `seconds` for a row another
// connection holds, where the connection's own wait (params().lockTimeoutSeconds) is longer or unbounded: a short
// write of a row many connections share then gives up soon and says so, instead of standing still for the
// connection's whole wait behind one that holds the row for long. A transaction already under way keeps its wait.
class LockWaitLimit {
public:
    LockWaitLimit(FbConnection& connection, int seconds);
    ~LockWaitLimit();
    LockWaitLimit(const LockWaitLimit&) = delete;
    LockWaitLimit& operator=(const LockWaitLimit&) = delete;

private:
    FbConnection& m_conn;
    int m_before;
};

// A transaction for one user action: everything run through the connection while it lives joins it;
// it rolls back unless committed. A Transaction made while another is active joins the outer one.
class Transaction {
public:
    explicit Transaction(FbConnection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool isOutermost() const { return m_outer; }

private:
    FbConnection& m_conn;
    bool m_outer = false;
    bool m_done = false;
};
