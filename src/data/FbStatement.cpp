/*
 * Wraps one prepared Firebird statement that takes named parameters. The constructor turns the
 * named parameters into "?" positions, prepares the statement and records the layout of the input
 * and output messages as slots. Before each run, fillInput turns the values, which are kept per
 * distinct name, into the engine's binary input buffer; readColumn turns each fetched column of
 * the output buffer back into a QVariant. execute runs the statement once, in the active
 * transaction or in one of its own; query opens a cursor and hands each row to a callback. Engine
 * failures become DbError with the SQL attached.
 */
#include "FbStatement.h"
#include "Cp1252.h"
#include "FbConnection.h"
#include "FbInternal.h"
#include "SqlText.h"
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Firebird;

namespace {

// Where a value sits in the message buffer: offset points at the data and nullOffset at its short
// null indicator. Both come from the engine's metadata, so the buffer must be sized with that
// metadata's message length.
struct Slot {        // one "?" (input) or one result column (output)
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charSet = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

constexpr int kMjdOffset = 2400001;   // QDate julian day of the engine's day 0 (17/11/1858)

QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kMjdOffset); }
ISC_DATE encodeDate(const QDate& d) { return ISC_DATE(d.toJulianDay() - kMjdOffset); }
QTime decodeTime(ISC_TIME t)
{
    // The engine keeps a time in tenths of a millisecond. For example, 432000000 becomes 43200000
    // ms, which is 12:00:00; any digit below a millisecond is dropped.
    const unsigned ms = t / 10;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}
ISC_TIME encodeTime(const QTime& t) { return ISC_TIME(unsigned(t.msecsSinceStartOfDay()) * 10u); }

// Invalid dates, date-times and times (a default-constructed QDate, for example) count as null, so
// fillInput binds them as NULL rather than trying to encode them.
bool nullValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    default: return false;
    }
}

// Formats are tried in order, and the first one that parses wins. Each format is tried first as a
// date-time and then as a bare date, which becomes midnight. The longer dd/MM forms come before
// "d/M/yyyy", which also accepts single digits.
QDateTime parseDateTime(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    static const char* fmts[] = {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss",
                                 "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd", "dd.MM.yyyy", "d/M/yyyy"};
    for (const char* f : fmts) {
        QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid()) {
            *ok = true;
            return dt;
        }
        QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) {
            *ok = true;
            return QDateTime(d, QTime(0, 0));
        }
    }
    *ok = false;
    return {};
}

} // namespace

struct FbStatement::Private {
    FbConnection& conn;
    QString sql;
    SqlText::Parsed parsed;
    IStatement* stmt = nullptr;
    IMessageMetadata* inMeta = nullptr;
    IMessageMetadata* outMeta = nullptr;
    unsigned inLength = 0;
    unsigned outLength = 0;
    std::vector<Slot> in, out;
    // The same name may appear at several "?" positions; each position points at the one shared
    // entry in values.
    std::vector<int> inValue;  // index into values of each "?"
    std::vector<unsigned char> inBuf, outBuf;
    // The last texts read from each column: a value that repeats down a result (the farm, the status, the
    // sex) is shared with the row before instead of being decoded and allocated again for every row.
    struct RecentTexts {
        static constexpr int kSize = 4;
        // Filled in a ring through next, so the fifth distinct text replaces the oldest one.
        QString text[kSize];
        int next = 0;
    };
    std::vector<RecentTexts> recent;
    QList<FbColumn> columns;
    QVariantList values;       // per distinct name
    QVariantList returnedRow;
    // Statement kind reported by the engine; isSelect compares it.
    unsigned type = 0;

    explicit Private(FbConnection& c) : conn(c) {}

