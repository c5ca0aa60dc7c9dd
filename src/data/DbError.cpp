#include "DbError.h"

static std::string both(const QString& m, const QString& e)
{
    return (e.isEmpty() ? m : m + "\n" + e).toStdString();
}

DbError::DbError(const QString& message, const QString& engineText, int sqlCode, long gdsCode)
    : std::runtime_error(both(message, engineText)), m_message(message), m_engine(engineText), m_sqlCode(sqlCode),
      m_gdsCode(gdsCode)
{
    if (gdsCode)
        m_gdsCodes << gdsCode;
}

QString DbError::fullText() const { return m_engine.isEmpty() ? m_message : m_message + "\n\n" + m_engine; }

DbError& DbError::withSql(const QString& sql)
{
    m_sql = sql.trimmed();
    return *this;
}

QString DbError::fieldMark() { return QString(QChar(0xFDD0)); }

static QString named(QString sentence, const QString& name)
{
    return sentence.replace(DbError::fieldMark(), "\"" + name + "\"");
}

DbError DbError::forField(const QString& name, const QString& sentence)
{
    DbError e(named(sentence, name));
    e.m_field = name;
    e.m_fieldSentence = sentence;
    return e;
}

DbError DbError::withFieldLabel(const QString& label) const
{
    if (m_field.isEmpty() || label.isEmpty())
        return *this;
    DbError e(named(m_fieldSentence, label), m_engine, m_sqlCode, m_gdsCode);
    e.m_sql = m_sql;
    e.m_gdsCodes = m_gdsCodes;
    e.m_field = m_field;
    e.m_fieldSentence = m_fieldSentence;
    e.m_osError = m_osError;
    e.m_generatorTable = m_generatorTable;
    return e;
}

DbError& DbError::withCodes(const QList<long>& codes)
{
    if (!codes.isEmpty())
        m_gdsCodes = codes;
    return *this;
}

DbError& DbError::withOsError(int e)
{
    m_osError = e;
    return *this;
}

DbError& DbError::withGeneratorBehind(const QString& table)
{
    m_generatorTable = table;
    return *this;
}

bool DbError::isConcurrencyConflict() const
{
    // No other user can take a number the generator hands out: the duplicate is the table's own.
    if (!m_generatorTable.isEmpty())
        return false;
    // isc_deadlock, isc_update_conflict, isc_lock_conflict, isc_lock_timeout, isc_unique_key_violation, isc_no_dup
    static const long kConflitos[] = {335544336L, 335545096L, 335544345L, 335544510L, 335544665L, 335544349L};
    for (long c : m_gdsCodes)
        for (long k : kConflitos)
            if (c == k)
                return true;
    return false;
}

namespace {

constexpr long kDeadlock = 335544336L;          // isc_deadlock
constexpr long kLockConflict = 335544345L;      // isc_lock_conflict
constexpr long kNoDup = 335544349L;             // isc_no_dup
constexpr long kUpdateConflict = 335544451L;    // isc_update_conflict
constexpr long kLockTimeout = 335544510L;       // isc_lock_timeout
constexpr long kUniqueViolation = 335544665L;   // isc_unique_key_violation

} // namespace

bool DbError::isWriteConflict() const
{
    if (m_gdsCodes.contains(kLockTimeout) || isDuplicateKey())
        return false;
    for (long c : m_gdsCodes)
        if (c == kDeadlock || c == kUpdateConflict || c == kLockConflict)
            return true;
    return false;
}

bool DbError::isDuplicateKey(const QString& constraint) const
{
    if (!m_gdsCodes.contains(kUniqueViolation) && !m_gdsCodes.contains(kNoDup))
        return false;
    // The engine quotes the name: a longer name that begins with this one is another constraint.
    return constraint.isEmpty() || m_engine.contains(QLatin1Char('"') + constraint + QLatin1Char('"'), Qt::CaseInsensitive);
}

const QString& DbError::textoConflito()
{
    static const QString t = QStringLiteral(
        "Outro usuário gravou os mesmos dados neste mesmo momento.\r\n"
        "Nada foi gravado: confira os dados e tente novamente.");
    return t;
}

QString DbError::textoGeradorAtrasado(const QString& table)
{
    return QStringLiteral("A numeração automática da tabela %1 está atrás dos registros já gravados: o número que "
                          "ela deu já pertence a outro registro.\r\nNada foi gravado. Tentar de novo não resolve: "
                          "peça ao responsável pelo banco de dados que acerte o gerador da tabela %1.")
        .arg(table);
}

QString DbError::userText() const
{
    if (!m_generatorTable.isEmpty())
        return textoGeradorAtrasado(m_generatorTable);
    return isConcurrencyConflict() ? textoConflito() : m_message;
}

QString DbError::details() const
{
    QStringList partes;
    if (userText() != m_message)
        partes << m_message;
    if (!m_sql.isEmpty())
        partes << m_sql;
    if (!m_engine.isEmpty())
        partes << m_engine;
    return partes.join("\n\n");
}
