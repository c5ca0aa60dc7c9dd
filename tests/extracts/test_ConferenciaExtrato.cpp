/*
 * Tests the check of a living-animals extract against the database, first by calling conferir
 * directly and then through the window that converts a PDF, checks it, exports a workbook and
 * clears itself. Banco seeds one farm, its linked producer, animals in the states the check tells
 * apart, and their history. extratoAnaEEmpresa builds the parsed extract those rows are compared
 * with, numbered as ExtratoTeste::animal numbers them. achar finds the check's row for serial n.
 * The window tests write PDFs with ExtratoPdfTeste into a temporary directory and answer file
 * dialogs and prompts from scripts.
 */
#include "ExtratoPdfTeste.h"
#include "ProgramFixture.h"
#include "TestDatabase.h"
#include "core/SpreadsheetReader.h"
#include "data/FbConnection.h"
#include "extracts/ConferenciaExtrato.h"
#include "extracts/Tfrm_ConferirExtratoVivos_e_Sistema.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"

#include <QAbstractItemModelTester>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// These overloads let gtest failure messages show a QString in quotes and a QStringList joined by
// " | ".
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(" | ").toStdString(); }

using namespace ConferenciaExtrato;
using ExtratoTeste::numero;

namespace {

// The database a check meets: farm 1234567 with Ana linked to it, and animals in every state the check tells
// apart; the company of the extract has no link.
struct Banco {
    // The connection is held by reference, so it must outlive the Banco. farm, ana and outro keep
    // the keys the inserts return, for the tests to compare against.
    FbConnection& c;
    int farm = 0, ana = 0, outro = 0;