    // Reads join the caller's Transaction when one is active, so they see its uncommitted writes.
    // Otherwise they use the connection's shared read transaction.
    ITransaction* readTx() { return conn.activeTransaction() ? conn.activeTransaction() : conn.readTransaction(); }
    // Called here only from catch handlers, where the exception being handled comes from the
    // engine. rethrow turns it into a DbError; this adds the statement text and, for a duplicate
    // on a generator-filled key, the table name, then throws again.
    [[noreturn]] void fail(const QString& what)
    {
        try {
            FbConnection::rethrow(what);
        } catch (DbError& e) {
            e.withSql(sql);
            if (const QString table = conn.generatorKeyTable(e); !table.isEmpty())
                e.withGeneratorBehind(table);
            throw;
        }
    }
    void fillInput(fbi::Status& s, ITransaction* tra);
    QVariant readColumn(fbi::Status& s, ITransaction* tra, int i);
    QString windowsText(int column, const char* p, int len);
};

static std::vector<Slot> slotsOf(fbi::Status& s, IMessageMetadata* m)
{
    std::vector<Slot> v;
    const unsigned n = m->getCount(&s);
    v.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        Slot sl;
        // Clears the low bit, which in the engine's type codes marks a nullable column. The
        // switches below can then match the bare type.
        sl.type = m->getType(&s, i) & ~1u;
        sl.subType = m->getSubType(&s, i);
        sl.length = m->getLength(&s, i);
        sl.scale = m->getScale(&s, i);
        sl.charSet = m->getCharSet(&s, i);
        sl.offset = m->getOffset(&s, i);
        sl.nullOffset = m->getNullOffset(&s, i);
        v.push_back(sl);
    }
    return v;
}

static FieldType typeOf(const Slot& sl)
{
    switch (sl.type) {
    // An integer type with a negative scale is a NUMERIC or DECIMAL; for example, scale -2 stores
    // 123.45 as 12345.
    case SQL_SHORT: return sl.scale < 0 ? FieldType::Numeric : FieldType::SmallInt;
    case SQL_LONG: return sl.scale < 0 ? FieldType::Numeric : FieldType::Integer;
    case SQL_INT64: return sl.scale < 0 ? FieldType::Numeric : FieldType::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Double;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::DateTime;
    case SQL_TEXT: return FieldType::FixedChar;
    case SQL_VARYING: return FieldType::String;
    case SQL_BLOB: return sl.subType == 1 ? FieldType::Memo : FieldType::Blob;
    case SQL_BOOLEAN: return FieldType::Boolean;
    default: return FieldType::Unknown;
    }
}

// "o caractere "→"" or "os caracteres "→", "✓" e "😀"": every one the user has to take out.
static QString nomearCaracteres(const QStringList& cs)
{
    QStringList q;
    for (const QString& c : cs)
        q << "\"" + c + "\"";
    if (q.size() == 1)
        return "o caractere " + q.first();
    const QString last = q.takeLast();
    return "os caracteres " + q.join(", ") + " e " + last;
}

