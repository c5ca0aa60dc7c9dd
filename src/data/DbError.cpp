#include "DbError.h"

static std::string both(const QString& m, const QString& e)
{
    return (e.isEmpty() ? m : m + "\n" + e).toStdString();
}

DbError::DbError(const QString& message, const QString& engineText, int sqlCode, long gdsCode)
    : std::runtime_error(both(message, engineText)), m_message(message), m_engine(engineText), m_sqlCode(sqlCode),
      m_gdsCode(gdsCode)
{
}

QString DbError::fullText() const { return m_engine.isEmpty() ? m_message : m_message + "\n\n" + m_engine; }
