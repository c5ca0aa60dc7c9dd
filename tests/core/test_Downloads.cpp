#include "FakeRegistry.h"
#include "Seams.h"
#include "core/HttpDownload.h"
#include "core/TDM.h"
#include "core/WsSISBOV.h"
#include "platform/ProgramFolder.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <fstream>
#include <memory>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using WebAccess::Falha;

namespace {

QByteArray pdf(int tamanho = 5000)
{
    QByteArray b = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    while (b.size() < tamanho - 7)
        b += "1 0 obj << /Type /Page >> endobj\n";
    return b + "%%EOF\n";
}

QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escrever(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

// The process's peak resident memory (VmHWM) in kB, and a way to start measuring it afresh.
qint64 picoMemoriaKb()
{
    std::ifstream f("/proc/self/status");
    std::string linha;
    while (std::getline(f, linha))
        if (linha.rfind("VmHWM:", 0) == 0)
            return std::stoll(linha.substr(6));
    return -1;
}
bool reiniciarPicoMemoria()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    f.flush();
    return bool(f);
}

// The data module in a temporary program folder, with the test's authority file in Varnel.ini.
class Downloads : public ::testing::Test {
protected:
    TempProgramFolder pasta;
    std::unique_ptr<TDM> dm;
    FakeHttpServer servidor{true};
    QString rota;
    FakeHttpResponse resposta;

    void SetUp() override
    {
        ASSERT_TRUE(TestTls::instance().ok) << TestTls::instance().error.toStdString();
        WebAccess::limparProxy();
        {
            QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
            ini.setValue("Internet/Certificados", TestTls::instance().certFile);
        }
        dm = std::make_unique<TDM>();
        dm->TimerConectar->stop();
        dm->RelogioCaption->stop();
        servidor.handler = [this](const FakeHttpRequest& q) {
            rota = QString::fromLatin1(q.target);
            return resposta;
        };
        ASSERT_TRUE(servidor.start());
    }
    void TearDown() override { WebAccess::limparProxy(); }

