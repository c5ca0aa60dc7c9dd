#include "ExtratoPdfTeste.h"
#include "FakeRegistry.h"
#include "Controles.h"
#include "ProgramFixture.h"
#include "extracts/ArquivoZip.h"
#include "extracts/PacoteExtrato.h"
#include "extracts/TabelasExtrato.h"
#include "extracts/Tfrm_ImportarExtratoVivosBND.h"
#include "platform/ProgramFolder.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QFile>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using ExtratoTeste::numero;

namespace {

class ImportarTela : public ::testing::Test {
protected:
    std::unique_ptr<ProgramFixture> p;
    QTemporaryDir dir;
    PromptScript prompts;

    void SetUp() override
    {
        p = std::make_unique<ProgramFixture>();
        prompts.autoOk();
        Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    }
    void TearDown() override { Clock::setFixed({}); }

    FbConnection& c() { return p->conn(); }
    int contar(const QString& sql) { return c().scalar(sql).toInt(); }

    // Two producers of farm 1234567: Ana with 40 animals (two pages), the company with 3.
    QString pdf(const QStringList& linhasPropriedade = {}, const QString& nome = "extrato.pdf")
    {
        ExtratoPdfTeste e;
        e.linhasPropriedade = linhasPropriedade;
        e.produtores = {{QStringLiteral("Ana Conceição"), "111.111.111-11", 1, 40},
                        {QStringLiteral("Agropecuária Três Irmãos Ltda"), "12.345.678/0001-90", 101, 3}};
        const QString caminho = dir.filePath(nome);
        EXPECT_TRUE(e.gravar(caminho));
        return caminho;
    }

    // A user's double click: the first click takes the row, the second opens it.
    static void duploClique(DBGrid* g, int linha)
    {
        QApplication::processEvents();
        clicarLinha(g, linha);
        duploCliqueLinha(g, linha);
    }
    // A check box takes clicks on its box and caption only, at its left.
    static void clicar(QAbstractButton* b)
    {
        const bool caixa = qobject_cast<QCheckBox*>(b) != nullptr;
        QTest::mouseClick(b, Qt::LeftButton, {}, caixa ? QPoint(6, b->height() / 2) : QPoint());
    }
    static QString celula(DBGrid* g, int linha, const QString& titulo)
    {
        for (int col = 0; col < g->model()->columnCount(); ++col)
            if (g->model()->headerData(col, Qt::Horizontal).toString() == titulo)
                return g->model()->index(linha, col).data().toString();
        return "?";
    }
    // Opens the file through the window's own dialog (a ZIP loads at once).
    static void escolher(Tfrm_ImportarExtratoVivosBND& f, const QString& arquivo)
    {
        FileDialogScript arquivos;
        arquivos.choose(arquivo);
        f.edtArquivo->clickButton();
    }
};

} // namespace

