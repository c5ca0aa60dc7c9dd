/*
 * Exercises the TDM data module: which server and port each connection attempt uses, and how
 * engine errors become Portuguese reasons. It also covers what start-up does with the
 * _Novidades.txt marker and the upgrade script, the working folders, and the MostrarErros.txt
 * switch for uncaught errors. The reset of the seven shared queries and the display formats and
 * data fixes applied to query results are tested too. Start-up tests drive the module through
 * ProgramFixture, with PromptScript and FormScript answering and recording the messages and
 * dialogs it shows. Database checks run through the fixture's connection.
 */
#include "ProgramFixture.h"
#include "TestDatabase.h"
#include "core/TDMUpdate.h"
#include "shell/Tfrm_Principal.h"
#include "data/FbStatement.h"
#include "platform/ProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ConnectionFallback, SequenceWithAndWithoutCommandLine)
{
    struct Case {
        QStringList args;
        std::vector<std::pair<const char*, int>> expected;   // attempts 1..7
    };
    const Case cases[] = {
        {{}, {{"", 3050}, {"localhost", 3050}, {"", 3051}, {"localhost", 3051}, {"127.0.0.1", 3051}, {"", 3051}, {"", 3051}}},
        {{"3052"},
         {{"", 3052}, {"localhost", 3052}, {"", 3052}, {"localhost", 3052}, {"127.0.0.1", 3052}, {"", 3052}, {"", 3052}}},
        {{"3052", "servidor"},
         {{"servidor", 3052}, {"servidor", 3052}, {"servidor", 3052}, {"servidor", 3052}, {"servidor", 3052},
          {"servidor", 3052}, {"servidor", 3052}}},
        {{"3052", "servidor", "extra"},
         {{"", 3052}, {"localhost", 3052}, {"", 3052}, {"localhost", 3052}, {"127.0.0.1", 3052}, {"", 3052}, {"", 3052}}},
        {{"abc"}, {{"", 3050}, {"localhost", 3050}, {"", 3051}, {"localhost", 3051}, {"127.0.0.1", 3051}, {"", 3051}, {"", 3051}}},
    };
    for (const Case& c : cases) {
        AlvoConexao alvo;
        // The count starts at 1 for the first attempt and is raised after each failure before
        // AlternarServidor picks the next target.
        int tentativas = 1;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            alvo = TDM::AplicarArgumentos(c.args, alvo);   // every tick, before the attempt
            EXPECT_EQ(alvo.servidor.toStdString(), c.expected[i].first) << c.args.join(' ').toStdString() << " attempt " << i + 1;
            EXPECT_EQ(alvo.porta, c.expected[i].second) << c.args.join(' ').toStdString() << " attempt " << i + 1;
            ++tentativas;   // the attempt failed
            alvo = TDM::AlternarServidor(tentativas, alvo);
        }
    }
}

TEST(ConnectionFallback, LocalAttemptsOpenTheFileWhateverThePort)
{
    ProgramFixture p(false);
    // An empty server means the database file is opened directly, and the port is then reported as
    // 3050 whatever the target held. Named servers keep their own port, and every case opens the
    // program folder's database file.
    struct Case { AlvoConexao alvo; QString server; int port; };
    const Case cases[] = {
        {{"", 3050}, "", 3050},
        {{"", 3051}, "", 3050},                 // a local attempt needs no port
        {{"localhost", 3051}, "localhost", 3051},
        {{"127.0.0.1", 3052}, "127.0.0.1", 3052},
    };
    for (const Case& c : cases) {
        const ConnectionParams cp = p.dm().parametrosConexao(c.alvo);
        EXPECT_EQ(cp.server, c.server);
        EXPECT_EQ(cp.port, c.port);
        EXPECT_EQ(cp.database, ProgramFolder::databaseFile());
    }
}

