#include "RowsetXml.h"
#include "Cp1252.h"
#include "Dataset.h"
#include "ExpatBudget.h"
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <exception>
#include <expat.h>
#include <cmath>
#include <limits>
#include <functional>

namespace RowsetXml {

namespace {

const QString kNsS = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString kNsDt = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString kNsRs = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString kNsZ = QStringLiteral("#RowsetSchema");

constexpr int kLongLength = 2147483647;

// What a file may make us hold. The program's own packages (a collection, an extract of a big herd) have a few
// dozen columns and some hundred thousand rows; a file beyond these is refused before its rows are built, so a
// small file declaring thousands of columns over many empty rows cannot take the program's memory.
constexpr int kMaxColumns = 1024;
constexpr qint64 kMaxValues = 10000000;   // rows times columns
constexpr qint64 kMaxFileBytes = qint64(512) * 1024 * 1024;

QString milhares(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

RowsetXmlError colunasDemais()
{
    return RowsetXmlError(QStringLiteral("O arquivo tem mais de %1 colunas, mais do que uma tabela do programa.")
                              .arg(milhares(kMaxColumns)));
}

RowsetXmlError valoresDemais(qint64 linhas, qint64 colunas)
{
    return RowsetXmlError(QStringLiteral("O arquivo tem %1 linhas de %2 colunas, mais de %3 valores: é grande demais "
                                         "para ser lido.")
                              .arg(milhares(linhas), milhares(colunas), milhares(kMaxValues)));
}

// ---------------------------------------------------------------------------------------------------------
// Writing

// One line of the document: indentation, text, CR LF.
void line(QByteArray& out, int level, const QString& text)
{
    out.append(QByteArray(level * 2, ' '));
    out.append(text.toUtf8());
    out.append("\r\n");
}

// Attribute text between apostrophes. Line breaks and tabs become character references so that they
// survive the reader's attribute normalisation; other control characters have no XML form at all.
QString escaped(const QString& s, const QString& column)
{
    QString out;
    out.reserve(s.size() + 8);
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        case '\t': out += QLatin1String("&#9;"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
                throw RowsetXmlError(
                    QStringLiteral("O valor da coluna %1 tem um caractere de controle (código %2) que não pode ser "
                                   "gravado em XML.")
                        .arg(column)
                        .arg(c.unicode()));
            out += c;
        }
    }
    return out;
}

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

bool isXmlName(const QString& s)
{
    if (s.isEmpty() || !isNameStart(s.at(0)))
        return false;
    return std::all_of(s.begin(), s.end(), isNameChar);
}

QString fractionText(int msec) { return msec ? QStringLiteral(".%1").arg(msec, 3, 10, QLatin1Char('0')) : QString(); }

QString numberText(double d, FieldType type)
{
    if (type == FieldType::Numeric)
        return QString::number(d, 'f', QLocale::FloatingPointShortest);
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// Text of a value as the file holds it; a null QString for a value that is left out.
QString valueXml(const QVariant& v, FieldType type)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt: return QString::number(v.toLongLong());
    case FieldType::Numeric:
    case FieldType::Double: return numberText(v.toDouble(), type);
    case FieldType::Date: {
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    case FieldType::Time: {
        const QTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
        return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) + fractionText(t.msec()) : QString();
    }
    case FieldType::DateTime: {
        const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        if (!dt.isValid())
            return {};
        return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + fractionText(dt.time().msec());
    }
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob: {
        const QByteArray hex = v.toByteArray().toHex();
        return hex.isEmpty() ? QString(QLatin1String("")) : QString::fromLatin1(hex);
    }
    default: {
        const QString s = v.toString();
        return s.isNull() ? QString(QLatin1String("")) : s;   // an empty text is a value, not a null
    }
    }
}

QString datatypeXml(const Column& c)
{
    struct Attr {
        const char* name;
        QString value;
    };
    QList<Attr> a;
    auto add = [&](const char* n, const QString& v) { a.append({n, v}); };
    switch (c.type) {
    case FieldType::SmallInt:
        add("dt:type", "i2"), add("dt:maxLength", "2"), add("rs:precision", "5");
        break;
    case FieldType::Integer:
        add("dt:type", "int"), add("dt:maxLength", "4"), add("rs:precision", "10");
        break;
    case FieldType::BigInt:
        add("dt:type", "i8"), add("dt:maxLength", "8"), add("rs:precision", "19");
        break;
    case FieldType::Numeric:
        add("dt:type", "number"), add("rs:dbtype", "numeric"), add("dt:maxLength", "19");
        add("rs:scale", QString::number(c.scale)), add("rs:precision", QString::number(c.precision > 0 ? c.precision : 18));
        break;
    case FieldType::Double:
        add("dt:type", "float"), add("dt:maxLength", "8"), add("rs:precision", "15");
        break;
    case FieldType::Date:
        add("dt:type", "date"), add("dt:maxLength", "6");
        break;
    case FieldType::Time:
        add("dt:type", "time"), add("dt:maxLength", "6");
        break;
    case FieldType::DateTime:
        add("dt:type", "dateTime"), add("rs:dbtype", "timestamp"), add("dt:maxLength", "16");
        add("rs:scale", "3"), add("rs:precision", "23");
        break;
    case FieldType::Boolean:
        add("dt:type", "boolean"), add("dt:maxLength", "2");
        break;
    case FieldType::Memo:
        add("dt:type", "string"), add("dt:maxLength", QString::number(kLongLength)), add("rs:long", "true");
        break;
    case FieldType::Blob:
        add("dt:type", "bin.hex"), add("dt:maxLength", QString::number(kLongLength)), add("rs:long", "true");
        break;
    case FieldType::FixedChar:
        add("dt:type", "string"), add("dt:maxLength", QString::number(std::max(1, c.size)));
        add("rs:fixedlength", "true");
        break;
    default:
        add("dt:type", "string"), add("dt:maxLength", QString::number(std::max(1, c.size)));
        break;
    }
    QString s = QStringLiteral("<s:datatype");
    for (const Attr& x : a)
        s += QStringLiteral(" %1='%2'").arg(QLatin1String(x.name), x.value);
    return s + QStringLiteral(" />");
}

QByteArray writeRows(QList<Column> columns, int rowCount, const std::function<QVariant(int, int)>& valueAt)
{
    // Texts declare their longest value when that is more than the column says, so nothing is cut on reading.
    for (int c = 0; c < columns.size(); ++c) {
        Column& col = columns[c];
        if (col.type != FieldType::String && col.type != FieldType::FixedChar && col.type != FieldType::Unknown)
            continue;
        for (int r = 0; r < rowCount; ++r) {
            const QVariant v = valueAt(r, c);
            if (v.isValid() && !v.isNull())
                col.size = std::max(col.size, int(v.toString().size()));
        }
    }

    // Names that are not XML names travel as "c<n>" with the real name in rs:name.
    QStringList xmlNames;
    QSet<QString> taken;
    for (const Column& col : columns)
        if (isXmlName(col.name))
            taken.insert(col.name.toLower());
    for (int c = 0; c < columns.size(); ++c) {
        QString n = columns[c].name;
        if (!isXmlName(n)) {
            int k = c;
            do
                n = QStringLiteral("c%1").arg(k++);
            while (taken.contains(n));
            taken.insert(n);
        }
        xmlNames << n;
    }

    QByteArray out;
    out.reserve(1024 + rowCount * (32 + int(columns.size()) * 16));
    line(out, 0,
         QStringLiteral("<xml xmlns:s='%1' xmlns:dt='%2' xmlns:rs='%3' xmlns:z='%4'>").arg(kNsS, kNsDt, kNsRs, kNsZ));
    line(out, 1, QStringLiteral("<s:Schema id='RowsetSchema'>"));
    line(out, 2, QStringLiteral("<s:ElementType name='row' content='eltOnly' rs:updatable='true'>"));
    for (int c = 0; c < columns.size(); ++c) {
        const Column& col = columns[c];
        QString head = QStringLiteral("<s:AttributeType name='%1'").arg(escaped(xmlNames[c], col.name));
        if (xmlNames[c] != col.name)
            head += QStringLiteral(" rs:name='%1'").arg(escaped(col.name, col.name));
        head += QStringLiteral(" rs:number='%1' rs:nullable='%2' rs:writeunknown='true'>")
                    .arg(c + 1)
                    .arg(col.nullable ? QLatin1String("true") : QLatin1String("false"));
        line(out, 3, head);
        line(out, 4, datatypeXml(col));
        line(out, 3, QStringLiteral("</s:AttributeType>"));
    }
    line(out, 3, QStringLiteral("<s:extends type='rs:rowbase' />"));
    line(out, 2, QStringLiteral("</s:ElementType>"));
    line(out, 1, QStringLiteral("</s:Schema>"));
    line(out, 1, QStringLiteral("<rs:data>"));
    QString row;
    for (int r = 0; r < rowCount; ++r) {
        row = QStringLiteral("<z:row");
        for (int c = 0; c < columns.size(); ++c) {
            const QString v = valueXml(valueAt(r, c), columns[c].type);
            if (v.isNull())
                continue;
            row += QLatin1Char(' ') + xmlNames[c] + QStringLiteral("='") + escaped(v, columns[c].name) +
                   QLatin1Char('\'');
        }
        row += QStringLiteral(" />");
        line(out, 2, row);
    }
    line(out, 1, QStringLiteral("</rs:data>"));
    line(out, 0, QStringLiteral("</xml>"));
    return out;
}

QString spelled(const QString& name, const QStringList& spelling)
{
    for (const QString& s : spelling)
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return name;
}

// ---------------------------------------------------------------------------------------------------------
// Reading


bool isTrue(QStringView s) { return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == u"1"; }

FieldType typeOf(const QString& dtType, const QString& dbType, bool isLong, bool fixed, int maxLength, int& scale)
{
    const QString t = dtType.toLower();
    const QString db = dbType.toLower();
    if (db == QLatin1String("currency")) {
        scale = 4;
        return FieldType::Numeric;
    }
    if (t == QLatin1String("i1") || t == QLatin1String("ui1") || t == QLatin1String("i2"))
        return FieldType::SmallInt;
    if (t == QLatin1String("int") || t == QLatin1String("i4") || t == QLatin1String("ui2"))
        return FieldType::Integer;
    if (t == QLatin1String("i8") || t == QLatin1String("ui4") || t == QLatin1String("ui8"))
        return FieldType::BigInt;
    if (t == QLatin1String("number") || t == QLatin1String("fixed.14.4") || t == QLatin1String("decimal")) {
        if (t == QLatin1String("fixed.14.4") && scale == 0)
            scale = 4;
        return FieldType::Numeric;
    }
    if (t == QLatin1String("r4") || t == QLatin1String("r8") || t == QLatin1String("float"))
        return FieldType::Double;
    if (t == QLatin1String("boolean"))
        return FieldType::Boolean;
    if (t == QLatin1String("date"))
        return FieldType::Date;
    if (t == QLatin1String("datetime") || t == QLatin1String("datetime.tz"))
        return FieldType::DateTime;
    if (t == QLatin1String("time") || t == QLatin1String("time.tz"))
        return FieldType::Time;
    if (t == QLatin1String("bin.hex") || t == QLatin1String("bin.base64"))
        return FieldType::Blob;
    if (isLong || maxLength >= kLongLength)
        return FieldType::Memo;
    if (fixed)
        return FieldType::FixedChar;
    return FieldType::String;
}

// "yyyy-mm-dd" with whatever follows (a time, a zone) ignored; day/month/year text accepted as well.
QDate dateOf(const QString& s)
{
    // "yyyy-mm-dd" read by hand: the format parser costs more than the rest of a row.
    if (s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')) {
        int v[3] = {0, 0, 0};
        const int from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
        bool digits = true;
        for (int k = 0; k < 3 && digits; ++k)
            for (int i = from[k]; i < from[k] + len[k] && digits; ++i) {
                const char16_t u = s.at(i).unicode();
                digits = u >= '0' && u <= '9';
                v[k] = v[k] * 10 + (u - '0');
            }
        if (digits)
            return QDate(v[0], v[1], v[2]);   // invalid when the day or month is impossible
    }
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(s.left(10), QStringLiteral("dd/MM/yyyy"));
    return d;
}

// "hh:mm[:ss[.fraction]]", a zone after it ignored.
QTime timeOf(QString s)
{
    static const QRegularExpression zoneStart(QStringLiteral("[Zz+-]"));
    const qsizetype zone = s.indexOf(zoneStart);
    if (zone >= 0)
        s.truncate(zone);
    int msec = 0;
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString frac = (s.mid(dot + 1) + QStringLiteral("000")).left(3);
        bool ok = false;
        msec = frac.toInt(&ok);
        if (!ok)
            return {};
        s.truncate(dot);
    }
    QTime t = QTime::fromString(s, QStringLiteral("H:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(s, QStringLiteral("H:mm"));
    return t.isValid() ? t.addMSecs(msec) : QTime();
}

// The date part and, when present, the time part after "T" or a blank.
QDateTime dateTimeOf(const QString& s)
{
    const QDate d = dateOf(s);
    if (!d.isValid())
        return {};
    const QString rest = s.mid(10).trimmed();
    if (rest.isEmpty() || rest.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0)
        return QDateTime(d, QTime(0, 0));
    const QString timeText = (rest.startsWith(QLatin1Char('T')) || rest.startsWith(QLatin1Char('t'))) ? rest.mid(1) : rest;
    const QTime t = timeOf(timeText);
    return t.isValid() ? QDateTime(d, t) : QDateTime();
}

bool isHex(const QString& s)
{
    if (s.size() % 2)
        return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    });
}

