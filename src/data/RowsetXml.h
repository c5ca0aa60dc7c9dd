#pragma once
#include "DbError.h"
#include "FieldType.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <iterator>
#include <memory>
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
// and original versions do not), and attributes the schema does not declare are ignored (a few names of them:
// a file with more than 1,024 such names is refused).
namespace RowsetXml {

struct Column {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;        // characters of a text, bytes of a blob (0: not given)
    int precision = 0;
    int scale = 0;
    bool nullable = true;
};

// The rows of a rowset, one value per column (a null QVariant for a missing value). Rows read from a file keep
// the file's texts, each value once in one block, and turn a text into its column's type when it is asked for
// (every value was checked when the file was read, so the answer never fails): a big file costs about what its
// values take, not a QVariant and an allocation per value. Rows added by hand are kept as given, after them.
class Rows {
public:
    Rows() = default;
    Rows(std::initializer_list<QVariantList> rows) : m_built(rows) {}
    Rows& operator=(std::initializer_list<QVariantList> rows);

    size_t size() const;
    bool empty() const { return size() == 0; }
    // One value; null outside the rows or the row's columns.
    QVariant value(size_t row, int column) const;
    // A whole row, built on each call.
    QVariantList operator[](size_t row) const;
    QVariantList at(size_t row) const { return (*this)[row]; }

    void push_back(QVariantList row) { m_built.push_back(std::move(row)); }
    void reserve(size_t n) { m_built.reserve(n); }
    void clear();

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QVariantList;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QVariantList;
        const_iterator(const Rows* rows, size_t i) : m_rows(rows), m_i(i) {}
        QVariantList operator*() const { return (*m_rows)[m_i]; }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }
        bool operator!=(const const_iterator& o) const { return m_i != o.m_i; }

    private:
        const Rows* m_rows;
        size_t m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    struct Texts;   // the rows read from a file

private:
    friend struct Reader;
    std::shared_ptr<const Texts> m_texts;
    std::vector<QVariantList> m_built;
    size_t readCount() const;
};

struct Rowset {
    QList<Column> columns;
    Rows rows;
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
// fit its column's type; also for what no table file holds and only costs memory: a document type
// declaration, a value of more than 16 MB (the message gives its length and line), more than 17 MB without
// markup, more than 1,024 columns or 10 million values, more than 512 MB, more than 1,024 attribute names that
// are no column, or so many other names that the XML parser would need more than a few MB besides what the
// document's longest tag and values make it hold (see ExpatBudget.h). Every value is checked here as reading it
// converts it, so a value of the rows never fails to convert. Holds about the size of the values (see Rows), read
// in slices: never a second copy of the document.
Rowset parse(const QByteArray& xml, const ReadOptions& options = {});

// Gives an in-memory table the rowset's columns and rows (the table's earlier rows are dropped). Labels,
// display formats and other presentation set on fields of the same name are kept. The table is left
// open on its first row.
void fill(Dataset& table, const Rowset& rowset);
void read(Dataset& table, const QByteArray& xml, const ReadOptions& options = {});
void load(Dataset& table, const QString& path, const ReadOptions& options = {});

} // namespace RowsetXml
