#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class Dataset;

// SQL over in-memory tables: each table added is copied into a private SQLite database held in memory, under
// the name given, and the statements run there. Dates are kept as "yyyy-mm-dd" text, so they sort and group
// as dates; a result column named as a date field of an added table comes back as a date. Failures are
// thrown as DbError with a Portuguese sentence and SQLite's text.
class ConsultaVirtual {
public:
    ConsultaVirtual();
    ~ConsultaVirtual();
    ConsultaVirtual(const ConsultaVirtual&) = delete;
    ConsultaVirtual& operator=(const ConsultaVirtual&) = delete;

    // Copies the rows the table shows now (its filter and master link apply) with its stored fields.
    // A table of the same name added before is replaced.
    void adicionarTabela(const QString& nome, const Dataset& tabela);
    // Rows of a select, values in the order of its columns; parameters by name (":NOME").
    QList<QVariantList> executar(const QString& sql, const QVariantMap& params = {});

private:
    QString m_conexao;
    QSet<QString> m_camposData;   // upper-case names of the date fields of the tables added
};
