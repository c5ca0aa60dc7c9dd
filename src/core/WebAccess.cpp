/*
 * Shared plumbing for every network access. lerConfiguracao reads the Varnel.ini settings afresh
 * on each call. The run's proxy sits in a mutex-guarded global: definirProxy sets it, and
 * prepararGerenciador applies it to each QNetworkAccessManager. prepararPedido builds a request's
 * TLS settings with peer verification and an optional extra authority file, cached by path. After
 * a reply finishes, falhaDaResposta or falhaTempoEsgotado turn its transport error into a Falha
 * with a Portuguese sentence and details that name the address without its login.
 */
#include "WebAccess.h"
#include "platform/ProgramFolder.h"
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace WebAccess {

namespace {

// Guards both g_proxy and g_autoridades; every read and write of either takes it.
QMutex g_mutex;   // the proxy and the certificate cache may be read from worker threads
Proxy g_proxy;

// A cached authority file, keyed in g_autoridades by absolute path; its certificates are reused
// only while the file's modification time and size still match these.
struct Autoridades {
    QDateTime modificado;
    qint64 tamanho = -1;
    QList<QSslCertificate> certificados;
};
QHash<QString, Autoridades> g_autoridades;

// Reads a whole number of seconds and returns milliseconds: "45" gives 45000; empty, "abc", "0" or
// "-3" give padraoMs; "9999" with maxSegundos 600 gives 600000.
int segundosEmMs(const QSettings& ini, const char* chave, int padraoMs, int maxSegundos)
{
    bool ok = false;
    const int s = ini.value(chave).toString().trimmed().toInt(&ok);
    if (!ok || s <= 0)
        return padraoMs;
    return std::min(s, maxSegundos) * 1000;
}

// An empty key gives the default; any other text is parsed strictly, and a malformed one yields an
// invalid QUrl instead of the default, so the caller's validity check reports it (WsSISBOV::chamar
// does).
QUrl endereco(const QSettings& ini, const char* chave, const QUrl& padrao)
{
    const QString t = ini.value(chave).toString().trimmed();
    if (t.isEmpty())
        return padrao;
    return QUrl(t, QUrl::StrictMode);
}

} // namespace

void definirProxy(const Proxy& p)
{
    QMutexLocker l(&g_mutex);
    g_proxy = p;
    // Trimmed so the host given to QNetworkProxy matches what Proxy::definido tested.
    g_proxy.servidor = p.servidor.trimmed();
}

void limparProxy()
{
    QMutexLocker l(&g_mutex);
    g_proxy = {};
}

Proxy proxy()
{
    // A copy taken under the lock, so a worker thread never sees a half-written proxy.
    QMutexLocker l(&g_mutex);
    return g_proxy;
}

QUrl webServicePadrao()
{
    return QUrl(QStringLiteral("https://sisbov.agricultura.gov.br/sisbov_ws_prd/services/WsSISBOV?wsdl"));
}

QUrl relatoriosPadrao() { return QUrl(QStringLiteral("https://sisbov.agricultura.gov.br/reports/rwservlet")); }

Configuracao lerConfiguracao()
{
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    Configuracao c;
    c.webService = endereco(ini, "WebService/Endereco", webServicePadrao());
    c.dominio = ini.value("WebService/Dominio").toString().trimmed();
    if (c.dominio.isEmpty())
        c.dominio = QStringLiteral("sisbov.mapa.gov.br");
    c.usuario = ini.value("WebService/Usuario").toString().trimmed();
    // Passwords are not trimmed: spaces at either end are sent as written.
    c.senha = ini.value("WebService/Senha").toString();
    c.tempoLimiteMs = segundosEmMs(ini, "WebService/TempoLimite", 30000, 600);
    bool ok = false;
    // "50" gives 24, "0" gives 1, and a missing or non-numeric value gives 10.
    const int paralelas = ini.value("WebService/Paralelas").toString().trimmed().toInt(&ok);
    // A registry is a shared service: a few calls at once, never a flood.
    c.paralelas = ok ? std::clamp(paralelas, 1, 24) : 10;
    c.relatorios = endereco(ini, "Relatorios/Endereco", relatoriosPadrao());
    c.relatoriosUsuario = ini.value("Relatorios/Usuario").toString().trimmed();
    c.relatoriosSenha = ini.value("Relatorios/Senha").toString();
    c.downloadTempoLimiteMs = segundosEmMs(ini, "Relatorios/TempoLimite", 60000, 3600);
    // An empty QUrl here means no update folder is configured.
    c.atualizacoes = endereco(ini, "Atualizacoes/Endereco", QUrl());
    c.certificados = ini.value("Internet/Certificados").toString().trimmed();
    return c;
}

void prepararGerenciador(QNetworkAccessManager& gerenciador)
{
    const Proxy p = proxy();
    if (!p.definido()) {
        // NoProxy is set explicitly, so neither an application-wide proxy nor the system's is used
        // when none was chosen.
        gerenciador.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return;
    }
    // One proxy for every access: the registry's calls, the report server and the updates alike, with the
    // login when the proxy asks for one.
    QNetworkProxy np(QNetworkProxy::HttpProxy, p.servidor, quint16(p.porta), p.usuario, p.senha);
    // Set only when different, so a manager reused call after call is left as it is while the
    // proxy stays the same.
    if (gerenciador.proxy() != np)
        gerenciador.setProxy(np);
}

Falha prepararPedido(QNetworkRequest& pedido, const QString& certificados)
{
    // Starts from the default configuration, so the system's authorities stay trusted and the
    // extra file only adds to them.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!certificados.isEmpty()) {
        const QFileInfo info(certificados);
        QList<QSslCertificate> lidos;
        {
            // Only the lookup holds the lock. The file is read without it, so two threads may both
            // read the same file, and the later insert replaces the earlier entry.
            QMutexLocker l(&g_mutex);
            auto it = g_autoridades.find(info.absoluteFilePath());
            if (it != g_autoridades.end() && it->modificado == info.lastModified() && it->tamanho == info.size())
                lidos = it->certificados;
        }
        if (lidos.isEmpty()) {
            // A certificate file is a few kilobytes; anything far larger is not one.
            if (info.isFile() && info.size() <= 4 * 1024 * 1024) {
                // PEM is tried first, DER only when PEM yielded nothing.
                lidos = QSslCertificate::fromPath(info.absoluteFilePath(), QSsl::Pem);
                if (lidos.isEmpty())
                    lidos = QSslCertificate::fromPath(info.absoluteFilePath(), QSsl::Der);
            }
            // A missing, oversized, empty or unparseable file caches nothing, so the next request
            // tries the file again.
            if (lidos.isEmpty())
                return Falha::de(Falha::Tipo::Configuracao,
                                 QString("O arquivo de certificados indicado em Varnel.ini (seção [Internet], "
                                                   "chave Certificados) não pôde ser lido ou não contém certificados."),
                                 certificados);
            QMutexLocker l(&g_mutex);
            g_autoridades.insert(info.absoluteFilePath(), {info.lastModified(), info.size(), lidos});
        }
        tls.addCaCertificates(lidos);
    }
    pedido.setSslConfiguration(tls);
    return {};
}

