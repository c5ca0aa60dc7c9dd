/*
 * Tests the registry web-service client and the list query built on it. Offline tests feed SOAP
 * replies straight to the reader: inline and multi-reference shapes, nil values, hostile
 * documents, reference loops, faults, and escaping of arguments. Online tests run WsSISBOV against
 * a local fake registry over TLS and check how each failure is classified, time limits,
 * certificate trust and bad addresses. ConsultaAnimaisRegistro is then driven over lists to check
 * parallelism, progress, cancelling, stopping or retrying on failure, an empty list, and
 * destruction while calls are in flight. Each online call is awaited by pumping the event loop
 * until its callback runs.
 */
#include "FakeRegistry.h"
#include "Seams.h"
#include "core/ConsultaAnimaisRegistro.h"
#include "core/HttpCall.h"
#include "core/SoapMessage.h"
#include "core/WsSISBOV.h"
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>

// Lets gtest print QString values as quoted text in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using WebAccess::Falha;

namespace {

// The number the tests register with the fake when they want a known animal.
const QString kNumero = "105350400012347";

// Holds one call's reply, its failure, and whether the callback has run.
struct Resposta {
    RetornoConsultarDadosAnimal r;
    Falha f;
    bool chegou = false;
};

// One call, waited for; the answer is kept where a late callback can still reach it.
std::shared_ptr<Resposta> consultar(WsSISBOV& ws, const QString& numero, const QString& usuario = "12345678000199",
                                    const QString& senha = "segredo")
{
    // The result is shared with the callback, so a callback that runs after this function returns
    // still writes into a live object.
    auto out = std::make_shared<Resposta>();
    // The callback must run exactly once; a second run fails the test.
    ws.consultarDadosAnimal(usuario, senha, numero, [out](const RetornoConsultarDadosAnimal& r, const Falha& f) {
        EXPECT_FALSE(out->chegou) << "answered twice";
        out->r = r;
        out->f = f;
        out->chegou = true;
    });
    // If the wait times out the test fails, but the empty answer is still returned so the caller
    // can go on.
    EXPECT_TRUE(waitUntil([&] { return out->chegou; }));
    return out;
}

// Wraps a body in a SOAP 1.1 envelope that also declares the xsi namespace, for hand-made replies.
QByteArray envelopeCom(const QByteArray& corpo)
{
    return "<?xml version=\"1.0\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soapenv:Body>" +
           corpo + "</soapenv:Body></soapenv:Envelope>";
}

// Every online test starts its own fake registry over TLS. SetUp stops if the test certificate
// could not be made or the server could not start, and it calls WebAccess::limparProxy() so no
// proxy state carries over between tests.
class Registro : public ::testing::Test {
protected:
    FakeRegistry reg;
    void SetUp() override
    {
        ASSERT_TRUE(TestTls::instance().ok) << TestTls::instance().error.toStdString();
        ASSERT_TRUE(reg.start());
        WebAccess::limparProxy();
    }
};

} // namespace

// ---------------------------------------------------------------- reading replies (no network)