struct SchemaColumn {
    Column column;
    QString xmlName;
    int number = 0;
    int order = 0;
    bool base64 = false;
};

QVariant convert(const QString& text, const SchemaColumn& sc, const ReadOptions& options, qint64 rowNumber)
{
    const FieldType type = sc.column.type;
    if (isTextType(type) || type == FieldType::Unknown) {
        if (text.isEmpty() && options.emptyTextAsNull)
            return {};
        return text;
    }
    const QString s = text.trimmed();
    if (s.isEmpty())
        return type == FieldType::Blob && !options.emptyTextAsNull ? QVariant(QByteArray("")) : QVariant();
    auto bad = [&]() {
        return RowsetXmlError(QStringLiteral("O valor \"%1\" da coluna %2 (linha %3) não é válido para o tipo da coluna.")
                                  .arg(text, sc.column.name)
                                  .arg(rowNumber));
    };
    bool ok = false;
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt: {
        qlonglong v = s.toLongLong(&ok);
        if (!ok) {
            // A whole number written as a decimal ("12.0", "1E3"). From 2^53 on a double no longer holds every
            // whole number (the text may have been rounded to it), and past 2^63 none fits 64 bits: such a value
            // is refused, never rounded or wrapped.
            const double d = s.toDouble(&ok);
            constexpr double kExact = 9007199254740992.0;   // 2^53
            if (!ok || d != std::floor(d) || !(std::fabs(d) < kExact))
                throw bad();
            v = qlonglong(d);
        }
        if (type == FieldType::BigInt)
            return v;
        const bool small = type == FieldType::SmallInt;
        if (v < (small ? std::numeric_limits<qint16>::min() : std::numeric_limits<int>::min()) ||
            v > (small ? std::numeric_limits<qint16>::max() : std::numeric_limits<int>::max()))
            throw bad();
        return int(v);
    }
    case FieldType::Numeric:
    case FieldType::Double: {
        double d = s.toDouble(&ok);
        if (!ok) {
            QString t = s;
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            d = t.toDouble(&ok);
        }
        if (!ok)
            throw bad();
        return d;
    }
    case FieldType::Date: {
        const QDate d = dateOf(s);
        if (!d.isValid())
            throw bad();
        return d;
    }
    case FieldType::DateTime: {
        const QDateTime dt = dateTimeOf(s);
        if (!dt.isValid())
            throw bad();
        return dt;
    }
    case FieldType::Time: {
        QTime t = timeOf(s);
        if (!t.isValid()) {
            const QDateTime dt = dateTimeOf(s);
            if (!dt.isValid())
                throw bad();
            t = dt.time();
        }
        return t;
    }
    case FieldType::Boolean: {
        const QString l = s.toLower();
        if (l == QLatin1String("true") || l == QLatin1String("1") || l == QLatin1String("-1") ||
            l == QLatin1String("yes") || l == QLatin1String("s"))
            return true;
        if (l == QLatin1String("false") || l == QLatin1String("0") || l == QLatin1String("no") ||
            l == QLatin1String("n"))
            return false;
        throw bad();
    }
    case FieldType::Blob: {
        if (sc.base64) {
            auto r = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!r)
                throw bad();
            return *r;
        }
        if (!isHex(s))
            throw bad();
        return QByteArray::fromHex(s.toLatin1());
    }
    default: return text;
    }
}

} // namespace

