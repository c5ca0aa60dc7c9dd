/*
 * Holds the rows of a query or an in-memory table as vectors of QVariant slots, one per field:
 * data fields first, calculated fields after, and each field's storage() names its slot. A view
 * (m_view) lists the storage rows that pass the deleted flags, the filter and the master key,
 * ordered by the index keys; m_cur is a position in that view, not in storage. open and fetch read
 * rows through a cached statement, and rebuildView makes the view again. edit and append fill
 * m_buffer, and post writes it to the table (unless the table is in memory) and then splices it
 * into storage and view. Optional hash lookup indexes map field values to storage rows and are
 * kept in step through unindexRow and indexRow around every change of a stored row.
 */
#include "Dataset.h"
#include "Cp1252.h"
#include "FbConnection.h"
#include "FbStatement.h"
#include "SqlText.h"
#include <QDate>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// Without a connection, fetch and execSql throw DbError and keyFields returns nothing.
Dataset::Dataset(QObject* parent) : QObject(parent) {}
Dataset::Dataset(FbConnection* connection, QObject* parent) : QObject(parent), m_conn(connection) {}

// The master's connections are cut first, so a signal the master sends while this object is being
// torn down no longer reaches masterMoved.
Dataset::~Dataset()
{
    for (auto& c : m_masterConn)
        disconnect(c);
}

// ---------------------------------------------------------------- SQL and parameters

void Dataset::setSql(const QString& text)
{
    // Kept as lines. paramNames compares the text from sqlText against the text it last parsed, so
    // a change here is picked up at the next call.
    m_sql = text.split('\n');
}

QStringList Dataset::paramNames() const
{
    // Parsed again only when the text changed: a statement's parameters are set one by one, each checked
    // against them, and the text may be long.
    const QString text = sqlText();
    if (!m_paramNamesValid || text != m_paramNamesText) {
        // setParam looks names up upper-cased in this list, and fetch fills the statement's own
        // parameter names from m_params as stored.
        m_paramNames = SqlText::parse(text).names;
        m_paramNamesText = text;
        m_paramNamesValid = true;
    }
    return m_paramNames;
}

void Dataset::setParam(const QString& name, const QVariant& value)
{
    // Names are case-insensitive because both setParam and param upper-case them, so
    // setParam("cod") and param("COD") reach the same entry. An unknown name throws, naming the
    // dataset when it has a name.
    const QString n = name.toUpper();
    if (!paramNames().contains(n))
        throw DbError(QString("Parâmetro \"%1\" não existe na consulta%2.").arg(name, this->name.isEmpty() ? QString() : " " + this->name));
    // Replaces any earlier value. Values stay until changed and are used by fetch, refreshRecord,
    // execSql and the re-read after a write.
    m_params.insert(n, value);
}

QVariant Dataset::param(const QString& name) const { return m_params.value(name.toUpper()); }

// ---------------------------------------------------------------- fields

