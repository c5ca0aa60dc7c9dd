#include "SpreadsheetReader.h"
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QTime>
#include <QXmlStreamReader>
#include <cctype>
#include <cmath>
#include <freexl.h>
#include <memory>
#include <zip.h>

// ---------------------------------------------------------------------------------------------------------------
// SpreadsheetTable

QVariant SpreadsheetTable::value(int row, int column) const
{
    if (row < 0 || column < 0 || row >= int(m_rows.size()))
        return {};
    const std::vector<QVariant>& r = m_rows[size_t(row)];
    return column < int(r.size()) ? r[size_t(column)] : QVariant();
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
    if (row < 0 || column < 0 || value.isNull())
        return;
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return;
    if (row >= int(m_rows.size()))
        m_rows.resize(size_t(row) + 1);
    std::vector<QVariant>& r = m_rows[size_t(row)];
    if (column >= int(r.size()))
        r.resize(size_t(column) + 1);
    r[size_t(column)] = value;
    m_columns = std::max(m_columns, column + 1);
}

void SpreadsheetTable::clear()
{
    m_rows.clear();
    m_columns = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Dates and number formats

QDate SpreadsheetReader::dateFromSerial(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)   // 2958466 is 01/01/10000
        return {};
    const qint64 day = qint64(std::floor(serial));
    if (date1904)
        return QDate(1904, 1, 1).addDays(day);
    if (day == 0)
        return {};   // Excel's 00/01/1900
    // Excel counts a 29/02/1900 that never was; the serial 60 is shown as that day, read here as 28/02.
    if (day < 60)
        return QDate(1899, 12, 31).addDays(day);
    if (day == 60)
        return QDate(1900, 2, 28);
    return QDate(1899, 12, 30).addDays(day);
}

QDateTime SpreadsheetReader::dateTimeFromSerial(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0)
        return {};
    qint64 ms = std::llround(serial * 86400000.0);
    const qint64 day = ms / 86400000;
    ms %= 86400000;
    const QDate d = day == 0 && !date1904 ? QDate(1899, 12, 31) : dateFromSerial(double(day), date1904);
    if (!d.isValid())
        return {};
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

namespace {

enum class DateKind { None, Date, Time, DateTime };

DateKind classifyFormatCode(const QString& code)
{
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return DateKind::None;
    bool date = false, time = false, month = false;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = code.at(i);
        if (ch == QLatin1Char('"')) {   // literal text
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? n : end;
            continue;
        }
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {   // escaped, pad, fill
            ++i;
            continue;
        }
        if (ch == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = code.mid(i + 1, (end < 0 ? n : end) - i - 1).toLower();
            // Elapsed time ([h]:mm) is time; colours and locales ([Red], [$-416]) say nothing.
            if (!inside.isEmpty() && (inside.count(inside.at(0)) == inside.size()) &&
                (inside.at(0) == QLatin1Char('h') || inside.at(0) == QLatin1Char('m') ||
                 inside.at(0) == QLatin1Char('s')))
                time = true;
            i = end < 0 ? n : end;
            continue;
        }
        if (ch == QLatin1Char(';'))
            break;   // the first section tells
        switch (ch.toLower().unicode()) {
        case 'y':
        case 'd':
            date = true;
            break;
        case 'h':
        case 's':
            time = true;
            break;
        case 'm':
            month = true;
            break;
        default:
            break;
        }
    }
    if (month && !time)
        date = true;   // "mm" next to "hh" or "ss" is minutes, on its own it is the month
    if (date && time)
        return DateKind::DateTime;
    if (date)
        return DateKind::Date;
    if (time)
        return DateKind::Time;
    return DateKind::None;
}

DateKind builtinDateKind(int id)
{
    if ((id >= 14 && id <= 17) || id == 36 || (id >= 27 && id <= 31) || (id >= 50 && id <= 58))
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47))
        return DateKind::Time;
    if (id == 22)
        return DateKind::DateTime;
    return DateKind::None;
}

