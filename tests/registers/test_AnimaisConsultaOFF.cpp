/*
 * Tests the window that queries animals by number, and the ConsultaOFF helpers behind it. Each
 * fixture test starts a fake registry, writes its address, certificate and login into the ini file
 * and fixes the clock. It then drives the window as a user would: paste into MemoLista, click
 * btnExportar (the "Buscar" button), wait until consultando() turns false, and read the grid by
 * column title. The registry's canned animals and fixed responses decide the rows and prompts, and
 * FileDialogScript and PromptScript answer the dialogs the window opens. The last test calls the
 * static list parser and number formatter directly.
 */
#include "FakeRegistry.h"
#include "ProgramFixture.h"
#include "core/WsSISBOV.h"
#include "platform/ProgramFolder.h"
#include "registers/animals/ConsultaOFF.h"
#include "registers/animals/Tfrm_AnimaisConsultaOFF.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

// Lets gtest show a failed QString comparison as quoted text instead of raw bytes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kConhecido = "105350400012347";
const QString kOutro = "105350400012355";
// Only the first two numbers are ever inserted into the fake registry, so the registry answers
// this one as not found.
const QString kDesconhecido = "105350400099999";

// A row of the grid as the user reads it, by column title.
QMap<QString, QString> linha(DBGrid* g, int row)
{
    // Keyed by header title, so if two columns shared a title only the later one would be kept.
    QMap<QString, QString> r;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        r.insert(g->model()->headerData(c, Qt::Horizontal).toString(), g->model()->index(row, c).data().toString());
    return r;
}

int colunaDe(DBGrid* g, const QString& titulo)
{
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (g->model()->headerData(c, Qt::Horizontal).toString() == titulo)
            return c;
    // -1 when no header matches, which would make the later index() calls invalid.
    return -1;
}

class ConsultaOFFTela : public ::testing::Test {
protected:
    FakeRegistry reg;
    std::unique_ptr<ProgramFixture> p;

    void SetUp() override
    {
        // Every test needs the shared TLS material, and the error text explains why it could not
        // be built.
        ASSERT_TRUE(TestTls::instance().ok) << TestTls::instance().error.toStdString();
        ASSERT_TRUE(reg.start());
        WebAccess::limparProxy();
        p = std::make_unique<ProgramFixture>(false);
        configurar(true);
        // A fixed clock makes values computed from today, such as the DIA column, the same on
        // every run.
        Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    }
    // An empty QDateTime clears the fixed time so later tests see the real clock.
    void TearDown() override { Clock::setFixed({}); }

    void configurar(bool comLogin)
    {
        QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
        ini.setValue("WebService/Endereco", reg.endpoint());
        ini.setValue("Internet/Certificados", TestTls::instance().certFile);
        // With comLogin false, user and password are written empty, which the second test expects
        // the window to treat as a missing login.
        ini.setValue("WebService/Usuario", comLogin ? "12345678000199" : "");
        ini.setValue("WebService/Senha", comLogin ? "segredo" : "");
    }

    static void colar(Tfrm_AnimaisConsultaOFF& f, const QString& texto)
    {
        QApplication::clipboard()->setText(texto);
        f.MemoLista->setFocus();
        // The text goes through the clipboard and the Paste shortcut, so it reaches the memo the
        // way a user's paste does.
        QTest::keySequence(f.MemoLista, QKeySequence::Paste);
    }
    static bool buscar(Tfrm_AnimaisConsultaOFF& f)
    {
        QTest::mouseClick(f.btnExportar, Qt::LeftButton);
        // False only when waitUntil gives up, so callers ASSERT on it to stop before reading a
        // half-filled grid.
        return waitUntil([&] { return !f.consultando(); });
    }
};

} // namespace

