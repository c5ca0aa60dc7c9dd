#include "SpreadsheetReader.h"
#include "SpreadsheetMessages.h"
#include "XlsReaderProcess.h"
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <expat.h>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <zip.h>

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

namespace {

// The day and the time of day of a serial date-time; false when the day is out of range.
bool splitSerial(double serial, bool date1904, QDate& day, QTime& time)
{
    if (!std::isfinite(serial) || serial < 0)
        return false;
    qint64 ms = std::llround(serial * 86400000.0);
    const qint64 days = ms / 86400000;
    ms %= 86400000;
    day = days == 0 && !date1904 ? QDate(1899, 12, 31) : SpreadsheetReader::dateFromSerial(double(days), date1904);
    time = QTime::fromMSecsSinceStartOfDay(int(ms));
    return day.isValid();
}

// The date-times of a sheet are local times, as QDateTime(date, time) makes them. Made that way, each one asks for
// the zone's offset, and on Linux every such question checks the zone file on the disk: on a large sheet, a third
// of the read. Here the offset is asked once per day and each value is kept as its instant and that offset; a day
// on which the offset changes (summer time) is made the slow way. Either way a value shows the same date and
// time and is the same instant.
class LocalTimes {
public:
    // False when the date-time cannot be shown (a local time that never was, where the engine refuses it).
    bool store(SpreadsheetTable& table, int row, int column, const QDate& day, const QTime& time)
    {
        auto it = m_offsets.constFind(day.toJulianDay());
        if (it == m_offsets.cend()) {
            if (m_offsets.size() >= kMaxDays)
                m_offsets.clear();   // a crafted sheet with a different day in every cell
            it = m_offsets.insert(day.toJulianDay(), offsetOfDay(day));
        }
        if (*it != kChanges) {
            const qint64 local = (day.toJulianDay() - kEpochJulianDay) * kMsPerDay + time.msecsSinceStartOfDay();
            table.setDateTime(row, column, local - qint64(*it) * 1000, *it);
            return true;
        }
        const QDateTime dt(day, time);
        if (!dt.isValid())
            return false;
        table.setDateTime(row, column, dt.toMSecsSinceEpoch(), dt.offsetFromUtc());
        return true;
    }

private:
    static int offsetOfDay(const QDate& day)
    {
        const QDateTime first(day, QTime(0, 0)), last(day, QTime(23, 59, 59, 999));
        if (!first.isValid() || !last.isValid() || first.offsetFromUtc() != last.offsetFromUtc())
            return kChanges;
        return first.offsetFromUtc();
    }

    static constexpr qint64 kMsPerDay = 86400000;
    static constexpr qint64 kEpochJulianDay = 2440588;   // 01/01/1970
    static constexpr int kChanges = std::numeric_limits<int>::min();
    static constexpr qsizetype kMaxDays = 100000;
    QHash<qint64, int> m_offsets;
};

} // namespace

QDateTime SpreadsheetReader::dateTimeFromSerial(double serial, bool date1904)
{
    QDate day;
    QTime time;
    return splitSerial(serial, date1904, day, time) ? QDateTime(day, time) : QDateTime();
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

using SpreadsheetMessages::thousands;
using SpreadsheetMessages::damaged;
using SpreadsheetMessages::tooBig;

// ---------------------------------------------------------------------------------------------------------------
// XLSX: the package through libzip, each part streamed through expat's SAX parser

// Excel's own bounds of a sheet and of the text of a cell.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxCellText = 32767;
// Counts that only grow with a crafted file (SpreadsheetLimits holds the ones a big sheet may approach).
constexpr int kMaxSheets = 10000;
constexpr int kMaxStyles = 65536;
constexpr int kMaxRelationships = 10000;
// Bytes of a cell's text as the XML holds it: an escaped character (_xHHHH_) takes seven.
constexpr size_t kMaxCellBytes = size_t(kMaxCellText) * 7 + 64;
constexpr int kChunkBytes = 64 * 1024;

struct Damaged {
    QString reason;
};
// A workbook beyond one of the bounds above; the reason names the bound.
struct TooBig {
    QString reason;
};
// A part or a relationship that points outside the package.
struct Unsafe {};
// XML that the document's grammar does not allow at that place (an element inside a cell's value).
struct InvalidXml {};

QString sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(thousands(bytes / (1024 * 1024)));
    return QStringLiteral("%1 bytes").arg(thousands(bytes));
}

QString cellTooLong()
{
    return QStringLiteral("uma célula tem mais de %1 caracteres").arg(thousands(kMaxCellText));
}

// Expat reports names in a namespace as "uri" + this separator + "local name".
constexpr char kNamespaceSeparator = '\x01';

