// "Extrair Números de Arquivo PDF ou TXT": the SISBOV numbers written anywhere in a text, read from PDF and
// text files or typed, handed on as a text file, through the clipboard or as a spreadsheet.
#include "Controles.h"
#include "FerramentasTeste.h"
#include "PdfFixture.h"
#include "ProgramFixture.h"
#include "core/SpreadsheetReader.h"
#include "tools/NumerosSisbovTexto.h"
#include "tools/Tfrm_ExtrairPDFTXT.h"
#include "platform/SystemInfo.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using NumerosSisbovTexto::detectar;

TEST(NumerosSisbovTexto, FindsEachValidNumberOnceWhereverItIsWritten)
{
    // One case holds the text lines given and the numbers expected, in the order they are found.
    struct Caso {
        const char* descricao;
        QStringList linhas;
        QList<qint64> achados;
    };
    // A number is 15 consecutive digits whose last digit checks out. A wrong last digit, a blank
    // or letter inside the 15 characters, or a line shorter than 15 characters finds nothing, and
    // after a match the search resumes past its fifteen characters.
    const Caso casos[] = {
        {"the same number twice on a line", {"105500000000003 105500000000003"}, {105500000000003}},
        {"a number inside words and punctuation", {"Brinco:105500000000003;ok", "x105000000000010."},
         {105500000000003, 105000000000010}},
        // "105105500000000" has the wrong last digit; the search goes on at the next character.
        {"a valid number starting inside a window that is none", {"105105500000000003"}, {105500000000003}},
        {"a wrong check digit", {"105500000000004"}, {}},
        {"a line shorter than fifteen characters", {"10550000000000"}, {}},
        {"a window holding a blank or a letter", {"1055000 0000003", "10550000000000X3"}, {}},
        {"a number found steps past itself", {"105000000000010500000000003"}, {105000000000010}},
        {"numbers of several lines in the order found", {"105000000000028", "", "a 105000000000010 b"},
         {105000000000028, 105000000000010}},
    };
    for (const Caso& c : casos) {
        // Each case gets a fresh set, so a number found in an earlier case is not left out here.
        QSet<qint64> conhecidos;
        EXPECT_EQ(detectar(c.linhas, conhecidos), c.achados) << c.descricao;
    }
    // Numbers already listed are left out.
    QSet<qint64> conhecidos{105500000000003};
    // The known set both filters and grows: 105500000000003 is left out, and the new number is
    // added to the set, which then holds two.
    EXPECT_EQ(detectar({"105500000000003 105000000000028"}, conhecidos), QList<qint64>{105000000000028});
    EXPECT_EQ(conhecidos.size(), 2);
}

TEST(NumerosSisbovTexto, ManagementNumberIsDigitsNineToFourteen)
{
    // Digits 9 to 14 of 105000000123456 are 012345, which is read as 12345.
    EXPECT_EQ(NumerosSisbovTexto::manejo(105000000123456), 12345);
    EXPECT_EQ(NumerosSisbovTexto::manejo(105500000000003), 0);
    EXPECT_EQ(NumerosSisbovTexto::manejo(105999999999998), 999999);
}

class ExtrairPDFTXT : public ::testing::Test {
protected:
    ProgramFixture p;
    QString arquivo(const QString& nome) const { return QDir(p.pasta()).filePath(nome); }

    // Flattens the grid's first two columns into "number | management" lines for comparison.
    static QStringList grade(DBGrid* g)
    {
        QStringList out;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out << g->model()->index(r, 0).data().toString() + " | " + g->model()->index(r, 1).data().toString();
        return out;
    }
};