// The user pastes a list, clicks "Buscar" and reads the answers: found numbers with their data in number
// order, unknown numbers as not found (never as valid), dates the registry did not give left empty.
TEST_F(ConsultaOFFTela, PastedListAnsweredInTheGrid)
{
    // A birth date that is empty, a release date that cannot exist, an identification date in
    // day/month form and a "null" definitive number: all three dates must come out empty, and
    // Número shows only the plain number.
    FakeAnimal semDatas = FakeAnimal::completo(kOutro);
    semDatas.campos["dataNascimento"] = "";
    semDatas.campos["dataLiberacaoAbate"] = "2019-13-45";
    semDatas.campos["dataIdentificacao"] = "14/03/2019";
    semDatas.campos["numeroDefinitivo"] = "null";
    reg.animais.insert(kConhecido, FakeAnimal::completo(kConhecido));
    reg.animais.insert(kOutro, semDatas);

    Tfrm_AnimaisConsultaOFF f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Consulta Animal");
    // Fatal mode aborts the test on the first model rule the grid's model breaks while rows are
    // added or replaced.
    QAbstractItemModelTester tester(f.GridAnimais->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Trailing spaces are trimmed, while "abc", the spaced digits and the blank lines are dropped,
    // so exactly three numbers are asked.
    colar(f, kOutro + "\n" + kDesconhecido + "   \nabc\n1053 5040 0012\n\n" + kConhecido + "\n");
    ASSERT_TRUE(buscar(f));

    QStringList pedidos = reg.numerosPedidos();
    // Calls may run in parallel, so requests arrive in no fixed order; sorting compares them as a
    // set.
    pedidos.sort();
    EXPECT_EQ(pedidos, QStringList({kConhecido, kOutro, kDesconhecido}));
    DBGrid* g = f.GridAnimais;
    // Rows come in number order, not paste order: kConhecido, then kOutro, then kDesconhecido.
    ASSERT_EQ(g->model()->rowCount(), 3);
    const auto conhecido = linha(g, 0);
    // The 15 digits are shown in groups of 3, 2, 3, 3 and 3, with the last digit after " - ":
    // 105350400012347 becomes "105  35  040  001 234 - 7".
    EXPECT_EQ(conhecido["Nº Sisbov"], "105  35  040  001 234 - 7");
    EXPECT_EQ(conhecido["Nascimento"], "02/11/2018");
    EXPECT_EQ(conhecido["Raça"], "NELORE");
    EXPECT_EQ(conhecido["Sexo"], "Macho");
    EXPECT_EQ(conhecido["Inclusão"], "20/03/2019");
    EXPECT_EQ(conhecido["Identificação"], "14/03/2019");
    EXPECT_EQ(conhecido["Liberação"], "12/07/2019");
    // The short number and the different definitive number are joined with " | ".
    EXPECT_EQ(conhecido["Número"], "40001234 | " + kConhecido);
    EXPECT_EQ(conhecido["Tipo Brinco"], "BRINCO");
    EXPECT_EQ(conhecido["Status"], "1");
    EXPECT_EQ(conhecido["DIA"], "90");

    const auto outro = linha(g, 1);
    EXPECT_EQ(outro["Nº Sisbov"], "105  35  040  001 235 - 5");
    EXPECT_EQ(outro["Nascimento"], "") << "a date the registry did not give is not today";
    EXPECT_EQ(outro["Liberação"], "");
    EXPECT_EQ(outro["Identificação"], "");
    EXPECT_EQ(outro["Número"], "40001235");
    EXPECT_EQ(outro["Status"], "1");

    const auto desconhecido = linha(g, 2);
    EXPECT_EQ(desconhecido["Nº Sisbov"], "105  35  040  009 999 - 9");
    EXPECT_EQ(desconhecido["Status"], QString("Não encontrado"));
    for (const char* vazio : {"Nascimento", "Raça", "Sexo", "Inclusão", "Número", "Tipo Brinco"})
        EXPECT_EQ(desconhecido[QString::fromUtf8(vazio)], "") << vazio;
    const int status = colunaDe(g, "Status");
    // Only a not-found status is painted red and carries the registry's code and message as a
    // tooltip; found rows have no foreground role.
    EXPECT_EQ(g->model()->index(2, status).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(g->model()->index(2, status).data(Qt::ToolTipRole).toString(),
              QString("ANI-0001: Animal não encontrado na BND."));
    EXPECT_FALSE(g->model()->index(0, status).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(f.lblSituacao->text(), QString("3 de 3 números consultados: 2 encontrados, 1 não encontrados."));
    EXPECT_TRUE(f.btnExportar->isEnabled());
    EXPECT_FALSE(f.btnCancelar->isEnabled());

    // A new query replaces the rows.
    f.MemoLista->clear();
    // The second query must replace the grid's rows rather than add to them.
    colar(f, kConhecido);
    ASSERT_TRUE(buscar(f));
    EXPECT_EQ(g->model()->rowCount(), 1);

    // Export of what is shown.
    QTemporaryDir dir;
    FileDialogScript arquivos;
    // The dialog suggests an .xls name, yet the file is written to whatever path the user picks.
    arquivos.choose(dir.filePath("consulta.xlsx"));
    PromptScript prompts;
    prompts.autoOk();
    QTest::mouseClick(f.btnExcelAnimais, Qt::LeftButton);
    ASSERT_EQ(arquivos.shown().size(), 1u);
    EXPECT_EQ(arquivos.shown()[0].fileName, "Pesquisa OFF de Animais.xls");
    EXPECT_EQ(arquivos.shown()[0].caption, "Consulta Animal");
    EXPECT_TRUE(QFile::exists(dir.filePath("consulta.xlsx")));
}

// Lists that ask nothing, and an installation without the registry's login.
TEST_F(ConsultaOFFTela, NothingAskedWithoutNumbersOrLogin)
{
    Tfrm_AnimaisConsultaOFF f;
    f.show();
    // Neither line holds a number, so no request is made and the grid stays empty without any
    // prompt.
    colar(f, "abc\n12 34\n\n");
    ASSERT_TRUE(buscar(f));
    EXPECT_EQ(f.GridAnimais->model()->rowCount(), 0);

    configurar(false);
    Tfrm_AnimaisConsultaOFF semLogin;
    semLogin.show();
    colar(semLogin, kConhecido);
    PromptScript prompts;
    // Without a login the window warns and names the ini section and keys to fill in, and sends
    // nothing.
    prompts.answer(Prompt::Ok, "Varnel.ini, seção [WebService], chaves Usuario e Senha");
    ASSERT_TRUE(buscar(semLogin));
    prompts.expectAllUsed();
    EXPECT_EQ(reg.server.requestCount(), 0);
}

// A failure ends the query with a message naming it; the numbers answered before it stay in the grid.
TEST_F(ConsultaOFFTela, FailureStopsTheQueryWithAMessage)
{
    reg.animais.insert(kConhecido, FakeAnimal::completo(kConhecido));
    // The unknown number gets a SOAP fault with HTTP 500, which ends the whole query.
    reg.respostasFixas.insert(kDesconhecido, FakeHttpResponse::withBody(
                                                 FakeRegistry::falha("soapenv:Server", "Senha expirada"), "text/xml", 500));
    {
        // One call at a time: the known number is answered before the failing one is asked, on any machine.
        QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
        ini.setValue("WebService/Paralelas", 1);
    }
    Tfrm_AnimaisConsultaOFF f;
    f.show();
    colar(f, kConhecido + "\n" + kDesconhecido);
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "A consulta ao registro foi interrompida: O registro recusou a consulta: Senha expirada");
    ASSERT_TRUE(buscar(f));
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
    // The message counts the numbers answered before the failure, and the fault code appears only
    // in the details.
    EXPECT_TRUE(prompts.shown()[0].text.contains(QString("1 de 2 números consultados")));
    EXPECT_TRUE(prompts.shown()[0].details.contains("soapenv:Server"));
    ASSERT_EQ(f.GridAnimais->model()->rowCount(), 1);
    EXPECT_EQ(linha(f.GridAnimais, 0)["Raça"], "NELORE");
}

// "Cancelar" stops a long query; the window answers while it runs, and closing it leaves the table empty
// and linked to the extract again.
TEST_F(ConsultaOFFTela, CancelAndClose)
{
    // A 200 ms delay on each of 60 numbers keeps the query running long enough to click Cancelar
    // partway through.
    reg.latenciaMs = 200;
    QStringList lista;
    for (int i = 0; i < 60; ++i)
        lista << QString("1053504%1").arg(i, 8, 10, QChar('0'));
    Tfrm_AnimaisConsultaOFF f;
    f.show();
    colar(f, lista.join('\n'));
    QTest::mouseClick(f.btnExportar, Qt::LeftButton);
    EXPECT_TRUE(f.consultando());
    EXPECT_FALSE(f.btnExportar->isEnabled());
    // While a query runs, Buscar is disabled and the list is read-only, so the numbers being asked
    // cannot change.
    EXPECT_TRUE(f.MemoLista->isReadOnly());
    ASSERT_TRUE(waitUntil([&] { return f.GridAnimais->model()->rowCount() >= 5; }));
    QTest::mouseClick(f.btnCancelar, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !f.consultando(); }));
    EXPECT_TRUE(f.lblSituacao->text().startsWith("Consulta cancelada.")) << f.lblSituacao->text().toStdString();
    EXPECT_LT(f.GridAnimais->model()->rowCount(), 60);
    EXPECT_TRUE(f.btnExportar->isEnabled());
    // After the query the animal table is no longer filtered by the relations table.
    EXPECT_EQ(DM->MemTableAnimais->masterSource(), nullptr);

    // Closing in the middle of a new query of other numbers: its first calls (one batch) went out, nothing
    // after them. Only the new numbers are counted: on a loaded machine the cancelled calls may still reach
    // the server late.
    QStringList outra;
    for (int i = 0; i < 60; ++i)
        outra << QString("1053505%1").arg(i, 8, 10, QChar('0'));
    f.MemoLista->clear();
    colar(f, outra.join('\n'));
    QTest::mouseClick(f.btnExportar, Qt::LeftButton);
    EXPECT_TRUE(f.consultando());
    // Closing while calls are pending must stop the query, empty the table and restore its
    // master-detail link, all before reject returns.
    f.reject();
    EXPECT_TRUE(DM->MemTableAnimais->isEmpty());
    EXPECT_EQ(DM->MemTableAnimais->masterSource(), DM->MemTableRelacoes);
    EXPECT_EQ(DM->MemTableAnimais->masterFields(), "PROPRIEDADE_IDSISBOV;PROPRIETARIO_CGC");
    EXPECT_EQ(DM->MemTableAnimais->detailFields(), "IDSISBOV;CGC");
    EXPECT_EQ(DM->MemTableAnimais->indexFieldNames(), "NRO_SISBOV");
    // The condition is never true, so this only waits 600 ms to let late calls reach the server
    // before the count.
    waitUntil([] { return false; }, 600);
    const QStringList pedidos = reg.numerosPedidos();
    // At most 10 of the new numbers may reach the server; a higher count would mean calls kept
    // going after the window closed.
    EXPECT_LE(std::count_if(pedidos.begin(), pedidos.end(), [&](const QString& n) { return outra.contains(n); }), 10)
        << "no further numbers are sent after closing";
    EXPECT_TRUE(DM->MemTableAnimais->isEmpty());
}

TEST(ConsultaOFF, NumbersOfTheListAndOfTheReply)
{
    // Lines are trimmed, and text, spaced digits, blank lines and the 20-digit value are dropped,
    // while short and signed numbers such as "-7" and "42" are kept.
    EXPECT_EQ(ConsultaOFF::numerosDaLista(" 105350400012347 \r\nabc\n12 34\n\n-7\n99999999999999999999\n42"),
              QStringList({"105350400012347", "-7", "42"}));
    struct Caso {
        const char* numero;
        const char* definitivo;
        const char* provisorio;
        const char* texto;
    } casos[] = {
        {"40001234", "105350400012347", "", "40001234 | 105350400012347"},
        {"null", "105350400012347", "NULL", "105350400012347"},
        {"105350400012347", "105350400012347", "", "105350400012347"},
        {"", "", "", ""},
        {"1", "2", "3", "1 | 2 | 3"},
    };
    for (const Caso& c : casos) {
        RetornoConsultarDadosAnimal r;
        r.numero = c.numero;
        r.numeroDefinitivo = c.definitivo;
        r.numeroProvisorio = c.provisorio;
        EXPECT_EQ(ConsultaOFF::textoNumero(r), QString(c.texto)) << c.texto;
    }
}
