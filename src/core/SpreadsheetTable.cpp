/*
 * Stores a sheet sparsely: rows sorted by row number, each with its cells sorted by column, and
 * each cell a 16-byte record whose kind says how its 64-bit payload is read back. Every setter
 * goes through place, which finds or inserts the cell and grows the rectangle, and then through
 * put or putBoxed, which fill it. value finds a cell by two binary searches and valueOf turns it
 * back into a QVariant. Texts are appended end to end into large shared blocks and referred to by
 * block index and position; values with no compact form live in m_boxed and are referred to by
 * index.
 */
#include "SpreadsheetTable.h"
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// Characters of one block of texts: big enough that a sheet of texts needs few, small enough that a small sheet
// does not notice it. A text of kMaxText characters always fits in a new block.
constexpr qsizetype kTextBlock = qsizetype(1) << 18;
// blockFor opens a fresh block whenever a text would not fit in the current one, so this is what
// keeps any text of up to kMaxText characters from spanning two blocks.
static_assert(kTextBlock >= SpreadsheetTable::kMaxText);

// Offsets of whole minutes up to 18 hours either side of UTC fit the cell's 16-bit extra field;
// setDateTime boxes any other offset.
constexpr int kMaxOffsetMinutes = 18 * 60;

} // namespace

QVariant SpreadsheetTable::value(int row, int column) const
{
    // Both counts only grow as cells are placed, so a position at or past them holds nothing and
    // the searches are skipped.
    if (row < 0 || column < 0 || row >= m_rowCount || column >= m_columns)
        return {};
    const auto r = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                    [](const Row& a, int b) { return a.row < b; });
    if (r == m_rows.end() || r->row != row)
        return {};
    const auto c = std::lower_bound(r->cells.begin(), r->cells.end(), column,
                                    [](const Cell& a, int b) { return a.column < b; });
    return c != r->cells.end() && c->column == column ? valueOf(*c) : QVariant();
}

QVariant SpreadsheetTable::valueOf(const Cell& c) const
{
    switch (c.kind) {
    case Kind::Integer: return qlonglong(c.integer);
    case Kind::Real: return c.real;
    // Dates are kept as Julian day numbers and times as milliseconds since midnight, the forms
    // setDate and setTime took from Qt.
    case Kind::Date: return QDate::fromJulianDay(c.integer);
    case Kind::Time: return QTime::fromMSecsSinceStartOfDay(int(c.integer));
    case Kind::DateTime:
        // extra holds the offset in minutes as a 16-bit two's-complement value, and the cast to
        // qint16 brings back its sign: 65356 becomes -180, an offset of -10,800 seconds.
        return QDateTime::fromMSecsSinceEpoch(c.integer, Qt::OffsetFromUTC, int(qint16(c.extra)) * 60);
    case Kind::Boolean: return c.integer != 0;
    case Kind::Text: {
        // The high 32 bits pick the block and the low 32 bits the first character in it; the
        // length comes from extra.
        const QString& block = m_texts[size_t(c.integer >> 32)];
        return QString(block.constData() + (c.integer & 0xffffffff), qsizetype(c.extra));
    }
    // The index was set by putBoxed; a slot that place emptied reads back as a null QVariant.
    case Kind::Boxed: return m_boxed[size_t(c.integer)];
    }
    return {};
}

QString SpreadsheetTable::text(int row, int column) const { return displayText(value(row, column)); }

QString SpreadsheetTable::displayText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QString:
        return value.toString();
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return QString::number(d);
        // Shortest digits that give the value back, in fixed notation.
        QString s = QString::number(d, 'f', QLocale::FloatingPointShortest);
        // Only the decimal point is swapped and no thousands separator is added: 1234.5 shows as
        // "1234,5" and 1e20 as all 21 digits.
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return value.toString();
    }
}

void SpreadsheetTable::setValue(int row, int column, const QVariant& value)
{
    // Only the types with a case here get a compact cell; any other non-null type, int and
    // QDateTime included, is kept whole in m_boxed.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return;
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(value.constData());
        // An empty string gives a reference of length 0, which setText ignores, so "" stores
        // nothing; only text beyond kMaxText is boxed, because addText would throw on it.
        if (s.size() <= kMaxText)
            setText(row, column, addText(QStringView(s)));
        else
            putBoxed(row, column, value);
        return;
    }
    case QMetaType::LongLong:
        setInteger(row, column, *static_cast<const qlonglong*>(value.constData()));
        return;
    case QMetaType::Double:
        setReal(row, column, *static_cast<const double*>(value.constData()));
        return;
    case QMetaType::Bool:
        put(row, column, Kind::Boolean, 0, *static_cast<const bool*>(value.constData()) ? 1 : 0);
        return;
    case QMetaType::QDate:
        setDate(row, column, *static_cast<const QDate*>(value.constData()));
        return;
    case QMetaType::QTime:
        setTime(row, column, *static_cast<const QTime*>(value.constData()));
        return;
    default:
        if (!value.isNull())
            putBoxed(row, column, value);
        return;
    }
}

void SpreadsheetTable::setInteger(int row, int column, qint64 value) { put(row, column, Kind::Integer, 0, value); }

void SpreadsheetTable::setReal(int row, int column, double value)
{
    // The double's bits are copied unchanged into the 64-bit payload so put can take them; valueOf
    // reads them back through the union's double member.
    qint64 bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    put(row, column, Kind::Real, 0, bits);
}

void SpreadsheetTable::setDate(int row, int column, const QDate& value)
{
    if (value.isValid())
        put(row, column, Kind::Date, 0, value.toJulianDay());
}