// Both shapes the service uses, inline fields and multi-reference objects, give the same typed reply.
TEST(RespostaRegistro, EveryFieldInlineOrByReference)
{
    // The same expectations run against both reply shapes.
    for (bool multiRef : {false, true}) {
        SCOPED_TRACE(multiRef ? "multiRef" : "inline");
        FakeAnimal a = FakeAnimal::completo(kNumero);
        a.multiRef = multiRef;
        // A warning rides along with a successful reply and must be read without changing the
        // status.
        a.erros << FakeAnimal::Erro{"AVISO-1", QString("Atenção: animal em trânsito"), "pilha", {"a", "b"}};
        RetornoConsultarDadosAnimal r;
        QString erro;
        ASSERT_TRUE(lerRetornoConsultarDadosAnimal(SoapMessage::ler(FakeRegistry::resposta(a)), r, &erro)) << erro.toStdString();
        EXPECT_TRUE(r.sucesso());
        EXPECT_EQ(r.ambiente, "PRODUCAO");
        EXPECT_EQ(r.idTransacao, 9876543210123LL);
        EXPECT_EQ(r.dataIdentificacao, "2019-03-14");
        EXPECT_EQ(r.dataInclusao, "2019-03-20");
        EXPECT_EQ(r.dataLiberacaoAbate, "2019-07-12");
        EXPECT_EQ(r.dataNascimento, "2018-11-02");
        EXPECT_EQ(r.dia, "90");
        EXPECT_EQ(r.numero, "40001234");
        EXPECT_EQ(r.numeroDefinitivo, kNumero);
        // A literal "null" text value is kept as text, unlike a nil element, which reads as empty.
        EXPECT_EQ(r.numeroProvisorio, "null");
        EXPECT_EQ(r.pais, "BRASIL");
        EXPECT_EQ(r.raca, "NELORE");
        EXPECT_EQ(r.sexo, "Macho");
        EXPECT_EQ(r.tipoIdentificacao, "BRINCO");
        ASSERT_EQ(r.listaErros.size(), 1);
        EXPECT_EQ(r.listaErros[0].codigoErro, "AVISO-1");
        EXPECT_EQ(r.listaErros[0].menssagemErro, QString("Atenção: animal em trânsito"));
        EXPECT_EQ(r.listaErros[0].pilhaDeErro, "pilha");
        EXPECT_EQ(r.listaErros[0].valorInformado, QStringList({"a", "b"}));
    }
}

// Odd values the registry sends: nil fields, a status that is not a number, a missing reply object.
TEST(RespostaRegistro, NilFieldsAndBadStatusAreNoSuccess)
{
    FakeAnimal a = FakeAnimal::completo(kNumero);
    // Fields marked nil read as empty strings.
    a.nulos = QStringList{"dataNascimento", "raca"};
    RetornoConsultarDadosAnimal r;
    ASSERT_TRUE(lerRetornoConsultarDadosAnimal(SoapMessage::ler(FakeRegistry::resposta(a)), r));
    EXPECT_EQ(r.dataNascimento, "");
    EXPECT_EQ(r.raca, "");

    const QByteArray statusTexto = envelopeCom("<r><consultarDadosAnimalReturn><status>um</status><raca>X</raca>"
                                               "</consultarDadosAnimalReturn></r>");
    // A status that is not a number reads as 0, so the reply is readable but not a success.
    ASSERT_TRUE(lerRetornoConsultarDadosAnimal(SoapMessage::ler(statusTexto), r));
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.sucesso());

    QString erro;
    // A body without the reply object is not readable, and the reason is given.
    EXPECT_FALSE(lerRetornoConsultarDadosAnimal(SoapMessage::ler(envelopeCom("<outraCoisa/>")), r, &erro));
    EXPECT_TRUE(erro.contains(QString("não traz os dados do animal"))) << erro.toStdString();
}