// -------------------------------------------------------------------------------------------------------------

int Rowset::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QByteArray write(const Rowset& rowset)
{
    return writeRows(rowset.columns, int(rowset.rows.size()), [&](int r, int c) { return rowset.rows.value(size_t(r), c); });
}

QByteArray write(const Dataset& table, const WriteOptions& options)
{
    QList<Column> columns;
    QList<int> fieldIndex;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const Field* f = table.field(i);
        if (f->isCalculated())
            continue;
        Column c;
        c.name = spelled(f->fieldName(), options.spelling);
        c.type = f->dataType();
        c.size = f->size();
        c.scale = f->scale();
        c.nullable = !f->required;
        columns.append(c);
        fieldIndex.append(i);
    }
    const int rows = table.active() ? table.recordCount() : 0;
    return writeRows(columns, rows, [&](int r, int c) { return table.valueAt(r, fieldIndex[c]); });
}

void save(const Dataset& table, const QString& path, const WriteOptions& options)
{
    const QByteArray xml = write(table, options);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit())
        throw RowsetXmlError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path), file.errorString());
}

// -------------------------------------------------------------------------------------------------------------
// Reading: expat, fed in slices, hands each element with its attributes; the values go straight into one block
// of texts, the names are matched against the columns and never kept per row.

// The values' texts, in blocks of 4 MB that never move: growing copies nothing and leaves no old block behind.
// A text's place counts as if the blocks lay end to end; a text longer than a block gets a block of its own that
// takes as many places.
class Blocks {
public:
    static constexpr quint32 kBits = 22;
    static constexpr quint32 kSize = 1u << kBits;