const char* localName(const char* name)
{
    const char* separator = std::strrchr(name, kNamespaceSeparator);
    return separator ? separator + 1 : name;
}

bool inNamespace(const char* name) { return std::strchr(name, kNamespaceSeparator) != nullptr; }

// Compared in place: names are short and mostly differ in their first byte.
bool is(const char* name, const char* expected)
{
    for (; *expected; ++name, ++expected)
        if (*name != *expected)
            return false;
    return *name == 0;
}

// The first attribute with this local name, whatever its namespace; null when there is none.
const char* attribute(const char** attributes, const char* name)
{
    for (const char** a = attributes; *a; a += 2)
        if (is(localName(a[0]), name))
            return a[1];
    return nullptr;
}

QString attributeText(const char** attributes, const char* name)
{
    const char* v = attribute(attributes, name);
    return v ? QString::fromUtf8(v) : QString();
}

bool isAscii(std::string_view s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Digits only, with an optional minus sign, and at most `maxDigits` of them: the common case of a number in a
// sheet, read here directly; anything else goes to the general conversions, which read these the same way.
bool plainInteger(std::string_view s, int maxDigits, qint64& out)
{
    const bool negative = !s.empty() && s.front() == '-';
    if (negative)
        s.remove_prefix(1);
    if (s.empty() || s.size() > size_t(maxDigits))
        return false;
    qint64 v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = negative ? -v : v;
    return true;
}

// A number with a fraction or an exponent, as a spreadsheet program writes it; false for anything else (whole
// numbers too: beyond 18 digits only the general conversion keeps them exact), left to the general conversions,
// which give the same double for what is read here.
bool plainReal(std::string_view s, double& out)
{
    if (s.find_first_of(".eE") == std::string_view::npos)
        return false;
    const char* end = s.data() + s.size();
    const auto [stop, error] = std::from_chars(s.data(), end, out);
    return error == std::errc() && stop == end && std::isfinite(out);
}

// An int the way QString::toInt reads it; plain ASCII is read from the bytes without building a string.
int toInt(std::string_view s, bool* ok)
{
    if (qint64 v = 0; plainInteger(s, 9, v)) {
        *ok = true;
        return int(v);
    }
    if (isAscii(s))
        return QByteArrayView(s.data(), qsizetype(s.size())).toInt(ok);
    return QString::fromUtf8(s.data(), qsizetype(s.size())).toInt(ok);
}

// Receives the events of one part: a started element's name without its namespace; an ended element's name as
// expat gives it (most ends need no name, and `localName` costs a scan); attributes as name/value pairs ending in
// a null, a name in a namespace written "uri", separator, "local name".
class SaxHandler {
public:
    virtual ~SaxHandler() = default;
    virtual void start(const char* name, const char** attributes) = 0;
    virtual void end(const char* expatName) = 0;
    virtual void text(const char* data, int length) {}
};

// Expat is C: nothing may be thrown through it. A handler's exception is kept, the parser stopped, and the
// exception thrown again once expat has returned.
struct SaxContext {
    SaxHandler* handler;
    XML_Parser parser;
    std::exception_ptr failure;
};

template <typename F>
void guarded(void* data, F&& f)
{
    auto* context = static_cast<SaxContext*>(data);
    if (context->failure)
        return;
    try {
        f(*context->handler);
    } catch (...) {
        context->failure = std::current_exception();
        XML_StopParser(context->parser, XML_FALSE);
    }
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    guarded(data, [&](SaxHandler& h) { h.start(localName(name), attributes); });
}

void XMLCALL onEnd(void* data, const XML_Char* name)
{
    guarded(data, [&](SaxHandler& h) { h.end(name); });
}

void XMLCALL onText(void* data, const XML_Char* text, int length)
{
    guarded(data, [&](SaxHandler& h) { h.text(text, length); });
}

// No part of a workbook has a document type; refusing it leaves no entity to expand.
void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    guarded(data, [](SaxHandler&) { throw InvalidXml{}; });
}

struct Relationship {
    QString type;
    QString target;   // resolved to a package path
};