// A number as the cell holds it: whole numbers as exact qlonglong (a SISBOV number keeps all 15 digits).
QVariant numberValue(QStringView text, bool* ok)
{
    text = text.trimmed();
    bool good = false;
    const qlonglong asInteger = text.toLongLong(&good);
    if (good) {
        *ok = true;
        return asInteger;
    }
    const double d = text.toDouble(&good);
    *ok = good;
    if (!good)
        return {};
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
        return qlonglong(d);
    return d;
}

QVariant numberOrDate(double d, const QVariant& number, DateKind kind, bool date1904)
{
    switch (kind) {
    case DateKind::None:
        return number;
    case DateKind::Date: {
        const QDate date = SpreadsheetReader::dateFromSerial(d, date1904);
        return date.isValid() ? QVariant(date) : number;
    }
    case DateKind::Time:
        if (d >= 0 && d < 1) {
            qint64 ms = std::llround(d * 86400000.0);
            if (ms < 86400000)
                return QTime::fromMSecsSinceStartOfDay(int(ms));
        }
        [[fallthrough]];
    case DateKind::DateTime: {
        const QDateTime dt = SpreadsheetReader::dateTimeFromSerial(d, date1904);
        return dt.isValid() ? QVariant(dt) : number;
    }
    }
    return number;
}

// Excel writes characters XML cannot carry as _xHHHH_ (and a literal "_x" as _x005F_x).
QString decodeEscapes(const QString& s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (s.at(i) == QLatin1Char('_') && i + 6 < n && s.at(i + 1) == QLatin1Char('x') &&
            s.at(i + 6) == QLatin1Char('_')) {
            bool ok = true;
            for (qsizetype k = i + 2; k < i + 6; ++k)
                ok = ok && s.at(k).unicode() < 128 && std::isxdigit(s.at(k).unicode());
            const uint code = ok ? s.mid(i + 2, 4).toUInt(nullptr, 16) : 0;
            if (ok) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
        }
        out.append(s.at(i));
    }
    return out;
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString missingSheet(const QString& path, int sheetCount, int sheetIndex)
{
    if (sheetCount == 0)
        return QStringLiteral("A planilha \"%1\" não tem nenhuma aba.").arg(native(path));
    return QStringLiteral("A planilha \"%1\" não tem a aba de número %2.").arg(native(path)).arg(sheetIndex + 1);
}

// ---------------------------------------------------------------------------------------------------------------
// XLSX

constexpr qint64 kMaxFileBytes = qint64(512) * 1024 * 1024;
constexpr qint64 kMaxEntryBytes = qint64(2) * 1024 * 1024 * 1024;   // guards against zip bombs
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

struct Damaged {
    QString reason;
};

