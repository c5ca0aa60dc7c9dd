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
    FakeHttpResponse respostaPacote;
    int infStatus = 200;

    void SetUp() override
    {
        ASSERT_TRUE(TestTls::instance().ok) << TestTls::instance().error.toStdString();
        ASSERT_TRUE(servidor.start());
        respostaPacote = FakeHttpResponse::withBody(pacote, "application/octet-stream");
        servidor.handler = [this](const FakeHttpRequest& q) {
            if (q.target == "/telva/TelvaEras.INF")
                return FakeHttpResponse::withBody(infStatus == 200 ? inf : "nada", "text/plain", infStatus);
            if (q.target == "/telva/pacotes/telva_3.0.52.0_amd64.deb")
                return respostaPacote;
            return FakeHttpResponse::withBody("nada", "text/plain", 404);
        };
        QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
        ini.setValue("Atualizacoes/Endereco", servidor.baseUrl() + "/telva");
        ini.setValue("Internet/Certificados", TestTls::instance().certFile);
        descrever(pacote, "");
    }

    void descrever(const QByteArray& conteudo, const QByteArray& licenca)
    {
        inf = "[Atualizacao]\r\nVersao=3.0.52.0\r\nData=15/10/2019\r\nArquivo=pacotes/telva_3.0.52.0_amd64.deb\r\n"
              "Tamanho=" + QByteArray::number(conteudo.size()) + "\r\nSHA256=" +
              QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex() +
              "\r\n[Novidades]\r\nConsulta de animais no registro.\r\n";
        if (!licenca.isEmpty())
            inf += "[Licenca]\r\n" + licenca + "\r\n";
    }

    static bool esperar(UpdateWizard& w, Pagina pg, int ms = 10000)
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
// "Obter atualização" downloads the package into the updates folder, and the user is told how to install it.
TEST_F(Atualizacao, NewVersionDownloadedAndInstallStepsShown)
{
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
    ASSERT_TRUE(esperar(w, Pagina::Concluida)) << w.lblTexto->text().toStdString();
    EXPECT_EQ(w.lblTitulo->text(), QString("Atualização concluída..."));
    const QString destino = QDir(DM->Repasse.PastaAtualizacoes).filePath("telva_3.0.52.0_amd64.deb");
    EXPECT_EQ(w.arquivoBaixado(), destino);
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), pacote);
    EXPECT_EQ(noDiretorio(), QStringList{"telva_3.0.52.0_amd64.deb"}) << "no description or partial file left";
    EXPECT_TRUE(w.MemoTexto->toPlainText().contains("sudo apt install \"" + QDir::toNativeSeparators(destino) + "\""));
    EXPECT_TRUE(w.MemoTexto->toPlainText().contains(QString("O Telva não substitui a si mesmo")));
    EXPECT_EQ(w.BarraTotal->value(), 100);
    EXPECT_TRUE(w.btnSair->isVisible());
    QTest::mouseClick(w.btnSair, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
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
        ASSERT_TRUE(esperar(w, Pagina::Concluida)) << w.lblTexto->text().toStdString();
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
        ASSERT_TRUE(waitUntil([&] { return !w.isVisible(); }, 5000));
        EXPECT_EQ(w.result(), int(QDialog::Rejected));
        waitUntil([] { return false; }, 1000);
        EXPECT_TRUE(noDiretorio().isEmpty()) << noDiretorio().join(",").toStdString();
    }
}

TEST_F(Atualizacao, MainMenuEntryOpensTheWizard)
{
    Tfrm_Principal principal;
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
