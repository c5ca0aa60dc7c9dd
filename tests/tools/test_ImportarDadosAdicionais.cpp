// The additional-data window driven as a user does: a file chosen through the box's button, its rows and
// verdicts in the grid, the save, the sample workbook, and the files it refuses.
#include "Controles.h"
#include "PdfFixture.h"
#include "registers/RebanhoTeste.h"
#include "core/SpreadsheetReader.h"
#include "core/SpreadsheetWriter.h"
#include "data/Dataset.h"
#include "tools/Tfrm_ImportarDadosAdicionais.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using rebanho::numero;

namespace {

// Gives the text of the Sisbov number that rebanho::numero returns for animal i, as it is written
// in an import file.
QString n(int i) { return QString::number(numero(i)); }

// Reads the RESULTADO column of every record in record order, so comparing the list checks each
// verdict and the row order together.
QStringList resultados(const Dataset* t)
{
    QStringList r;
    for (int i = 0; i < t->recordCount(); ++i)
        r << t->valueAt(i, t->findField("RESULTADO")->index()).toString();
    return r;
}

} // namespace

class ImportarDadosAdicionaisTela : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    QTemporaryDir dir;
    Tfrm_ImportarDadosAdicionais f;

    void SetUp() override
    {
        // Creates three animals. Animal 2 gets status 3, which the first test's rows judge as not
        // alive, while animals 1 and 3 get status 1.
        rebanho::cadastrar(c);
        for (int i = 1; i <= 3; ++i)
            rebanho::animal(c, i, i == 2 ? 3 : 1);
    }
    // Joins the lines with CRLF and writes them as Latin-1 into the temporary folder. The returned
    // path is what the file dialog is then scripted to give back.
    QString escrever(const QString& nome, const QStringList& linhas)
    {
        const QString caminho = dir.filePath(nome);
        QFile arq(caminho);
        arq.open(QIODevice::WriteOnly);
        arq.write(linhas.join("\r\n").toLatin1());
        return caminho;
    }
    // Opens a file the way a user does, through the button inside the edit box. Exactly one file
    // dialog must appear, and it must carry this caption.
    void abrir(const QString& caminho)
    {
        FileDialogScript files;
        files.choose(caminho);
        clicarBotaoDaCaixa(f.edtArquivo);
        ASSERT_EQ(files.shown().size(), 1u);
        EXPECT_EQ(files.shown()[0].caption, "Extrair Números Sisbov do Arquivo");
    }
};

TEST_F(ImportarDadosAdicionaisTela, TextFileRowsAreJudgedAndTheAcceptedOnesSaved)
{
    // The heading line has no number and yields no row. Row 1 has both dates and a chip, row 2 has
    // both dates for the animal of status 3, and row 3 has only one date.
    const QString arquivo = escrever("dados.txt", {"Lista de animais", n(1) + " 25/08/2016 23/11/2016 900000000000001",
                                                   n(2) + " 25/08/2016 23/11/2016", n(3) + " 25/08/2016"});
    abrir(arquivo);
    EXPECT_EQ(f.edtArquivo->text(), arquivo);
    EXPECT_EQ(resultados(f.MemTableImportar),
              (QStringList{"SIM!", "NÃO! Animal Não Vivo!", "NÃO! Dados Insuficientes"}));
    EXPECT_EQ(f.GridImportacao->model()->rowCount(), 3);

    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Importação de Dados Adicionais Concluída com Sucesso!");
    clicar(f.btnSalvar);
    prompts.expectAllUsed("save");
    // Only row 1 carried a chip, so one link is reported and stored as the active RFID for its
    // number.
    EXPECT_TRUE(prompts.sawText("Chips vinculados: 1"));
    EXPECT_EQ(c.rows("select data_identificacao, data_liberacao from animais where nro_sisbov = :n", {{"n", numero(1)}}),
              (QList<QVariantList>{{QDate(2016, 8, 25), QDate(2016, 11, 23)}}));
    EXPECT_EQ(c.scalar("select rfid from rfid_sisbov where ativo = 'S' and nro_sisbov = :n", {{"n", numero(1)}}).toString(),
              "900000000000001");
    EXPECT_TRUE(f.btnSalvar->isEnabled());

    // Clearing empties both the path and the table, so saving afterwards gets the nothing-to-save
    // message instead of a save.
    clicar(f.btnLimparDetectados);
    EXPECT_TRUE(f.edtArquivo->text().isEmpty());
    EXPECT_EQ(f.MemTableImportar->recordCount(), 0);
    prompts.answer(Prompt::Ok, "Não há linhas com Resultado \"SIM!\" para salvar.");
    clicar(f.btnSalvar);
    prompts.expectAllUsed("nothing to save");
}