    // The farm and both producers are inserted first because animal() reads farm and ana. Only Ana
    // gets an INSCRICOES link; outro has none, and the company on the extract has no row at all.
    explicit Banco(FbConnection& conn) : c(conn)
    {
        farm = c.scalar("insert into PROPRIEDADES (RAZAO_SOCIAL, ID_SISBOV) values ('FAZENDA SAO JOAO', 1234567) "
                        "returning COD_PROPRIEDADE")
                   .toInt();
        ana = c.scalar("insert into PROPRIETARIOS (NOME_PRO, CPF_CGC) values ('ANA CONCEICAO', '111.111.111-11') "
                       "returning COD_PROPRIETARIO")
                  .toInt();
        outro = c.scalar("insert into PROPRIETARIOS (NOME_PRO, CPF_CGC) values ('OUTRO', '999') returning COD_PROPRIETARIO")
                    .toInt();
        // This link is what makes Ana the farm's producer, so the check can resolve her relation
        // to farm and ana.
        c.execute("insert into INSCRICOES (COD_PROPRIEDADE, COD_PROPRIETARIO, INSCRICAO) values (:f, :p, 'ISENTO')",
                  {{"f", farm}, {"p", ana}});
        // Animal n as the extract prints it (ExtratoTeste::animal), with what the database holds differently.
        animal(1, 1);
        // The status argument separates the states: 1 for living animals, 4 for one that left, 3
        // for a dead one. Each other argument that is given replaces the extract's value.
        animal(2, 1, QDate(2019, 1, 1), {}, "AN");   // birth date and breed differ
        animal(3, 4);                                // left the farm
        animal(4, 1, {}, QDate(2021, 1, 1));         // inclusion date differs
        // 5 has no row at all.
        animal(60, 1);                               // alive here, not in the extract
        animal(61, 3);                               // dead, not in the extract
        animal(62, 1, {}, {}, {}, outro);            // alive, another producer
        animal(101, 1, {}, {}, {}, outro);           // the company's animal (the company has no link)
        // History: two collections of 1, a re-identification of 60 into 1, a death of 101, an earlier import of 1.
        for (const char* data : {"2023-01-05", "2023-06-05"}) {
            const int coleta = c.scalar("insert into COLETA (DATA, COD_PROPRIEDADE, COD_PROPRIETARIO) values (:d, :f, :p) "
                                        "returning ID_COLETA",
                                        {{"d", QString(data)}, {"f", farm}, {"p", ana}})
                                   .toInt();
            c.execute("insert into COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV) values (:c, :n)", {{"c", coleta}, {"n", numero(1)}});
        }
        const int reid = c.scalar("insert into REIDENTIFICACAO (COD_PROPRIEDADE, COD_PROPRIETARIO) values (:f, :p) "
                                  "returning ID",
                                  {{"f", farm}, {"p", ana}})
                             .toInt();
        // One row links old number 60 to new number 1, so 1 lists it in reidentificacoes and 60
        // lists it in reidentificados.
        c.execute("insert into REIDENTIFICACAO_ANIMAIS (REIDENTIFICACAO_ID, DATA_REIDENTIFICACAO, SISBOV_ANTIGO, "
                  "SISBOV_NOVO) values (:r, '2023-02-01', :a, :n)",
                  {{"r", reid}, {"a", numero(60)}, {"n", numero(1)}});
        // The death is filed under outro rather than Ana. The test still expects it in 101's
        // history, so history is looked up by animal number.
        const int morte = c.scalar("insert into MORTES (COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (:f, :p, "
                                   "'2023-03-01') returning ID",
                                   {{"f", farm}, {"p", outro}})
                              .toInt();
        c.execute("insert into MORTES_ANIMAIS (NRO_SISBOV, ID_MORTE) values (:n, :m)", {{"n", numero(101)}, {"m", morte}});
        const int pdf = c.scalar("insert into EXTRATOS_PDF (NOME_ARQUIVO) values ('x.pdf') returning ID").toInt();
        // The import time 2024-01-10 08:00:00 is the text the test expects, as "10/01/2024
        // 08:00:00", in animal 1's extratos. Only animal 1 is listed under this import.
        const int ext = c.scalar("insert into EXTRATOS (ID_PDF, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA_HORA_IMPORTACAO, "
                                 "LIBERACAO_PADRAO) values (:pdf, :f, :p, '2024-01-10 08:00:00', 'NÃO') returning ID",
                                 {{"pdf", pdf}, {"f", farm}, {"p", ana}})
                            .toInt();
        c.execute("insert into EXTRATOS_ANIMAIS (ID_EXTRATO, NRO_SISBOV, DATA_NASCIMENTO, DATA_INCLUSAO, RACA, SEXO, "
                  "COD_PROPRIEDADE, COD_PROPRIETARIO) values (:e, :n, '2020-02-02', '2020-04-03', 'NE', 'Macho', :f, :p)",
                  {{"e", ext}, {"n", numero(1)}, {"f", farm}, {"p", ana}});
    }