// A reply is hostile input: each of these is refused with a reason, quickly, without a crash.
TEST(RespostaRegistro, HostileRepliesAreRefused)
{
    // The limits are lowered to 64 KiB and 5000 elements so the hostile cases stay small.
    SoapMessage::Limites lim;
    lim.bytes = 64 * 1024;
    lim.elementos = 5000;
    // 100 wrappers around <a> nest more than 100 levels deep inside the envelope.
    QByteArray profundo = "<a>";
    for (int i = 0; i < 100; ++i)
        profundo = "<x>" + profundo + "</x>";
    // 6000 empty elements are more than the 5000 allowed.
    QByteArray largo;
    for (int i = 0; i < 6000; ++i)
        largo += "<i/>";
    struct Caso {
        const char* nome;
        QByteArray xml;
        const char* motivo;
    } casos[] = {
        {"empty", "", "vazia"},
        {"not xml", "<html><body>Erro 500", "não é um documento XML"},
        {"not soap", "<html><body>ok</body></html>", "não é uma mensagem SOAP"},
        {"no body", "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"/>", "corpo"},
        {"dtd", "<?xml version=\"1.0\"?><!DOCTYPE lol [<!ENTITY a \"aaaa\">]><Envelope>&a;</Envelope>", "DTD"},
        {"deep", envelopeCom(profundo + "</a>"), "aninhados"},
        {"many elements", envelopeCom(largo), "elementos demais"},
        {"long text", envelopeCom("<t>" + QByteArray(70 * 1024, 'a') + "</t>"), "passou do tamanho"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const SoapMessage::Resposta r = SoapMessage::ler(c.xml, lim);
        EXPECT_FALSE(r.lida);
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.motivo))) << r.erro.toStdString();
    }
    // Within the byte limit, a single text longer than an element may hold.
    const SoapMessage::Resposta longo = SoapMessage::ler(envelopeCom("<t>" + QByteArray(70 * 1024, 'a') + "</t>"));
    EXPECT_FALSE(longo.lida);
    EXPECT_TRUE(longo.erro.contains("texto longo demais")) << longo.erro.toStdString();
}

// References that point nowhere or in a circle are not followed for ever.
TEST(RespostaRegistro, ReferenceLoopsAndDanglingReferences)
{
    // The return points to a, a points to b and b back to a; reading must stop and report failure.
    const QByteArray laco = envelopeCom("<resp><consultarDadosAnimalReturn href=\"#a\"/></resp>"
                                        "<multiRef id=\"a\" href=\"#b\"/><multiRef id=\"b\" href=\"#a\"/>");
    RetornoConsultarDadosAnimal r;
    QString erro;
    EXPECT_FALSE(lerRetornoConsultarDadosAnimal(SoapMessage::ler(laco), r, &erro));
    // A reference to an id that does not exist leaves that field empty and the rest of the reply
    // is still read.
    const QByteArray solta = envelopeCom("<resp><consultarDadosAnimalReturn><status>1</status>"
                                         "<raca href=\"#nada\"/></consultarDadosAnimalReturn></resp>");
    ASSERT_TRUE(lerRetornoConsultarDadosAnimal(SoapMessage::ler(solta), r));
    EXPECT_EQ(r.raca, "");
    EXPECT_EQ(r.status, 1);
}

TEST(RespostaRegistro, FaultIsRead)
{
    // A SOAP fault counts as read, with falhaSoap set and its code, text and detail filled in.
    const SoapMessage::Resposta r = SoapMessage::ler(FakeRegistry::falha("soapenv:Server", "Senha inválida"));
    ASSERT_TRUE(r.lida);
    EXPECT_TRUE(r.falhaSoap);
    EXPECT_EQ(r.faultcode, "soapenv:Server");
    EXPECT_EQ(r.faultstring, QString("Senha inválida"));
    EXPECT_EQ(r.detalhe, "registro-fake");
}

// Typed text is written as text: markup in a password cannot change the request.
TEST(RespostaRegistro, ArgumentsAreEscapedInTheEnvelope)
{
    // The password carries a closing tag, an injected element, entity text and a control
    // character. The control character cannot appear in XML 1.0 text and is expected to be
    // dropped; everything else comes back as literal text.
    const QString senha = QString("a</senha><numeroSisbov>1</numeroSisbov>&amp;\x01ç");
    const QByteArray env =
        SoapMessage::envelope("consultarDadosAnimal", "http://servicosWeb.x", {{"usuario", "u"}, {"senha", senha}});
    // An empty "erro" entry means the fake parsed the request without complaint.
    const auto args = FakeRegistry::lerPedido(env);
    EXPECT_EQ(args.value("erro"), "");
    EXPECT_EQ(args.value("senha"), QString("a</senha><numeroSisbov>1</numeroSisbov>&amp;ç"));
    EXPECT_FALSE(args.contains("numeroSisbov"));
    EXPECT_EQ(args.value("operacao"), "consultarDadosAnimal");
    EXPECT_EQ(args.value("ns"), "http://servicosWeb.x");
}

