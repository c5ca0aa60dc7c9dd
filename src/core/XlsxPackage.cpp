/*
 * Opens an .xlsx file's zip directory with libzip and maps each entry's lowercased name to its
 * index, but only after every name passes a path check. Any named part can then be streamed into
 * expat in fixed-size chunks, and expat's C callbacks forward elements and text to a SaxHandler. A
 * handler's exception is caught inside the callback, the parser is stopped, and parse throws the
 * exception again once expat has returned. Relationship parts are read the same way, and their
 * targets are resolved to package paths. open must run before has, parse or relationships, which
 * use m_zip and m_entries.
 */
#include "XlsxPackage.h"
#include "SpreadsheetMessages.h"
#include <QFile>
#include <exception>
#include <expat.h>
#include <memory>
#include <type_traits>

using SpreadsheetMessages::thousands;

namespace Xlsx {

QString sizeText(qint64 bytes)
{
    // Only whole megabytes are shown in MB: 536870912 gives "512 MB", while 1500000 is not a
    // multiple of 1048576 and stays in bytes.
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(thousands(bytes / (1024 * 1024)));
    return QStringLiteral("%1 bytes").arg(thousands(bytes));
}

QString cellTooLong()
{
    return QStringLiteral("uma célula tem mais de %1 caracteres").arg(thousands(kMaxCellText));
}

QString attributeText(const char** attributes, const char* name)
{
    const char* v = attribute(attributes, name);
    return v ? QString::fromUtf8(v) : QString();
}

} // namespace Xlsx

using namespace Xlsx;

namespace {

// Expat is C: nothing may be thrown through it. A handler's exception is kept, the parser stopped, and the
// exception thrown again once expat has returned.
struct SaxContext {
    SaxHandler* handler;
    XML_Parser parser;
    std::exception_ptr failure;
};

// After the first failure, callbacks that expat still delivers are ignored, so only that exception
// is kept; XML_FALSE makes the stop final rather than resumable.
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
    // Throwing here takes the same path as a handler's failure, so parse reports a document type
    // as invalid XML at its line.
    guarded(data, [](SaxHandler&) { throw InvalidXml{}; });
}

} // namespace

XlsxPackage::~XlsxPackage()
{
    if (m_zip)
        zip_discard(m_zip);
}

// Reads the package's directory; libzip reads the entries from the file as they are parsed.
void XlsxPackage::open()
{
    int error = 0;
    m_zip = zip_open(QFile::encodeName(m_path).constData(), ZIP_RDONLY, &error);
    if (!m_zip) {
        // An out-of-memory error becomes std::bad_alloc; open and read errors mean the file could
        // not be reached, and any other code means the archive's structure is broken.
        if (error == ZIP_ER_MEMORY)
            throw std::bad_alloc();
        if (error == ZIP_ER_OPEN || error == ZIP_ER_READ)
            throw Damaged{QStringLiteral("não foi possível abrir o pacote")};
        throw Damaged{QStringLiteral("o pacote compactado está corrompido")};
    }
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    // The entry count is checked before any name is read, so a directory that claims millions of
    // entries is refused before the map is built.
    if (count > m_limits.entries)
        throw TooBig{QStringLiteral("o pacote tem mais de %1 partes").arg(thousands(m_limits.entries))};
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            throw Damaged{QStringLiteral("o pacote compactado está corrompido")};
        const QString name = QString::fromUtf8(raw);
        // One unsafe name rejects the whole package; the entry is not just skipped.
        if (!safeName(name))
            throw Unsafe{};
        // Two names that differ only in case share a key, and the later index replaces the earlier
        // one.
        m_entries.insert(name.toLower(), i);
    }
}

