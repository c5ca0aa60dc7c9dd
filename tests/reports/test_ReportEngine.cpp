// The report engine on small templates and in-memory rows: pages, repeated headers, records side by side,
// groups, objects shown or hidden per run, growing texts, template errors, and the PDF it writes.
#include "CaminhosTeste.h"
#include "RelatorioTeste.h"
#include "data/Dataset.h"
#include "reports/Report.h"
#include "platform/Shell.h"
#include "reports/ReportPainter.h"
#include <QDir>
#include <algorithm>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A header row (alias C) with a farm name.
std::unique_ptr<Dataset> cabecalho(const QString& nome = "BOA VISTA")
{
    // Builds an open dataset with one NOME field and a single record, so every [C.NOME] in a
    // template resolves to the one farm name passed in.
    auto d = std::make_unique<Dataset>();
    d->addFieldDef("NOME", FieldType::String, 40);
    d->open();
    d->appendRecord({nome});
    return d;
}

// `n` numbered rows (alias A), the sex of each taken from `sexos` in turn.
std::unique_ptr<Dataset> linhas(int n, const QStringList& sexos = {"M"})
{
    auto d = std::make_unique<Dataset>();
    // NUMERO is BigInt because the row numbers below are fifteen digits, beyond a 32-bit int; the
    // qlonglong cast keeps the sum 64-bit.
    d->addFieldDef("NUMERO", FieldType::BigInt);
    d->addFieldDef("SEXO", FieldType::String, 10);
    d->open();
    for (int i = 1; i <= n; ++i)
        d->appendRecord({qlonglong(105000000000000) + i, sexos[(i - 1) % sexos.size()]});
    // Puts the cursor back on the first record before the report reads the rows.
    d->first();
    return d;
}

// A list with a title on the first page, a page header on every page, a column header and a page footer.
// `secao` holds the section's extra settings.
QByteArray lista(const QString& secao = {}, const QString& extra = {})
{
    // %1 lands right after "dados": "A", so a non-empty `secao` must end with a comma. %2 follows
    // the page footer array, so a non-empty `extra` must begin with one. With margins of 10 and a
    // footer band 6 high, rows must end above 297 - 10 - 6 = 281 mm on an A4 page.
    return QStringLiteral(R"({
      "nome": "Teste", "margens": [10, 10, 10, 10],
      "titulo": [{"altura": 10, "objetos": [{"largura": 190, "altura": 8, "texto": "LISTA DA [C.NOME]",
                                             "fonte": {"tamanho": 12, "negrito": true}}]}],
      "cabecalhoPagina": [{"altura": 6, "objetos": [{"largura": 190, "altura": 5, "texto": "Fazenda [C.NOME]"}]}],
      "secoes": [{"dados": "A", %1
                  "cabecalho": {"altura": 6, "objetos": [{"largura": 60, "altura": 5, "texto": "Numero Coletado"}]},
                  "detalhe": {"altura": 5, "objetos": [{"largura": 45, "altura": 5, "texto": "[A.NUMERO]"}]}}],
      "rodapePagina": [{"altura": 6, "objetos": [{"largura": 190, "altura": 5, "alinhamento": "direita",
                                                  "texto": "Página: [Pagina] de [TotalPaginas]"}]}] %2
    })")
        .arg(secao, extra)
        .toUtf8();
}

// Binds the header rows to alias C and the list rows to alias A. It prepares with a fixed date and
// time so that any clock value the template prints is the same on every run. Both datasets must
// stay alive until prepare returns.
PreparedReport preparar(const QByteArray& json, const Dataset* c, const Dataset* a)
{
    Report r(ReportTemplate::fromJson(json));
    r.name = "Teste";
    r.setDataset("C", c);
    r.setDataset("A", a);
    return r.prepare(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
}

} // namespace

// Ten lines per page over 25 rows gives pages of 10, 10 and 5, so [TotalPaginas] must read 3 on
// each page.
TEST(ReportEngine, LongListRepeatsItsColumnHeaderAndNumbersThePages)
{
    auto c = cabecalho();
    auto a = linhas(25);
    const QList<QStringList> pages = paginasPdf(preparar(lista(R"("linhasPorPagina": 10,)"), c.get(), a.get()));
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        // Only page 0 may carry the title. The page header, the column header and the footer must
        // be on all three pages.
        EXPECT_EQ(pages[p].contains("LISTA DA BOA VISTA"), p == 0) << "the title belongs to the first page";
        EXPECT_TRUE(pages[p].contains("Fazenda BOA VISTA"));
        EXPECT_TRUE(pages[p].contains("Numero Coletado"));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Página: %1 de 3").arg(p + 1)));
    }
    // Rows 1-10, 11-20, 21-25, each once and in order.
    QStringList todos;
    // Joining the rows page by page checks that a page break neither repeats nor drops a row, and
    // that the order stays 1 to 25.
    for (int p = 0; p < 3; ++p) {
        const QStringList n = numerosDe(pages[p]);
        EXPECT_EQ(n.size(), p < 2 ? 10 : 5);
        todos << n;
    }
    ASSERT_EQ(todos.size(), 25);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(todos[i], QString::number(105000000000001LL + i));
}