// ---------------------------------------------------------------- calls against the fake registry

TEST_F(Registro, ReplyWithEveryFieldAndTheRequestItCameFrom)
{
    reg.animais.insert(kNumero, FakeAnimal::completo(kNumero));
    WsSISBOV ws(reg.configuracao());
    const auto a = consultar(ws, kNumero);
    ASSERT_FALSE(a->f.houve()) << a->f.mensagem.toStdString() << a->f.detalhes.toStdString();
    EXPECT_TRUE(a->r.sucesso());
    EXPECT_EQ(a->r.raca, "NELORE");
    EXPECT_EQ(a->r.numeroDefinitivo, kNumero);

    // Exactly one request, posted to the fake's path with an empty quoted SOAPAction and a UTF-8
    // XML content type.
    ASSERT_EQ(reg.server.requestCount(), 1);
    const FakeHttpRequest q = reg.server.requests()[0];
    EXPECT_EQ(q.method, "POST");
    EXPECT_EQ(q.target, FakeRegistry::kPath);
    EXPECT_EQ(q.header("soapaction"), "\"\"");
    EXPECT_EQ(q.header("content-type"), "text/xml; charset=utf-8");
    const auto args = FakeRegistry::lerPedido(q.body);
    EXPECT_EQ(args.value("operacao"), "consultarDadosAnimal");
    EXPECT_EQ(args.value("ns"), "http://servicosWeb.sisbov.mapa.gov.br");
    EXPECT_EQ(args.value("usuario"), "12345678000199");
    EXPECT_EQ(args.value("senha"), "segredo");
    EXPECT_EQ(args.value("numeroSisbov"), kNumero);
}

// An unknown number is an answer (status other than 1 with the registry's errors), not a failure.
TEST_F(Registro, StatusOtherThanOneCarriesItsErrors)
{
    for (bool multiRef : {false, true}) {
        // An unknown animal comes back with status 0 and one error whose valorInformado is the
        // queried number, in both reply shapes.
        FakeAnimal d = FakeAnimal::desconhecido(kNumero);
        d.multiRef = multiRef;
        reg.animais.insert(kNumero, d);
        WsSISBOV ws(reg.configuracao());
        const auto a = consultar(ws, kNumero);
        ASSERT_FALSE(a->f.houve()) << a->f.mensagem.toStdString();
        EXPECT_EQ(a->r.status, 0);
        EXPECT_FALSE(a->r.sucesso());
        ASSERT_EQ(a->r.listaErros.size(), 1) << multiRef;
        EXPECT_EQ(a->r.listaErros[0].codigoErro, "ANI-0001");
        EXPECT_EQ(a->r.listaErros[0].valorInformado, QStringList{kNumero});
        EXPECT_EQ(a->r.numeroDefinitivo, "null");
    }
}

