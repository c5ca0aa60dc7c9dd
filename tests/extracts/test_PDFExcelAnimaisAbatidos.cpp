// "Converter Extrato de Abatidos em Excel" driven as a user does: a PDF of slaughtered animals in, its lists,
// the workbooks out, and the animals marked as slaughtered after the user confirms.
#include "Controles.h"
#include "FerramentasTeste.h"
#include "PdfFixture.h"
#include "ProgramFixture.h"
#include "core/SpreadsheetReader.h"
#include "extracts/Tfrm_PDFExcelAnimaisAbatidos.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

class PDFExcelAnimaisAbatidos : public ::testing::Test {
protected:
    // Members are built in declaration order, so p exists before c binds to its connection and the
    // window is built after both scripts; being last, it is also destroyed first.
    ProgramFixture p;
    FbConnection& c = p.conn();
    PromptScript prompts;
    FileDialogScript dialogos;
    Tfrm_PDFExcelAnimaisAbatidos w;

    void SetUp() override
    {
        c.execute("insert into PROPRIETARIOS (COD_PROPRIETARIO, CPF_CGC, NOME_PRO) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into PROPRIEDADES (COD_PROPRIEDADE, RAZAO_SOCIAL, TIPO) values (1, 'BOA VISTA', 'PROPRIEDADE')");
        // Serials 1 and 2 are in the database alive, 3 already slaughtered; 9 is not there.
        for (int serie : {1, 2, 3})
            c.execute("insert into ANIMAIS (NRO_SISBOV, COD_PROPRIETARIO, COD_PROPRIEDADE, RACA, SEXO, DATA_NASC, STATUS) "
                      "values (:n, 1, 1, 'NE', :s, '2021-09-15', :st)",
                      {{"n", numeroSerie(serie)}, {"s", serie == 2 ? QString::fromUtf8("Fêmea") : QString("Macho")},
                       {"st", serie == 3 ? 2 : 1}});
        // The PDF lists ALFA's animals out of serial order (2, 1, 3) and adds serial 9 under BETA,
        // a slaughterhouse whose only animal is not in the database.
        const QString pdf = arquivo("abatidos.pdf");
        ASSERT_TRUE(PdfFixture()
                        .lines({"MINISTÉRIO DA AGRICULTURA", "Extrato de Animais Desligados",
                                QString("FRIGORIFICO BETA - 20 - RIO VERDE/GO 16/03/2024 %1").arg(numeroSerie(9)),
                                QString("FRIGORIFICO ALFA - 10 - CUIABA/MT 15/03/2024 %1").arg(numeroSerie(2)),
                                QString("FRIGORIFICO ALFA - 10 - CUIABA/MT 15/03/2024 %1").arg(numeroSerie(1)),
                                QString("FRIGORIFICO ALFA - 10 - CUIABA/MT 15/03/2024 %1").arg(numeroSerie(3)),
                                QString::fromUtf8("Página 1 de 1")})
                        .write(pdf));
        w.show();
        // The next file dialog returns this PDF, so clicking the box's button loads the extract
        // before every test.
        dialogos.choose(pdf);
        clicarBotaoDaCaixa(controlePorNome<EditButton>(&w, "Local do Arquivo"));
    }
    QString arquivo(const QString& nome) const { return QDir(p.pasta()).filePath(nome); }
    // Joins the first colunas cells of each row with " | " so a whole grid compares as one list of
    // strings; it reads the model's display text, not typed values.
    static QStringList grade(DBGrid* g, int colunas)
    {
        QStringList out;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            QStringList l;
            for (int c = 0; c < colunas; ++c)
                l << g->model()->index(r, c).data().toString();
            out << l.join(" | ");
        }
        return out;
    }
};