    // Invalid dates and an empty breed fall back to what ExtratoTeste::animal gives for n, so the
    // row differs from the extract only in the fields passed. SEXO is stored as 'Macho' on every
    // row. MANEJO is characters 8 to 13 of the 15-digit number; for n = 1 that is "000001".
    void animal(int n, int status, QDate nascimento = {}, QDate inclusao = {}, QString raca = {}, int prod = 0)
    {
        // Only the farm identifier matters here; "x" fills the producer fields, which the row does
        // not use.
        const ParserExtrato::RelacaoExtrato r = ExtratoTeste::relacao(1234567, "x", "x");
        const ParserExtrato::AnimalExtrato a = ExtratoTeste::animal(r, n);
        c.execute("insert into ANIMAIS (NRO_SISBOV, COD_PROPRIEDADE, COD_PROPRIETARIO, STATUS, DATA_NASC, DATA_INCLUSAO, "
                  "RACA, SEXO, MANEJO) values (:n, :f, :p, :s, :dn, :di, :r, 'Macho', :m)",
                  {{"n", qlonglong(a.NRO_SISBOV)},
                   {"f", farm},
                   {"p", prod ? prod : ana},
                   {"s", status},
                   {"dn", nascimento.isValid() ? nascimento : a.DT_NASCIMENTO},
                   {"di", inclusao.isValid() ? inclusao : a.DT_INCLUSAO},
                   {"r", raca.isEmpty() ? a.RACA : raca},
                   {"m", QString::number(a.NRO_SISBOV).mid(8, 6)}});
    }
};

// Both producers sit on farm 1234567: Ana with animals 1..5 and the company with 101. acrescentar
// also fills the totals, so Ana has 3 females (1, 3, 5) and 2 males.
ParserExtrato::ResultadoExtrato extratoAnaEEmpresa()
{
    ParserExtrato::ResultadoExtrato e;
    e.relacoes.push_back(ExtratoTeste::relacao(1234567, "111.111.111-11", "ANA CONCEICAO"));
    e.relacoes.push_back(ExtratoTeste::relacao(1234567, "12.345.678/0001-90", "AGRO TRES IRMAOS LTDA"));
    ExtratoTeste::acrescentar(e, 0, 1, 5);
    ExtratoTeste::acrescentar(e, 1, 101, 1);
    return e;
}

// A linear search by full registry number. It returns nullptr when the check produced no row,
// which the tests use to assert that an animal is absent.
const Animal* achar(const Resultado& r, int n)
{
    for (const Animal& a : r.animais)
        if (a.animal.NRO_SISBOV == numero(n))
            return &a;
    return nullptr;
}

} // namespace

// What the check finds for each animal, which living animals it adds, and the history it gathers.
TEST(Conferencia, FindingsMissingAnimalsAndHistory)
{
    TestDatabase db;
    Banco banco(db.conn());
    const Resultado r = conferir(db.conn(), extratoAnaEEmpresa());
    ASSERT_EQ(r.produtores.size(), 2u);
    EXPECT_EQ(r.produtores[0].codPropriedade, banco.farm);
    EXPECT_EQ(r.produtores[0].codProprietario, banco.ana);
    // The company has no link to the farm, so its relation stays unlinked.
    EXPECT_FALSE(r.produtores[1].vinculado());

    // situacao is the concatenated finding texts; for animal 2 that is two findings, hence erros
    // 2.
    const struct {
        int n;
        QString situacao;
        int erros;
    } casos[] = {
        {1, "", 0},
        {2, kNascimento + kRaca, 2},
        {3, kInativo, 1},
        {4, kInclusao, 1},
        {5, kForaDoSistema, 1},
        {60, kForaDaBnd, 1},
        {101, "", 0},
    };
    for (const auto& k : casos) {
        const Animal* a = achar(r, k.n);
        ASSERT_TRUE(a) << k.n;
        EXPECT_EQ(a->situacao, k.situacao) << k.n;
        EXPECT_EQ(a->erros, k.erros) << k.n;
    }
    // Neither the dead animal 61 nor the other producer's animal 62 is added as missing.
    EXPECT_EQ(achar(r, 61), nullptr) << "a dead animal is not missing from the extract";
    EXPECT_EQ(achar(r, 62), nullptr) << "another producer's animal is not this producer's";
    // The producer's count is of animals, not findings: 2, 3, 4, 5 and 60 make 5, although animal
    // 2 alone carries two findings.
    EXPECT_EQ(r.produtores[0].erros, 5) << "four animals with findings and one missing from the extract";
    EXPECT_EQ(r.produtores[1].erros, 0);
    // Seven rows: Ana's 1..5, the added 60, and the company's 101.
    EXPECT_EQ(r.animais.size(), 7u);

    const Animal& um = *achar(r, 1);
    EXPECT_EQ(um.coletas.count("; "), 2);
    EXPECT_EQ(um.reidentificacoes.count("; "), 1);
    EXPECT_TRUE(um.reidentificados.isEmpty());
    EXPECT_EQ(um.extratos, "10/01/2024 08:00:00");
    EXPECT_EQ(achar(r, 60)->reidentificados.count("; "), 1);
    EXPECT_TRUE(achar(r, 60)->reidentificacoes.isEmpty());
    const Animal& empresa = *achar(r, 101);
    EXPECT_EQ(empresa.mortes.count("; "), 1) << "the history of a producer without a link is still gathered";
    EXPECT_TRUE(empresa.extratos.isEmpty());
}