// Each way a call can fail reaches the caller as a failure of its kind with a Portuguese sentence.
TEST_F(Registro, FailuresOfTheCallAreClassified)
{
    struct Caso {
        const char* nome;
        FakeHttpResponse resposta;
        Falha::Tipo tipo;
        const char* trecho;
    };
    // A fault sent with HTTP 500 is classified as a SOAP fault and not as an HTTP error. A 503
    // with HTML is an HTTP error that quotes its reason phrase.
    FakeHttpResponse falha = FakeHttpResponse::withBody(FakeRegistry::falha("soapenv:Server", "Usuário sem permissão"),
                                                        "text/xml", 500);
    FakeHttpResponse indisponivel = FakeHttpResponse::withBody("<html>Service Unavailable</html>", "text/html", 503);
    indisponivel.reason = "Service Unavailable";
    FakeHttpResponse html = FakeHttpResponse::withBody("<html><body>manutenção</body></html>", "text/html");
    // 2 << 20 is a 2 MiB body, which must pass the reply size limit.
    FakeHttpResponse enorme = FakeHttpResponse::withBody(QByteArray(2 << 20, 'x'), "text/xml");
    FakeHttpResponse cortada = FakeHttpResponse::withBody(FakeRegistry::resposta(FakeAnimal::completo(kNumero)), "text/xml");
    cortada.kind = FakeHttpResponse::Kind::CutShort;
    const Caso casos[] = {
        {"soap fault", falha, Falha::Tipo::FalhaSoap, "Usuário sem permissão"},
        {"http 503", indisponivel, Falha::Tipo::Http, "HTTP 503 (Service Unavailable)"},
        {"html page", html, Falha::Tipo::RespostaInvalida, "não pôde ser lida"},
        {"too large", enorme, Falha::Tipo::RespostaInvalida, "máximo aceito"},
        {"cut short", cortada, Falha::Tipo::Rede, "encerrou a conexão"},
    };
    WsSISBOV ws(reg.configuracao());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // One client serves every case; each case replaces the fixed reply for the same number.
        reg.respostasFixas.insert(kNumero, c.resposta);
        const auto a = consultar(ws, kNumero);
        EXPECT_EQ(int(a->f.tipo), int(c.tipo)) << a->f.mensagem.toStdString();
        EXPECT_TRUE(a->f.mensagem.contains(QString::fromUtf8(c.trecho))) << a->f.mensagem.toStdString();
        EXPECT_FALSE(a->r.sucesso());
    }
}

TEST_F(Registro, SilentServerRunsIntoTheTimeLimit)
{
    FakeHttpResponse silencio;
    // Hang never answers, so only tempoLimiteMs can end the call.
    silencio.kind = FakeHttpResponse::Kind::Hang;
    reg.respostasFixas.insert(kNumero, silencio);
    WebAccess::Configuracao cfg = reg.configuracao();
    cfg.tempoLimiteMs = 300;
    WsSISBOV ws(cfg);
    QElapsedTimer t;
    t.start();
    const auto a = consultar(ws, kNumero);
    EXPECT_EQ(int(a->f.tipo), int(Falha::Tipo::TempoEsgotado)) << a->f.mensagem.toStdString();
    EXPECT_TRUE(a->f.mensagem.contains("tempo limite"));
    // 250 rather than 300 leaves room for timer slack.
    EXPECT_GE(t.elapsed(), 250);
    // Never answered, the call would wait for ever: any bound shows the limit ended it (a loaded machine may
    // take seconds to get there).
    EXPECT_LT(t.elapsed(), 30000);
}

// The server's certificate is verified: a self-signed one is refused (and the password never sent) unless
// the installation names it as an authority in Varnel.ini.
TEST_F(Registro, SelfSignedCertificateRefusedUnlessConfigured)
{
    reg.animais.insert(kNumero, FakeAnimal::completo(kNumero));
    WebAccess::Configuracao cfg = reg.configuracao();
    // With no authority file the fake's self-signed certificate is not trusted.
    cfg.certificados.clear();
    {
        WsSISBOV ws(cfg);
        const auto a = consultar(ws, kNumero);
        EXPECT_EQ(int(a->f.tipo), int(Falha::Tipo::Certificado)) << a->f.mensagem.toStdString();
        EXPECT_TRUE(a->f.mensagem.contains("Certificados"));
        EXPECT_EQ(reg.server.requestCount(), 0) << "nothing is sent over an unverified connection";
    }
    {
        // An unreadable authority file is a configuration failure, found before any connection is
        // opened.
        cfg.certificados = "/nao/existe/ca.pem";
        WsSISBOV ws(cfg);
        const auto a = consultar(ws, kNumero);
        EXPECT_EQ(int(a->f.tipo), int(Falha::Tipo::Configuracao)) << a->f.mensagem.toStdString();
        // The only connection the fake has seen is the refused handshake from the block above.
        EXPECT_EQ(reg.server.connectionCount(), 1) << "no connection with an unreadable authority file";
    }
    // Naming the test certificate as the authority makes the same call succeed.
    cfg.certificados = TestTls::instance().certFile;
    WsSISBOV ws(cfg);
    const auto a = consultar(ws, kNumero);
    EXPECT_FALSE(a->f.houve()) << a->f.mensagem.toStdString();
    EXPECT_EQ(a->r.raca, "NELORE");
}

