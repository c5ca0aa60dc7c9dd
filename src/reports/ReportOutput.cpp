/*
 * Sends a prepared report to a PDF file or a printer, writes its spreadsheet rows, and turns a
 * report name into a file name. Both page outputs paint through ReportPainter with a factor of
 * device units per millimetre taken from the device's resolution. A report of 210 x 297 mm is sent
 * with the named A4 size, and any other size as a custom size in millimetres. The PDF is written
 * through QSaveFile, so the file at the path is replaced only when the write is committed.
 */
#include "ReportOutput.h"
#include "ReportPainter.h"
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace ReportOutput {

namespace {

const QString kAutor = QStringLiteral("Telva - Versão ERAS");

// Fuzzy comparison, so sizes that differ only by rounding still count as A4.
QPageSize pageSizeOf(const PreparedReport& r)
{
    if (qFuzzyCompare(r.pageSize.width(), 210.0) && qFuzzyCompare(r.pageSize.height(), 297.0))
        return QPageSize(QPageSize::A4);
    return QPageSize(r.pageSize, QPageSize::Millimeter);
}

} // namespace

bool writePdf(const PreparedReport& report, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    {
        // The inner scope ends the painter and destroys the writer before commit, so the PDF is
        // complete in the file when it is committed.
        QPdfWriter pdf(&file);
        pdf.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        pdf.setResolution(1200);
        pdf.setPageSize(pageSizeOf(report));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setCreator(kAutor);
        pdf.setTitle(report.name);
        QPainter p;
        if (!p.begin(&pdf)) {
            if (error)
                *error = QStringLiteral("Não foi possível escrever o PDF \"%1\".").arg(path);
            // Discards the temporary file, so an existing file at the path is left as it was.
            file.cancelWriting();
            return false;
        }
        // Example: at 1200 dots per inch, k is 1200 / 25.4, about 47.24 device units per
        // millimetre.
        const double k = pdf.resolution() / 25.4;
        for (int i = 0; i < report.pages.size(); ++i) {
            if (i > 0)
                pdf.newPage();
            ReportPainter::paintPage(p, report.pages[i], k);
        }
        p.end();
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool print(const PreparedReport& report, QPrinter& printer, const QList<int>& pages, QString* error)
{
    // An empty list prints every page in order. A given list keeps its order, and repeats print
    // again.
    QList<int> order = pages;
    if (order.isEmpty())
        for (int i = 0; i < report.pages.size(); ++i)
            order << i;
    // Full page, so painting starts at the paper's edge, where the template's margins were
    // measured from.
    printer.setFullPage(true);
    printer.setPageSize(pageSizeOf(report));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(report.name);
    printer.setCreator(kAutor);
    QPainter p;
    if (!p.begin(&printer)) {
        if (error)
            *error = printer.printerName().isEmpty()
                         ? QStringLiteral("A impressão não pôde começar.")
                         : QStringLiteral("A impressora \"%1\" não aceitou a impressão.").arg(printer.printerName());
        return false;
    }
    const double k = printer.resolution() / 25.4;
    bool first = true;
    for (int i : order) {
        // Indexes outside the report are skipped without an error.
        if (i < 0 || i >= report.pages.size())
            continue;
        // A page the printer refuses stops the job; the state check below then reports it.
        if (!first && !printer.newPage())
            break;
        first = false;
        ReportPainter::paintPage(p, report.pages[i], k);
    }
    p.end();
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
        if (error)
            *error = QStringLiteral("A impressora informou um erro e o relatório pode não ter sido impresso por inteiro.");
        return false;
    }
    return true;
}

SpreadsheetWriteResult writeSheet(const PreparedReport& report, const QString& path)
{
    SpreadsheetWriteOptions options;
    options.author = kAutor;
    return SpreadsheetWriter::write(report.sheet, path, options);
}

QString fileName(const QString& reportName)
{
    QString r = reportName.trimmed();
    // Path separators, the other characters that cannot appear in Windows file names, and control
    // characters become '-': "Herd: 2/3" gives "Herd- 2-3". No extension is added.
    for (QChar& c : r)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = '-';
    return r.isEmpty() ? QStringLiteral("Relatorio") : r;
}

} // namespace ReportOutput