// No lines-per-page count is set here, so only the paper's height breaks the pages. 120 rows of 5
// mm need at least three pages.
TEST(ReportEngine, RowsThatDoNotFitGoOnTheNextPageAboveTheFooter)
{
    auto c = cabecalho();
    auto a = linhas(120);
    const PreparedReport r = preparar(lista(), c.get(), a.get());
    ASSERT_GE(r.pages.size(), 3);
    // The top of the page footer is the 297 mm page height minus the 10 mm bottom margin minus the
    // 6 mm footer band, which is 281 mm. The 0.01 allows for floating-point rounding.
    const double footerTop = 297 - 10 - 6;
    int rows = 0;
    for (const PreparedPage& p : r.pages)
        for (const PreparedItem& it : p.items) {
            // Only the list rows start with "105". Every item, including titles and headers, must
            // still start at or below the 10 mm top margin.
            if (it.text.startsWith("105")) {
                ++rows;
                EXPECT_LE(it.rect.bottom(), footerTop + 0.01) << it.text.toStdString();
            }
            EXPECT_GE(it.rect.top(), 10 - 0.01);
        }
    EXPECT_EQ(rows, 120);
}

TEST(ReportEngine, RecordsSideBySideFillEachLineLeftToRight)
{
    auto c = cabecalho();
    auto a = linhas(6);
    // With four columns, six records fill one line of four and a second line of two. Each expected
    // string is one printed line, its numbers separated by spaces.
    const QStringList texto = textoPdf(preparar(lista(R"("colunas": 4,)"), c.get(), a.get()));
    EXPECT_TRUE(texto.contains("105000000000001 105000000000002 105000000000003 105000000000004"));
    EXPECT_TRUE(texto.contains("105000000000005 105000000000006"));
}

TEST(ReportEngine, GroupsOpenAndCloseWhereTheValueChanges)
{
    auto c = cabecalho();
    // Groups follow runs of equal values, not sorted values. M M F F M therefore makes three
    // groups, and the last M is a group of its own.
    auto a = linhas(5, {"M", "M", "F", "F", "M"});   // groups by consecutive value: M M | F F | M
    const QString grupos = R"("agruparPor": "[A.SEXO]", "colunas": 4,
        "cabecalhoGrupo": {"altura": 5, "objetos": [{"largura": 100, "altura": 5, "texto": "Sexo [A.SEXO]"}]},
        "rodapeGrupo": {"altura": 5, "objetos": [{"largura": 100, "altura": 5, "texto": "Fim [A.SEXO] em [A.NUMERO]"}]},)";
    const QStringList texto = textoPdf(preparar(lista(grupos), c.get(), a.get()));
    const qsizetype inicio = texto.indexOf("Numero Coletado");
    ASSERT_GE(inicio, 0);
    // Takes the nine lines after the column header: a group header, one line of rows and a group
    // footer for each of the three groups. A group change ends the line of four columns early, so
    // the first line holds only rows 1 and 2.
    const QStringList corpo = texto.mid(inicio + 1, 9);
    EXPECT_EQ(corpo, (QStringList{"Sexo M", "105000000000001 105000000000002", "Fim M em 105000000000002", "Sexo F",
                                  "105000000000003 105000000000004", "Fim F em 105000000000004", "Sexo M",
                                  "105000000000005", "Fim M em 105000000000005"}))
        << texto.join(" | ").toStdString();
}

// A sheet per group (a tag maker's page): the repeated column header reads the first record of its page,
// also where a long group runs on to a further page.
TEST(ReportEngine, EachGroupStartsAPageWhoseHeaderReadsItsFirstRecord)
{
    auto c = cabecalho();
    auto a = linhas(7, {"M", "M", "M", "M", "M", "F", "F"});
    // Five M rows at three per page split 3 + 2, and the two F rows start a page of their own.
    // That makes three pages, with first rows 1, 4 and 6.
    const QString grupos = R"("agruparPor": "[A.SEXO]", "paginaPorGrupo": true, "linhasPorPagina": 3,)";
    QByteArray json = lista(grupos);
    // Replaces the fixed column caption with expressions. The header then shows the group and
    // number of whichever record opens its page.
    json.replace(R"("texto": "Numero Coletado")", R"("texto": "Sexo [A.SEXO] desde [A.NUMERO]")");
    const QList<QStringList> pages = paginasPdf(preparar(json, c.get(), a.get()));
    ASSERT_EQ(pages.size(), 3);
    const QStringList esperado[] = {{"Sexo M desde 105000000000001", "105000000000003"},
                                    {"Sexo M desde 105000000000004", "105000000000005"},
                                    {"Sexo F desde 105000000000006", "105000000000007"}};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(pages[p].contains(esperado[p][0])) << pages[p].join(" | ").toStdString();
        EXPECT_TRUE(pages[p].contains(esperado[p][1]));
    }
    EXPECT_FALSE(pages[1].contains("105000000000006")) << "the second group does not share the first one's page";
}