FbStatement::FbStatement(FbConnection& connection, const QString& sql) : d(new Private(connection))
{
    // Counts the time spent preparing the statement as time with the engine.
    const fbi::NoMotor noMotor;
    d->sql = sql;
    // parsed.sql is the text with each named parameter replaced by "?". parsed.positions gives the
    // name at each "?", and parsed.names lists each distinct name once.
    d->parsed = SqlText::parse(sql);
    QByteArray text;
    // The statement text goes to the engine as Windows-1252, so a character outside it is refused
    // here, and every such character is named.
    if (!Cp1252::encode(d->parsed.sql, text))
        throw DbError("O comando contém " + nomearCaracteres(Cp1252::unencodable(d->parsed.sql)) +
                      ", que o banco de dados não aceita.");
    fbi::Status s;
    try {
        IAttachment* att = connection.attachment();
        // Preparing needs a transaction; the read transaction or the active one is used.
        // PREFETCH_METADATA fetches the metadata read below in the same round trip.
        d->stmt = att->prepare(&s, d->readTx(), unsigned(text.size()), text.constData(), SQL_DIALECT_V6,
                               IStatement::PREPARE_PREFETCH_METADATA);
        d->type = d->stmt->getType(&s);
        d->inMeta = d->stmt->getInputMetadata(&s);
        d->outMeta = d->stmt->getOutputMetadata(&s);
        d->in = slotsOf(s, d->inMeta);
        d->out = slotsOf(s, d->outMeta);
        d->inLength = d->inMeta->getMessageLength(&s);
        d->outLength = d->outMeta->getMessageLength(&s);
        for (unsigned i = 0; i < d->out.size(); ++i) {
            FbColumn c;
            c.name = QString::fromUtf8(d->outMeta->getAlias(&s, i));
            c.relation = QString::fromUtf8(d->outMeta->getRelation(&s, i));
            c.origin = QString::fromUtf8(d->outMeta->getField(&s, i));
            c.type = typeOf(d->out[i]);
            c.scale = -d->out[i].scale;
            c.nullable = d->outMeta->isNullable(&s, i);
            c.size = int(d->out[i].length);
            // For a UTF-8 character set the byte length is three times the character count, so
            // size is reported in characters.
            if ((c.type == FieldType::String || c.type == FieldType::FixedChar) && fbi::isUtf8Charset(d->out[i].charSet))
                c.size = int(d->out[i].length) / 3;
            d->columns << c;
        }
    } catch (...) {
        // Releases whatever the failed preparation had already obtained before throwing, since
        // these pointers are what the destructor would otherwise release.
        if (d->stmt) {
            d->stmt->release();
            d->stmt = nullptr;
        }
        if (d->inMeta)
            d->inMeta->release();
        if (d->outMeta)
            d->outMeta->release();
        d->inMeta = d->outMeta = nullptr;
        d->fail("Comando inválido para o banco de dados:");
    }
    // The engine must see exactly as many inputs as the parsed text has "?" positions. Otherwise
    // inValue would not line up with the input slots.
    if (d->in.size() != size_t(d->parsed.positions.size()))
        throw DbError("Os parâmetros do comando não conferem com o banco de dados.", sql);
    d->values = QVariantList(d->parsed.names.size());
    d->inValue.reserve(d->in.size());
    for (const QString& name : d->parsed.positions)
        d->inValue.push_back(int(d->parsed.names.indexOf(name)));
    d->recent.resize(d->out.size());
    // Buffers are zeroed once and then reused for every run. fillInput overwrites each input's
    // indicator before the statement runs.
    d->inBuf.assign(d->inLength, 0);
    d->outBuf.assign(d->outLength, 0);
}

FbStatement::~FbStatement()
{
    fbi::Status s;
    if (d->inMeta)
        d->inMeta->release();
    if (d->outMeta)
        d->outMeta->release();
    if (d->stmt) {
        try {
            // free drops the statement on the server too, which needs a live attachment; with the
            // connection closed, only the local object is released.
            if (d->conn.isOpen())
                d->stmt->free(&s);
            else
                d->stmt->release();
        } catch (...) {
            d->stmt->release();
        }
    }
}

QString FbStatement::plan() const
{
    fbi::Status s;
    try {
        // false asks for the short plan form.
        const char* text = d->stmt->getPlan(&s, false);
        return text ? QString::fromUtf8(text).trimmed() : QString();
    } catch (...) {
        d->fail(QStringLiteral("Não foi possível ler o plano do comando:"));
    }
}

const QString& FbStatement::sql() const { return d->sql; }
const QStringList& FbStatement::paramNames() const { return d->parsed.names; }
// Names are kept upper case, so lookups upper-case the caller's name first.
bool FbStatement::hasParam(const QString& name) const { return d->parsed.names.contains(name.toUpper()); }

void FbStatement::setParam(const QString& name, const QVariant& value)
{
    const qsizetype i = d->parsed.names.indexOf(name.toUpper());
    if (i < 0)
        throw DbError(QString("Parâmetro \"%1\" não existe no comando.").arg(name), d->sql);
    d->values[i] = value;
}

// Unlike setParam, names the statement lacks are skipped silently, so one map can feed several
// statements.
void FbStatement::setParams(const QVariantMap& values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        const qsizetype i = d->parsed.names.indexOf(it.key().toUpper());
        if (i >= 0)
            d->values[i] = it.value();
    }
}

// Cleared values are invalid, so every parameter binds NULL on the next run.
void FbStatement::clearParams()
{
    for (auto& v : d->values)
        v = QVariant();
}

bool FbStatement::isSelect() const
{
    return d->type == isc_info_sql_stmt_select || d->type == isc_info_sql_stmt_select_for_upd;
}

