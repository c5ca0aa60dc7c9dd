#pragma once
#include <QList>
#include <QNetworkReply>
#include <QSslError>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkRequest;

// What every web access of the program shares: the addresses and logins read from Varnel.ini, the one
// proxy chosen for this run, the TLS settings (certificates always verified, plus an installation's own
// authority file) and the Portuguese sentences of network failures.
namespace WebAccess {

// Why a web access failed; tipo Nenhuma when it did not.
struct Falha {
    enum class Tipo {
        Nenhuma,
        Configuracao,      // a setting of Varnel.ini is missing or unreadable
        Rede,              // host not found, connection refused or dropped
        TempoEsgotado,
        Certificado,       // the server's certificate could not be verified
        Proxy,
        Http,              // an HTTP status other than the expected one
        FalhaSoap,         // the registry answered with a SOAP fault
        RespostaInvalida,  // not the reply expected (malformed, too large, wrong content)
        Cancelada,
    };
    Tipo tipo = Tipo::Nenhuma;
    QString mensagem;   // a Portuguese sentence for the user
    QString detalhes;   // address, engine texts: for the details part of a message box

    bool houve() const { return tipo != Tipo::Nenhuma; }
    static Falha de(Tipo t, const QString& mensagem, const QString& detalhes = {}) { return {t, mensagem, detalhes}; }
};

// The proxy of this run. Nothing is applied at start-up: until the user picks one, the program goes out
// directly; the choice ends with the program.
struct Proxy {
    QString servidor;
    int porta = 0;
    QString usuario;
    QString senha;
    bool definido() const { return !servidor.trimmed().isEmpty() && porta > 0 && porta < 65536; }
};
void definirProxy(const Proxy& proxy);
void limparProxy();
Proxy proxy();

// Settings from Varnel.ini, with the registry's public addresses as defaults. Logins have no defaults.
struct Configuracao {
    // [WebService]
    QUrl webService;             // Endereco: where requests are posted
    QString dominio;             // Dominio: the registry's domain in the XML namespaces
    QString usuario;             // Usuario: the certifier's company number
    QString senha;               // Senha
    int tempoLimiteMs = 30000;   // TempoLimite (seconds in the file): one call, from request to the last byte
    int paralelas = 10;          // Paralelas: calls in flight at once when a list is queried
    // [Relatorios]
    QUrl relatorios;             // Endereco: the report server's servlet
    QString relatoriosUsuario;   // Usuario, Senha: only when the server asks for them
    QString relatoriosSenha;
    int downloadTempoLimiteMs = 60000;   // TempoLimite (seconds): the longest silence during a download
    // [Atualizacoes]
    QUrl atualizacoes;           // Endereco: the folder that holds TelvaEras.INF (none by default)
    // [Internet]
    QString certificados;        // Certificados: an extra authority file (PEM) trusted beside the system's
};
Configuracao lerConfiguracao();

// Public defaults.
QUrl webServicePadrao();
QUrl relatoriosPadrao();

// A manager goes out through the proxy of this run, or directly.
void prepararGerenciador(QNetworkAccessManager& gerenciador);
// TLS settings of a request: the system's authorities plus the extra file (read once and kept). A file
// that cannot be read gives a Configuracao failure and the request must not be sent.
Falha prepararPedido(QNetworkRequest& pedido, const QString& certificados);

// The failure of a finished reply at the transport level (HTTP statuses are the caller's business).
// `url` is named in the details without its password.
Falha falhaDaResposta(QNetworkReply::NetworkError erro, const QString& textoErro, const QList<QSslError>& ssl,
                      const QUrl& url);
Falha falhaTempoEsgotado(int tempoLimiteMs, const QUrl& url);
QString enderecoSemSenha(const QUrl& url);

} // namespace WebAccess