// The main road of a user without the registry's integration: the PDF picked and converted, one producer
// marked with a double click, the default release date ticked, saved; the window ends ready for another
// producer and walks back to empty with "Cancelar".
TEST_F(ImportarTela, PdfMarkedProducerSavedWithTheDefaultRelease)
{
    Tfrm_ImportarExtratoVivosBND f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Importar Extrato de Vivos"));
    QAbstractItemModelTester t1(f.GridRelacoes->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester t2(f.GridAnimais->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_FALSE(f.btn2Liberacao->isEnabled());
    EXPECT_FALSE(f.btn3Salvar->isEnabled());

    escolher(f, pdf());
    EXPECT_EQ(f.GridRelacoes->model()->rowCount(), 0) << "a PDF waits for the button";
    clicar(f.btn1Converter);
    ASSERT_EQ(f.GridRelacoes->model()->rowCount(), 2);
    EXPECT_FALSE(f.grpOpcoes->isEnabled());
    EXPECT_TRUE(f.btn2Liberacao->isEnabled());
    EXPECT_FALSE(f.btn3Salvar->isEnabled());
    EXPECT_TRUE(f.chkSomenteExtrato->isChecked());
    // Producers in name order; the boxes show the farm of the current one.
    EXPECT_EQ(celula(f.GridRelacoes, 0, "Produtor Rural"), "AGROPECUARIA TRES IRMAOS LTDA");
    EXPECT_EQ(f.caixasRelacao->IDSisbov->text(), "1234567");
    EXPECT_EQ(f.caixasRelacao->Propriedade->text(), "FAZENDA SAO JOAO");
    EXPECT_EQ(f.caixasRelacao->Certificadora->text(), "CERTIFICADORA BRASIL LTDA");

    duploClique(f.GridRelacoes, 1);
    EXPECT_EQ(celula(f.GridRelacoes, 1, "Extrair"), "S");
    EXPECT_EQ(f.GridRelacoes->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), p->dm().Repasse.CorDestaque);
    EXPECT_EQ(f.GridAnimais->model()->rowCount(), 40) << "the animals of the current producer";
    EXPECT_EQ(celula(f.GridAnimais, 0, "Nº Sisbov"), "105  35  040  000 001 - " + QString::number(numero(1) % 10));
    duploClique(f.GridRelacoes, 0);
    duploClique(f.GridRelacoes, 0);
    EXPECT_EQ(celula(f.GridRelacoes, 0, "Extrair"), "N") << "a second double click unmarks";

    clicar(f.chkDataLiberacaoPadrao);
    EXPECT_FALSE(f.btn2Liberacao->isEnabled());
    EXPECT_TRUE(f.btn3Salvar->isEnabled());
    clicar(f.btn3Salvar);
    EXPECT_TRUE(prompts.sawText("Fim das Importações!"));
    EXPECT_EQ(contar("select count(*) from EXTRATOS"), 1);
    EXPECT_EQ(contar("select count(*) from EXTRATOS_ANIMAIS"), 40);
    EXPECT_EQ(contar("select count(*) from ANIMAIS where STATUS = 1 and ORIGEM = 'E'"), 40);
    EXPECT_EQ(c().scalar("select ORIGEM_PDF from EXTRATOS_PDF").toString(), QStringLiteral("Usuário PDF"));
    EXPECT_FALSE(c().scalar("select PDF from EXTRATOS_PDF").toByteArray().isEmpty()) << "the PDF is kept";
    EXPECT_EQ(c().scalar("select DATA_LIBERACAO from ANIMAIS where NRO_SISBOV = :n", {{"n", numero(1)}}).toDate(),
              QDate(2020, 7, 2));
    EXPECT_EQ(c().scalar("select RACA from ANIMAIS where NRO_SISBOV = :n", {{"n", numero(3)}}).toString(), "AN");

    // Back in the state after step 1: the saved producer is marked saved and shows its default dates.
    EXPECT_EQ(f.EtapaImportacao, 2);
    EXPECT_FALSE(f.btn3Salvar->isEnabled());
    EXPECT_TRUE(f.grpRelacoes->isEnabled());
    EXPECT_EQ(p->dm().MemTableRelacoes->valueAt(1, p->dm().MemTableRelacoes->fieldByName("IMPORTADO").index()), "S");
    f.GridRelacoes->setCurrentIndex(f.GridRelacoes->model()->index(1, 0));
    EXPECT_EQ(celula(f.GridAnimais, 0, "Liberação"), "02/07/2020");

    clicar(f.btnCancelar);
    clicar(f.btnCancelar);
    EXPECT_EQ(f.EtapaImportacao, 0);
    EXPECT_EQ(f.GridRelacoes->model()->rowCount(), 0);
    EXPECT_TRUE(f.grpOpcoes->isEnabled());
    EXPECT_FALSE(f.grpOperacao->isEnabled());
    EXPECT_TRUE(f.edtArquivo->text().isEmpty());
}

// Every arrangement in which the page text can give the farm line leads to the same farm in the database.
TEST_F(ImportarTela, EveryFarmLineArrangementSavesTheSameFarm)
{
    const QStringList arranjos[] = {
        {},
        {"Cód. Propriedade:", "Propriedade: FAZENDA SAO JOAO Nirf / Incra: 12345678 1234567"},
        {"Propriedade: FAZENDA SAO JOAO 12345678 Cód. Propriedade: 1234567"},
        {"Propriedade: FAZENDA SAO JOAO Nirf / Incra: 12345678 Cód. Propriedade: 1234567"},
        {"Cód. Propriedade:", "Nirf / Incra:", "Propriedade: FAZENDA SAO JOAO 12345678 1234567"},
        {"Propriedade: FAZENDA SAO JOAO Nirf / Incra: 12345678 Cód. Propriedade: 1234567", "Nirf / Incra:"},
        {"Propriedade: FAZENDA SAO JOAO Nirf / Incra: 12345678 1234567", "Cód. Propriedade:"},
    };
    Tfrm_ImportarExtratoVivosBND f;
    f.show();
    int i = 0;
    for (const QStringList& arranjo : arranjos) {
        SCOPED_TRACE(arranjo.join(" / ").toStdString());
        f.edtArquivo->setText(pdf(arranjo, QString("arranjo%1.pdf").arg(i++)));
        clicar(f.btn1Converter);
        ASSERT_EQ(f.GridRelacoes->model()->rowCount(), 2);
        f.mni_T1->trigger();
        EXPECT_EQ(celula(f.GridRelacoes, 0, "Extrair"), "S");
        EXPECT_EQ(celula(f.GridRelacoes, 1, "Extrair"), "S");
        f.chkDataLiberacaoPadrao->setChecked(true);
        clicar(f.btn3Salvar);
        clicar(f.btnCancelar);
        clicar(f.btnCancelar);
        ASSERT_EQ(f.EtapaImportacao, 0);
    }
    EXPECT_EQ(contar("select count(*) from PROPRIEDADES where ID_SISBOV = 1234567"), 1);
    EXPECT_EQ(c().scalar("select NIRF || ' ' || RAZAO_SOCIAL from PROPRIEDADES where ID_SISBOV = 1234567").toString(),
              "12345678 FAZENDA SAO JOAO");
    EXPECT_EQ(contar("select count(*) from EXTRATOS"), 14);
    EXPECT_EQ(contar("select count(*) from ANIMAIS where STATUS = 1"), 43);
}

// The boxes of step 1: both filled, or neither, say what to do; a file of another kind is refused.
TEST_F(ImportarTela, StepOneNeedsOneSource)
{
    Tfrm_ImportarExtratoVivosBND f;
    f.show();
    f.edtArquivo->setText(pdf());
    QTest::keyClicks(f.edtIDSisbov, "12a34");
    EXPECT_EQ(f.edtIDSisbov->text(), "1234") << "digits only";
    clicar(f.btn1Converter);
    EXPECT_TRUE(prompts.sawText("Apague o ID Sisbov para Importar o Arquivo."));
    QTest::mouseDClick(f.edtArquivo, Qt::LeftButton);
    EXPECT_TRUE(f.edtArquivo->text().isEmpty()) << "a double click empties the file box";
    f.edtIDSisbov->clear();
    clicar(f.btn1Converter);
    EXPECT_TRUE(prompts.sawText("Nenhuma opção de Conversão foi informada."));
    EXPECT_EQ(f.focusWidget(), f.edtIDSisbov);
    f.edtArquivo->setText(dir.filePath("planilha.xlsx"));
    QFile(dir.filePath("planilha.xlsx")).open(QIODevice::WriteOnly);
    clicar(f.btn1Converter);
    EXPECT_TRUE(prompts.sawText("Extrato de Vivos em PDF"));
    EXPECT_TRUE(f.grpOpcoes->isEnabled());
    EXPECT_EQ(contar("select count(*) from EXTRATOS_PDF"), 0);
}

// A package picked in the dialog loads at once and can be saved without step 2; a hostile one is refused with
// its reason and leaves the window as it was.
TEST_F(ImportarTela, PackageLoadsAtOnceAndSaves)
{
    ParserExtrato::ResultadoExtrato e;
    e.relacoes.push_back(ExtratoTeste::relacao(1234567, "111.111.111-11", "ANA CONCEICAO"));
    e.relacoes[0].IMPORTAR = e.relacoes[0].PROCESSADO = "S";
    ExtratoTeste::acrescentar(e, 0, 1, 4);
    for (auto& a : e.animais) {
        a.ONLINE = "S";
        a.ON_DATA_LIBERACAO = QDate(2020, 6, 1);
    }
    const QString base = "1234567 - Produtor - ANA CONCEICAO";
    const QString zip = dir.filePath(base + ".zip");
    ArquivoZip::gravar(zip, {{base + ".vtd", PacoteExtrato::tabelaRelacoes(e.relacoes)},
                             {base + "-Animais.vtd", PacoteExtrato::tabelaAnimais(e.animais)}});
    const QString hostil = dir.filePath("hostil.zip");
    ArquivoZip::gravar(hostil, {{"a.vtd", "<x/>"}, {"a-Animais.vtd", "<x/>"}});

    Tfrm_ImportarExtratoVivosBND f;
    f.show();
    escolher(f, hostil);
    EXPECT_TRUE(prompts.sawText("não é uma tabela legível"));
    EXPECT_EQ(f.GridRelacoes->model()->rowCount(), 0);
    EXPECT_TRUE(f.grpOpcoes->isEnabled());

    escolher(f, zip);
    ASSERT_EQ(f.GridRelacoes->model()->rowCount(), 1);
    EXPECT_EQ(celula(f.GridRelacoes, 0, "Extrair"), "S");
    EXPECT_TRUE(f.btn3Salvar->isEnabled()) << "a package is ready to save";
    clicar(f.btn3Salvar);
    EXPECT_TRUE(prompts.sawText("Fim das Importações!"));
    EXPECT_EQ(c().scalar("select ORIGEM_PDF || ' ' || NOME_ARQUIVO from EXTRATOS_PDF").toString(),
              QStringLiteral("Usuário ZIP ") + zip);
    EXPECT_TRUE(c().scalar("select PDF from EXTRATOS_PDF").isNull());
    EXPECT_EQ(contar("select count(*) from ANIMAIS where DATA_LIBERACAO = '2020-06-01'"), 4);
}

// A package whose producer states another total than the animal rows it carries was changed or is incomplete:
// saving it would take the missing animals off the farm. It is refused as it is opened, naming the producer, the
// farm and both figures, and "3-Salvar" stays off, so none of the producer's living animals changes.
TEST_F(ImportarTela, PackageWhoseTotalDiffersFromItsRowsIsRefused)
{
    const int farm = c().scalar("insert into PROPRIEDADES (RAZAO_SOCIAL, ID_SISBOV) values ('FAZENDA BOA VISTA', "
                                "1234567) returning COD_PROPRIEDADE")
                         .toInt();
    const int prod = c().scalar("insert into PROPRIETARIOS (NOME_PRO, CPF_CGC) values ('ANA CONCEICAO', "
                                "'111.111.111-11') returning COD_PROPRIETARIO")
                         .toInt();
    for (int n = 1; n <= 5; ++n)
        c().execute("insert into ANIMAIS (NRO_SISBOV, COD_PROPRIEDADE, COD_PROPRIETARIO, STATUS, UTILIZADO, ORIGEM) "
                    "values (:n, :f, :p, 1, 'USO', 'E')",
                    {{"n", numero(n)}, {"f", farm}, {"p", prod}});
    const struct {
        const char* oque;
        int total;     // the producer's total the package states
        int linhas;    // its animal rows
        const char* figuras;
    } casos[] = {
        {"rows dropped from the package", 5, 2, "o total do pacote é de 5 animais, mas o pacote traz 2 animais"},
        {"rows added to the package", 2, 4, "o total do pacote é de 2 animais, mas o pacote traz 4 animais"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.oque);
        ParserExtrato::ResultadoExtrato e;
        e.relacoes.push_back(ExtratoTeste::relacao(1234567, "111.111.111-11", "ANA CONCEICAO"));
        e.relacoes[0].IMPORTAR = e.relacoes[0].PROCESSADO = "S";
        ExtratoTeste::acrescentar(e, 0, 1, k.total);
        e.animais.clear();
        for (int n = 1; n <= k.linhas; ++n)
            e.animais.push_back(ExtratoTeste::animal(e.relacoes[0], n));
        for (auto& a : e.animais)
            a.ONLINE = "S";
        const QString base = "1234567 - Produtor - ANA CONCEICAO";
        const QString zip = dir.filePath(base + ".zip");
        ArquivoZip::gravar(zip, {{base + ".vtd", PacoteExtrato::tabelaRelacoes(e.relacoes)},
                                 {base + "-Animais.vtd", PacoteExtrato::tabelaAnimais(e.animais)}});

        Tfrm_ImportarExtratoVivosBND f;
        f.show();
        const qsizetype vistos = prompts.texts().size();
        escolher(f, zip);
        if (f.btn3Salvar->isEnabled())
            clicar(f.btn3Salvar);   // what a user would do next with a package that loaded
        const QString ditos = prompts.texts().mid(vistos).join("\n");
        EXPECT_FALSE(ditos.contains("Fim das Importações!"));
        EXPECT_TRUE(ditos.contains("foi recusado")) << ditos.toStdString();
        EXPECT_TRUE(ditos.contains("ANA CONCEICAO (111.111.111-11) na propriedade FAZENDA BOA VISTA (ID Sisbov 1234567)"))
            << ditos.toStdString();
        EXPECT_TRUE(ditos.contains(QString::fromUtf8(k.figuras))) << ditos.toStdString();
        EXPECT_EQ(f.GridRelacoes->model()->rowCount(), 0);
        EXPECT_FALSE(f.btn3Salvar->isEnabled());
        EXPECT_TRUE(f.grpOpcoes->isEnabled()) << "another file can be picked";
        EXPECT_EQ(contar("select count(*) from ANIMAIS where STATUS = 1 and UTILIZADO = 'USO'"), 5);
        EXPECT_EQ(contar("select count(*) from EXTRATOS"), 0);
        EXPECT_EQ(contar("select count(*) from EXTRATOS_PDF"), 0);
        f.close();
    }
}

// A save with no producer marked writes nothing and says that producers must be marked; step 2 says the same.
TEST_F(ImportarTela, NothingMarkedWritesNothing)
{
    Tfrm_ImportarExtratoVivosBND f;
    f.show();
    f.edtArquivo->setText(pdf());
    clicar(f.btn1Converter);
    clicar(f.btn2Liberacao);
    EXPECT_TRUE(prompts.sawText("Você deve dar 2 Cliques no Nome de Cada produtor"));
    EXPECT_TRUE(f.grpOperacao->isEnabled());
    f.chkDataLiberacaoPadrao->setChecked(true);
    clicar(f.btn3Salvar);
    EXPECT_FALSE(prompts.sawText("Fim das Importações!"));
    EXPECT_EQ(prompts.texts().count(), 2);
    EXPECT_TRUE(prompts.texts().last().contains("Nada foi gravado")) << prompts.texts().last().toStdString();
    EXPECT_EQ(contar("select count(*) from EXTRATOS_PDF"), 0);
    EXPECT_TRUE(f.btn3Salvar->isEnabled()) << "the user can mark a producer and save";
}

// "3-Salvar" when the producer the grid shows (the first by name, after step 2 locked the list) has no animal
// lines: the save still takes the marked producers that have them; an extract with no animal lines at all
// says why nothing is written.
TEST_F(ImportarTela, SaveDoesNotStopAtAProducerWithoutAnimals)
{
    const struct {
        const char* oque;
        int animaisDoSegundo;
        const char* mensagem;
        int gravados;
    } casos[] = {
        {"the second producer has animals", 4, "Fim das Importações!", 4},
        {"no producer has animals", 0, "nenhum produtor deste extrato tem linhas de animais", 0},
    };
    int caso = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oque);
        ParserExtrato::ResultadoExtrato e;
        e.relacoes.push_back(ExtratoTeste::relacao(1234567, "111.111.111-11", "ANA CONCEICAO"));
        e.relacoes.push_back(ExtratoTeste::relacao(1234567, "222.222.222-22", "BRUNO SOUZA"));
        for (auto& r : e.relacoes)
            r.IMPORTAR = r.PROCESSADO = "S";
        ExtratoTeste::acrescentar(e, 1, 1, c.animaisDoSegundo);
        for (auto& a : e.animais)
            a.ONLINE = "S";
        const QString base = "1234567 - Produtor - CASO " + QString::number(caso++);
        const QString zip = dir.filePath(base + ".zip");
        ArquivoZip::gravar(zip, {{base + ".vtd", PacoteExtrato::tabelaRelacoes(e.relacoes)},
                                 {base + "-Animais.vtd", PacoteExtrato::tabelaAnimais(e.animais)}});
        Tfrm_ImportarExtratoVivosBND f;
        f.show();
        escolher(f, zip);
        ASSERT_EQ(f.GridRelacoes->model()->rowCount(), 2);
        const qsizetype antesDaEtapa2 = prompts.texts().size();
        clicar(f.btn2Liberacao);   // package rows are not asked: the producers are only marked processed
        ASSERT_TRUE(waitUntil([&] { return !f.liberando(); }));
        ASSERT_TRUE(prompts.texts().mid(antesDaEtapa2).join(" ").contains("Tudo Pronto!"));
        EXPECT_FALSE(f.grpRelacoes->isEnabled());
        EXPECT_EQ(celula(f.GridRelacoes, f.GridRelacoes->currentIndex().row(), "Produtor Rural"), "ANA CONCEICAO");
        EXPECT_EQ(f.GridAnimais->model()->rowCount(), 0);
        const qsizetype vistos = prompts.texts().size();
        const int antes = contar("select count(*) from ANIMAIS");
        clicar(f.btn3Salvar);
        ASSERT_GT(prompts.texts().size(), vistos) << "the save says something";
        EXPECT_TRUE(prompts.texts().last().contains(QString::fromUtf8(c.mensagem))) << prompts.texts().last().toStdString();
        EXPECT_EQ(contar("select count(*) from ANIMAIS") - antes, c.gravados);
        f.close();
    }
}