// A sequential device over one entry of the package, so the XML parser streams it instead of holding it.
class ZipEntryDevice : public QIODevice {
public:
    ZipEntryDevice(zip_t* zip, zip_int64_t index) : m_file(zip_fopen_index(zip, zip_uint64_t(index), 0))
    {
        if (m_file)
            open(QIODevice::ReadOnly);
    }
    ~ZipEntryDevice() override
    {
        if (m_file)
            zip_fclose(m_file);
    }
    bool isSequential() const override { return true; }
    bool failed() const { return !m_file || m_failed; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (!m_file || m_failed)
            return -1;
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (n < 0) {
            m_failed = true;   // bad compressed data or a wrong CRC
            return -1;
        }
        m_total += n;
        if (m_total > kMaxEntryBytes) {
            m_failed = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file;
    qint64 m_total = 0;
    bool m_failed = false;
};

struct Relationship {
    QString type;
    QString target;   // resolved to a package path
};

QString attribute(const QXmlStreamReader& xml, QLatin1String name)
{
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == name)
            return a.value().toString();
    return {};
}

// Cell reference "BC12" to zero-based row and column; false when it is not a reference.
bool parseReference(QStringView ref, int& row, int& column)
{
    int col = 0, r = 0;
    qsizetype i = 0;
    const qsizetype n = ref.size();
    while (i < n && ref[i].isLetter()) {
        const char16_t c = ref[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return false;
        col = col * 26 + (c - u'A' + 1);
        if (col > kMaxColumns)
            return false;
        ++i;
    }
    if (i == 0 || i == n)
        return false;
    for (; i < n; ++i) {
        if (!ref[i].isDigit())
            return false;
        r = r * 10 + ref[i].digitValue();
        if (r > kMaxRows)
            return false;
    }
    if (r < 1)
        return false;
    row = r - 1;
    column = col - 1;
    return true;
}

class XlsxPackage {
public:
    explicit XlsxPackage(const QString& path) : m_path(path) {}
    ~XlsxPackage()
    {
        if (m_zip)
            zip_discard(m_zip);
    }

    // Throws Damaged with a Portuguese reason.
    void open(const QByteArray& data)
    {
        m_data = data;
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(m_data.constData(), zip_uint64_t(m_data.size()), 0, &error);
        if (!source) {
            zip_error_fini(&error);
            throw Damaged{QStringLiteral("não foi possível abrir o pacote")};
        }
        m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!m_zip) {
            zip_source_free(source);
            zip_error_fini(&error);
            throw Damaged{QStringLiteral("o pacote compactado está corrompido")};
        }
        zip_error_fini(&error);

        const zip_int64_t count = zip_get_num_entries(m_zip, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* raw = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
            if (!raw)
                throw Damaged{QStringLiteral("o pacote compactado está corrompido")};
            const QString name = QString::fromUtf8(raw);
            if (!safeName(name))
                throw Unsafe{};
            m_entries.insert(name.toLower(), i);
        }
    }

    struct Unsafe {};

    bool has(const QString& name) const { return m_entries.contains(name.toLower()); }

    std::unique_ptr<ZipEntryDevice> entry(const QString& name) const
    {
        const auto it = m_entries.find(name.toLower());
        if (it == m_entries.end())
            return nullptr;
        auto dev = std::make_unique<ZipEntryDevice>(m_zip, it.value());
        if (dev->failed())
            throw Damaged{QStringLiteral("a parte %1 não pode ser lida").arg(name)};
        return dev;
    }

    // Relationships of a part: "_rels/<file>.rels" next to it; targets resolved against the part's folder.
    QHash<QString, Relationship> relationships(const QString& partPath) const
    {
        const qsizetype slash = partPath.lastIndexOf(QLatin1Char('/'));
        const QString folder = partPath.left(slash + 1);
        const QString relsPath = folder + QStringLiteral("_rels/") + partPath.mid(slash + 1) + QStringLiteral(".rels");
        QHash<QString, Relationship> out;
        auto dev = entry(relsPath);
        if (!dev)
            return out;
        QXmlStreamReader xml(dev.get());
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
                continue;
            if (attribute(xml, QLatin1String("TargetMode")).compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
                continue;
            const QString target = resolve(folder, attribute(xml, QLatin1String("Target")));
            if (target.isEmpty())
                throw Unsafe{};
            out.insert(attribute(xml, QLatin1String("Id")), {attribute(xml, QLatin1String("Type")), target});
        }
        check(xml, *dev, relsPath);
        return out;
    }

    void check(const QXmlStreamReader& xml, const ZipEntryDevice& dev, const QString& part) const
    {
        if (dev.failed())
            throw Damaged{QStringLiteral("a parte %1 está corrompida").arg(part)};
        if (xml.hasError())
            throw Damaged{QStringLiteral("a parte %1 tem XML inválido (linha %2)").arg(part).arg(xml.lineNumber())};
    }

private:
    static bool safeName(const QString& name)
    {
        if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
            return false;
        if (name.size() > 1 && name.at(1) == QLatin1Char(':'))
            return false;   // a drive letter
        const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
        for (const QString& p : parts)
            if (p == QLatin1String(".."))
                return false;
        return true;
    }

    // Empty when the target leaves the package.
    static QString resolve(const QString& folder, const QString& target)
    {
        if (target.isEmpty())
            return {};
        const QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1) : folder + target;
        QStringList out;
        for (const QString& p : joined.split(QLatin1Char('/'))) {
            if (p.isEmpty() || p == QLatin1String("."))
                continue;
            if (p == QLatin1String("..")) {
                if (out.isEmpty())
                    return {};
                out.removeLast();
                continue;
            }
            out.append(p);
        }
        return out.join(QLatin1Char('/'));
    }

