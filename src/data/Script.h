#pragma once
#include <QString>
#include <QStringList>

#include "DbError.h"
#include <functional>

class FbConnection;

// Thrown when a script was asked to stop (its `stop` check said so) before it ran to the end.
class ScriptStopped : public DbError {
public:
    ScriptStopped() : DbError(QStringLiteral("A execução do script foi interrompida.")) {}
};

// Runs a script of several statements separated by ";" ("SET TERM" changes the terminator).
// Stop mode (the default) stops at the first failing statement, undoes what was not yet committed
// and throws DbError; Skip mode runs every statement on its own and records the ones that failed.
// Inside an active Transaction the script joins it and its COMMIT lines are left to the transaction.
class Script {
public:
    enum class OnError { Stop, Skip };
    struct Failure {
        QString statement;
        QString message;
    };

    explicit Script(FbConnection* connection = nullptr) : m_conn(connection) {}
    void setConnection(FbConnection* c) { m_conn = c; }
    QStringList& sql() { return m_sql; }
    void setSql(const QString& text) { m_sql = text.split('\n'); }
    void addSql(const QString& line) { m_sql << line; }
    void clearSql() { m_sql.clear(); }
    QString sqlText() const { return m_sql.join('\n'); }

    OnError onError = OnError::Stop;
    // Asked before each statement; when it returns true the script undoes what it has not committed and
    // throws ScriptStopped (a termination request during a long script).
    std::function<bool()> stop;
    void execute();
    const QList<Failure>& failures() const { return m_failures; }
    int executedCount() const { return m_executed; }

    // Runs a script text in Stop mode.
    static void run(FbConnection& connection, const QString& text);

private:
    FbConnection* m_conn;
    QStringList m_sql;
    QList<Failure> m_failures;
    int m_executed = 0;
};