// "Cancelar" pressed while the save runs: nothing is written, and three presses walk the window back from
// step 3 to the cleared window.
TEST_F(ImportarTela, CancelDuringTheSaveWritesNothing)
{
    Tfrm_ImportarExtratoVivosBND f;
    f.show();
    f.edtArquivo->setText(pdf());
    clicar(f.btn1Converter);
    f.mni_T1->trigger();
    f.chkDataLiberacaoPadrao->setChecked(true);
    // Pressed as soon as the save lets window events through.
    QTimer durante;
    durante.setInterval(0);
    QObject::connect(&durante, &QTimer::timeout, &f, [&] {
        if (f.EtapaImportacao == 3) {
            durante.stop();
            clicar(f.btnCancelar);
        }
    });
    durante.start();
    clicar(f.btn3Salvar);
    EXPECT_FALSE(durante.isActive());
    EXPECT_TRUE(prompts.sawText("nada foi gravado"));
    EXPECT_EQ(contar("select count(*) from EXTRATOS_PDF"), 0);
    EXPECT_EQ(contar("select count(*) from ANIMAIS"), 0);
    EXPECT_EQ(f.EtapaImportacao, 2);
    EXPECT_TRUE(f.grpOperacao->isEnabled());
    clicar(f.btnCancelar);
    EXPECT_EQ(f.EtapaImportacao, 1);
    EXPECT_EQ(f.GridRelacoes->model()->rowCount(), 2);
    clicar(f.btnCancelar);
    EXPECT_EQ(f.EtapaImportacao, 0);
    EXPECT_EQ(f.GridRelacoes->model()->rowCount(), 0);
}