// A form's lines per page come from its records (the lines of the request's maker): a page breaks on that
// count, on a new group and when the paper is full; a record that gives no count leaves only the other two.
TEST(ReportEngine, ARecordGivesTheLinesItsPageHolds)
{
    // Each case lists its groups in order, one count value stored in every record, and the rows
    // expected on each page in turn.
    struct Case {
        const char* what;
        QList<std::pair<QString, int>> grupos;   // group and its rows, in order
        QVariant linhas;                         // lines per page of every record
        QList<int> paginas;                      // rows on each page
    };
    // The paper holds 49 of these rows, so a count of 100 is capped by the paper: 60 rows go 49
    // then 11. A null count or a count of 0 sets no limit, and 25 rows stay on one page.
    const Case cases[] = {
        {"a group longer than the count", {{"A", 25}}, 20, {20, 5}},
        {"the count over several pages", {{"A", 25}}, 10, {10, 10, 5}},
        {"a short group then a full one", {{"A", 15}, {"B", 20}}, 20, {15, 20}},
        {"no count", {{"A", 25}}, QVariant(), {25}},
        {"a count of 0", {{"A", 25}}, 0, {25}},
        {"more than the paper holds", {{"A", 60}}, 100, {49, 11}},
    };
    // The lines per page are given as an expression, so the engine reads the count from the LINHAS
    // field of the records.
    QByteArray json = lista(R"("agruparPor": "[A.SEXO]", "paginaPorGrupo": true, "linhasPorPagina": "[A.LINHAS]",)");
    auto c = cabecalho();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case builds a new dataset, so rows and counts from earlier cases never carry over.
        Dataset a;
        a.addFieldDef("NUMERO", FieldType::BigInt);
        a.addFieldDef("SEXO", FieldType::String, 10);
        a.addFieldDef("LINHAS", FieldType::Integer);
        a.open();
        // n is incremented before use, so the first row is 105000000000001 as in the other tests.
        qlonglong n = 105000000000000LL;
        for (const auto& [grupo, linhas] : k.grupos)
            for (int i = 0; i < linhas; ++i)
                a.appendRecord({++n, grupo, k.linhas});
        a.first();
        QList<int> porPagina;
        for (const QStringList& p : paginasPdf(preparar(json, c.get(), &a)))
            porPagina << int(numerosDe(p).size());
        EXPECT_EQ(porPagina, k.paginas);
    }
}

// Texts turned a quarter inside a narrow box (a form's side column) read upwards at 90 degrees and downwards at
// 270, alike in the PDF, on the printer and in the preview, and stay inside their box.
TEST(ReportEngine, TurnedTextsReadAlongTheirBoxInPdfPrintAndPreview)
{
    // The 5 mm margins put the boxes' left edges at 155 and 175 mm on the page, with tops at 5 mm
    // and bottoms at 75 mm. The flat "Deitado" text is a control with no quarter turn.
    const QByteArray json = R"({"nome": "Girado", "margens": [5, 5, 5, 5], "titulo": [{"altura": 80, "objetos": [
        {"x": 150, "y": 0, "largura": 8, "altura": 70, "texto": "Recebi 1ª via nesta data", "rotacao": 90,
         "alinhamento": "centro", "fonte": {"tamanho": 9}},
        {"x": 170, "y": 0, "largura": 8, "altura": 70, "texto": "Assinatura do Produtor", "rotacao": 270,
         "alinhamento": "centro", "fonte": {"tamanho": 9}},
        {"x": 0, "y": 0, "largura": 100, "altura": 6, "texto": "Deitado", "fonte": {"tamanho": 9}}]}]})";
    Report r(ReportTemplate::fromJson(json));
    // Needs no datasets, because none of the texts holds a field expression.
    const PreparedReport rel = r.prepare();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("girado.pdf"), impresso = dir.filePath("impresso.pdf");
    QString erro;
    ASSERT_TRUE(ReportOutput::writePdf(rel, pdf, &erro)) << erro.toStdString();
    {
        // The printer writes to a PDF file, so the same text extractor can read back both the
        // printed output and the direct PDF.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(impresso);
        ASSERT_TRUE(ReportOutput::print(rel, printer, {}, &erro)) << erro.toStdString();
    }
    // pt is points per millimetre, 72 / 25.4 ≈ 2.835. A left edge of 155 mm is about 439.4 pt.
    const double pt = 72 / 25.4;
    for (const QString& arquivo : {pdf, impresso}) {
        SCOPED_TRACE(arquivo.toStdString());
        PdfText t;
        ASSERT_TRUE(t.open(arquivo));
        const QStringList linhas = t.pageLines(0);
        EXPECT_TRUE(linhas.contains(QStringLiteral("Recebi 1ª via nesta data"))) << linhas.join(" | ").toStdString();
        EXPECT_TRUE(linhas.contains("Assinatura do Produtor"));
        QHash<QString, PdfText::Box> caixas;
        for (const PdfText::Box& b : t.pageBoxes(0))
            caixas.insert(b.text, b);
        const struct {
            const char* palavra;
            int quartos;      // poppler's quarter turns: 3 reads upwards, 1 downwards
            double esquerda;  // the object's box on the page, millimetres
        } esperado[] = {{"Recebi", 3, 155}, {"Assinatura", 1, 175}, {"Deitado", 0, 5}};
        for (const auto& e : esperado) {
            SCOPED_TRACE(e.palavra);
            ASSERT_TRUE(caixas.contains(e.palavra));
            const PdfText::Box& b = caixas[e.palavra];
            EXPECT_EQ(b.rotation, e.quartos);
            if (e.quartos == 0)
                continue;
            // A word laid along a tall box must come out more than twice as tall as it is wide.
            EXPECT_GT(b.bottom - b.top, 2 * (b.right - b.left)) << "the word runs down the page";
            // Every edge may stray 0.5 pt beyond the 8 mm by 70 mm box, to allow for rounding in
            // the extractor.
            EXPECT_GE(b.left, e.esquerda * pt - 0.5);
            EXPECT_LE(b.right, (e.esquerda + 8) * pt + 0.5);
            EXPECT_GE(b.top, 5 * pt - 0.5);
            EXPECT_LE(b.bottom, 75 * pt + 0.5);
        }
    }
    // The preview's picture: the ink of each turned text is a tall strip inside its box.
    const double dpi = 100, k = dpi / 25.4;
    const QImage img = ReportPainter::renderPage(rel, 0, dpi);
    // Scans from 4 mm left of the box to 12 mm right of its left edge. This is wider than the 8 mm
    // box on both sides, so any ink that spills out is caught.
    for (double esquerda : {155.0, 175.0}) {
        SCOPED_TRACE(esquerda);
        QRect tinta;
        for (int y = 0; y < img.height(); ++y)
            for (int x = int((esquerda - 4) * k); x < int((esquerda + 12) * k); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    tinta |= QRect(x, y, 1, 1);
        ASSERT_FALSE(tinta.isEmpty());
        // The ink must form a strip more than four times as tall as it is wide, and must lie
        // within the box up to one pixel of rounding.
        EXPECT_GT(tinta.height(), 4 * tinta.width());
        EXPECT_GE(tinta.left(), int(esquerda * k));
        EXPECT_LE(tinta.right(), int((esquerda + 8) * k) + 1);
    }
}