    // Keeps the text with a NUL after it; its place.
    quint32 keep(const char* text, size_t length)
    {
        const size_t need = length + 1;
        if (need > m_free) {
            const size_t ranges = (need + kSize - 1) / kSize;
            if ((m_ranges.size() + ranges) >= (size_t(1) << (32 - kBits)))
                throw std::bad_alloc();
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(ranges * kSize));
            char* b = m_blocks.back().get();
            m_base = quint32(m_ranges.size()) << kBits;
            for (size_t r = 0; r < ranges; ++r)
                m_ranges.push_back(b + r * kSize);
            m_used = 0;
            m_free = ranges * kSize;
        }
        const quint32 place = m_base + quint32(m_used);
        char* to = m_ranges[m_base >> kBits] + m_used;
        std::memcpy(to, text, length);
        to[length] = '\0';
        m_used += need;
        m_free -= need;
        return place;
    }
    const char* text(quint32 place) const { return m_ranges[place >> kBits] + (place & (kSize - 1)); }

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<char*> m_ranges;   // per range of kSize places, where it lies
    quint32 m_base = 0;            // the place of the last block's first byte
    size_t m_used = 0, m_free = 0;
};

struct Rows::Texts {
    QList<SchemaColumn> columns;   // how each column's text becomes a value
    bool emptyTextAsNull = false;
    Blocks pool;                   // every value's text in UTF-8
    QList<quint32> cells;          // per row and column: 1 + the place of its text in `pool`, or 0 for a null
    QList<quint32> rowStart;       // where each row's cells begin, and one more after the last row
};

struct Reader {
    static constexpr char kSep = '\x01';   // between a namespace URI and a local name, as expat gives them
    // The longest value a table holds (a memo, a picture in hexadecimal), and the longest stretch between two '<'
    // (a start tag is never longer: a value holds no '<'): past these a file is refused before expat would hold it.
    static constexpr qsizetype kMaxValueBytes = qsizetype(16) * 1024 * 1024;
    static constexpr qsizetype kMaxElementBytes = kMaxValueBytes + 1024 * 1024;
    static constexpr qsizetype kSlice = 1 << 20;

    XML_Parser parser = nullptr;
    ReadOptions options;
    QList<SchemaColumn> schema;
    bool sawSchema = false, sawData = false;
    bool columnsFixed = false;   // the schema was put in order at the first row; from then on it cannot change
    bool loose = false;          // rows without a schema: each new attribute name is a text column
    int dataDepth = 0;           // inside rs:data (counting nested rs:insert / rs:update)
    int skipDepth = 0;           // inside rs:delete or rs:original
    SchemaColumn* current = nullptr;
    QHash<QByteArray, int> byXmlName;
    QList<QByteArray> names;     // the columns' names in the file, in UTF-8
    std::shared_ptr<Rows::Texts> texts = std::make_shared<Rows::Texts>();
    qint64 rowCount = 0;
    QSet<QByteArray> undeclared;   // names of the rows' attributes that are no column, bounded
    ExpatBudget budget{0};
    std::exception_ptr failure;
    QString refusal;             // why the parser was stopped without an exception (a document type)

