/*
 * Exports one or more sheet sources to an .xlsx file through libxlsxwriter. writeSheets checks the
 * path and Excel's limits, makes sheet names unique, and builds the workbook into a temporary file
 * beside the target. It writes an optional bold title row and then every cell through a
 * SheetBuilder, which converts each value by its column's kind. Progress may cancel the export
 * midway. Only after the workbook closes without error is the temporary file given permissions and
 * renamed onto the target. SpreadsheetMemorySource is a source that holds its columns and rows of
 * QVariant in memory.
 */
#include "SpreadsheetWriter.h"
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTemporaryFile>
#include <QStringEncoder>
#include <QTime>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>
#include <xlsxwriter.h>

// ---------------------------------------------------------------------------------------------------------------
// SpreadsheetMemorySource

void SpreadsheetMemorySource::addColumn(const QString& title, Kind kind, const QString& format)
{
    m_columns.push_back({title, kind, format});
}

// Rows may be shorter than the columns; cell reads a missing column as null.
void SpreadsheetMemorySource::addRow(QVariantList values) { m_rows.push_back(std::move(values)); }

void SpreadsheetMemorySource::setCell(int row, int column, const QVariant& value)
{
    // Negative coordinates are ignored. Any other position adds rows as needed and pads the row
    // with nulls up to column, so the gaps read as empty.
    if (row < 0 || column < 0)
        return;
    if (row >= int(m_rows.size()))
        m_rows.resize(size_t(row) + 1);
    QVariantList& r = m_rows[size_t(row)];
    while (r.size() <= column)
        r.append(QVariant());
    r[column] = value;
}

QVariant SpreadsheetMemorySource::cell(int row, int column) const
{
    // row must be one of the rows held; only a column past the row's end is tolerated, and it
    // reads as null.
    const QVariantList& r = m_rows.at(size_t(row));
    return column < r.size() ? r.at(column) : QVariant();
}

// ---------------------------------------------------------------------------------------------------------------
// Helpers