TEST_F(Registro, UnreachableServerAndBadAddress)
{
    WebAccess::Configuracao cfg = reg.configuracao();
    // The port is taken before the server is closed, so the address certainly refuses connections.
    const quint16 porta = reg.server.serverPort();
    reg.server.close();   // nobody listens there any more
    cfg.webService = QUrl(QString("https://127.0.0.1:%1/x").arg(porta));
    WsSISBOV ws(cfg);
    auto a = consultar(ws, kNumero);
    EXPECT_EQ(int(a->f.tipo), int(Falha::Tipo::Rede)) << a->f.mensagem.toStdString();
    EXPECT_TRUE(a->f.mensagem.contains("recusou a conexão"));

    // A scheme other than https is refused as configuration, and the message names the
    // [WebService] setting.
    cfg.webService = QUrl("ftp://registro/x");
    WsSISBOV ruim(cfg);
    a = consultar(ruim, kNumero);
    EXPECT_EQ(int(a->f.tipo), int(Falha::Tipo::Configuracao));
    EXPECT_TRUE(a->f.mensagem.contains("[WebService]"));
}

// ---------------------------------------------------------------- a list of numbers

namespace {
// A query of a list against the fake, with everything it reported.
struct Lista {
    // ws must be declared before consulta: members are built in declaration order, and consulta is
    // built from ws.
    WsSISBOV ws;
    ConsultaAnimaisRegistro consulta;
    QMap<int, RetornoConsultarDadosAnimal> respostas;
    int ultimoProgresso = -1;
    bool terminou = false;
    Falha falha;

    Lista(const WebAccess::Configuracao& cfg, int paralelas) : ws(cfg), consulta(ws, cfg.usuario, cfg.senha)
    {
        consulta.setParalelas(paralelas);
        // Each handler uses consulta as its context object, so it is disconnected when consulta is
        // destroyed. An index answered twice fails the test.
        QObject::connect(&consulta, &ConsultaAnimaisRegistro::respondida, &consulta,
                         [this](int i, const QString&, const RetornoConsultarDadosAnimal& r) {
                             EXPECT_FALSE(respostas.contains(i)) << "index answered twice: " << i;
                             respostas.insert(i, r);
                         });
        QObject::connect(&consulta, &ConsultaAnimaisRegistro::progresso, &consulta,
                         [this](int f, int) { ultimoProgresso = f; });
        // The end must be reported once; its failure, if any, is kept.
        QObject::connect(&consulta, &ConsultaAnimaisRegistro::terminada, &consulta, [this](const Falha& f) {
            EXPECT_FALSE(terminou) << "ended twice";
            terminou = true;
            falha = f;
        });
    }
    bool esperar() { return waitUntil([&] { return terminou; }); }
};

// Builds n distinct 15-character numbers: "1053504" followed by the index padded to 8 digits, e.g.
// index 5 gives "105350400000005".
QStringList numeros(int n)
{
    QStringList r;
    for (int i = 0; i < n; ++i)
        r << QString("1053504%1").arg(i, 8, 10, QChar('0'));
    return r;
}
} // namespace

