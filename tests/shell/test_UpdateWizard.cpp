#include "CaminhosTeste.h"
#include "FakeHttpServer.h"
#include "ProgramFixture.h"
#include "platform/ProgramFolder.h"
#include "shell/InstalacaoPacote.h"
#include "shell/Tfrm_Principal.h"
#include "shell/UpdateWizard.h"
#include <QAction>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Pagina = UpdateWizard::Pagina;

// The maker's update folder on loopback: TelvaEras.INF and the package beside it. The installation runs a
// stand-in pkexec and the helper's tests' build, whose stand-in apt-get writes down, in `registro`, what it was
// handed (the package tells it where).
class Atualizacao : public ::testing::Test {
protected:
    ProgramFixture p{false};
    FakeHttpServer servidor{true};
    QByteArray inf;
    // The programs of the test, in a folder only this user can change: pkexec, the helper, programs to restart.
    QTemporaryDir bin;
    QString registro = bin.filePath("registro");
    QByteArray pacote = "registro=" + QFile::encodeName(registro) + "\n" + QByteArray(250000, 'T');
    QByteArray nomePacote = "telva_3.0.52.0_amd64.deb";
    FakeHttpResponse respostaPacote;
    int infStatus = 200;
    QString auxiliar = bin.filePath("telva-instalador");
    QByteArray pathAntigo = qgetenv("PATH");

    void SetUp() override
    {
        ASSERT_TRUE(TestTls::instance().ok) << TestTls::instance().error.toStdString();
        ASSERT_TRUE(servidor.start());
        ASSERT_TRUE(QDir().mkpath(registro));
        ASSERT_TRUE(QDir().mkpath(TELVA_AUXILIAR_TESTE_PASTA));   // where the helper's build makes its folder
        ASSERT_TRUE(QFile::copy(TELVA_AUXILIAR_TESTE, auxiliar));
        InstalacaoPacote::setProgramas(InstalacaoPacote::Programas{bin.filePath("pkexec"), auxiliar, uint(geteuid())});
        pkexecFalso("");
        // A program the PATH would find is never the one run.
        qputenv("PATH", QFile::encodeName(bin.path()));
        respostaPacote = FakeHttpResponse::withBody(pacote, "application/octet-stream");
        servidor.handler = [this](const FakeHttpRequest& q) {
            if (q.target == "/telva/TelvaEras.INF")
                return FakeHttpResponse::withBody(infStatus == 200 ? inf : "nada", "text/plain", infStatus);
            if (q.target == "/telva/pacotes/" + nomePacote)
                return respostaPacote;
            return FakeHttpResponse::withBody("nada", "text/plain", 404);
        };
        QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
        ini.setValue("Atualizacoes/Endereco", servidor.baseUrl() + "/telva");
        ini.setValue("Internet/Certificados", TestTls::instance().certFile);
        descrever(pacote, "");
    }
    void TearDown() override
    {
        InstalacaoPacote::setProgramas(std::nullopt);
        qputenv("PATH", pathAntigo);
    }