    ~Reader()
    {
        if (parser)
            XML_ParserFree(parser);
    }

    // The namespace and local name of an expanded name.
    static std::pair<QByteArrayView, QByteArrayView> split(const char* name)
    {
        const char* sep = std::strchr(name, kSep);
        if (!sep)
            return {{}, QByteArrayView(name)};
        return {QByteArrayView(name, sep - name), QByteArrayView(sep + 1)};
    }
    static bool sameUri(QByteArrayView a, const QString& b)
    {
        return QString::fromUtf8(a).compare(b, Qt::CaseInsensitive) == 0;
    }
    static bool is(const char* name, const QString& uri, const char* local)
    {
        const auto [ns, l] = split(name);
        return !ns.isEmpty() && l == QByteArrayView(local) && sameUri(ns, uri);
    }
    static QString attr(const char** atts, const QString& uri, const char* local)
    {
        for (int i = 0; atts[i]; i += 2)
            if (is(atts[i], uri, local))
                return QString::fromUtf8(atts[i + 1]);
        return {};
    }
    static QString plainAttr(const char** atts, const char* local)
    {
        for (int i = 0; atts[i]; i += 2)
            if (std::strcmp(atts[i], local) == 0)
                return QString::fromUtf8(atts[i + 1]);
        return {};
    }