const QList<FbColumn>& FbStatement::columns() const { return d->columns; }
const QVariantList& FbStatement::returned() const { return d->returnedRow; }

// Text for a UTF-8 column is sent as UTF-8. Anything else must fit Windows-1252, and any character
// that does not raises an error tied to the field name.
static QByteArray textBytes(const QString& name, const QString& text, unsigned charSet)
{
    if (fbi::isUtf8Charset(charSet))
        return text.toUtf8();
    QByteArray b;
    if (!Cp1252::encode(text, b))
        throw DbError::forField(name, "O valor informado para " + DbError::fieldMark() + " contém " +
                                          nomearCaracteres(Cp1252::unencodable(text)) +
                                          ", que o banco de dados não aceita.");
    return b;
}

// Returns the value times 10^-scale, rounded: 1.5 at scale -2 gives 150. In text, a lone comma is
// the decimal mark, and when both marks appear the dots group thousands: "1.234,56" becomes
// "1234.56", which gives 123456 at scale -2. At scale 0, text must be a whole number; "2.5" is
// refused.
static qint64 scaledInteger(const QString& name, const QVariant& v, int scale)
{
    // scale is the engine's (zero or negative)
    double factor = std::pow(10.0, -scale);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        if (scale == 0)
            return v.toLongLong();
        return qint64(std::llround(double(v.toLongLong()) * factor));
    case QMetaType::Bool: return v.toBool() ? qint64(std::llround(factor)) : 0;
    case QMetaType::Double:
    case QMetaType::Float: return qint64(std::llround(v.toDouble() * factor));
    default: break;
    }
    QString t = v.toString().trimmed();
    bool ok = false;
    if (scale == 0) {
        qint64 r = t.toLongLong(&ok);
        if (ok)
            return r;
    }
    if (t.contains(',') && !t.contains('.'))
        t.replace(',', '.');
    else if (t.contains(',') && t.contains('.'))
        t = t.remove('.').replace(',', '.');
    double dv = t.toDouble(&ok);
    if (!ok || !std::isfinite(dv))
        throw DbError::forField(name, "O valor \"" + v.toString() + "\" não é um número válido para " + DbError::fieldMark() + ".");
    if (scale == 0 && dv != std::floor(dv))
        throw DbError::forField(name, "O valor \"" + v.toString() + "\" não é um número inteiro válido para " + DbError::fieldMark() + ".");
    return qint64(std::llround(dv * factor));
}

// Only strings get the comma handling that scaledInteger uses: "1.234,5" becomes 1234.5. Other
// types go through QVariant's own conversion.
static double toDouble(const QString& name, const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString().trimmed();
        if (t.contains(',') && !t.contains('.'))
            t.replace(',', '.');
        else if (t.contains(',') && t.contains('.'))
            t = t.remove('.').replace(',', '.');
        bool ok = false;
        double r = t.toDouble(&ok);
        if (!ok)
            throw DbError::forField(name, "O valor \"" + v.toString() + "\" não é um número válido para " + DbError::fieldMark() + ".");
        return r;
    }
    bool ok = false;
    double r = v.toDouble(&ok);
    if (!ok)
        throw DbError::forField(name, "O valor \"" + v.toString() + "\" não é um número válido para " + DbError::fieldMark() + ".");
    return r;
}

// The calendar date and the wall-clock time of a value. Dates and times are taken apart directly: a
// local date-time built for them would consult the time zone for every value bound.
static void toDateAndTime(const QString& name, const QVariant& v, QDate& date, QTime& time)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        date = dt.date();
        time = dt.time();
        return;
    }
    case QMetaType::QDate:
        date = v.toDate();
        time = QTime(0, 0);
        return;
    case QMetaType::QTime:
        // A bare time still needs a date to fill the timestamp. For a TIME slot, fillInput writes
        // only the time half.
        date = QDate(1899, 12, 30);
        time = v.toTime();
        return;
    default: break;
    }
    bool ok = false;
    const QDateTime dt = parseDateTime(v.toString(), &ok);
    if (!ok)
        throw DbError::forField(name, "O valor \"" + v.toString() + "\" não é uma data válida para " + DbError::fieldMark() + ".");
    date = dt.date();
    time = dt.time();
}