Field* Dataset::findField(const QString& name) const
{
    // Linear and case-insensitive over data and calculated fields alike; the first match wins and
    // nullptr means none.
    for (const auto& f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& Dataset::fieldByName(const QString& name)
{
    // Forwards to the const overload and casts the constness away, so both overloads throw the
    // same error.
    return const_cast<Field&>(std::as_const(*this).fieldByName(name));
}

const Field& Dataset::fieldByName(const QString& name) const
{
    const Field* f = findField(name);
    // Unlike findField, a missing field is an error here, not a null result.
    if (!f)
        throw DbError(QString("Campo \"%1\" não encontrado%2.")
                          .arg(name, this->name.isEmpty() ? QString() : " em " + this->name));
    return *f;
}

QList<Field*> Dataset::fields() const
{
    QList<Field*> out;
    for (const auto& f : m_fields)
        out << f.get();
    return out;
}

// Each field owns exactly one slot, so the slot count is the field count.
int Dataset::slotCount() const { return int(m_fields.size()); }

void Dataset::removeFields()
{
    // The dataset is closed first, so no stored row keeps slots for fields that no longer exist.
    if (active())
        close();
    m_fields.clear();
    invalidateDerived();
    Q_EMIT fieldsChanged();
}

Field* Dataset::addCalculatedField(const QString& name, FieldType type, int size)
{
    // An existing field of that name is returned as it is, whatever its type and whether or not it
    // is calculated.
    if (Field* f = findField(name))
        return f;
    const int storage = int(m_fields.size());
    m_fields.push_back(std::make_unique<Field>(this, name.toUpper(), type, size, storage, true));
    // Every stored row grows by one null slot, so the new field's storage index is valid in all of
    // them.
    for (auto& r : m_rows)
        r.append(QVariant());
    invalidateDerived();
    if (active() && m_buffer.size() < slotCount())
        m_buffer.append(QVariant());
    Q_EMIT fieldsChanged();
    return m_fields.back().get();
}

Field* Dataset::addFieldDef(const QString& name, FieldType type, int size, const QString& label,
                            const QVariant& defaultValue)
{
    // Duplicate names are not checked. Two defs with one name make two fields, and findField
    // returns the earlier one.
    m_defs.append({name.toUpper(), type, size, label, defaultValue});
    // The field exists at once, so screens can set its presentation before the table opens.
    buildFieldsFromDefs();
    return findField(name);
}

void Dataset::clearFieldDefs()
{
    if (active())
        close();
    m_defs.clear();
    buildFieldsFromDefs();
}

// Data fields are made anew from m_defs in their order, each taking the presentation settings of
// the old field of the same name, and calculated fields follow with fresh slots. Old data fields
// are parked in m_oldFields so findOldField can reach them during the loop.
void Dataset::buildFieldsFromDefs()
{
    invalidateDerived();
    m_oldFields.clear();
    // Moving the data fields out leaves null pointers in m_fields, which is why the next loop
    // tests f before using it.
    for (auto& f : m_fields)
        if (!f->isCalculated())
            m_oldFields.push_back(std::move(f));
    std::vector<std::unique_ptr<Field>> calc;
    for (auto& f : m_fields)
        if (f && f->isCalculated())
            calc.push_back(std::move(f));
    m_fields.clear();
    for (const Def& d : m_defs) {
        // Storage is the current size, so the defs take slots 0..n-1 in their order.
        auto f = std::make_unique<Field>(this, d.name, d.type, d.size, int(m_fields.size()), false);
        if (!d.label.isEmpty())
            f->setDisplayLabel(d.label);
        // The default value always comes from the def, while the other settings come from the old
        // field.
        f->defaultValue = d.defaultValue;
        if (Field* old = findOldField(d.name)) {
            f->setScale(old->scale());
            f->editMask = old->editMask;
            f->required = old->required;
            f->onGetText = old->onGetText;
            f->onChange = old->onChange;
            f->displayFormat = old->displayFormat;
            f->visible = old->visible;
            f->displayWidth = old->displayWidth;
            f->readOnly = old->readOnly;
            // Only a label that differs from the field name is carried over, and it overrides the
            // def's label.
            if (old->displayLabel() != old->fieldName())
                f->setDisplayLabel(old->displayLabel());
        }
        m_fields.push_back(std::move(f));
    }
    // Calculated fields keep name, type, size, label, format, visibility and width. Edit mask,
    // read-only, required and handlers are not carried.
    for (auto& f : calc) {
        auto nf = std::make_unique<Field>(this, f->fieldName(), f->dataType(), f->size(), int(m_fields.size()), true);
        nf->setDisplayLabel(f->displayLabel() == f->fieldName() ? QString() : f->displayLabel());
        nf->displayFormat = f->displayFormat;
        nf->visible = f->visible;
        nf->displayWidth = f->displayWidth;
        m_fields.push_back(std::move(nf));
    }
    // The old Field objects are destroyed only here, after every setting has been copied from
    // them.
    m_oldFields.clear();
    Q_EMIT fieldsChanged();
}

Field* Dataset::findOldField(const QString& name) const
{
    for (const auto& f : m_oldFields)
        if (f && f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

// ---------------------------------------------------------------- open / close

void Dataset::open()
{
    // An open dataset is not read again; refresh does that.
    if (active())
        return;
    // beforeOpen runs before any row is dropped. An exception from it leaves the dataset closed.
    if (beforeOpen)
        beforeOpen(*this);
    m_rows.clear();
    m_deleted.clear();
    invalidateDerived();
    if (isMemoryTable()) {
        // A memory table builds its fields from the defs only when it has no data fields yet;
        // existing data fields are kept.
        if (!m_defs.isEmpty() && (m_fields.empty() || std::all_of(m_fields.begin(), m_fields.end(),
                                                                   [](const auto& f) { return f->isCalculated(); })))
            buildFieldsFromDefs();
    } else {
        fetch();
    }
    // The state is set before rebuildView, whose afterScroll call is made only when active().
    m_state = State::Browse;
    rebuildView(false);
    Q_EMIT stateChanged();
    if (afterOpen)
        afterOpen(*this);
}

void Dataset::fetch()
{
    if (!m_conn)
        throw DbError("A consulta não tem conexão com o banco de dados.");
    const QString text = sqlText();
    if (text.trimmed().isEmpty())
        throw DbError(QString("A consulta%1 não tem comando.").arg(name.isEmpty() ? QString() : " " + name));
    invalidateDerived();
    // The statement is reused for the same text, so its values from an earlier use are cleared
    // before the new ones are set.
    auto st = m_conn->cachedStatement(text);
    st->clearParams();
    // Explicitly set parameters take precedence; master fields only fill names that were not set.
    QVariantMap values = m_params;
    // A detail whose parameters are named as the master's fields takes their values from its current row.
    if (m_master && m_master->active()) {
        for (const QString& p : st->paramNames()) {
            if (values.contains(p))
                continue;
            if (Field* mf = m_master->findField(p))
                values.insert(p, m_master->isEmpty() ? QVariant() : mf->value());
        }
    }
    st->setParams(values);

    // Rebuild data fields from the result; calculated fields survive with their settings.
    const QList<FbColumn>& cols = st->columns();
    std::vector<std::unique_ptr<Field>> calc;
    bool same = true;
    int dataCount = 0;
    for (const auto& f : m_fields)
        if (!f->isCalculated())
            ++dataCount;
    // The fields are reused only if the data field count equals the column count and, position by
    // position, name and type match the result's columns.
    if (dataCount != cols.size())
        same = false;
    for (int i = 0; same && i < cols.size(); ++i) {
        const Field* f = m_fields[size_t(i)].get();
        if (f->isCalculated() || f->fieldName() != cols[i].name || f->dataType() != cols[i].type)
            same = false;
    }
    // With no data fields yet, fields are built even when the column check passes, so an empty
    // result still emits fieldsChanged.
    if (!same || dataCount == 0) {
        for (auto& f : m_fields)
            if (f->isCalculated())
                calc.push_back(std::move(f));
        m_fields.clear();
        for (const FbColumn& c : cols) {
            // Data fields take slots 0..n-1 in column order, which is the layout of the rows the
            // statement delivers.
            auto f = std::make_unique<Field>(this, c.name, c.type, c.size, int(m_fields.size()), false);
            f->setScale(c.scale);
            f->originTable = c.relation;
            f->originColumn = c.origin;
            m_fields.push_back(std::move(f));
        }
        for (auto& f : calc) {
            // Calculated fields go after the data fields, as in buildFieldsFromDefs. Stored rows
            // are about to be read again, so none needs remapping.
            auto nf = std::make_unique<Field>(this, f->fieldName(), f->dataType(), f->size(), int(m_fields.size()), true);
            nf->setDisplayLabel(f->displayLabel() == f->fieldName() ? QString() : f->displayLabel());
            nf->displayFormat = f->displayFormat;
            nf->visible = f->visible;
            nf->displayWidth = f->displayWidth;
            m_fields.push_back(std::move(nf));
        }
        Q_EMIT fieldsChanged();
    } else {
        // Same columns: presentation settings are reset as a fresh open would.
        for (int i = 0; i < cols.size(); ++i) {
            Field* f = m_fields[size_t(i)].get();
            f->setDisplayLabel({});
            f->displayFormat.clear();
            f->editMask.clear();
            f->visible = true;
            f->readOnly = false;
            f->displayWidth = 0;
            // Handlers are dropped too, so callbacks set after an earlier open must be set again
            // after every fetch that finds the same columns.
            f->onGetText = nullptr;
            f->onChange = nullptr;
        }
    }
    // The statement's row becomes the stored row; it comes with room for the calculated fields.
    const int nslots = slotCount();
    st->query(
        [&](QVariantList& row) {
            row.resize(nslots);
            computeCalc(row);
            m_rows.push_back(std::move(row));
            // Returning true asks for the next row, while refreshRecord and the re-read after a
            // write return false to stop after one row.
            return true;
        },
        nslots);
    // Rows are put in read order before the deleted flags are made, so flag i belongs to the
    // reordered row i.
    sortReadRows();
    m_deleted.assign(m_rows.size(), 0);
}

void Dataset::close()
{
    if (!active())
        return;
    // Views are warned before the rows go, so they stop reading them. Fields and settings survive
    // the close.
    Q_EMIT aboutToReset();
    m_state = State::Inactive;
    m_rows.clear();
    m_deleted.clear();
    invalidateDerived();
    m_view.clear();
    m_buffer.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    m_masterKeyValid = false;
    Q_EMIT rowsReset();
    Q_EMIT stateChanged();
    if (afterClose)
        afterClose(*this);
}

void Dataset::refresh()
{
    if (!active())
        return;
    // A pending edit is posted before the rows are read again.
    checkBrowse();
    if (isMemoryTable())
        return;
    QVariantMap key;
    // The current row's key is taken before its row is dropped.
    if (!isEmpty())
        key = keyValues(m_rows[size_t(m_view[size_t(m_cur)])]);
    const int oldRow = m_cur;
    m_rows.clear();
    fetch();
    rebuildView(false);
    if (!key.isEmpty()) {
        QStringList names;
        QVariantList vals;
        // Key columns are mapped back to field names, by origin column or by name, because find
        // takes field names. Unmatched key columns are skipped, so a partial key may pick an
        // earlier row with the same partial values.
        for (auto it = key.begin(); it != key.end(); ++it) {
            for (const auto& f : m_fields)
                if (f->originColumn.compare(it.key(), Qt::CaseInsensitive) == 0 ||
                    f->fieldName().compare(it.key(), Qt::CaseInsensitive) == 0) {
                    names << f->fieldName();
                    vals << it.value();
                    break;
                }
        }
        // Without a match, the old position is kept within range. For example, row 7 with 5 rows
        // left becomes row 4. With no key the row stays at 0, where rebuildView put it.
        const int r = names.isEmpty() ? -1 : find(names.join(';'), vals);
        if (r >= 0)
            setCurrent(r);
        else if (oldRow >= 0 && !isEmpty())
            setCurrent(std::min(oldRow, recordCount() - 1));
    }
}

void Dataset::refreshRecord()
{
    // Re-reads only the current row by wrapping the dataset's own query in a select filtered by
    // the key values.
    if (!active() || isEmpty() || isMemoryTable())
        return;
    checkBrowse();
    const int sr = m_view[size_t(m_cur)];
    Row& r = m_rows[size_t(sr)];
    const QStringList keys = keyFields();
    QStringList conds;
    QVariantMap vals;
    int k = 0;
    for (const QString& key : keys) {
        Field* f = nullptr;
        for (const auto& ff : m_fields)
            if (!ff->isCalculated() && (ff->originColumn.compare(key, Qt::CaseInsensitive) == 0 ||
                                        ff->fieldName().compare(key, Qt::CaseInsensitive) == 0)) {
                f = ff.get();
                break;
            }
        // If any key column has no data field, nothing is re-read.
        if (!f)
            return;
        // The key parameters TELVA_K0, TELVA_K1, … are inserted after the dataset's own parameters
        // and win over any own parameter with the same name.
        const QString p = QString("TELVA_K%1").arg(k++);
        conds << QString("q.\"%1\" = :%2").arg(f->fieldName(), p);
        vals.insert(p, r[f->storage()]);
    }
    if (conds.isEmpty())
        return;
    // Prepared once per statement and key, as the reads themselves are: a row read again after every change
    // would otherwise pay the engine's preparation each time.
    auto st = m_conn->cachedStatement(QString("select * from (\n%1\n) q where %2").arg(sqlText(), conds.join(" and ")));
    QVariantMap all = m_params;
    for (auto it = vals.begin(); it != vals.end(); ++it)
        all.insert(it.key(), it.value());
    st->clearParams();
    st->setParams(all);
    bool found = false;
    st->query([&](QVariantList& row) {
        // The row is unindexed while it still holds the values it was indexed under, and only when
        // a row actually came back.
        unindexRow(sr);
        // Only data slots are copied; calculated slots are filled by computeCalc below.
        for (int i = 0; i < row.size() && i < slotCount(); ++i)
            if (!m_fields[size_t(i)]->isCalculated())
                r[i] = row[i];
        found = true;
        return false;
    });
    if (found) {
        // If the calculation throws, the row is indexed again with its new values before the
        // exception goes on, so the indexes agree with the stored row.
        try {
            computeCalc(r);
        } catch (...) {
            indexRow(sr);
            throw;
        }
        indexRow(sr);
        // A sort key may have changed in place: the order is no longer known to hold.
        if (!m_index.trimmed().isEmpty())
            m_viewOrdered = false;
        // The row keeps its place in the view even if its keys changed.
        Q_EMIT rowChanged(m_cur);
    }
}

qint64 Dataset::execSql()
{
    if (!m_conn)
        throw DbError("A consulta não tem conexão com o banco de dados.");
    // A fresh statement on each call, not a cached one. A select is read through and its rows are
    // dropped, returning query's result; anything else returns execute's.
    FbStatement st(*m_conn, sqlText());
    st.setParams(m_params);
    if (st.isSelect())
        return st.query([](QVariantList&) { return true; });
    return st.execute();
}

// ---------------------------------------------------------------- view, order, filter

bool Dataset::passes(int storageRow) const
{
    // The flags may be shorter than the rows, for example before fetch assigns them; a row without
    // a flag counts as not deleted.
    if (m_deleted.size() > size_t(storageRow) && m_deleted[size_t(storageRow)])
        return false;
    // The filter applies only while filtering is on, and it receives the storage row index.
    if (m_filtered && m_filter && !m_filter(*this, storageRow))
        return false;
    if (m_master && !m_detailFields.isEmpty() && (isMemoryTable() || !m_masterKeyValid || true)) {
        // If a query parameter is named as a master field, the master's values already went into
        // the query at fetch, so the rows are not compared here. Memory tables always compare.
        const bool paramMode = !isMemoryTable() && !paramNames().isEmpty() && [&] {
            const QStringList mf = m_masterFields.split(';', Qt::SkipEmptyParts);
            for (const QString& p : paramNames())
                for (const QString& m : mf)
                    if (p.compare(m.trimmed(), Qt::CaseInsensitive) == 0)
                        return true;
            return false;
        }();
        if (!paramMode) {
            // With no master row, the detail shows nothing.
            if (!m_master->active() || m_master->isEmpty())
                return false;
            const QStringList df = m_detailFields.split(';', Qt::SkipEmptyParts);
            const QVariantList key = masterKey();
            // Fields are paired by position, the i-th detail field against the i-th master value,
            // and extras on either side are ignored.
            for (int i = 0; i < df.size() && i < key.size(); ++i) {
                const Field* f = findField(df[i].trimmed());
                if (!f)
                    return false;
                const QVariant& v = m_rows[size_t(storageRow)][f->storage()];
                // A null on either side never matches, not even null against null.
                if (v.isNull() || key[i].isNull())
                    return false;
                // Values are compared as variants and then as text, so an int 5 matches the text
                // "5".
                if (v != key[i] && v.toString() != key[i].toString())
                    return false;
            }
        }
    }
    return true;
}

// Three-way result from < and > only: -1, 0 or 1.
template <typename T>
static int ordem(const T& x, const T& y)
{
    return x < y ? -1 : (x > y ? 1 : 0);
}

// A marker outside -1..1, so callers can tell that no in-place comparison was made.
constexpr int kOutroTipo = 2;

// Numbers and dates of one kind (the kinds keys usually have) read in place, without a copy of the value or the
// general machinery; kOutroTipo for any other kind.
static int compareInPlace(const QVariant& a, const QVariant& b)
{
    // Only a's type is read, and b's data is read as the same type. Callers call this only after
    // checking that both types are equal.
    switch (a.typeId()) {
    case QMetaType::LongLong:
        return ordem(*static_cast<const qlonglong*>(a.constData()), *static_cast<const qlonglong*>(b.constData()));
    case QMetaType::Int:
        return ordem(*static_cast<const int*>(a.constData()), *static_cast<const int*>(b.constData()));
    case QMetaType::QDate:
        // Dates are compared by Julian day.
        return ordem(static_cast<const QDate*>(a.constData())->toJulianDay(),
                     static_cast<const QDate*>(b.constData())->toJulianDay());
    default: return kOutroTipo;
    }
}

static int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    // Null or invalid values sort first, and two nulls are equal.
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int ta = a.typeId();
    if (ta == b.typeId()) {
        if (ta == QMetaType::QString)
            return QString::compare(*static_cast<const QString*>(a.constData()), *static_cast<const QString*>(b.constData()), cs);
        if (const int c = compareInPlace(a, b); c != kOutroTipo)
            return c;
    }
    // If only one side is text, both are compared as text. So 10 against "9" is "10" against "9",
    // and 10 sorts first.
    if (ta == QMetaType::QString || b.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), cs);
    // Values QVariant cannot order (unordered or equivalent) count as equal.
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less)
        return -1;
    if (o == QPartialOrdering::Greater)
        return 1;
    return 0;
}

// Texts as the database orders them (see setReadOrder); nulls first and other values as compareValues.
static int compareAsDatabase(const QVariant& a, const QVariant& b)
{
    // Only two texts differ from compareValues: they go by Cp1252::compare, byte order with blank
    // padding and case-sensitive, so "AB" and "AB  " are equal.
    const int ta = a.typeId();
    if (ta == b.typeId()) {
        if (ta == QMetaType::QString)
            return Cp1252::compare(*static_cast<const QString*>(a.constData()), *static_cast<const QString*>(b.constData()));
        if (const int c = compareInPlace(a, b); c != kOutroTipo)
            return c;
    }
    return compareValues(a, b, false);
}

const std::vector<Dataset::SortKey>& Dataset::indexKeys() const
{
    // Parsed once per change of m_index; setIndexFieldNames clears the flag.
    if (!m_indexKeysValid) {
        m_indexKeys = sortKeys(m_index);
        m_indexKeysValid = true;
    }
    return m_indexKeys;
}

// Parses "FIELD [DESC] [CIS];…". For example, "NOME CIS;DATA DESC" gives NOME ascending and
// case-insensitive, then DATA descending. Unknown fields are skipped silently, and words other
// than DESC and CIS are ignored.
std::vector<Dataset::SortKey> Dataset::sortKeys(const QString& fields) const
{
    std::vector<SortKey> keys;
    for (const QString& part : fields.split(';', Qt::SkipEmptyParts)) {
        const QStringList w = part.simplified().split(' ');
        const Field* f = findField(w.value(0));
        if (!f)
            continue;
        SortKey k{f->storage(), false, false};
        for (int i = 1; i < w.size(); ++i) {
            if (w[i].compare("DESC", Qt::CaseInsensitive) == 0)
                k.desc = true;
            else if (w[i].compare("CIS", Qt::CaseInsensitive) == 0)
                k.caseInsensitive = true;
        }
        keys.push_back(k);
    }
    return keys;
}

int Dataset::compareRows(const std::vector<SortKey>& keys, int a, int b) const
{
    const Row& ra = m_rows[size_t(a)];
    const Row& rb = m_rows[size_t(b)];
    // The first key that differs decides and DESC flips its sign. The comparison is compareValues,
    // not the database order used for read rows.
    for (const SortKey& k : keys) {
        const int c = compareValues(ra[k.storage], rb[k.storage], k.caseInsensitive);
        if (c != 0)
            return k.desc ? -c : c;
    }
    return 0;
}

void Dataset::sortReadRows()
{
    // Orders freshly read rows by m_readOrder under the database's own text order.
    const std::vector<SortKey> keys = sortKeys(m_readOrder);
    if (keys.empty() || m_rows.size() < 2)
        return;
    // The keys side by side, so the comparisons do not wander through every row's own allocation.
    const size_t nk = keys.size();
    const size_t n = m_rows.size();
    std::vector<QVariant> chaves;
    chaves.reserve(n * nk);
    // Row-major: the k-th key of row i sits at i*nk + k.
    for (const Row& r : m_rows)
        for (const SortKey& k : keys)
            chaves.push_back(r[k.storage]);
    std::vector<int> ordem(n);
    for (size_t i = 0; i < n; ++i)
        ordem[i] = int(i);
    // Rows that compare equal keep the order read.
    std::sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        const QVariant* ka = &chaves[size_t(a) * nk];
        const QVariant* kb = &chaves[size_t(b) * nk];
        for (size_t i = 0; i < nk; ++i) {
            const int c = compareAsDatabase(ka[i], kb[i]);
            if (c != 0)
                return keys[i].desc ? c > 0 : c < 0;
        }
        // std::sort is not stable, so the read position breaks ties and equal rows keep the order
        // read.
        return a < b;
    });
    std::vector<Row> ordenadas;
    ordenadas.reserve(n);
    // Rows are moved, not copied, into their new order.
    for (int i : ordem)
        ordenadas.push_back(std::move(m_rows[size_t(i)]));
    m_rows = std::move(ordenadas);
}