namespace {

using Kind = SpreadsheetSource::Kind;

// Excel's sheet limits; writeSheets refuses a source beyond them before building anything.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// From 15 digits on Excel shows a number in scientific notation and past 15 it drops digits.
constexpr qlonglong kFifteenDigits = 100000000000000LL;

// Every integral QVariant type that the writer treats as a whole number; bool is handled on its
// own wherever it matters.
bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatType(int typeId) { return typeId == QMetaType::Double || typeId == QMetaType::Float; }

bool isStringType(int typeId)
{
    return typeId == QMetaType::QString || typeId == QMetaType::QByteArray || typeId == QMetaType::QChar;
}

// Integral value of a double that an int64 holds exactly.
bool integralDouble(double d, qlonglong& out)
{
    // 9.2e18 stays under the int64 maximum of about 9.22e18, so the conversion below is always in
    // range; fractions, infinities and NaN are refused.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) >= 9.2e18)
        return false;
    out = qlonglong(d);
    return true;
}

// kFifteenDigits is 10^14, the smallest number of 15 digits, so 99,999,999,999,999 stays a number
// and 100,000,000,000,000 becomes text; a negative value is measured by its magnitude.
bool hasFifteenDigits(qlonglong v) { return v >= kFifteenDigits || v <= -kFifteenDigits; }

QDate parseDateText(const QString& text)
{
    // Formats are tried in order and the first valid parse wins; "d/M/yyyy" also takes days and
    // months of one digit.
    static const char* const formats[] = {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"};
    for (const char* f : formats) {
        const QDate d = QDate::fromString(text, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

QDateTime parseDateTimeText(const QString& text)
{
    static const char* const formats[] = {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "d/M/yyyy h:mm:ss",
                                          "d/M/yyyy h:mm", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm:ss"};
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    // A text holding only a date is taken as that day at midnight.
    const QDate d = parseDateText(text);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QTime parseTimeText(const QString& text)
{
    static const char* const formats[] = {"hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm"};
    for (const char* f : formats) {
        const QTime t = QTime::fromString(text, QLatin1String(f));
        if (t.isValid())
            return t;
    }
    return {};
}

bool parseDecimalText(const QString& text, double& out)
{
    bool ok = false;
    // C notation is tried first, so a text valid both ways is read with a decimal point: "1.234"
    // gives 1.234, while "1,5" fails here and the Brazilian locale gives 1.5.
    out = text.toDouble(&ok);   // C notation: 1234.56
    if (ok)
        return true;
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);   // 1.234,56
    out = brazil.toDouble(text, &ok);
    return ok;
}

// The fraction of a day that Excel stores for a time: 12:00:00 is 43,200,000 ms, which gives 0.5.
double timeFraction(const QTime& t) { return t.msecsSinceStartOfDay() / 86400000.0; }

QString sanitizedSheetName(QString name)
{
    // Excel refuses these characters in a sheet name; control characters below U+0020 are dropped
    // as well.
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QString out;
    for (QChar ch : name)
        if (!forbidden.contains(ch) && ch.unicode() >= 0x20)
            out.append(ch);
    // Excel also refuses a sheet name that begins or ends with an apostrophe.
    while (out.startsWith(QLatin1Char('\'')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('\'')))
        out.chop(1);
    // 31 characters is Excel's limit for a sheet name. Trimming after the cut may leave the name
    // shorter, and a name left empty becomes "Planilha1".
    out = out.left(31).trimmed();
    return out.isEmpty() ? QStringLiteral("Planilha1") : out;
}

// Excel reads "_xHHHH_" in a cell's text as the character HHHH; text that holds such a sequence literally
// must have its underscore written as "_x005F" to come back as typed.
QString escapeLiteralEscapes(const QString& s)
{
    QString out;
    out.reserve(s.size() + 12);
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Only the full pattern counts: an underscore, "x", four ASCII hex digits and a closing
        // underscore, so position i + 6 must lie inside the text.
        if (s.at(i) == QLatin1Char('_') && i + 6 < n && s.at(i + 1) == QLatin1Char('x') &&
            s.at(i + 6) == QLatin1Char('_')) {
            bool hex = true;
            for (qsizetype k = i + 2; k < i + 6; ++k)
                hex = hex && isxdigit(s.at(k).unicode()) && s.at(k).unicode() < 128;
            // The prefix goes before the original underscore: "_x0041_" is written
            // "_x005F_x0041_", which Excel reads back as "_x0041_".
            if (hex)
                out.append(QLatin1String("_x005F"));
        }
        out.append(s.at(i));
    }
    return out;
}

double columnWidth(Kind kind, const QString& title)
{
    double w = 10;
    switch (kind) {
    case Kind::Date: w = 11; break;
    case Kind::DateTime: w = 19; break;
    case Kind::Time: w = 9; break;
    case Kind::Sisbov:
    case Kind::BigInteger: w = 17; break;
    case Kind::Integer: w = 11; break;
    case Kind::Decimal: w = 14; break;
    case Kind::Boolean: w = 11; break;
    case Kind::Text:
    case Kind::Auto: w = 14; break;
    }
    // Width is the kind's default, but at least the title's length plus 2 and at most 60: a Text
    // column titled "Nome" stays 14, and a title of 30 characters gives 32.
    return std::min(60.0, std::max(w, title.size() + 2.0));
}

// Turns a libxlsxwriter error into a message for the user; codes without their own text fall back
// to the library's description.
QString lxwMessage(lxw_error err)
{
    switch (err) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("Não foi possível criar o arquivo. Verifique se a pasta permite gravação.");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("Não foi possível usar os arquivos temporários para montar a planilha.");
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("Memória insuficiente para montar a planilha.");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("Erro ao compactar a planilha (o disco pode estar cheio).");
    default:
        return QStringLiteral("Erro ao montar a planilha: %1.").arg(QString::fromUtf8(lxw_strerror(err)));
    }
}

std::filesystem::path fsPath(const QString& path)
{
#ifdef Q_OS_WIN
    // std::filesystem takes a wide path on Windows and bytes elsewhere; QFile::encodeName gives
    // the bytes Qt used when it created the temporary file.
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Writes typed cells into one sheet, with one number format object per format code.
class SheetBuilder {
public:
    // The true and false texts are encoded once here, because booleanValue writes them for every
    // boolean cell.
    SheetBuilder(lxw_workbook* wb, lxw_worksheet* ws, const SpreadsheetWriteOptions& options)
        : m_wb(wb), m_ws(ws), m_trueText(options.trueText.toUtf8()), m_falseText(options.falseText.toUtf8())
    {
    }

    lxw_format* format(const QString& numFormat)
    {
        // An empty code means the cell keeps the default format.
        if (numFormat.isEmpty())
            return nullptr;
        auto it = m_formats.find(numFormat);
        if (it != m_formats.end())
            return it->second;
        // Each distinct code gets its format once per builder; the formats are added to the
        // workbook, which keeps them until it closes.
        lxw_format* f = workbook_add_format(m_wb);
        format_set_num_format(f, numFormat.toUtf8().constData());
        m_formats.emplace(numFormat, f);
        return f;
    }

    lxw_error text(lxw_row_t row, lxw_col_t col, const QString& value)
    {
        // An empty text writes no cell.
        if (value.isEmpty())
            return LXW_NO_ERROR;
        // The escape pass only runs on text that holds "_x", the one prefix it can change.
        const QString& s = value.contains(QLatin1String("_x")) ? escapeLiteralEscapes(value) : value;
        // Reuse one buffer: a fresh QByteArray per cell costs more than the rest of the cell.
        m_buffer.resize(size_t(s.size()) * 3 + 1);
        // A stateless encoder carries nothing from one call to the next, so one encoder serves
        // every cell.
        char* end = m_encoder.appendToBuffer(m_buffer.data(), s);
        *end = '\0';
        return worksheet_write_string(m_ws, row, col, m_buffer.data(), nullptr);
    }

    lxw_error digits(lxw_row_t row, lxw_col_t col, qlonglong v)
    {
        char buf[24];
        // 24 bytes hold the longest int64 with its sign, 20 characters, plus the NUL.
        std::snprintf(buf, sizeof buf, "%lld", v);
        return worksheet_write_string(m_ws, row, col, buf, nullptr);
    }

    lxw_error unsignedDigits(lxw_row_t row, lxw_col_t col, qulonglong v)
    {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%llu", v);
        return worksheet_write_string(m_ws, row, col, buf, nullptr);
    }

    lxw_error number(lxw_row_t row, lxw_col_t col, double v, lxw_format* f)
    {
        // Infinities and NaN have no form as a number cell, so they are written as Qt's text for
        // them.
        if (!std::isfinite(v))
            return text(row, col, QString::number(v));
        return worksheet_write_number(m_ws, row, col, v, f);
    }

    // An integer stays a number while Excel can show all of its digits; from 15 digits on it is text.
    lxw_error integer(lxw_row_t row, lxw_col_t col, qlonglong v)
    {
        if (hasFifteenDigits(v))
            return digits(row, col, v);
        // Format "0" shows the whole number, without separators or decimals.
        return worksheet_write_number(m_ws, row, col, double(v), format(QStringLiteral("0")));
    }

    lxw_error integerValue(lxw_row_t row, lxw_col_t col, const QVariant& v, lxw_format* numberFormat)
    {
        const int type = v.typeId();
        // Unsigned values past the int64 maximum would not survive toLongLong, so they go straight
        // to text digits.
        if (type == QMetaType::ULongLong || type == QMetaType::ULong) {
            const qulonglong u = v.toULongLong();
            if (u > qulonglong(std::numeric_limits<qlonglong>::max()))
                return unsignedDigits(row, col, u);
        }
        if (isIntegerType(type))
            return integer(row, col, v.toLongLong());
        if (isFloatType(type)) {
            const double d = v.toDouble();
            qlonglong i = 0;
            if (integralDouble(d, i))
                return integer(row, col, i);
            // A fractional value keeps its fraction, in the column's format when it has one;
            // Integer columns pass none.
            return number(row, col, d, numberFormat);
        }
        if (type == QMetaType::Bool)
            return integer(row, col, v.toBool() ? 1 : 0);
        // Any other type is read from its text: a whole number first, then a decimal in either
        // notation. Text that is neither is written as the untrimmed original.
        const QString s = v.toString().trimmed();
        bool ok = false;
        const qlonglong i = s.toLongLong(&ok);
        if (ok)
            return integer(row, col, i);
        double d = 0;
        if (parseDecimalText(s, d))
            return number(row, col, d, numberFormat);
        return text(row, col, v.toString());   // not a number: keep what the grid shows
    }

    lxw_error decimalValue(lxw_row_t row, lxw_col_t col, const QVariant& v, lxw_format* f)
    {
        // Decimal columns without a format of their own show two decimals with thousands grouping.
        if (!f)
            f = format(QStringLiteral("#,##0.00"));
        const int type = v.typeId();
        if (isIntegerType(type)) {
            const qlonglong i = v.toLongLong();
            // Integers of 15 digits or more become text here too, so no digit is dropped or shown
            // with an exponent.
            if (hasFifteenDigits(i))
                return digits(row, col, i);
            return number(row, col, double(i), f);
        }
        if (isFloatType(type))
            return number(row, col, v.toDouble(), f);
        const QString s = v.toString().trimmed();
        double d = 0;
        if (parseDecimalText(s, d))
            return number(row, col, d, f);
        return text(row, col, v.toString());
    }

    lxw_error sisbovValue(lxw_row_t row, lxw_col_t col, const QVariant& v)
    {
        const int type = v.typeId();
        // Values of this kind never become number cells: every form is written as its digits or as
        // its trimmed text.
        if (type == QMetaType::ULongLong || type == QMetaType::ULong)
            return unsignedDigits(row, col, v.toULongLong());
        if (isIntegerType(type))
            return digits(row, col, v.toLongLong());
        if (isFloatType(type)) {
            qlonglong i = 0;
            if (integralDouble(v.toDouble(), i))
                return digits(row, col, i);
        }
        return text(row, col, v.toString().trimmed());
    }

    lxw_error dateValue(lxw_row_t row, lxw_col_t col, const QVariant& v)
    {
        QDate d;
        const int type = v.typeId();
        if (type == QMetaType::QDate)
            d = v.toDate();
        else if (type == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else if (isStringType(type))
            d = parseDateText(v.toString().trimmed());
        // When the value is not a date, text is kept as typed, while any other type writes no
        // cell.
        if (!d.isValid())
            return isStringType(type) ? text(row, col, v.toString()) : LXW_NO_ERROR;
        const double serial = SpreadsheetWriter::excelSerial(d);
        // excelSerial gives -1 outside years 1900 to 9999, which a date cell cannot show, so the
        // date is written as text instead.
        if (serial < 0)
            return text(row, col, d.toString(QStringLiteral("dd/MM/yyyy")));
        // This is Excel's format code, where "mm" after "dd" means the month.
        return worksheet_write_number(m_ws, row, col, serial, format(QStringLiteral("dd/mm/yyyy")));
    }

    lxw_error dateTimeValue(lxw_row_t row, lxw_col_t col, const QVariant& v)
    {
        QDateTime dt;
        const int type = v.typeId();
        if (type == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (type == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (isStringType(type))
            dt = parseDateTimeText(v.toString().trimmed());
        if (!dt.isValid())
            return isStringType(type) ? text(row, col, v.toString()) : LXW_NO_ERROR;
        // The day's serial plus the time's fraction: noon on serial 61 gives 61.5. Only the date
        // is checked against the range, and the time is taken in the QDateTime's own time spec,
        // without conversion.
        const double serial = SpreadsheetWriter::excelSerial(dt.date());
        if (serial < 0)
            return text(row, col, dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        return worksheet_write_number(m_ws, row, col, serial + timeFraction(dt.time()),
                                      format(QStringLiteral("dd/mm/yyyy hh:mm:ss")));
    }

    lxw_error timeValue(lxw_row_t row, lxw_col_t col, const QVariant& v)
    {
        QTime t;
        const int type = v.typeId();
        if (type == QMetaType::QTime)
            t = v.toTime();
        else if (type == QMetaType::QDateTime)
            t = v.toDateTime().time();
        else if (isStringType(type))
            t = parseTimeText(v.toString().trimmed());
        if (!t.isValid())
            return isStringType(type) ? text(row, col, v.toString()) : LXW_NO_ERROR;
        // Only the fraction of the day is written, so the cell has no date part.
        return worksheet_write_number(m_ws, row, col, timeFraction(t), format(QStringLiteral("hh:mm:ss")));
    }

    lxw_error booleanValue(lxw_row_t row, lxw_col_t col, const QVariant& v)
    {
        const int type = v.typeId();
        bool b = false;
        // A number counts as true when it is not zero.
        if (type == QMetaType::Bool || isIntegerType(type) || isFloatType(type)) {
            b = v.toBool();
        } else {
            const QString s = v.toString().trimmed();
            // Text must read "true" or "false", in any case; anything else is written as typed.
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                b = true;
            else if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0)
                return text(row, col, v.toString());
        }
        // A boolean is written as the configured texts, not as an Excel boolean cell.
        return worksheet_write_string(m_ws, row, col, (b ? m_trueText : m_falseText).constData(), nullptr);
    }

    lxw_error autoValue(lxw_row_t row, lxw_col_t col, const QVariant& v)
    {
        const int type = v.typeId();
        // Integer types take the Integer path with no format, so values of 15 digits or more
        // become text.
        if (isIntegerType(type))
            return integerValue(row, col, v, nullptr);
        if (isFloatType(type)) {
            qlonglong i = 0;
            // An integral double of 15 digits or more goes to text as an integer would; any other
            // double is a plain number in the default format.
            if (integralDouble(v.toDouble(), i) && hasFifteenDigits(i))
                return digits(row, col, i);
            return number(row, col, v.toDouble(), nullptr);
        }
        switch (type) {
        case QMetaType::Bool: return booleanValue(row, col, v);
        case QMetaType::QDate: return dateValue(row, col, v);
        case QMetaType::QDateTime: return dateTimeValue(row, col, v);
        case QMetaType::QTime: return timeValue(row, col, v);
        // Strings, and every type not listed above, are written as their text.
        default: return text(row, col, v.toString());
        }
    }

    lxw_error cell(lxw_row_t row, lxw_col_t col, Kind kind, const QVariant& v, lxw_format* decimalFormat)
    {
        // A null value writes nothing, whatever the column's kind, and leaves the cell empty.
        if (v.isNull() || !v.isValid())
            return LXW_NO_ERROR;
        switch (kind) {
        case Kind::Text: return text(row, col, v.toString());
        case Kind::Integer:
        // BigInteger is written exactly as Integer; the two kinds differ only in columnWidth.
        case Kind::BigInteger: return integerValue(row, col, v, nullptr);
        case Kind::Decimal: return decimalValue(row, col, v, decimalFormat);
        case Kind::Date: return dateValue(row, col, v);
        case Kind::DateTime: return dateTimeValue(row, col, v);
        case Kind::Time: return timeValue(row, col, v);
        case Kind::Boolean: return booleanValue(row, col, v);
        case Kind::Sisbov: return sisbovValue(row, col, v);
        case Kind::Auto: return autoValue(row, col, v);
        }
        return LXW_NO_ERROR;
    }

private:
    lxw_workbook* m_wb;
    lxw_worksheet* m_ws;
    QByteArray m_trueText, m_falseText;
    std::unordered_map<QString, lxw_format*> m_formats;
    std::string m_buffer;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

// A temporary file in the target's folder, removed unless it was renamed into place.
class TempTarget {
public:
    explicit TempTarget(const QString& target)
        : m_file(QFileInfo(target).absolutePath() + QStringLiteral("/.~planilha-XXXXXX.tmp"))
    {
        m_file.setAutoRemove(true);
    }
    bool create()
    {
        // Opening makes QTemporaryFile pick and create a unique name; closing at once leaves the
        // path free for libxlsxwriter to open on its own.
        if (!m_file.open())
            return false;
        m_file.close();
        return true;
    }
    QString name() const { return m_file.fileName(); }

private:
    QTemporaryFile m_file;
};

SpreadsheetWriteResult failed(const QString& path, const QString& reason)
{
    SpreadsheetWriteResult r;
    r.status = SpreadsheetWriteResult::Status::Failed;
    // The message joins the path, in the platform's separators, and the reason with a CRLF.
    r.error = QStringLiteral("Não foi possível exportar a planilha \"%1\".\r\n%2")
                  .arg(QDir::toNativeSeparators(path), reason);
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// SpreadsheetWriter

double SpreadsheetWriter::excelSerial(const QDate& date)
{
    static const QDate first(1900, 1, 1), leapBug(1900, 3, 1), last(9999, 12, 31);
    static const QDate base(1899, 12, 30), baseBeforeBug(1899, 12, 31);
    // Dates outside 1900-01-01 to 9999-12-31, the range of the 1900 system, give -1, which the
    // callers take as not writable as a date.
    if (!date.isValid() || date < first || date > last)
        return -1;
    // Excel counts a 29/02/1900 that never was, so dates before March 1900 are one day lower.
    return double(date < leapBug ? baseBeforeBug.daysTo(date) : base.daysTo(date));
}

QString SpreadsheetWriter::exportPath(const QString& chosenPath)
{
    // Either separator counts; with neither, sep is -1, the folder is empty and the whole path is
    // the name.
    const qsizetype sep = std::max(chosenPath.lastIndexOf(QLatin1Char('/')),
                                   chosenPath.lastIndexOf(QLatin1Char('\\')));
    const QString folder = chosenPath.left(sep + 1);
    QString name = chosenPath.mid(sep + 1);
    // A name ending in ".xls" keeps it and gets ".xlsx" after it. Otherwise everything from the
    // first ".x" on is dropped when it is longer than 3 characters. So "rebanho.xlsx" and
    // "rebanho" both give "rebanho.xlsx", and "rebanho.xls" gives "rebanho.xls.xlsx".
    if (!name.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) {
        const qsizetype dotX = name.indexOf(QLatin1String(".x"), 0, Qt::CaseInsensitive);
        if (dotX >= 0 && name.size() - dotX > 3)
            name.truncate(dotX);
    }
    return folder + name + QStringLiteral(".xlsx");
}

SpreadsheetWriteResult SpreadsheetWriter::write(const SpreadsheetSource& source, const QString& path,
                                                const SpreadsheetWriteOptions& options)
{
    // One sheet, named by the options.
    return writeSheets({{&source, options.sheetName}}, path, options);
}

QStringList SpreadsheetWriter::sheetNames(const QStringList& wanted)
{
    QStringList out;
    QSet<QString> taken;
    for (const QString& w : wanted) {
        const QString base = sanitizedSheetName(w);
        QString name = base;
        // Excel tells sheet names apart without regard to case.
        for (int n = 2; taken.contains(name.toCaseFolded()); ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            name = base.left(31 - suffix.size()).trimmed() + suffix;
        }
        taken.insert(name.toCaseFolded());
        out << name;
    }
    return out;
}

SpreadsheetWriteResult SpreadsheetWriter::writeSheets(const std::vector<SpreadsheetSheet>& sheets, const QString& path,
                                                      const SpreadsheetWriteOptions& options)
{
    const QFileInfo target(path);
    // Every check that needs no file runs before the temporary file is made, so a refused export
    // leaves nothing behind.
    if (path.trimmed().isEmpty())
        return failed(path, QStringLiteral("O nome do arquivo está vazio."));
    if (target.isDir())
        return failed(path, QStringLiteral("O caminho indicado é uma pasta."));
    if (!target.absoluteDir().exists())
        return failed(path, QStringLiteral("A pasta \"%1\" não existe.")
                                .arg(QDir::toNativeSeparators(target.absolutePath())));
    if (sheets.empty())
        return failed(path, QStringLiteral("Não há nenhuma aba para gravar."));

    const int titleRows = options.titleRow ? 1 : 0;
    qint64 totalRows = 0;
    QStringList wanted;
    for (const SpreadsheetSheet& sheet : sheets) {
        const int columns = sheet.source->columnCount();
        const int rows = std::max(0, sheet.source->rowCount());
        if (columns > kMaxColumns)
            return failed(path, QStringLiteral("A planilha passa do limite de %1 colunas do Excel.").arg(kMaxColumns));
        // The row limit includes the title row and is checked sheet by sheet, while totalRows sums
        // all sheets for the progress percentage.
        if (qint64(rows) + titleRows > kMaxRows)
            return failed(path, QStringLiteral("A planilha passa do limite de %1 linhas do Excel.")
                                    .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(kMaxRows)));
        totalRows += rows;
        wanted << sheet.name;
    }
    const QStringList names = sheetNames(wanted);

    TempTarget temp(path);
    if (!temp.create())
        return failed(path, QStringLiteral("Não foi possível gravar na pasta \"%1\". Verifique se ela permite gravação.")
                                .arg(QDir::toNativeSeparators(target.absolutePath())));

    const QByteArray tempName = QFile::encodeName(temp.name());
    // Kept in a local so that the bytes wbOptions points at stay alive for the whole export.
    QByteArray tmpDir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options wbOptions{};
    // Rows go straight to disk as they are written, so a large herd does not have to fit in memory. That keeps
    // a file open per sheet, so a workbook of many sheets is built in memory instead.
    wbOptions.constant_memory = sheets.size() == 1 ? LXW_TRUE : LXW_FALSE;
    wbOptions.tmpdir = tmpDir.data();
    lxw_workbook* wb = workbook_new_opt(tempName.constData(), &wbOptions);
    if (!wb)
        return failed(path, QStringLiteral("Memória insuficiente para montar a planilha."));

    QByteArray author = options.author.toUtf8(), comments = options.comments.toUtf8();
    lxw_doc_properties props{};
    // props only points into these byte arrays, which live to the end of the function.
    props.author = author.data();
    props.comments = comments.data();
    workbook_set_properties(wb, &props);

    // libxlsxwriter only releases the temporary files of its row buffer when it closes the workbook, so an
    // abandoned export is closed too and its output dropped with the temporary target.
    auto abandon = [&](const QString& reason) {
        workbook_close(wb);
        return failed(path, reason);
    };
    auto cancel = [&]() {
        workbook_close(wb);
        return SpreadsheetWriteResult{SpreadsheetWriteResult::Status::Cancelled, {}};
    };

    lxw_format* bold = nullptr;
    if (options.titleRow) {
        bold = workbook_add_format(wb);
        format_set_bold(bold);
    }
    // A progressEvery below 1 is taken as 1, a report after every row.
    const int every = std::max(1, options.progressEvery);
    qint64 done = 0;
    for (size_t s = 0; s < sheets.size(); ++s) {
        const SpreadsheetSource& source = *sheets[s].source;
        const int columns = source.columnCount();
        const int rows = std::max(0, source.rowCount());
        const QByteArray sheetName = names.at(qsizetype(s)).toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.constData());
        if (!ws)
            return abandon(QStringLiteral("Nome de aba inválido: \"%1\".").arg(sheets[s].name));

        SheetBuilder builder(wb, ws, options);
        // Kinds and decimal formats are looked up once per column, not once per cell.
        std::vector<Kind> kinds(static_cast<size_t>(columns));
        std::vector<lxw_format*> decimalFormats(static_cast<size_t>(columns), nullptr);
        for (int c = 0; c < columns; ++c) {
            kinds[size_t(c)] = source.columnKind(c);
            if (kinds[size_t(c)] == Kind::Decimal) {
                const QString f = source.columnFormat(c);
                decimalFormats[size_t(c)] = builder.format(f.isEmpty() ? QStringLiteral("#,##0.00") : f);
            }
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c),
                                 columnWidth(kinds[size_t(c)], source.columnTitle(c)), nullptr);
        }
        // A text too long for a cell is reported with its data row, counted from 1, and its
        // column's title; other errors get the general message.
        auto cellError = [&](lxw_error err, int row, int col) {
            if (err == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
                return QStringLiteral("O texto da linha %1, coluna \"%2\", passa do limite de 32.767 caracteres de "
                                      "uma célula do Excel.")
                    .arg(row + 1)
                    .arg(source.columnTitle(col));
            return lxwMessage(err);
        };

        if (options.titleRow) {
            for (int c = 0; c < columns; ++c) {
                const QByteArray title = source.columnTitle(c).toUtf8();
                if (lxw_error err = worksheet_write_string(ws, 0, lxw_col_t(c), title.constData(), bold))
                    return abandon(lxwMessage(err));
            }
            // Freezing below row 0 keeps the titles in view while the rows scroll.
            worksheet_freeze_panes(ws, 1, 0);
        }

        // In constant-memory mode libxlsxwriter needs cells row by row and left to right within a
        // row, the order these loops give them.
        for (int r = 0; r < rows; ++r) {
            const lxw_row_t xlRow = lxw_row_t(r + titleRows);
            for (int c = 0; c < columns; ++c) {
                const lxw_error err = builder.cell(xlRow, lxw_col_t(c), source.cellKind(r, c), source.cell(r, c),
                                                   decimalFormats[size_t(c)]);
                if (err != LXW_NO_ERROR)
                    return abandon(cellError(err, r, c));
            }
            ++done;
            // Progress counts rows over all sheets and is reported every `every` rows, but never
            // at totalRows itself, so 100 is sent once, below: 1,000 rows reported every 100 give
            // 10 to 90 and then 100. A callback that returns false cancels the export.
            if (options.progress && done % every == 0 && done < totalRows) {
                if (!options.progress(int(done * 100 / totalRows)))
                    return cancel();
            }
        }
    }
    if (options.progress && !options.progress(100))
        return cancel();

    // Closing is what writes the package into the temporary file, so failures such as a full disk
    // come out here.
    if (lxw_error err = workbook_close(wb))
        return failed(path, lxwMessage(err));

    // The temporary file is private to its owner; give the export the permissions a new file would have,
    // or keep those of the file it replaces.
    const QFileDevice::Permissions perms = target.exists()
        ? QFile::permissions(path)
        : (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
           QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(temp.name(), perms);

    std::error_code ec;
    // rename replaces an existing file at the target. When it fails, the old file stays as it was
    // and TempTarget removes the temporary one.
    std::filesystem::rename(fsPath(temp.name()), fsPath(target.absoluteFilePath()), ec);
    if (ec)
        return failed(path, QStringLiteral("O arquivo pode estar aberto em outro programa (%1).")
                                .arg(QString::fromLocal8Bit(ec.message().c_str())));
    return {SpreadsheetWriteResult::Status::Written, {}};
}