QString enderecoSemSenha(const QUrl& url) { return url.toString(QUrl::RemovePassword | QUrl::RemoveUserInfo); }

Falha falhaTempoEsgotado(int tempoLimiteMs, const QUrl& url)
{
    // Rounds up to whole seconds, at least one: 30000 ms gives 30, 1500 gives 2, 0 gives 1.
    const int s = std::max(1, (tempoLimiteMs + 999) / 1000);
    return Falha::de(Falha::Tipo::TempoEsgotado,
                     QString("O servidor não respondeu dentro do tempo limite (%1 s). Tente novamente mais "
                                       "tarde ou verifique a conexão com a internet.")
                         .arg(s),
                     enderecoSemSenha(url));
}

Falha falhaDaResposta(QNetworkReply::NetworkError erro, const QString& textoErro, const QList<QSslError>& ssl,
                      const QUrl& url)
{
    using E = QNetworkReply::NetworkError;
    using T = Falha::Tipo;
    // Details always start with the address without its login, then the engine's text and each TLS
    // error on its own line.
    QString detalhes = enderecoSemSenha(url);
    if (!textoErro.isEmpty())
        detalhes += "\n" + textoErro;
    for (const QSslError& e : ssl)
        detalhes += "\n" + e.errorString();
    switch (erro) {
    // No error gives a Falha of tipo Nenhuma, so houve() is false.
    case E::NoError: return {};
    case E::OperationCanceledError:
        return Falha::de(T::Cancelada, QString("A operação foi cancelada."), detalhes);
    case E::SslHandshakeFailedError:
        return Falha::de(T::Certificado,
                         QString("O certificado de segurança do servidor não pôde ser verificado, e a "
                                           "conexão foi recusada para proteger a senha e os dados enviados. Se a "
                                           "instalação usa uma autoridade certificadora própria, indique o arquivo dela "
                                           "em Varnel.ini, seção [Internet], chave Certificados."),
                         detalhes);
    case E::TimeoutError:
        return Falha::de(T::TempoEsgotado, QString("O servidor não respondeu a tempo."), detalhes);
    case E::ProxyConnectionRefusedError:
    case E::ProxyNotFoundError:
    case E::ProxyConnectionClosedError:
    case E::ProxyTimeoutError:
        return Falha::de(T::Proxy,
                         QString("Não foi possível conectar pelo servidor proxy escolhido. Verifique o "
                                           "servidor e a porta em \"Rede com Servidor Proxy (Internet)\"."),
                         detalhes);
    case E::ProxyAuthenticationRequiredError:
        return Falha::de(T::Proxy,
                         QString("O servidor proxy recusou o usuário e a senha informados."), detalhes);
    case E::HostNotFoundError:
        return Falha::de(T::Rede,
                         QString("O servidor não foi encontrado. Verifique a conexão com a internet e o "
                                           "endereço configurado."),
                         detalhes);
    case E::ConnectionRefusedError:
        return Falha::de(T::Rede, QString("O servidor recusou a conexão."), detalhes);
    case E::RemoteHostClosedError:
        return Falha::de(T::Rede,
                         QString("O servidor encerrou a conexão antes de terminar a resposta."), detalhes);
    // Any other transport error is reported as a generic Rede failure.
    default:
        return Falha::de(T::Rede, QString("Falha de comunicação com o servidor."), detalhes);
    }
}

} // namespace WebAccess