// A form's side column lies over every page beside the rows and takes no room from them.
TEST(ReportEngine, AnOverlayIsOnEveryPageAndTakesNoRoom)
{
    auto c = cabecalho();
    auto a = linhas(25);
    // The string begins with a comma because it is appended after the page footer array through
    // %2. A height of 0 lets the band lie over the page without taking room.
    const QString sobre = R"(, "sobreposicao": [{"altura": 0, "objetos": [
        {"x": 150, "y": 0, "largura": 40, "altura": 5, "texto": "Lateral [C.NOME]"}]}])";
    const PreparedReport com = preparar(lista(R"("linhasPorPagina": 10,)", sobre), c.get(), a.get());
    // The same list without the overlay is the baseline for where the first row sits.
    const PreparedReport sem = preparar(lista(R"("linhasPorPagina": 10,)"), c.get(), a.get());
    const QList<QStringList> paginas = paginasPdf(com);
    ASSERT_EQ(paginas.size(), 3);
    for (const QStringList& p : paginas)
        EXPECT_TRUE(temLinha(p, "Lateral BOA VISTA")) << p.join(" | ").toStdString();
    // Returns -1 when row 1 is missing, and the check below rules that out before the two reports
    // are compared.
    auto topoDoPrimeiro = [](const PreparedReport& r) {
        for (const PreparedItem& it : r.pages[0].items)
            if (it.text == "105000000000001")
                return it.rect.top();
        return -1.0;
    };
    EXPECT_GT(topoDoPrimeiro(sem), 0);
    // Equal tops show that the overlay pushed none of the rows down.
    EXPECT_DOUBLE_EQ(topoDoPrimeiro(com), topoDoPrimeiro(sem));
}

// A tag maker's sheet is smaller than A4; weights print with two decimals and dates as the form asks.
TEST(ReportEngine, SheetSizeAndDisplayFormatsComeFromTheTemplate)
{
    auto a = std::make_unique<Dataset>();
    a->addFieldDef("PESO", FieldType::Integer);
    a->addFieldDef("MEDIA", FieldType::Double);
    a->addFieldDef("DATA", FieldType::Date);
    a->addFieldDef("NUMERO", FieldType::BigInt);
    a->open();
    a->appendRecord({1234, 1.0 / 3, QDate(2021, 3, 11), 105000000000013LL});
    // An all-null record checks that empty values print as nothing under every format.
    a->appendRecord({QVariant(), QVariant(), QVariant(), QVariant()});
    const QByteArray json = R"({"nome": "Caixa", "pagina": [210, 148.5], "margens": [5, 5, 5, 5],
      "secoes": [{"dados": "A", "detalhe": {"altura": 5, "objetos": [
        {"largura": 30, "altura": 5, "texto": "[A.PESO] kg", "formato": "#,##0.00"},
        {"x": 30, "largura": 30, "altura": 5, "texto": "[A.MEDIA]", "formato": "0.00"},
        {"x": 60, "largura": 30, "altura": 5, "texto": "[A.DATA]", "formato": "mm/yyyy"},
        {"x": 90, "largura": 50, "altura": 5, "texto": "[A.NUMERO]", "formato": "00000000000000-0"}]}}]})";
    Report r(ReportTemplate::fromJson(json));
    r.setDataset("A", a.get());
    const PreparedReport p = r.prepare();
    EXPECT_EQ(p.pageSize, QSizeF(210, 148.5));
    const QStringList texto = textoPdf(p);
    // Traces the formats with Portuguese separators. 1234 with #,##0.00 gives 1.234,00. One third
    // with 0.00 gives 0,33. The date with mm/yyyy gives 03/2021. The mask 00000000000000-0 puts
    // the last digit of 105000000000013 after the dash, giving 10500000000001-3.
    EXPECT_TRUE(texto.contains("1.234,00 kg 0,33 03/2021 10500000000001-3")) << texto.join(" | ").toStdString();
    // Each empty field of the null record prints nothing, so its line reads only "kg".
    EXPECT_TRUE(texto.contains("kg")) << "an empty value prints nothing, not a zero";
}

