#pragma once
#include <QString>
#include <stdexcept>

// A database failure: a Portuguese sentence for the user, with the engine's own text attached.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& engineText = {}, int sqlCode = 0, long gdsCode = 0);
    QString message() const { return m_message; }       // what the program says
    QString engineText() const { return m_engine; }     // what Firebird said
    QString fullText() const;                           // both, for message boxes
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }

private:
    QString m_message;
    QString m_engine;
    int m_sqlCode;
    long m_gdsCode;
};