TEST_F(Registro, ListIsQueriedInParallelAndEveryNumberAnswered)
{
    const QStringList ns = numeros(40);
    // Every third number is known, so only indexes divisible by 3 succeed.
    for (int i = 0; i < ns.size(); i += 3)
        reg.animais.insert(ns[i], FakeAnimal::completo(ns[i]));
    // With 40 ms of latency the calls overlap, which lets maxInFlight reach at least 4 while
    // staying within the limit of 8 parallel calls.
    reg.latenciaMs = 40;
    Lista l(reg.configuracao(), 8);
    l.consulta.iniciar(ns);
    ASSERT_TRUE(l.esperar());
    EXPECT_FALSE(l.falha.houve()) << l.falha.mensagem.toStdString();
    ASSERT_EQ(l.respostas.size(), ns.size());
    for (int i = 0; i < ns.size(); ++i)
        EXPECT_EQ(l.respostas[i].sucesso(), i % 3 == 0) << i;
    EXPECT_EQ(l.ultimoProgresso, ns.size());
    EXPECT_EQ(reg.server.requestCount(), ns.size());
    EXPECT_LE(reg.server.maxInFlight(), 8);
    EXPECT_GE(reg.server.maxInFlight(), 4) << "the calls overlap";
}

TEST_F(Registro, CancelStopsTheListAndSendsNoMore)
{
    // With 150 ms per call and 3 in parallel, there is time to cancel after 3 answers with most of
    // the list not yet sent.
    reg.latenciaMs = 150;
    Lista l(reg.configuracao(), 3);
    l.consulta.iniciar(numeros(30));
    ASSERT_TRUE(waitUntil([&] { return l.respostas.size() >= 3; }));
    l.consulta.cancelar();
    const int respondidasAoCancelar = l.respostas.size();
    ASSERT_TRUE(l.esperar());
    EXPECT_EQ(int(l.falha.tipo), int(Falha::Tipo::Cancelada));
    EXPECT_FALSE(l.consulta.emAndamento());
    // Calls already on their way may still reach the server (on a busy machine, after the cancel);
    // nothing new is sent, and their answers change nothing.
    waitUntil([] { return false; }, 400);
    const int pedidos = reg.server.requestCount();
    EXPECT_LE(pedidos, respondidasAoCancelar + 3) << "at most the calls in flight went out after the last answer";
    EXPECT_EQ(l.respostas.size(), respondidasAoCancelar);
    EXPECT_LT(l.respostas.size(), 30);
    EXPECT_EQ(l.ultimoProgresso, l.respostas.size());
}

// The first failure (here a fault) ends the query: nothing more is sent, and the failure is reported.
TEST_F(Registro, FirstFailureEndsTheList)
{
    const QStringList ns = numeros(20);
    // Number 4 always gets a fault. With 2 calls in parallel, a few numbers after it may already
    // have gone out, hence the bound of 7 requests.
    reg.respostasFixas.insert(ns[4], FakeHttpResponse::withBody(FakeRegistry::falha("Server", "Banco fora do ar"),
                                                                "text/xml", 500));
    reg.latenciaMs = 20;
    Lista l(reg.configuracao(), 2);
    l.consulta.iniciar(ns);
    ASSERT_TRUE(l.esperar());
    EXPECT_EQ(int(l.falha.tipo), int(Falha::Tipo::FalhaSoap));
    EXPECT_TRUE(l.falha.mensagem.contains("Banco fora do ar"));
    EXPECT_FALSE(l.respostas.contains(4));
    EXPECT_LE(reg.server.requestCount(), 7) << "the query stops at the failure";
}