void SpreadsheetTable::setTime(int row, int column, const QTime& value)
{
    if (value.isValid())
        put(row, column, Kind::Time, 0, value.msecsSinceStartOfDay());
}

void SpreadsheetTable::setDateTime(int row, int column, qint64 msecsSinceEpoch, int offsetSeconds)
{
    // Whole minutes are stored in extra: -10,800 s is -180 min. An offset that is not whole
    // minutes, or is beyond 18 hours, falls through to a boxed QDateTime.
    if (offsetSeconds % 60 == 0 && std::abs(offsetSeconds / 60) <= kMaxOffsetMinutes) {
        put(row, column, Kind::DateTime, quint16(qint16(offsetSeconds / 60)), msecsSinceEpoch);
        return;
    }
    // Offsets of seconds are the local mean times before time zones.
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::OffsetFromUTC, offsetSeconds);
    if (dt.isValid())
        putBoxed(row, column, dt);
}

QString& SpreadsheetTable::blockFor(qsizetype length, TextRef& ref)
{
    // This is checked before anything changes, so a text that is too long leaves the table as it
    // was.
    if (length > kMaxText)
        throw std::length_error("SpreadsheetTable::addText");
    // Reserving the whole block up front lets later appends fill it without reallocating, so the
    // positions already handed out keep pointing at their texts.
    if (m_texts.empty() || m_texts.back().size() + length > kTextBlock) {
        m_texts.emplace_back();
        m_texts.back().reserve(kTextBlock);
    }
    QString& block = m_texts.back();
    // The reference records where the text will start, taken before it is appended: in block 2,
    // which holds 1,000 characters, at is (2 << 32) | 1000.
    ref = {qint64(m_texts.size() - 1) << 32 | block.size(), quint16(length)};
    return block;
}

SpreadsheetTable::TextRef SpreadsheetTable::addText(QStringView text)
{
    TextRef ref;
    if (!text.isEmpty())
        blockFor(text.size(), ref).append(text);
    return ref;
}

SpreadsheetTable::TextRef SpreadsheetTable::addText(QLatin1String text)
{
    TextRef ref;
    if (!text.isEmpty())
        blockFor(text.size(), ref).append(text);
    return ref;
}

void SpreadsheetTable::setText(int row, int column, TextRef text)
{
    if (text.length > 0)
        put(row, column, Kind::Text, text.length, text.at);
}

SpreadsheetTable::Cell* SpreadsheetTable::place(int row, int column)
{
    // Negative coordinates give no cell, so every setter stores nothing for them.
    if (row < 0 || column < 0)
        return nullptr;
    auto r = m_rows.end();
    // Cells given in sheet order always land past the last row, which is the cheap case. The else
    // branch only runs when the last row is at or past row, so lower_bound never returns end
    // there.
    if (m_rows.empty() || m_rows.back().row < row) {
        // Rows of a sheet tend to be alike: the new row starts with room for as many cells as the last one.
        const size_t room = m_rows.empty() ? 0 : m_rows.back().cells.size();
        m_rows.push_back({row, {}});
        r = m_rows.end() - 1;
        r->cells.reserve(room);
    } else {
        r = std::lower_bound(m_rows.begin(), m_rows.end(), row, [](const Row& a, int b) { return a.row < b; });
        if (r->row != row)
            r = m_rows.insert(r, Row{row, {}});
    }
    // The rectangle grows only here, when a cell is actually placed, which is why empty values
    // never widen it.
    m_rowCount = std::max(m_rowCount, row + 1);
    m_columns = std::max(m_columns, column + 1);
    std::vector<Cell>& cells = r->cells;
    if (cells.empty() || cells.back().column < column) {
        // m_cells counts distinct cells, so a cell given again is not counted twice.
        ++m_cells;
        // A new cell starts as Integer 0; put or putBoxed overwrites its kind, extra and payload
        // right after.
        return &cells.emplace_back(Cell{column, Kind::Integer, 0, {0}});
    }
    const auto c =
        std::lower_bound(cells.begin(), cells.end(), column, [](const Cell& a, int b) { return a.column < b; });
    if (c->column == column) {
        // The cell keeps the slot's index, so putBoxed can write a new boxed value back into the
        // same slot; if the cell becomes another kind, the slot stays null and unused.
        if (c->kind == Kind::Boxed)
            m_boxed[size_t(c->integer)] = QVariant();   // what it held is no longer shown anywhere
        return &*c;
    }
    ++m_cells;
    return &*cells.insert(c, Cell{column, Kind::Integer, 0, {0}});
}

void SpreadsheetTable::put(int row, int column, Kind kind, quint16 extra, qint64 integer)
{
    if (Cell* c = place(row, column)) {
        c->kind = kind;
        c->extra = extra;
        c->integer = integer;
    }
}

void SpreadsheetTable::putBoxed(int row, int column, const QVariant& value)
{
    if (Cell* c = place(row, column)) {
        if (c->kind == Kind::Boxed) {   // given again: it takes back its own place
            m_boxed[size_t(c->integer)] = value;
        } else {
            c->kind = Kind::Boxed;
            c->integer = qint64(m_boxed.size());
            m_boxed.push_back(value);
        }
        // extra means nothing for a boxed cell and is zeroed so that no stale length or offset
        // remains.
        c->extra = 0;
    }
}

void SpreadsheetTable::clear()
{
    // Dropping the blocks invalidates every TextRef handed out before, so references must not be
    // used across a clear.
    m_rows.clear();
    m_texts.clear();
    m_boxed.clear();
    m_rowCount = 0;
    m_columns = 0;
    m_cells = 0;
}
