#pragma once
#include "DbError.h"
#include "FieldType.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class Dataset;

// A rowset file that could not be written or read; the message is for the user.
class RowsetXmlError : public DbError {
public:
    using DbError::DbError;
};

// Tables saved as XML in the persistence format of ADO recordsets: a schema that describes the columns
// (s:Schema / s:ElementType / s:AttributeType / s:datatype), then rs:data with one z:row element per row
// whose attributes are the values by column name; a null value leaves its attribute out. Collection and
// extract packages, the age classes of a collection and the older system's exports are such files.
//
// Written exactly as the installed base writes it: UTF-8 without signature or declaration, one element per
// line (CR LF) indented by two spaces per level, attribute values in apostrophes, empty elements closed
// by " />". Values: numbers with a decimal point, dates "yyyy-mm-dd", times "hh:mm:ss", date-times
// "yyyy-mm-ddThh:mm:ss" (milliseconds only when there are any), booleans "True"/"False", blobs in hex.
//
// Read leniently: prefixes are resolved by namespace URI (any prefix works), a missing attribute is a
// null, dates are taken with or without a time, pending inserts and updates count as rows (deleted rows
// and original versions do not), and attributes the schema does not declare are ignored.
namespace RowsetXml {

struct Column {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;        // characters of a text, bytes of a blob (0: not given)
    int precision = 0;
    int scale = 0;
    bool nullable = true;
};

struct Rowset {
    QList<Column> columns;
    std::vector<QVariantList> rows;   // one value per column; a null QVariant for a missing value
    // Position of a column by name, ignoring case; -1 when absent.
    int columnIndex(const QString& name) const;
};

struct WriteOptions {
    // How column names are spelled in the file (matched ignoring case): tables hold their field names in
    // capitals, while some files carry them as "Inicio" or "nro_sisbov".
    QStringList spelling;
};

struct ReadOptions {
    bool emptyTextAsNull = false;   // an empty text attribute becomes a null (the older system's files)
};

// The XML of every non-calculated field and every row of the dataset, in its current order.
QByteArray write(const Dataset& table, const WriteOptions& options = {});
QByteArray write(const Rowset& rowset);
// Writes the XML to the file in one piece, replacing it; RowsetXmlError when that fails.
void save(const Dataset& table, const QString& path, const WriteOptions& options = {});

// RowsetXmlError for a document that is not well-formed, holds no rowset, or has a value that does not
// fit its column's type.
Rowset parse(const QByteArray& xml, const ReadOptions& options = {});

// Gives an in-memory table the rowset's columns and rows (the table's earlier rows are dropped). Labels,
// display formats and other presentation set on fields of the same name are kept. The table is left
// open on its first row.
void fill(Dataset& table, const Rowset& rowset);
void read(Dataset& table, const QByteArray& xml, const ReadOptions& options = {});
void load(Dataset& table, const QString& path, const ReadOptions& options = {});

} // namespace RowsetXml