    QString m_path;
    QByteArray m_data;   // the buffer source reads from it; it must outlive the archive
    zip_t* m_zip = nullptr;
    QHash<QString, zip_int64_t> m_entries;
};

bool typeIs(const QString& type, QLatin1String suffix) { return type.endsWith(suffix, Qt::CaseInsensitive); }

struct Workbook {
    struct Sheet {
        QString name;
        QString part;
    };
    std::vector<Sheet> sheets;
    bool date1904 = false;
    QString sharedStringsPart;
    QString stylesPart;
};

Workbook readWorkbook(const XlsxPackage& pkg)
{
    QString workbookPart;
    for (const Relationship& r : pkg.relationships(QStringLiteral("")).values())
        if (typeIs(r.type, QLatin1String("/officeDocument")))
            workbookPart = r.target;
    if (workbookPart.isEmpty() && pkg.has(QStringLiteral("xl/workbook.xml")))
        workbookPart = QStringLiteral("xl/workbook.xml");
    if (workbookPart.isEmpty() || !pkg.has(workbookPart))
        throw Damaged{QStringLiteral("falta a pasta de trabalho (workbook.xml)")};

    const QHash<QString, Relationship> rels = pkg.relationships(workbookPart);
    Workbook wb;
    for (const Relationship& r : rels) {
        if (typeIs(r.type, QLatin1String("/sharedStrings")))
            wb.sharedStringsPart = r.target;
        else if (typeIs(r.type, QLatin1String("/styles")))
            wb.stylesPart = r.target;
    }

    auto dev = pkg.entry(workbookPart);
    QXmlStreamReader xml(dev.get());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            const QString v = attribute(xml, QLatin1String("date1904")).toLower();
            wb.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            QString id;
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                    id = a.value().toString();
            const auto it = rels.find(id);
            // Chart sheets and dialog sheets have no cells; they are listed but read as empty.
            wb.sheets.push_back({attribute(xml, QLatin1String("name")),
                                 it != rels.end() && typeIs(it->type, QLatin1String("/worksheet")) ? it->target
                                                                                                  : QString()});
        }
    }
    pkg.check(xml, *dev, workbookPart);
    return wb;
}

QStringList readSharedStrings(const XlsxPackage& pkg, const QString& part)
{
    QStringList out;
    if (part.isEmpty())
        return out;
    auto dev = pkg.entry(part);
    if (!dev)
        return out;
    QXmlStreamReader xml(dev.get());
    QString current;
    int depthInPhonetic = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("si"))
                current.clear();
            else if (xml.name() == QLatin1String("rPh"))
                ++depthInPhonetic;
            else if (xml.name() == QLatin1String("t") && depthInPhonetic == 0)
                current += xml.readElementText();
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == QLatin1String("si"))
                out.append(decodeEscapes(current));
            else if (xml.name() == QLatin1String("rPh"))
                --depthInPhonetic;
            break;
        default:
            break;
        }
    }
    pkg.check(xml, *dev, part);
    return out;
}