// A living animal missing from the extract is listed with its sex as its word, without the blanks an older
// database left around it.
TEST(Conferencia, AMissingAnimalsSexIsListedAsItsWord)
{
    TestDatabase db;
    Banco banco(db.conn());
    // Pads the stored sex with blanks on both sides, the way the older database left it.
    db.conn().execute("update ANIMAIS set SEXO = ' Macho ' where NRO_SISBOV = :n", {{"n", numero(60)}});
    const Resultado r = conferir(db.conn(), extratoAnaEEmpresa());
    ASSERT_TRUE(achar(r, 60));
    EXPECT_EQ(achar(r, 60)->animal.SEXO, "Macho");
}

// The check finds the producer the save would keep: the one whose CPF/CNPJ is the extract's once the blanks at both
// ends of each are set aside, with its living animals the extract does not list.
TEST(Conferencia, OneCpfIsOneProducerWhateverBlanksStandAroundIt)
{
    const struct {
        const char* noExtrato;
        const char* aqui;
    } casos[] = {
        {"111.111.111-11", "111.111.111-11"},
        {" 111.111.111-11", "111.111.111-11"},
        {"111.111.111-11", " 111.111.111-11"},
        {"  111.111.111-11 ", " 111.111.111-11  "},
    };
    // Each case needs a fresh database, because Banco inserts fixed rows and keys.
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string("extract \"") + k.noExtrato + "\", here \"" + k.aqui + "\"");
        TestDatabase db;
        Banco banco(db.conn());
        db.conn().execute("update PROPRIETARIOS set CPF_CGC = :c where COD_PROPRIETARIO = :p",
                          {{"c", k.aqui}, {"p", banco.ana}});
        ParserExtrato::ResultadoExtrato e;
        e.relacoes.push_back(ExtratoTeste::relacao(1234567, k.noExtrato, "ANA CONCEICAO"));
        ExtratoTeste::acrescentar(e, 0, 1, 5);
        const Resultado r = conferir(db.conn(), e);
        EXPECT_EQ(r.produtores.size(), 1u);
        EXPECT_EQ(r.produtores.at(0).codPropriedade, banco.farm);
        EXPECT_EQ(r.produtores.at(0).codProprietario, banco.ana);
        const Animal* sessenta = achar(r, 60);
        // "absent" stands in for a missing row, so the assertion fails with a readable value
        // instead of dereferencing null.
        EXPECT_EQ(sessenta ? sessenta->situacao : QString("absent"), kForaDaBnd)
            << "the producer's living animal the extract does not list";
        const Animal* um = achar(r, 1);
        EXPECT_EQ(um ? um->situacao : QString("absent"), "");
    }
}

// A check that is stopped gives nothing; a producer listed twice (two conversions) keeps its own rows.
TEST(Conferencia, StoppedCheckGivesNothing)
{
    TestDatabase db;
    Banco banco(db.conn());
    int chamadas = 0;
    // The stop callback returns true on its second call, so the check halts after it has started;
    // the result is flagged as cancelled and keeps no animals.
    const Resultado r = conferir(db.conn(), extratoAnaEEmpresa(), {}, [&] { return ++chamadas >= 2; });
    EXPECT_TRUE(r.cancelado);
    EXPECT_TRUE(r.animais.empty());
}

// ---------------------------------------------------------------- the window

