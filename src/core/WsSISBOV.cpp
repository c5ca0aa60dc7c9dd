/*
 * Client of the registry's SOAP service. chamar validates the configured address, builds the TLS
 * settings and envelope, and posts through one of several network managers taken in turn. It wraps
 * the reply in an HttpCall whose done signal calls the caller's continuation once.
 * consultarDadosAnimal's continuation then runs falhaSoap to classify transport, SOAP-fault, HTTP
 * and parse failures, and lerRetornoConsultarDadosAnimal to copy the reply object's fields into a
 * typed struct.
 */
#include "WsSISBOV.h"
#include "HttpCall.h"
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using WebAccess::Falha;

namespace {

// What one reply may hold at most; a real one carries a handful of errors.
constexpr int kMaxErros = 200;
// Together with kMaxErros, bounds what one reply can add: at most 200 errors of 50 values each.
constexpr int kMaxValoresInformados = 50;
// Parallel connections Qt opens per manager and server.
constexpr int kConexoesPorGerenciador = 6;

} // namespace

// Clears the output only after the reply object is found, so on an early false `r` is left as the
// caller passed it.
bool lerRetornoConsultarDadosAnimal(const SoapMessage::Resposta& resposta, RetornoConsultarDadosAnimal& r,
                                    QString* erro)
{
    const SoapMessage::Arvore& a = resposta.arvore;
    auto falhou = [&](const QString& t) {
        if (erro)
            *erro = t;
        return false;
    };
    // corpo is the tree index searched below; a negative one is treated as a reply without a body.
    if (!resposta.lida || resposta.corpo < 0)
        return falhou(resposta.erro.isEmpty() ? QString("A resposta não pôde ser lida.") : resposta.erro);
    // The reply object is "consultarDadosAnimalReturn", inside the operation's response element (inline or
    // by reference) or directly in the body.
    int obj = a.procurar(resposta.corpo, QStringLiteral("consultarDadosAnimalReturn"));
    // resolver turns the element found into the one holding the fields; a negative index, from
    // either step, means the reply has none.
    obj = a.resolver(obj);
    if (obj < 0)
        return falhou(QString("A resposta do registro não traz os dados do animal."));

    r = {};
    r.ambiente = a.textoFilho(obj, "ambiente");
    r.erroBanco = a.textoFilho(obj, "erroBanco");
    bool ok = false;
    r.idTransacao = a.textoFilho(obj, "idTransacao").toLongLong(&ok);
    if (!ok)
        r.idTransacao = 0;
    // A status that is not a whole number is no success.
    r.status = a.textoFilho(obj, "status").toInt(&ok);
    if (!ok)
        r.status = 0;
    r.trace = a.textoFilho(obj, "trace");
    const int lista = a.filho(obj, "listaErros");
    for (int item : a.filhos(lista)) {
        // Errors past the cap are dropped silently, and the read still returns true.
        if (r.listaErros.size() >= kMaxErros)
            break;
        Erro e;
        e.codigoErro = a.textoFilho(item, "codigoErro");
        e.menssagemErro = a.textoFilho(item, "menssagemErro");
        e.pilhaDeErro = a.textoFilho(item, "pilhaDeErro");
        const int valores = a.filho(item, "valorInformado");
        for (int v : a.filhos(valores)) {
            if (e.valorInformado.size() >= kMaxValoresInformados)
                break;
            // A nil element is kept as a null QString, distinct from an element with empty text.
            e.valorInformado << (a.at(v).nulo ? QString() : a.at(v).texto);
        }
        r.listaErros << e;
    }
    r.dataIdentificacao = a.textoFilho(obj, "dataIdentificacao");
    r.dataInclusao = a.textoFilho(obj, "dataInclusao");
    r.dataLiberacaoAbate = a.textoFilho(obj, "dataLiberacaoAbate");
    r.dataNascimento = a.textoFilho(obj, "dataNascimento");
    r.dia = a.textoFilho(obj, "dia");
    r.numero = a.textoFilho(obj, "numero");
    r.numeroDefinitivo = a.textoFilho(obj, "numeroDefinitivo");
    r.numeroProvisorio = a.textoFilho(obj, "numeroProvisorio");
    r.pais = a.textoFilho(obj, "pais");
    r.raca = a.textoFilho(obj, "raca");
    r.sexo = a.textoFilho(obj, "sexo");
    r.tipoIdentificacao = a.textoFilho(obj, "tipoIdentificacao");
    return true;
}

Falha falhaSoap(const HttpCall& chamada, SoapMessage::Resposta& resposta)
{
    if (chamada.falha().houve())
        return chamada.falha();
    const QString endereco = WebAccess::enderecoSemSenha(chamada.url());
    resposta = SoapMessage::ler(chamada.body());
    // A SOAP fault is checked before the HTTP status, so a fault sent with a non-200 status is
    // reported with the registry's own faultstring.
    if (resposta.lida && resposta.falhaSoap) {
        QString det = endereco;
        if (!resposta.faultcode.isEmpty())
            det += "\n" + resposta.faultcode;
        if (!resposta.detalhe.isEmpty())
            det += "\n" + resposta.detalhe;
        const QString texto = resposta.faultstring.isEmpty() ? QString("sem descrição") : resposta.faultstring;
        return Falha::de(Falha::Tipo::FalhaSoap, QString("O registro recusou a consulta: %1").arg(texto), det);
    }
    if (chamada.status() != 200)
        return Falha::de(Falha::Tipo::Http,
                         QString("O servidor do registro respondeu com o código HTTP %1%2.")
                             .arg(chamada.status())
                             .arg(chamada.reason().isEmpty() ? QString() : " (" + chamada.reason() + ")"),
                         endereco);
    if (!resposta.lida)
        return Falha::de(Falha::Tipo::RespostaInvalida,
                         QString("A resposta do registro não pôde ser lida: %1").arg(resposta.erro), endereco);
    return {};
}