// Date kind of each cell style (index of cellXfs).
std::vector<DateKind> readStyles(const XlsxPackage& pkg, const QString& part)
{
    std::vector<DateKind> out;
    if (part.isEmpty())
        return out;
    auto dev = pkg.entry(part);
    if (!dev)
        return out;
    QHash<int, QString> custom;
    std::vector<int> xfFormats;
    QXmlStreamReader xml(dev.get());
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("numFmt"))
                custom.insert(attribute(xml, QLatin1String("numFmtId")).toInt(),
                              attribute(xml, QLatin1String("formatCode")));
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && xml.name() == QLatin1String("xf"))
                xfFormats.push_back(attribute(xml, QLatin1String("numFmtId")).toInt());
        } else if (t == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    pkg.check(xml, *dev, part);
    out.reserve(xfFormats.size());
    for (int id : xfFormats) {
        const auto it = custom.find(id);
        out.push_back(it != custom.end() ? classifyFormatCode(it.value()) : builtinDateKind(id));
    }
    return out;
}

void readSheetCells(const XlsxPackage& pkg, const QString& part, const QStringList& strings,
                    const std::vector<DateKind>& styles, bool date1904, SpreadsheetTable& table)
{
    auto dev = pkg.entry(part);
    if (!dev)
        throw Damaged{QStringLiteral("falta a parte %1").arg(part)};
    QXmlStreamReader xml(dev.get());
    int row = -1, column = -1;

    auto readCell = [&]() {
        // Views into a copy of the attributes: no string is built for the few bytes of every cell's attributes.
        const QXmlStreamAttributes attributes = xml.attributes();
        QStringView ref, typeView, style;
        for (const QXmlStreamAttribute& a : attributes) {
            const QStringView name = a.name();
            if (name == u"r")
                ref = a.value();
            else if (name == u"t")
                typeView = a.value();
            else if (name == u"s")
                style = a.value();
        }
        if (ref.isEmpty()) {
            ++column;
        } else if (!parseReference(ref, row, column)) {
            throw Damaged{QStringLiteral("referência de célula inválida \"%1\"").arg(ref.toString())};
        }
        if (row < 0)
            row = 0;
        if (column >= kMaxColumns)
            throw Damaged{QStringLiteral("coluna além do limite do Excel")};
        const QString type = typeView.toString();
        QString v, inlineText;
        bool hasInline = false;
        int phonetic = 0;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType t = xml.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("v"))
                    v = xml.readElementText();
                else if (xml.name() == QLatin1String("is"))
                    hasInline = true;
                else if (xml.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (xml.name() == QLatin1String("t") && hasInline && phonetic == 0)
                    inlineText += xml.readElementText();
                else if (xml.name() == QLatin1String("f") || xml.name() == QLatin1String("extLst"))
                    xml.skipCurrentElement();
            } else if (t == QXmlStreamReader::EndElement) {
                if (xml.name() == QLatin1String("rPh"))
                    --phonetic;
                else if (xml.name() == QLatin1String("c"))
                    break;
            }
        }
        QVariant value;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = v.trimmed().toInt(&ok);
            if (!v.trimmed().isEmpty()) {
                if (!ok || index < 0 || index >= strings.size())
                    throw Damaged{QStringLiteral("texto compartilhado inexistente na célula %1").arg(ref.toString())};
                value = strings.at(index);
            }
        } else if (type == QLatin1String("inlineStr")) {
            value = decodeEscapes(inlineText);
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            value = decodeEscapes(v);
        } else if (type == QLatin1String("b")) {
            if (!v.trimmed().isEmpty())
                value = v.trimmed() == QLatin1String("1") || v.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (type == QLatin1String("d")) {
            const QString iso = v.trimmed();
            const QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
            if (dt.isValid())
                value = iso.contains(QLatin1Char('T')) ? QVariant(dt) : QVariant(dt.date());
            else if (const QDate d = QDate::fromString(iso, Qt::ISODate); d.isValid())
                value = d;
            else
                value = iso;
        } else if (!v.trimmed().isEmpty()) {
            bool ok = false;
            const QVariant number = numberValue(v, &ok);
            if (!ok)
                throw Damaged{QStringLiteral("número inválido na célula %1").arg(ref.toString())};
            const int s = style.isEmpty() ? 0 : style.toInt();
            const DateKind kind = s >= 0 && size_t(s) < styles.size() ? styles[size_t(s)] : DateKind::None;
            value = numberOrDate(number.toDouble(), number, kind, date1904);
        }
        table.setValue(row, column, value);
    };

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            const QString r = attribute(xml, QLatin1String("r"));
            bool ok = false;
            const int n = r.toInt(&ok);
            if (r.isEmpty())
                ++row;
            else if (!ok || n < 1 || n > kMaxRows)
                throw Damaged{QStringLiteral("número de linha inválido \"%1\"").arg(r)};
            else
                row = n - 1;
            column = -1;
        } else if (xml.name() == QLatin1String("c")) {
            readCell();
        }
    }
    pkg.check(xml, *dev, part);
}

