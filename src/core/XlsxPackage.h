#pragma once
// The parts of an .xlsx package, each streamed through expat's SAX parser, and what the readers of its parts
// share: Excel's bounds, the failures, names as expat gives them.
#include "SpreadsheetReader.h"
#include <QHash>
#include <QString>
#include <cstring>
#include <string_view>
#include <zip.h>

namespace Xlsx {

// Excel's own bounds of a sheet and of the text of a cell.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxCellText = 32767;
// Counts that only grow with a crafted file (SpreadsheetLimits holds the ones a big sheet may approach).
inline constexpr int kMaxSheets = 10000;
inline constexpr int kMaxStyles = 65536;
inline constexpr int kMaxRelationships = 10000;
// Bytes of a cell's text as the XML holds it: an escaped character (_xHHHH_) takes seven.
inline constexpr size_t kMaxCellBytes = size_t(kMaxCellText) * 7 + 64;
inline constexpr int kChunkBytes = 64 * 1024;

// Why a workbook cannot be read; the reason completes the user's sentence.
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

// Sizes and bounds as the user reads them: "512 MB", "uma célula tem mais de 32.767 caracteres".
QString sizeText(qint64 bytes);
QString cellTooLong();

// Expat reports names in a namespace as "uri" + this separator + "local name".
inline constexpr char kNamespaceSeparator = '\x01';

inline const char* localName(const char* name)
{
    const char* separator = std::strrchr(name, kNamespaceSeparator);
    return separator ? separator + 1 : name;
}

inline bool inNamespace(const char* name) { return std::strchr(name, kNamespaceSeparator) != nullptr; }

// Compared in place: names are short and mostly differ in their first byte.
inline bool is(const char* name, const char* expected)
{
    for (; *expected; ++name, ++expected)
        if (*name != *expected)
            return false;
    return *name == 0;
}

// The first attribute with this local name, whatever its namespace; null when there is none.
inline const char* attribute(const char** attributes, const char* name)
{
    for (const char** a = attributes; *a; a += 2)
        if (is(localName(a[0]), name))
            return a[1];
    return nullptr;
}

inline bool isAscii(std::string_view s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QString attributeText(const char** attributes, const char* name);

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

struct Relationship {
    QString type;
    QString target;   // resolved to a package path
};

} // namespace Xlsx

// An .xlsx file opened through libzip: only entries with safe names, parts bounded by the limits, each part
// parsed as it is unpacked, never held whole.
class XlsxPackage {
public:
    XlsxPackage(const QString& path, const SpreadsheetLimits& limits) : m_path(path), m_limits(limits) {}
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    // Reads the package's directory; libzip reads the entries from the file as they are parsed.
    void open();
    bool has(const QString& name) const { return m_entries.contains(name.toLower()); }

    // Streams a part through the handler; false when the package has no such part.
    bool parse(const QString& name, Xlsx::SaxHandler& handler) const;
    // Relationships of a part: "_rels/<file>.rels" next to it; targets resolved against the part's folder.
    QHash<QString, Xlsx::Relationship> relationships(const QString& partPath) const;

private:
    QString partTooBig(const QString& name) const;
    static bool safeName(const QString& name);
    // Empty when the target leaves the package.
    static QString resolve(const QString& folder, const QString& target);

    QString m_path;
    const SpreadsheetLimits& m_limits;
    zip_t* m_zip = nullptr;
    QHash<QString, zip_int64_t> m_entries;
};
