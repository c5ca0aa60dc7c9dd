#pragma once
#include "SoapMessage.h"
#include "WebAccess.h"
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

class HttpCall;
class QNetworkAccessManager;

// One error of a registry reply.
struct Erro {
    QString codigoErro;
    QString menssagemErro;
    QString pilhaDeErro;
    QStringList valorInformado;
};

// What every registry reply carries; status 1 means the other fields are valid.
struct RetornoWsSISBOV {
    QString ambiente;
    QString erroBanco;
    qint64 idTransacao = 0;
    QList<Erro> listaErros;
    int status = 0;
    QString trace;
    bool sucesso() const { return status == 1; }
};

// The reply of consultarDadosAnimal. Dates come as "yyyy-mm-dd" (empty when the registry has none); a
// missing number can come as the text "null".
struct RetornoConsultarDadosAnimal : RetornoWsSISBOV {
    QString dataIdentificacao;
    QString dataInclusao;
    QString dataLiberacaoAbate;
    QString dataNascimento;
    QString dia;
    QString numero;
    QString numeroDefinitivo;
    QString numeroProvisorio;
    QString pais;
    QString raca;
    QString sexo;
    QString tipoIdentificacao;
};

// Reads the typed reply of consultarDadosAnimal out of a SOAP reply, inline or multi-reference form.
// False (with the reason) when the body holds no such reply.
bool lerRetornoConsultarDadosAnimal(const SoapMessage::Resposta& resposta, RetornoConsultarDadosAnimal& retorno,
                                    QString* erro = nullptr);

// The registry's web-service client. Of the service's operations the program calls one,
// consultarDadosAnimal. Calls are asynchronous: the window's event loop keeps running while they are in
// flight, several may run at once, each has a time limit and can be cancelled.
class WsSISBOV : public QObject {
    Q_OBJECT
public:
    explicit WsSISBOV(const WebAccess::Configuracao& configuracao, QObject* parent = nullptr);
    ~WsSISBOV() override;

    const WebAccess::Configuracao& configuracao() const { return m_cfg; }
    // New settings for the calls made from now on (the calls in flight keep theirs).
    void setConfiguracao(const WebAccess::Configuracao& configuracao);
    // Namespace of the service interface ("servicosWeb." followed by the registry's domain).
    QString namespaceServico() const;

    using RespostaConsulta = std::function<void(const RetornoConsultarDadosAnimal&, const WebAccess::Falha&)>;
    // Asks for the registry's data of one number. `resposta` is called exactly once, from the event loop:
    // with the reply, or with the failure (transport, time limit, SOAP fault, unreadable reply,
    // cancellation). The call returned may be cancelled while it runs; it is gone after the answer.
    HttpCall* consultarDadosAnimal(const QString& usuario, const QString& senha, const QString& numeroSisbov,
                                   RespostaConsulta resposta);

private:
    WebAccess::Configuracao m_cfg;
    std::vector<QNetworkAccessManager*> m_gerenciadores;
    size_t m_proximo = 0;

    using Fim = std::function<void(const HttpCall* chamada, const WebAccess::Falha& transporte)>;
    HttpCall* chamar(const QString& operacao, const QList<QPair<QString, QString>>& argumentos, Fim fim);
    QNetworkAccessManager* gerenciador();
};

// The failure (or none) of a finished SOAP exchange: transport, SOAP fault, HTTP status, unreadable XML.
// On success `resposta` holds the parsed envelope.
WebAccess::Falha falhaSoap(const HttpCall& chamada, SoapMessage::Resposta& resposta);