TEST(ReportEngine, EmptyListPrintsNeitherItsHeaderNorItsRows)
{
    auto c = cabecalho();
    // Zero rows: the title is still printed, and the report still has one page numbered "1 de 1".
    auto a = linhas(0);
    const QStringList texto = textoPdf(preparar(lista(), c.get(), a.get()));
    EXPECT_TRUE(texto.contains("LISTA DA BOA VISTA"));
    EXPECT_FALSE(texto.contains("Numero Coletado"));
    EXPECT_TRUE(texto.contains(QStringLiteral("Página: 1 de 1")));
}

TEST(ReportEngine, ObjectsAndBandsShownOrHiddenPerRun)
{
    // "Aviso" is hidden by the template, and the second title band, "Nota", is 20 mm high.
    // setVisible below addresses objects and whole bands alike by name.
    const QByteArray json = R"({
      "nome": "Visiveis",
      "titulo": [
        {"altura": 6, "objetos": [{"largura": 50, "altura": 5, "texto": "Frigorífico: [C.NOME]"},
                                  {"nome": "Fantasia", "x": 60, "largura": 50, "altura": 5, "texto": "Fantasia: X"},
                                  {"nome": "Aviso", "oculto": true, "x": 120, "largura": 50, "altura": 5,
                                   "texto": "Aviso"}]},
        {"nome": "Nota", "altura": 20, "objetos": [{"largura": 100, "altura": 5, "texto": "Nota de rodapé"}]},
        {"altura": 6, "objetos": [{"nome": "Depois", "largura": 100, "altura": 5, "texto": "Depois da nota"}]}]
    })";
    auto c = cabecalho();
    Report r(ReportTemplate::fromJson(json));
    r.setDataset("C", c.get());
    // Each call runs prepare again, so the visibility set on r before the call is what it shows.
    // The map ties each text to its top, and all the texts here differ.
    auto textos = [&] {
        QStringList t;
        QHash<QString, double> y;
        const PreparedReport p = r.prepare();
        for (const PreparedItem& it : p.pages[0].items)
            t << it.text, y.insert(it.text, it.rect.top());
        return std::make_pair(t, y);
    };
    auto [antes, yAntes] = textos();
    EXPECT_EQ(antes, (QStringList{"Frigorífico: BOA VISTA", "Fantasia: X", "Nota de rodapé", "Depois da nota"}));

    r.setVisible("Fantasia", false);
    r.setVisible("Aviso", true);
    // Hides the whole 20 mm band, so "Depois da nota" must move up by exactly its height.
    r.setVisible("Nota", false);
    auto [depois, yDepois] = textos();
    EXPECT_EQ(depois, (QStringList{"Frigorífico: BOA VISTA", "Aviso", "Depois da nota"}));
    EXPECT_DOUBLE_EQ(yDepois["Depois da nota"], yAntes["Depois da nota"] - 20) << "a hidden band takes no room";

    // Visibility set on the report applies to each later prepare, so showing Fantasia again takes
    // effect on the next run.
    r.setVisible("Fantasia", true);
    EXPECT_TRUE(textos().first.contains("Fantasia: X")) << "shown again by the next run";
}

TEST(ReportEngine, GrowingTextMovesWhatIsBelowAndItsRowNeighboursFollow)
{
    // "causa" grows its own height to fit its text, and "numero" stretches to the bottom of the
    // band. "abaixo" starts at y 5, just under both, so it shows whether the grown text pushes
    // what lies below it.
    const QByteArray json = R"({
      "nome": "Expande",
      "secoes": [{"dados": "A", "detalhe": {"altura": 5, "objetos": [
          {"nome": "causa", "largura": 30, "altura": 5, "texto": "[A.SEXO]", "expandir": "texto", "moldura": "todas"},
          {"nome": "numero", "x": 30, "largura": 40, "altura": 5, "texto": "[A.NUMERO]", "expandir": "banda",
           "moldura": "todas"},
          {"nome": "abaixo", "y": 5, "largura": 30, "altura": 4, "texto": "abaixo"}]}}]
    })";
    auto a = std::make_unique<Dataset>();
    a->addFieldDef("NUMERO", FieldType::BigInt);
    a->addFieldDef("SEXO", FieldType::String, 200);
    a->open();
    a->appendRecord({qlonglong(105000000000001), "curta"});
    a->appendRecord({qlonglong(105000000000002),
                     "uma causa de morte bem longa que precisa de varias linhas para caber na celula estreita"});
    Report r(ReportTemplate::fromJson(json));
    r.setDataset("A", a.get());
    const PreparedReport p = r.prepare();
    QList<QRectF> causa, numero, abaixo;
    for (const PreparedItem& it : p.pages[0].items) {
        (it.style->name == "causa" ? causa : it.style->name == "numero" ? numero : abaixo) << it.rect;
    }
    ASSERT_EQ(causa.size(), 2);
    EXPECT_DOUBLE_EQ(causa[0].height(), 5) << "a short text keeps the height it was given";
    EXPECT_GT(causa[1].height(), 10) << "a long one grows";
    EXPECT_NEAR(abaixo[1].top(), causa[1].bottom(), 0.01) << "the object below moved down";
    EXPECT_NEAR(numero[1].bottom(), abaixo[1].bottom(), 0.01) << "the neighbour cell reaches the band's new bottom";
    EXPECT_NEAR(numero[0].bottom(), abaixo[0].bottom(), 0.01);
    // The second row's cell starts where the first row's lower object ends, so the rows do not
    // overlap.
    EXPECT_NEAR(causa[1].top(), abaixo[0].bottom(), 0.01) << "the next row starts below the grown one";
}