std::pair<int, int> Dataset::equalRange(int storageRow) const
{
    // Binary searches need the view ordered by the index keys. The result is the half-open range
    // [lo, hi) of view positions whose rows compare equal to storageRow, whether or not that row
    // is in the view. Keys 1,2,2,3 and a row keyed 2 give {1,3}.
    const std::vector<SortKey>& keys = indexKeys();
    const auto less = [&](int a, int b) { return compareRows(keys, a, b) < 0; };
    const auto lo = std::lower_bound(m_view.begin(), m_view.end(), storageRow, less);
    const auto hi = std::upper_bound(lo, m_view.end(), storageRow, less);
    return {int(lo - m_view.begin()), int(hi - m_view.begin())};
}

// Calls nest: each disable needs one enable.
void Dataset::disableControls() { ++m_controlsDisabled; }

void Dataset::enableControls()
{
    // controlsEnabled fires only when the count returns to zero, and an extra enable at zero does
    // nothing.
    if (m_controlsDisabled > 0 && --m_controlsDisabled == 0)
        Q_EMIT controlsEnabled();
}

void Dataset::sortView()
{
    // Without an index the view stays in storage order, which viewPosition's binary search depends
    // on.
    if (m_index.trimmed().isEmpty())
        return;
    // The index is read once, and each row's keys are gathered once, side by side, not looked up through the
    // row for every comparison.
    const std::vector<SortKey>& keys = indexKeys();
    const size_t nk = keys.size();
    const size_t n = m_view.size();
    if (nk == 0 || n < 2)
        return;
    // Pointers into the stored rows, which do not change during the sort.
    std::vector<const QVariant*> chaves(n * nk);
    for (size_t i = 0; i < n; ++i) {
        const Row& r = m_rows[size_t(m_view[i])];
        for (size_t k = 0; k < nk; ++k)
            chaves[i * nk + k] = &r[keys[k].storage];
    }
    std::vector<int> ordem(n);
    for (size_t i = 0; i < n; ++i)
        ordem[i] = int(i);
    // Stable, so rows with equal keys keep their current relative order.
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        const QVariant* const* ka = &chaves[size_t(a) * nk];
        const QVariant* const* kb = &chaves[size_t(b) * nk];
        for (size_t k = 0; k < nk; ++k) {
            const int c = compareValues(*ka[k], *kb[k], keys[k].caseInsensitive);
            if (c != 0)
                return keys[k].desc ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<int> view(n);
    // Maps the sorted positions back to storage rows.
    for (size_t i = 0; i < n; ++i)
        view[i] = m_view[size_t(ordem[i])];
    m_view = std::move(view);
}

void Dataset::rebuildView(bool keepCurrent)
{
    int keepStorage = -1;
    // With keepCurrent, the same stored row stays current at its new place if it is still shown;
    // otherwise the first row becomes current.
    if (keepCurrent && m_cur >= 0 && size_t(m_cur) < m_view.size())
        keepStorage = m_view[size_t(m_cur)];
    m_masterKeyValid = false;
    if (m_master) {
        // The key recorded here lets masterMoved skip a master move that keeps the same key.
        m_lastMasterKey = masterKey();
        m_masterKeyValid = true;
    }
    // The indexes are made again with the rows, whose reading costs as much: not at the first search after it.
    if (m_lookupsStale && !m_lookups.empty())
        buildLookups();
    // Views are warned before the view is cleared.
    Q_EMIT aboutToReset();
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (passes(i))
            m_view.push_back(i);
    sortView();
    m_viewOrdered = true;
    // An empty view gives row -1. Otherwise the current row is the first row, or the kept row's
    // new position.
    int cur = m_view.empty() ? -1 : 0;
    if (keepStorage >= 0) {
        auto it = std::find(m_view.begin(), m_view.end(), keepStorage);
        if (it != m_view.end())
            cur = int(it - m_view.begin());
    }
    m_cur = cur;
    // bof is always true here and eof only when the view is empty.
    m_bof = true;
    m_eof = m_view.empty();
    Q_EMIT rowsReset();
    Q_EMIT currentChanged(m_cur);
    if (afterScroll && active())
        afterScroll(*this);
}

void Dataset::setIndexFieldNames(const QString& names)
{
    m_index = names;
    m_indexKeysValid = false;
    if (active()) {
        // A pending edit is posted before the view is sorted again.
        checkBrowse();
        rebuildView(true);
    }
}

void Dataset::setFilter(std::function<bool(const Dataset&, int)> filter)
{
    m_filter = std::move(filter);
    // The view is rebuilt only while filtering is on; otherwise the filter waits for
    // setFiltered(true).
    if (active() && m_filtered) {
        checkBrowse();
        rebuildView(true);
    }
}

void Dataset::setFiltered(bool on)
{
    m_filtered = on;
    // Rebuilds whenever active, even if the flag did not change.
    if (active()) {
        checkBrowse();
        rebuildView(true);
    }
}

QVariant Dataset::storageValue(int storageRow, const QString& field) const
{
    // The row is a storage index, not a view position, and is not range-checked. An unknown field
    // throws.
    const Field& f = fieldByName(field);
    return m_rows[size_t(storageRow)][f.storage()];
}

int Dataset::find(const QString& fieldsText, const QVariantList& values, int options) const
{
    // Returns the view position of the first matching row in view order, or -1. Every named field
    // must exist, or fieldByName throws. Missing values count as null.
    const QStringList names = fieldsText.split(';', Qt::SkipEmptyParts);
    QList<const Field*> fs;
    for (const QString& n : names)
        fs << &fieldByName(n.trimmed());
    const bool cis = options & CaseInsensitive;
    const bool partial = options & PartialKey;
    // Each value sought is put in its field's kind once, not once per row walked.
    struct Sought {
        QVariant value, coerced;
        bool isNull = true, coercible = false;
    };
    std::vector<Sought> sought(size_t(fs.size()));
    for (int i = 0; i < fs.size(); ++i) {
        Sought& p = sought[size_t(i)];
        p.value = i < values.size() ? values[i] : QVariant();
        p.isNull = !p.value.isValid() || p.value.isNull();
        // A value that fails coercion can still match a text field by its text, but never a
        // non-text field.
        try {
            p.coerced = fs[i]->coerce(p.value);
            p.coercible = true;
        } catch (const DbError&) {
        }
    }
    const auto matches = [&](const Row& row) {
        for (int i = 0; i < fs.size(); ++i) {
            const QVariant& have = row[fs[i]->storage()];
            const Sought& p = sought[size_t(i)];
            const QVariant& want = p.value;
            const bool hn = !have.isValid() || have.isNull();
            // Null matches only null.
            if (hn || p.isNull) {
                if (!(hn && p.isNull))
                    return false;
                continue;
            }
            // If either side is text, the stored value's text is compared. With PartialKey it is a
            // prefix test, so "SIL" matches "SILVA".
            if (have.typeId() == QMetaType::QString || want.typeId() == QMetaType::QString) {
                const QString h = valueText(have);
                const QString w = want.typeId() == QMetaType::QString ? want.toString() : valueText(want);
                const Qt::CaseSensitivity cs = cis ? Qt::CaseInsensitive : Qt::CaseSensitive;
                if (!(partial ? h.startsWith(w, cs) : h.compare(w, cs) == 0))
                    return false;
                continue;
            }
            // Otherwise the coerced value must compare equal to the stored one.
            if (!(p.coercible && compareValues(have, p.coerced, false) == 0))
                return false;
        }
        return true;
    };
    // An indexed field among those sought: only the rows holding its value are looked at, and of those the one
    // first in the current order is the answer, as the walk below would give it.
    if (!m_lookups.empty()) {
        if (m_lookupsStale)
            buildLookups();
        std::vector<int> candidates;
        for (int i = 0; i < fs.size(); ++i) {
            const auto ix = std::find_if(m_lookups.begin(), m_lookups.end(), [&](const LookupIndex& x) {
                return x.storage == fs[i]->storage() && x.storage >= 0;
            });
            const Sought& p = sought[size_t(i)];
            // The first indexed field whose candidates can be listed settles the answer, -1
            // included, because a row outside its candidates cannot hold an equal value.
            if (ix == m_lookups.end() || !p.coercible || !lookupCandidates(*ix, p.value, p.coerced, options, candidates))
                continue;
            int best = -1;
            for (int sr : candidates) {
                if (!matches(m_rows[size_t(sr)]))
                    continue;
                // Candidates come in hash order, so the smallest view position among them is kept.
                const int at = viewPosition(sr);
                if (at >= 0 && (best < 0 || at < best))
                    best = at;
            }
            return best;
        }
    }
    for (int r = 0; r < int(m_view.size()); ++r)
        if (matches(m_rows[size_t(m_view[size_t(r)])]))
            return r;
    return -1;
}

// ---------------------------------------------------------------- lookup indexes

namespace {

// One hash shared by every null, so a null sought finds all null rows, and only those among the
// hashed rows.
constexpr size_t kNullHash = 0x51ed270b27902f5dULL;

// The hash of a value under the comparison find makes within one field (null: no hash that agrees with it, the
// row is always looked at). A text field compares texts; any other field compares its own kind of value: all
// numbers by value whatever their kind, a date as a date. A value of another kind than its field's (which find
// compares in ways no hash follows) has none.
std::optional<size_t> lookupHash(const QVariant& v, FieldType type, bool text)
{
    if (!v.isValid() || v.isNull())
        return kNullHash;
    const int t = v.typeId();
    // A text field's own values are hashed as texts by the caller; anything else there is compared by its text
    // in ways that depend on its kind.
    if (text)
        return std::nullopt;
    // All integer kinds hash as qint64, so an int 5 and a long long 5 land together.
    if (isNumericType(type)) {
        switch (t) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong: return qHash(qint64(v.toLongLong()));
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const qulonglong x = v.toULongLong();
            // Unsigned values above the qint64 range get no hash and go to the odd rows.
            return x > qulonglong(std::numeric_limits<qint64>::max()) ? std::nullopt
                                                                    : std::optional<size_t>(qHash(qint64(x)));
        }
        case QMetaType::Float:
        case QMetaType::Double: {
            const double d = v.toDouble();
            if (std::isnan(d))
                return std::nullopt;
            // A whole number hashes as the integer it equals.
            if (d == std::trunc(d) && std::abs(d) < 9.0e18)
                return qHash(qint64(d));
            return qHash(d);
        }
        default: return std::nullopt;
        }
    }
    switch (type) {
    case FieldType::Date:
        if (t == QMetaType::QDate)
            return qHash(v.toDate().toJulianDay()) ^ 0x1d;
        return std::nullopt;
    case FieldType::DateTime:
        if (t == QMetaType::QDateTime)
            return qHash(v.toDateTime().toMSecsSinceEpoch()) ^ 0x2d;
        return std::nullopt;
    case FieldType::Time:
        if (t == QMetaType::QTime)
            return qHash(v.toTime().msecsSinceStartOfDay()) ^ 0x3d;
        return std::nullopt;
    case FieldType::Boolean:
        // Booleans hash as 0 or 1.
        if (t == QMetaType::Bool)
            return qHash(qint64(v.toBool()));
        return std::nullopt;
    default: return std::nullopt;
    }
}