// Dates are written day first, and doubles with 15 significant digits, so 0.1 is sent as "0.1"
// rather than with binary noise.
static QString asText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString("dd/MM/yyyy");
    case QMetaType::QDateTime: return v.toDateTime().toString("dd/MM/yyyy HH:mm:ss");
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

void FbStatement::Private::fillInput(fbi::Status& s, ITransaction* tra)
{
    unsigned char* buf = inBuf.data();
    // Each "?" position p takes the value of its name through inValue[p]. A repeated name is
    // therefore converted once per position.
    for (size_t p = 0; p < in.size(); ++p) {
        const Slot& sl = in[p];
        const QString& pname = parsed.positions[qsizetype(p)];
        const QVariant& v = values[inValue[p]];
        short* nullInd = reinterpret_cast<short*>(buf + sl.nullOffset);
        if (nullValue(v)) {
            *nullInd = -1;
            continue;
        }
        *nullInd = 0;
        unsigned char* at = buf + sl.offset;
        switch (sl.type) {
        case SQL_SHORT: {
            const qint64 x = scaledInteger(pname, v, sl.scale);
            // The range is checked after scaling: at scale -2, 400 becomes 40000, which is too
            // large for a SMALLINT.
            if (x < -32768 || x > 32767)
                throw DbError::forField(pname, "O valor \"" + v.toString() + "\" é grande demais para " + DbError::fieldMark() + ".");
            const short y = short(x);
            memcpy(at, &y, 2);
            break;
        }
        case SQL_LONG: {
            const qint64 x = scaledInteger(pname, v, sl.scale);
            if (x < INT32_MIN || x > INT32_MAX)
                throw DbError::forField(pname, "O valor \"" + v.toString() + "\" é grande demais para " + DbError::fieldMark() + ".");
            const qint32 y = qint32(x);
            memcpy(at, &y, 4);
            break;
        }
        case SQL_INT64: {
            const qint64 x = scaledInteger(pname, v, sl.scale);
            memcpy(at, &x, 8);
            break;
        }
        case SQL_FLOAT: {
            const float x = float(toDouble(pname, v));
            memcpy(at, &x, 4);
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            const double x = toDouble(pname, v);
            memcpy(at, &x, 8);
            break;
        }
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
        case SQL_TIMESTAMP: {
            QDate date;
            QTime time;
            toDateAndTime(pname, v, date, time);
            ISC_TIMESTAMP x;
            x.timestamp_date = encodeDate(date);
            x.timestamp_time = encodeTime(time);
            // One conversion fills a full timestamp, and each type copies only the part it stores.
            if (sl.type == SQL_TYPE_DATE)
                memcpy(at, &x.timestamp_date, 4);
            else if (sl.type == SQL_TYPE_TIME)
                memcpy(at, &x.timestamp_time, 4);
            else
                memcpy(at, &x, 8);
            break;
        }
        case SQL_BOOLEAN: {
            const unsigned char x = v.toBool() ? 1 : 0;
            *at = x;
            break;
        }
        case SQL_TEXT:
        case SQL_VARYING: {
            const QString text = asText(v);
            const QByteArray b = textBytes(pname, text, sl.charSet);
            // Compared in bytes, but reported in characters. For UTF-8, the slot length divided by
            // 3 is the field's character capacity.
            if (unsigned(b.size()) > sl.length) {
                const unsigned cap = fbi::isUtf8Charset(sl.charSet) ? sl.length / 3 : sl.length;
                throw DbError::forField(pname, "O valor informado para " + DbError::fieldMark() +
                                                   QString(" tem %1 caracteres; o campo aceita no máximo %2.")
                                                       .arg(text.size())
                                                       .arg(cap));
            }
            if (sl.type == SQL_TEXT) {
                // CHAR values are padded with spaces to the full length, because the engine reads
                // all sl.length bytes.
                memset(at, ' ', sl.length);
                memcpy(at, b.constData(), size_t(b.size()));
            } else {
                // VARCHAR data is a 2-byte length followed by the bytes.
                const unsigned short len = static_cast<unsigned short>(b.size());
                memcpy(at, &len, 2);
                memcpy(at + 2, b.constData(), size_t(b.size()));
            }
            break;
        }
        // A blob is created and written inside the same transaction that runs the statement, and
        // the input slot receives only its id. Byte arrays go in unchanged, and anything else is
        // written as text.
        case SQL_BLOB: {
            QByteArray data;
            if (v.typeId() == QMetaType::QByteArray)
                data = v.toByteArray();
            else
                data = textBytes(pname, asText(v), sl.charSet);
            ISC_QUAD id;
            IBlob* blob = conn.attachment()->createBlob(&s, tra, &id, 0, nullptr);
            qsizetype pos = 0;
            while (pos < data.size()) {
                // Data is written in pieces of at most 32768 bytes: 70000 bytes go in as 32768,
                // 32768 and 4464.
                const unsigned chunk = unsigned(std::min<qsizetype>(32768, data.size() - pos));
                blob->putSegment(&s, chunk, data.constData() + pos);
                pos += chunk;
            }
            blob->close(&s);
            memcpy(at, &id, sizeof id);
            break;
        }
        // A bare "?" whose type the engine could not infer takes no data; only the indicator set
        // above matters.
        case SQL_NULL:
            break;
        default:
            throw DbError(QString("Tipo de parâmetro não suportado em %1.").arg(pname));
        }
    }
}