    void attributeType(const char** atts)
    {
        if (columnsFixed)
            throw RowsetXmlError(QStringLiteral("O arquivo XML está danificado: a descrição das colunas vem depois das linhas."));
        if (schema.size() >= kMaxColumns)
            throw colunasDemais();
        SchemaColumn sc;
        sc.xmlName = plainAttr(atts, "name");
        const QString realName = attr(atts, kNsRs, "name");
        sc.column.name = realName.isEmpty() ? sc.xmlName : realName;
        sc.number = attr(atts, kNsRs, "number").toInt();
        sc.order = int(schema.size());
        const QString nullable = attr(atts, kNsRs, "nullable");
        const QString maybeNull = attr(atts, kNsRs, "maybenull");
        sc.column.nullable = !(nullable.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
                               maybeNull.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
        // The type may sit on the attribute itself instead of an s:datatype child.
        sc.column.type = FieldType::Unknown;
        schema.append(sc);
        current = &schema.last();
        const QString dtType = attr(atts, kNsDt, "type");
        if (!dtType.isEmpty()) {
            int scale = attr(atts, kNsRs, "scale").toInt();
            const int maxLength = attr(atts, kNsDt, "maxLength").toInt();
            current->column.type = typeOf(dtType, attr(atts, kNsRs, "dbtype"), isTrue(attr(atts, kNsRs, "long")),
                                          isTrue(attr(atts, kNsRs, "fixedlength")), maxLength, scale);
            current->column.size = isTextType(current->column.type) && maxLength < kLongLength ? maxLength : 0;
            current->column.scale = current->column.type == FieldType::Numeric ? scale : 0;
            current->base64 = dtType.compare(QLatin1String("bin.base64"), Qt::CaseInsensitive) == 0;
        }
    }

    void datatype(const char** atts)
    {
        int scale = attr(atts, kNsRs, "scale").toInt();
        const int maxLength = attr(atts, kNsDt, "maxLength").toInt();
        const QString dtType = attr(atts, kNsDt, "type");
        current->column.type = typeOf(dtType, attr(atts, kNsRs, "dbtype"), isTrue(attr(atts, kNsRs, "long")),
                                      isTrue(attr(atts, kNsRs, "fixedlength")), maxLength, scale);
        current->column.size = maxLength >= kLongLength ? 0 : maxLength;
        current->column.scale = scale;
        current->column.precision = attr(atts, kNsRs, "precision").toInt();
        current->base64 = dtType.compare(QLatin1String("bin.base64"), Qt::CaseInsensitive) == 0;
        if (!isTextType(current->column.type) && current->column.type != FieldType::Blob)
            current->column.size = 0;
        if (current->column.type != FieldType::Numeric)
            current->column.scale = current->column.precision = 0;
    }

    // At the first row the declared columns are put in their order (rs:number, else the document's).
    void fixColumns()
    {
        columnsFixed = true;
        current = nullptr;
        std::stable_sort(schema.begin(), schema.end(), [](const SchemaColumn& a, const SchemaColumn& b) {
            const int na = a.number > 0 ? a.number : 1000000 + a.order;
            const int nb = b.number > 0 ? b.number : 1000000 + b.order;
            return na < nb;
        });
        for (SchemaColumn& sc : schema)
            if (sc.column.type == FieldType::Unknown)
                sc.column.type = FieldType::String;
        loose = schema.isEmpty();
        // Every row is a tag: sized once, the cells never move while the rows come (never past the value limit).
        const qint64 rows = std::min(tags, kMaxValues);
        texts->rowStart.reserve(qsizetype(rows) + 1);
        if (!loose)
            texts->cells.reserve(qsizetype(std::min(rows * schema.size(), kMaxValues + schema.size())));
        for (int i = 0; i < schema.size(); ++i) {
            names.append(schema[i].xmlName.toUtf8());
            byXmlName.insert(names.last(), i);
        }
    }

    // A value's text into the block; its cell.
    quint32 keep(const char* value, size_t length)
    {
        return texts->pool.keep(value, length) + 1;
    }

    // Checks a value as its column's type takes it: a file with a value that does not fit is refused whole.
    void check(const char* value, size_t length, const SchemaColumn& sc)
    {
        const FieldType t = sc.column.type;
        if (isTextType(t))
            return;
        if (t == FieldType::BigInt || t == FieldType::Integer || t == FieldType::SmallInt) {
            // The common case, plain digits that fit, without building a text.
            size_t i = (length > 0 && value[0] == '-') ? 1 : 0;
            bool digits = length > i && length - i <= 9;
            for (size_t k = i; digits && k < length; ++k)
                digits = value[k] >= '0' && value[k] <= '9';
            if (digits && t != FieldType::SmallInt)
                return;
        } else if ((t == FieldType::Date && length >= 10) ||
                   (t == FieldType::DateTime && (length == 10 || (length == 19 && value[10] == 'T')))) {
            // "yyyy-mm-dd", and for a date-time "Thh:mm:ss" after it, the forms this program writes.
            auto n = [&](int from, int count) {
                int v = 0;
                for (int i = from; i < from + count; ++i) {
                    if (value[i] < '0' || value[i] > '9')
                        return -1;
                    v = v * 10 + (value[i] - '0');
                }
                return v;
            };
            // A part that is not all digits is no date here (n gives -1, and the year -1 exists): the full
            // conversion below decides, as it does when the value is read.
            const int year = n(0, 4), month = n(5, 2), day = n(8, 2);
            const bool date = value[4] == '-' && value[7] == '-' && year > 0 && QDate::isValid(year, month, day);
            if (date && (length == 10 || t == FieldType::Date))
                return;
            if (date && value[13] == ':' && value[16] == ':' && QTime::isValid(n(11, 2), n(14, 2), n(17, 2)))
                return;
        }
        convert(QString::fromUtf8(value, qsizetype(length)), sc, options, rowCount + 1);
    }

    // An attribute of a row that is no column is passed over, but the parser keeps its name to the end: a few
    // such names are a writer's extra, thousands are no table of the program.
    void notAColumn(const char* name)
    {
        const QByteArray key = QByteArray::fromRawData(name, qsizetype(std::strlen(name)));
        if (undeclared.contains(key))
            return;
        if (undeclared.size() >= kMaxColumns) {
            QString shown = QString::fromUtf8(key).section(QLatin1Char(kSep), -1);
            if (shown.size() > 40)
                shown = shown.left(40) + QStringLiteral("...");
            throw RowsetXmlError(QStringLiteral("O arquivo traz mais de %1 nomes de atributo que não são colunas da "
                                                "tabela (o último, \"%2\", na linha %3): não é uma tabela do programa.")
                                     .arg(milhares(kMaxColumns), shown)
                                     .arg(rowCount + 1));
        }
        undeclared.insert(QByteArray(name));
    }

    void row(const char** atts)
    {
        if (!columnsFixed)
            fixColumns();
        Rows::Texts& x = *texts;
        const qsizetype first = x.cells.size();
        x.rowStart.append(quint32(first));
        x.cells.resize(first + schema.size());   // nulls
        int next = 0;                            // attributes usually come in the columns' order
        for (int i = 0; atts[i]; i += 2) {
            const char* name = atts[i];
            if (std::strchr(name, kSep)) {
                notAColumn(name);   // a namespaced attribute is no value
                continue;
            }
            int k = -1;
            if (next < names.size() && std::strcmp(names[next].constData(), name) == 0)
                k = next;
            else {
                const auto it = byXmlName.constFind(QByteArray::fromRawData(name, qsizetype(std::strlen(name))));
                if (it != byXmlName.constEnd())
                    k = *it;
                else if (loose) {
                    if (schema.size() >= kMaxColumns)
                        throw colunasDemais();
                    SchemaColumn sc;
                    sc.xmlName = sc.column.name = QString::fromUtf8(name);
                    sc.column.type = FieldType::String;
                    schema.append(sc);
                    names.append(QByteArray(name));
                    byXmlName.insert(names.last(), int(schema.size()) - 1);
                    k = int(schema.size()) - 1;
                    x.cells.resize(first + schema.size());
                }
            }
            if (k < 0) {
                notAColumn(name);   // an attribute the schema does not declare
                continue;
            }
            next = k + 1;
            const char* value = atts[i + 1];
            const size_t length = std::strlen(value);
            const SchemaColumn& sc = schema[k];
            if (length == 0 && options.emptyTextAsNull && isTextType(sc.column.type))
                continue;
            check(value, length, sc);
            x.cells[first + k] = keep(value, length);
        }
        ++rowCount;
        if (rowCount * std::max<qint64>(1, schema.size()) > kMaxValues)
            throw valoresDemais(rowCount, schema.size());
    }

    void start(const char* name, const char** atts)
    {
        const auto [ns, local] = split(name);
        if (ns.isEmpty())
            return;
        if (sameUri(ns, kNsS)) {
            if (local == "Schema")
                sawSchema = true;
            else if (local == "AttributeType")
                attributeType(atts);
            else if (local == "datatype" && current)
                datatype(atts);
        } else if (sameUri(ns, kNsRs)) {
            if (local == "data") {
                sawData = true;
                ++dataDepth;
            } else if (dataDepth > 0 && (local == "insert" || local == "update")) {
                ++dataDepth;
            } else if (dataDepth > 0 && (local == "delete" || local == "original")) {
                ++skipDepth;
            }
        } else if (local == "row" && dataDepth > 0 && skipDepth == 0 && sameUri(ns, kNsZ)) {
            row(atts);
        }
    }

    void end(const char* name)
    {
        const auto [ns, local] = split(name);
        if (ns.isEmpty())
            return;
        if (local == "AttributeType" && sameUri(ns, kNsS)) {
            current = nullptr;
        } else if (sameUri(ns, kNsRs)) {
            if (local == "data" || local == "insert" || local == "update") {
                if (dataDepth > 0)
                    --dataDepth;
            } else if (local == "delete" || local == "original") {
                if (skipDepth > 0)
                    --skipDepth;
            }
        }
    }

    // Exceptions never cross expat: the first one stops the parser and is thrown again after it.
    template <class F>
    static void guarded(void* data, F&& f)
    {
        auto* r = static_cast<Reader*>(data);
        if (r->failure)
            return;
        try {
            f(*r);
        } catch (...) {
            r->failure = std::current_exception();
            XML_StopParser(r->parser, XML_FALSE);
        }
    }
    static void onStart(void* data, const XML_Char* name, const XML_Char** atts)
    {
        guarded(data, [&](Reader& r) { r.start(name, atts); });
    }
    static void onEnd(void* data, const XML_Char* name)
    {
        guarded(data, [&](Reader& r) { r.end(name); });
    }
    static void onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        // No table file declares a document type; refusing it keeps entity tricks out.
        auto* r = static_cast<Reader*>(data);
        r->refusal = QStringLiteral("O arquivo XML traz uma declaração de tipo de documento, que uma tabela não tem.");
        XML_StopParser(r->parser, XML_FALSE);
    }
    // Windows-1252, which some writers declare; the other encodings expat knows itself.
    static int onUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
    {
        const QByteArray n = QByteArray(name).toLower();
        if (n != "windows-1252" && n != "cp1252" && n != "x-cp1252")
            return XML_STATUS_ERROR;
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const QString s = Cp1252::decode(&c, 1);
            info->map[b] = s.size() == 1 ? int(s.at(0).unicode()) : b;
        }
        info->data = nullptr;
        info->convert = nullptr;
        info->release = nullptr;
        return XML_STATUS_OK;
    }

    qint64 tags = 0;   // '<' in the document: a bound on its rows, to size the cells once

    static QString megabytes(qsizetype bytes)
    {
        // Rounded up, so a value just past the limit does not read as the limit itself.
        const double mb = std::ceil(double(bytes) * 100 / (1024 * 1024)) / 100;
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(mb, 'f', 2);
    }

    // Refuses what no table file holds before the parser holds it; the shape sizes the parser's budget.
    XmlShape checkShape(const QByteArray& xml)
    {
        const XmlShape shape = XmlShape::of(xml);
        tags = shape.tags;
        if (shape.longestValue > kMaxValueBytes) {
            const qsizetype line =
                1 + std::count(xml.constBegin(), xml.constBegin() + shape.longestValueAt, '\n');
            throw RowsetXmlError(QStringLiteral("O arquivo traz um valor de %1 MB (linha %2), longo demais: nenhum valor "
                                                "de uma tabela do programa tem mais de %3 MB.")
                                     .arg(megabytes(shape.longestValue))
                                     .arg(line)
                                     .arg(kMaxValueBytes / (1024 * 1024)));
        }
        if (shape.longestStretch > kMaxElementBytes)
            throw RowsetXmlError(QStringLiteral("O arquivo tem um trecho de mais de %1 MB sem marcação: não é uma "
                                                "tabela do programa.")
                                     .arg(kMaxElementBytes / (1024 * 1024)));
        return shape;
    }

    Rowset parse(const QByteArray& xml)
    {
        if (xml.size() > kMaxFileBytes)
            throw RowsetXmlError(QStringLiteral("O arquivo passa de %1 MB e é grande demais para ser lido.")
                                     .arg(kMaxFileBytes / (1024 * 1024)));
        const XmlShape shape = checkShape(xml);
        texts->emptyTextAsNull = options.emptyTextAsNull;
        budget = ExpatBudget::forShape(shape, size_t(kSlice));
        const ExpatBudget::Scope scope(&budget);
        const XML_Char separator = kSep;
        parser = XML_ParserCreate_MM(nullptr, ExpatBudget::suite(), &separator);
        if (!parser)
            throw std::bad_alloc();
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &Reader::onStart, &Reader::onEnd);
        XML_SetStartDoctypeDeclHandler(parser, &Reader::onDoctype);
        XML_SetUnknownEncodingHandler(parser, &Reader::onUnknownEncoding, nullptr);
        qsizetype at = 0;
        bool ok = true;
        do {
            const qsizetype n = std::min(kSlice, xml.size() - at);
            const bool last = at + n >= xml.size();
            ok = XML_Parse(parser, xml.constData() + at, int(n), last) == XML_STATUS_OK;
            at += n;
        } while (ok && at < xml.size());
        if (failure)
            std::rethrow_exception(failure);
        if (!refusal.isEmpty())
            throw RowsetXmlError(refusal);
        if (!ok) {
            const XML_Error e = XML_GetErrorCode(parser);
            if (e == XML_ERROR_NO_MEMORY && budget.exceeded())
                throw RowsetXmlError(
                    QStringLiteral("O arquivo XML pede mais de %1 MB para ser lido (linha %2): traz nomes de elementos "
                                   "ou atributos demais para uma tabela do programa.")
                        .arg(budget.limit() / (1024 * 1024))
                        .arg(qulonglong(XML_GetCurrentLineNumber(parser))));
            if (e == XML_ERROR_NO_MEMORY)
                throw std::bad_alloc();
            throw RowsetXmlError(QStringLiteral("O arquivo XML está danificado (linha %1, coluna %2).")
                                     .arg(qulonglong(XML_GetCurrentLineNumber(parser)))
                                     .arg(qulonglong(XML_GetCurrentColumnNumber(parser))),
                                 QString::fromUtf8(XML_ErrorString(e)));
        }
        if (!sawSchema && !sawData)
            throw RowsetXmlError(QStringLiteral("O arquivo não contém uma tabela em XML."));
        if (!columnsFixed)
            fixColumns();
        if (rowCount * schema.size() > kMaxValues)
            throw valoresDemais(rowCount, schema.size());

        Rows::Texts& x = *texts;
        x.rowStart.append(quint32(x.cells.size()));
        x.columns = schema;
        Rowset out;
        for (const SchemaColumn& sc : schema)
            out.columns.append(sc.column);
        out.rows.m_texts = std::move(texts);
        return out;
    }
};