// A text hashes as itself: all a text field's index hashes.
size_t textHash(const QString& s) { return qHash(s); }

// The hash of a value stored in an indexed field (null: the row is always looked at).
std::optional<size_t> storedHash(const QVariant& v, FieldType type, bool text)
{
    // A text field's strings hash as texts. Other values stored there fall to lookupHash, which
    // gives none unless they are null, so those rows go to the odd set.
    if (text && v.typeId() == QMetaType::QString && !v.isNull())
        return textHash(*static_cast<const QString*>(v.constData()));
    return lookupHash(v, type, text);
}

} // namespace

void Dataset::addLookupIndex(const QString& field)
{
    // The entry starts empty; buildLookups resolves its field and fills it.
    if (hasLookupIndex(field))
        return;
    LookupIndex ix;
    ix.field = field.toUpper();
    m_lookups.push_back(std::move(ix));
    invalidateDerived();
}

void Dataset::removeLookupIndex(const QString& field)
{
    const QString f = field.toUpper();
    // Nothing else needs rebuilding; the other indexes are untouched.
    m_lookups.erase(std::remove_if(m_lookups.begin(), m_lookups.end(), [&](const LookupIndex& x) { return x.field == f; }),
                    m_lookups.end());
}

bool Dataset::hasLookupIndex(const QString& field) const
{
    const QString f = field.toUpper();
    return std::any_of(m_lookups.begin(), m_lookups.end(), [&](const LookupIndex& x) { return x.field == f; });
}