    QString url(const QString& caminho) const { return servidor.baseUrl() + caminho; }
    // The report server's time limit, in seconds; the tests that are not about it keep the program's own, as a
    // loaded machine may be slow to answer.
    static void tempoLimite(int segundos)
    {
        QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
        ini.setValue("Relatorios/TempoLimite", segundos);
    }
    QStringList arquivosEm(const QString& p) const
    {
        return QDir(p).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

} // namespace

TEST(NomesDeDownload, FileNameOfAnAddress)
{
    struct Caso {
        const char* url;
        const char* nomeURL;
        const char* nomeDownload;
    } casos[] = {
        {"https://h/pasta/arquivo.pdf", "arquivo.pdf", "arquivo.pdf"},
        {"https://h/pasta/", "", ""},
        {"semBarra.pdf", "semBarra.pdf", "semBarra.pdf"},
        {"https://h/reports/rwservlet?sisbov_new&extrato_de_animais_vivos.rdf&p_id_propriedade=4501234",
         "rwservlet?sisbov_new&extrato_de_animais_vivos.rdf&p_id_propriedade=4501234", "4501234.pdf"},
        {"https://h/reports/rwservlet?sisbov_new&extrato_de_animais_vivos_emerg.rdf&p_tipo=&p_id_propriedade=4501234",
         "rwservlet?sisbov_new&extrato_de_animais_vivos_emerg.rdf&p_tipo=&p_id_propriedade=4501234", "4501234.pdf"},
        // Names that would leave the folder, or name nothing, are refused.
        {"https://h/a/..", "..", ""},
        {"https://h/rwservlet?extrato_de_animais_vivos.rdf&p_id_propriedade=../../etc/passwd", "passwd", ""},
        {"https://h/rwservlet?extrato_de_animais_vivos.rdf&p_id_propriedade=", "rwservlet?extrato_de_animais_vivos.rdf&p_id_propriedade=", ""},
        {"https://h/x\\..\\y", "x\\..\\y", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(TDM::NomeArquivoURL(c.url), QString(c.nomeURL));
        EXPECT_EQ(TDM::NomeArquivoDownload(c.url), QString(c.nomeDownload));
    }
    EXPECT_EQ(TDM::NomeArquivoURL("https://h/" + QString(300, 'a')).size(), 255);
}

TEST(NomesDeDownload, ExtractAddresses)
{
    const QUrl servidor("https://relatorios.exemplo/reports/rwservlet");
    EXPECT_EQ(TDM::EnderecoExtratoVivos(servidor, 4501234, false).toString(),
              "https://relatorios.exemplo/reports/rwservlet?sisbov_new&extrato_de_animais_vivos.rdf&p_id_propriedade=4501234");
    EXPECT_EQ(TDM::EnderecoExtratoVivos(servidor, 4501234, true).toString(),
              "https://relatorios.exemplo/reports/rwservlet?sisbov_new&extrato_de_animais_vivos_emerg.rdf&p_tipo=&p_id_propriedade=4501234");
}

// A report-server document is kept only when it arrived whole and is a PDF; otherwise nothing is left,
// not even an older file of the same name, and the message names what went wrong.
TEST_F(Downloads, DocumentKeptOnlyWhenWholeAndPdf)
{
    struct Caso {
        const char* nome;
        FakeHttpResponse r;
        bool ok;
        Falha::Tipo tipo;
        const char* trecho;
    };
    const QByteArray doc = pdf(20000);
    auto com = [&](FakeHttpResponse::Kind k, const QByteArray& corpo = {}, qsizetype corte = -1) {
        FakeHttpResponse r = FakeHttpResponse::withBody(corpo.isEmpty() ? doc : corpo, "application/pdf");
        r.kind = k;
        r.cutAt = corte;
        return r;
    };
    FakeHttpResponse naoAchado = FakeHttpResponse::withBody("<html>404</html>", "text/html", 404);
    const Caso casos[] = {
        {"whole with length", com(FakeHttpResponse::Kind::Normal), true, Falha::Tipo::Nenhuma, ""},
        {"whole without length", com(FakeHttpResponse::Kind::NoLength), true, Falha::Tipo::Nenhuma, ""},
        {"cut short with length", com(FakeHttpResponse::Kind::CutShort, {}, 7000), false, Falha::Tipo::Rede, ""},
        {"cut short without length", com(FakeHttpResponse::Kind::NoLength, doc.left(7000)), false,
         Falha::Tipo::RespostaInvalida, "incompleto"},
        // The server made a short document and announced its length honestly: only the end marker tells.
        {"truncated with an honest length", com(FakeHttpResponse::Kind::Normal, doc.left(7000)), false,
         Falha::Tipo::RespostaInvalida, "incompleto"},
        {"not a pdf", com(FakeHttpResponse::Kind::Normal, "<html><body>Erro no relatório</body></html>"), false,
         Falha::Tipo::RespostaInvalida, "não enviou um documento PDF: o conteúdo recebido começa com \"<html><body>Erro"},
        {"not found", naoAchado, false, Falha::Tipo::Http, "HTTP 404 (Not Found)"},
    };
    const QString destino = QDir(DM->Repasse.PastaAtualizacoes).filePath("4501234.pdf");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        resposta = c.r;
        escrever(destino, "arquivo antigo");
        const auto r = dm->DownloadArquivo(
            url("/reports/rwservlet?sisbov_new&extrato_de_animais_vivos.rdf&p_id_propriedade=4501234"),
            DM->Repasse.PastaAtualizacoes);
        EXPECT_EQ(r.ok, c.ok) << r.falha.mensagem.toStdString();
        EXPECT_EQ(int(r.falha.tipo), int(c.tipo)) << r.falha.mensagem.toStdString();
        EXPECT_TRUE(r.falha.mensagem.contains(QString::fromUtf8(c.trecho))) << r.falha.mensagem.toStdString();
        if (c.ok) {
            EXPECT_EQ(r.arquivo, destino);
            EXPECT_EQ(lerArquivo(destino), doc);
            EXPECT_EQ(dm->textoStatus(), QString("Download Concluído"));
            EXPECT_EQ(arquivosEm(DM->Repasse.PastaAtualizacoes), QStringList{"4501234.pdf"});
        } else {
            EXPECT_TRUE(r.arquivo.isEmpty());
            EXPECT_TRUE(arquivosEm(DM->Repasse.PastaAtualizacoes).isEmpty()) << arquivosEm(DM->Repasse.PastaAtualizacoes).join(",").toStdString();
            EXPECT_EQ(dm->textoStatus(), "Falha no download");
        }
    }
}

TEST_F(Downloads, SilenceRunsIntoTheTimeLimitAndCancelKeepsNothing)
{
    tempoLimite(2);
    resposta.kind = FakeHttpResponse::Kind::Hang;
    auto r = dm->DownloadArquivo(url("/doc.pdf"), DM->Repasse.PastaAtualizacoes);
    EXPECT_EQ(int(r.falha.tipo), int(Falha::Tipo::TempoEsgotado)) << r.falha.mensagem.toStdString();
    EXPECT_TRUE(arquivosEm(DM->Repasse.PastaAtualizacoes).isEmpty());

    // A slow server and a user who gives up once the request has reached it, long before any answer.
    tempoLimite(60);
    resposta = FakeHttpResponse::withBody(pdf(), "application/pdf");
    resposta.delayMs = 600000;
    bool pedido = false;
    servidor.handler = [&](const FakeHttpRequest&) {
        pedido = true;
        return resposta;
    };
    r = dm->DownloadArquivo(url("/doc.pdf"), DM->Repasse.PastaAtualizacoes, [&] { return pedido; });
    EXPECT_EQ(int(r.falha.tipo), int(Falha::Tipo::Cancelada)) << r.falha.mensagem.toStdString();
    EXPECT_TRUE(arquivosEm(DM->Repasse.PastaAtualizacoes).isEmpty());
}

// The extract of a farm from the configured report server: named by the farm, the regular and the
// contingency report replacing each other; the server's login, when configured, goes to it alone.
TEST_F(Downloads, ExtractOfAFarmFromTheReportServer)
{
    {
        QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
        ini.setValue("Relatorios/Endereco", url("/reports/rwservlet"));
        ini.setValue("Relatorios/Usuario", "certificadora");
        ini.setValue("Relatorios/Senha", "s3nha");
    }
    const QByteArray primeiro = pdf(3000), segundo = pdf(6000);
    resposta = FakeHttpResponse::withBody(primeiro, "application/pdf");
    auto r = dm->BaixarExtratoVivos(4501234, false);
    ASSERT_TRUE(r.ok) << r.falha.mensagem.toStdString();
    EXPECT_EQ(rota, "/reports/rwservlet?sisbov_new&extrato_de_animais_vivos.rdf&p_id_propriedade=4501234");
    EXPECT_EQ(servidor.requests().last().header("authorization"), "Basic " + QByteArray("certificadora:s3nha").toBase64());
    resposta = FakeHttpResponse::withBody(segundo, "application/pdf");
    r = dm->BaixarExtratoVivos(4501234, true);
    ASSERT_TRUE(r.ok) << r.falha.mensagem.toStdString();
    EXPECT_EQ(rota, "/reports/rwservlet?sisbov_new&extrato_de_animais_vivos_emerg.rdf&p_tipo=&p_id_propriedade=4501234");
    EXPECT_EQ(r.arquivo, QDir(DM->Repasse.PastaAtualizacoes).filePath("4501234.pdf"));
    EXPECT_EQ(lerArquivo(r.arquivo), segundo);

    // Another host (here the same server by name) never gets the report server's password.
    r = dm->DownloadArquivo(QString("https://localhost:%1/outro.pdf").arg(servidor.serverPort()), DM->Repasse.PastaAtualizacoes);
    ASSERT_TRUE(r.ok) << r.falha.mensagem.toStdString();
    EXPECT_EQ(servidor.requests().last().header("authorization"), "");
}

// A package checked by its size and digest, as the update wizard asks.
TEST_F(Downloads, PackageCheckedBySizeAndDigest)
{
    const QByteArray pacote(300000, 'p');
    const QByteArray resumo = QCryptographicHash::hash(pacote, QCryptographicHash::Sha256).toHex();
    resposta = FakeHttpResponse::withBody(pacote, "application/octet-stream");
    struct Caso {
        const char* nome;
        qint64 tamanho;
        QByteArray sha;
        bool ok;
        const char* trecho;
    } casos[] = {
        {"right", pacote.size(), resumo, true, ""},
        {"digest in capitals", pacote.size(), resumo.toUpper(), true, ""},
        {"other size", pacote.size() + 1, resumo, false, "eram esperados 300001"},
        {"other digest", pacote.size(), QByteArray(64, 'a'), false, "SHA-256"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        HttpDownload::Pedido p;
        p.endereco = QUrl(url("/pacotes/telva.deb"));
        p.destino = QDir(DM->Repasse.PastaAtualizacoes).filePath("telva.deb");
        p.certificados = TestTls::instance().certFile;
        p.tamanhoEsperado = c.tamanho;
        p.sha256 = c.sha;
        const auto r = HttpDownload::baixar(p);
        EXPECT_EQ(r.ok, c.ok) << r.falha.mensagem.toStdString();
        EXPECT_TRUE(r.falha.mensagem.contains(c.trecho)) << r.falha.mensagem.toStdString();
        EXPECT_EQ(QFile::exists(p.destino), c.ok);
        EXPECT_FALSE(QFile::exists(p.destino + ".part"));
        // A digest that does not match names both: the one expected and the one received.
        if (!c.ok && QByteArray(c.trecho) == "SHA-256") {
            EXPECT_TRUE(r.falha.detalhes.contains("SHA-256 esperado: " + c.sha)) << r.falha.detalhes.toStdString();
            EXPECT_TRUE(r.falha.detalhes.contains("SHA-256 recebido: " + resumo)) << r.falha.detalhes.toStdString();
        }
        EXPECT_TRUE(r.tlsVerificado) << "over HTTPS, the certificate verified";
    }
}

// One proxy for every web access: the registry's calls and the downloads both go through the tunnel,
// with the proxy's login; a wrong login is reported as the proxy's refusal; without a proxy, directly.
TEST_F(Downloads, ProxyServesTheRegistryAndTheDownloads)
{
    FakeRegistry reg;
    ASSERT_TRUE(reg.start());
    reg.animais.insert("105350400012347", FakeAnimal::completo("105350400012347"));
    FakeConnectProxy proxy;
    proxy.user = "joao";
    proxy.password = "p@ss";
    ASSERT_TRUE(proxy.start());
    resposta = FakeHttpResponse::withBody(pdf(), "application/pdf");

    auto consultar = [&](WsSISBOV& ws) {
        auto out = std::make_shared<std::pair<bool, Falha>>(false, Falha{});
        ws.consultarDadosAnimal("u", "s", "105350400012347", [out](const RetornoConsultarDadosAnimal&, const Falha& f) {
            *out = {true, f};
        });
        EXPECT_TRUE(waitUntil([&] { return out->first; }, 10000));
        return out->second;
    };

    WebAccess::definirProxy({"127.0.0.1", proxy.serverPort(), "joao", "p@ss"});
    {
        WsSISBOV ws(reg.configuracao());
        const Falha f = consultar(ws);
        EXPECT_FALSE(f.houve()) << f.mensagem.toStdString() << " / " << f.detalhes.toStdString();
    }
    const auto d = dm->DownloadArquivo(url("/doc.pdf"), DM->Repasse.PastaAtualizacoes);
    EXPECT_TRUE(d.ok) << d.falha.mensagem.toStdString();
    EXPECT_EQ(proxy.tunnels(), QStringList({QString("127.0.0.1:%1").arg(reg.server.serverPort()),
                                            QString("127.0.0.1:%1").arg(servidor.serverPort())}));

    WebAccess::definirProxy({"127.0.0.1", proxy.serverPort(), "joao", "errada"});
    {
        WsSISBOV ws(reg.configuracao());
        const Falha f = consultar(ws);
        EXPECT_EQ(int(f.tipo), int(Falha::Tipo::Proxy)) << f.mensagem.toStdString();
    }
    const auto recusado = dm->DownloadArquivo(url("/doc.pdf"), DM->Repasse.PastaAtualizacoes);
    EXPECT_EQ(int(recusado.falha.tipo), int(Falha::Tipo::Proxy)) << recusado.falha.mensagem.toStdString();

    WebAccess::limparProxy();
    const int tuneis = proxy.tunnels().size();
    const auto direto = dm->DownloadArquivo(url("/doc.pdf"), DM->Repasse.PastaAtualizacoes);
    EXPECT_TRUE(direto.ok) << direto.falha.mensagem.toStdString();
    EXPECT_EQ(proxy.tunnels().size(), tuneis);
}

// Over loopback the network's thread reads faster than a disk or a line: the test runs alone (see
// tests/CMakeLists.txt) so that the window's thread is never held off the processor right as the answer starts,
// before the reply's buffer is bounded, while gigabytes a second pour in.
class DownloadsSozinho : public Downloads {};

// A body with no length that goes on past the limit is stopped there, and what arrived is written out as it
// comes: the process never holds more than a small part of it.
TEST_F(DownloadsSozinho, EndlessBodyStopsAtTheLimitWithMemoryBounded)
{
    EndlessHttpServer http(1LL << 30);
    ASSERT_TRUE(http.start());
    HttpDownload::Pedido p;
    p.endereco = QUrl(http.baseUrl() + "/pacote.deb");
    p.destino = QDir(DM->Repasse.PastaAtualizacoes).filePath("pacote.deb");
    p.tamanhoMaximo = 128LL << 20;
    ASSERT_TRUE(reiniciarPicoMemoria());
    const qint64 antes = picoMemoriaKb();
    // A window busy drawing takes the data more slowly than the loopback delivers it.
    const auto r = HttpDownload::baixar(p, [](qint64, qint64) { QThread::usleep(300); });
    const qint64 crescimento = picoMemoriaKb() - antes;
    EXPECT_EQ(int(r.falha.tipo), int(Falha::Tipo::RespostaInvalida)) << r.falha.mensagem.toStdString();
    EXPECT_TRUE(r.falha.mensagem.contains("tamanho máximo")) << r.falha.mensagem.toStdString();
    EXPECT_LE(r.bytes, p.tamanhoMaximo);
    EXPECT_LT(http.sent(), p.tamanhoMaximo + (32LL << 20)) << "the transfer goes on past the limit";
    EXPECT_LT(crescimento, 32 * 1024) << "peak memory grew by " << crescimento << " kB";
    EXPECT_TRUE(arquivosEm(DM->Repasse.PastaAtualizacoes).isEmpty());
}

// A redirect is followed only to the same server (from http to https, never the reverse): the report
// server's login never reaches another host, and the document is judged by the final answer alone.
TEST_F(Downloads, RedirectsFollowedOnlyWithinTheSameServer)
{
    FakeHttpServer http(false), outro(true);
    ASSERT_TRUE(http.start());
    ASSERT_TRUE(outro.start());
    {
        QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
        ini.setValue("Relatorios/Endereco", url("/reports/rwservlet"));
        ini.setValue("Relatorios/Usuario", "certificadora");
        ini.setValue("Relatorios/Senha", "s3nha");
    }
    const QByteArray login = "Basic " + QByteArray("certificadora:s3nha").toBase64();
    const QByteArray doc = pdf(20000);
    auto para = [](const QString& destino) {
        FakeHttpResponse r = FakeHttpResponse::withBody("<html>Movido</html>", "text/html", 302);
        r.reason = "Found";
        r.headers << qMakePair(QByteArray("Location"), destino.toUtf8());
        return r;
    };
    const QString outroHost = QString("https://localhost:%1/doc.pdf").arg(outro.serverPort());
    const QString semTls = http.baseUrl() + "/doc.pdf";
    // What each server answers, by path; the final document comes without a length.
    FakeHttpResponse documento = FakeHttpResponse::withBody(doc, "application/pdf");
    documento.kind = FakeHttpResponse::Kind::NoLength;
    FakeHttpResponse cortado = FakeHttpResponse::withBody(doc.left(9000), "application/pdf");
    const QHash<QString, FakeHttpResponse> rotas = {
        {"/relativo", para("/novo/doc.pdf")},
        {"/absoluto", para(url("/novo/doc.pdf"))},
        {"/novo/doc.pdf", documento},
        {"/paraOutroHost", para(outroHost)},
        {"/paraHttp", para(semTls)},
        {"/paraCortado", para("/cortado.pdf")},
        {"/cortado.pdf", cortado},
        {"/ciclo", para("/ciclo")},
    };
    servidor.handler = [&](const FakeHttpRequest& q) {
        return rotas.value(QString::fromLatin1(q.target), FakeHttpResponse::withBody("nada", "text/plain", 404));
    };
    http.handler = [&](const FakeHttpRequest& q) {
        return q.target == "/paraHttps" ? para(url("/novo/doc.pdf")) : documento;
    };
    outro.handler = [&](const FakeHttpRequest&) { return documento; };

    // `login`: the login goes with every request to the report server (it is never sent over http, so a
    // download that starts there goes without it).
    struct Caso {
        const char* nome;
        QString endereco;
        bool ok;
        const char* trecho;
        bool login = true;
    } casos[] = {
        {"same server, relative path", url("/relativo"), true, ""},
        {"same server, full address", url("/absoluto"), true, ""},
        {"http to https on the same host", http.baseUrl() + "/paraHttps", true, "", false},
        {"another host", url("/paraOutroHost"), false, "não foi seguido"},
        {"https to http", url("/paraHttp"), false, "não foi seguido"},
        {"final answer cut short", url("/paraCortado"), false, "incompleto"},
        {"redirects in a circle", url("/ciclo"), false, "redirecionou"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int pedidosAntes = servidor.requestCount();
        const auto r = dm->DownloadArquivo(c.endereco, DM->Repasse.PastaAtualizacoes);
        EXPECT_EQ(r.ok, c.ok) << r.falha.mensagem.toStdString();
        EXPECT_TRUE(r.falha.mensagem.contains(QString::fromUtf8(c.trecho))) << r.falha.mensagem.toStdString();
        if (c.ok)
            EXPECT_EQ(lerArquivo(r.arquivo), doc);
        else
            EXPECT_TRUE(arquivosEm(DM->Repasse.PastaAtualizacoes).isEmpty());
        const QList<FakeHttpRequest> feitos = servidor.requests().mid(pedidosAntes);
        EXPECT_FALSE(feitos.isEmpty());
        for (const FakeHttpRequest& q : feitos)
            EXPECT_EQ(q.header("authorization"), c.login ? login : QByteArray()) << q.target.toStdString();
        if (c.ok)
            QFile::remove(r.arquivo);
    }
    EXPECT_EQ(outro.requestCount(), 0) << "another host was asked";
    EXPECT_EQ(http.requestCount(), 1) << "only the start of the http case reaches the http server";
    for (const FakeHttpRequest& q : http.requests())
        EXPECT_EQ(q.header("authorization"), "");
}

// A server that keeps sending a byte now and then never falls silent long enough for the silence limit,
// but the whole download has a time limit of its own, scaled to the size the server announced.
TEST_F(Downloads, TrickleIsStoppedByTheTotalTimeLimit)
{
    resposta = FakeHttpResponse::withBody(pdf(5000), "application/pdf");
    resposta.kind = FakeHttpResponse::Kind::Trickle;
    resposta.trickleMs = 50;
    // Long enough for the first bytes to arrive on a busy machine: the silence limit must not be what ends it.
    tempoLimite(4);
    QElapsedTimer relogio;
    relogio.start();
    const auto r = dm->DownloadArquivo(url("/doc.pdf"), DM->Repasse.PastaAtualizacoes);
    const qint64 ms = relogio.elapsed();
    EXPECT_EQ(int(r.falha.tipo), int(Falha::Tipo::TempoEsgotado)) << r.falha.mensagem.toStdString();
    EXPECT_TRUE(r.falha.mensagem.contains("tempo limite total")) << r.falha.mensagem.toStdString();
    EXPECT_GT(r.bytes, 0) << "bytes kept arriving: the silence limit alone would not have stopped it";
    EXPECT_GE(ms, 3900);
    // The whole body would take 250 s: any bound well below shows the limit ended it, however loaded the machine.
    EXPECT_LT(ms, 120000);
    EXPECT_TRUE(arquivosEm(DM->Repasse.PastaAtualizacoes).isEmpty());
}

// The status bar runs the event loop from the progress callback. A time limit that runs out there must not
// end the answer under the feet of the piece of code that reported the progress. The callback holds on until the
// limit has surely passed, so its timer is due when the events are let through, however fast or loaded the
// machine; the limit is long enough for the connection to come up and the first bytes to arrive before it, even
// on a machine busy with other work.
TEST_F(Downloads, ProgressThatRunsTheEventLoopWhileTheTimeRunsOut)
{
    resposta = FakeHttpResponse::withBody(pdf(5000), "application/pdf");
    resposta.kind = FakeHttpResponse::Kind::Trickle;
    resposta.trickleMs = 10;
    constexpr int kLimiteMs = 8000;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        HttpDownload::Pedido p;
        p.endereco = QUrl(url("/doc.pdf"));
        p.destino = QDir(pasta.path()).filePath("lento.pdf");
        p.tempoLimiteMs = kLimiteMs;
        p.certificados = TestTls::instance().certFile;
        p.pdf = true;
        int chamadas = 0;
        QElapsedTimer desde;   // started before the download's own clock
        desde.start();
        const auto r = HttpDownload::baixar(p, [&](qint64, qint64) {
            ++chamadas;
            while (desde.elapsed() <= kLimiteMs)   // the limit runs out while the callback is busy...
                QThread::msleep(20);
            QCoreApplication::processEvents();   // ...its timer fires in here (the bar's position)...
            QCoreApplication::processEvents();   // ...and what that posted runs here (the bar's text)
        });
        EXPECT_GT(chamadas, 0);
        EXPECT_EQ(int(r.falha.tipo), int(Falha::Tipo::TempoEsgotado)) << r.falha.mensagem.toStdString();
        EXPECT_FALSE(QFile::exists(p.destino));
        EXPECT_FALSE(QFile::exists(p.destino + ".part"));
    }
}