TEST_F(ExtrairPDFTXT, NumbersOfTwoFilesAndTypedTextAccumulateUntilCleared)
{
    const QString pdf = arquivo("extrato.pdf");
    ASSERT_TRUE(PdfFixture().line("Animal 105000000123456 Nelore").pageBreak().line("105500000000003 Macho").write(pdf));
    const QString txt = arquivo("lista.txt");
    {
        QFile f(txt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The byte \xba is "º" in Windows-1252, and the box must show it as "Nº", so the file is
        // read in that encoding.
        f.write("N\xba 105000000000028\r\n105500000000003\r\n");   // Windows-1252, as old lists are
    }
    FileDialogScript dialogos;
    // The two choices are used in order by the two clicks on the box's button.
    dialogos.choose(pdf).choose(txt);
    PromptScript prompts;
    Tfrm_ExtrairPDFTXT w;
    w.show();
    auto* texto = controlePorNome<QPlainTextEdit>(&w, "Texto");
    auto* caixa = controlePorNome<EditButton>(&w, "Local do Arquivo");
    clicarBotaoDaCaixa(caixa);
    EXPECT_EQ(caixa->text(), QDir::toNativeSeparators(pdf));
    clicarBotaoDaCaixa(caixa);
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.shown()[0].caption, QString::fromUtf8("Extrair Números Sisbov do Arquivo"));
    // Both texts are in the box, the PDF's pages each followed by the page mark.
    EXPECT_EQ(texto->toPlainText().split('\n'),
              QStringList({"Animal 105000000123456 Nelore", NumerosSisbovTexto::kQuebraPagina, "105500000000003 Macho",
                           NumerosSisbovTexto::kQuebraPagina, QString::fromUtf8("Nº 105000000000028"),
                           "105500000000003"}));
    // Typed text is a source too: this adds a fourth number at the end.
    texto->moveCursor(QTextCursor::End);
    QTest::keyClick(texto, Qt::Key_Return);
    QTest::keyClicks(texto, "mais um: 105000000000010");
    clicar(controlePorNome<QPushButton>(&w, "Exportar"));
    auto* numeros = controle<DBGrid>(&w, "GridNumeros");
    // The list comes sorted by number, whatever order the numbers were found in, and the second
    // column is the management number padded to six digits.
    EXPECT_EQ(grade(numeros), QStringList({"105  00  000  000 001 - 0 | 000001", "105  00  000  000 002 - 8 | 000002",
                                           "105  00  000  012 345 - 6 | 012345", "105  50  000  000 000 - 3 | 000000"}));
    // Detecting again lists nothing twice.
    clicar(controlePorNome<QPushButton>(&w, "Exportar"));
    // Numbers already listed are left out, so a second detection adds no row.
    EXPECT_EQ(grade(numeros).size(), 4);

    // The list as a text file, 15 plain digits a line in number order, and on the clipboard.
    const QString saida = arquivo("numeros.txt");
    dialogos.choose(saida);
    prompts.answer(Prompt::Ok, "Arquivo Salvo com Sucesso!");
    clicar(controlePorNome<QPushButton>(&w, "Arquivo TXT"));
    QFile f(saida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList esperado = {"105000000000010", "105000000000028", "105000000123456", "105500000000003"};
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts), esperado);
    prompts.answer(Prompt::Ok, "Arquivo Salvo com Sucesso!");
    clicar(controlePorNome<QPushButton>(&w, "CTRL+C"));
    EXPECT_EQ(SystemInfo::clipboardText().split('\n'), esperado);
    // A cancelled save says nothing.
    dialogos.cancel();
    clicar(controlePorNome<QPushButton>(&w, "Arquivo TXT"));
    prompts.expectAllUsed();

    // Clearing the list leaves the text in place, so detecting again finds the same four numbers.
    clicar(controlePorNome<QPushButton>(&w, "Limpar Números Detectados"));
    EXPECT_TRUE(grade(numeros).isEmpty());
    clicar(controlePorNome<QPushButton>(&w, "Exportar"));
    EXPECT_EQ(grade(numeros).size(), 4);
    clicar(controlePorNome<QPushButton>(&w, "Limpar Texto"));
    EXPECT_TRUE(texto->toPlainText().isEmpty());
    // Clearing the text also empties the file box.
    EXPECT_TRUE(caixa->text().isEmpty());
}

TEST_F(ExtrairPDFTXT, TheListGoesToASpreadsheetWithItsNumbersWhole)
{
    Tfrm_ExtrairPDFTXT w;
    w.show();
    // The text is set directly, without reading a file, and then detected with the button.
    w.MemoTexto->setPlainText("105000000123456 105500000000003");
    clicar(w.btnExportar);
    const QString planilha = arquivo("numeros.xlsx");
    FileDialogScript dialogos;
    dialogos.choose(planilha);
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Arquivo Exportado com Sucesso!");
    clicar(controlePorNome<QPushButton>(&w, "Exportar para Excel"));
    ASSERT_EQ(dialogos.shown().size(), 1u);
    // The save dialog proposes this file name.
    EXPECT_EQ(dialogos.shown()[0].fileName, QString::fromUtf8("Extração de Números"));
    const SpreadsheetReadResult r = SpreadsheetReader::read(planilha);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The sheet holds one title row and one row per number.
    ASSERT_EQ(r.table.rowCount(), 3);
    EXPECT_EQ(r.table.text(0, 0), QString::fromUtf8("Nº Sisbov"));
    // Each number is read back with its full 15 digits, not rounded into a floating form.
    EXPECT_EQ(r.table.text(1, 0), "105000000123456");
    EXPECT_EQ(r.table.text(2, 0), "105500000000003");
    prompts.expectAllUsed();
}

TEST_F(ExtrairPDFTXT, AFileThatCannotBeReadIsExplainedAndAddsNothing)
{
    const QString grande = arquivo("grande.txt");
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A 9 MiB text file, which is refused with a message about the largest size accepted.
        f.write(QByteArray(9 * 1024 * 1024, 'x'));
    }
    const QString falso = arquivo("falso.pdf");
    {
        QFile f(falso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file starts like a PDF but holds nothing else, so it is reported as damaged.
        f.write("%PDF-1.4\nnada mais");
    }
    FileDialogScript dialogos;
    // The third chosen path does not exist, and its message names the file.
    dialogos.choose(grande).choose(falso).choose(arquivo("sumiu.pdf"));
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "máximo aceito").answer(Prompt::Ok, "danificado").answer(Prompt::Ok, "sumiu.pdf");
    Tfrm_ExtrairPDFTXT w;
    w.show();
    w.MemoTexto->setPlainText("antes");
    for (int i = 0; i < 3; ++i)
        clicarBotaoDaCaixa(w.edtArquivo);
    // None of the three failures changed the text or left the box disabled.
    EXPECT_EQ(w.MemoTexto->toPlainText(), "antes");
    EXPECT_TRUE(w.MemoTexto->isEnabled());
    prompts.expectAllUsed();
}
