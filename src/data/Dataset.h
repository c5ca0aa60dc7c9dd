#pragma once
#include "DbError.h"
#include "Field.h"
#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class FbConnection;

// Thrown to stop an action quietly (a handler refused it; nothing to tell the user).
struct AbortAction {};

// A table of rows with a current row: the result of a query (SQL built line by line, named parameters)
// that can post into one table, or an in-memory table when it has no connection.
// All rows are read at open; sorting, locating, filtering and master-detail work on them.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };

    explicit Dataset(QObject* parent = nullptr);
    explicit Dataset(FbConnection* connection, QObject* parent = nullptr);
    ~Dataset() override;

    QString name;                        // for messages and tests
    FbConnection* connection() const { return m_conn; }
    void setConnection(FbConnection* c) { m_conn = c; }
    bool isMemoryTable() const { return m_conn == nullptr; }

    // --- SQL text and parameters
    QStringList& sql() { return m_sql; }
    const QStringList& sql() const { return m_sql; }
    void setSql(const QString& text);
    void addSql(const QString& line) { m_sql << line; }
    // Emptying the text drops its parameters too: the next text never reads a value meant for the last one.
    void clearSql()
    {
        m_sql.clear();
        m_params.clear();
        m_readOrder.clear();
    }
    QString sqlText() const { return m_sql.join('\n'); }
    QStringList paramNames() const;
    void setParam(const QString& name, const QVariant& value);   // DbError when the SQL has no such parameter
    QVariant param(const QString& name) const;
    void clearParams() { m_params.clear(); }

    // Rows are put in this order as they are read ("A;B DESC"), as an ORDER BY on the same columns would
    // give them: nulls first, texts compared as the database compares them (Windows-1252 bytes, trailing
    // blanks ignored), rows that compare equal in the order read. For queries whose sort in the engine would
    // carry whole joined records; calculated fields may be keys. An index (a grid's sorting) orders the view
    // over it. Emptying the SQL text drops it.
    void setReadOrder(const QString& fields) { m_readOrder = fields; }
    const QString& readOrder() const { return m_readOrder; }

    // --- open, close, run
    void open();
    void close();
    bool active() const { return m_state != State::Inactive; }
    void refresh();                     // runs again, keeping the current row by key where possible
    void refreshRecord();               // re-reads the current row by key (computed columns included)
    qint64 execSql();                   // runs the SQL as a statement without result rows
    State state() const { return m_state; }

    // --- rows and navigation (positions are 0-based; recNo() is 1-based as the screens show it)
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int row() const { return m_cur; }
    int recNo() const { return m_cur + 1; }
    void setRow(int row);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // --- fields
    int fieldCount() const { return int(m_fields.size()); }
    Field* field(int i) const { return m_fields[size_t(i)].get(); }
    Field* findField(const QString& name) const;
    Field& fieldByName(const QString& name);               // DbError when missing
    const Field& fieldByName(const QString& name) const;
    QList<Field*> fields() const;
    QVariant value(const QString& name) const { return fieldByName(name).value(); }
    void setValue(const QString& name, const QVariant& v) { fieldByName(name).setValue(v); }
    // Value of a field on a row of the current order, without moving.
    QVariant valueAt(int row, int fieldIndex) const;
    QString displayTextAt(int row, int fieldIndex) const;
    // Drops every field object; the next open builds them again from the result.
    void removeFields();
    Field* addCalculatedField(const QString& name, FieldType type, int size = 0);

    // --- editing
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void remove();                      // deletes the current row (and its table row)
    bool modified() const { return m_modified; }

    // Which table a query posts into and by which key (defaults: the first FROM table and its primary key).
    void setUpdatingTable(const QString& table) { m_updTable = table.toUpper(); }
    QString updatingTable() const;
    void setKeyFields(const QString& fields) { m_keyFields = fields; }
    QStringList keyFields() const;

    // --- in-memory table definition
    Field* addFieldDef(const QString& name, FieldType type, int size = 0, const QString& label = {},
                       const QVariant& defaultValue = {});
    void clearFieldDefs();
    void emptyTable();                  // removes every row, keeps the table open
    void appendRecord(const QVariantList& values);   // values in field order; posts at once
    // Replaces every row of an in-memory table at once: one reset for the grids instead of one insertion per
    // row, for results of tens of thousands of rows read elsewhere (a worker thread). Each row holds the
    // stored fields' values in field order, already of the fields' kinds; calculated fields are computed.
    // The table is left on its first row.
    void setRows(std::vector<QVariantList> rows);
    // Copies the rows (and, when this table has no fields, the field definitions) of another dataset.
    void copyFrom(const Dataset& source);

    // --- order, search, filter
    void setIndexFieldNames(const QString& names);   // "A;B DESC", "CIS" for case-insensitive
    QString indexFieldNames() const { return m_index; }
    bool locate(const QString& fields, const QVariantList& values, int options = 0);
    bool locate(const QString& field, const QVariant& value, int options = 0)
    {
        return locate(field, QVariantList{value}, options);
    }
    // Row of the current order whose fields match, without moving; -1 when none.
    int find(const QString& fields, const QVariantList& values, int options = 0) const;
    // Lookup indexes, for fields whose values are (nearly) all distinct (keys, numbers): a hash of the field's
    // values over the stored rows, kept by the dataset through every append, post, delete, refreshed row and full
    // read. find and locate use it for an exact value of that field (no case-insensitive or partial search), so a
    // row is found by its key or number at the same cost however many rows the table holds, and exactly as the
    // walk over the rows finds it. Kept by field name: it survives reopening and the fields being built again.
    void addLookupIndex(const QString& field);
    void removeLookupIndex(const QString& field);
    bool hasLookupIndex(const QString& field) const;
    void setFilter(std::function<bool(const Dataset&, int storageRow)> filter);
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    QVariant storageValue(int storageRow, const QString& field) const;

    // --- master-detail: this dataset follows the master's current row
    void setMasterSource(Dataset* master, const QString& masterFields = {}, const QString& detailFields = {});
    Dataset* masterSource() const { return m_master; }
    QString masterFields() const { return m_masterFields; }
    QString detailFields() const { return m_detailFields; }

    // --- the grids bound to this dataset. A screen that fills or changes many rows in a loop suspends them:
    // they catch up once when the last suspension ends, instead of following and repainting every row.
    // The dataset itself, its handlers and its detail datasets keep working meanwhile.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    // --- handlers (the screens' events)
    std::function<void(Dataset&)> beforeOpen, afterOpen, afterClose, afterScroll, beforeInsert, onNewRecord,
        beforePost, afterPost, beforeDelete, afterDelete, onCalcFields;