namespace {

// The program fixture is created in SetUp. The temporary directory holds the PDFs and the
// workbook, and autoOk answers every prompt.
class ConferirTela : public ::testing::Test {
protected:
    std::unique_ptr<ProgramFixture> p;
    QTemporaryDir dir;
    PromptScript prompts;
    void SetUp() override
    {
        p = std::make_unique<ProgramFixture>();
        prompts.autoOk();
    }
    // The defaults match extratoAnaEEmpresa: Ana (named with accents, as printed) with animals
    // 1..5 and the company with 101. EXPECT is used rather than ASSERT because the helper returns
    // a value.
    QString pdf(QList<ExtratoPdfTeste::Produtor> produtores = {{QStringLiteral("Ana Conceição"), "111.111.111-11", 1, 5},
                                                             {"Agro Tres Irmaos Ltda", "12.345.678/0001-90", 101, 1}},
                const QString& nome = "extrato.pdf")
    {
        ExtratoPdfTeste e;
        e.produtores = produtores;
        const QString caminho = dir.filePath(nome);
        EXPECT_TRUE(e.gravar(caminho));
        return caminho;
    }
    // Collects the display text of column col for every row of the grid's model.
    static QStringList coluna(DBGrid* g, int col)
    {
        QStringList r;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            r << g->model()->index(i, col).data().toString();
        return r;
    }
};

} // namespace