    // A program of the test's own in `bin`: a shell script that records its arguments, one a line, in
    // <name>.args beside it, then does `corpo`.
    QString programaFalso(const QString& nome, const QByteArray& corpo)
    {
        const QString caminho = bin.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\nPATH=/usr/bin:/bin\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                QFile::encodeName(caminho) + ".args'\n" + corpo + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return caminho;
    }
    // The stand-in for pkexec: does `antes`, then runs what it is given for this user, as pkexec does.
    QString pkexecFalso(const QByteArray& antes)
    {
        return programaFalso("pkexec", antes + "\nPKEXEC_UID=$(id -u) exec \"$@\"");
    }
    bool aptGetRodou() const { return QFile::exists(registro + "/argumentos"); }
    QByteArray instalado() const
    {
        QFile f(registro + "/instalado.deb");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString sha() const { return QString::fromLatin1(QCryptographicHash::hash(pacote, QCryptographicHash::Sha256).toHex()); }

    QStringList argumentosDe(const QString& programa) const
    {
        QFile f(programa + ".args");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList l = QString::fromUtf8(f.readAll()).split(u'\n');
        l.removeLast();
        return l;
    }

    // The wizard on the page that offers "Instalar" (or says how to install by hand).
    void ateBaixada(UpdateWizard& w)
    {
        w.setVersaoAtual("3.0.51.3");
        w.show();
        ASSERT_TRUE(esperar(w, Pagina::NovaVersao)) << w.lblTexto->text().toStdString();
        QTest::mouseClick(w.btnObter, Qt::LeftButton);
        ASSERT_TRUE(esperar(w, Pagina::Baixada)) << w.lblTexto->text().toStdString();
    }

    void descrever(const QByteArray& conteudo, const QByteArray& licenca)
    {
        inf = "[Atualizacao]\r\nVersao=3.0.52.0\r\nData=15/10/2019\r\nArquivo=pacotes/" + nomePacote + "\r\n"
              "Tamanho=" + QByteArray::number(conteudo.size()) + "\r\nSHA256=" +
              QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex() +
              "\r\n[Novidades]\r\nConsulta de animais no registro.\r\n";
        if (!licenca.isEmpty())
            inf += "[Licenca]\r\n" + licenca + "\r\n";
    }

    static bool esperar(UpdateWizard& w, Pagina pg, int ms = 60000)
    {
        return waitUntil([&] { return w.pagina() == pg; }, ms);
    }
    QStringList noDiretorio() const
    {
        return QDir(DM->Repasse.PastaAtualizacoes).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

} // namespace

// The whole road: the check starts when the window opens, the new version and what is new are shown,
// "Obter atualização" downloads the package into the updates folder and checks it, "Instalar" hands it to
// pkexec and the helper with its path, size and digest as arguments of their own (no shell reads them) while
// the window goes on, the helper installs its checked copy, the installer's output shows as it comes, and
// "Reiniciar" starts the updated program.
TEST_F(Atualizacao, NewVersionDownloadedInstalledAndRestarted)
{
    // A name a shell would act on: nothing may read it as a command.
    nomePacote = "telva%203.0.52.0%3B%24(touch%20injetado).deb";
    descrever(pacote, "");
    const QString pkexec = pkexecFalso("echo 'Lendo listas de pacotes...'\nsleep 1");
    UpdateWizard w;
    w.setVersaoAtual("3.0.51.3");
    w.show();
    EXPECT_EQ(w.lblTexto->text(), QString("Clique iniciar para verificar se há novas atualizações..."));
    ASSERT_TRUE(esperar(w, Pagina::NovaVersao)) << w.lblTexto->text().toStdString();
    EXPECT_EQ(w.lblTitulo->text(), QString("Nova versão encontrada"));
    EXPECT_TRUE(w.lblTexto->text().contains(QString("Nova versão disponível.")));
    EXPECT_TRUE(w.lblTexto->text().contains(QString("Versão atual: 3.0.51.3")));
    EXPECT_TRUE(w.lblTexto->text().contains(QString("Nova versão: 3.0.52.0 (15/10/2019)")));
    EXPECT_EQ(w.MemoTexto->toPlainText(), "Consulta de animais no registro.");
    EXPECT_TRUE(w.btnObter->isVisible());
    EXPECT_EQ(w.btnObter->text(), QString("Obter atualização"));

    QTest::mouseClick(w.btnObter, Qt::LeftButton);
    ASSERT_TRUE(esperar(w, Pagina::Baixada)) << w.lblTexto->text().toStdString();
    const QString destino = QDir(DM->Repasse.PastaAtualizacoes).filePath("telva 3.0.52.0;$(touch injetado).deb");
    EXPECT_EQ(w.arquivoBaixado(), destino);
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), pacote);
    EXPECT_EQ(noDiretorio(), QStringList{"telva 3.0.52.0;$(touch injetado).deb"}) << "no description or partial file left";
    EXPECT_EQ(w.BarraTotal->value(), 100);
    EXPECT_TRUE(w.lblTexto->text().contains("Clique Instalar")) << w.lblTexto->text().toStdString();
    EXPECT_TRUE(w.btnInstalar->isVisible());
    EXPECT_FALSE(w.btnReiniciar->isVisible());

    QTest::mouseClick(w.btnInstalar, Qt::LeftButton);
    // The click came back while the installer runs: the window is not held.
    ASSERT_EQ(int(w.pagina()), int(Pagina::Instalando));
    EXPECT_TRUE(w.lblTexto->text().contains(
        QStringList{pkexec, auxiliar, destino, QString::number(pacote.size()), sha()}.join(u' ')))
        << w.lblTexto->text().toStdString();
    EXPECT_FALSE(w.btnSair->isVisible());
    EXPECT_FALSE(w.btnCancelar->isVisible());
    EXPECT_TRUE(waitUntil([&] { return w.MemoTexto->toPlainText().contains("Lendo listas de pacotes..."); }));
    EXPECT_EQ(int(w.pagina()), int(Pagina::Instalando)) << "the output shows while the installer still runs";
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible()) << "the window stays while the installer runs";

    ASSERT_TRUE(esperar(w, Pagina::Concluida)) << w.lblTexto->text().toStdString();
    EXPECT_EQ(argumentosDe(pkexec), (QStringList{auxiliar, destino, QString::number(pacote.size()), sha()}));
    EXPECT_EQ(instalado(), pacote);
    EXPECT_FALSE(QFile::exists("injetado"));
    EXPECT_FALSE(QFile::exists(QDir(DM->Repasse.PastaAtualizacoes).filePath("injetado")));
    EXPECT_EQ(w.lblTitulo->text(), QString("Atualização concluída..."));
    EXPECT_TRUE(w.lblTexto->text().contains(QString("Clique reiniciar para iniciar a aplicação atualizada.")));
    const QString saida = w.MemoTexto->toPlainText();
    EXPECT_TRUE(saida.startsWith("Lendo listas de pacotes...\ntelva-instalador: pacote conferido")) << saida.toStdString();
    EXPECT_TRUE(saida.endsWith("Configurando telva (3.0.52.0) ...\n[apt-get terminou com o código 0]")) << saida.toStdString();
    EXPECT_FALSE(w.btnInstalar->isVisible());
    ASSERT_TRUE(w.btnReiniciar->isVisible());
    EXPECT_EQ(w.btnReiniciar->text(), QString("Reiniciar"));

    // A program that cannot be started: the user is told, and this one stays connected.
    p.conectar();
    ASSERT_TRUE(DM->Conexao->isOpen());
    w.setProgramaReiniciar(bin.filePath("nao-existe"), {});
    QTest::mouseClick(w.btnReiniciar, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.reiniciar());
    EXPECT_TRUE(w.lblTexto->text().contains("Não foi possível iniciar")) << w.lblTexto->text().toStdString();
    EXPECT_TRUE(waitUntil([] { return DM->Conexao->isOpen(); })) << "connected again";

    // The updated program starts once this one has let the database go.
    const QString novo = programaFalso("telva-novo", "exit 0");
    w.setProgramaReiniciar(novo, {"3050", "servidor"});
    QTest::mouseClick(w.btnReiniciar, Qt::LeftButton);
    EXPECT_FALSE(DM->Conexao->isOpen()) << "the database file is free for the updated program";
    EXPECT_TRUE(w.reiniciar());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_TRUE(waitUntil([&] { return argumentosDe(novo) == QStringList{"3050", "servidor"}; }))
        << "the updated program was started with the arguments this one got";
}