// ---------------------------------------------------------------- step 2 against the fake registry

namespace {

class ImportarRegistro : public ImportarTela {
protected:
    FakeRegistry reg;
    void SetUp() override
    {
        ImportarTela::SetUp();
        ASSERT_TRUE(TestTls::instance().ok) << TestTls::instance().error.toStdString();
        ASSERT_TRUE(reg.start());
        WebAccess::limparProxy();
        QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
        ini.setValue("WebService/Endereco", reg.endpoint());
        ini.setValue("Internet/Certificados", TestTls::instance().certFile);
        ini.beginWriteArray("CredenciaisCertificadoras");
        ini.setArrayIndex(0);
        ini.setValue("Nome", "Certificadora Brasil Ltda");
        ini.setValue("CNPJ", "12345678000199");
        ini.setValue("Senha", "segredo");
        ini.endArray();
    }
};

} // namespace

// Step 2 with ten calls in flight: every animal of the marked producers is asked once, its dates shown, the
// producers processed; an animal the registry does not know stays "ERRO", so the step is not "Tudo Pronto!",
// and the save names it, asks, and stores the registry's dates of the others.
TEST_F(ImportarRegistro, ReleaseDatesFromTheRegistryThenSaved)
{
    for (int n = 1; n <= 40; ++n) {
        const QString num = QString::number(numero(n));
        reg.animais.insert(num, n == 7 ? FakeAnimal::desconhecido(num) : FakeAnimal::completo(num));
    }
    reg.latenciaMs = 10;
    Tfrm_ImportarExtratoVivosBND f;
    f.show();
    f.edtArquivo->setText(pdf());
    clicar(f.btn1Converter);
    duploClique(f.GridRelacoes, 1);   // Ana only
    clicar(f.chkMultiThread);
    ASSERT_TRUE(f.chkMultiThread->isChecked());
    clicar(f.btn2Liberacao);
    EXPECT_TRUE(f.liberando());
    EXPECT_FALSE(f.grpOperacao->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !f.liberando(); }));
    EXPECT_FALSE(prompts.sawText("Tudo Pronto!"));
    EXPECT_TRUE(prompts.sawText("O registro não respondeu a consulta de 1 animal ("));
    EXPECT_EQ(reg.server.requestCount(), 40);
    EXPECT_LE(reg.server.maxInFlight(), 10);
    EXPECT_GE(reg.server.maxInFlight(), 3);
    EXPECT_EQ(reg.argumentos().first().value("usuario"), "12345678000199");
    EXPECT_FALSE(f.grpRelacoes->isEnabled()) << "the marks can no longer change";
    EXPECT_TRUE(f.btn3Salvar->isEnabled());
    EXPECT_TRUE(f.lblTempo->isVisible());
    Dataset* rel = p->dm().MemTableRelacoes;
    EXPECT_EQ(rel->valueAt(1, rel->fieldByName("PROCESSADO").index()), "S");
    EXPECT_EQ(rel->valueAt(0, rel->fieldByName("PROCESSADO").index()), "N") << "unmarked producers are not processed";

    prompts.answer(Prompt::Yes, "1 animal dos produtores marcados ficou");
    clicar(f.btn3Salvar);
    prompts.expectAllUsed("the question before saving without the registry's dates");
    EXPECT_TRUE(prompts.sawText("Fim das Importações!"));
    EXPECT_EQ(contar("select count(*) from ANIMAIS where DATA_LIBERACAO = '2019-07-12' and DATA_IDENTIFICACAO = "
                     "'2019-03-14'"),
              39);
    EXPECT_EQ(c().scalar("select REGISTRO from ANIMAIS where NRO_SISBOV = :n", {{"n", numero(2)}}).toString(),
              QString::number(numero(2)));
    EXPECT_TRUE(c().scalar("select DATA_LIBERACAO from ANIMAIS where NRO_SISBOV = :n", {{"n", numero(7)}}).isNull());
    EXPECT_EQ(c().scalar("select LIBERACAO_PADRAO from EXTRATOS").toString(), QStringLiteral("NÃO"));
}