size_t Rows::readCount() const { return m_texts ? size_t(m_texts->rowStart.size() - 1) : 0; }

size_t Rows::size() const { return readCount() + m_built.size(); }

Rows& Rows::operator=(std::initializer_list<QVariantList> rows)
{
    m_texts.reset();
    m_built = rows;
    return *this;
}

void Rows::clear()
{
    m_texts.reset();
    m_built.clear();
}

QVariant Rows::value(size_t row, int column) const
{
    const size_t read = readCount();
    if (row >= read) {
        if (row - read >= m_built.size())
            return {};
        const QVariantList& r = m_built[row - read];
        return column >= 0 && column < r.size() ? r[column] : QVariant();
    }
    const Texts& x = *m_texts;
    const quint32 first = x.rowStart[qsizetype(row)];
    const quint32 count = x.rowStart[qsizetype(row) + 1] - first;
    if (column < 0 || quint32(column) >= count)
        return {};
    const quint32 cell = x.cells[first + column];
    if (cell == 0)
        return {};
    ReadOptions o;
    o.emptyTextAsNull = x.emptyTextAsNull;
    return convert(QString::fromUtf8(x.pool.text(cell - 1)), x.columns[column], o, qint64(row) + 1);
}

QVariantList Rows::operator[](size_t row) const
{
    const size_t read = readCount();
    if (row >= read)
        return row - read < m_built.size() ? m_built[row - read] : QVariantList();
    QVariantList l;
    const qsizetype n = m_texts->columns.size();
    l.reserve(n);
    for (int c = 0; c < n; ++c)
        l.append(value(row, c));
    return l;
}