// How an installation that does not end well is told, from how pkexec ended: the installer's code and output
// (stopped half-way, with how to finish it), a dismissed password window, pkexec's 127 (refused, or no agent to
// ask for the password: no "senha recusada"), a helper that could not prepare, a run past the time limit. Each
// leaves the package and "Instalar" to try again.
TEST_F(Atualizacao, InstallerFailureRefusalAndTimeLimit)
{
    struct Caso {
        const char* nome;
        QByteArray corpo;
        int limiteMs;
        const char* titulo;
        const char* texto;
        const char* saida;
    };
    const Caso casos[] = {
        {"the installer stops half-way",
         "echo 'dpkg: erro ao processar o pacote telva (--install):' >&2\n"
         "echo ' end of file on stdin at conffile prompt' >&2\nexit 100",
         60000, "Falha na instalação da atualização", "O instalador terminou com o código 100",
         "dpkg: erro ao processar o pacote telva (--install):\n end of file on stdin at conffile prompt\n"
         "[apt-get terminou com o código 100]"},
        {"the installer ends abnormally", "echo 'telva-instalador: o apt-get foi interrompido pelo sinal 9' >&2\nexit 70",
         60000, "Falha na instalação da atualização", "sudo dpkg --configure -a",
         "telva-instalador: o apt-get foi interrompido pelo sinal 9\n[o instalador terminou de forma anormal]"},
        {"the password window dismissed", "exit 126", 60000, "Instalação não autorizada",
         "A janela de senha foi fechada sem a senha de administrador: nada foi instalado",
         "[pkexec terminou com o código 126]"},
        {"no authentication agent",
         "echo 'Error executing command as another user: No authentication agent found.'\nexit 127", 60000,
         "Instalação não autorizada", "não há um agente de autenticação em execução",
         "Error executing command as another user: No authentication agent found.\n[pkexec terminou com o código 127]"},
        {"the helper cannot prepare",
         "echo 'telva-instalador: outros usuários podem alterar a pasta das atualizações' >&2\nexit 73", 60000,
         "Falha na instalação da atualização", "O programa auxiliar de instalação não pôde preparar",
         "telva-instalador: outros usuários podem alterar a pasta das atualizações\n"
         "[telva-instalador terminou com o código 73]"},
        // The limit leaves a loaded machine the time to start the installer and show its first line.
        {"an installer that never ends", "echo Aguardando\nexec sleep 300", 3000, "Falha na instalação da atualização",
         "foi interrompido", "Aguardando\n[interrompido: passou do tempo limite de 3 s]"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        programaFalso("pkexec", k.corpo);
        UpdateWizard w;
        w.setTempoLimiteInstalacaoMs(k.limiteMs);
        ateBaixada(w);
        QTest::mouseClick(w.btnInstalar, Qt::LeftButton);
        ASSERT_TRUE(esperar(w, Pagina::FalhaInstalacao)) << w.lblTexto->text().toStdString();
        EXPECT_EQ(w.lblTitulo->text(), QString::fromUtf8(k.titulo));
        EXPECT_TRUE(w.lblTexto->text().contains(QString::fromUtf8(k.texto))) << w.lblTexto->text().toStdString();
        EXPECT_FALSE(w.lblTexto->text().contains("recusad")) << w.lblTexto->text().toStdString();
        EXPECT_EQ(w.MemoTexto->toPlainText(), QString::fromUtf8(k.saida));
        EXPECT_FALSE(w.btnReiniciar->isVisible());
        EXPECT_TRUE(w.btnInstalar->isVisible());
        EXPECT_TRUE(w.btnSair->isVisible());
        EXPECT_TRUE(QFile::exists(w.arquivoBaixado()));
        QFile::remove(w.arquivoBaixado());
    }
    // Tried again after a refusal, the installation goes through.
    programaFalso("pkexec", "exit 126");
    UpdateWizard w;
    ateBaixada(w);
    QTest::mouseClick(w.btnInstalar, Qt::LeftButton);
    ASSERT_TRUE(esperar(w, Pagina::FalhaInstalacao));
    EXPECT_FALSE(aptGetRodou());
    pkexecFalso("");
    QTest::mouseClick(w.btnInstalar, Qt::LeftButton);
    ASSERT_TRUE(esperar(w, Pagina::Concluida)) << w.lblTexto->text().toStdString();
    EXPECT_TRUE(w.MemoTexto->toPlainText().endsWith("[apt-get terminou com o código 0]"));
    EXPECT_EQ(instalado(), pacote);
}

// The package in the user's folder may be changed by any program of the user between the wizard's check and
// the administrator's: while the password window is open, say. What the helper installs is its own copy,
// checked again: a package changed or swapped after the wizard's check is not installed, and the wizard says
// so and does not offer it again.
TEST_F(Atualizacao, APackageSwappedAfterItsCheckIsNotInstalled)
{
    struct Caso {
        const char* nome;
        QByteArray troca;   // done by the stand-in pkexec, on the package ($2), before it runs the helper
        const char* texto;
    };
    const Caso casos[] = {
        {"a byte added", "printf X >> \"$2\"", "não confere com a descrição"},
        {"one byte other, the size kept", "printf X | dd of=\"$2\" bs=1 seek=1000 conv=notrunc 2>/dev/null",
         "não confere com a descrição"},
        {"a link to another file", "rm \"$2\"\nln -s /etc/hostname \"$2\"", "trocado por outro tipo de arquivo"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const QString pkexec = pkexecFalso(k.troca);
        UpdateWizard w;
        ateBaixada(w);
        ASSERT_TRUE(w.btnInstalar->isVisible());
        QTest::mouseClick(w.btnInstalar, Qt::LeftButton);
        ASSERT_TRUE(esperar(w, Pagina::FalhaInstalacao)) << w.lblTexto->text().toStdString();
        EXPECT_FALSE(argumentosDe(pkexec).isEmpty()) << "the installation was asked for";
        EXPECT_FALSE(aptGetRodou()) << "the swapped package reached the installer";
        EXPECT_EQ(w.lblTitulo->text(), QString("Falha na instalação da atualização"));
        EXPECT_TRUE(w.lblTexto->text().contains(QString::fromUtf8(k.texto))) << w.lblTexto->text().toStdString();
        EXPECT_TRUE(w.lblTexto->text().contains("Nada foi instalado: obtenha a atualização novamente."));
        EXPECT_TRUE(w.MemoTexto->toPlainText().startsWith("telva-instalador: ")) << w.MemoTexto->toPlainText().toStdString();
        EXPECT_FALSE(w.btnInstalar->isVisible());
        EXPECT_TRUE(w.btnSair->isVisible());
        QFile::remove(w.arquivoBaixado());
        QFile::remove(DM->Repasse.PastaAtualizacoes + "/" + nomePacote);
    }
}

// A package this user may no longer read (its permissions, or a folder's on the way, changed after the wizard
// checked it) is not installed, and the wizard tells it apart from a package swapped for another.
TEST_F(Atualizacao, APackageTheUserMayNotReadIsToldApart)
{
    if (geteuid() == 0) {
        // Root reads anything: the installation is asked for by a user who may not read the program folder.
        const passwd* pw = getpwnam("nobody");
        if (!pw || pw->pw_uid == 0)
            GTEST_SKIP() << "no user \"nobody\" on this machine";
        programaFalso("pkexec", "PKEXEC_UID=" + QByteArray::number(pw->pw_uid) + " exec \"$@\"");
    } else {
        pkexecFalso("chmod 000 \"$2\"");
    }
    UpdateWizard w;
    ateBaixada(w);
    QTest::mouseClick(w.btnInstalar, Qt::LeftButton);
    ASSERT_TRUE(esperar(w, Pagina::FalhaInstalacao)) << w.lblTexto->text().toStdString();
    EXPECT_FALSE(aptGetRodou());
    EXPECT_EQ(w.lblTitulo->text(), QString("Falha na instalação da atualização"));
    EXPECT_TRUE(w.lblTexto->text().contains("não pôde ser lido com os direitos deste usuário"))
        << w.lblTexto->text().toStdString();
    EXPECT_FALSE(w.lblTexto->text().contains("trocado")) << w.lblTexto->text().toStdString();
    EXPECT_TRUE(w.lblTexto->text().contains("Nada foi instalado"));
    EXPECT_TRUE(w.MemoTexto->toPlainText().contains("não pode ler o pacote"))
        << w.MemoTexto->toPlainText().toStdString();
    EXPECT_TRUE(w.MemoTexto->toPlainText().endsWith("[telva-instalador terminou com o código 67]"))
        << w.MemoTexto->toPlainText().toStdString();
    EXPECT_TRUE(w.btnInstalar->isVisible()) << "readable again, it may be installed";
    chmod(QFile::encodeName(w.arquivoBaixado()).constData(), 0600);
}

// While another program installs (an automatic update, say), the installation waits for it a bounded time and
// the page says so; when that wait runs out, the wizard names the cause, nothing is installed, and "Instalar"
// tries again. (The helper's build whose lock only this test holds.)
TEST_F(Atualizacao, WaitsForAnotherInstallationAndSaysSo)
{
    ASSERT_TRUE(QFile::remove(auxiliar));
    ASSERT_TRUE(QFile::copy(TELVA_AUXILIAR_AGUARDA, auxiliar));
    pacote = "registro=" + QFile::encodeName(registro) + "\ntrava=" + QFile::encodeName(TELVA_AUXILIAR_AGUARDA_TRAVA) +
             "\n" + QByteArray(250000, 'T');
    respostaPacote = FakeHttpResponse::withBody(pacote, "application/octet-stream");
    descrever(pacote, "");
    // Held as apt and dpkg hold theirs: an fcntl lock on the whole file.
    const int fd = open(TELVA_AUXILIAR_AGUARDA_TRAVA, O_RDWR | O_CREAT | O_CLOEXEC, 0640);
    ASSERT_GE(fd, 0);
    auto travar = [fd](short tipo) {
        struct flock fl {};
        fl.l_type = tipo;
        fl.l_whence = SEEK_SET;
        return fcntl(fd, F_SETLK, &fl) == 0;
    };
    // Another installation holds the lock when "Instalar" is clicked: the page says the installation waits.
    auto instalarComOutra = [&](UpdateWizard& w) {
        ASSERT_TRUE(travar(F_WRLCK));
        ateBaixada(w);
        QTest::mouseClick(w.btnInstalar, Qt::LeftButton);
        const QString aguardando = "Aguardando o fim de outra instalação";
        ASSERT_TRUE(waitUntil([&] { return w.lblTexto->text().contains(aguardando); }, 60000))
            << w.lblTexto->text().toStdString();
        EXPECT_EQ(int(w.pagina()), int(Pagina::Instalando));
        EXPECT_TRUE(w.lblTexto->text().contains("outro programa está instalando ou atualizando pacotes do sistema"))
            << w.lblTexto->text().toStdString();
        EXPECT_FALSE(w.btnSair->isVisible());
    };
    {
        UpdateWizard w;
        ASSERT_NO_FATAL_FAILURE(instalarComOutra(w));
        ASSERT_TRUE(travar(F_UNLCK));
        ASSERT_TRUE(esperar(w, Pagina::Concluida)) << w.lblTexto->text().toStdString();
        EXPECT_EQ(instalado(), pacote);
        QFile::remove(w.arquivoBaixado());
    }
    QFile::remove(registro + "/instalado.deb");
    {
        UpdateWizard w;
        ASSERT_NO_FATAL_FAILURE(instalarComOutra(w));
        ASSERT_TRUE(esperar(w, Pagina::FalhaInstalacao, 120000)) << w.lblTexto->text().toStdString();
        EXPECT_EQ(w.lblTitulo->text(), QString("Falha na instalação da atualização"));
        const QString texto = w.lblTexto->text();
        EXPECT_TRUE(texto.contains("Outro programa está instalando ou atualizando pacotes do sistema"))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains("não terminou em 2 min")) << texto.toStdString();
        EXPECT_TRUE(texto.contains("Aguarde o fim da outra instalação e clique Instalar para tentar de novo"))
            << texto.toStdString();
        EXPECT_FALSE(texto.contains("dpkg --configure")) << "nothing was half-installed";
        EXPECT_TRUE(w.MemoTexto->toPlainText().endsWith("[telva-instalador terminou com o código 75]"))
            << w.MemoTexto->toPlainText().toStdString();
        EXPECT_TRUE(instalado().isEmpty());
        ASSERT_TRUE(w.btnInstalar->isVisible());
        // The other installation has ended: "Instalar" again installs.
        ASSERT_TRUE(travar(F_UNLCK));
        QTest::mouseClick(w.btnInstalar, Qt::LeftButton);
        ASSERT_TRUE(esperar(w, Pagina::Concluida)) << w.lblTexto->text().toStdString();
        EXPECT_FALSE(w.MemoTexto->toPlainText().contains("aguardando")) << "nobody held it any more";
        EXPECT_EQ(instalado(), pacote);
    }
    close(fd);
}

// The page follows the helper's word on the wait as the output comes, also where apt-get's progress line is
// left open ("Waiting for cache lock: ..." with no end of line) and the helper's line follows it on the same line.
TEST_F(Atualizacao, ThePageFollowsTheWaitAsTheOutputTellsIt)
{
    const QString pode = bin.filePath("pode");
    programaFalso("pkexec", "printf 'telva-instalador: aguardando o fim de outra instalação (processo 1234, "
                            "unattended-upgr): a espera vai até 120 s\\n'\n"
                            "printf 'Waiting for cache lock: Could not get lock /var/lib/dpkg/lock-frontend. It is "
                            "held by process 1234 (unattended-upgr)...'\n"
                            "while [ ! -e '" + QFile::encodeName(pode) + "' ]; do sleep 0.1; done\n"
                            "printf 'telva-instalador: a outra instalação terminou\\n'\n"
                            "while [ -e '" + QFile::encodeName(pode) + "' ]; do sleep 0.1; done\n"
                            "echo 'Configurando telva (3.0.52.0) ...'");
    UpdateWizard w;
    ateBaixada(w);
    QTest::mouseClick(w.btnInstalar, Qt::LeftButton);
    const QString instalando = "Confirme com a senha de administrador";
    EXPECT_TRUE(w.lblTexto->text().contains(instalando)) << w.lblTexto->text().toStdString();
    ASSERT_TRUE(waitUntil([&] { return w.lblTexto->text().contains("Aguardando o fim de outra instalação"); }))
        << w.lblTexto->text().toStdString();
    ASSERT_TRUE(QFile(pode).open(QIODevice::WriteOnly));
    EXPECT_TRUE(waitUntil([&] { return w.lblTexto->text().contains(instalando); })) << w.lblTexto->text().toStdString();
    EXPECT_EQ(int(w.pagina()), int(Pagina::Instalando));
    QFile::remove(pode);
    ASSERT_TRUE(esperar(w, Pagina::Concluida)) << w.lblTexto->text().toStdString();
}

// Where pkexec or the helper is not installed so that only the administrator can change it, the wizard does
// not offer "Instalar" and shows the command that installs the package by hand, and why.
TEST_F(Atualizacao, WithoutPkexecOrAHelperOnlyTheAdministratorCanChangeTheCommandIsShown)
{
    const QString pkexec = bin.filePath("pkexec");
    const QString outraPasta = bin.filePath("aberta");
    struct Caso {
        const char* nome;
        std::function<InstalacaoPacote::Programas()> programas;
        const char* texto;
    };
    const Caso casos[] = {
        {"no pkexec", [&] { return InstalacaoPacote::Programas{bin.filePath("nao-existe"), auxiliar, uint(geteuid())}; },
         "não tem o pkexec"},
        {"run from the build folder: no helper beside the program",
         [&] {
             return InstalacaoPacote::Programas{
                 pkexec, QCoreApplication::applicationDirPath() + "/telva-instalador", uint(geteuid())};
         },
         "não existe"},
        {"the helper owned by another user",
         [&] { return InstalacaoPacote::Programas{pkexec, auxiliar, uint(geteuid() + 1)}; }, "não pertence"},
        {"the helper open to others",
         [&] {
             chmod(QFile::encodeName(auxiliar).constData(), 0757);
             return InstalacaoPacote::Programas{pkexec, auxiliar, uint(geteuid())};
         },
         "outros usuários podem alterar"},
        {"the helper in a folder open to others",
         [&] {
             QDir().mkpath(outraPasta);
             chmod(QFile::encodeName(outraPasta).constData(), 0777);
             QFile::copy(auxiliar, outraPasta + "/telva-instalador");
             return InstalacaoPacote::Programas{pkexec, outraPasta + "/telva-instalador", uint(geteuid())};
         },
         "outros usuários podem alterar a pasta"},
        {"the helper a link",
         [&] {
             QFile::link(auxiliar, bin.filePath("link-instalador"));
             return InstalacaoPacote::Programas{pkexec, bin.filePath("link-instalador"), uint(geteuid())};
         },
         "link simbólico"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        chmod(QFile::encodeName(auxiliar).constData(), 0755);
        InstalacaoPacote::setProgramas(k.programas());
        UpdateWizard w;
        ateBaixada(w);
        EXPECT_FALSE(w.btnInstalar->isVisible());
        EXPECT_TRUE(w.lblTexto->text().contains(QString::fromUtf8(k.texto))) << w.lblTexto->text().toStdString();
        EXPECT_TRUE(w.lblTexto->text().contains("instale o pacote com o comando abaixo")) << w.lblTexto->text().toStdString();
        EXPECT_TRUE(w.MemoTexto->toPlainText().contains("sudo apt-get install -y " + w.arquivoBaixado()))
            << w.MemoTexto->toPlainText().toStdString();
        EXPECT_TRUE(w.btnSair->isVisible());
        w.Instalar();
        EXPECT_EQ(int(w.pagina()), int(Pagina::Baixada));
        EXPECT_TRUE(argumentosDe(pkexec).isEmpty()) << "pkexec was run";
        QFile::remove(w.arquivoBaixado());
    }
}

// pkexec is /usr/bin/pkexec: one that the user's PATH finds first is never run.
TEST_F(Atualizacao, APkexecInThePathIsNeverRun)
{
    InstalacaoPacote::setProgramas(std::nullopt);
    const QString doPath = programaFalso("pkexec", "exit 0");
    UpdateWizard w;
    ateBaixada(w);
    if (w.btnInstalar->isVisible())
        QTest::mouseClick(w.btnInstalar, Qt::LeftButton);
    waitUntil([&] { return w.pagina() != Pagina::Instalando; });
    EXPECT_TRUE(argumentosDe(doPath).isEmpty()) << "the PATH's pkexec was run";
}

// Over plain HTTP whoever is on the way chooses the description, and with it the package and its digest: the
// package is downloaded and checked, but not installed as administrator from here. The wizard says why and
// shows the command, with the digest to compare with the maker's.
TEST_F(Atualizacao, OverPlainHttpThePackageIsLeftForTheUserToInstall)
{
    FakeHttpServer http{false};
    ASSERT_TRUE(http.start());
    http.handler = servidor.handler;
    QSettings(ProgramFolder::iniFile(), QSettings::IniFormat).setValue("Atualizacoes/Endereco", http.baseUrl() + "/telva");
    const QByteArray relativo = "Arquivo=pacotes/" + nomePacote;
    const QByteArray pacoteHttps = "Arquivo=" + servidor.baseUrl().toUtf8() + "/telva/pacotes/" + nomePacote;
    for (const QByteArray& arquivo : {relativo, pacoteHttps}) {
        SCOPED_TRACE(arquivo.toStdString());
        descrever(pacote, "");
        inf.replace(relativo, arquivo);
        UpdateWizard w;
        ateBaixada(w);
        EXPECT_FALSE(w.btnInstalar->isVisible());
        EXPECT_TRUE(w.lblTexto->text().contains("não chegou por uma conexão segura (HTTPS")) << w.lblTexto->text().toStdString();
        const QString memo = w.MemoTexto->toPlainText();
        EXPECT_TRUE(memo.contains("sudo apt-get install -y " + w.arquivoBaixado())) << memo.toStdString();
        EXPECT_TRUE(memo.contains("SHA-256: " + sha())) << memo.toStdString();
        w.Instalar();
        EXPECT_TRUE(argumentosDe(bin.filePath("pkexec")).isEmpty()) << "pkexec was run";
        QFile::remove(w.arquivoBaixado());
    }
}

// A package changed on disk after the wizard's check is not worth asking for the password: both digests are
// named.
TEST_F(Atualizacao, APackageChangedBeforeInstallIsNotHandedToPkexec)
{
    const QString pkexec = pkexecFalso("");
    UpdateWizard w;
    ateBaixada(w);
    ASSERT_TRUE(w.btnInstalar->isVisible());
    {
        QFile f(w.arquivoBaixado());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write("X");
    }
    QTest::mouseClick(w.btnInstalar, Qt::LeftButton);
    ASSERT_EQ(int(w.pagina()), int(Pagina::FalhaInstalacao));
    EXPECT_TRUE(w.lblTexto->text().contains("não confere mais")) << w.lblTexto->text().toStdString();
    EXPECT_TRUE(w.lblTexto->text().contains("SHA-256 esperado: " + sha())) << w.lblTexto->text().toStdString();
    EXPECT_TRUE(w.lblTexto->text().contains("Nada foi instalado"));
    EXPECT_FALSE(w.btnInstalar->isVisible());
    EXPECT_TRUE(argumentosDe(pkexec).isEmpty()) << "pkexec was not run";
}

// What the wizard says when there is nothing to do or the check fails, with the texts of the wizard.
TEST_F(Atualizacao, NoNewVersionAndFailedChecks)
{
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        Pagina pagina;
        const char* titulo;
        const char* texto;
    };
    const Caso casos[] = {
        {"same version", [] {}, Pagina::SemNovidade, "Não há novas versões disponíveis.", "Versão atual: 3.0.52.0"},
        {"no description on the server", [this] { infStatus = 404; }, Pagina::Falha,
         "Não foi possível conectar ao servidor de atualização ou obter dele a descrição da atualização",
         "Nenhuma atualização encontrada no servidor..."},
        {"description without digest", [this] { inf.replace("SHA256=", "X="); }, Pagina::Falha,
         "Nenhuma atualização encontrada no servidor...", "SHA-256"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        infStatus = 200;
        descrever(pacote, "");
        c.preparar();
        UpdateWizard w;
        w.setVersaoAtual("3.0.52.0");
        w.show();
        ASSERT_TRUE(waitUntil([&] { return w.pagina() != Pagina::BoasVindas && w.pagina() != Pagina::Verificando; }));
        EXPECT_EQ(int(w.pagina()), int(c.pagina));
        EXPECT_EQ(w.lblTitulo->text(), QString::fromUtf8(c.titulo));
        EXPECT_TRUE(w.lblTexto->text().contains(QString::fromUtf8(c.texto))) << w.lblTexto->text().toStdString();
        EXPECT_FALSE(w.btnObter->isVisible());
        EXPECT_TRUE(noDiretorio().isEmpty());
    }
}

// A package that does not match its description is not kept; a licence must be accepted first; a user may
// give up in the middle of the download.
TEST_F(Atualizacao, PackageCheckLicenceAndCancel)
{
    {
        respostaPacote = FakeHttpResponse::withBody(QByteArray(pacote.size(), 'X'), "application/octet-stream");
        UpdateWizard w;
        w.setVersaoAtual("3.0.51.3");
        w.show();
        ASSERT_TRUE(esperar(w, Pagina::NovaVersao));
        QTest::mouseClick(w.btnObter, Qt::LeftButton);
        ASSERT_TRUE(esperar(w, Pagina::Falha));
        EXPECT_EQ(w.lblTitulo->text(), QString("Falha no download da atualização"));
        EXPECT_TRUE(w.lblTexto->text().contains("SHA-256")) << w.lblTexto->text().toStdString();
        EXPECT_TRUE(w.MemoTexto->toPlainText().contains("SHA-256 esperado: " + sha())) << w.MemoTexto->toPlainText().toStdString();
        EXPECT_TRUE(noDiretorio().isEmpty()) << noDiretorio().join(",").toStdString();
    }
    {
        respostaPacote = FakeHttpResponse::withBody(pacote, "application/octet-stream");
        descrever(pacote, "Uso exclusivo da certificadora.");
        UpdateWizard w;
        w.setVersaoAtual("3.0.51.3");
        w.show();
        ASSERT_TRUE(esperar(w, Pagina::NovaVersao));
        QTest::mouseClick(w.btnObter, Qt::LeftButton);
        ASSERT_EQ(int(w.pagina()), int(Pagina::Licenca));
        EXPECT_EQ(w.lblTitulo->text(), QString("Contrato de licença"));
        EXPECT_EQ(w.MemoLicenca->toPlainText(), "Uso exclusivo da certificadora.");
        EXPECT_TRUE(w.rbNaoAceito->isChecked());
        EXPECT_FALSE(w.btnProximo->isEnabled());
        // On the round mark: the button takes clicks on its mark and text only.
        QTest::mouseClick(w.rbAceito, Qt::LeftButton, {}, QPoint(6, w.rbAceito->height() / 2));
        EXPECT_TRUE(w.rbAceito->isChecked());
        EXPECT_TRUE(w.btnProximo->isEnabled());
        QTest::mouseClick(w.btnProximo, Qt::LeftButton);
        ASSERT_TRUE(esperar(w, Pagina::Baixada)) << w.lblTexto->text().toStdString();
        QFile::remove(w.arquivoBaixado());
    }
    {
        respostaPacote.kind = FakeHttpResponse::Kind::CutShort;
        respostaPacote.cutAt = 100000;
        respostaPacote.delayMs = 800;
        descrever(pacote, "");
        UpdateWizard w;
        w.setVersaoAtual("3.0.51.3");
        w.show();
        ASSERT_TRUE(esperar(w, Pagina::NovaVersao));
        QTest::mouseClick(w.btnObter, Qt::LeftButton);
        ASSERT_EQ(int(w.pagina()), int(Pagina::Download));
        EXPECT_EQ(w.lblTitulo->text(), QString("Fazendo o download dos arquivos"));
        EXPECT_TRUE(w.btnCancelar->isVisible());
        QTest::mouseClick(w.btnCancelar, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !w.isVisible(); }));
        EXPECT_EQ(w.result(), int(QDialog::Rejected));
        waitUntil([] { return false; }, 1000);
        EXPECT_TRUE(noDiretorio().isEmpty()) << noDiretorio().join(",").toStdString();
    }
}