// The registry down while four of Ana's animals were asked: they stay "ERRO", the step says so instead of
// "Tudo Pronto!", and a save then asks first (answered no: nothing written). Once the registry is back, running
// the step again asks those four only, and the save stores every animal with the registry's dates.
TEST_F(ImportarRegistro, AnimalsFailedInAnOutageAreAskedAgainOnTheNextRun)
{
    {
        QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
        ini.setValue("WebService/Tentativas", 2);
        ini.setValue("WebService/EsperaTentativas", 10);
    }
    QStringList naQueda;
    for (int n = 1; n <= 40; ++n) {
        const QString num = QString::number(numero(n));
        reg.animais.insert(num, FakeAnimal::completo(num));
        if (n >= 5 && n <= 8) {
            naQueda << num;
            reg.respostasFixas.insert(num, FakeHttpResponse::withBody(FakeRegistry::falha("Server", "Serviço indisponível"),
                                                                      "text/xml", 503));
        }
    }
    Tfrm_ImportarExtratoVivosBND f;
    f.show();
    f.edtArquivo->setText(pdf());
    clicar(f.btn1Converter);
    duploClique(f.GridRelacoes, 1);   // Ana
    clicar(f.btn2Liberacao);
    ASSERT_TRUE(waitUntil([&] { return !f.liberando(); }));
    EXPECT_EQ(reg.server.requestCount(), 36 + 4 * 2) << "two attempts for each number during the outage";
    EXPECT_FALSE(prompts.sawText("Tudo Pronto!"));
    ASSERT_TRUE(prompts.sawText("O registro não respondeu a consulta de 4 animais ("));
    EXPECT_EQ(prompts.shown().back().kind, Prompt::Kind::Warning);
    Dataset* ani = p->dm().MemTableAnimais;
    EXPECT_EQ(ani->value("ONLINE").toString(), "ERRO") << "the window shows the first animal left unanswered";
    EXPECT_EQ(QString::number(ani->value("NRO_SISBOV").toLongLong()), naQueda.first());
    EXPECT_TRUE(f.btn2Liberacao->isEnabled());
    EXPECT_TRUE(f.btn3Salvar->isEnabled());

    prompts.answer(Prompt::No, "4 animais dos produtores marcados ficaram");
    clicar(f.btn3Salvar);
    prompts.expectAllUsed("the question before saving without the registry's dates");
    EXPECT_EQ(prompts.shown().back().defaultButton, Prompt::No);
    EXPECT_EQ(contar("select count(*) from EXTRATOS_PDF"), 0);
    EXPECT_EQ(contar("select count(*) from ANIMAIS"), 0);
    EXPECT_TRUE(f.btn3Salvar->isEnabled());

    // The registry is back.
    reg.respostasFixas.clear();
    const int antes = reg.server.requestCount();
    clicar(f.btn2Liberacao);
    ASSERT_TRUE(waitUntil([&] { return !f.liberando(); }));
    EXPECT_EQ(reg.numerosPedidos().mid(antes), naQueda) << "only the animals that failed are asked again";
    EXPECT_TRUE(prompts.sawText("Tudo Pronto!"));

    clicar(f.btn3Salvar);   // no question: every animal has the registry's dates
    EXPECT_TRUE(prompts.sawText("Fim das Importações!"));
    EXPECT_EQ(contar("select count(*) from ANIMAIS where DATA_LIBERACAO = '2019-07-12' and DATA_IDENTIFICACAO = "
                     "'2019-03-14'"),
              40);
}

