#pragma once
#include "FieldType.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class FbConnection;

// What the engine says about one result column.
struct FbColumn {
    QString name;       // alias: the name the program reads it by
    QString relation;   // table it comes from (empty for expressions)
    QString origin;     // column of that table
    FieldType type = FieldType::Unknown;
    int size = 0;       // characters for text, bytes otherwise
    int scale = 0;      // digits after the point for NUMERIC
    bool nullable = true;
};

// A prepared statement with named parameters. Values are converted to the types the engine describes;
// text that Windows-1252 cannot hold or that is longer than its column is an error naming the parameter.
class FbStatement {
public:
    FbStatement(FbConnection& connection, const QString& sql);
    ~FbStatement();
    FbStatement(const FbStatement&) = delete;
    FbStatement& operator=(const FbStatement&) = delete;

    const QString& sql() const;
    const QStringList& paramNames() const;       // distinct, upper case
    bool hasParam(const QString& name) const;
    void setParam(const QString& name, const QVariant& value);   // unknown name: DbError
    void setParams(const QVariantMap& values);                   // names not used by the statement are ignored
    void clearParams();

    bool isSelect() const;                       // returns rows through query()
    // The access plan the engine chose ("PLAN JOIN (A INDEX (...), ...)"), one line per plan of the statement
    // and its subqueries: what tells a read through an index from a walk through a whole table.
    QString plan() const;
    const QList<FbColumn>& columns() const;

    // Runs a statement that returns no cursor; RETURNING values are in returned(). Returns rows affected.
    qint64 execute();
    const QVariantList& returned() const;
    // Runs a select; calls onRow for every row until it returns false. Returns the rows read. The row may
    // be moved away; it is allocated with room for rowCapacity values (at least the columns), so a caller
    // that keeps rows with values of its own after the columns appends them without growing it.
    qint64 query(const std::function<bool(QVariantList& row)>& onRow, int rowCapacity = 0);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