// The user picks the PDF, converts it, checks it twice (the second check gives the same findings and history,
// not twice the history), reads an animal's situation, exports the workbook and clears the window.
TEST_F(ConferirTela, ConvertCheckTwiceExportAndClear)
{
    Banco banco(p->conn());
    Tfrm_ConferirExtratoVivos_e_Sistema f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Conferir Base de Animais");
    EXPECT_FALSE(f.grpAnimais->isEnabled());
    // The tester checks the animal grid's model for consistency through every reset and change
    // that follows, and aborts on the first fault.
    QAbstractItemModelTester t(f.GridAnimais->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    FileDialogScript arquivos;
    // The scripted dialog hands this path over when the edit button opens the file picker;
    // btnEditar then converts the PDF into the two relations.
    arquivos.choose(pdf());
    f.edtArquivo->clickButton();
    QTest::mouseClick(f.btnEditar, Qt::LeftButton);
    ASSERT_EQ(f.GridRelacoes->model()->rowCount(), 2);
    EXPECT_TRUE(f.btnExcel->isEnabled());

    // The second pass must give the same counts: coletas still has 2 separators, not 4, so the
    // history is not gathered twice.
    for (int vez = 0; vez < 2; ++vez) {
        QTest::mouseClick(f.btnConferir, Qt::LeftButton);
        // Producers in name order: the company first, Ana second.
        EXPECT_EQ(coluna(f.GridRelacoes, 5), (QStringList{"0", "5"})) << "pass " << vez;
        f.GridRelacoes->setCurrentIndex(f.GridRelacoes->model()->index(1, 0));
        // Ana's six rows are animals 1..5 plus 60, which the check adds.
        EXPECT_EQ(f.GridAnimais->model()->rowCount(), 6) << "pass " << vez;
        f.GridAnimais->setCurrentIndex(f.GridAnimais->model()->index(0, 0));
        EXPECT_EQ(f.resultado().animais.size(), 7u);
        EXPECT_EQ(achar(f.resultado(), 1)->coletas.count("; "), 2) << "pass " << vez;
    }
    // Animal 1: no finding, its history below.
    const QStringList memo = f.MemoErros->toPlainText().split('\n');
    EXPECT_EQ(memo.size(), 3) << f.MemoErros->toPlainText().toStdString();
    EXPECT_TRUE(memo.value(1).startsWith("Coletas: ")) << f.MemoErros->toPlainText().toStdString();
    EXPECT_EQ(memo.value(2), "Extratos: 10/01/2024 08:00:00");
    // Row 1 is animal 2, whose memo shows only its two findings, trimmed.
    f.GridAnimais->setCurrentIndex(f.GridAnimais->model()->index(1, 0));
    EXPECT_EQ(f.MemoErros->toPlainText(), (kNascimento + kRaca).trimmed());

    const QString planilha = dir.filePath("conferencia.xlsx");
    arquivos.choose(planilha);
    QTest::mouseClick(f.btnExcel, Qt::LeftButton);
    EXPECT_TRUE(prompts.sawText("Exportação Concluída!"));
    // The table read is Ana's sheet: a header plus her six animals, with animal 2 on row 2 and
    // animal 60 on row 6. Sheets are named after the farm identifier and the producer.
    const SpreadsheetReadResult lida = SpreadsheetReader::read(planilha, 1);
    ASSERT_TRUE(lida.ok) << lida.error.toStdString();
    EXPECT_EQ(lida.sheetNames, (QStringList{"1234567-AGRO TRES IRMAOS LTDA", "1234567-ANA CONCEICAO"}));
    EXPECT_EQ(lida.table.text(0, 0), QStringLiteral("Nº Sisbov"));
    EXPECT_EQ(lida.table.text(0, 16), "ReligarDesligar");
    EXPECT_EQ(lida.table.rowCount(), 7);
    EXPECT_EQ(lida.table.text(2, 7), kNascimento + kRaca);
    EXPECT_EQ(lida.table.text(6, 7), kForaDaBnd);

    // Clearing empties the relations and the file name, and disables Cancelar because nothing is
    // left to clear.
    ASSERT_TRUE(f.btnCancelar->isEnabled());
    QTest::mouseClick(f.btnCancelar, Qt::LeftButton);
    EXPECT_EQ(f.GridRelacoes->model()->rowCount(), 0);
    EXPECT_TRUE(f.edtArquivo->text().isEmpty());
    EXPECT_FALSE(f.btnCancelar->isEnabled()) << "nothing left to clear";
}

// Checking another extract in the same window: "Cancelar" is at hand after a conversion, and a second
// conversion shows the second extract only, not both.
TEST_F(ConferirTela, AnotherExtractReplacesTheFirst)
{
    Tfrm_ConferirExtratoVivos_e_Sistema f;
    f.show();
    EXPECT_FALSE(f.btnCancelar->isEnabled()) << "nothing to clear yet";
    FileDialogScript arquivos;
    arquivos.choose(pdf());
    f.edtArquivo->clickButton();
    QTest::mouseClick(f.btnEditar, Qt::LeftButton);
    ASSERT_EQ(f.GridRelacoes->model()->rowCount(), 2);
    EXPECT_TRUE(f.btnCancelar->isEnabled());
    QTest::mouseClick(f.btnConferir, Qt::LeftButton);
    EXPECT_TRUE(f.btnCancelar->isEnabled());

    // The second PDF holds one producer with animals 200..202. Converting it must replace the
    // first extract, not add to it.
    arquivos.choose(pdf({{"Bruno Souza", "222.222.222-22", 200, 3}}, "outro.pdf"));
    f.edtArquivo->clickButton();
    QTest::mouseClick(f.btnEditar, Qt::LeftButton);
    // The name appears in capitals, although the PDF printed it in mixed case.
    EXPECT_EQ(coluna(f.GridRelacoes, 0), QStringList{"BRUNO SOUZA"});
    EXPECT_EQ(f.resultado().animais.size(), 3u);
    EXPECT_EQ(coluna(f.GridRelacoes, 5), QStringList{"0"}) << "no findings before a check";
    EXPECT_TRUE(f.btnCancelar->isEnabled());

    QTest::mouseClick(f.btnCancelar, Qt::LeftButton);
    EXPECT_EQ(f.GridRelacoes->model()->rowCount(), 0);
    EXPECT_EQ(f.GridAnimais->model()->rowCount(), 0);
    // With nothing loaded, export is disabled as well.
    EXPECT_FALSE(f.btnExcel->isEnabled());
}