SpreadsheetReadResult readXlsx(const QString& path, const QByteArray& data, int sheetIndex, const QString* sheetName)
{
    SpreadsheetReadResult result;
    try {
        XlsxPackage pkg(path);
        pkg.open(data);
        const Workbook wb = readWorkbook(pkg);
        for (const auto& s : wb.sheets)
            result.sheetNames.append(s.name);
        if (sheetName) {
            sheetIndex = int(result.sheetNames.indexOf(*sheetName));
            if (sheetIndex < 0) {
                result.error = QStringLiteral("A planilha \"%1\" não tem a aba \"%2\".").arg(native(path), *sheetName);
                return result;
            }
        }
        if (sheetIndex < 0 || sheetIndex >= int(wb.sheets.size())) {
            result.error = missingSheet(path, int(wb.sheets.size()), sheetIndex);
            return result;
        }
        const Workbook::Sheet& sheet = wb.sheets[size_t(sheetIndex)];
        result.sheetName = sheet.name;
        if (!sheet.part.isEmpty()) {
            const QStringList strings = readSharedStrings(pkg, wb.sharedStringsPart);
            const std::vector<DateKind> styles = readStyles(pkg, wb.stylesPart);
            readSheetCells(pkg, sheet.part, strings, styles, wb.date1904, result.table);
        }
        result.ok = true;
    } catch (const Damaged& d) {
        result.table.clear();
        result.error = QStringLiteral("A planilha \"%1\" está danificada e não pode ser lida (%2).")
                                          .arg(native(path), d.reason);
    } catch (const XlsxPackage::Unsafe&) {
        result.table.clear();
        result.error = (QStringLiteral("A planilha \"%1\" tem partes com caminhos fora do pacote e "
                                                     "foi recusada.")).arg(native(path));
    } catch (const std::bad_alloc&) {
        result.table.clear();
        result.error = (QStringLiteral("A planilha \"%1\" é grande demais para ser lida.")).arg(native(path));
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// XLS (Excel 97-2003) through FreeXL

QString freexlReason(int code)
{
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("memória insuficiente");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("não há pasta de trabalho no arquivo; ele pode estar protegido por senha");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("conjunto de caracteres não suportado");
    default:
        return QStringLiteral("erro %1 do leitor de planilhas").arg(code);
    }
}

SpreadsheetReadResult readXls(const QString& path, int sheetIndex, const QString* sheetName)
{
    SpreadsheetReadResult result;
    auto damaged = [&](const QString& reason) {
        result.table.clear();
        result.error = QStringLiteral("A planilha \"%1\" está danificada e não pode ser lida (%2).")
                                          .arg(native(path), reason);
        return result;
    };

    const void* handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    if (rc != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        return damaged(freexlReason(rc));
    }
    struct Closer {
        const void* h;
        ~Closer() { freexl_close(h); }
    } closer{handle};

    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        result.error = (QStringLiteral("A planilha \"%1\" está protegida por senha e não pode ser lida.")).arg(native(path));
        return result;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return damaged(QStringLiteral("não foi possível contar as abas"));
    for (unsigned short i = 0; i < sheets; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, i, &name) != FREEXL_OK)
            return damaged(QStringLiteral("nome de aba ilegível"));
        result.sheetNames.append(QString::fromUtf8(name ? name : ""));
    }
    if (sheetName) {
        sheetIndex = int(result.sheetNames.indexOf(*sheetName));
        if (sheetIndex < 0) {
            result.error = QStringLiteral("A planilha \"%1\" não tem a aba \"%2\".").arg(native(path), *sheetName);
            return result;
        }
    }
    if (sheetIndex < 0 || sheetIndex >= int(sheets)) {
        result.error = missingSheet(path, int(sheets), sheetIndex);
        return result;
    }
    result.sheetName = result.sheetNames.at(sheetIndex);
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(sheetIndex)) != FREEXL_OK)
        return damaged(QStringLiteral("aba ilegível"));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return damaged(QStringLiteral("dimensões ilegíveis"));

    try {
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                    return damaged(QStringLiteral("célula ilegível na linha %1").arg(r + 1));
                QVariant value;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    value = qlonglong(cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE: {
                    const double d = cell.value.double_value;
                    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
                        value = qlonglong(d);
                    else
                        value = d;
                    break;
                }
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    value = QString::fromUtf8(cell.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                    value = QDate::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd"));
                    break;
                case FREEXL_CELL_DATETIME:
                    value = QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                                  QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                    break;
                case FREEXL_CELL_TIME:
                    value = QTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("hh:mm:ss"));
                    break;
                default:
                    break;
                }
                result.table.setValue(int(r), int(c), value);
            }
        }
    } catch (const std::bad_alloc&) {
        result.table.clear();
        result.error = (QStringLiteral("A planilha \"%1\" é grande demais para ser lida.")).arg(native(path));
        return result;
    }
    result.ok = true;
    return result;
}

