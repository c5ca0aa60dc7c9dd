/*
 * Exercises the spreadsheet export of the data module. ExcelGrid, ExcelDBGrid and ExcelTable are
 * driven with a scripted save dialog and scripted prompts, and the written .xlsx is read back
 * through SpreadsheetReader to check its columns, cell types and formats. A shared dataset builder
 * and grid layout give each test the same search result, with one hidden column and one moved
 * column, so the visible order differs from the field order. The FileDialogScript and PromptScript
 * must exist before the export call, because the dialog supplies the path written to and the
 * prompts answer the messages shown. The fixture's temporary folder receives every file and is
 * listed to prove what was or was not written; a last test checks how TDM::ExcelCellFormat
 * classifies plain text cells.
 */
#include "ProgramFixture.h"
#include "ZipEntrada.h"
#include "core/DatasetSpreadsheetSource.h"
#include "core/SpreadsheetReader.h"
#include "core/StringGridSource.h"
#include "core/TDM.h"
#include "shell/Tfrm_Principal.h"
#include "platform/SpecialFolders.h"
#include "widgets/DBGrid.h"
#include <QDirIterator>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Printers for failure messages: a QString is shown quoted.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// A QVariant prints as its type name, or "empty" when null, followed by its
// SpreadsheetTable::displayText, so a qlonglong read back where a QString was expected shows up in
// the message.
static void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isNull() ? "empty" : v.typeName()) << "(" << SpreadsheetTable::displayText(v).toStdString() << ")";
}

namespace {

using Kind = SpreadsheetSource::Kind;

// A search result as the animal screens show it: the SISBOV number in its grid layout, a management
// number with leading zeros, dates, a weight, a flag, and a column the grid does not show.
std::unique_ptr<Dataset> animais(int linhas = 3)
{
    auto t = std::make_unique<Dataset>();
    // BigInt so the fifteen-digit number fits; the grouping display format is for the grid, and
    // the read-back below expects the plain digits as text.
    Field* sisbov = t->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, QString("Nº Sisbov"));
    sisbov->displayFormat = "00  00  0000  000000 - 0";
    // Integer shown with six digits: 1278 displays as 001278, and the export must keep it a number
    // while carrying "000000" into styles.xml.
    Field* manejo = t->addFieldDef("MANEJO", FieldType::Integer, 0, "Manejo");
    manejo->displayFormat = "000000";
    t->addFieldDef("NOME_PRO", FieldType::String, 60, QString("Proprietário"));
    Field* nasc = t->addFieldDef("DATA_NASC", FieldType::Date, 0, "Nascimento");
    nasc->displayFormat = "dd/mm/yyyy";
    t->addFieldDef("PESO", FieldType::Numeric, 0, "Peso");
    t->addFieldDef("CERTIFICADO", FieldType::Boolean, 0, "Certificado");
    // DATA_HORA is the column montarGrade hides; SENHA gets no grid column at all, so neither
    // should reach the sheet.
    t->addFieldDef("DATA_HORA", FieldType::DateTime, 0, "Lido em");
    t->addFieldDef("SENHA", FieldType::String, 20, "Senha");
    t->fieldByName("PESO").setScale(2);
    t->open();
    // The first record fills every field; the second leaves management, birth date, weight and
    // reading time null, and these must come back as empty cells.
    t->appendRecord({qlonglong(105150012781618), 1278, QString("JOSÉ DA CONCEIÇÃO"), QDate(2019, 5, 4), 452.5,
                     true, QDateTime(QDate(2021, 3, 15), QTime(10, 20, 30)), "segredo"});
    t->appendRecord({qlonglong(105510433142820), QVariant(), QString("Açougue São João"), QVariant(),
                     QVariant(), false, QVariant(), "segredo"});
    // Filler rows from index 2: with linhas = 400 the last has i = 399 and number 105000000000000
    // + 399 = 105000000000399, read back at sheet row 400.
    for (int i = 2; i < linhas; ++i)
        t->appendRecord({qlonglong(105000000000000) + i, i, QString("Linha %1").arg(i), QDate(2020, 1, 1).addDays(i),
                         double(i), i % 2 == 0, QVariant(), "x"});
    // Leaves the cursor on record 1, which the first test checks the export has not moved.
    t->first();
    return t;
}

// The grid shows six columns; "Lido em" is hidden and "Proprietário" was dragged to the front.
void montarGrade(DBGrid& grade, Dataset* t)
{
    grade.setDataset(t);
    // Seven columns in field order; column 6 is DATA_HORA.
    grade.setColumns({{"NRO_SISBOV"}, {"MANEJO"}, {"NOME_PRO"}, {"DATA_NASC"}, {"PESO"}, {"CERTIFICADO"}, {"DATA_HORA"}});
    // The hidden "Lido em" column must be left out of the export.
    grade.setColumnHidden(6, true);
    // Moves the section of NOME_PRO (logical 2) to visual position 0, so the expected header
    // starts with Proprietário while the dataset's field order stays the same.
    grade.horizontalHeader()->moveSection(2, 0);
}