void Dataset::buildLookups() const
{
    // The stale flag is cleared first because indexRow does nothing while it is set.
    m_lookupsStale = false;
    for (LookupIndex& ix : m_lookups) {
        ix.rows.clear();
        ix.odd.clear();
        const Field* f = findField(ix.field);
        // A field that is not found leaves storage at -1, which indexRow, unindexRow and find all
        // skip.
        ix.storage = f ? f->storage() : -1;
        ix.text = f && isTextType(f->dataType());
        if (f)
            ix.rows.reserve(qsizetype(m_rows.size()));
    }
    // Deleted rows are skipped inside indexRow.
    for (int sr = 0; sr < int(m_rows.size()); ++sr)
        indexRow(sr);
}

void Dataset::indexRow(int storageRow) const
{
    // While stale, a later full rebuild covers the row. Deleted rows are never indexed.
    if (m_lookupsStale || (size_t(storageRow) < m_deleted.size() && m_deleted[size_t(storageRow)]))
        return;
    const Row& r = m_rows[size_t(storageRow)];
    for (LookupIndex& ix : m_lookups) {
        if (ix.storage < 0 || ix.storage >= r.size())
            continue;
        // Many rows may share a hash. Rows whose value has no hash go to the odd set and become
        // candidates for every search.
        if (const std::optional<size_t> h = storedHash(r[ix.storage], m_fields[size_t(ix.storage)]->dataType(), ix.text))
            ix.rows.insert(*h, storageRow);
        else
            ix.odd.insert(storageRow);
    }
}

void Dataset::unindexRow(int storageRow) const
{
    // The hash is recomputed from the row's values, so they must be the ones it was indexed with.
    // That is why post and refreshRecord call this before overwriting the row.
    if (m_lookupsStale)
        return;
    const Row& r = m_rows[size_t(storageRow)];
    for (LookupIndex& ix : m_lookups) {
        if (ix.storage < 0 || ix.storage >= r.size())
            continue;
        if (ix.odd.remove(storageRow))
            continue;
        if (const std::optional<size_t> h = storedHash(r[ix.storage], m_fields[size_t(ix.storage)]->dataType(), ix.text))
            ix.rows.remove(*h, storageRow);
    }
}

bool Dataset::lookupCandidates(const LookupIndex& ix, const QVariant& raw, const QVariant& coerced, int options,
                               std::vector<int>& out) const
{
    // Returns false when the index cannot answer, and find then walks the view. Candidates are
    // only possible matches, and find checks each with matches.
    out.clear();
    const bool rawNull = !raw.isValid() || raw.isNull();
    std::optional<size_t> h;
    if (rawNull) {
        h = kNullHash;
    } else if (ix.text) {
        // Texts are compared as the user typed them: any other comparison walks the rows.
        if (options != 0)
            return false;
        // A non-text value sought in a text field is hashed by its valueText, as matches compares
        // it.
        h = textHash(raw.typeId() == QMetaType::QString ? raw.toString() : valueText(raw));
    } else {
        // A text sought among numbers or dates is compared as text, which no hash of theirs follows.
        if (raw.typeId() == QMetaType::QString)
            return false;
        h = lookupHash(coerced, m_fields[size_t(ix.storage)]->dataType(), false);
        if (!h)
            return false;
    }
    // Rows under the hash, then every odd row.
    const auto [lo, hi] = ix.rows.equal_range(*h);
    for (auto it = lo; it != hi; ++it)
        out.push_back(*it);
    for (int sr : ix.odd)
        out.push_back(sr);
    return true;
}

