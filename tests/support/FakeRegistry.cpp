/*
 * Fakes a SOAP animal-lookup service on top of FakeHttpServer. Each request body is parsed into
 * its operation and arguments, and the number argument selects a fixed raw response, a scripted
 * animal, or the not-found animal. Answers come in two layouts: fields inline in the return
 * element, or the return and each error as separate multiRef elements linked by href ids. The
 * shared latency applies only to responses without a delay of their own. Recorded requests are
 * re-parsed on demand to report what was asked.
 */
#include "FakeRegistry.h"
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
const char* const kEnv = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kXsi = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kEnc = "http://schemas.xmlsoap.org/soap/encoding/";

// valorInformado is written even when valores is empty, with one item per value.
void escreverErro(QXmlStreamWriter& w, const FakeAnimal::Erro& e)
{
    w.writeTextElement("codigoErro", e.codigo);
    w.writeTextElement("menssagemErro", e.mensagem);
    w.writeTextElement("pilhaDeErro", e.pilha);
    w.writeStartElement("valorInformado");
    for (const QString& v : e.valores)
        w.writeTextElement("item", v);
    w.writeEndElement();
}

// Response fields are written in this order. A campos entry not named here is never sent, and the
// status slot also marks where listaErros goes.
const QStringList& ordemCampos()
{
    static const QStringList c = {"ambiente", "erroBanco", "idTransacao", "status", "trace", "dataIdentificacao",
                                  "dataInclusao", "dataLiberacaoAbate", "dataNascimento", "dia", "numero",
                                  "numeroDefinitivo", "numeroProvisorio", "pais", "raca", "sexo", "tipoIdentificacao"};
    return c;
}
} // namespace

FakeAnimal FakeAnimal::completo(const QString& numero)
{
    FakeAnimal a;
    // numero is the eight characters of the given number starting at index 6; a shorter number
    // yields fewer or none. status keeps its default of 1.
    a.campos = {{"ambiente", "PRODUCAO"},
                {"erroBanco", ""},
                {"idTransacao", "9876543210123"},
                {"trace", ""},
                {"dataIdentificacao", "2019-03-14"},
                {"dataInclusao", "2019-03-20"},
                {"dataLiberacaoAbate", "2019-07-12"},
                {"dataNascimento", "2018-11-02"},
                {"dia", "90"},
                {"numero", numero.mid(6, 8)},
                {"numeroDefinitivo", numero},
                {"numeroProvisorio", "null"},
                {"pais", "BRASIL"},
                {"raca", "NELORE"},
                {"sexo", "Macho"},
                {"tipoIdentificacao", "BRINCO"}};
    return a;
}

FakeAnimal FakeAnimal::desconhecido(const QString& numero)
{
    FakeAnimal a;
    // Only four fields are set, so the others are not sent. The single error echoes the asked
    // number in valorInformado.
    a.status = 0;
    a.campos = {{"ambiente", "PRODUCAO"}, {"idTransacao", "1"}, {"numero", "null"}, {"numeroDefinitivo", "null"}};
    a.erros << Erro{"ANI-0001", QString("Animal não encontrado na BND."), "", {numero}};
    return a;
}

FakeRegistry::FakeRegistry(bool tls) : server(tls)
{
    // Fixed responses take precedence over animals, and any number that is in neither map gets
    // desconhecido.
    server.handler = [this](const FakeHttpRequest& req) {
        FakeHttpResponse r;
        const QMap<QString, QString> args = lerPedido(req.body);
        // A request without numeroSisbov yields an empty string, which is looked up like any other
        // number.
        const QString numero = args.value("numeroSisbov");
        if (respostasFixas.contains(numero)) {
            r = respostasFixas.value(numero);
        } else {
            const FakeAnimal a = animais.contains(numero) ? animais.value(numero) : FakeAnimal::desconhecido(numero);
            r = FakeHttpResponse::withBody(resposta(a), "text/xml; charset=utf-8");
        }
        // A response's own non-zero delay is kept; only a zero delay is replaced by the shared
        // latency.
        if (r.delayMs == 0)
            r.delayMs = latenciaMs;
        return r;
    };
}

WebAccess::Configuracao FakeRegistry::configuracao() const
{
    WebAccess::Configuracao c;
    c.webService = QUrl(endpoint());
    c.dominio = "sisbov.mapa.gov.br";
    c.usuario = "12345678000199";
    c.senha = "segredo";
    // The program's own limit: on a loaded machine a call that is answered at once may still take seconds.
    c.tempoLimiteMs = 30000;
    c.paralelas = 10;
    // The certificate file is the same one the TLS server presents.
    c.certificados = TestTls::instance().certFile;
    return c;
}

QStringList FakeRegistry::numerosPedidos() const
{
    QStringList r;
    // Every recorded body is parsed again. A request without the number gives an empty entry, so
    // positions stay aligned with requests().
    for (const FakeHttpRequest& q : server.requests())
        r << lerPedido(q.body).value("numeroSisbov");
    return r;
}

