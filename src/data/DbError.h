#pragma once
#include <QList>
#include <QString>
#include <stdexcept>

// A database failure: a Portuguese sentence for the user, with the engine's own text and the statement
// that failed attached as details.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& engineText = {}, int sqlCode = 0, long gdsCode = 0);
    QString message() const { return m_message; }       // what the program says
    QString engineText() const { return m_engine; }     // what Firebird said
    QString sql() const { return m_sql; }               // the statement that failed, when one did
    QString fullText() const;                           // message and engine text
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }
    const QList<long>& gdsCodes() const { return m_gdsCodes; }   // every code of the engine's status

    DbError& withSql(const QString& sql);

    // A value sent for one column or parameter that the database cannot take. `sentence` has fieldMark()
    // where the field's name goes, so a dataset or screen that knows the name the user sees can put it
    // there (a mark rather than %1, which a typed value may contain).
    static DbError forField(const QString& name, const QString& sentence);
    static QString fieldMark();
    QString field() const { return m_field; }   // "" when the failure is not about one value
    // The same failure naming the field as the user sees it ("Proprietário" for NOME_PRO).
    DbError withFieldLabel(const QString& label) const;
    DbError& withCodes(const QList<long>& codes);
    // The operating system's error number the engine passed on (errno; 0 when none).
    int osError() const { return m_osError; }
    DbError& withOsError(int e);

    // Another user changed or inserted the same rows at the same moment (update conflict, deadlock, lock
    // time-out, a key just inserted by someone else): nothing was saved and trying again is the remedy.
    bool isConcurrencyConflict() const;
    // Another connection changed, deleted or locked a row this write needed and has since committed (update
    // conflict, deadlock, lock conflict): the statement failed whole, and running the write again from its
    // start may well succeed. Not a lock time-out (the write already waited its whole time) nor a duplicate
    // key (a second run meets the same row).
    bool isWriteConflict() const;
    // The value is already in a unique key or index; with `constraint`, only when the engine names that one.
    bool isDuplicateKey(const QString& constraint = {}) const;
    // A duplicate on a key that a generator fills: the generator hands out numbers the table already
    // holds, which trying again never mends. Set by the connection, which knows how the key is filled.
    DbError& withGeneratorBehind(const QString& table);
    QString generatorBehindTable() const { return m_generatorTable; }   // "" when it is not that failure
    // What a message box says first: the concurrency sentence for a conflict, the generator's for a
    // generator behind its rows, else the message.
    QString userText() const;
    // What goes into the details part of a message box: the statement and the engine's text.
    QString details() const;

    static const QString& textoConflito();
    static QString textoGeradorAtrasado(const QString& table);

private:
    QString m_message;
    QString m_engine;
    QString m_sql;
    int m_sqlCode;
    long m_gdsCode;
    QList<long> m_gdsCodes;
    QString m_field;
    QString m_fieldSentence;
    int m_osError = 0;
    QString m_generatorTable;
};