QString FbStatement::Private::windowsText(int column, const char* p, int len)
{
    // The cache is per column, so a text is compared only with recent values of the same column.
    // The comparison is against the raw bytes, so a hit skips decoding entirely.
    RecentTexts& r = recent[size_t(column)];
    for (const QString& t : r.text)
        if (!t.isNull() && Cp1252::equals(t, p, len))   // a null entry is unused, not the empty text
            return t;
    QString t = Cp1252::decode(p, len);
    r.text[r.next] = t;
    r.next = (r.next + 1) % RecentTexts::kSize;
    return t;
}

QVariant FbStatement::Private::readColumn(fbi::Status& s, ITransaction* tra, int i)
{
    const Slot& sl = out[size_t(i)];
    const unsigned char* buf = outBuf.data();
    // A nonzero null indicator means the column is NULL in this row.
    if (*reinterpret_cast<const short*>(buf + sl.nullOffset))
        return QVariant();
    const unsigned char* at = buf + sl.offset;
    auto scaled = [&](qint64 x) -> QVariant {
        if (sl.scale == 0)
            return QVariant();
        // Scaled integers come back as double: 12345 at scale -2 reads as 123.45.
        return double(x) / std::pow(10.0, -sl.scale);
    };
    switch (sl.type) {
    case SQL_SHORT: {
        short x;
        memcpy(&x, at, 2);
        return sl.scale ? scaled(x) : QVariant(int(x));
    }
    case SQL_LONG: {
        qint32 x;
        memcpy(&x, at, 4);
        return sl.scale ? scaled(x) : QVariant(int(x));
    }
    case SQL_INT64: {
        qint64 x;
        memcpy(&x, at, 8);
        return sl.scale ? scaled(x) : QVariant(qlonglong(x));
    }
    case SQL_FLOAT: {
        float x;
        memcpy(&x, at, 4);
        return double(x);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x;
        memcpy(&x, at, 8);
        return x;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE x;
        memcpy(&x, at, 4);
        return decodeDate(x);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME x;
        memcpy(&x, at, 4);
        return decodeTime(x);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        memcpy(&x, at, 8);
        return QDateTime(decodeDate(x.timestamp_date), decodeTime(x.timestamp_time));
    }
    case SQL_BOOLEAN: return bool(*at);
    case SQL_TEXT: {
        int len = int(sl.length);
        const char* p = reinterpret_cast<const char*>(at);
        // CHAR values arrive padded with spaces to their full length, so trailing spaces are
        // dropped. Text that really ends in spaces loses them too.
        while (len > 0 && p[len - 1] == ' ')
            --len;
        if (fbi::isUtf8Charset(sl.charSet))
            return QString::fromUtf8(p, len);
        return windowsText(i, p, len);
    }
    case SQL_VARYING: {
        unsigned short len;
        memcpy(&len, at, 2);
        const char* p = reinterpret_cast<const char*>(at + 2);
        if (fbi::isUtf8Charset(sl.charSet))
            return QString::fromUtf8(p, len);
        return windowsText(i, p, len);
    }
    // The blob is read in segments through the given transaction until the engine reports no more
    // data. Subtype 1 (text) becomes a QString, and any other subtype stays as bytes.
    case SQL_BLOB: {
        ISC_QUAD id;
        memcpy(&id, at, sizeof id);
        IBlob* blob = conn.attachment()->openBlob(&s, tra, &id, 0, nullptr);
        QByteArray data;
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(&s, sizeof chunk, chunk, &got);
            if (r == IStatus::RESULT_NO_DATA)
                break;
            data.append(chunk, got);
        }
        blob->close(&s);
        if (sl.subType == 1)
            return fbi::isUtf8Charset(sl.charSet) ? QString::fromUtf8(data) : Cp1252::decode(data);
        return data;
    }
    default: return QVariant();
    }
}