// Rows judged "SIM!" that find, when saved, their animal no longer alive or their dates already stored by
// someone else: nothing is written, and the message says so and why instead of a success.
TEST_F(ImportarDadosAdicionaisTela, SaveThatWritesNothingSaysSoAndWhy)
{
    const struct {
        const char* oque;
        const char* entretanto;   // what another user did after the file was read
        const char* porque;
    } casos[] = {
        {"the animal died", "update animais set status = 3 where nro_sisbov = :n", "o animal já não está vivo e em uso): 1"},
        {"the same dates stored", "update animais set data_identificacao = '2016-08-25', data_liberacao = '2016-11-23' "
                                  "where nro_sisbov = :n",
         "as datas e o chip já estavam gravados assim, alterados depois da leitura do arquivo): 1"},
    };
    const QString arquivo = escrever("dados.txt", {n(1) + " 25/08/2016 23/11/2016"});
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.oque);
        // The snapshot taken before reading checks the restore at the end of each pass. depois is
        // taken after the other user's change, and the save must leave exactly that state.
        const auto antes = rebanho::animais(c);
        abrir(arquivo);
        ASSERT_EQ(resultados(f.MemTableImportar), QStringList{"SIM!"});
        c.execute(caso.entretanto, {{"n", numero(1)}});
        const auto depois = rebanho::animais(c);
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Nada foi gravado");
        clicar(f.btnSalvar);
        prompts.expectAllUsed("save");
        EXPECT_FALSE(prompts.sawText("Sucesso"));
        EXPECT_TRUE(prompts.sawText(QString::fromUtf8(caso.porque))) << prompts.texts().join("|").toStdString();
        EXPECT_EQ(prompts.shown().back().kind, Prompt::Kind::Warning);
        EXPECT_EQ(rebanho::animais(c), depois);
        EXPECT_EQ(rebanho::contar(c, "RFID_SISBOV"), 0);
        // Puts animal 1 back to status 1, identification 2023-03-01 and no liberation date. The
        // assertion below proves this was its state before, so the second case starts where the
        // first did.
        c.execute("update animais set status = 1, data_identificacao = '2023-03-01', data_liberacao = null "
                  "where nro_sisbov = :n",
                  {{"n", numero(1)}});
        ASSERT_EQ(rebanho::animais(c), antes);
    }
}

TEST_F(ImportarDadosAdicionaisTela, PdfLinesAreReadLikeText)
{
    const QString pdf = dir.filePath("dados.pdf");
    // Blanks around the fields and a heading line without a number are ignored, just as in a text
    // file.
    ASSERT_TRUE(PdfFixture::writeLines(pdf, {"Relação", "  " + n(3) + "   01/02/2017 15/05/2017  "}));
    abrir(pdf);
    ASSERT_EQ(f.linhas().size(), 1);
    EXPECT_EQ(f.linhas()[0].identificacao, QDate(2017, 2, 1));
    EXPECT_EQ(f.linhas()[0].liberacao, QDate(2017, 5, 15));
    EXPECT_EQ(resultados(f.MemTableImportar), QStringList{"SIM!"});
}

TEST_F(ImportarDadosAdicionaisTela, UnsupportedFilesAndWorkbooksWithoutTheColumnsAreRefused)
{
    // A list is read first so the refusals below can show whether they keep it.
    abrir(escrever("dados.txt", {n(1) + " 25/08/2016 23/11/2016"}));
    ASSERT_EQ(f.MemTableImportar->recordCount(), 1);

    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Formato de Arquivo não Suportado");
    abrir(escrever("dados.csv", {n(1) + ";25/08/2016"}));
    prompts.expectAllUsed("csv");
    EXPECT_TRUE(f.edtArquivo->text().isEmpty());

    // The workbook carries only the Sisbov and identification columns, with one row.
    SpreadsheetMemorySource semColunas;
    semColunas.addColumn("Sisbov", SpreadsheetSource::Kind::Sisbov);
    semColunas.addColumn("Identificação", SpreadsheetSource::Kind::Date);
    semColunas.addRow({n(1), QDate(2016, 8, 25)});
    const QString xlsx = dir.filePath("dados.xlsx");
    ASSERT_TRUE(SpreadsheetWriter::write(semColunas, xlsx).ok());
    prompts.answer(Prompt::Ok, "Não foram detectadas as colunas mínimas para a importação");
    abrir(xlsx);
    prompts.expectAllUsed("workbook without the columns");
    // The list read before stays.
    EXPECT_EQ(f.MemTableImportar->recordCount(), 1);

    // Day 32 on the second line is refused with a message naming that line, and afterwards the
    // table still holds one record.
    prompts.answer(Prompt::Ok, "Linha 2");
    abrir(escrever("datas.txt", {n(1) + " 25/08/2016 23/11/2016", n(3) + " 32/08/2016 23/11/2016"}));
    prompts.expectAllUsed("bad date");
    EXPECT_EQ(f.MemTableImportar->recordCount(), 1);
}

TEST_F(ImportarDadosAdicionaisTela, SampleWorkbookIsReadBackByTheWindow)
{
    // The sample export asks for its destination through the file dialog, which is scripted to
    // return this path.
    const QString modelo = dir.filePath("modelo.xlsx");
    FileDialogScript files;
    files.choose(modelo);
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Arquivo Exportado com Sucesso!");
    clicar(f.btnExcel);
    prompts.expectAllUsed("sample");
    const SpreadsheetReadResult r = SpreadsheetReader::read(modelo);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.table.text(0, 0), "Nº Sisbov");
    EXPECT_EQ(r.table.rowCount(), 3);   // titles and the two living animals

    // The sample, filled from the stored data, is opened like any chosen file, and each of its two
    // animals gets the same verdict.
    abrir(modelo);
    // The stored dates come back unchanged: nothing to update.
    EXPECT_EQ(resultados(f.MemTableImportar),
              (QStringList(2, "NÃO!  Identificação Não Atualizada Liberação Não Atualizada")));
}