TEST(Startup, NoDatabaseReachableSaysWhyOnceAndKeepsRetrying)
{
    PromptScript prompts;   // any further message fails the test
    prompts.answer(Prompt::Ok, "Não foi possível abrir o banco de dados do Telva.");
    ProgramFixture p(false);
    QFile::remove(ProgramFolder::databaseFile());   // nothing to connect to, neither file nor server
    // Seven ticks each fail. The timer must stay active so the module keeps retrying, yet the
    // explanation is shown only after the first failure.
    for (int i = 0; i < 7; ++i) {
        p.dm().TimerConectarTimer();
        EXPECT_TRUE(p.dm().TimerConectar->isActive()) << "attempt " << i + 1;
    }
    prompts.expectAllUsed();
    ASSERT_EQ(prompts.shown().size(), 1u) << "once, not at every attempt";
    EXPECT_TRUE(prompts.shown()[0].text.contains("O arquivo do banco de dados não foi encontrado."))
        << prompts.shown()[0].text.toStdString();
    EXPECT_TRUE(prompts.shown()[0].details.contains("Banco.fdb")) << "the engine's text goes into the details";
    // The counter starts at 1 and each of the 7 failures adds one, giving 8.
    EXPECT_EQ(DM->Repasse.TentativasConexao, 8);
    // After the seventh failure the target is the local file on 3051, as in the fallback sequence
    // tested above.
    EXPECT_EQ(p.dm().alvo(), (AlvoConexao{"", 3051}));
    EXPECT_FALSE(p.dm().conectado());
    // Retries come every 2000 ms.
    EXPECT_EQ(p.dm().TimerConectar->interval(), 2000);
}

// The reasons are read from what the engine really answers in each situation.
TEST(Startup, ConnectionFailuresAreExplainedInPortuguese)
{
    QTemporaryDir dir;
    ConnectionParams modelo;
    modelo.password = "masterkey";
    // Opens a connection with the given parameters and returns the engine's error. If the open
    // succeeds, a DbError saying abriu comes back instead, so the reason check fails for that
    // case.
    auto falha = [&](const ConnectionParams& cp) -> DbError {
        FbConnection c;
        c.setParams(cp);
        try {
            c.open();
        } catch (const DbError& e) {
            return e;
        }
        return DbError("abriu");
    };
    // Writes the given bytes to a file in the temporary folder and returns its path.
    auto arquivo = [&](const QString& nome, const QByteArray& conteudo) {
        QFile f(dir.path() + "/" + nome);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return f.fileName();
    };
    QFile modeloBanco(TestDatabase::templatePath());
    { TestDatabase garante; }
    ASSERT_TRUE(modeloBanco.open(QIODevice::ReadOnly));
    // The template database's bytes are kept so both a truncated copy and a full working copy can
    // be made.
    const QByteArray banco = modeloBanco.readAll();

    struct Case { const char* situacao; DbError erro; const char* motivo; };
    ConnectionParams p = modelo;
    std::vector<Case> cases;
    p.database = dir.path() + "/nao_existe.fdb";
    cases.push_back({"missing file", falha(p), "não foi encontrado"});
    // 64 KiB of the letter x is not a database, and the template's first 4096 bytes make a
    // cut-short file; both must be reported as damaged.
    p.database = arquivo("lixo.fdb", QByteArray(65536, 'x'));
    cases.push_back({"not a database", falha(p), "danificado"});
    p.database = arquivo("cortado.fdb", banco.left(4096));
    cases.push_back({"cut short", falha(p), "danificado"});
    p.database = arquivo("velho.fdb", banco);
    // The full copy is asked for through a server address, so the failure comes from the
    // unanswered port rather than from the file.
    p.server = "127.0.0.1";
    p.port = 1;   // nothing listens there
    cases.push_back({"server not answering", falha(p), "servidor de banco de dados não respondeu"});
    // As the engine answers a database in a folder that is read-only (seen on a read-only mount).
    cases.push_back({"read-only folder", DbError("x", "no permission for read-write access", 0, 335544352),
                     "não tem permissão para gravar"});
    // An error with text algo and a code not covered by the other cases must get the generic
    // refused-connection reason.
    cases.push_back({"unknown", DbError("x", "algo", 0, 335544000), "recusou a conexão"});

    // Another program holding the file: the engine's own tool keeps it open while we try.
    QProcess outro;
    // The engine's command-line tool opens the full copy as SYSDBA and keeps it open for as long
    // as its input stays open.
    outro.start("isql-fb", {"-q", "-user", "SYSDBA", dir.path() + "/velho.fdb"});
    ASSERT_TRUE(outro.waitForStarted());
    outro.write("select 'pronto' from rdb$database;\n");
    // Waiting for the query's output shows the tool has the file open before the connection is
    // tried.
    ASSERT_TRUE(waitUntil([&] { return outro.readAllStandardOutput().contains("pronto"); }));
    p = modelo;
    p.database = dir.path() + "/velho.fdb";
    cases.push_back({"held by another program", falha(p), "aberto por outro programa"});
    // Closing its input lets the tool finish and release the file.
    outro.closeWriteChannel();
    outro.waitForFinished();

    // Each failure must map to a reason containing the expected Portuguese words. On a mismatch,
    // the engine text and the produced reason are both printed.
    for (const Case& k : cases)
        EXPECT_TRUE(TDM::MotivoFalhaConexao(k.erro).contains(QString::fromUtf8(k.motivo)))
            << k.situacao << ": " << k.erro.engineText().toStdString() << " -> "
            << TDM::MotivoFalhaConexao(k.erro).toStdString();
}