// A form's rows: how many a page holds is known before the layout (a request page that goes on over two sheets
// is numbered by it), and it is what the layout puts on a page that begins with the page and column headers.
TEST(ReportEngine, TheRowsAPageHoldsAreKnownBeforeTheLayout)
{
    auto c = cabecalho();
    auto a = linhas(200);
    Report r(ReportTemplate::fromJson(lista()));
    r.setDataset("C", c.get());
    r.setDataset("A", a.get());
    const PreparedReport p = r.prepare();
    ASSERT_GE(p.pages.size(), 3);
    // Pages 1 and 2 are checked rather than page 0, because only the first page carries the title.
    // The later pages begin with just the page and column headers.
    for (int pg : {1, 2}) {
        const qsizetype linhasNaPagina = std::count_if(p.pages[pg].items.begin(), p.pages[pg].items.end(),
                                                       [](const PreparedItem& it) { return it.style->text == "[A.NUMERO]"; });
        EXPECT_EQ(r.rowsPerPage(), linhasNaPagina) << "page " << pg;
    }
    // With no rows, the count of rows per page must be 0.
    auto vazia = linhas(0);
    r.setDataset("A", vazia.get());
    EXPECT_EQ(r.rowsPerPage(), 0);
}

// A name longer than its box, in a box that may shrink its font, is drawn whole in a smaller font (on one line,
// or on the lines the box holds); a name that fits keeps the font it was given, as does a box that may not shrink.
TEST(ReportEngine, ATextThatMayShrinkStaysWholeInItsBox)
{
    // "linha" shrinks on one line, "caixa" shrinks but may wrap, and "girado" is turned. "fixo"
    // may not shrink, so it keeps its 8 pt font even when the text is clipped.
    const QByteArray json = R"({"nome": "Encolhe", "titulo": [{"altura": 30, "objetos": [
        {"nome": "linha", "largura": 50, "altura": 4, "texto": "[N.NOME]", "fonte": {"tamanho": 8},
         "quebrarLinhas": false, "reduzirFonte": true},
        {"nome": "caixa", "y": 5, "largura": 30, "altura": 8, "texto": "[N.NOME]", "fonte": {"tamanho": 8},
         "reduzirFonte": true},
        {"nome": "girado", "y": 14, "largura": 4, "altura": 60, "texto": "[N.NOME]", "fonte": {"tamanho": 8},
         "rotacao": 90, "quebrarLinhas": false, "reduzirFonte": true},
        {"nome": "fixo", "x": 60, "largura": 50, "altura": 4, "texto": "[N.NOME]", "fonte": {"tamanho": 8},
         "quebrarLinhas": false}]}]})";
    for (const QString& nome : {QStringLiteral("BOA VISTA"),
                               QStringLiteral("FAZENDA SANTA MARIA DA BOA ESPERANÇA DO RIO VERDE E SÃO JOÃO")}) {
        SCOPED_TRACE(nome.toStdString());
        Dataset n;
        n.addFieldDef("NOME", FieldType::String, 100);
        n.open();
        n.appendRecord({nome});
        Report r(ReportTemplate::fromJson(json));
        r.setDataset("N", &n);
        const PreparedReport p = r.prepare();
        // "BOA VISTA" has 9 characters and fits every box. The second name is far over 20, so it
        // must shrink in every box that allows it.
        const bool longo = nome.size() > 20;
        for (const PreparedItem& it : p.pages[0].items) {
            SCOPED_TRACE(it.style->name.toStdString());
            EXPECT_EQ(it.text, nome);
            const bool encolhe = longo && it.style->shrink;
            // A font size above 0 marks a shrunk item. Items that were not shrunk carry 0 and use
            // their template font.
            EXPECT_EQ(it.fontSize > 0, encolhe);
            if (!encolhe)
                continue;
            EXPECT_LT(it.fontSize, 8);
            EXPECT_GE(it.fontSize, ReportObject::kMinShrinkPoints);
            QSizeF caixa = it.rect.size();
            // A turned box is measured along its height, so its width and height are swapped
            // before the text is measured.
            if (it.style->rotation)
                caixa.transpose();
            const QSizeF precisa = ReportPainter::textSize(it.text, *it.style, caixa.width(), it.fontSize);
            EXPECT_LE(precisa.width(), caixa.width() + 0.01);
            EXPECT_LE(precisa.height(), caixa.height() + 0.01);
            // At 0.25 pt larger the text must no longer fit. The chosen size is therefore within
            // 0.25 pt of the largest size that fits.
            const QSizeF maior = ReportPainter::textSize(it.text, *it.style, caixa.width(), it.fontSize + 0.25);
            EXPECT_TRUE(maior.width() > caixa.width() + 0.01 || maior.height() > caixa.height() + 0.01)
                << "the largest font that fits, not any smaller one";
        }
    }
}