// Every file under the folder, hidden ones and those in subfolders included, as sorted relative
// paths, so a whole folder can be compared with one list.
QStringList arquivosEm(const QString& pasta)
{
    QStringList out;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(pasta).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Each test gets its own program fixture and a fresh temporary folder; caminho builds paths inside
// it.
class ExcelExport : public ::testing::Test {
protected:
    ProgramFixture programa{false};
    QTemporaryDir pasta;
    QString caminho(const QString& nome) const { return pasta.filePath(nome); }
};

} // namespace

TEST_F(ExcelExport, GridIsWrittenWithItsVisibleColumnsInGridOrderAndReadsBackAlike)
{
    // Two rows: the full record and the record with nulls.
    auto t = animais(2);
    DBGrid grade;
    montarGrade(grade, t.get());
    QPushButton botao;
    FileDialogScript dialogos;
    // The dialog answers with this path, so the export writes into the temporary folder.
    dialogos.choose(caminho("Animais.xlsx"));
    PromptScript avisos;
    avisos.answer(Prompt::Ok, "Arquivo Exportado com Sucesso!");

    // Returns true once the file is written and the success message has been answered.
    EXPECT_TRUE(programa.dm().ExcelGrid(&botao, "Animais", "Exportar Animais", "erro", &grade, t.get()));

    ASSERT_EQ(dialogos.shown().size(), 1u);
    const FileDialogs::Request& d = dialogos.shown().front();
    // The dialog is a save dialog on the desktop, with the caption given, the name gaining .xlsx
    // and a single Excel filter.
    EXPECT_EQ(int(d.kind), int(FileDialogs::Kind::Save));
    EXPECT_EQ(d.caption, QString("Exportar Animais"));
    EXPECT_EQ(d.folder, SpecialFolders::desktop());
    EXPECT_EQ(d.fileName, QString("Animais.xlsx"));
    EXPECT_EQ(d.filter, QString("Arquivo Excel (*.xlsx)"));
    EXPECT_EQ(d.defaultSuffix, QString("xlsx"));
    ASSERT_EQ(avisos.shown().size(), 1u);
    EXPECT_EQ(avisos.shown().front().title, QString("Telva Informa:"));
    EXPECT_EQ(int(avisos.shown().front().kind), int(Prompt::Kind::Information));
    // The button passed in is enabled again after the export returns.
    EXPECT_TRUE(botao.isEnabled());
    EXPECT_EQ(t->recNo(), 1);   // the export does not move the grid

    const SpreadsheetReadResult lida = SpreadsheetReader::read(caminho("Animais.xlsx"));
    ASSERT_TRUE(lida.ok) << lida.error.toStdString();
    const QVariant vazio;
    // Row 0 is the header in visual order; the SISBOV number comes back as text while the
    // management number stays a qlonglong, dates stay QDate, booleans become the words Verdadeiro
    // and Falso, and nulls stay null.
    const QVariantList esperado[] = {
        {QString("Proprietário"), QString("Nº Sisbov"), "Manejo", "Nascimento", "Peso", "Certificado"},
        {QString("JOSÉ DA CONCEIÇÃO"), "105150012781618", qlonglong(1278), QDate(2019, 5, 4), 452.5, "Verdadeiro"},
        {QString("Açougue São João"), "105510433142820", vazio, vazio, vazio, "Falso"},
    };
    ASSERT_EQ(lida.table.rowCount(), 3);
    EXPECT_EQ(lida.table.columnCount(), 6);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) {
            const QVariant v = lida.table.value(r, c);
            const QVariant& e = esperado[r][c];
            // Nullness is compared first; type and value only for expected non-null cells, so an
            // empty cell is never judged by its type.
            EXPECT_EQ(v.isNull(), e.isNull()) << "row " << r << " col " << c;
            if (!e.isNull()) {
                EXPECT_EQ(v.typeId(), e.typeId()) << "row " << r << " col " << c << ": " << v.typeName();
                EXPECT_EQ(v, e) << "row " << r << " col " << c;
            }
        }
    // The management number is a number that still shows its zeros: its column carries their format.
    EXPECT_TRUE(zipEntry(caminho("Animais.xlsx"), "xl/styles.xml").contains("formatCode=\"000000\""));
}

TEST_F(ExcelExport, CancellingTheDialogWritesNothingAndSaysNothing)
{
    auto t = animais();
    DBGrid grade;
    montarGrade(grade, t.get());
    FileDialogScript dialogos;
    // Cancelling must make the export return false without writing or prompting.
    dialogos.cancel();
    PromptScript avisos;   // any message fails the test
    // Called with no button; the folder listing must stay empty.
    EXPECT_FALSE(programa.dm().ExcelTable(nullptr, "Animais", "Exportar", "", &grade, t.get()));
    EXPECT_TRUE(arquivosEm(pasta.path()).isEmpty());
}

