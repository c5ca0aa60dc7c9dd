#include "RowsetXml.h"
#include "Dataset.h"
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTime>
#include <QXmlStreamReader>
#include <algorithm>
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

bool sameUri(QStringView a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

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
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(s.left(10), QStringLiteral("dd/MM/yyyy"));
    return d;
}

// "hh:mm[:ss[.fraction]]", a zone after it ignored.
QTime timeOf(QString s)
{
    const qsizetype zone = s.indexOf(QRegularExpression(QStringLiteral("[Zz+-]")));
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
    return writeRows(rowset.columns, int(rowset.rows.size()), [&](int r, int c) {
        const QVariantList& row = rowset.rows[size_t(r)];
        return c < row.size() ? row[c] : QVariant();
    });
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

Rowset parse(const QByteArray& xml, const ReadOptions& options)
{
    QXmlStreamReader x(xml);
    QList<SchemaColumn> schema;
    bool sawSchema = false, sawData = false;
    int dataDepth = 0;       // inside rs:data (counting nested rs:insert / rs:update)
    int skipDepth = 0;       // inside rs:delete or rs:original
    SchemaColumn* current = nullptr;
    QHash<QString, int> byXmlName;
    QList<QList<std::pair<QString, QString>>> rawRows;   // attributes of each row, in document order
    QSet<QString> looseNames;                            // attribute names of a file without schema

    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType tok = x.readNext();
        if (tok == QXmlStreamReader::StartElement) {
            const QStringView ns = x.namespaceUri();
            const QStringView name = x.name();
            const QXmlStreamAttributes attrs = x.attributes();
            auto attr = [&](const QString& uri, const char* local) -> QString {
                for (const QXmlStreamAttribute& a : attrs)
                    if (a.name() == QLatin1String(local) && sameUri(a.namespaceUri(), uri))
                        return a.value().toString();
                return {};
            };
            auto plainAttr = [&](const char* local) -> QString {
                for (const QXmlStreamAttribute& a : attrs)
                    if (a.name() == QLatin1String(local) && a.namespaceUri().isEmpty())
                        return a.value().toString();
                return {};
            };
            if (sameUri(ns, kNsS) && name == QLatin1String("Schema")) {
                sawSchema = true;
            } else if (sameUri(ns, kNsS) && name == QLatin1String("AttributeType")) {
                if (schema.size() >= kMaxColumns)
                    throw colunasDemais();
                SchemaColumn sc;
                sc.xmlName = plainAttr("name");
                const QString realName = attr(kNsRs, "name");
                sc.column.name = realName.isEmpty() ? sc.xmlName : realName;
                sc.number = attr(kNsRs, "number").toInt();
                sc.order = int(schema.size());
                const QString nullable = attr(kNsRs, "nullable");
                const QString maybeNull = attr(kNsRs, "maybenull");
                sc.column.nullable = !(nullable.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
                                       maybeNull.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
                // The type may sit on the attribute itself instead of an s:datatype child.
                sc.column.type = FieldType::Unknown;
                schema.append(sc);
                current = &schema.last();
                const QString dtType = attr(kNsDt, "type");
                if (!dtType.isEmpty()) {
                    int scale = attr(kNsRs, "scale").toInt();
                    const int maxLength = attr(kNsDt, "maxLength").toInt();
                    current->column.type = typeOf(dtType, attr(kNsRs, "dbtype"), isTrue(attr(kNsRs, "long")),
                                                  isTrue(attr(kNsRs, "fixedlength")), maxLength, scale);
                    current->column.size = isTextType(current->column.type) && maxLength < kLongLength ? maxLength : 0;
                    current->column.scale = current->column.type == FieldType::Numeric ? scale : 0;
                    current->base64 = dtType.compare(QLatin1String("bin.base64"), Qt::CaseInsensitive) == 0;
                }
            } else if (sameUri(ns, kNsS) && name == QLatin1String("datatype") && current) {
                int scale = attr(kNsRs, "scale").toInt();
                const int maxLength = attr(kNsDt, "maxLength").toInt();
                const QString dtType = attr(kNsDt, "type");
                current->column.type = typeOf(dtType, attr(kNsRs, "dbtype"), isTrue(attr(kNsRs, "long")),
                                              isTrue(attr(kNsRs, "fixedlength")), maxLength, scale);
                current->column.size = maxLength >= kLongLength ? 0 : maxLength;
                current->column.scale = scale;
                current->column.precision = attr(kNsRs, "precision").toInt();
                current->base64 = dtType.compare(QLatin1String("bin.base64"), Qt::CaseInsensitive) == 0;
                if (!isTextType(current->column.type) && current->column.type != FieldType::Blob)
                    current->column.size = 0;
                if (current->column.type != FieldType::Numeric)
                    current->column.scale = current->column.precision = 0;
            } else if (sameUri(ns, kNsRs) && name == QLatin1String("data")) {
                sawData = true;
                ++dataDepth;
            } else if (sameUri(ns, kNsRs) && dataDepth > 0 &&
                       (name == QLatin1String("insert") || name == QLatin1String("update"))) {
                ++dataDepth;
            } else if (sameUri(ns, kNsRs) && dataDepth > 0 &&
                       (name == QLatin1String("delete") || name == QLatin1String("original"))) {
                ++skipDepth;
            } else if (sameUri(ns, kNsZ) && name == QLatin1String("row") && dataDepth > 0 && skipDepth == 0) {
                QList<std::pair<QString, QString>> values;
                for (const QXmlStreamAttribute& a : attrs) {
                    if (!a.namespaceUri().isEmpty())
                        continue;
                    values.append({a.name().toString(), a.value().toString()});
                }
                rawRows.append(values);
                if (qint64(rawRows.size()) * std::max<qint64>(1, schema.size()) > kMaxValues)
                    throw valoresDemais(rawRows.size(), schema.size());
            }
        } else if (tok == QXmlStreamReader::EndElement) {
            const QStringView ns = x.namespaceUri();
            const QStringView name = x.name();
            if (sameUri(ns, kNsS) && name == QLatin1String("AttributeType")) {
                current = nullptr;
            } else if (sameUri(ns, kNsRs) &&
                       (name == QLatin1String("data") || name == QLatin1String("insert") || name == QLatin1String("update"))) {
                if (dataDepth > 0)
                    --dataDepth;
            } else if (sameUri(ns, kNsRs) && (name == QLatin1String("delete") || name == QLatin1String("original"))) {
                if (skipDepth > 0)
                    --skipDepth;
            }
        }
    }
    if (x.hasError())
        throw RowsetXmlError(QStringLiteral("O arquivo XML está danificado (linha %1, coluna %2).")
                                 .arg(x.lineNumber())
                                 .arg(x.columnNumber()),
                             x.errorString());
    if (!sawSchema && !sawData)
        throw RowsetXmlError(QStringLiteral("O arquivo não contém uma tabela em XML."));

    // Columns in their declared order (rs:number), else in document order.
    std::stable_sort(schema.begin(), schema.end(), [](const SchemaColumn& a, const SchemaColumn& b) {
        const int na = a.number > 0 ? a.number : 1000000 + a.order;
        const int nb = b.number > 0 ? b.number : 1000000 + b.order;
        return na < nb;
    });
    for (SchemaColumn& sc : schema)
        if (sc.column.type == FieldType::Unknown)
            sc.column.type = FieldType::String;

    // Without a schema every attribute is a text column, in the order first seen.
    if (schema.isEmpty()) {
        for (const auto& row : rawRows)
            for (const auto& [n, v] : row)
                if (!looseNames.contains(n)) {
                    if (schema.size() >= kMaxColumns)
                        throw colunasDemais();
                    looseNames.insert(n);
                    SchemaColumn sc;
                    sc.xmlName = sc.column.name = n;
                    schema.append(sc);
                }
    }
    if (qint64(rawRows.size()) * schema.size() > kMaxValues)
        throw valoresDemais(rawRows.size(), schema.size());
    for (int i = 0; i < schema.size(); ++i)
        byXmlName.insert(schema[i].xmlName, i);

    Rowset out;
    for (const SchemaColumn& sc : schema)
        out.columns.append(sc.column);
    out.rows.reserve(size_t(rawRows.size()));
    qint64 rowNumber = 0;
    for (const auto& raw : rawRows) {
        ++rowNumber;
        QVariantList values;
        values.resize(schema.size());
        for (const auto& [n, v] : raw) {
            const auto it = byXmlName.constFind(n);
            if (it == byXmlName.constEnd())
                continue;
            values[*it] = convert(v, schema[*it], options, rowNumber);
        }
        out.rows.push_back(std::move(values));
    }
    return out;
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