// Streams a part through the handler; false when the package has no such part.
bool XlsxPackage::parse(const QString& name, SaxHandler& handler) const
{
    const auto it = m_entries.find(name.toLower());
    if (it == m_entries.end())
        return false;
    const zip_uint64_t index = zip_uint64_t(it.value());
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size in the directory is only a claim, and stat may not provide it, so the running byte
    // count in the loop enforces the limit on the bytes actually unpacked.
    if (zip_stat_index(m_zip, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size > zip_uint64_t(m_limits.partBytes))
        throw TooBig{partTooBig(name)};
    zip_file_t* file = zip_fopen_index(m_zip, index, 0);
    if (!file)
        throw Damaged{QStringLiteral("a parte %1 não pode ser lida").arg(name)};
    // The file and the parser are released on every exit, including throws.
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
        // The chunk is read straight into expat's own buffer, so no copy is made.
        void* buffer = XML_GetBuffer(parser, kChunkBytes);
        if (!buffer)
            throw std::bad_alloc();
        const zip_int64_t n = zip_fread(file, buffer, kChunkBytes);
        if (n < 0)
            throw Damaged{QStringLiteral("a parte %1 está corrompida").arg(name)};   // bad data or CRC
        total += n;
        if (total > m_limits.partBytes)
            throw TooBig{partTooBig(name)};
        // A read of 0 bytes marks the end and is passed as the final chunk, so expat checks that
        // the document is complete; a part of 100 KiB is read as 65536, 36864 and then 0 bytes.
        const XML_Status status = XML_ParseBuffer(parser, int(n), n == 0);
        // This is checked before the status because a stopped parser also reports an error, and
        // the handler's own exception must win; only InvalidXml becomes Damaged, while TooBig and
        // other exceptions pass through unchanged.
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
QHash<QString, Relationship> XlsxPackage::relationships(const QString& partPath) const
{
    // "xl/worksheets/sheet1.xml" gives "xl/worksheets/_rels/sheet1.xml.rels"; an empty path gives
    // slash -1, an empty folder and the package's own "_rels/.rels".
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
            // External relationships count toward the bound too.
            if (++m_count > kMaxRelationships)
                throw TooBig{QStringLiteral("uma parte tem mais de %1 relações").arg(thousands(kMaxRelationships))};
            if (attributeText(a, "TargetMode").compare(QLatin1String("External"), Qt::CaseInsensitive) == 0)
                return;
            const QString target = resolve(m_folder, attributeText(a, "Target"));
            if (target.isEmpty())
                throw Unsafe{};
            // If an Id repeats, the later relationship replaces the earlier one.
            out.insert(attributeText(a, "Id"), {attributeText(a, "Type"), target});
        }
        void end(const char*) override {}
        QHash<QString, Relationship> out;

    private:
        const QString& m_folder;
        int m_count = 0;
    } handler(folder);
    // A part without relationships leaves the parse false and the hash empty.
    parse(relsPath, handler);
    return handler.out;
}

QString XlsxPackage::partTooBig(const QString& name) const
{
    return QStringLiteral("a parte %1 passa de %2 descompactada").arg(name, sizeText(m_limits.partBytes));
}

bool XlsxPackage::safeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    // This refuses names such as "C:file".
    if (name.size() > 1 && name.at(1) == QLatin1Char(':'))
        return false;   // a drive letter
    // Backslashes count as separators, so "a\..\b" is caught as well.
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString& p : parts)
        if (p == QLatin1String(".."))
            return false;
    return true;
}

QString XlsxPackage::resolve(const QString& folder, const QString& target)
{
    if (target.isEmpty())
        return {};
    // A leading slash resolves from the package root; folder "xl/worksheets/" with
    // "../media/a.png" gives "xl/media/a.png".
    const QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1) : folder + target;
    QStringList out;
    for (const QString& p : joined.split(QLatin1Char('/'))) {
        // Empty and "." segments are dropped, so "a//./b" becomes "a/b".
        if (p.isEmpty() || p == QLatin1String("."))
            continue;
        if (p == QLatin1String("..")) {
            // A ".." above the root, such as "../../x" from "xl/", gives an empty result, which
            // callers treat as leaving the package.
            if (out.isEmpty())
                return {};
            out.removeLast();
            continue;
        }
        out.append(p);
    }
    return out.join(QLatin1Char('/'));
}