// What a cell reference is made of, for the attribute's ASCII bytes and for any other text as Qt reads it.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isLetter(QChar c) { return c.isLetter(); }
char16_t upper(char c) { return char16_t(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }
char16_t upper(QChar c) { return c.toUpper().unicode(); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isDigit(QChar c) { return c.isDigit(); }
int digitValue(char c) { return c - '0'; }
int digitValue(QChar c) { return c.digitValue(); }

// Cell reference "BC12" to zero-based row and column; false when it is not a reference.
template <typename View>
bool parseReferenceIn(View ref, int& row, int& column)
{
    int col = 0, r = 0;
    qsizetype i = 0;
    const qsizetype n = qsizetype(ref.size());
    while (i < n && isLetter(ref[i])) {
        const char16_t c = upper(ref[i]);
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
        if (!isDigit(ref[i]))
            return false;
        r = r * 10 + digitValue(ref[i]);
        if (r > kMaxRows)
            return false;
    }
    if (r < 1)
        return false;
    row = r - 1;
    column = col - 1;
    return true;
}

bool parseReference(std::string_view ref, int& row, int& column)
{
    return isAscii(ref) ? parseReferenceIn(ref, row, column)
                        : parseReferenceIn(QStringView(QString::fromUtf8(ref.data(), qsizetype(ref.size()))), row,
                                           column);
}

class XlsxPackage {
public:
    XlsxPackage(const QString& path, const SpreadsheetLimits& limits) : m_path(path), m_limits(limits) {}
    ~XlsxPackage()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    // Reads the package's directory; libzip reads the entries from the file as they are parsed.
    void open()
    {
        int error = 0;
        m_zip = zip_open(QFile::encodeName(m_path).constData(), ZIP_RDONLY, &error);
        if (!m_zip) {
            if (error == ZIP_ER_MEMORY)
                throw std::bad_alloc();
            if (error == ZIP_ER_OPEN || error == ZIP_ER_READ)
                throw Damaged{QStringLiteral("não foi possível abrir o pacote")};
            throw Damaged{QStringLiteral("o pacote compactado está corrompido")};
        }
        const zip_int64_t count = zip_get_num_entries(m_zip, 0);
        if (count > m_limits.entries)
            throw TooBig{QStringLiteral("o pacote tem mais de %1 partes").arg(thousands(m_limits.entries))};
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

    bool has(const QString& name) const { return m_entries.contains(name.toLower()); }

    // Streams a part through the handler; false when the package has no such part.
    bool parse(const QString& name, SaxHandler& handler) const
    {
        const auto it = m_entries.find(name.toLower());
        if (it == m_entries.end())
            return false;
        const zip_uint64_t index = zip_uint64_t(it.value());
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
            stat.size > zip_uint64_t(m_limits.partBytes))
            throw TooBig{partTooBig(name)};
        zip_file_t* file = zip_fopen_index(m_zip, index, 0);
        if (!file)
            throw Damaged{QStringLiteral("a parte %1 não pode ser lida").arg(name)};
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> fileCloser(file, zip_fclose);
        XML_Parser parser = XML_ParserCreateNS(nullptr, kNamespaceSeparator);
        if (!parser)
            throw std::bad_alloc();
        const std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parserFree(parser,
                                                                                                 XML_ParserFree);
        SaxContext context{&handler, parser, nullptr};
        XML_SetUserData(parser, &context);
        XML_SetElementHandler(parser, onStart, onEnd);
        XML_SetCharacterDataHandler(parser, onText);
        XML_SetStartDoctypeDeclHandler(parser, onDoctype);

        auto invalid = [&] {
            return Damaged{QStringLiteral("a parte %1 tem XML inválido (linha %2)")
                               .arg(name)
                               .arg(qulonglong(XML_GetCurrentLineNumber(parser)))};
        };
        qint64 total = 0;
        for (;;) {
            void* buffer = XML_GetBuffer(parser, kChunkBytes);
            if (!buffer)
                throw std::bad_alloc();
            const zip_int64_t n = zip_fread(file, buffer, kChunkBytes);
            if (n < 0)
                throw Damaged{QStringLiteral("a parte %1 está corrompida").arg(name)};   // bad data or CRC
            total += n;
            if (total > m_limits.partBytes)
                throw TooBig{partTooBig(name)};
            const XML_Status status = XML_ParseBuffer(parser, int(n), n == 0);
            if (context.failure) {
                try {
                    std::rethrow_exception(context.failure);
                } catch (const InvalidXml&) {
                    throw invalid();
                }
            }
            if (status != XML_STATUS_OK)
                throw invalid();
            if (n == 0)
                return true;
        }
    }

    // Relationships of a part: "_rels/<file>.rels" next to it; targets resolved against the part's folder.
    QHash<QString, Relationship> relationships(const QString& partPath) const
    {
        const qsizetype slash = partPath.lastIndexOf(QLatin1Char('/'));
        const QString folder = partPath.left(slash + 1);
        const QString relsPath = folder + QStringLiteral("_rels/") + partPath.mid(slash + 1) + QStringLiteral(".rels");

        class Handler : public SaxHandler {
        public:
            explicit Handler(const QString& folder) : m_folder(folder) {}
            void start(const char* name, const char** a) override
            {
                if (!is(name, "Relationship"))
                    return;
                if (++m_count > kMaxRelationships)
                    throw TooBig{QStringLiteral("uma parte tem mais de %1 relações").arg(thousands(kMaxRelationships))};
                if (attributeText(a, "TargetMode").compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
                    return;
                const QString target = resolve(m_folder, attributeText(a, "Target"));
                if (target.isEmpty())
                    throw Unsafe{};
                out.insert(attributeText(a, "Id"), {attributeText(a, "Type"), target});
            }
            void end(const char*) override {}
            QHash<QString, Relationship> out;

        private:
            const QString& m_folder;
            int m_count = 0;
        } handler(folder);
        parse(relsPath, handler);
        return handler.out;
    }

private:
    QString partTooBig(const QString& name) const
    {
        return QStringLiteral("a parte %1 passa de %2 descompactada").arg(name, sizeText(m_limits.partBytes));
    }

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
    const SpreadsheetLimits& m_limits;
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

// Text kept from one workbook, shared strings and cells together.
class TextBudget {
public:
    explicit TextBudget(const SpreadsheetLimits& limits) : m_limits(limits) {}
    const SpreadsheetLimits& limits() const { return m_limits; }
    void spend(qint64 characters)
    {
        m_used += characters;
        if (m_used > m_limits.textCharacters)
            throw TooBig{QStringLiteral("a planilha tem mais de %1 caracteres de texto")
                             .arg(thousands(m_limits.textCharacters))};
    }

private:
    const SpreadsheetLimits& m_limits;
    qint64 m_used = 0;
};

// The text of the element being read, bounded by what a cell may hold.
class TextCapture {
public:
    void append(const char* data, int length)
    {
        if (m_text.size() + size_t(length) > kMaxCellBytes)
            throw TooBig{cellTooLong()};
        m_text.append(data, size_t(length));
    }
    void clear() { m_text.clear(); }
    const std::string& bytes() const { return m_text; }

private:
    std::string m_text;
};

// A cell's text with its escapes decoded, refused beyond Excel's limit, charged to the budget, kept in the table.
SpreadsheetTable::TextRef cellText(const std::string& bytes, TextBudget& budget, SpreadsheetTable& table)
{
    // Most texts: plain ASCII without escapes, widened straight into the table.
    if (isAscii(bytes) && bytes.find("_x") == std::string::npos) {
        if (bytes.size() > size_t(kMaxCellText))
            throw TooBig{cellTooLong()};
        budget.spend(qint64(bytes.size()));
        return table.addText(QLatin1String(bytes.data(), qsizetype(bytes.size())));
    }
    const QString s = decodeEscapes(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    if (s.size() > kMaxCellText)
        throw TooBig{cellTooLong()};
    budget.spend(s.size());
    return table.addText(QStringView(s));
}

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

    class Handler : public SaxHandler {
    public:
        Handler(const QHash<QString, Relationship>& rels, Workbook& wb) : m_rels(rels), m_wb(wb) {}
        void start(const char* name, const char** a) override
        {
            if (is(name, "workbookPr")) {
                const QString v = attributeText(a, "date1904").toLower();
                m_wb.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (is(name, "sheet")) {
                if (int(m_wb.sheets.size()) >= kMaxSheets)
                    throw TooBig{QStringLiteral("a pasta de trabalho tem mais de %1 abas").arg(thousands(kMaxSheets))};
                QString id;
                for (const char** p = a; *p; p += 2)
                    if (inNamespace(p[0]) && is(localName(p[0]), "id"))
                        id = QString::fromUtf8(p[1]);
                const auto it = m_rels.find(id);
                // Chart sheets and dialog sheets have no cells; they are listed but read as empty.
                m_wb.sheets.push_back({attributeText(a, "name"),
                                       it != m_rels.end() && typeIs(it->type, QLatin1String("/worksheet"))
                                           ? it->target
                                           : QString()});
            }
        }
        void end(const char*) override {}

    private:
        const QHash<QString, Relationship>& m_rels;
        Workbook& m_wb;
    } handler(rels, wb);
    pkg.parse(workbookPart, handler);
    return wb;
}

// The workbook's shared strings, kept in the table that the sheet's cells go to.
std::vector<SpreadsheetTable::TextRef> readSharedStrings(const XlsxPackage& pkg, const QString& part,
                                                         TextBudget& budget, SpreadsheetTable& table)
{
    class Handler : public SaxHandler {
    public:
        Handler(TextBudget& budget, SpreadsheetTable& table) : m_budget(budget), m_table(table) {}
        void start(const char* name, const char**) override
        {
            if (m_inText)
                throw InvalidXml{};   // a text run holds characters only
            if (is(name, "si"))
                m_current.clear();
            else if (is(name, "rPh"))
                ++m_phonetic;
            else if (is(name, "t") && m_phonetic == 0)
                m_inText = true;   // the runs of one string are joined
        }
        void end(const char* expatName) override
        {
            if (m_inText) {
                m_inText = false;
                return;
            }
            const char* name = localName(expatName);
            if (is(name, "si")) {
                if (qint64(out.size()) >= m_budget.limits().sharedStrings)
                    throw TooBig{QStringLiteral("a planilha tem mais de %1 textos compartilhados")
                                     .arg(thousands(m_budget.limits().sharedStrings))};
                out.push_back(cellText(m_current.bytes(), m_budget, m_table));
            } else if (is(name, "rPh")) {
                --m_phonetic;
            }
        }
        void text(const char* data, int length) override
        {
            if (m_inText)
                m_current.append(data, length);
        }
        std::vector<SpreadsheetTable::TextRef> out;

    private:
        TextBudget& m_budget;
        SpreadsheetTable& m_table;
        TextCapture m_current;
        int m_phonetic = 0;
        bool m_inText = false;
    } handler(budget, table);
    if (!part.isEmpty())
        pkg.parse(part, handler);
    return std::move(handler.out);
}

// Date kind of each cell style (index of cellXfs).
std::vector<DateKind> readStyles(const XlsxPackage& pkg, const QString& part)
{
    class Handler : public SaxHandler {
    public:
        void start(const char* name, const char** a) override
        {
            if (is(name, "numFmt")) {
                if (custom.size() >= kMaxStyles)
                    throw TooBig{tooManyStyles()};
                custom.insert(attributeText(a, "numFmtId").toInt(), attributeText(a, "formatCode"));
            } else if (is(name, "cellXfs")) {
                m_inCellXfs = true;
            } else if (m_inCellXfs && is(name, "xf")) {
                if (int(xfFormats.size()) >= kMaxStyles)
                    throw TooBig{tooManyStyles()};
                xfFormats.push_back(attributeText(a, "numFmtId").toInt());
            }
        }
        void end(const char* expatName) override
        {
            if (is(localName(expatName), "cellXfs"))
                m_inCellXfs = false;
        }
        QHash<int, QString> custom;
        std::vector<int> xfFormats;

    private:
        static QString tooManyStyles()
        {
            return QStringLiteral("a planilha tem mais de %1 estilos de célula").arg(thousands(kMaxStyles));
        }
        bool m_inCellXfs = false;
    } handler;
    std::vector<DateKind> out;
    if (part.isEmpty() || !pkg.parse(part, handler))
        return out;
    // Each format is classified once: thousands of styles may share one long format code.
    QHash<int, DateKind> kinds;
    for (auto it = handler.custom.cbegin(); it != handler.custom.cend(); ++it)
        kinds.insert(it.key(), classifyFormatCode(it.value()));
    out.reserve(handler.xfFormats.size());
    for (int id : handler.xfFormats) {
        const auto it = kinds.constFind(id);
        out.push_back(it != kinds.cend() ? it.value() : builtinDateKind(id));
    }
    return out;
}

// The cells of one sheet, in document order, into the table.
class SheetHandler : public SaxHandler {
public:
    // The table holds the workbook's shared strings already, at `shared`.
    SheetHandler(const std::vector<SpreadsheetTable::TextRef>& shared, const std::vector<DateKind>& styles,
                 bool date1904, SpreadsheetTable& table, TextBudget& budget)
        : m_shared(shared), m_styles(styles), m_date1904(date1904), m_table(table), m_budget(budget)
    {
    }

    void start(const char* name, const char** a) override
    {
        if (m_skip > 0) {
            ++m_skip;
            return;
        }
        if (m_capture)
            throw InvalidXml{};   // a value holds characters only
        if (!m_inCell) {
            if (is(name, "row"))
                startRow(a);
            else if (is(name, "c"))
                startCell(a);
            return;
        }
        ++m_depth;
        if (is(name, "v")) {
            m_value.clear();   // the last value of a cell counts
            m_capture = &m_value;
        } else if (is(name, "is")) {
            m_hasInline = true;
        } else if (is(name, "rPh")) {
            ++m_phonetic;
        } else if (is(name, "t") && m_hasInline && m_phonetic == 0) {
            m_capture = &m_inline;   // the runs of an inline string are joined
        } else if (is(name, "f") || is(name, "extLst")) {
            m_skip = 1;   // formulas and extensions: their cached value is what counts
        }
    }

    // The parser has checked that elements nest: inside a cell, the end at depth 0 is the cell's own.
    void end(const char* expatName) override
    {
        if (m_skip > 0) {
            if (--m_skip == 0)
                --m_depth;
            return;
        }
        if (!m_inCell)
            return;
        if (m_depth == 0) {
            finishCell();
            return;
        }
        --m_depth;
        if (m_capture)
            m_capture = nullptr;   // a value or a run holds no elements
        else if (m_phonetic > 0 && is(localName(expatName), "rPh"))
            --m_phonetic;
    }

    void text(const char* data, int length) override
    {
        if (m_capture)
            m_capture->append(data, length);
    }

private:
    enum class Type { Number, Shared, Inline, Text, Boolean, IsoDate };

    void startRow(const char** a)
    {
        const char* r = attribute(a, "r");
        if (!r || !*r) {
            ++m_row;
        } else {
            bool ok = false;
            const int n = toInt(r, &ok);
            if (!ok || n < 1 || n > kMaxRows)
                throw Damaged{QStringLiteral("número de linha inválido \"%1\"").arg(QString::fromUtf8(r))};
            m_row = n - 1;
        }
        if (m_row >= kMaxRows)
            throw Damaged{QStringLiteral("linha além do limite do Excel")};
        m_column = -1;
    }

    void startCell(const char** a)
    {
        // The last of each attribute counts, whatever its namespace.
        const char *ref = nullptr, *type = nullptr, *style = nullptr;
        for (const char** p = a; *p; p += 2) {
            const char* n = p[0][0] && !p[0][1] ? p[0] : localName(p[0]);   // most are one letter, with no namespace
            if (!n[0] || n[1])
                continue;
            if (n[0] == 'r')
                ref = p[1];
            else if (n[0] == 't')
                type = p[1];
            else if (n[0] == 's')
                style = p[1];
        }
        m_ref.assign(ref ? ref : "");
        if (m_ref.empty())
            ++m_column;
        else if (!parseReference(m_ref, m_row, m_column))
            throw Damaged{QStringLiteral("referência de célula inválida \"%1\"").arg(QString::fromStdString(m_ref))};
        if (m_row < 0)
            m_row = 0;
        if (m_column >= kMaxColumns)
            throw Damaged{QStringLiteral("coluna além do limite do Excel")};

        m_type = Type::Number;
        if (type) {
            if (is(type, "s"))
                m_type = Type::Shared;
            else if (is(type, "inlineStr"))
                m_type = Type::Inline;
            else if (is(type, "str") || is(type, "e"))
                m_type = Type::Text;
            else if (is(type, "b"))
                m_type = Type::Boolean;
            else if (is(type, "d"))
                m_type = Type::IsoDate;
        }
        m_style = 0;
        if (style && *style) {
            bool ok = false;
            m_style = toInt(style, &ok);
        }
        m_value.clear();
        m_inline.clear();
        m_hasInline = false;
        m_phonetic = 0;
        m_depth = 0;
        m_inCell = true;
    }

    void finishCell()
    {
        m_inCell = false;
        const std::string& v = m_value.bytes();
        switch (m_type) {
        case Type::Shared: {
            bool present = false, ok = false;
            int index = 0;
            if (qint64 i = 0; plainInteger(v, 9, i)) {
                present = ok = true;
                index = int(i);
            } else if (isAscii(v)) {
                const QByteArrayView t = QByteArrayView(v.data(), qsizetype(v.size())).trimmed();
                present = !t.isEmpty();
                index = t.toInt(&ok);
            } else {
                const QString t = QString::fromUtf8(v.data(), qsizetype(v.size())).trimmed();
                present = !t.isEmpty();
                index = t.toInt(&ok);
            }
            if (present) {
                if (!ok || index < 0 || size_t(index) >= m_shared.size())
                    throw Damaged{QStringLiteral("texto compartilhado inexistente na célula %1")
                                      .arg(QString::fromStdString(m_ref))};
                m_table.setText(m_row, m_column, m_shared[size_t(index)]);
            }
            break;
        }
        case Type::Inline:
            m_table.setText(m_row, m_column, cellText(m_inline.bytes(), m_budget, m_table));
            break;
        case Type::Text:
            m_table.setText(m_row, m_column, cellText(v, m_budget, m_table));
            break;
        case Type::Boolean: {
            const QString t = QString::fromUtf8(v.data(), qsizetype(v.size())).trimmed();
            if (!t.isEmpty())
                m_table.setValue(m_row, m_column,
                                 t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
            break;
        }
        case Type::IsoDate: {
            const QString iso = QString::fromUtf8(v.data(), qsizetype(v.size())).trimmed();
            const QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
            if (dt.isValid())
                m_table.setValue(m_row, m_column, iso.contains(QLatin1Char('T')) ? QVariant(dt) : QVariant(dt.date()));
            else if (const QDate d = QDate::fromString(iso, Qt::ISODate); d.isValid())
                m_table.setDate(m_row, m_column, d);
            else if (!iso.isEmpty()) {
                if (iso.size() > kMaxCellText)
                    throw TooBig{cellTooLong()};
                m_budget.spend(iso.size());
                m_table.setText(m_row, m_column, m_table.addText(QStringView(iso)));
            }
            break;
        }
        case Type::Number:
            storeNumber(v);
            break;
        }
        if (m_table.cellCount() > m_budget.limits().cells)
            throw TooBig{QStringLiteral("a planilha tem mais de %1 células").arg(thousands(m_budget.limits().cells))};
    }

    // Whole numbers as exact integers (a SISBOV number keeps all 15 digits); a number in a date style as its date.
    void storeNumber(const std::string& v)
    {
        qint64 whole = 0;
        bool isWhole = plainInteger(v, 18, whole);   // most cells: digits only
        double real = 0;
        if (!isWhole && plainReal(v, real)) {
            isWhole = real == std::floor(real) && std::fabs(real) < 9.2e18;
            if (isWhole)
                whole = qint64(real);
        } else if (!isWhole) {
            QVariant n;
            bool ok = false;
            if (isAscii(v)) {
                // Read from the bytes, as numberValue would read the same text.
                const QByteArrayView t = QByteArrayView(v.data(), qsizetype(v.size())).trimmed();
                if (t.isEmpty())
                    return;
                const qlonglong asInteger = t.toLongLong(&ok);
                if (ok) {
                    n = asInteger;
                } else {
                    const double d = t.toDouble(&ok);
                    if (ok)
                        n = std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18 ? QVariant(qlonglong(d))
                                                                                             : QVariant(d);
                }
            }
            if (!ok) {
                const QString t = QString::fromUtf8(v.data(), qsizetype(v.size())).trimmed();
                if (t.isEmpty())
                    return;
                n = numberValue(t, &ok);
                if (!ok)
                    throw Damaged{QStringLiteral("número inválido na célula %1").arg(QString::fromStdString(m_ref))};
            }
            isWhole = n.typeId() == QMetaType::LongLong;
            if (isWhole)
                whole = n.toLongLong();
            else
                real = n.toDouble();
        }
        const DateKind kind = m_style >= 0 && size_t(m_style) < m_styles.size() ? m_styles[size_t(m_style)]
                                                                                : DateKind::None;
        if (kind != DateKind::None && storeDate(isWhole ? double(whole) : real, kind))
            return;
        if (isWhole)
            m_table.setInteger(m_row, m_column, whole);
        else
            m_table.setReal(m_row, m_column, real);
    }

    // False when the number is no date of that kind: it is kept as a number.
    bool storeDate(double serial, DateKind kind)
    {
        switch (kind) {
        case DateKind::None:
            return false;
        case DateKind::Date: {
            const QDate date = SpreadsheetReader::dateFromSerial(serial, m_date1904);
            m_table.setDate(m_row, m_column, date);
            return date.isValid();
        }
        case DateKind::Time:
            if (serial >= 0 && serial < 1) {
                const qint64 ms = std::llround(serial * 86400000.0);
                if (ms < 86400000) {
                    m_table.setTime(m_row, m_column, QTime::fromMSecsSinceStartOfDay(int(ms)));
                    return true;
                }
            }
            [[fallthrough]];
        case DateKind::DateTime: {
            QDate day;
            QTime time;
            return splitSerial(serial, m_date1904, day, time) &&
                   m_localTimes.store(m_table, m_row, m_column, day, time);
        }
        }
        return false;
    }

    const std::vector<SpreadsheetTable::TextRef>& m_shared;
    const std::vector<DateKind>& m_styles;
    const bool m_date1904;
    SpreadsheetTable& m_table;
    TextBudget& m_budget;
    LocalTimes m_localTimes;

    int m_row = -1, m_column = -1;
    bool m_inCell = false;
    int m_depth = 0;             // elements open inside the cell
    int m_skip = 0;              // depth inside a skipped element
    TextCapture* m_capture = nullptr;
    TextCapture m_value, m_inline;
    std::string m_ref;
    Type m_type = Type::Number;
    int m_style = 0;
    bool m_hasInline = false;
    int m_phonetic = 0;
};

SpreadsheetReadResult readXlsx(const QString& path, int sheetIndex, const QString* sheetName,
                               const SpreadsheetLimits& limits)
{
    SpreadsheetReadResult result;
    try {
        XlsxPackage pkg(path, limits);
        pkg.open();
        const Workbook wb = readWorkbook(pkg);
        for (const auto& s : wb.sheets)
            result.sheetNames.append(s.name);
        if (sheetName) {
            sheetIndex = int(result.sheetNames.indexOf(*sheetName));
            if (sheetIndex < 0) {
                result.error = SpreadsheetMessages::noSheetNamed(path, *sheetName);
                return result;
            }
        }
        if (sheetIndex < 0 || sheetIndex >= int(wb.sheets.size())) {
            result.error = SpreadsheetMessages::missingSheet(path, int(wb.sheets.size()), sheetIndex);
            return result;
        }
        const Workbook::Sheet& sheet = wb.sheets[size_t(sheetIndex)];
        result.sheetName = sheet.name;
        if (!sheet.part.isEmpty()) {
            TextBudget budget(limits);
            const std::vector<SpreadsheetTable::TextRef> shared =
                readSharedStrings(pkg, wb.sharedStringsPart, budget, result.table);
            const std::vector<DateKind> styles = readStyles(pkg, wb.stylesPart);
            SheetHandler handler(shared, styles, wb.date1904, result.table, budget);
            if (!pkg.parse(sheet.part, handler))
                throw Damaged{QStringLiteral("falta a parte %1").arg(sheet.part)};
        }
        result.ok = true;
    } catch (const Damaged& d) {
        result.table.clear();
        result.error = damaged(path, d.reason);
    } catch (const TooBig& t) {
        result.table.clear();
        result.error = tooBig(path, t.reason);
    } catch (const Unsafe&) {
        result.table.clear();
        result.error = (QStringLiteral("A planilha \"%1\" tem partes com caminhos fora do pacote e "
                                       "foi recusada.")).arg(native(path));
    } catch (const std::bad_alloc&) {
        result.table.clear();
        result.error = tooBig(path, QStringLiteral("não há memória para lê-la"));
    }
    return result;
}

SpreadsheetReadResult readAny(const QString& path, int sheetIndex, const QString* sheetName,
                              const SpreadsheetLimits& limits)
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
    const qint64 size = file.size();
    file.close();
    static const QByteArray zipMagic("PK\x03\x04", 4);
    static const QByteArray cfbMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const bool xlsx = head.startsWith(zipMagic);
    if ((xlsx || head == cfbMagic) && size > limits.fileBytes) {
        result.error = tooBig(path, QStringLiteral("o arquivo passa de %1").arg(sizeText(limits.fileBytes)));
        return result;
    }
    if (xlsx)
        return readXlsx(path, sheetIndex, sheetName, limits);
    if (head == cfbMagic)
        return XlsReaderProcess::read(XlsReaderProcess::program(), path, sheetIndex, sheetName, limits);
    result.error = (QStringLiteral("O arquivo \"%1\" não é uma planilha do Excel (.xls ou .xlsx).")).arg(native(path));
    return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Messages

QString SpreadsheetMessages::damaged(const QString& path, const QString& reason)
{
    return QStringLiteral("A planilha \"%1\" está danificada e não pode ser lida (%2).").arg(native(path), reason);
}

QString SpreadsheetMessages::tooBig(const QString& path, const QString& reason)
{
    return QStringLiteral("A planilha \"%1\" é grande demais para ser lida (%2).").arg(native(path), reason);
}

QString SpreadsheetMessages::missingSheet(const QString& path, int sheetCount, int sheetIndex)
{
    if (sheetCount == 0)
        return QStringLiteral("A planilha \"%1\" não tem nenhuma aba.").arg(native(path));
    return QStringLiteral("A planilha \"%1\" não tem a aba de número %2.").arg(native(path)).arg(sheetIndex + 1);
}

QString SpreadsheetMessages::noSheetNamed(const QString& path, const QString& sheetName)
{
    return QStringLiteral("A planilha \"%1\" não tem a aba \"%2\".").arg(native(path), sheetName);
}

QString SpreadsheetMessages::passwordProtected(const QString& path)
{
    return QStringLiteral("A planilha \"%1\" está protegida por senha e não pode ser lida.").arg(native(path));
}

QString SpreadsheetMessages::thousands(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

// ---------------------------------------------------------------------------------------------------------------
// SpreadsheetReader

bool SpreadsheetReader::isDateFormat(int numFmtId, const QString& formatCode)
{
    return (formatCode.isEmpty() ? builtinDateKind(numFmtId) : classifyFormatCode(formatCode)) != DateKind::None;
}

SpreadsheetReadResult SpreadsheetReader::read(const QString& path, int sheetIndex)
{
    return readAny(path, sheetIndex, nullptr, SpreadsheetLimits());
}

SpreadsheetReadResult SpreadsheetReader::read(const QString& path, const QString& sheetName)
{
    return readAny(path, 0, &sheetName, SpreadsheetLimits());
}

SpreadsheetReadResult SpreadsheetReader::read(const QString& path, int sheetIndex, const SpreadsheetLimits& limits)
{
    return readAny(path, sheetIndex, nullptr, limits);
}

SpreadsheetReadResult SpreadsheetReader::read(const QString& path, const QString& sheetName,
                                              const SpreadsheetLimits& limits)
{
    return readAny(path, 0, &sheetName, limits);
}