Rowset parse(const QByteArray& xml, const ReadOptions& options)
{
    Reader r;
    r.options = options;
    return r.parse(xml);
}

void fill(Dataset& table, const Rowset& rowset)
{
    if (!table.isMemoryTable())
        throw RowsetXmlError(QStringLiteral("A tabela %1 não é uma tabela em memória.").arg(table.name));

    // What the screen set on its fields survives the new definition.
    struct Presentation {
        QString label, displayFormat, editMask;
        int displayWidth;
        bool visible, readOnly;
        QVariant defaultValue;
        std::function<QString(const Field&, const QVariant&)> onGetText;
        bool hasLabel;
    };
    QHash<QString, Presentation> kept;
    for (const Field* f : table.fields())
        if (!f->isCalculated())
            kept.insert(f->fieldName().toUpper(),
                        {f->displayLabel(), f->displayFormat, f->editMask, f->displayWidth, f->visible, f->readOnly,
                         f->defaultValue, f->onGetText, f->displayLabel() != f->fieldName()});

    table.close();
    table.clearFieldDefs();
    for (const Column& c : rowset.columns) {
        const auto it = kept.constFind(c.name.toUpper());
        table.addFieldDef(c.name, c.type, c.size, {}, it != kept.constEnd() ? it->defaultValue : QVariant());
    }
    // Each definition rebuilds the fields, so their settings are applied once all are defined.
    for (const Column& c : rowset.columns) {
        Field* f = table.findField(c.name);
        if (!f)
            continue;
        f->setScale(c.scale);
        f->required = !c.nullable;
        const auto it = kept.constFind(c.name.toUpper());
        if (it == kept.constEnd())
            continue;
        if (it->hasLabel)
            f->setDisplayLabel(it->label);
        f->displayFormat = it->displayFormat;
        f->editMask = it->editMask;
        f->displayWidth = it->displayWidth;
        f->visible = it->visible;
        f->readOnly = it->readOnly;
        f->onGetText = it->onGetText;
    }
    table.open();
    for (const QVariantList& row : rowset.rows)
        table.appendRecord(row);
    table.first();
}

void read(Dataset& table, const QByteArray& xml, const ReadOptions& options) { fill(table, parse(xml, options)); }

void load(Dataset& table, const QString& path, const ReadOptions& options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RowsetXmlError(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(path), file.errorString());
    if (file.size() > kMaxFileBytes)
        throw RowsetXmlError(QStringLiteral("O arquivo \"%1\" passa de %2 MB e é grande demais para ser lido.")
                                 .arg(path)
                                 .arg(kMaxFileBytes / (1024 * 1024)));
    const QByteArray xml = file.readAll();
    try {
        read(table, xml, options);
    } catch (const RowsetXmlError& e) {
        throw RowsetXmlError(QStringLiteral("Arquivo \"%1\": %2").arg(path, e.message()), e.engineText());
    }
}

} // namespace RowsetXml