// A certifier without a login at the registry: the integration message, the default release date for every
// animal, and no call at all.
TEST_F(ImportarRegistro, CertifierWithoutLoginGetsTheDefaultRelease)
{
    Tfrm_ImportarExtratoVivosBND f;
    f.show();
    ExtratoPdfTeste e;
    e.certificadora = "Outra Certificadora";
    e.produtores = {{"Ana", "111.111.111-11", 1, 5}};
    const QString arquivo = dir.filePath("outra.pdf");
    ASSERT_TRUE(e.gravar(arquivo));
    f.edtArquivo->setText(arquivo);
    clicar(f.btn1Converter);
    f.mni_T1->trigger();
    clicar(f.btn2Liberacao);
    ASSERT_TRUE(waitUntil([&] { return !f.liberando(); }));
    EXPECT_TRUE(prompts.sawText("não tem integração com o Sistema Telva de Campo"));
    EXPECT_EQ(prompts.shown().front().kind, Prompt::Kind::Question);
    EXPECT_EQ(prompts.shown().front().title, "Telva Informa!");
    EXPECT_TRUE(f.chkDataLiberacaoPadrao->isChecked());
    EXPECT_FALSE(f.btn2Liberacao->isEnabled());
    EXPECT_EQ(reg.server.requestCount(), 0);
    EXPECT_EQ(celula(f.GridAnimais, 0, "Liberação"), "02/07/2020");
    EXPECT_EQ(celula(f.GridAnimais, 0, "Consulta"), QStringLiteral("NÃO"));
}

