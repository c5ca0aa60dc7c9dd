// The preview as a user drives it: page navigation and zoom, printing through the print dialog, exports to
// PDF and XLSX on the Desktop (opened after writing), failures explained and never reported as success; the
// copy dialogs; the Interleaved 2 of 5 barcode read back by a barcode reader.
#include "RelatorioTeste.h"
#include "Seams.h"
#include "core/SpreadsheetReader.h"
#include "data/Dataset.h"
#include "platform/Shell.h"
#include "platform/SpecialFolders.h"
#include "reports/Report.h"
#include "reports/ReportBarcode.h"
#include "reports/ReportPainter.h"
#include "reports/Tfrm_Vias_ERAS_Certificadora.h"
#include "reports/Tfrm_Vias_ERAS_Frigorifico.h"
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QWindow>
#include <memory>

namespace {

// A three-page list of numbered animals, with its rows as the spreadsheet table.
std::shared_ptr<const PreparedReport> relatorioDeTresPaginas()
{
    // Built once and kept static, so every report prepared from it can keep using the same rows.
    // Its 25 records at 10 lines per page fill pages of 10, 10 and 5, which is why the tests
    // expect three pages.
    static std::unique_ptr<Dataset> linhas = [] {
        auto d = std::make_unique<Dataset>();
        d->addFieldDef("NRO_SISBOV", FieldType::BigInt);
        d->addFieldDef("DATA_NASC", FieldType::Date);
        d->open();
        for (int i = 1; i <= 25; ++i)
            d->appendRecord({qlonglong(105000000000000) + i, QDate(2023, 1, i)});
        return d;
    }();
    Report r(ReportTemplate::fromJson(R"({"nome": "Lista",
        "secoes": [{"dados": "A", "linhasPorPagina": 10,
          "cabecalho": {"altura": 6, "objetos": [{"largura": 60, "altura": 5, "texto": "Nº SISBOV"}]},
          "detalhe": {"altura": 5, "objetos": [{"largura": 60, "altura": 5, "texto": "[A.NRO_SISBOV] [A.DATA_NASC]"}]}}],
        "rodapePagina": [{"altura": 6, "objetos": [{"largura": 200, "altura": 5,
          "texto": "Página: [Pagina] de [TotalPaginas]"}]}],
        "planilha": {"dados": "A", "colunas": [["NRO_SISBOV", "Nº SISBOV"], ["DATA_NASC", "Nascimento"]]}})"));
    // The window title and the file names offered by both export dialogs come from this name.
    r.name = "Animais Vivos";
    // The dataset is static, so this raw pointer outlives every report and prepared report built
    // from it.
    r.setDataset("A", linhas.get());
    return std::make_shared<const PreparedReport>(r.prepare());
}

template <typename T>
T* filho(QWidget& w, const char* nome)
{
    // Uses EXPECT rather than ASSERT so a missing child is reported by its object name. The null
    // pointer is still returned to the caller.
    T* c = w.findChild<T*>(nome);
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

// Records what the program asks the desktop to open.
struct Aberturas {
    // Replaces the shell's open action with one that records each target and returns resultado.
    // The default of true makes every open look successful.
    explicit Aberturas(bool resultado = true)
    {
        Shell::setOpenHook([this, resultado](const QString& alvo) {
            abertos << alvo;
            return resultado;
        });
    }
    // Clears the hook on destruction, because the lambda captures this and must not be called once
    // the object is gone.
    ~Aberturas() { Shell::setOpenHook({}); }
    QStringList abertos;
};

} // namespace

TEST(ReportPreview, PagesAreTurnedAndZoomedFromTheToolbar)
{
    ReportPreview v(relatorioDeTresPaginas());
    v.show();
    EXPECT_EQ(v.windowTitle(), "Animais Vivos");
    // The spin box counts pages from 1, while page() counts from 0.
    auto* pagina = filho<QSpinBox>(v, "edtPagina");
    auto* proxima = filho<QToolButton>(v, "btnProxima");
    auto* ultima = filho<QToolButton>(v, "btnUltima");
    auto* anterior = filho<QToolButton>(v, "btnAnterior");
    EXPECT_EQ(filho<QLabel>(v, "lblTotalPaginas")->text(), "de 3");
    EXPECT_EQ(pagina->value(), 1);
    EXPECT_FALSE(anterior->isEnabled());

    // Next from the first page gives page() 1 and a spin box value of 2.
    QTest::mouseClick(proxima, Qt::LeftButton);
    EXPECT_EQ(v.page(), 1);
    EXPECT_EQ(pagina->value(), 2);
    QTest::mouseClick(ultima, Qt::LeftButton);
    EXPECT_EQ(v.page(), 2);
    // On the last page, both next and last are disabled.
    EXPECT_FALSE(proxima->isEnabled());
    EXPECT_FALSE(ultima->isEnabled());
    // The keyboard also navigates: PageUp from the last page (index 2) goes back to index 1.
    QTest::keyClick(&v, Qt::Key_PageUp);
    EXPECT_EQ(v.page(), 1);
    // Setting the spin box drives the view too: value 1 maps to page() 0.
    pagina->setValue(1);
    EXPECT_EQ(v.page(), 0);

    auto* view = filho<QWidget>(v, "paginaRelatorio");
    // The page widget's width at zoom 1.0 is the baseline. Zoom moves in steps of 0.25: one step
    // up gives 1.25 and a wider page, and two steps down give 0.75 and a narrower one.
    const int largura100 = view->width();
    EXPECT_DOUBLE_EQ(v.zoom(), 1.0);
    QTest::mouseClick(filho<QToolButton>(v, "btnZoomMais"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(v.zoom(), 1.25);
    EXPECT_GT(view->width(), largura100);
    QTest::mouseClick(filho<QToolButton>(v, "btnZoomMenos"), Qt::LeftButton);
    QTest::mouseClick(filho<QToolButton>(v, "btnZoomMenos"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(v.zoom(), 0.75);
    EXPECT_LT(view->width(), largura100);

    // Every control a user reaches has a name a screen reader can say.
    for (QWidget* w : v.findChildren<QWidget*>()) {
        // Only tool buttons, combo boxes and spin boxes are checked. Labels and other widgets may
        // have no accessible name.
        if (qobject_cast<QToolButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QSpinBox*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
    }
}

TEST(ReportPreview, PdfExportOffersTheReportNameOnTheDesktopAndOpensTheFile)
{
    QTemporaryDir dir;
    const QString escolhido = dir.filePath("Animais Vivos.pdf");
    // A file already sits at the chosen path, so the export must replace it without the dialog
    // asking to confirm.
    QFile antigo(escolhido);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("um arquivo antigo");
    antigo.close();

    ReportPreview v(relatorioDeTresPaginas());
    // The scripts are created before the click so they can answer the dialogs it opens. Aberturas
    // captures the file the export asks the desktop to open.
    FileDialogScript dialogos;
    dialogos.choose(escolhido);
    PromptScript prompts;
    Aberturas abertos;
    QTest::mouseClick(filho<QToolButton>(v, "btnExportarPDF"), Qt::LeftButton);

    ASSERT_EQ(dialogos.shown().size(), 1u);
    const FileDialogs::Request& d = dialogos.shown().front();
    EXPECT_EQ(d.kind, FileDialogs::Kind::Save);
    EXPECT_EQ(d.folder, SpecialFolders::desktop());
    EXPECT_EQ(d.fileName, "Animais Vivos.pdf");
    EXPECT_FALSE(d.confirmOverwrite) << "an earlier export is replaced without asking";
    EXPECT_EQ(abertos.abertos, QStringList{escolhido});
    EXPECT_TRUE(prompts.shown().empty());
    PdfText pdf;
    ASSERT_TRUE(pdf.open(escolhido));
    EXPECT_EQ(pdf.pageCount(), 3);
    // pageLines takes a zero-based index, so 1 is the second page, whose footer reads "Página: 2
    // de 3".
    EXPECT_TRUE(pdf.pageLines(1).contains(QStringLiteral("Página: 2 de 3")));
}

TEST(ReportPreview, ExportThatCannotBeWrittenSaysWhyAndOpensNothing)
{
    QTemporaryDir dir;
    // A regular file is created and then used as a folder in the destination path, so neither
    // export can write there.
    QFile arquivo(dir.filePath("nao-e-pasta"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    const QString destino = dir.filePath("nao-e-pasta/Animais Vivos");

    ReportPreview v(relatorioDeTresPaginas());
    FileDialogScript dialogos;
    // The dialog answers are used in call order: the PDF path, then the XLSX path, then a cancel.
    dialogos.choose(destino + ".pdf").choose(destino + ".xlsx").cancel();
    PromptScript prompts;
    // One error answer is scripted for each failed write.
    prompts.answer(Prompt::Ok, QStringLiteral("não foi exportado")).answer(Prompt::Ok, QStringLiteral("não foi exportado"));
    Aberturas abertos;
    EXPECT_FALSE(v.exportarPdf());
    EXPECT_FALSE(v.exportarPlanilha());
    EXPECT_FALSE(v.exportarPdf()) << "cancelled";
    prompts.expectAllUsed();
    for (const Prompt::Request& r : prompts.shown()) {
        EXPECT_EQ(r.kind, Prompt::Kind::Error);
        EXPECT_FALSE(r.text.contains("Sucesso"));
    }
    // The first error message names the full path that could not be written.
    EXPECT_TRUE(prompts.shown()[0].text.contains(destino + ".pdf")) << prompts.shown()[0].text.toStdString();
    EXPECT_TRUE(abertos.abertos.isEmpty());
}

TEST(ReportPreview, SpreadsheetExportWritesTheRowsAsXlsxWhateverTheTypedExtension)
{
    QTemporaryDir dir;
    ReportPreview v(relatorioDeTresPaginas());
    FileDialogScript dialogos;
    dialogos.choose(dir.filePath("vivos.xls"));
    PromptScript prompts;
    Aberturas abertos;
    QTest::mouseClick(filho<QToolButton>(v, "btnExportarExcel"), Qt::LeftButton);
    // The dialog offers the report name with .xlsx, even though the user then types a .xls name.
    EXPECT_EQ(dialogos.shown().front().fileName.toStdString(), "Animais Vivos.xlsx");
    // As every spreadsheet export of the program: a name typed with the old extension keeps it and gets
    // ".xlsx", so no XLSX file is ever named ".xls".
    const QString escrito = dir.filePath("vivos.xls.xlsx");
    ASSERT_EQ(abertos.abertos.size(), 1);
    EXPECT_EQ(abertos.abertos[0].toStdString(), escrito.toStdString());
    const SpreadsheetReadResult lido = SpreadsheetReader::read(escrito);
    ASSERT_TRUE(lido.ok) << lido.error.toStdString();
    // The 26 rows are the header row plus the 25 records. Row 25, column 1 is the last record's
    // birth date.
    ASSERT_EQ(lido.table.rowCount(), 26);
    EXPECT_EQ(lido.table.text(0, 0), QStringLiteral("Nº SISBOV"));
    EXPECT_EQ(lido.table.text(1, 0), "105000000000001");
    EXPECT_EQ(lido.table.text(25, 1), "25/01/2023");
}

TEST(ReportPreview, PrintingGoesThroughThePrintDialogAndAFailedPrintSaysSo)
{
    QTemporaryDir dir;
    ReportPreview v(relatorioDeTresPaginas());
    PrintScript impressao;
    PromptScript prompts;
    const QString saida = dir.filePath("impresso.pdf");
    // The print dialog answers are used in order: the toolbar click cancels, the first imprimir()
    // prints to saida, and the second targets a missing folder so printing fails.
    impressao.cancel().toFile(saida).toFile(dir.filePath("nao-existe/impresso.pdf"));

    QTest::mouseClick(filho<QToolButton>(v, "btnImprimir"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(saida)) << "cancelled in the print dialog";
    EXPECT_TRUE(prompts.shown().empty());

    EXPECT_TRUE(v.imprimir());
    PdfText pdf;
    ASSERT_TRUE(pdf.open(saida));
    EXPECT_EQ(pdf.pageCount(), 3);
    // Index 2 is the third and last page.
    EXPECT_TRUE(pdf.pageLines(2).contains(QStringLiteral("Página: 3 de 3")));

    prompts.answer(Prompt::Ok, QStringLiteral("não foi impresso"));
    EXPECT_FALSE(v.imprimir());
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown().back().kind, Prompt::Kind::Error);
    // All three print attempts showed the dialog, including the cancelled one.
    EXPECT_EQ(impressao.shown(), 3);
}

TEST(ReportPreview, CopyDialogsCloseWithTheButtonPressedAndEscapeChoosesNothing)
{
    // Pairs each dialog's factory with the text expected on its first button.
    struct Case {
        std::function<SelecaoVia*()> criar;
        const char* primeira;
    };
    const Case cases[] = {
        {[] { return new Tfrm_Vias_ERAS_Certificadora; }, "Via da Certificadora"},
        {[] { return new Tfrm_Vias_ERAS_Frigorifico; }, "Via do Frigorífico"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.primeira);
        std::unique_ptr<SelecaoVia> d(k.criar());
        EXPECT_EQ(d->windowTitle(), "Selecionar Via");
        // Without a close button, the dialog can only be left through its two buttons or Escape.
        EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(d->btnViaCertificadora->text(), QString::fromUtf8(k.primeira));
        EXPECT_EQ(d->btnViaEras->text(), "Via da Propriedade/ERAS");
        EXPECT_EQ(d->btnViaCertificadora->accessibleName(), QString::fromUtf8(k.primeira));
        // The first two actions capture d by reference and click its buttons. The Escape action
        // uses the dialog handed in by the form script.
        const QList<std::pair<std::function<void(QDialog*)>, int>> saidas = {
            {[&](QDialog*) { QTest::mouseClick(d->btnViaCertificadora, Qt::LeftButton); }, SelecaoVia::Primeira},
            {[&](QDialog*) { QTest::mouseClick(d->btnViaEras, Qt::LeftButton); }, SelecaoVia::Propriedade},
            {[](QDialog* f) { QTest::keyClick(f, Qt::Key_Escape); }, SelecaoVia::Nenhuma},
        };
        // The same dialog is run once per outcome. Each run gets a fresh FormScript that performs
        // the action while the dialog is modal, and exec returns the matching SelecaoVia value.
        for (const auto& [acao, esperado] : saidas) {
            FormScript forms;
            forms.then(acao);
            EXPECT_EQ(ModalForms::exec(d.get()), esperado);
        }
    }
}

TEST(ReportBarcode, InterleavedTwoOfFiveReadsBackAsItsDigits)
{
    // The barcode is checked by an external reader, zbarimg, rather than by inspecting the bars.
    const QString leitor = "zbarimg";
    const struct {
        QString digitos;
        QString lido;   // an odd count gets a leading zero
    } cases[] = {
        {"105000000000011", "0105000000000011"},
        {"105510433142820", "0105510433142820"},
        {"12345678", "12345678"},
    };
    QTemporaryDir dir;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.digitos.toStdString());
        auto d = std::make_unique<Dataset>();
        d->addFieldDef("N", FieldType::String, 20);
        d->open();
        d->appendRecord({k.digitos});
        Report r(ReportTemplate::fromJson(R"({"nome": "Barras", "titulo": [{"altura": 20, "objetos": [
            {"tipo": "codigoBarras", "x": 20, "y": 5, "largura": 70, "altura": 12, "dados": "[C.N]"}]}]})"));
        r.setDataset("C", d.get());
        // The first page is rendered at 300, a resolution high enough for the reader to separate
        // narrow and wide bars.
        const QImage pagina = ReportPainter::renderPage(r.prepare(), 0, 300);
        const QString arquivo = dir.filePath(k.digitos + ".png");
        // Only the top sixth of the page image is saved, the area holding the title band that
        // draws the barcode.
        ASSERT_TRUE(pagina.copy(0, 0, pagina.width(), pagina.height() / 6).save(arquivo));
        // The arguments ask zbarimg to print only the decoded data and run quietly without D-Bus.
        // The call waits up to 30000 ms.
        const Shell::RunResult lido = Shell::runAndWait(leitor, {"--raw", "-q", "--nodbus", arquivo}, 30000);
        // started is false when the program cannot be run, so the failure names the package to
        // install.
        ASSERT_TRUE(lido.started) << "zbarimg (zbar-tools) is needed";
        EXPECT_EQ(lido.output.trimmed().toStdString(), k.lido.toStdString());
    }
}

TEST(ReportBarcode, TextThatIsNotDigitsDrawsNoBars)
{
    // The inputs are empty, a letter among digits, free text, and 81 nines. The last is all digits
    // yet still expected to give no bars.
    for (const QString& t : {QString(), QStringLiteral("10500000000001A"), QStringLiteral("1 or 1=1"), QString(81, '9')}) {
        QString erro;
        EXPECT_TRUE(ReportBarcode::interleaved2of5(t, &erro).isEmpty()) << t.toStdString();
        // Every input draws nothing, but only the empty one leaves erro empty. Each of the other
        // three must explain why it was rejected.
        EXPECT_EQ(erro.isEmpty(), t.isEmpty()) << erro.toStdString();
    }
}