TEST_F(ExcelExport, SuggestedAndSavedFileNames)
{
    // Picks which of the three export routines a case goes through.
    enum Rotina { Grid, DBGridR, Table };
    // Expected names by case: ExcelGrid and ExcelDBGrid suggest the name plus .xlsx (Lista.xls
    // becomes Lista.xls.xlsx) while ExcelTable suggests it unchanged; on saving, .xls is not taken
    // as the suffix, ExcelDBGrid keeps a typed .XLSX, and ExcelTable writes one lower-case .xlsx
    // whatever was typed (Lista.xlsx.xlsx and Lista.XLSX both become Lista.xlsx).
    struct Caso {
        Rotina rotina;
        const char* nomeArquivo;
        const char* digitado;       // what the user leaves in the dialog, relative to the folder
        const char* sugerido;
        const char* gravado;
    } casos[] = {
        {Grid, "Lista.xls", "Lista.xls.xlsx", "Lista.xls.xlsx", "Lista.xls.xlsx"},
        {Grid, "Animais", "Planilha", "Animais.xlsx", "Planilha.xlsx"},
        {Grid, "Animais", "Planilha.xls", "Animais.xlsx", "Planilha.xls.xlsx"},
        {DBGridR, "Coletas", "Coletas.XLSX", "Coletas.xlsx", "Coletas.XLSX"},
        {Table, "Lista", "Lista", "Lista", "Lista.xlsx"},
        {Table, "Lista", "Lista.xlsx.xlsx", "Lista", "Lista.xlsx"},
        {Table, "Lista", "Lista.xls", "Lista", "Lista.xls.xlsx"},
        {Table, "Lista", "Lista.XLSX", "Lista", "Lista.xlsx"},
        {Table, "Lista", "pasta.xyz/Lista", "Lista", "pasta.xyz/Lista.xlsx"},
    };
    // The last case types a path into this folder, whose dot must not be taken as the file's
    // suffix.
    QDir().mkpath(caminho("pasta.xyz"));
    auto t = animais();
    DBGrid grade;
    montarGrade(grade, t.get());
    for (const Caso& c : casos) {
        // Empties the folder before each case, so the listing afterwards holds only this case's
        // file.
        for (const QString& f : arquivosEm(pasta.path()))
            QFile::remove(caminho(f));
        // Scripts are made inside the loop, so each case is held to exactly one dialog and one
        // success prompt.
        FileDialogScript dialogos;
        dialogos.choose(caminho(c.digitado));
        PromptScript avisos;
        avisos.answer(Prompt::Ok, "Arquivo Exportado com Sucesso!");
        // The three routines share one signature, so a pointer to member serves every case.
        auto rotina = c.rotina == Grid ? &TDM::ExcelGrid : c.rotina == Table ? &TDM::ExcelTable : &TDM::ExcelDBGrid;
        EXPECT_TRUE((programa.dm().*rotina)(nullptr, c.nomeArquivo, "Exportar", "", &grade, t.get())) << c.digitado;
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(dialogos.shown().front().fileName, QString(c.sugerido)) << c.digitado;
        EXPECT_EQ(arquivosEm(pasta.path()), QStringList{c.gravado}) << c.digitado;
    }
}

TEST_F(ExcelExport, AFailedWriteIsExplainedAndNotReportedAsSuccess)
{
    auto t = animais();
    DBGrid grade;
    montarGrade(grade, t.get());
    QPushButton botao;
    FileDialogScript dialogos;
    // The folder in this path does not exist, so the write fails.
    dialogos.choose(caminho("nao-existe/Animais.xlsx"));
    PromptScript avisos;
    // The single scripted prompt is the one about the missing folder.
    avisos.answer(Prompt::Ok, "nao-existe");
    // A failed write returns false, shows one error prompt with no success text, and still
    // re-enables the button.
    EXPECT_FALSE(programa.dm().ExcelGrid(&botao, "Animais", "Exportar", "", &grade, t.get()));
    ASSERT_EQ(avisos.shown().size(), 1u);
    EXPECT_EQ(int(avisos.shown().front().kind), int(Prompt::Kind::Error));
    EXPECT_EQ(avisos.shown().front().title, QString("Telva Informa:"));
    EXPECT_FALSE(avisos.sawText("Sucesso"));
    EXPECT_TRUE(botao.isEnabled());
}