WsSISBOV::WsSISBOV(const WebAccess::Configuracao& configuracao, QObject* parent) : QObject(parent)
{
    setConfiguracao(configuracao);
}

void WsSISBOV::setConfiguracao(const WebAccess::Configuracao& configuracao)
{
    m_cfg = configuracao;
    // Enough managers for the calls that may run at once.
    const size_t n = size_t(std::max(1, (std::max(1, m_cfg.paralelas) + kConexoesPorGerenciador - 1) / kConexoesPorGerenciador));
    // One manager per six parallel calls, rounded up: Paralelas 10 gives 2, 24 gives 4, 1 gives 1.
    // The loop only adds managers, so lowering Paralelas keeps the ones already made.
    while (m_gerenciadores.size() < n) {
        auto* g = new QNetworkAccessManager(this);
        // Redirects are not followed, so a 3xx reply reaches falhaSoap as an Http failure unless
        // it is a readable SOAP fault.
        g->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m_gerenciadores.push_back(g);
    }
}

WsSISBOV::~WsSISBOV() = default;

QString WsSISBOV::namespaceServico() const { return QStringLiteral("http://servicosWeb.") + m_cfg.dominio; }

QNetworkAccessManager* WsSISBOV::gerenciador()
{
    // Round robin over the managers. The run's proxy is applied on every hand-out, so a proxy
    // chosen after construction takes effect on the next call.
    QNetworkAccessManager* g = m_gerenciadores[m_proximo % m_gerenciadores.size()];
    ++m_proximo;
    WebAccess::prepararGerenciador(*g);
    return g;
}

HttpCall* WsSISBOV::chamar(const QString& operacao, const QList<QPair<QString, QString>>& argumentos, Fim fim)
{
    QNetworkRequest pedido(m_cfg.webService);
    Falha cfg;
    // Only an absolute http or https address with a host is posted to; anything else fails as
    // Configuracao.
    if (!m_cfg.webService.isValid() || m_cfg.webService.host().isEmpty() ||
        (m_cfg.webService.scheme() != u"https" && m_cfg.webService.scheme() != u"http"))
        cfg = Falha::de(Falha::Tipo::Configuracao,
                        QString("O endereço do serviço do registro em Varnel.ini (seção [WebService], chave "
                                          "Endereco) não é válido."),
                        m_cfg.webService.toString());
    else
        cfg = WebAccess::prepararPedido(pedido, m_cfg.certificados);
    if (cfg.houve()) {
        // The failure is delivered through a zero-delay timer, so fim always runs from the event
        // loop after chamar has returned, never inside it. The caller gets nullptr and has nothing
        // to cancel.
        QTimer::singleShot(0, this, [fim = std::move(fim), cfg] {
            fim(nullptr, cfg);
        });
        return nullptr;
    }
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml; charset=utf-8"));
    pedido.setRawHeader("SOAPAction", "\"\"");
    const QByteArray corpo = SoapMessage::envelope(operacao, namespaceServico(), argumentos);
    QNetworkReply* reply = gerenciador()->post(pedido, corpo);
    // The HttpCall is parented to this client and is given the configured time limit.
    auto* chamada = new HttpCall(reply, {m_cfg.tempoLimiteMs, false, 1 << 20}, {}, this);
    // The HttpCall is deleted only after fim returns, so fim may read its url, status and body;
    // afterwards the pointer returned by chamar must not be used.
    connect(chamada, &HttpCall::done, this, [chamada, fim = std::move(fim)] {
        fim(chamada, chamada->falha());
        chamada->deleteLater();
    });
    return chamada;
}

HttpCall* WsSISBOV::consultarDadosAnimal(const QString& usuario, const QString& senha, const QString& numeroSisbov,
                                         RespostaConsulta resposta)
{
    return chamar(QStringLiteral("consultarDadosAnimal"),
                  {{"usuario", usuario}, {"senha", senha}, {"numeroSisbov", numeroSisbov}},
                  [resposta = std::move(resposta)](const HttpCall* chamada, const Falha& transporte) {
                      RetornoConsultarDadosAnimal r;
                      // On a transport failure the caller receives an empty reply with that
                      // failure.
                      if (transporte.houve() || !chamada) {
                          resposta(r, transporte);
                          return;
                      }
                      SoapMessage::Resposta soap;
                      Falha f = falhaSoap(*chamada, soap);
                      QString erro;
                      // The typed reply is read only when the exchange had no failure; a reply
                      // without the expected object becomes RespostaInvalida.
                      if (!f.houve() && !lerRetornoConsultarDadosAnimal(soap, r, &erro))
                          f = Falha::de(Falha::Tipo::RespostaInvalida, erro, WebAccess::enderecoSemSenha(chamada->url()));
                      resposta(r, f);
                  });
}
