/*
 * A modal preview window with a toolbar (print, PDF, XLSX, zoom, page navigation) above a scroll
 * area that holds one ReportPageView. The view owns the current page and zoom. setPage and setZoom
 * change them and call refresh, which resizes the view and drops its cached picture, so the next
 * paint renders again through ReportPainter::renderPage. atualizarNavegacao brings the spin box
 * and arrow buttons in line with the page after every page change. Printing and export go through
 * ReportOutput, and failures are reported with Prompt dialogs.
 */
#include "ReportPreview.h"
#include "ReportOutput.h"
#include "ReportPainter.h"
#include "core/TDM.h"
#include "platform/Shell.h"
#include "platform/SpecialFolders.h"
#include "widgets/FileDialogs.h"
#include "widgets/PrintDialogs.h"
#include "widgets/Prompt.h"
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Telva Informa:");
// Zoom steps in percent. At 100 % a page is drawn at kScreenDpi, taken as 96 dpi.
const QList<int> kZooms = {25, 50, 75, 100, 125, 150, 200, 300, 400};
constexpr double kScreenDpi = 96;
} // namespace

// One page of the report, drawn at the preview's zoom on a sheet with a thin border.
class ReportPageView : public QWidget {
public:
    // m_report is a reference. ReportPreview keeps the report alive through its shared_ptr for as
    // long as this child view exists.
    ReportPageView(const PreparedReport& report, QWidget* parent) : QWidget(parent), m_report(report)
    {
        setObjectName("paginaRelatorio");
        setAccessibleName(QStringLiteral("Página do relatório"));
        refresh();
    }
    // Page index from 0 and zoom factor (1.0 = 100 %). ReportPreview sets these directly and then
    // calls refresh().
    int page = 0;
    double zoom = 1.0;
    void refresh()
    {
        // At zoom 1, A4's 210 mm gives int(793.7) = 793 px, plus 24 px of margin, for 817 px.
        const double k = kScreenDpi * zoom / 25.4;
        setFixedSize(int(m_report.pageSize.width() * k) + 2 * kMargem,
                     int(m_report.pageSize.height() * k) + 2 * kMargem);
        // The cached picture is dropped here and rebuilt lazily in paintEvent, so several changes
        // in a row render once.
        m_cache = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double ratio = devicePixelRatioF();
        if (m_cache.isNull()) {
            // Rendering at the screen's device pixel ratio keeps the page sharp. At ratio 2 it
            // renders at 192 dpi, and setDevicePixelRatio draws the result at logical size.
            m_cache = ReportPainter::renderPage(m_report, page, kScreenDpi * zoom * ratio);
            m_cache.setDevicePixelRatio(ratio);
        }
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        p.drawImage(QPoint(kMargem, kMargem), m_cache);
        p.setPen(Qt::black);
        // The border sits half a pixel outside the picture, sized in logical pixels.
        p.drawRect(QRectF(kMargem - 0.5, kMargem - 0.5, m_cache.width() / ratio, m_cache.height() / ratio));
    }

private:
    // Grey margin in logical pixels around the sheet, on every side.
    static constexpr int kMargem = 12;
    const PreparedReport& m_report;
    QImage m_cache;
};