int Dataset::viewPosition(int storageRow) const
{
    if (size_t(storageRow) < m_deleted.size() && m_deleted[size_t(storageRow)])
        return -1;
    // In a sorted view the row can sit only among its equal-key neighbours.
    if (!m_index.trimmed().isEmpty()) {
        const auto [lo, hi] = equalRange(storageRow);
        for (int i = lo; i < hi; ++i)
            if (m_view[size_t(i)] == storageRow)
                return i;
    } else {
        // Without an index the view is in storage order after a rebuild, so a binary search finds
        // the row.
        const auto it = std::lower_bound(m_view.begin(), m_view.end(), storageRow);
        if (it != m_view.end() && *it == storageRow)
            return int(it - m_view.begin());
    }
    // Found in its place, or known not to be shown (filtered out, another master's row) when the order holds.
    if (m_viewOrdered)
        return -1;
    // After an insert in the middle or an edit that changed a key in place, positions are no
    // longer known, so the view is walked.
    const auto it = std::find(m_view.begin(), m_view.end(), storageRow);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

bool Dataset::locate(const QString& fields, const QVariantList& values, int options)
{
    if (!active())
        return false;
    // A pending edit is posted first. No match leaves the current row unchanged.
    checkBrowse();
    const int r = find(fields, values, options);
    if (r < 0)
        return false;
    setCurrent(r);
    return true;
}

// ---------------------------------------------------------------- navigation

const Dataset::Row* Dataset::currentRow() const
{
    // Null when there is no current row.
    if (m_cur < 0 || size_t(m_cur) >= m_view.size())
        return nullptr;
    return &m_rows[size_t(m_view[size_t(m_cur)])];
}

Dataset::Row* Dataset::rowForRead() const
{
    // The row being calculated comes first, then the edit buffer, then the current stored row.
    if (m_calcRow)
        return m_calcRow;
    if (m_state == State::Edit || m_state == State::Insert)
        return const_cast<Row*>(&m_buffer);
    return const_cast<Row*>(currentRow());
}

void Dataset::setCurrent(int row, bool notify)
{
    // No range check here. Both eof and bof are set to whether the view is empty, and callers
    // adjust them afterwards.
    m_cur = row;
    m_eof = m_view.empty();
    m_bof = m_view.empty();
    if (notify) {
        Q_EMIT currentChanged(m_cur);
        if (afterScroll)
            afterScroll(*this);
    }
}

void Dataset::checkBrowse()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

void Dataset::setRow(int row)
{
    if (!active() || m_view.empty())
        return;
    checkBrowse();
    // For example, -3 becomes 0 and 99 becomes 9 when there are 10 rows.
    row = std::clamp(row, 0, recordCount() - 1);
    if (row == m_cur) {
        m_eof = m_bof = false;
        return;
    }
    setCurrent(row);
    m_eof = m_bof = false;
}

void Dataset::first()
{
    if (!active())
        return;
    checkBrowse();
    if (!m_view.empty() && m_cur != 0)
        setCurrent(0);
    // bof is true even when the current row was already 0.
    m_bof = true;
    m_eof = m_view.empty();
}

void Dataset::last()
{
    if (!active())
        return;
    checkBrowse();
    if (!m_view.empty() && m_cur != recordCount() - 1)
        setCurrent(recordCount() - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void Dataset::next()
{
    if (!active())
        return;
    checkBrowse();
    // At the last row eof becomes true without moving, so a loop of next calls ends on the last
    // row with eof set.
    if (m_view.empty() || m_cur >= recordCount() - 1) {
        m_eof = true;
        return;
    }
    setCurrent(m_cur + 1);
    m_eof = m_bof = false;
}

void Dataset::prior()
{
    if (!active())
        return;
    checkBrowse();
    // At the first row bof becomes true without moving.
    if (m_view.empty() || m_cur <= 0) {
        m_bof = true;
        return;
    }
    setCurrent(m_cur - 1);
    m_eof = m_bof = false;
}

QVariant Dataset::valueAt(int row, int fieldIndex) const
{
    // A row being edited shows its new values; a row being appended is not in the view until it is posted,
    // so the current row keeps showing its own.
    if (row == m_cur && m_state == State::Edit)
        return m_buffer.value(m_fields[size_t(fieldIndex)]->storage());
    // Out-of-range positions give a null value, as do slots past the end of the row through
    // value().
    if (row < 0 || size_t(row) >= m_view.size())
        return QVariant();
    return m_rows[size_t(m_view[size_t(row)])].value(m_fields[size_t(fieldIndex)]->storage());
}

QString Dataset::displayTextAt(int row, int fieldIndex) const
{
    // The field's display rules turn the value into text.
    return m_fields[size_t(fieldIndex)]->displayTextOf(valueAt(row, fieldIndex));
}

// ---------------------------------------------------------------- editing

void Dataset::setState(State s)
{
    // The signal fires only on a real change.
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged();
}

void Dataset::computeCalc(Row& r)
{
    if (!onCalcFields)
        return;
    bool any = false;
    for (const auto& f : m_fields)
        if (f->isCalculated()) {
            any = true;
            break;
        }
    if (!any)
        return;
    // The previous row is restored afterwards, even on an exception, so a nested calculation
    // leaves rowForRead pointing where it was.
    Row* saved = m_calcRow;
    m_calcRow = &r;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_calcRow = saved;
        throw;
    }
    m_calcRow = saved;
}

void Dataset::append()
{
    if (!active())
        throw DbError(QString("A tabela%1 não está aberta.").arg(name.isEmpty() ? QString() : " " + name));
    // A pending edit is posted before the new row starts, and an exception from beforeInsert stops
    // the append.
    checkBrowse();
    if (beforeInsert)
        beforeInsert(*this);
    // One slot per field, holding the field defaults where set.
    m_buffer = Row(slotCount());
    for (const auto& f : m_fields)
        if (f->defaultValue.isValid())
            m_buffer[f->storage()] = f->defaultValue;
    // Per-field assignment flags; an insert writes only the assigned columns.
    m_assigned.assign(m_fields.size(), 0);
    // By default the new row goes after the last view row.
    m_insertAt = recordCount();
    m_modified = false;
    setState(State::Insert);
    if (onNewRecord)
        onNewRecord(*this);
}

void Dataset::insert()
{
    append();
    // Set after append, so onNewRecord still sees the end position. With no current row, the new
    // row goes at 0.
    m_insertAt = m_cur < 0 ? 0 : m_cur;
}

void Dataset::edit()
{
    if (!active() || isEmpty())
        throw DbError(QString("Não há registro para editar%1.").arg(name.isEmpty() ? QString() : " em " + name));
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // m_old keeps the stored values; an update writes only the columns that differ from it and
    // finds the row by its old key.
    m_buffer = *currentRow();
    m_old = m_buffer;
    m_assigned.assign(m_fields.size(), 0);
    m_modified = false;
    setState(State::Edit);
}

void Dataset::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // An appended row was never in the view, so dropping the buffer undoes it.
    m_buffer.clear();
    m_old.clear();
    setState(State::Browse);
    // Views redraw the current row from its stored values, since valueAt showed the buffer during
    // the edit.
    if (m_cur >= 0)
        Q_EMIT rowChanged(m_cur);
}

QString Dataset::updatingTable() const
{
    if (!m_updTable.isEmpty())
        return m_updTable;
    // An explicit updating table wins; otherwise the first table of the SQL is used.
    return SqlText::firstTable(sqlText());
}

QStringList Dataset::keyFields() const
{
    // An explicit list is upper-cased. Otherwise the table's primary key comes from the
    // connection, and there is none without a table or a connection.
    if (!m_keyFields.isEmpty()) {
        QStringList k;
        for (const QString& s : m_keyFields.split(';', Qt::SkipEmptyParts))
            k << s.trimmed().toUpper();
        return k;
    }
    const QString t = updatingTable();
    if (t.isEmpty() || !m_conn)
        return {};
    return m_conn->primaryKey(t);
}

QVariantMap Dataset::keyValues(const Row& r) const
{
    QVariantMap out;
    // Maps key column name to value. A memory table has no key, and key columns without a data
    // field are left out.
    if (isMemoryTable())
        return out;
    for (const QString& k : keyFields())
        for (const auto& f : m_fields)
            if (!f->isCalculated() && (f->originColumn.compare(k, Qt::CaseInsensitive) == 0 ||
                                       f->fieldName().compare(k, Qt::CaseInsensitive) == 0)) {
                out.insert(k, r.value(f->storage()));
                break;
            }
    return out;
}

void Dataset::mergeReturned(Row& r, const QStringList& cols, const QVariantList& vals)
{
    const QString t = updatingTable();
    // Returned values pair with cols by position and are written into every data field taken from
    // that column of the updating table.
    for (int i = 0; i < cols.size() && i < vals.size(); ++i)
        for (const auto& f : m_fields)
            if (!f->isCalculated() && f->originTable.compare(t, Qt::CaseInsensitive) == 0 &&
                f->originColumn.compare(cols[i], Qt::CaseInsensitive) == 0)
                r[f->storage()] = vals[i];
}

void Dataset::postToDatabase()
{
    const QString table = updatingTable();
    if (table.isEmpty())
        throw DbError(QString("Não é possível gravar: a consulta%1 não indica a tabela.")
                          .arg(name.isEmpty() ? QString() : " " + name));
    // Columns of the table that this dataset carries (joined and computed columns are read-only).
    QStringList allCols;
    QList<Field*> writable;
    // Data fields taken from the updating table, one per column. Later fields repeating a column
    // are not written.
    for (const auto& f : m_fields) {
        if (f->isCalculated() || f->originColumn.isEmpty() || f->originTable.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        if (allCols.contains(f->originColumn, Qt::CaseInsensitive))
            continue;
        allCols << f->originColumn;
        writable << f.get();
    }
    // Every written column is returned, so values the database sets itself come back into the
    // buffer.
    const QString returning = allCols.isEmpty() ? QString() : " returning " + allCols.join(", ");
    // A value the table refuses is named as the user sees its field ("Proprietário", not NOME_PRO).
    auto executar = [&](FbStatement& st) {
        try {
            return st.execute();
        } catch (const DbError& e) {
            // When the database names the refused column, the error is thrown again carrying its
            // field's label.
            if (!e.field().isEmpty())
                for (Field* f : writable)
                    if (f->originColumn.compare(e.field(), Qt::CaseInsensitive) == 0)
                        throw e.withFieldLabel(f->displayLabel());
            throw;
        }
    };
    // Read-only columns beside the table's own ones are read again after the write.
    const bool hasOthers = std::any_of(m_fields.begin(), m_fields.end(), [&](const auto& f) {
        // True if any data field is not from the updating table or has no origin column; such
        // values are read again after the write.
        return !f->isCalculated() && !writable.contains(f.get()) &&
               !(f->originTable.compare(table, Qt::CaseInsensitive) == 0 && !f->originColumn.isEmpty());
    });

    if (m_state == State::Insert) {
        QStringList cols, params;
        QVariantMap values;
        for (Field* f : writable) {
            // Only fields assigned since append are inserted, and the rest take the table's
            // defaults. With none assigned, "default values" is used.
            if (!m_assigned[size_t(f->index())])
                continue;
            cols << f->originColumn;
            params << ":" + f->originColumn;
            values.insert(f->originColumn.toUpper(), m_buffer[f->storage()]);
        }
        const QString sql = cols.isEmpty()
                                ? QString("insert into %1 default values%2").arg(table, returning)
                                : QString("insert into %1 (%2) values (%3)%4")
                                      .arg(table, cols.join(", "), params.join(", "), returning);
        auto st = m_conn->cachedStatement(sql);
        st->clearParams();
        st->setParams(values);
        executar(*st);
        mergeReturned(m_buffer, allCols, st->returned());
    } else {
        QStringList sets;
        QVariantMap values;
        for (Field* f : writable) {
            const QVariant& nv = m_buffer[f->storage()];
            const QVariant& ov = m_old[f->storage()];
            const bool nn = !nv.isValid() || nv.isNull();
            const bool on = !ov.isValid() || ov.isNull();
            // A column is written when its nullness changed or both values are set and differ:
            // null to 0 is written, null to null is not.
            if (nn == on && (nn || nv == ov))
                continue;
            sets << QString("%1 = :%1").arg(f->originColumn);
            values.insert(f->originColumn.toUpper(), nv);
        }
        // Nothing changed, so there is no update and no re-read.
        if (sets.isEmpty())
            return;
        const QStringList keys = keyFields();
        QStringList conds;
        int k = 0;
        for (const QString& key : keys) {
            Field* kf = nullptr;
            for (Field* f : writable)
                if (f->originColumn.compare(key, Qt::CaseInsensitive) == 0)
                    kf = f;
            if (!kf)
                throw DbError(QString("Não é possível gravar em %1: a consulta não traz a chave %2.").arg(table, key));
            const QString p = QString("TELVA_OLD%1").arg(k++);
            conds << QString("%1 = :%2").arg(kf->originColumn, p);
            // The where clause uses the old key values, so a row whose key was edited is still
            // found.
            values.insert(p, m_old[kf->storage()]);
        }
        if (conds.isEmpty())
            throw DbError(QString("Não é possível gravar em %1: a tabela não tem chave.").arg(table));
        const QString sql =
            QString("update %1 set %2 where %3%4").arg(table, sets.join(", "), conds.join(" and "), returning);
        auto st = m_conn->cachedStatement(sql);
        st->clearParams();
        st->setParams(values);
        const qint64 n = executar(*st);
        // Zero rows updated is an error: the row is gone or its key changed in the database.
        if (n == 0)
            throw DbError(QString("O registro de %1 não foi encontrado para gravação; ele pode ter sido excluído.").arg(table));
        mergeReturned(m_buffer, allCols, st->returned());
    }
    if (hasOthers) {
        // Computed and joined columns: read the row again through the dataset's own query.
        QStringList conds;
        QVariantMap vals = m_params;
        int k = 0;
        // The re-read uses the key now in the buffer, which for an insert came back through
        // returning.
        for (const QString& key : keyFields()) {
            Field* kf = nullptr;
            for (Field* f : writable)
                if (f->originColumn.compare(key, Qt::CaseInsensitive) == 0)
                    kf = f;
            // If a key column is not writable, the re-read is skipped.
            if (!kf) {
                conds.clear();
                break;
            }
            const QString p = QString("TELVA_K%1").arg(k++);
            conds << QString("q.\"%1\" = :%2").arg(kf->fieldName(), p);
            vals.insert(p, m_buffer[kf->storage()]);
        }
        if (!conds.isEmpty()) {
            try {
                auto st = m_conn->cachedStatement(
                    QString("select * from (\n%1\n) q where %2").arg(sqlText(), conds.join(" and ")));
                st->clearParams();
                st->setParams(vals);
                st->query([&](QVariantList& row) {
                    for (int i = 0; i < row.size() && i < slotCount(); ++i)
                        if (!m_fields[size_t(i)]->isCalculated())
                            m_buffer[i] = row[i];
                    // Only the first row is taken.
                    return false;
                });
            } catch (const DbError&) {
                // The row is saved; its computed columns are shown again at the next open.
            }
        }
    }
}

void Dataset::post()
{
    // Order: beforePost, the database write, calculation, then the row is stored. If the write
    // throws, the state and buffer stay as they were.
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (beforePost)
        beforePost(*this);
    if (!isMemoryTable())
        postToDatabase();
    computeCalc(m_buffer);
    // A sorted table puts the posted row at its place in the order without sorting the other rows again
    // (the same place a stable sort would give it), so filling a sorted grid row by row stays cheap and
    // its views are told of one row, not of a new table.
    const bool sorted = !m_index.trimmed().isEmpty();
    if (m_state == State::Insert) {
        // The new row always goes at the end of storage, with a flag of its own.
        m_rows.push_back(m_buffer);
        m_deleted.push_back(0);
        const int sr = int(m_rows.size()) - 1;
        indexRow(sr);
        // In a sorted view the wanted place is clamped into the range of equal keys.
        int at = std::clamp(m_insertAt, 0, recordCount());
        if (sorted) {
            const auto [lo, hi] = equalRange(sr);
            at = std::clamp(at, lo, hi);
        } else if (at != recordCount()) {
            m_viewOrdered = false;   // the newest storage row, shown before older ones
        }
        // Views asked about rows while they are told of the new one read stored rows, not the edit buffer.
        m_buffer.clear();
        setState(State::Browse);
        Q_EMIT rowAboutToBeInserted(at);
        m_view.insert(m_view.begin() + at, sr);
        m_cur = at;
        Q_EMIT rowInserted(at);
        m_eof = m_bof = false;
        Q_EMIT currentChanged(m_cur);
    } else {
        const int sr = m_view[size_t(m_cur)];
        unindexRow(sr);
        // The stored row is replaced in place, unindexed before and indexed after.
        m_rows[size_t(sr)] = m_buffer;
        indexRow(sr);
        m_buffer.clear();
        m_old.clear();
        setState(State::Browse);
        const int last = recordCount() - 1;
        const std::vector<SortKey>& keys = indexKeys();
        // The row stays put if it still fits between its neighbours. With keys 1,3,5, editing 3 to
        // 4 stays; editing it to 6 moves it after 5.
        const bool inPlace = !sorted || ((m_cur == 0 || compareRows(keys, m_view[size_t(m_cur - 1)], sr) <= 0) &&
                                         (m_cur == last || compareRows(keys, sr, m_view[size_t(m_cur + 1)]) <= 0));
        if (inPlace) {
            Q_EMIT rowChanged(m_cur);
        } else {
            // A moved row is signalled as a reset. Its range is found with the row taken out, and
            // its old position is clamped into it.
            Q_EMIT aboutToReset();
            m_view.erase(m_view.begin() + m_cur);
            const auto [lo, hi] = equalRange(sr);
            m_cur = std::clamp(m_cur, lo, hi);
            m_view.insert(m_view.begin() + m_cur, sr);
            Q_EMIT rowsReset();
            Q_EMIT currentChanged(m_cur);
        }
    }
    if (afterPost)
        afterPost(*this);
}

void Dataset::remove()
{
    if (!active() || isEmpty())
        throw DbError(QString("Não há registro para excluir%1.").arg(name.isEmpty() ? QString() : " em " + name));
    // A row not yet posted is only discarded, and nothing is deleted.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is discarded, not posted, before the stored row is deleted.
    if (m_state == State::Edit)
        cancel();
    if (beforeDelete)
        beforeDelete(*this);
    const int sr = m_view[size_t(m_cur)];
    if (!isMemoryTable()) {
        const QString table = updatingTable();
        const QVariantMap key = keyValues(m_rows[size_t(sr)]);
        // Without a table or key it throws before anything changes.
        if (table.isEmpty() || key.isEmpty())
            throw DbError(QString("Não é possível excluir: a consulta%1 não indica a tabela ou a chave.")
                              .arg(name.isEmpty() ? QString() : " " + name));
        QStringList conds;
        QVariantMap vals;
        int k = 0;
        for (auto it = key.begin(); it != key.end(); ++it) {
            const QString p = QString("TELVA_OLD%1").arg(k++);
            // Key names from keyValues serve as column names.
            conds << QString("%1 = :%2").arg(it.key(), p);
            vals.insert(p, it.value());
        }
        auto st = m_conn->cachedStatement(QString("delete from %1 where %2").arg(table, conds.join(" and ")));
        st->clearParams();
        st->setParams(vals);
        st->execute();
    }
    unindexRow(sr);
    // The storage row is kept and flagged, so the storage indexes held by the view and the lookups
    // stay valid.
    m_deleted[size_t(sr)] = 1;
    const int at = m_cur;
    Q_EMIT rowAboutToBeRemoved(at);
    m_view.erase(m_view.begin() + at);
    Q_EMIT rowRemoved(at);
    // The row that followed becomes current at the same position, or the new last row when the
    // last was removed.
    m_cur = m_view.empty() ? -1 : std::min(at, recordCount() - 1);
    m_eof = m_view.empty();
    Q_EMIT currentChanged(m_cur);
    if (afterDelete)
        afterDelete(*this);
}

void Dataset::emptyTable()
{
    // A closed dataset is just opened; nothing is deleted in the database.
    if (!active()) {
        open();
        return;
    }
    cancel();
    m_rows.clear();
    m_deleted.clear();
    invalidateDerived();
    rebuildView(false);
}

// Only for memory tables: the rows are replaced without insert events, each padded or cut to the
// slot count and calculated.
void Dataset::setRows(std::vector<QVariantList> rows)
{
    if (!isMemoryTable())
        throw DbError(QStringLiteral("A tabela %1 não é uma tabela em memória.").arg(name));
    if (!active())
        open();
    cancel();
    const int lugares = slotCount();
    for (Row& r : rows) {
        r.resize(lugares);
        computeCalc(r);
    }
    m_rows = std::move(rows);
    m_deleted.assign(m_rows.size(), 0);
    invalidateDerived();
    rebuildView(false);
}

// Values go to fields by position. Calculated fields and extra values are skipped, and append and
// post apply handlers and sorted placement.
void Dataset::appendRecord(const QVariantList& values)
{
    append();
    for (int i = 0; i < values.size() && i < fieldCount(); ++i)
        if (!field(i)->isCalculated())
            field(i)->setValue(values[i]);
    post();
}

void Dataset::copyFrom(const Dataset& source)
{
    // An empty memory table first takes the source's data fields by name, type and size.
    if (isMemoryTable() && m_defs.isEmpty() && m_fields.empty()) {
        for (Field* f : source.fields())
            if (!f->isCalculated())
                addFieldDef(f->fieldName(), f->dataType(), f->size());
    }
    if (!active())
        open();
    QList<QPair<Field*, int>> map;
    // Fields are matched by name; fields missing from the source stay at their defaults.
    for (Field* f : fields())
        if (!f->isCalculated())
            if (Field* sf = source.findField(f->fieldName()))
                map.append({f, sf->index()});
    const ControlsDisabled suspended(this);
    // The source is read by view position, so its filter and order decide which rows come and in
    // what order.
    for (int r = 0; r < source.recordCount(); ++r) {
        append();
        for (const auto& m : map)
            m.first->setValue(source.valueAt(r, m.second));
        post();
    }
}

// ---------------------------------------------------------------- master-detail

QVariantList Dataset::masterKey() const
{
    QVariantList key;
    // The master's current values for its named fields. Names not found are skipped, and the key
    // is empty when the master has no row.
    if (!m_master || !m_master->active() || m_master->isEmpty())
        return key;
    for (const QString& n : m_masterFields.split(';', Qt::SkipEmptyParts))
        if (Field* f = m_master->findField(n.trimmed()))
            key << f->value();
    return key;
}

void Dataset::setMasterSource(Dataset* master, const QString& masterFields, const QString& detailFields)
{
    // Earlier connections are cut before new ones are made.
    for (auto& c : m_masterConn)
        disconnect(c);
    m_master = master;
    m_masterFields = masterFields;
    // Without detail field names, the master field names are used for both sides.
    m_detailFields = detailFields.isEmpty() ? masterFields : detailFields;
    if (!master) {
        m_masterFields.clear();
        m_detailFields.clear();
        if (active())
            rebuildView(true);
        return;
    }
    m_masterConn[0] = connect(master, &Dataset::currentChanged, this, [this] { masterMoved(); });
    m_masterConn[1] = connect(master, &Dataset::rowsReset, this, [this] { masterMoved(); });
    // Only a change to the master's current row moves the detail.
    m_masterConn[2] = connect(master, &Dataset::rowChanged, this, [this](int r) {
        if (m_master && r == m_master->row())
            masterMoved();
    });
    // A detail that is already open follows the master at once.
    if (active())
        masterMoved();
}

void Dataset::masterMoved()
{
    if (!active() || !m_master)
        return;
    const QVariantList key = masterKey();
    // Nothing happens if the key is the one recorded at the last rebuild.
    if (m_masterKeyValid && key == m_lastMasterKey)
        return;
    // A pending edit is discarded, not posted.
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    bool paramMode = false;
    if (!isMemoryTable()) {
        const QStringList ps = paramNames();
        for (const QString& p : ps)
            if (m_master->findField(p))
                paramMode = true;
    }
    // When a query parameter is named as a master field, the rows are read again with the new
    // values; otherwise the rows already read are just filtered again.
    if (paramMode) {
        m_rows.clear();
        m_deleted.clear();
        fetch();
    }
    rebuildView(false);
}