TEST(Startup, NewVersionStepsRunOnceAndRenameTheMarker)
{
    PromptScript prompts;
    FormScript forms;
    ProgramFixture p(false);
    // The marker file being present is what makes start-up run the new-version steps.
    QFile marker(ProgramFolder::file("_Novidades.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("Versão nova: melhorias.");
    marker.close();
    p.conn().setParams(p.dm().parametrosConexao({}));
    p.conn().open();
    // The death-cause list is cut to one row with code 500. The row count of 43 and the code 224
    // description afterwards then show that the upgrade rewrote the list.
    p.conn().execute("delete from lista_causa_morte");
    p.conn().execute("insert into lista_causa_morte (codigo, descricao, tipo_morte) values (500, 'VELHA', 1)");
    p.conn().close();

    Tfrm_Principal w;   // start-up shows the notes through its menu entry
    QString notas;
    // The notes dialog's MemoLog text is captured when it opens, then the dialog is rejected.
    forms.then([&](QDialog* f) {
        notas = f->findChild<QPlainTextEdit*>("MemoLog") ? f->findChild<QPlainTextEdit*>("MemoLog")->toPlainText() : QString();
        f->reject();
    });
    p.conectar();
    EXPECT_TRUE(p.dm().conectado());
    // Once the steps succeed the marker is renamed to Novidades.txt, so they do not run again.
    EXPECT_FALSE(QFile::exists(ProgramFolder::file("_Novidades.txt")));
    EXPECT_TRUE(QFile::exists(ProgramFolder::file("Novidades.txt")));
    EXPECT_EQ(forms.shownClasses(), QStringList{"Tfrm_NotasVersao"});
    EXPECT_TRUE(notas.contains("melhorias"));
    EXPECT_EQ(p.conn().scalar("select count(*) from lista_causa_morte").toInt(), 43);
    EXPECT_EQ(p.conn().scalar("select descricao from lista_causa_morte where codigo = 224").toString(),
              "Raiva (por diagnóstico laboratorial)");
    EXPECT_EQ(DMUpdate, nullptr) << "the upgrade module lives only until the first connection";
}

TEST(Startup, AFailedUpgradeStatementKeepsTheMarkerAndWarnsOnce)
{
    PromptScript prompts;
    ProgramFixture p(false);
    QFile marker(ProgramFolder::file("_Novidades.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // What the schema comparison leaves: one statement that works between two that fail.
    p.dm().ScriptAtualizacao->setSql("alter table TABELA_QUE_NAO_EXISTE add y integer;\n"
                                     "create table T_NOVA (x integer);\n"
                                     "alter table OUTRA_QUE_NAO_EXISTE add z integer;");
    prompts.answer(Prompt::Ok, "não foi concluída");
    p.conectar();
    ASSERT_TRUE(p.dm().conectado());
    ASSERT_EQ(prompts.shown().size(), 1u);
    const Prompt::Request& aviso = prompts.shown()[0];
    EXPECT_EQ(aviso.kind, Prompt::Kind::Warning);
    // The warning gives the number of failed statements, while the statements themselves appear
    // only in the details.
    EXPECT_TRUE(aviso.text.contains("2 comandos do script de atualização")) << aviso.text.toStdString();
    EXPECT_FALSE(aviso.text.contains("TABELA_QUE_NAO_EXISTE")) << "statements go into the details";
    EXPECT_TRUE(aviso.details.contains("TABELA_QUE_NAO_EXISTE") && aviso.details.contains("OUTRA_QUE_NAO_EXISTE"));
    EXPECT_TRUE(QFile::exists(ProgramFolder::file("_Novidades.txt"))) << "the next start tries again";
    EXPECT_FALSE(QFile::exists(ProgramFolder::file("Novidades.txt")));
    EXPECT_EQ(p.conn().scalar("select count(*) from rdb$relations where rdb$relation_name = 'T_NOVA'").toInt(), 1)
        << "the statements that work still run";

    p.conectar();   // a later tick of the same start
    // A later tick of the same start does not repeat the warning.
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST(Startup, WithoutMarkerNothingOfTheNewVersionRuns)
{
    PromptScript prompts;
    FormScript forms;   // no release notes may open
    ProgramFixture p(false);
    // No marker file exists, so connecting runs no upgrade steps and opens no notes.
    p.conectar();
    EXPECT_TRUE(p.dm().conectado());
    EXPECT_TRUE(forms.shownClasses().isEmpty());
    EXPECT_FALSE(p.dm().TimerConectar->isActive()) << "connected: no more ticks";
}

TEST(Startup, WorkingFoldersAreMadeAndTheTwoTemporaryOnesEmptied)
{
    ProgramFixture p(false);
    // A file left in the downloads folder must be gone after CriarPastas.
    QFile f(DM->Repasse.PastaDownloads + "velho.pdf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    p.dm().CriarPastas();
    for (const QString& n : ProgramFolder::workingFolderNames())
        EXPECT_TRUE(QDir(ProgramFolder::workingFolder(n)).exists()) << n.toStdString();
    EXPECT_FALSE(QFile::exists(DM->Repasse.PastaDownloads + "velho.pdf"));
    // Folder paths in Repasse end with a slash, so a file name can be appended directly, as with
    // velho.pdf above.
    EXPECT_TRUE(DM->Repasse.PastaExp.endsWith("/Exp/"));
}

TEST(Startup, UncaughtErrorsShowOnlyWithTheMarkerFile)
{
    ProgramFixture p(false);
    {
        PromptScript prompts;   // nothing may be shown
        // Without MostrarErros.txt in the program folder, an uncaught error shows nothing.
        p.dm().EventosException(DbError("Falha de teste"));
        EXPECT_TRUE(prompts.shown().empty());
    }
    QFile m(ProgramFolder::file("MostrarErros.txt"));
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.close();
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Falha de teste");
    p.dm().EventosException(DbError("Falha de teste"));
    ASSERT_EQ(prompts.shown().size(), 1u);
    // The shown text is the error text, two carriage returns, then the error's class name.
    EXPECT_EQ(prompts.shown()[0].text, "Falha de teste\r\rDbError");
    EXPECT_EQ(prompts.shown()[0].title, "Telva");
}

TEST(SharedQueries, FecharQrysResetsTheSevenAndKeepsMunicipalitiesSql)
{
    ProgramFixture p;
    TDM& dm = p.dm();
    const QString municipiosSql = dm.QryMunicipios->sqlText();
    dm.QryMunicipios->setParam("uf", "SP");
    dm.QryMunicipios->open();
    // Setting the Repasse filters lets the test check that they are cleared, while
    // SomenteCertificadas must be kept.
    DM->Repasse.FiltroProprietario = "1";
    DM->Repasse.FiltroPropriedade = "2";
    DM->Repasse.FiltroLoteExcluir = "3";
    DM->Repasse.FiltroColetaOpcoes = ";Vivos;";
    DM->Repasse.SomenteCertificadas = "N";
    for (Dataset* q : {dm.QryPrincipal, dm.QrySegunda, dm.QryTerceira, dm.QryQuarta, dm.QryConsulta,
                       dm.QryPesquisaApoio, dm.QryPesquisa}) {
        q->setSql("select codigo, descricao from lista_raca");
        q->open();
        q->setIndexFieldNames("DESCRICAO");
    }
    // A calculated field and a master link are added so their removal can be checked too.
    dm.QryPrincipal->addCalculatedField("EXTRA", FieldType::Integer);
    dm.QrySegunda->setMasterSource(dm.QryPesquisa, "CODIGO");

    dm.FecharQrys();
    for (Dataset* q : {dm.QryPrincipal, dm.QrySegunda, dm.QryTerceira, dm.QryQuarta, dm.QryConsulta,
                       dm.QryPesquisaApoio, dm.QryPesquisa}) {
        EXPECT_FALSE(q->active()) << q->name.toStdString();
        EXPECT_TRUE(q->sqlText().isEmpty()) << q->name.toStdString();
        EXPECT_TRUE(q->indexFieldNames().isEmpty()) << q->name.toStdString();
        EXPECT_EQ(q->masterSource(), nullptr) << q->name.toStdString();
    }
    EXPECT_EQ(dm.QryPrincipal->fieldCount(), 0) << "the edit query loses its field objects";
    EXPECT_FALSE(dm.QryMunicipios->active());
    // The municipalities query is closed but, unlike the seven, keeps its SQL.
    EXPECT_EQ(dm.QryMunicipios->sqlText(), municipiosSql);
    const ValoresRepasse& r = dm.Repasse;
    EXPECT_TRUE(r.FiltroProprietario.isEmpty() && r.FiltroPropriedade.isEmpty() && r.FiltroLoteExcluir.isEmpty() &&
                r.FiltroColetaOpcoes.isEmpty());
    EXPECT_EQ(DM->Repasse.SomenteCertificadas, "N") << "kept across screens";
    DM->Repasse.SomenteCertificadas = "S";
}

TEST(SharedQueries, ANewScreenNeverReadsTheLastScreensParameterValues)
{
    ProgramFixture p;
    TDM& dm = p.dm();
    const QList<Dataset*> sete = {dm.QryPrincipal, dm.QrySegunda, dm.QryTerceira, dm.QryQuarta,
                                  dm.QryConsulta, dm.QryPesquisaApoio, dm.QryPesquisa};
    for (Dataset* q : sete) {
        q->setSql("select codigo from lista_raca where codigo = :codigo");
        // Each query binds codigo before the reset.
        q->setParam("codigo", "NE");
        q->open();
    }
    dm.FecharQrys();
    // The next screen uses a parameter of the same name and forgets to set it: it must see nothing.
    for (Dataset* q : sete) {
        // An unbound parameter arrives as null, so coalesce yields nenhum; a value NE left over
        // from before would come back instead.
        q->setSql("select coalesce(cast(:codigo as varchar(2)), 'nenhum') as valor from rdb$database");
        q->open();
        EXPECT_EQ(q->fieldByName("VALOR").asString(), "nenhum") << q->name.toStdString();
        q->close();
    }
}

TEST(SharedQueries, DisplayFormatsAfterOpen)
{
    ProgramFixture p;
    TDM& dm = p.dm();
    const char* sql = "select cast(105000123456789 as bigint) as nro_sisbov, cast(105000123456789 as bigint) as outro,\n"
                      " cast('2021-03-05' as date) as dia, cast('2021-03-05 14:07:09' as timestamp) as quando,\n"
                      " cast(1234.5 as double precision) as peso, cast(1234.5 as numeric(15,2)) as valor from rdb$database";
    dm.QryPesquisa->setSql(sql);
    dm.QryPesquisa->open();
    dm.QryConsulta->setSql(sql);
    dm.QryConsulta->open();
    Dataset* pq = dm.QryPesquisa;
    // Only the column named NRO_SISBOV gets the grouped layout; OUTRO holds the same bigint and
    // shows plain digits.
    EXPECT_EQ(pq->fieldByName("NRO_SISBOV").displayText(), "10  50  0012  345678 - 9");
    EXPECT_EQ(pq->fieldByName("OUTRO").displayText(), "105000123456789");
    EXPECT_EQ(pq->fieldByName("DIA").displayText(), "05/03/2021");
    EXPECT_EQ(pq->fieldByName("QUANDO").displayText(), "05/03/2021 14:07:09");
    // In QryPesquisa, floating-point fields get Brazilian grouping with two decimals, while
    // fixed-point numeric fields keep an empty display format.
    EXPECT_EQ(pq->fieldByName("PESO").displayText(), "1.234,50");
    EXPECT_EQ(pq->fieldByName("VALOR").displayFormat, "") << "fixed point keeps its format";
    EXPECT_EQ(dm.QryConsulta->fieldByName("NRO_SISBOV").displayText(), "10  50  0012  345678 - 9");
    EXPECT_EQ(dm.QryConsulta->fieldByName("PESO").displayFormat, "") << "the chooser query formats no floats";
}

TEST(Maintenance, ReprocessarAnimaisNormalisesSexManagementAndEntryType)
{
    ProgramFixture p;
    FbConnection& c = p.conn();
    c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (1, 'ANA', '111.444.777-35')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo) values (1, 'BOA VISTA', 'PROPRIEDADE')");
    c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, sexo, manejo, id_tipo_entrada) "
              "values (105000123456789, 1, 1, 'F', null, null)");
    c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, sexo, manejo, id_tipo_entrada) "
              "values (105000111111112, 1, 1, 'M', '999999', 2)");
    // Sex letters become words, an empty management number is filled from the SISBOV number and an
    // empty entry type becomes 4. A value already set is kept.
    p.dm().ReprocessarAnimais();
    // Descending order puts 105000123456789 first.
    const auto r = c.rows("select sexo, manejo, id_tipo_entrada from animais order by nro_sisbov desc");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][0].toString(), "Fêmea");
    // 345678 is the six digits before the last digit of 105000123456789, the same group shown in
    // the layout 10  50  0012  345678 - 9.
    EXPECT_EQ(r[0][1].toString(), "345678");
    EXPECT_EQ(r[0][2].toInt(), 4);
    EXPECT_EQ(r[1][0].toString(), "Macho");
    EXPECT_EQ(r[1][1].toString(), "999999") << "a management number already set is kept";
    EXPECT_EQ(r[1][2].toInt(), 2);
}