TEST_F(PDFExcelAnimaisAbatidos, TheExtractIsListedCompletedAndCounted)
{
    // The last three columns count the extract's animals found in the database: ALFA has serials 1
    // and 3 as Macho and 2 as Fêmea, giving 2 | 1 | 3, while BETA's only serial, 9, is unknown and
    // gives zeros.
    EXPECT_EQ(grade(w.GridFrigorifico, 7), QStringList({"10 | FRIGORIFICO ALFA | CUIABA | MT | 2 | 1 | 3",
                                                        "20 | FRIGORIFICO BETA | RIO VERDE | GO | 0 | 0 | 0"}));
    // The detail grid shows the first slaughterhouse in serial order, not PDF order; born
    // 15/09/2021 and slaughtered 15/03/2024 is 30 months, inside the 25 a 36 Meses band.
    EXPECT_EQ(grade(w.GridExtrato, 9),
              QStringList({"15/03/2024 | 105  00  000  000 001 - 0 | NE | Nelore | Macho | 15/09/2021 | 30 | 25 a 36 "
                           "Meses | 0",
                           QString::fromUtf8("15/03/2024 | 105  00  000  000 002 - 8 | NE | Nelore | Fêmea | 15/09/2021 | "
                                             "30 | 25 a 36 Meses | 0"),
                           "15/03/2024 | 105  00  000  000 003 - 6 | NE | Nelore | Macho | 15/09/2021 | 30 | 25 a 36 "
                           "Meses | 0"}));
    // The summary groups by date and sex across all slaughterhouses; serial 9 has no database
    // record, so its sex is empty.
    EXPECT_EQ(grade(w.GridBase, 3), QStringList({QString::fromUtf8("15/03/2024 | Fêmea | 1"), "15/03/2024 | Macho | 2",
                                                 "16/03/2024 |  | 1"}));
    // Selecting BETA's row refills the detail grid with that slaughterhouse's animals only.
    clicarLinha(w.GridFrigorifico, 1);
    EXPECT_EQ(grade(w.GridExtrato, 2), QStringList({"16/03/2024 | 105  00  000  000 009 - 5"}));
    EXPECT_TRUE(w.btnSelecionar->isEnabled());
    EXPECT_FALSE(w.btnCancelar->isEnabled());
    prompts.expectAllUsed();
}

TEST_F(PDFExcelAnimaisAbatidos, AjustarAnimaisAsksWithTheCountAndSaysWhatItChanged)
{
    // Only serials 1 and 2 are counted: 3 already has STATUS 2 and 9 is not in the database;
    // answering No leaves the one slaughtered animal as it was.
    prompts.answer(Prompt::No, "2 animal(is) do extrato");
    clicar(controlePorNome<QPushButton>(&w, "Ajustar Animais"));
    EXPECT_EQ(c.scalar("select count(*) from ANIMAIS where STATUS = 2").toInt(), 1);

    // Confirming sets STATUS 2 on both, so three animals end slaughtered, and a report with the
    // same count follows.
    prompts.answer(Prompt::Yes, "2 animal(is) do extrato").answer(Prompt::Ok, "2 animal(is) marcado(s) como abatido(s)");
    clicar(controlePorNome<QPushButton>(&w, "Ajustar Animais"));
    EXPECT_EQ(c.scalar("select count(*) from ANIMAIS where STATUS = 2").toInt(), 3);

    // With no living animal left from the extract, no confirmation is asked, only this notice.
    prompts.answer(Prompt::Ok, "Nenhum animal do extrato precisa ser ajustado");
    clicar(controlePorNome<QPushButton>(&w, "Ajustar Animais"));
    prompts.expectAllUsed();
}