// Going on past failures: a number is tried again after a fault and reported as failed only when every
// attempt failed; one that fails once and then answers counts as answered; the others are not held up.
TEST_F(Registro, ContinuingListRetriesAndReportsOnlyNumbersThatKeepFailing)
{
    const QStringList ns = numeros(12);
    for (const QString& n : ns)
        reg.animais.insert(n, FakeAnimal::completo(n));
    reg.respostasFixas.insert(ns[3], FakeHttpResponse::withBody(FakeRegistry::falha("Server", "Banco fora do ar"),
                                                                "text/xml", 500));
    // ns[7] fails on its first call only.
    const auto original = reg.server.handler;
    // It is incremented after the comparison, so only the first request for ns[7] sees 0.
    int chamadas7 = 0;
    reg.server.handler = [&](const FakeHttpRequest& req) {
        if (FakeRegistry::lerPedido(req.body).value("numeroSisbov") == ns[7] && chamadas7++ == 0)
            return FakeHttpResponse::withBody(FakeRegistry::falha("Server", "Tente novamente"), "text/xml", 500);
        return original(req);
    };
    Lista l(reg.configuracao(), 3);
    // Three attempts per number. So ns[3] is sent 3 times and reported in falhou, ns[7] is sent
    // twice and answered, and the others are sent once.
    l.consulta.setTentativas(3, 10);
    l.consulta.setContinuarAposFalha(true);
    QMap<int, Falha> falhas;
    QObject::connect(&l.consulta, &ConsultaAnimaisRegistro::falhou, &l.consulta,
                     [&](int i, const QString&, const Falha& f) { falhas.insert(i, f); });
    l.consulta.iniciar(ns);
    ASSERT_TRUE(l.esperar());
    EXPECT_FALSE(l.falha.houve()) << l.falha.mensagem.toStdString();
    ASSERT_EQ(falhas.keys(), QList<int>{3});
    EXPECT_EQ(int(falhas[3].tipo), int(Falha::Tipo::FalhaSoap));
    EXPECT_EQ(l.respostas.size(), ns.size() - 1);
    EXPECT_TRUE(l.respostas.contains(7));
    EXPECT_EQ(l.ultimoProgresso, ns.size());
    EXPECT_EQ(reg.numerosPedidos().count(ns[3]), 3);
    EXPECT_EQ(reg.numerosPedidos().count(ns[7]), 2);
    EXPECT_EQ(reg.numerosPedidos().count(ns[0]), 1);
}

// A failure every call would meet (here a certificate the program does not trust) stops the query even when
// it goes on past failures of single numbers.
TEST_F(Registro, FailureOfEveryCallStopsAContinuingList)
{
    WebAccess::Configuracao cfg = reg.configuracao();
    cfg.certificados.clear();
    // With no trusted authority every handshake fails. That ends the whole query with no
    // per-number falhou signal and no retries, so with 2 in parallel at most 2 attempts reach the
    // server.
    Lista l(cfg, 2);
    l.consulta.setTentativas(3, 10);
    l.consulta.setContinuarAposFalha(true);
    int falhas = 0;
    QObject::connect(&l.consulta, &ConsultaAnimaisRegistro::falhou, &l.consulta, [&] { ++falhas; });
    l.consulta.iniciar(numeros(10));
    ASSERT_TRUE(l.esperar());
    EXPECT_EQ(int(l.falha.tipo), int(Falha::Tipo::Certificado));
    EXPECT_EQ(falhas, 0);
    EXPECT_LE(reg.server.failedHandshakes() + reg.server.requestCount(), 2) << "no number is tried again";
}

TEST_F(Registro, EmptyListEndsWithoutCalls)
{
    Lista l(reg.configuracao(), 10);
    l.consulta.iniciar({});
    // iniciar does not finish synchronously, even with nothing to do.
    EXPECT_FALSE(l.terminou) << "the end is reported from the event loop";
    ASSERT_TRUE(l.esperar());
    EXPECT_FALSE(l.falha.houve());
    EXPECT_EQ(reg.server.requestCount(), 0);
}

// A query destroyed while its calls are in flight: the late answers find nothing to write into.
TEST_F(Registro, QueryDestroyedWhileCallsAreInFlight)
{
    reg.latenciaMs = 100;
    WsSISBOV ws(reg.configuracao());
    {
        // The query lives only in this block and is destroyed once all 5 requests have reached the
        // server, while their answers are still delayed.
        ConsultaAnimaisRegistro consulta(ws, "u", "s");
        consulta.iniciar(numeros(5));
        waitUntil([&] { return reg.server.requestCount() >= 5; });
    }
    // The client outlives the query, so its HttpCall children can be checked: the cancelled calls
    // must be removed.
    EXPECT_TRUE(waitUntil([&] { return ws.findChildren<HttpCall*>().isEmpty(); }))
        << "the cancelled calls are cleaned up";
}