// The registry failing every call stops the step with its reason; the animals stay to be asked again, and the
// producer is not taken as processed.
TEST_F(ImportarRegistro, RegistryDownStopsTheStep)
{
    reg.server.handler = [](const FakeHttpRequest&) {
        return FakeHttpResponse::withBody(FakeRegistry::falha("Server", "Serviço indisponível"), "text/xml", 500);
    };
    {
        QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
        ini.setValue("WebService/Tentativas", 2);
        ini.setValue("WebService/EsperaTentativas", 10);
        ini.setValue("WebService/FalhasSeguidas", 5);
    }
    Tfrm_ImportarExtratoVivosBND f;
    f.show();
    ExtratoPdfTeste e;
    e.produtores = {{"Ana", "111.111.111-11", 1, 30}};
    const QString arquivo = dir.filePath("ana.pdf");
    ASSERT_TRUE(e.gravar(arquivo));
    f.edtArquivo->setText(arquivo);
    clicar(f.btn1Converter);
    f.mni_T1->trigger();
    clicar(f.btn2Liberacao);
    ASSERT_TRUE(waitUntil([&] { return !f.liberando(); }, 60000));
    EXPECT_TRUE(prompts.sawText("5 consultas seguidas"));
    EXPECT_EQ(reg.server.requestCount(), 10) << "five numbers, two attempts each";
    EXPECT_TRUE(prompts.sawText("tente novamente etapa 2"));
    Dataset* rel = p->dm().MemTableRelacoes;
    EXPECT_EQ(rel->valueAt(0, rel->fieldByName("PROCESSADO").index()), "N");
    EXPECT_TRUE(f.btn2Liberacao->isEnabled());
    EXPECT_TRUE(f.grpOperacao->isEnabled());
}

