// The .xlsx reader on the XML of its parts: the input is the sheet, the shared strings and the styles
// separated by '@', packed into a sound package (stored, so the fuzzer's bytes reach the XML unchanged).
#include "FuzzSupport.h"
#include "core/SpreadsheetReader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include <zip.h>

namespace {

const char* const kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Builds a ZIP archive in memory from name and content pairs and returns its bytes; if the
// finished archive cannot be opened for reading, the result is empty.
QByteArray package(const std::vector<std::pair<std::string, QByteArray>>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // The extra reference keeps the buffer alive after zip_close, so the written archive can still
    // be read from it below; zip_source_free drops that reference at the end.
    zip_source_keep(buffer);
    zip_t* z = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : entries) {
        zip_source_t* s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t i = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
        // Each entry is stored rather than deflated, so the fuzzer's bytes sit in the package
        // exactly as given.
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    zip_close(z);
    QByteArray out;
    if (zip_source_open(buffer) == 0) {
        char chunk[65536];
        zip_int64_t n;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            out.append(chunk, qsizetype(n));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('@');
    // Input with fewer than three '@' still yields all four parts, the missing ones empty;
    // anything after the fourth part is ignored.
    while (parts.size() < 4)
        parts.append(QByteArray());
    const QByteArray rels = QByteArray("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                       "relationships\">");
    // The fourth part goes inside the workbook element, before its fixed sheets list, so mutations
    // also reach the workbook XML while the sheet "Animais" and its relationship stay intact.
    const QByteArray workbook = QByteArray("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                                           "main\" xmlns:r=\"") + kRelationships + "\">" + parts[3] +
                                "<sheets><sheet name=\"Animais\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray bytes = package({
        {"_rels/.rels", rels + "<Relationship Id=\"rId1\" Type=\"" + kRelationships +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", workbook},
        {"xl/_rels/workbook.xml.rels",
         rels + "<Relationship Id=\"rId1\" Type=\"" + kRelationships + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"" + kRelationships + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                "<Relationship Id=\"rId3\" Type=\"" + kRelationships + "/styles\" Target=\"styles.xml\"/>"
                "</Relationships>"},
        {"xl/worksheets/sheet1.xml", parts[0]},
        {"xl/sharedStrings.xml", parts[1]},
        {"xl/styles.xml", parts[2]},
    });
    SpreadsheetLimits limits;
    limits.cells = 100000;
    const SpreadsheetReadResult r = SpreadsheetReader::read(FuzzSupport::scratch(bytes, ".xlsx"), 0, limits);
    // Refusal must come with a message and leave the table empty.
    if (!r.ok && (r.error.isEmpty() || r.table.cellCount() != 0))
        std::abort();
    return 0;
}
