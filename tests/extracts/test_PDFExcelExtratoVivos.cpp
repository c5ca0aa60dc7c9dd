// "Converter Extrato de Vivos para Excel": an extract of living animals, from a file or the report server,
// into a workbook of the producers the user marks.
#include "Controles.h"
#include "FakeHttpServer.h"
#include "FerramentasTeste.h"
#include "PdfFixture.h"
#include "ProgramFixture.h"
#include "ZipEntrada.h"
#include "core/SpreadsheetReader.h"
#include "extracts/PlanilhaExtratoVivos.h"
#include "tools/Tfrm_ListaAptasConsulta.h"
#include "extracts/Tfrm_PDFExcelExtratoVivos.h"
#include "platform/ProgramFolder.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QComboBox>
#include <QGroupBox>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Builds one animal line of a living-animals extract: serial, two dates, breed, sex and a trailing
// flag; the first date is the one exported as the birth date.
QString animal(int n, const char* sexo)
{
    return QStringLiteral("%1 01/02/2020 Nelore %2 03/04/2020 S").arg(numeroSerie(n)).arg(QString::fromUtf8(sexo));
}

// An extract of farm 654321 with three producers: Bruno (two animals), Ana (one animal, management
// number 123) and Carla (none).
bool escreverExtrato(const QString& caminho)
{
    // Carla's block has totals but no animal lines, which gives a producer whose sheet holds only
    // a header.
    return PdfFixture()
        .lines({"Entidade Certificadora: Certificadora Brasil Ltda",
                QString::fromUtf8("Propriedade: FAZENDA BOA VISTA Nirf / Incra: 12345678 Cód. Propriedade: 654321"),
                QString::fromUtf8("Município: Poxoréu UF: MT"), QString::fromUtf8("Proprietário dos Animais (Produtor)"),
                "Nome: Bruno Souza CPF/CNPJ: 222.222.222-22", animal(20, "Macho"), animal(10, "Fêmea"),
                QString::fromUtf8("Total Fêmea: 1 Total Macho: 1"),
                QString::fromUtf8("Proprietário dos Animais (Produtor)"),
                QString::fromUtf8("Nome: Ana Conceição CPF/CNPJ: 111.111.111-11"), animal(123, "Macho"),
                QString::fromUtf8("Total Fêmea: 0 Total Macho: 1"),
                QString::fromUtf8("Proprietário dos Animais (Produtor)"), "Nome: Carla Dias CPF/CNPJ: 333.333.333-33",
                QString::fromUtf8("Total Fêmea: 0 Total Macho: 0")})
        .write(caminho);
}

// Returns every cell of row r as text, so header and data rows compare whole.
QStringList linha(const SpreadsheetTable& t, int r)
{
    QStringList out;
    for (int c = 0; c < t.columnCount(); ++c)
        out << t.text(r, c);
    return out;
}

} // namespace