QList<QMap<QString, QString>> FakeRegistry::argumentos() const
{
    QList<QMap<QString, QString>> r;
    for (const FakeHttpRequest& q : server.requests())
        r << lerPedido(q.body);
    return r;
}

QMap<QString, QString> FakeRegistry::lerPedido(const QByteArray& corpo)
{
    QMap<QString, QString> r;
    QXmlStreamReader x(corpo);
    int nivel = 0;
    // Tracks depth: 1 is Envelope, 2 Body, 3 the operation element, and 4 its arguments. For
    // example, Envelope/Body/consultarDadosAnimal/numeroSisbov yields operacao, ns and
    // numeroSisbov.
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++nivel;
            if (nivel == 3) {
                r.insert("operacao", x.name().toString());
                r.insert("ns", x.namespaceUri().toString());
            } else if (nivel == 4) {
                const QString nome = x.name().toString();
                // readElementText consumes the end tag, so no EndElement arrives for it and the
                // depth is lowered here instead. An argument with child elements makes the reader
                // fail, which shows up under erro.
                r.insert(nome, x.readElementText());
                --nivel;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --nivel;
        }
    }
    // A parse error is added as erro alongside whatever was read before it.
    if (x.hasError())
        r.insert("erro", x.errorString());
    return r;
}

QByteArray FakeRegistry::resposta(const FakeAnimal& a, const QString& dominio)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // The service, return and model namespaces are all derived from dominio.
    const QString nsServ = "http://servicosWeb." + dominio;
    const QString nsRet = "http://retorno.servicosWeb." + dominio;
    const QString nsModel = "http://model." + dominio;
    w.writeStartDocument();
    w.writeNamespace(kEnv, "soapenv");
    w.writeNamespace(kXsi, "xsi");
    w.writeNamespace(kEnc, "soapenc");
    w.writeStartElement(kEnv, "Envelope");
    w.writeStartElement(kEnv, "Body");
    w.writeNamespace(nsServ, "ns1");
    w.writeStartElement(nsServ, "consultarDadosAnimalResponse");

    // status always comes from a.status, overriding any campos entry. Names in nulos are sent as
    // xsi:nil even when campos also has them.
    auto campos = [&](QMap<QString, QString> c) {
        c.insert("status", QString::number(a.status));
        for (const QString& nome : ordemCampos()) {
            if (nome == "status") {   // the error list sits among the fields, in declaration order
                w.writeStartElement("listaErros");
                for (int i = 0; i < a.erros.size(); ++i) {
                    // Error i points at id i+1, because id0 is the return object itself.
                    if (a.multiRef) {
                        w.writeEmptyElement("item");
                        w.writeAttribute("href", QString("#id%1").arg(i + 1));
                    } else {
                        w.writeStartElement("item");
                        escreverErro(w, a.erros[i]);
                        w.writeEndElement();
                    }
                }
                w.writeEndElement();
            }
            if (a.nulos.contains(nome)) {
                w.writeEmptyElement(nome);
                w.writeAttribute(kXsi, "nil", "true");
            } else if (c.contains(nome)) {
                w.writeTextElement(nome, c.value(nome));
            }
        }
    };

    if (!a.multiRef) {
        w.writeStartElement("consultarDadosAnimalReturn");
        w.writeNamespace(nsRet, "ns2");
        w.writeAttribute(kXsi, "type", "ns2:RetornoConsultarDadosAnimal");
        campos(a.campos);
        w.writeEndElement();
        w.writeEndElement();   // response
    } else {
        // In multiRef layout the return is an empty href to id0. The objects follow the response
        // element, still inside Body.
        w.writeEmptyElement("consultarDadosAnimalReturn");
        w.writeAttribute("href", "#id0");
        w.writeEndElement();   // response
        w.writeStartElement("multiRef");
        w.writeAttribute("id", "id0");
        w.writeNamespace(nsRet, "ns2");
        w.writeAttribute(kXsi, "type", "ns2:RetornoConsultarDadosAnimal");
        campos(a.campos);
        w.writeEndElement();
        for (int i = 0; i < a.erros.size(); ++i) {
            w.writeStartElement("multiRef");
            w.writeAttribute("id", QString("id%1").arg(i + 1));
            w.writeNamespace(nsModel, "ns3");
            w.writeAttribute(kXsi, "type", "ns3:Erro");
            escreverErro(w, a.erros[i]);
            w.writeEndElement();
        }
    }
    w.writeEndElement();   // Body
    w.writeEndElement();   // Envelope
    w.writeEndDocument();
    return out;
}

// Builds only the fault body. The HTTP status is set by whoever wraps it in a FakeHttpResponse.
QByteArray FakeRegistry::falha(const QString& codigo, const QString& texto)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(kEnv, "soapenv");
    w.writeStartElement(kEnv, "Envelope");
    w.writeStartElement(kEnv, "Body");
    w.writeStartElement(kEnv, "Fault");
    w.writeTextElement("faultcode", codigo);
    w.writeTextElement("faultstring", texto);
    w.writeStartElement("detail");
    w.writeTextElement("hostname", "registro-fake");
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}