// From the main menu: the wizard opens, and after an installation "Reiniciar" closes the running program.
TEST_F(Atualizacao, MainMenuEntryOpensTheWizardAndGivesWayToTheUpdatedProgram)
{
    Tfrm_Principal principal;
    {
        FormScript forms;
        QString titulo;
        forms.then([&](QDialog* d) {
            titulo = d->windowTitle();
            d->reject();
        });
        principal.acao("mni_VerificarAtualizacoes")->trigger();
        EXPECT_EQ(forms.shownClasses(), QStringList{"UpdateWizard"});
        EXPECT_EQ(titulo, QString("Verificar Atualizações"));
    }
    principal.show();
    const QString novo = programaFalso("telva-novo", "exit 0");
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* w = qobject_cast<UpdateWizard*>(d);
        ASSERT_NE(w, nullptr);
        w->setProgramaReiniciar(novo, {});
        ASSERT_TRUE(esperar(*w, Pagina::NovaVersao)) << w->lblTexto->text().toStdString();
        QTest::mouseClick(w->btnObter, Qt::LeftButton);
        ASSERT_TRUE(esperar(*w, Pagina::Baixada));
        QTest::mouseClick(w->btnInstalar, Qt::LeftButton);
        ASSERT_TRUE(esperar(*w, Pagina::Concluida));
        QTest::mouseClick(w->btnReiniciar, Qt::LeftButton);
    });
    principal.acao("mni_VerificarAtualizacoes")->trigger();
    EXPECT_EQ(forms.pending(), 0);
    EXPECT_FALSE(principal.isVisible()) << "the running program gives way to the updated one";
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(novo + ".args"); }));
}