TEST(ReportEngine, SharedBlocksArePlacedWithTheirParameters)
{
    const QByteArray bloco = R"({"objetos": [
        {"x": 0, "largura": 40, "altura": 5, "texto": "Produtor:"},
        {"x": 40, "largura": 60, "altura": 5, "texto": "[C.{p}NOME] {sufixo}"}]})";
    // The j delimiter is needed because the parameter value contains the sequence )" that would
    // otherwise end the raw string. The \" stays a JSON escape and becomes a quote in the text.
    const QByteArray json = R"j({"nome": "Blocos", "titulo": [{"altura": 20, "objetos": [
        {"tipo": "bloco", "bloco": "produtor", "y": 10, "parametros": {"p": "", "sufixo": "(\"origem\")"}}]}]})j";
    // The loader receives the block's name and returns that block's JSON. It must be asked only
    // for "produtor".
    Report r(ReportTemplate::fromJson(json, [&](const QString& nome) {
        EXPECT_EQ(nome, "produtor");
        return bloco;
    }));
    auto c = cabecalho("ANA");
    r.setDataset("C", c.get());
    const PreparedReport p = r.prepare();
    // The block expands into its two objects, with nothing else on the page.
    ASSERT_EQ(p.pages[0].items.size(), 2);
    EXPECT_EQ(p.pages[0].items[1].text, "ANA (\"origem\")");
    // The expected rectangle adds the offsets the test writes as 5 and 10 to the object's x of 40
    // and the block's y of 10.
    EXPECT_EQ(p.pages[0].items[1].rect, QRectF(5 + 40, 10 + 10, 60, 5)) << "offset by the block's place and the margins";
}

TEST(ReportEngine, MistakesInATemplateOrItsDataAreReportedInPortuguese)
{
    struct Case {
        const char* what;
        QByteArray json;
        QString expected;   // part of the message
    };
    // A one-band title template that holds the case's object in %1.
    const QString objeto = R"({"nome": "X", "titulo": [{"altura": 5, "objetos": [%1]}]})";
    auto com = [&](const char* o) { return objeto.arg(o).toUtf8(); };
    // Every message must contain the offending key, value or name, so a template author can find
    // it.
    const Case cases[] = {
        {"misspelt key", com(R"({"texto": "a", "alinhamneto": "centro"})"), "chave desconhecida \"alinhamneto\""},
        {"unknown alignment", com(R"({"texto": "a", "alinhamento": "meio"})"), "alinhamento \"meio\""},
        {"bad colour", com(R"({"texto": "a", "fundo": "verde-musgo"})"), "cor \"verde-musgo\""},
        {"unknown kind", com(R"({"tipo": "grafico"})"), "tipo de objeto \"grafico\""},
        {"unknown block", com(R"({"tipo": "bloco", "bloco": "nenhum"})"), "nenhum"},
        {"field the rows lack", com(R"({"texto": "[C.NAO_EXISTE]"})"), "campo \"NAO_EXISTE\""},
        {"rows not given", com(R"({"texto": "[Z.NOME]"})"), "dados \"Z\""},
        {"unknown expression", com(R"({"texto": "[Paginas]"})"), "[Paginas]"},
        {"not JSON", "{\"nome\": ", "JSON"},
        {"sheet of metres", R"({"nome": "X", "pagina": [210, 29700]})", "\"pagina\""},
        {"turned by 45 degrees", com(R"({"texto": "a", "rotacao": 45})"), "\"rotacao\""},
        {"a turned text that grows", com(R"({"texto": "a", "rotacao": 90, "expandir": "texto"})"), "\"rotacao\""},
        {"a text that grows and shrinks", com(R"({"texto": "a", "reduzirFonte": true, "expandir": "texto"})"),
         "\"reduzirFonte\""},
        {"lines per page neither a number nor an expression", R"({"nome": "X", "secoes": [{"dados": "C",
            "linhasPorPagina": true, "detalhe": {"altura": 5}}]})", "\"linhasPorPagina\""},
        {"page per group without a group", R"({"nome": "X", "secoes": [{"dados": "C", "paginaPorGrupo": true,
            "detalhe": {"altura": 5}}]})", "\"agruparPor\""},
    };
    auto c = cabecalho();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        try {
            // The loader throws for every block name, so an unknown block surfaces as a
            // ReportError that names it.
            Report r(ReportTemplate::fromJson(k.json, [](const QString& n) -> QByteArray {
                throw ReportError(QStringLiteral("bloco %1 não existe").arg(n));
            }));
            r.setDataset("C", c.get());
            // The try covers parsing and preparing, so a case passes whichever of the two steps
            // throws.
            r.prepare();
            // Reached only when no step threw.
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(k.expected)) << e.message().toStdString();
        }
    }
}

