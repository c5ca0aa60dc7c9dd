#include "SqlText.h"
#include <QRegularExpression>

namespace SqlText {

static bool isNameStart(QChar c) { return c.isLetter() || c == '_'; }
static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; }

// Stored code (procedures, triggers, blocks) uses ":NAME" for its own variables: no parameters there.
static bool isStoredCode(const QString& sql)
{
    static const QRegularExpression code(
        R"(^\s*(CREATE|ALTER|RECREATE|CREATE\s+OR\s+ALTER)\s+(PROCEDURE|TRIGGER|FUNCTION|PACKAGE)\b|^\s*EXECUTE\s+BLOCK\b)",
        QRegularExpression::CaseInsensitiveOption);
    return code.match(sql).hasMatch();
}

Parsed parse(const QString& sql)
{
    Parsed r;
    if (isStoredCode(sql)) {
        r.sql = sql;
        return r;
    }
    r.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == '\'' || c == '"') {
            // Quoted text or identifier: copy through to the closing quote (doubled quotes stay inside).
            const QChar q = c;
            r.sql += c;
            ++i;
            while (i < n) {
                r.sql += sql.at(i);
                if (sql.at(i) == q) {
                    if (i + 1 < n && sql.at(i + 1) == q) {
                        r.sql += sql.at(i + 1);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            continue;
        }
        if (c == '-' && i + 1 < n && sql.at(i + 1) == '-') {
            while (i < n && sql.at(i) != '\n')
                r.sql += sql.at(i++);
            continue;
        }
        if (c == '/' && i + 1 < n && sql.at(i + 1) == '*') {
            const qsizetype end = sql.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            r.sql += sql.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == ':' && i + 1 < n && isNameStart(sql.at(i + 1)) && (i == 0 || sql.at(i - 1) != ':')) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            r.positions << name;
            if (!r.names.contains(name))
                r.names << name;
            r.sql += '?';
            i = j;
            continue;
        }
        r.sql += c;
        ++i;
    }
    return r;
}

QStringList splitScript(const QString& script)
{
    QStringList out;
    QString term = ";";
    QString cur;
    const qsizetype n = script.size();
    qsizetype i = 0;
    static const QRegularExpression setTerm(R"(^\s*SET\s+TERM\s+(\S+)\s*$)", QRegularExpression::CaseInsensitiveOption);

    auto flush = [&](bool atEnd) {
        const QString s = cur.trimmed();
        cur.clear();
        if (s.isEmpty())
            return;
        const auto m = setTerm.match(s);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        Q_UNUSED(atEnd);
        out << s;
    };

    while (i < n) {
        const QChar c = script.at(i);
        if (c == '\'' || c == '"') {
            const QChar q = c;
            cur += c;
            ++i;
            while (i < n) {
                cur += script.at(i);
                if (script.at(i) == q) {
                    ++i;
                    if (i < n && script.at(i) == q) {
                        cur += script.at(i);
                        ++i;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            continue;
        }
        if (c == '-' && i + 1 < n && script.at(i + 1) == '-') {
            while (i < n && script.at(i) != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && script.at(i + 1) == '*') {
            const qsizetype end = script.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            // Comments inside a statement body are kept (procedure sources); leading ones are dropped.
            if (!cur.trimmed().isEmpty())
                cur += script.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (script.mid(i, term.size()) == term) {
            flush(false);
            i += term.size();
            continue;
        }
        cur += c;
        ++i;
    }
    flush(true);
    return out;
}

QString firstTable(const QString& sql)
{
    // Skip strings and comments by working on the parsed text with quoted parts blanked.
    QString t;
    t.reserve(sql.size());
    bool inQuote = false;
    QChar q;
    for (QChar c : sql) {
        if (inQuote) {
            if (c == q)
                inQuote = false;
            t += ' ';
            continue;
        }
        if (c == '\'') {
            inQuote = true;
            q = c;
            t += ' ';
            continue;
        }
        t += c;
    }
    static const QRegularExpression from(R"(\bFROM\s+("?)([A-Za-z_][A-Za-z0-9_$]*)\1)",
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(t);
    if (!m.hasMatch())
        return {};
    return m.captured(2).toUpper();
}

} // namespace SqlText
