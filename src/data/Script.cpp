#include "Script.h"
#include "DbError.h"
#include "FbConnection.h"
#include "FbStatement.h"
#include "SqlText.h"
#include <QRegularExpression>
#include <memory>

namespace {

enum class Kind { Run, Ignore, Commit, Rollback, Unsupported };

Kind kindOf(const QString& statement)
{
    static const QRegularExpression ignore(
        R"(^SET\s+(SQL\s+DIALECT|NAMES|CLIENTLIB|AUTODDL|ECHO|LIST|BAIL|HEADING|COUNT|STATS|PLAN|WARNINGS|BLOBDISPLAY)\b)",
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(R"(^COMMIT(\s+WORK)?$)", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollback(R"(^ROLLBACK(\s+WORK)?$)", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unsupported(R"(^(CREATE\s+DATABASE|CONNECT|INPUT|QUIT|EXIT)\b)",
                                                QRegularExpression::CaseInsensitiveOption);
    const QString s = statement.simplified();
    if (ignore.match(s).hasMatch())
        return Kind::Ignore;
    if (commit.match(s).hasMatch())
        return Kind::Commit;
    if (rollback.match(s).hasMatch())
        return Kind::Rollback;
    if (unsupported.match(s).hasMatch())
        return Kind::Unsupported;
    return Kind::Run;
}

bool isDdl(const QString& statement)
{
    static const QRegularExpression ddl(R"(^(CREATE|ALTER|DROP|RECREATE|DECLARE|COMMENT|GRANT|REVOKE)\b)",
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(statement.trimmed()).hasMatch() &&
           !statement.trimmed().startsWith("alter sequence", Qt::CaseInsensitive);
}

} // namespace

void Script::run(FbConnection& connection, const QString& text)
{
    Script s(&connection);
    s.setSql(text);
    s.execute();
}

void Script::execute()
{
    if (!m_conn)
        throw DbError("O script não tem conexão com o banco de dados.");
    m_failures.clear();
    m_executed = 0;
    const QStringList statements = SqlText::splitScript(sqlText());
    const bool joined = m_conn->inTransaction();
    if (!joined)
        m_conn->releaseIdle();   // no statement of ours may hold a table a DDL line changes

    if (onError == OnError::Skip) {
        for (const QString& st : statements) {
            if (stop && stop())
                throw ScriptStopped();
            const Kind k = kindOf(st);
            if (k == Kind::Ignore || k == Kind::Commit || k == Kind::Rollback)
                continue;
            try {
                if (k == Kind::Unsupported)
                    throw DbError(QString("Comando não suportado em script: %1").arg(st.left(40)));
                FbStatement s(*m_conn, st);
                if (s.isSelect())
                    s.query([](QVariantList&) { return true; });
                else
                    s.execute();
                ++m_executed;
            } catch (const DbError& e) {
                m_failures.append({st, e.fullText()});
            }
        }
        return;
    }

    std::unique_ptr<Transaction> tx = std::make_unique<Transaction>(*m_conn);
    for (const QString& st : statements) {
        if (stop && stop())
            throw ScriptStopped();   // the transaction rolls back as it goes out of scope
        const Kind k = kindOf(st);
        if (k == Kind::Ignore)
            continue;
        if (k == Kind::Commit || k == Kind::Rollback) {
            if (joined)
                continue;
            if (k == Kind::Commit)
                tx->commit();
            else
                tx->rollback();
            tx = std::make_unique<Transaction>(*m_conn);
            continue;
        }
        if (k == Kind::Unsupported)
            throw DbError(QString("Comando não suportado em script: %1").arg(st.left(40)));
        try {
            FbStatement s(*m_conn, st);
            if (s.isSelect())
                s.query([](QVariantList&) { return true; });
            else
                s.execute();
            ++m_executed;
        } catch (const DbError& e) {
            m_failures.append({st, e.fullText()});
            throw DbError(e.message(), e.engineText(), e.sqlCode(), e.gdsCode());
        }
        if (!joined && isDdl(st)) {
            // Schema changes take effect at commit; later lines of the script may use them.
            tx->commit();
            tx = std::make_unique<Transaction>(*m_conn);
        }
    }
    tx->commit();
}