TEST(PlanilhaExtratoVivos, SheetNameKeepsTheIdentifierAndFitsTheProducer)
{
    struct Caso {
        qint64 id;
        const char* produtor;
        const char* aba;
    };
    // Each case passes through nomeAba and then the writer's own name cleaning: in these cases
    // accents drop, ':', '[', ']', '*' and '?' vanish, '/' and '\\' become '_', and the identifier
    // with its dash stays.
    const Caso casos[] = {
        {654321, "ANA", "654321-ANA"},
        {654321, "JOSÉ: [A/B]*?", "654321-JOSE A_B"},
        {1, "A\\B", "1-A_B"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(SpreadsheetWriter::sheetNames({PlanilhaExtratoVivos::nomeAba(c.id, QString::fromUtf8(c.produtor))}),
                  QStringList{QString::fromUtf8(c.aba)})
            << c.produtor;
    // Six digits leave 25 characters for the name; the writer then cuts the whole to 31.
    for (const char* produtor : {"AGROPECUARIA TRES IRMAOS REUNIDOS LTDA", "JOSÉ: [A/B]*? DA SILVA SAURO PEREIRA"}) {
        // nomeAba alone may reach 32 characters, the seven of "654321-" plus 25; the writer's
        // result must equal a plain left(31).trimmed(), so nomeAba leaves no forbidden character
        // for the writer to change.
        const QString aba = PlanilhaExtratoVivos::nomeAba(654321, QString::fromUtf8(produtor));
        EXPECT_TRUE(aba.startsWith("654321-")) << aba.toStdString();
        EXPECT_LE(aba.size(), 32) << aba.toStdString();
        const QString escrita = SpreadsheetWriter::sheetNames({aba}).first();
        EXPECT_EQ(escrita, aba.left(31).trimmed());
        for (QChar proibido : QStringLiteral("/\\?[]*:"))
            EXPECT_FALSE(aba.contains(proibido)) << aba.toStdString();
    }
}

class PDFExcelExtratoVivos : public ::testing::Test {
protected:
    ProgramFixture p;
    PromptScript prompts;
    FileDialogScript dialogos;
    // Declared after p, so the program folder exists when the path is built; the PDF itself is
    // written in SetUp.
    QString extrato = QDir(p.pasta()).filePath("extrato.pdf");
    Tfrm_PDFExcelExtratoVivos w;

    void SetUp() override
    {
        ASSERT_TRUE(escreverExtrato(extrato));
        w.show();
    }
    QString arquivo(const QString& nome) const { return QDir(p.pasta()).filePath(nome); }

    // Loads the extract as a user does: the file dialog returns extrato, then Converter Dados
    // parses it into the producer grid.
    void converterArquivo()
    {
        dialogos.choose(extrato);
        clicarBotaoDaCaixa(w.edtArquivo);
        clicar(controlePorNome<QPushButton>(&w, "Converter Dados"));
    }
    // Marks the producer on the grid's row, as a user double-clicks it.
    void marcar(int linhaGrade)
    {
        // The single click makes the row current before the double click toggles its mark.
        clicarLinha(w.GridRelacoes, linhaGrade);
        duploCliqueLinha(w.GridRelacoes, linhaGrade);
    }
    // Each entry is the producer name from column 0 and its mark flag from column 5, S or N.
    QStringList produtores() const
    {
        QStringList out;
        for (int r = 0; r < w.GridRelacoes->model()->rowCount(); ++r)
            out << w.GridRelacoes->model()->index(r, 0).data().toString() + " " +
                       w.GridRelacoes->model()->index(r, 5).data().toString();
        return out;
    }
    SpreadsheetReadResult exportar(int modelo, const QString& nome)
    {
        w.BoxModeloExcel->setCurrentIndex(modelo);
        dialogos.choose(arquivo(nome));
        prompts.answer(Prompt::Ok, QString::fromUtf8("Exportação em Excel Concluída com Sucesso!"));
        clicar(controlePorNome<QPushButton>(&w, "Arquivo Excel"));
        return SpreadsheetReader::read(arquivo(nome), 0);
    }
};

TEST_F(PDFExcelExtratoVivos, MarkedProducersGoOneSheetEachOrAllInOne)
{
    converterArquivo();
    // Names come upper-case without accents and sorted by name, though the PDF lists Bruno first;
    // nobody is marked yet.
    EXPECT_EQ(produtores(), QStringList({QString::fromUtf8("ANA CONCEICAO N"), "BRUNO SOUZA N", "CARLA DIAS N"}));
    EXPECT_EQ(controlePorNome<QLineEdit>(&w, "ID Sisbov")->text(), "654321");
    EXPECT_EQ(controlePorNome<QLineEdit>(&w, QString::fromUtf8("Município"))->text(), "POXOREU");
    EXPECT_TRUE(w.btnExcel->isEnabled());

    // Nothing marked: the export says so and writes nothing.
    prompts.answer(Prompt::Ok, "Nenhum Produtor foi marcado");
    clicar(controlePorNome<QPushButton>(&w, "Arquivo Excel"));
    // Only the dialog from converterArquivo was shown, so the export with nothing marked never
    // asked for a file.
    EXPECT_TRUE(dialogos.shown().size() == 1);

    // A double click marks, a second unmarks; marked rows are highlighted.
    marcar(0);
    // Three toggles leave Ana marked; Carla is toggled once and Bruno not at all.
    marcar(0);
    marcar(0);
    marcar(2);
    EXPECT_EQ(produtores(), QStringList({QString::fromUtf8("ANA CONCEICAO S"), "BRUNO SOUZA N", "CARLA DIAS S"}));
    // A marked row takes its background from DM->Repasse.CorDestaque; unmarked rows have no
    // background value.
    EXPECT_EQ(w.GridRelacoes->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), DM->Repasse.CorDestaque);
    EXPECT_FALSE(w.GridRelacoes->model()->index(1, 0).data(Qt::BackgroundRole).isValid());

    const SpreadsheetReadResult separadas = exportar(1, "separadas.xlsx");
    ASSERT_TRUE(separadas.ok) << separadas.error.toStdString();
    EXPECT_EQ(dialogos.shown().back().fileName, "Extrato de Vivos Em Excel.xlsx");
    // Only marked producers get sheets, in grid order; Ana's holds a header and her single animal,
    // so 2 rows.
    EXPECT_EQ(separadas.sheetNames, QStringList({QString::fromUtf8("654321-ANA CONCEICAO"), "654321-CARLA DIAS"}));
    ASSERT_EQ(separadas.table.rowCount(), 2);
    EXPECT_EQ(linha(separadas.table, 0), QStringList({QString::fromUtf8("Nº Sisbov"), QString::fromUtf8("Nº Manejo"),
                                                      "Nascimento", QString::fromUtf8("Inclusão"), QString::fromUtf8("Raça"),
                                                      "Sexo"}));
    EXPECT_EQ(separadas.table.text(1, 0), QString::number(numeroSerie(123)));
    // The management number is the number 123 shown with six digits.
    EXPECT_EQ(separadas.table.value(1, 1), QVariant(123LL));
    // The styles part of the package carries that six-digit number format.
    EXPECT_TRUE(zipEntry(arquivo("separadas.xlsx"), "xl/styles.xml").contains("formatCode=\"000000\""));
    EXPECT_EQ(separadas.table.text(1, 2), "01/02/2020");
    const SpreadsheetReadResult carla = SpreadsheetReader::read(arquivo("separadas.xlsx"), 1);
    // Carla's sheet holds only the header row.
    EXPECT_EQ(carla.table.rowCount(), 1);

    // Marking Bruno leaves all three marked; the single sheet has a header, Ana's animal and
    // Bruno's two, Carla adding none: 4 rows.
    marcar(1);
    const SpreadsheetReadResult todos = exportar(0, "todos.xlsx");
    ASSERT_TRUE(todos.ok) << todos.error.toStdString();
    EXPECT_EQ(todos.sheetNames, QStringList({"Todos"}));
    ASSERT_EQ(todos.table.rowCount(), 4);
    EXPECT_EQ(linha(todos.table, 0).mid(0, 6), QStringList({"Certificadora", "ID Sisbov", "Propriedade Rural", "CPF/CNPJ",
                                                            "Produtor Rural", QString::fromUtf8("Nº Sisbov")}));
    // Each animal row repeats certifier, identifier, farm, document and producer, upper-case,
    // before the animal columns; here the management number reads as the text 123.
    EXPECT_EQ(linha(todos.table, 1).mid(0, 7),
              QStringList({"CERTIFICADORA BRASIL LTDA", "654321", "FAZENDA BOA VISTA", "111.111.111-11",
                           QString::fromUtf8("ANA CONCEICAO"), QString::number(numeroSerie(123)), "123"}));
    // Bruno's animals follow, in number order; Carla has none.
    EXPECT_EQ(todos.table.text(2, 5), QString::number(numeroSerie(10)));
    EXPECT_EQ(todos.table.text(3, 5), QString::number(numeroSerie(20)));
    prompts.expectAllUsed();

    // "Cancelar" after a conversion clears the boxes and the tables.
    converterArquivo();
    // A fresh conversion refills the grid so Cancelar has something to clear.
    EXPECT_EQ(w.GridRelacoes->model()->rowCount(), 3);
    clicar(controlePorNome<QPushButton>(&w, "Cancelar"));
    EXPECT_EQ(w.GridRelacoes->model()->rowCount(), 0);
    EXPECT_TRUE(w.edtArquivo->text().isEmpty());
    EXPECT_FALSE(w.btnExcel->isEnabled());
}

TEST_F(PDFExcelExtratoVivos, TheSourceMustBeOneFileOrOneIdentifier)
{
    prompts.answer(Prompt::Ok, QString::fromUtf8("Nenhuma opção de Conversão foi informada."))
        .answer(Prompt::Ok, "Decida se deseja importar o Arquivo que foi informado ou o IDSisbov:");
    // With neither a file nor an identifier the first message appears; with both the second
    // appears and nothing is loaded.
    clicar(controlePorNome<QPushButton>(&w, "Converter Dados"));
    dialogos.choose(extrato);
    clicarBotaoDaCaixa(w.edtArquivo);
    digitar(w.edtIDSisbov, "654321");
    clicar(controlePorNome<QPushButton>(&w, "Converter Dados"));
    EXPECT_EQ(w.GridRelacoes->model()->rowCount(), 0);
    // A double click empties the file box without opening the dialog.
    QTest::mouseDClick(w.edtArquivo, Qt::LeftButton);
    EXPECT_TRUE(w.edtArquivo->text().isEmpty());
    // Choosing a file empties the identifier.
    dialogos.choose(extrato);
    clicarBotaoDaCaixa(w.edtArquivo);
    EXPECT_TRUE(w.edtIDSisbov->text().isEmpty());
    // Two dialogs in all, both from file choices: the double click opened none.
    EXPECT_EQ(dialogos.shown().size(), 2u);
    prompts.expectAllUsed();
}

TEST_F(PDFExcelExtratoVivos, TheIdentifierComesFromTheEligibleListOrTheFarms)
{
    converterArquivo();
    p.conn().execute("insert into LISTA_APTAS (ID, UF, ID_SISBOV, RAZAO_SOCIAL, NOME_PRO, INSCRICAO) "
                "values (1, 'MT', 987654, 'SITIO', 'ZECA', '1')");
    FormScript forms;
    // The first click answers Yes and opens the eligible list, the second No and opens the farm
    // chooser.
    prompts.answer(Prompt::Yes, "Pesquisar na Lista de Aptas?").answer(Prompt::No, "Pesquisar na Lista de Aptas?");
    forms.then([](QDialog* f) {
        EXPECT_TRUE(qobject_cast<Tfrm_ListaAptasConsulta*>(f));
        // Pressing select in the scripted form takes the current row, whose ID_SISBOV is the
        // 987654 inserted above.
        qobject_cast<PadraoConsulta*>(f)->btnSelecionarClick();
    });
    clicarBotaoDaCaixa(w.edtIDSisbov);
    EXPECT_EQ(w.edtIDSisbov->text(), "987654");
    // Choosing clears the extract shown.
    EXPECT_EQ(w.GridRelacoes->model()->rowCount(), 0);
    // The farm chooser, cancelled: no identifier.
    forms.reject();
    // Rejecting the farm chooser clears the identifier left by the previous choice.
    clicarBotaoDaCaixa(w.edtIDSisbov);
    EXPECT_TRUE(w.edtIDSisbov->text().isEmpty());
    EXPECT_EQ(forms.shownClasses(), QStringList({"Tfrm_ListaAptasConsulta", "Tfrm_PropriedadesConsulta"}));
}

TEST_F(PDFExcelExtratoVivos, AnExtractDownloadedByTheFarmIdentifier)
{
    FakeHttpServer servidor;
    ASSERT_TRUE(servidor.start());
    QFile f(extrato);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    QByteArray rota;
    // Records the requested target and serves the extract only when it ends with the identifier
    // 654321; any other target gets a 404.
    servidor.handler = [&](const FakeHttpRequest& r) {
        rota = r.target;
        return r.target.endsWith("=654321") ? FakeHttpResponse::withBody(pdf, "application/pdf")
                                            : FakeHttpResponse::withBody("nada", "text/plain", 404);
    };
    {
        // The scope ends before the window reads the setting, and QSettings writes the value to
        // the ini file when destroyed.
        QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
        ini.setValue("Relatorios/Endereco", servidor.baseUrl() + "/reports/rwservlet");
    }
    digitar(w.edtIDSisbov, "654321");
    clicar(controlePorNome<QPushButton>(&w, "Converter Dados"));
    // The request is the configured address plus a query naming the report and passing the
    // identifier typed in the box.
    EXPECT_EQ(rota, "/reports/rwservlet?sisbov_new&extrato_de_animais_vivos.rdf&p_id_propriedade=654321");
    // The downloaded extract is the same PDF as the file, so the same three producers appear.
    EXPECT_EQ(w.GridRelacoes->model()->rowCount(), 3);

    // A farm the server does not know: the failure is told and the window is usable again.
    w.edtIDSisbov->setText("111");
    // Identifier 111 gets the 404, which is reported; afterwards the options group is enabled
    // again and cancel stays disabled.
    prompts.answer(Prompt::Ok, QString::fromUtf8("não pôde ser baixado"));
    clicar(controlePorNome<QPushButton>(&w, "Converter Dados"));
    EXPECT_TRUE(w.grpOpcoes->isEnabled());
    EXPECT_FALSE(w.btnCancelar->isEnabled());
    prompts.expectAllUsed();
}

TEST_F(PDFExcelExtratoVivos, ADocumentThatIsNoExtractIsExplainedAndShowsNothing)
{
    converterArquivo();
    ASSERT_EQ(w.GridRelacoes->model()->rowCount(), 3);
    const QString outro = arquivo("outro.pdf");
    // A PDF whose text is not an extract: the message mentions Extrato de Animais, the three
    // producers loaded before are cleared and the Excel button is disabled.
    ASSERT_TRUE(PdfFixture().line("Nota fiscal de venda").write(outro));
    dialogos.choose(outro);
    clicarBotaoDaCaixa(w.edtArquivo);
    prompts.answer(Prompt::Ok, "Extrato de Animais");
    clicar(controlePorNome<QPushButton>(&w, "Converter Dados"));
    EXPECT_EQ(w.GridRelacoes->model()->rowCount(), 0);
    EXPECT_FALSE(w.btnExcel->isEnabled());
    EXPECT_TRUE(w.grpOpcoes->isEnabled());
    prompts.expectAllUsed();
}