TEST_F(ExcelExport, WideExportShowsProgressInTheStatusBarWithTheButtonDisabled)
{
    // The main window holds the progress bar and status label the export drives.
    Tfrm_Principal principal;
    // A known status text, checked to be back after the export.
    programa.dm().TextoStatus("Pronto");
    // 400 rows give several progress steps; at least three are required below.
    auto t = animais(400);
    DBGrid grade;
    montarGrade(grade, t.get());
    QPushButton botao;
    struct Passo {
        int valor;
        QString status;
        bool botaoAtivo;
    };
    std::vector<Passo> passos;
    // Records, at each change of the bar, its value, the status text and the button's state at
    // that moment.
    QObject::connect(principal.BarraProgresso, &QProgressBar::valueChanged, [&](int v) {
        passos.push_back({v, principal.TextoStatus->text(), botao.isEnabled()});
    });
    FileDialogScript dialogos;
    dialogos.choose(caminho("Largo.xlsx"));
    PromptScript avisos;
    avisos.answer(Prompt::Ok, "Sucesso");
    ASSERT_TRUE(programa.dm().ExcelGrid(&botao, "Largo", "Exportar", "", &grade, t.get()));

    ASSERT_GE(passos.size(), 3u);
    bool chegouAoFim = false;
    int anterior = -1;
    // The last recorded step is left out: it is the bar going back to 0, checked after the loop;
    // every earlier step shows Exportando..., a disabled button and non-decreasing values, and one
    // reaches 100.
    for (size_t i = 0; i + 1 < passos.size(); ++i) {
        EXPECT_EQ(passos[i].status, QString("Exportando...")) << "step " << i;
        EXPECT_FALSE(passos[i].botaoAtivo) << "step " << i;
        EXPECT_GE(passos[i].valor, anterior) << "step " << i;
        anterior = passos[i].valor;
        chegouAoFim = chegouAoFim || passos[i].valor == 100;
    }
    EXPECT_TRUE(chegouAoFim);
    EXPECT_EQ(principal.BarraProgresso->value(), 0);
    EXPECT_EQ(principal.TextoStatus->text(), QString("Pronto"));
    EXPECT_TRUE(botao.isEnabled());
    const SpreadsheetReadResult lida = SpreadsheetReader::read(caminho("Largo.xlsx"));
    ASSERT_TRUE(lida.ok);
    // 401 rows: the header plus 400 records.
    EXPECT_EQ(lida.table.rowCount(), 401);
    // Row 400 is the record with i = 399; column 1 holds the SISBOV number because Proprietário
    // was moved to column 0.
    EXPECT_EQ(lida.table.value(400, 1), QVariant(QString("105000000000399")));
}

TEST(ExcelCellFormat, TextGridCellsAreStoredByWhatTheyLookLike)
{
    // linha 1 is the title row and 2 a data row; valor is the cell's text.
    struct Caso {
        int linha;
        const char* valor;
        Kind tipo;
    } casos[] = {
        {1, "15/03/2021", Kind::Text},            // the title row is never formatted
        {1, "105150012781618", Kind::Text},
        {2, "15/03/2021", Kind::Date},
        {2, "15-03-2021", Kind::Text},
        {2, "076150012781618", Kind::Sisbov},     // keeps its leading zero
        {2, "1051500127816180", Kind::Integer},   // 16 digits: not a SISBOV number
        {2, "001278", Kind::Text},                // management number keeps its zeros
        {2, "1278", Kind::Integer},
        {2, "1.278", Kind::Text},
        {2, "NELORE", Kind::Text},
        {2, "", Kind::Text},
    };
    // Each case is checked on its own, with row and text in the failure message.
    for (const Caso& c : casos)
        EXPECT_EQ(int(TDM::ExcelCellFormat(c.linha, c.valor)), int(c.tipo)) << c.linha << " " << c.valor;

    // Written and read back: the date is a date, the zeros stay.
    QTemporaryDir pasta;
    // Auto columns leave each cell's kind to be decided from its text; the read-back shows the
    // outcome.
    StringGridSource grade;
    grade.addColumn("Data", Kind::Auto);
    grade.addColumn("Sisbov", Kind::Auto);
    grade.addColumn("Manejo", Kind::Auto);
    // Row 0 of the written sheet is the header, so this data row is read back at row 1.
    grade.addRow({"15/03/2021", "076150012781618", "001278"});
    ASSERT_TRUE(SpreadsheetWriter::write(grade, pasta.filePath("g.xlsx")).ok());
    const SpreadsheetReadResult lida = SpreadsheetReader::read(pasta.filePath("g.xlsx"));
    ASSERT_TRUE(lida.ok);
    // The date comes back as a QDate, while both values with leading zeros come back as text with
    // their zeros.
    EXPECT_EQ(lida.table.value(1, 0), QVariant(QDate(2021, 3, 15)));
    EXPECT_EQ(lida.table.value(1, 1), QVariant(QString("076150012781618")));
    EXPECT_EQ(lida.table.value(1, 2), QVariant(QString("001278")));
}
