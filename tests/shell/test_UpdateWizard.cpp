#include "FakeHttpServer.h"
#include "ProgramFixture.h"
#include "platform/ProgramFolder.h"
#include "shell/Tfrm_Principal.h"
#include "shell/UpdateWizard.h"
#include <QAction>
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
#include <gtest/gtest.h>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Pagina = UpdateWizard::Pagina;

// The maker's update folder on loopback: TelvaEras.INF and the package beside it.
class Atualizacao : public ::testing::Test {
protected:
    ProgramFixture p{false};
    FakeHttpServer servidor{true};
    QByteArray inf;
    QByteArray pacote = QByteArray(250000, 'T');
    QByteArray nomePacote = "telva_3.0.52.0_amd64.deb";
    FakeHttpResponse respostaPacote;
    int infStatus = 200;
    // The programs the wizard may find: only the stand-ins a test puts here.
    QTemporaryDir bin;
    QByteArray pathAntigo = qgetenv("PATH");

    void SetUp() override
    {
        ASSERT_TRUE(TestTls::instance().ok) << TestTls::instance().error.toStdString();
        ASSERT_TRUE(servidor.start());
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
    void TearDown() override { qputenv("PATH", pathAntigo); }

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
// pkexec and apt-get with its path as one argument (no shell reads it) while the window goes on, the
// installer's output shows as it comes, and "Reiniciar" starts the updated program.
TEST_F(Atualizacao, NewVersionDownloadedInstalledAndRestarted)
{
    // A name a shell would act on: nothing may read it as a command.
    nomePacote = "telva%203.0.52.0%3B%24(touch%20injetado).deb";
    descrever(pacote, "");
    const QString pkexec = programaFalso("pkexec", "echo 'Lendo listas de pacotes...'\nsleep 1\n"
                                                   "echo 'Configurando telva (3.0.52.0) ...'\nexit 0");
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
    EXPECT_TRUE(w.lblTexto->text().contains("pkexec apt-get install -y " + destino)) << w.lblTexto->text().toStdString();
    EXPECT_FALSE(w.btnSair->isVisible());
    EXPECT_FALSE(w.btnCancelar->isVisible());
    EXPECT_TRUE(waitUntil([&] { return w.MemoTexto->toPlainText().contains("Lendo listas de pacotes..."); }));
    EXPECT_EQ(int(w.pagina()), int(Pagina::Instalando)) << "the output shows while the installer still runs";
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible()) << "the window stays while the installer runs";

    ASSERT_TRUE(esperar(w, Pagina::Concluida)) << w.lblTexto->text().toStdString();
    EXPECT_EQ(argumentosDe(pkexec), (QStringList{"apt-get", "install", "-y", destino}));
    EXPECT_FALSE(QFile::exists("injetado"));
    EXPECT_FALSE(QFile::exists(QDir(DM->Repasse.PastaAtualizacoes).filePath("injetado")));
    EXPECT_EQ(w.lblTitulo->text(), QString("Atualização concluída..."));
    EXPECT_TRUE(w.lblTexto->text().contains(QString("Clique reiniciar para iniciar a aplicação atualizada.")));
    EXPECT_EQ(w.MemoTexto->toPlainText(), "Lendo listas de pacotes...\nConfigurando telva (3.0.52.0) ...\n"
                                          "[apt-get terminou com o código 0]");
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

// How an installation that does not end well is told: the installer's code and output, a refused or dismissed
// password (nothing installed), a run past the time limit. Each leaves the package and "Instalar" to try again.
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
        {"the installer fails", "echo 'E: dependências não satisfeitas' >&2\nexit 100", 60000,
         "Falha na instalação da atualização", "O instalador terminou com o código 100",
         "E: dependências não satisfeitas\n[apt-get terminou com o código 100]"},
        {"the password window dismissed", "exit 126", 60000, "Instalação não autorizada", "nada foi instalado",
         "[pkexec terminou com o código 126]"},
        {"the password refused", "echo 'Error executing command as another user: Not authorized'\nexit 127", 60000,
         "Instalação não autorizada", "Clique Instalar para tentar de novo.",
         "Error executing command as another user: Not authorized\n[pkexec terminou com o código 127]"},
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
    programaFalso("pkexec", "echo instalado");
    QTest::mouseClick(w.btnInstalar, Qt::LeftButton);
    ASSERT_TRUE(esperar(w, Pagina::Concluida)) << w.lblTexto->text().toStdString();
    EXPECT_EQ(w.MemoTexto->toPlainText(), "instalado\n[apt-get terminou com o código 0]");
}

// Without pkexec the wizard shows the command that installs the package; a package changed on disk after its
// check is not handed to the installer.
TEST_F(Atualizacao, NoPkexecShowsTheCommandAndAChangedPackageIsNotInstalled)
{
    {
        UpdateWizard w;
        ateBaixada(w);
        EXPECT_FALSE(w.btnInstalar->isVisible());
        EXPECT_TRUE(w.lblTexto->text().contains("não tem o pkexec")) << w.lblTexto->text().toStdString();
        EXPECT_TRUE(w.MemoTexto->toPlainText().contains("sudo apt-get install -y " + w.arquivoBaixado()))
            << w.MemoTexto->toPlainText().toStdString();
        EXPECT_TRUE(w.btnSair->isVisible());
        QFile::remove(w.arquivoBaixado());
    }
    const QString pkexec = programaFalso("pkexec", "exit 0");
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
         "Não foi possível conectar ao servidor de atualização ou", "Nenhuma atualização encontrada no servidor..."},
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
        respostaPacote = FakeHttpResponse::withBody(QByteArray(250000, 'X'), "application/octet-stream");
        UpdateWizard w;
        w.setVersaoAtual("3.0.51.3");
        w.show();
        ASSERT_TRUE(esperar(w, Pagina::NovaVersao));
        QTest::mouseClick(w.btnObter, Qt::LeftButton);
        ASSERT_TRUE(esperar(w, Pagina::Falha));
        EXPECT_EQ(w.lblTitulo->text(), QString("Falha no download da atualização"));
        EXPECT_TRUE(w.lblTexto->text().contains("SHA-256")) << w.lblTexto->text().toStdString();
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
    programaFalso("pkexec", "exit 0");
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