TEST(ReportEngine, EveryTemplateOfTheProgramReads)
{
    // TELVA_SOURCE_DIR is joined to the literal at compile time, so it must expand to a string
    // literal.
    const QStringList nomes = QDir(TELVA_SOURCE_DIR "/resources/relatorios").entryList({"*.json"}, QDir::Files);
    ASSERT_FALSE(nomes.isEmpty());
    for (const QString& arquivo : nomes) {
        SCOPED_TRACE(arquivo.toStdString());
        // chopped(5) drops ".json", which leaves the name that load expects.
        const QString nome = arquivo.chopped(5);
        try {
            // Any template that fails to parse is reported with its message and does not stop the
            // other files.
            EXPECT_EQ(ReportTemplate::load(nome).name, nome) << "the file carries its own name";
        } catch (const ReportError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
}

// The drawing cuts a text at its box: every fixed caption of the program's templates must fit the box it is
// given (a turned one along the box's height), or the form prints "Inscr.Est/P" for "Inscr.Est/PR:".
TEST(ReportEngine, EveryFixedCaptionOfTheProgramsTemplatesFitsItsBox)
{
    const QStringList nomes = QDir(TELVA_SOURCE_DIR "/resources/relatorios").entryList({"*.json"}, QDir::Files);
    QStringList cortados;
    for (const QString& arquivo : nomes) {
        const ReportTemplate t = ReportTemplate::load(arquivo.chopped(5));
        QList<const ReportBand*> bandas;
        // Gathers every band of the template: the page-level lists, each section's optional bands
        // that are present, and each section's detail.
        for (const QList<ReportBand>* lista : {&t.title, &t.pageHeader, &t.summary, &t.pageFooter, &t.overlay})
            for (const ReportBand& b : *lista)
                bandas << &b;
        for (const ReportSection& s : t.sections)
            for (const std::optional<ReportBand>* b : {&s.header, &s.groupHeader, &s.groupFooter, &s.footer})
                if (*b)
                    bandas << &**b;
        for (const ReportSection& s : t.sections)
            bandas << &s.detail;
        for (const ReportBand* b : bandas)
            for (const ReportObject& o : b->objects) {
                // Only fixed captions are measured. Text with "[" holds an expression whose width
                // depends on the data.
                if (o.kind != ReportObjectKind::Text || o.text.isEmpty() || o.text.contains('['))
                    continue;
                const bool girado = o.rotation != 0;
                // A turned caption runs along the box's height, so that height becomes the
                // available width.
                const double largura = girado ? o.rect.height() : o.rect.width();
                const double altura = girado ? o.rect.width() : o.rect.height();
                const QSizeF usado = ReportPainter::textSize(o.text, o, largura);
                // A 0.05 mm tolerance absorbs rounding in the measurement.
                if (usado.width() > largura + 0.05 || usado.height() > altura + 0.05)
                    cortados << QStringLiteral("%1: \"%2\" needs %3 x %4 mm in %5 x %6")
                                    .arg(t.name, QString(o.text).replace('\n', "/"))
                                    .arg(usado.width(), 0, 'f', 1)
                                    .arg(usado.height(), 0, 'f', 1)
                                    .arg(largura, 0, 'f', 1)
                                    .arg(altura, 0, 'f', 1);
            }
    }
    // Comparing with an empty list makes a failure print every clipped caption at once.
    EXPECT_EQ(cortados, QStringList());
}

TEST(ReportEngine, PdfThatCannotBeWrittenSaysWhyAndLeavesNothing)
{
    auto c = cabecalho();
    auto a = linhas(3);
    const PreparedReport r = preparar(lista(), c.get(), a.get());
    QTemporaryDir dir;
    // A plain file named "nao-e-pasta" makes the target path run through a file as if it were a
    // folder, so the PDF cannot be created.
    QFile arquivo(dir.filePath("nao-e-pasta"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    const QString path = dir.filePath("nao-e-pasta/relatorio.pdf");
    QString erro;
    EXPECT_FALSE(ReportOutput::writePdf(r, path, &erro));
    // The message must name the path that failed, and no partial file may be left there.
    EXPECT_TRUE(erro.contains(path)) << erro.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ReportEngine, PdfKeepsTextAndEmbedsTheFonts)
{
    // An accented farm name checks that non-ASCII text survives into the PDF and can be extracted.
    auto c = cabecalho(QStringLiteral("SÃO JOÃO DA AÇÃO"));
    auto a = linhas(2);
    const PreparedReport r = preparar(lista(), c.get(), a.get());
    QTemporaryDir dir;
    const QString path = dir.filePath("r.pdf");
    QString erro;
    ASSERT_TRUE(ReportOutput::writePdf(r, path, &erro)) << erro.toStdString();
    PdfText pdf;
    ASSERT_TRUE(pdf.open(path));
    EXPECT_TRUE(pdf.pageLines(0).contains(QStringLiteral("LISTA DA SÃO JOÃO DA AÇÃO")));
    // Runs pdffonts with a 30-second timeout. A run that does not finish fails the test rather
    // than skipping it.
    const Shell::RunResult fonts = Shell::runAndWait("pdffonts", {path}, 30000);
    ASSERT_TRUE(fonts.finished) << "pdffonts (poppler-utils) is needed";
    // Skips the two header lines pdffonts prints, the column titles and the dashed rule.
    const QStringList linhasFontes = fonts.output.split('\n', Qt::SkipEmptyParts).mid(2);   // after the table header
    ASSERT_FALSE(linhasFontes.isEmpty());
    for (const QString& l : linhasFontes)
        EXPECT_TRUE(l.contains(QRegularExpression("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"))) << l.toStdString();
}