// The extract downloaded from the registry's report server by the farm identifier: converted, saved as
// "BND Online" with the downloaded PDF kept; a server that fails leaves the window usable and says why.
TEST_F(ImportarRegistro, ExtractDownloadedByTheFarmIdentifier)
{
    QFile gerado(pdf());
    ASSERT_TRUE(gerado.open(QIODevice::ReadOnly));
    const QByteArray bytes = gerado.readAll();
    FakeHttpServer relatorios(true);
    ASSERT_TRUE(relatorios.start());
    bool falhar = true;
    relatorios.handler = [&](const FakeHttpRequest& req) {
        EXPECT_TRUE(req.target.contains("extrato_de_animais_vivos_emerg.rdf&p_tipo=&p_id_propriedade=1234567"))
            << req.target.toStdString();
        return falhar ? FakeHttpResponse::withBody("erro", "text/plain", 500)
                      : FakeHttpResponse::withBody(bytes, "application/pdf");
    };
    {
        QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
        ini.setValue("Relatorios/Endereco", relatorios.baseUrl() + "/reports/rwservlet");
    }
    Tfrm_ImportarExtratoVivosBND f;
    f.show();
    QTest::keyClicks(f.edtIDSisbov, "1234567");
    clicar(f.btn1Converter);
    EXPECT_TRUE(prompts.sawText("Não foi possível baixar o extrato da propriedade 1234567"));
    EXPECT_TRUE(f.grpOpcoes->isEnabled());
    EXPECT_EQ(f.GridRelacoes->model()->rowCount(), 0);

    falhar = false;
    clicar(f.btn1Converter);
    ASSERT_EQ(f.GridRelacoes->model()->rowCount(), 2);
    f.mni_T1->trigger();
    f.chkDataLiberacaoPadrao->setChecked(true);
    clicar(f.btn3Salvar);
    EXPECT_TRUE(prompts.sawText("Fim das Importações!"));
    EXPECT_EQ(c().scalar("select ORIGEM_PDF from EXTRATOS_PDF").toString(), "BND Online");
    EXPECT_EQ(c().scalar("select PDF from EXTRATOS_PDF").toByteArray(), bytes);
    EXPECT_EQ(c().scalar("select count(*) from EXTRATOS").toInt(), 2);
}