TEST_F(PDFExcelAnimaisAbatidos, AnimalsGoToAWorkbookAsShownOrOneSheetPerSlaughterhouse)
{
    // Yes: the grid as it is, with the animals of the slaughterhouse shown.
    prompts.answer(Prompt::Yes, "Clique Sim para Salvar da forma natural").answer(Prompt::Ok, "Arquivo Exportado");
    // With the first slaughterhouse selected, the natural export writes a header row and ALFA's
    // three animals: 4 rows.
    dialogos.choose(arquivo("natural.xlsx"));
    clicar(controlePorNome<QPushButton>(&w, "Exportar os animais para o Excel"));
    const SpreadsheetReadResult natural = SpreadsheetReader::read(arquivo("natural.xlsx"));
    ASSERT_TRUE(natural.ok) << natural.error.toStdString();
    EXPECT_EQ(natural.table.rowCount(), 4);
    EXPECT_EQ(natural.table.text(0, 1), QString::fromUtf8("Nº Sisbov"));

    // No: a sheet per slaughterhouse.
    prompts.answer(Prompt::No, "Clique Sim").answer(Prompt::Ok, "Arquivo Exportado com Sucesso!");
    // Answering No offers a fixed file name and writes one sheet per slaughterhouse, named
    // code-name; BETA's sheet holds the header and serial 9.
    dialogos.choose(arquivo("separado.xlsx"));
    clicar(controlePorNome<QPushButton>(&w, "Exportar os animais para o Excel"));
    EXPECT_EQ(dialogos.shown().back().fileName, "Extrato de Animais Desligados.xlsx");
    const SpreadsheetReadResult alfa = SpreadsheetReader::read(arquivo("separado.xlsx"), 0);
    ASSERT_TRUE(alfa.ok) << alfa.error.toStdString();
    EXPECT_EQ(alfa.sheetNames, QStringList({"10-FRIGORIFICO ALFA", "20-FRIGORIFICO BETA"}));
    ASSERT_EQ(alfa.table.rowCount(), 4);
    EXPECT_EQ(alfa.table.text(0, 0), "Frigorifico");
    EXPECT_EQ(alfa.table.text(1, 0), "FRIGORIFICO ALFA");
    // Dates and ages are written as typed values, a date and the integer 30, not as text.
    EXPECT_EQ(alfa.table.value(1, 4), QVariant(QDate(2024, 3, 15)));
    EXPECT_EQ(alfa.table.text(1, 5), QString::number(numeroSerie(1)));
    EXPECT_EQ(alfa.table.value(1, 10), QVariant(30LL));
    EXPECT_EQ(SpreadsheetReader::read(arquivo("separado.xlsx"), 1).table.rowCount(), 2);

    // Cancel writes nothing.
    prompts.answer(Prompt::Cancel, "Clique Sim");
    // Cancel opens no save dialog and raises no completion message, so no file is queued here.
    clicar(controlePorNome<QPushButton>(&w, "Exportar os animais para o Excel"));

    prompts.answer(Prompt::Ok, "Arquivo Exportado com Sucesso!");
    // The summary export asks no Sim/Não question; its suggested name has no extension, and the
    // file holds a header plus the three summary rows.
    dialogos.choose(arquivo("resumo.xlsx"));
    clicar(controlePorNome<QPushButton>(&w, "Exportar o resumo do abate para o Excel"));
    EXPECT_EQ(dialogos.shown().back().fileName, "Resumo do Abate");
    EXPECT_EQ(SpreadsheetReader::read(arquivo("resumo.xlsx")).table.rowCount(), 4);
    prompts.expectAllUsed();
}

TEST_F(PDFExcelAnimaisAbatidos, AFileThatIsNoExtractIsExplainedAndEmptiesTheLists)
{
    // A valid PDF without animal lines is answered with a message and leaves both lists empty.
    const QString outro = arquivo("outro.pdf");
    ASSERT_TRUE(PdfFixture().line("Um documento qualquer").write(outro));
    dialogos.choose(outro);
    prompts.answer(Prompt::Ok, "Nenhum animal foi encontrado");
    clicarBotaoDaCaixa(w.edtArquivo);
    EXPECT_EQ(w.GridFrigorifico->model()->rowCount(), 0);
    EXPECT_EQ(w.GridBase->model()->rowCount(), 0);

    // Plain text saved as .pdf fails to open as a PDF; after the message the file box is enabled
    // again for another choice.
    const QString falso = arquivo("falso.pdf");
    QFile f(falso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é um PDF");
    f.close();
    dialogos.choose(falso);
    prompts.answer(Prompt::Ok, QString::fromUtf8("não é um documento PDF"));
    clicarBotaoDaCaixa(w.edtArquivo);
    EXPECT_TRUE(w.edtArquivo->isEnabled());
    prompts.expectAllUsed();
}