ReportPreview::ReportPreview(std::shared_ptr<const PreparedReport> report, QWidget* parent)
    : QDialog(parent), m_report(std::move(report))
{
    setObjectName("ReportPreview");
    setWindowTitle(m_report->name);
    // A window of its own (not a dialog frame), so window managers let it open maximised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);

    auto* barra = new QHBoxLayout;
    auto* btnImprimir = botao("btnImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
    auto* pdf = botao("btnExportarPDF", QStringLiteral("PDF"), QStringLiteral("Exportar para PDF"));
    auto* excel = botao("btnExportarExcel", QStringLiteral("Excel"), QStringLiteral("Exportar para Excel (XLSX)"));
    // Excel export needs sheet columns in the report.
    excel->setEnabled(m_report->sheet.columnCount() > 0);
    auto* menos = botao("btnZoomMenos", QStringLiteral("−"), QStringLiteral("Diminuir o zoom"));
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName("cmbZoom");
    m_zoom->setAccessibleName(QStringLiteral("Zoom"));
    m_zoom->setToolTip(QStringLiteral("Zoom"));
    for (int z : kZooms)
        m_zoom->addItem(QStringLiteral("%1 %").arg(z), z);
    // Data −1 marks the page-width entry, which the zoom handler tells apart from the percentages.
    m_zoom->addItem(QStringLiteral("Largura da página"), -1);
    auto* mais = botao("btnZoomMais", QStringLiteral("+"), QStringLiteral("Aumentar o zoom"));
    m_primeira = botao("btnPrimeira", QStringLiteral("«"), QStringLiteral("Primeira página"));
    m_anterior = botao("btnAnterior", QStringLiteral("‹"), QStringLiteral("Página anterior"));
    m_pagina = new QSpinBox(this);
    m_pagina->setObjectName("edtPagina");
    m_pagina->setAccessibleName(QStringLiteral("Página"));
    m_pagina->setToolTip(QStringLiteral("Página"));
    // The range is at least 1, so a report with no pages still has a valid spin box.
    m_pagina->setRange(1, std::max<int>(1, m_report->pages.size()));
    m_total = new QLabel(QStringLiteral("de %1").arg(m_report->pages.size()), this);
    m_total->setObjectName("lblTotalPaginas");
    m_proxima = botao("btnProxima", QStringLiteral("›"), QStringLiteral("Próxima página"));
    m_ultima = botao("btnUltima", QStringLiteral("»"), QStringLiteral("Última página"));
    auto* fechar = botao("btnFechar", QStringLiteral("Fechar"), QStringLiteral("Fechar a visualização"));

    for (QWidget* w : std::initializer_list<QWidget*>{btnImprimir, pdf, excel})
        barra->addWidget(w);
    barra->addSpacing(16);
    for (QWidget* w : std::initializer_list<QWidget*>{menos, m_zoom, mais})
        barra->addWidget(w);
    barra->addSpacing(16);
    for (QWidget* w : std::initializer_list<QWidget*>{m_primeira, m_anterior, m_pagina, m_total, m_proxima, m_ultima})
        barra->addWidget(w);
    barra->addStretch();
    barra->addWidget(fechar);

    m_view = new ReportPageView(*m_report, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName("scrRelatorio");
    m_scroll->setAccessibleName(QStringLiteral("Visualização do relatório"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(m_scroll, 1);

    connect(btnImprimir, &QToolButton::clicked, this, [this] { imprimir(); });
    connect(pdf, &QToolButton::clicked, this, [this] { exportarPdf(); });
    connect(excel, &QToolButton::clicked, this, [this] { exportarPlanilha(); });
    connect(fechar, &QToolButton::clicked, this, &QDialog::accept);
    connect(menos, &QToolButton::clicked, this,
            [this] { m_zoom->setCurrentIndex(std::max(0, m_zoom->currentIndex() - 1)); });
    connect(mais, &QToolButton::clicked, this,
            [this] { m_zoom->setCurrentIndex(std::min(int(kZooms.size()) - 1, m_zoom->currentIndex() + 1)); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] {
        const int z = m_zoom->currentData().toInt();
        if (z > 0) {
            setZoom(z / 100.0);
        } else {
            // Page width: the page fills the visible width of the scroll area.
            const double width = m_scroll->viewport()->width() - 30;
            setZoom(std::max(0.1, width / (m_report->pageSize.width() * kScreenDpi / 25.4)));
        }
    });
    // The spin box counts from 1 and pages from 0.
    connect(m_pagina, &QSpinBox::valueChanged, this, [this](int v) { setPage(v - 1); });
    connect(m_primeira, &QToolButton::clicked, this, [this] { setPage(0); });
    connect(m_anterior, &QToolButton::clicked, this, [this] { setPage(page() - 1); });
    connect(m_proxima, &QToolButton::clicked, this, [this] { setPage(page() + 1); });
    connect(m_ultima, &QToolButton::clicked, this, [this] { setPage(int(m_report->pages.size()) - 1); });

    // Moving from index 0 to the 100 % entry emits currentIndexChanged, which sets the initial
    // zoom through setZoom(1.0).
    m_zoom->setCurrentIndex(int(kZooms.indexOf(100)));
    resize(1024, 768);
    atualizarNavegacao();
}

ReportPreview::~ReportPreview() = default;

QToolButton* ReportPreview::botao(const QString& objectName, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setText(text);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(32);
    return b;
}

int ReportPreview::page() const { return m_view->page; }

void ReportPreview::setPage(int p)
{
    // Clamped into the existing pages. With no pages this gives 0.
    p = std::clamp(p, 0, std::max(0, int(m_report->pages.size()) - 1));
    if (p != m_view->page) {
        m_view->page = p;
        m_view->refresh();
        // A new page starts at its top.
        m_scroll->verticalScrollBar()->setValue(0);
    }
    // This runs even when the page did not change, so the spin box and buttons always show the
    // clamped page.
    atualizarNavegacao();
}

double ReportPreview::zoom() const { return m_view->zoom; }

void ReportPreview::setZoom(double z)
{
    // Zoom is held between 10 % and 800 %, whatever the caller asks.
    m_view->zoom = std::clamp(z, 0.1, 8.0);
    m_view->refresh();
}

void ReportPreview::atualizarNavegacao()
{
    const int n = int(m_report->pages.size());
    const int p = m_view->page;
    // Without the blocker, setValue would emit valueChanged and call setPage again.
    const QSignalBlocker bloqueio(m_pagina);
    m_pagina->setValue(p + 1);
    m_primeira->setEnabled(p > 0);
    m_anterior->setEnabled(p > 0);
    // With p = 0 and n = 0 or 1, "next" and "last" are disabled.
    m_proxima->setEnabled(p + 1 < n);
    m_ultima->setEnabled(p + 1 < n);
}

void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // PageDown and PageUp always turn pages, while Home and End do so only with Ctrl. Every other
    // key goes to QDialog, so Escape still closes the window.
    case Qt::Key_PageDown: setPage(page() + 1); return;
    case Qt::Key_PageUp: setPage(page() - 1); return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            setPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            setPage(int(m_report->pages.size()) - 1);
            return;
        }
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

QString ReportPreview::nomeArquivo(const QString& extensao) const
{
    return ReportOutput::fileName(m_report->name) + extensao;
}

void ReportPreview::abrir(const QString& path)
{
    // When the system cannot open the file, the file stays written and the user gets a notice
    // only.
    if (!Shell::openFile(path))
        Prompt::information(kTitulo, TDM::MensagemExecFile(31), this);
}

bool ReportPreview::imprimir()
{
    // Defaults set before the dialog (A4, portrait, one copy, all pages) are what the dialog shows
    // first.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageOrder(QPrinter::FirstPageFirst);
    printer.setDocName(m_report->name);
    // A cancelled dialog returns false without any message.
    if (!PrintDialogs::exec(printer, int(m_report->pages.size()), this))
        return false;
    QList<int> paginas;
    // The dialog's range becomes 0-based indexes, and an empty list means all pages. From 2 to 4
    // gives {1, 2, 3}. A "to" below "from" prints only the "from" page.
    if (printer.printRange() == QPrinter::CurrentPage) {
        paginas << page();
    } else if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        for (int i = printer.fromPage(); i <= std::max(printer.fromPage(), printer.toPage()); ++i)
            paginas << i - 1;
    }
    QString erro;
    if (!ReportOutput::print(*m_report, printer, paginas, &erro)) {
        Prompt::error(kTitulo, QStringLiteral("O relatório não foi impresso.\r\n") + erro, this);
        return false;
    }
    return true;
}

bool ReportPreview::exportarPdf()
{
    const QString path = FileDialogs::saveFileReplacing(QStringLiteral("Exportar para PDF"), SpecialFolders::desktop(),
                                                        nomeArquivo(QStringLiteral(".pdf")),
                                                        QStringLiteral("Arquivo PDF (*.pdf)"), QStringLiteral("pdf"),
                                                        this);
    // An empty path means the user cancelled the save dialog.
    if (path.isEmpty())
        return false;
    QString erro;
    if (!ReportOutput::writePdf(*m_report, path, &erro)) {
        Prompt::error(kTitulo, QStringLiteral("O relatório não foi exportado.\r\n") + erro, this);
        return false;
    }
    // Only a successfully written file is opened.
    abrir(path);
    return true;
}

bool ReportPreview::exportarPlanilha()
{
    const QString escolhido = FileDialogs::saveFileReplacing(
        QStringLiteral("Exportar para Excel"), SpecialFolders::desktop(), nomeArquivo(QStringLiteral(".xlsx")),
        QStringLiteral("Arquivo Excel (*.xlsx)"), QStringLiteral("xlsx"), this);
    if (escolhido.isEmpty())
        return false;
    // The file holds XLSX whatever the user typed, so its name ends in ".xlsx".
    const QString path = SpreadsheetWriter::exportPath(escolhido);
    const SpreadsheetWriteResult r = ReportOutput::writeSheet(*m_report, path);
    if (!r.ok()) {
        Prompt::error(kTitulo, QStringLiteral("O relatório não foi exportado.\r\n") + r.error, this);
        return false;
    }
    abrir(path);
    return true;
}