SpreadsheetReadResult readAny(const QString& path, int sheetIndex, const QString* sheetName)
{
    SpreadsheetReadResult result;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        result.error = (QStringLiteral("O arquivo \"%1\" não foi encontrado.")).arg(native(path));
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = (QStringLiteral("Não foi possível abrir o arquivo \"%1\". Verifique se ele não "
                                                     "está aberto em outro programa.")).arg(native(path));
        return result;
    }
    const QByteArray head = file.peek(8);
    static const QByteArray zipMagic("PK\x03\x04", 4);
    static const QByteArray cfbMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head.startsWith(zipMagic)) {
        if (file.size() > kMaxFileBytes) {
            result.error = (QStringLiteral("A planilha \"%1\" é grande demais para ser lida.")).arg(native(path));
            return result;
        }
        const QByteArray data = file.readAll();
        file.close();
        return readXlsx(path, data, sheetIndex, sheetName);
    }
    file.close();
    if (head == cfbMagic)
        return readXls(path, sheetIndex, sheetName);
    result.error = (QStringLiteral("O arquivo \"%1\" não é uma planilha do Excel (.xls ou .xlsx).")).arg(native(path));
    return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// SpreadsheetReader

bool SpreadsheetReader::isDateFormat(int numFmtId, const QString& formatCode)
{
    return (formatCode.isEmpty() ? builtinDateKind(numFmtId) : classifyFormatCode(formatCode)) != DateKind::None;
}

SpreadsheetReadResult SpreadsheetReader::read(const QString& path, int sheetIndex)
{
    return readAny(path, sheetIndex, nullptr);
}

SpreadsheetReadResult SpreadsheetReader::read(const QString& path, const QString& sheetName)
{
    return readAny(path, 0, &sheetName);
}