qint64 FbStatement::execute()
{
    const fbi::NoMotor noMotor;
    fbi::Status s;
    // With no active Transaction, the statement gets a write transaction of its own, committed
    // here on success.
    ITransaction* tra = d->conn.activeTransaction();
    const bool own = tra == nullptr;
    if (own)
        tra = d->conn.startWriteTransaction();
    qint64 affected = 0;
    try {
        d->fillInput(s, tra);
        d->returnedRow.clear();
        // An output message is passed only when the statement has outputs. The row it fills is
        // kept in returnedRow for returned().
        d->stmt->execute(&s, tra, d->inMeta, d->inBuf.data(), d->out.empty() ? nullptr : d->outMeta,
                         d->out.empty() ? nullptr : d->outBuf.data());
        if (!d->out.empty()) {
            for (int i = 0; i < int(d->out.size()); ++i)
                d->returnedRow << d->readColumn(s, tra, i);
        }
        affected = qint64(d->stmt->getAffectedRecords(&s));
    } catch (const DbError&) {
        if (own)
            d->conn.rollback(tra);
        throw;
    } catch (...) {
        if (own)
            d->conn.rollback(tra);
        d->fail("Falha ao executar o comando no banco de dados.");
    }
    if (own)
        d->conn.commit(tra);
    return affected;
}

// Returns the number of rows handed to onRow. rowCapacity lets a caller that appends its own
// values to each row reserve room for them up front.
qint64 FbStatement::query(const std::function<bool(QVariantList& row)>& onRow, int rowCapacity)
{
    fbi::NoMotor noMotor;
    fbi::Status s;
    ITransaction* tra = d->readTx();
    IResultSet* rs = nullptr;
    qint64 count = 0;
    try {
        d->fillInput(s, tra);
        rs = d->stmt->openCursor(&s, tra, d->inMeta, d->inBuf.data(), d->outMeta, 0);
        const int n = int(d->out.size());
        // Never below the column count, so filling a row never has to grow the list.
        const int capacity = std::max(n, rowCapacity);
        QVariantList row;
        while (rs->fetchNext(&s, d->outBuf.data()) == IStatus::RESULT_OK) {
            // Empty again: kept by the caller (moved away or shared), the row starts a new buffer.
            row.clear();
            if (row.capacity() < capacity)
                row.reserve(capacity);
            for (int i = 0; i < n; ++i)
                row.append(d->readColumn(s, tra, i));
            ++count;
            bool continuar;
            {
                // Time spent in onRow is excluded from the engine time, but anything onRow asks of
                // the engine is still counted.
                const fbi::NoMotor::Fora fora(noMotor);
                continuar = onRow(row);
            }
            // When onRow returns false the fetch stops early, and the cursor is still closed
            // below.
            if (!continuar)
                break;
        }
        // Cleared after closing, so the handlers below release only a cursor that is still open.
        rs->close(&s);
        rs = nullptr;
    } catch (const DbError&) {
        if (rs)
            rs->release();
        throw;
    } catch (...) {
        if (rs)
            rs->release();
        d->fail("Falha ao ler dados do banco de dados.");
    }
    return count;
}