Q_SIGNALS:
    void fieldsChanged();          // columns changed (open with other columns, fields removed)
    void aboutToReset();
    void rowsReset();              // every row may have changed
    void rowAboutToBeInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged();
    void controlsEnabled();        // the last suspension ended: bound views show the rows again

private:
    friend class Field;
    using Row = QVariantList;

    FbConnection* m_conn = nullptr;
    QStringList m_sql;
    QVariantMap m_params;
    mutable QString m_paramNamesText;   // the text m_paramNames were read from
    mutable QStringList m_paramNames;
    mutable bool m_paramNamesValid = false;
    State m_state = State::Inactive;
    std::vector<std::unique_ptr<Field>> m_fields;
    struct Def {
        QString name;
        FieldType type;
        int size;
        QString label;
        QVariant defaultValue;
    };
    QList<Def> m_defs;
    std::vector<Row> m_rows;           // storage (each row holds one slot per stored or calculated field)
    std::vector<char> m_deleted;       // storage rows removed
    std::vector<int> m_view;           // current order: storage rows shown
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;
    Row m_buffer;                      // row being edited or inserted
    Row m_old;
    std::vector<char> m_assigned;      // fields set since the edit began
    int m_insertAt = -1;
    bool m_modified = false;
    Row* m_calcRow = nullptr;          // row whose calculated fields are being computed
    QString m_updTable;
    QString m_keyFields;
    QString m_index;
    std::function<bool(const Dataset&, int)> m_filter;
    bool m_filtered = false;
    Dataset* m_master = nullptr;
    QString m_masterFields, m_detailFields;
    QVariantList m_lastMasterKey;
    bool m_masterKeyValid = false;
    QMetaObject::Connection m_masterConn[3];

    int slotCount() const;
    const Row* currentRow() const;
    Row* rowForRead() const;
    void rebuildView(bool keepCurrent);
    void sortView();
    bool passes(int storageRow) const;
    void computeCalc(Row& r);
    void checkBrowse();
    void setCurrent(int row, bool notify = true);
    void buildFieldsFromDefs();
    Field* findOldField(const QString& name) const;
    std::vector<std::unique_ptr<Field>> m_oldFields;
    void fetch();
    void masterMoved();
    QVariantList masterKey() const;
    QVariantMap keyValues(const Row& r) const;
    void postToDatabase();
    void mergeReturned(Row& r, const QStringList& cols, const QVariantList& vals);
    struct SortKey {
        int storage;
        bool desc;
        bool caseInsensitive;
    };
    std::vector<SortKey> sortKeys(const QString& fields) const;
    // The keys of the index (setIndexFieldNames), read again only when it or the fields change.
    const std::vector<SortKey>& indexKeys() const;
    mutable std::vector<SortKey> m_indexKeys;
    mutable bool m_indexKeysValid = false;
    int compareRows(const std::vector<SortKey>& keys, int a, int b) const;
    QString m_readOrder;
    void sortReadRows();
    void setState(State s);
    int m_controlsDisabled = 0;
    // Rows of the current (sorted) order that sort equal to a storage row: [first, last).
    std::pair<int, int> equalRange(int storageRow) const;
    // Position of a storage row in the current order (-1 when it is not shown), found by the order itself:
    // the sort keys of a sorted view, the storage order of an unsorted one.
    int viewPosition(int storageRow) const;
    // Whether m_view is known to hold its rows in its order (sorted by the index, or else by storage row); a row
    // whose sort key changed in place, or a row inserted in the middle of an unsorted view, makes it unknown
    // until the view is rebuilt.
    bool m_viewOrdered = true;

    struct LookupIndex {
        QString field;                 // upper case
        int storage = -1;              // slot of the field in the rows; -1 while the field does not exist
        bool text = false;             // the field holds text: values are compared as texts
        QMultiHash<size_t, int> rows;  // hash of a value -> storage rows holding it
        QSet<int> odd;                 // rows whose value has no reliable hash: always looked at
    };
    mutable std::vector<LookupIndex> m_lookups;
    mutable bool m_lookupsStale = true;   // rebuilt from the rows when next used
    // What is made from the rows and fields (the lookup indexes, the index's keys) is made again: the rows were
    // read again or replaced, or the fields changed.
    void invalidateDerived()
    {
        m_lookupsStale = true;
        m_indexKeysValid = false;
    }
    void buildLookups() const;
    void indexRow(int storageRow) const;
    void unindexRow(int storageRow) const;
    // Rows of the index that may hold the value sought (a superset of those that do); false when the index
    // cannot tell (a text sought in a field of numbers, a value without a reliable hash).
    bool lookupCandidates(const LookupIndex& ix, const QVariant& raw, const QVariant& coerced, int options,
                          std::vector<int>& out) const;
};

// Suspends the grids of a dataset while it lives (see Dataset::disableControls).
class ControlsDisabled {
public:
    explicit ControlsDisabled(Dataset* d) : m_d(d)
    {
        if (m_d)
            m_d->disableControls();
    }
    ~ControlsDisabled()
    {
        if (m_d)
            m_d->enableControls();
    }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    QPointer<Dataset> m_d;
};
