#include "HttpDownload.h"
#include "HttpCall.h"
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <filesystem>

using WebAccess::Falha;

namespace {

constexpr qsizetype kTamanhoFim = 1024;   // where a PDF's end marker is looked for
constexpr int kRedirecionamentos = 5;   // followed at most
// Each mebibyte announced (or received) grants the whole download one more silence limit of time.
constexpr qint64 kBytesPorPrazo = 1 << 20;

bool mesmoHost(const QUrl& a, const QUrl& b) { return a.host().compare(b.host(), Qt::CaseInsensitive) == 0; }

// The first characters of a body, to name in a message what came instead of the document.
QString comecoLegivel(const QByteArray& b)
{
    QString r;
    for (QChar c : QString::fromUtf8(b.left(40)))
        r += c.isPrint() ? c : QChar(u'·');
    return r.trimmed();
}

Falha falhaHttp(const HttpCall& c, const QUrl& url)
{
    return Falha::de(Falha::Tipo::Http,
                     QString("O servidor respondeu com o código HTTP %1%2 em vez de enviar o arquivo.")
                         .arg(c.status())
                         .arg(c.reason().isEmpty() ? QString() : " (" + c.reason() + ")"),
                     WebAccess::enderecoSemSenha(url));
}

} // namespace

HttpDownload::HttpDownload(const Pedido& pedido, QObject* parent) : QObject(parent), m_pedido(pedido)
{
    m_gerenciador = new QNetworkAccessManager(this);
    m_prazo = new QTimer(this);
    m_prazo->setSingleShot(true);
    connect(m_prazo, &QTimer::timeout, this, &HttpDownload::verificarPrazo);
}

HttpDownload::~HttpDownload()
{
    if (m_chamada) {
        m_chamada->disconnect(this);
        delete m_chamada;
    }
    if (m_parte.isOpen()) {
        m_parte.close();
        m_parte.remove();
    }
}

void HttpDownload::concluir(const Resultado& r)
{
    if (m_concluido)
        return;
    m_concluido = true;
    m_emAndamento = false;
    QTimer::singleShot(0, this, [this, r] { Q_EMIT concluido(r); });
}

void HttpDownload::iniciar()
{
    if (m_emAndamento || m_concluido)
        return;
    m_emAndamento = true;
    const QUrl& url = m_pedido.endereco;
    auto recusar = [this](Falha f) {
        Resultado r;
        r.falha = std::move(f);
        concluir(r);
    };
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https" && url.scheme() != u"http")) {
        recusar(Falha::de(Falha::Tipo::Configuracao,
                          QString("O endereço do arquivo não é válido: %1").arg(WebAccess::enderecoSemSenha(url))));
        return;
    }
    const QFileInfo alvo(m_pedido.destino);
    if (!QDir().mkpath(alvo.absolutePath())) {
        recusar(Falha::de(Falha::Tipo::Configuracao,
                          QString("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(alvo.absolutePath()))));
        return;
    }
    // Neither an older file of the same name nor a part of an earlier attempt may be taken for this one.
    QFile::remove(m_pedido.destino);
    QFile::remove(m_pedido.destino + ".part");
    m_parte.setFileName(m_pedido.destino + ".part");
    if (!m_parte.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        recusar(Falha::de(Falha::Tipo::Configuracao,
                          QString("Não foi possível gravar o arquivo %1: %2")
                              .arg(QDir::toNativeSeparators(m_parte.fileName()), m_parte.errorString())));
        return;
    }

    m_relogio.start();
    enviar(url);
}

void HttpDownload::enviar(const QUrl& url)
{
    QNetworkRequest pedido(url);
    const Falha tls = WebAccess::prepararPedido(pedido, m_pedido.certificados);
    if (tls.houve()) {
        m_parte.close();
        m_parte.remove();
        Resultado r;
        r.falha = tls;
        concluir(r);
        return;
    }
    pedido.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Telva"));
    // Redirects are followed here (terminar), where they are checked first.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!m_pedido.usuario.isEmpty() && mesmoHost(url, m_pedido.endereco) && url.scheme() == m_pedido.endereco.scheme())
        pedido.setRawHeader("Authorization",
                            "Basic " + (m_pedido.usuario + ":" + m_pedido.senha).toUtf8().toBase64());
    WebAccess::prepararGerenciador(*m_gerenciador);
    m_urlAtual = url;
    m_chamada = new HttpCall(m_gerenciador->get(pedido), {m_pedido.tempoLimiteMs, true, m_pedido.tamanhoMaximo},
                             [this](const QByteArray& p) { return gravar(p); }, this);
    connect(m_chamada, &HttpCall::progress, this, &HttpDownload::progresso);
    connect(m_chamada, &HttpCall::done, this, &HttpDownload::terminar);
    verificarPrazo();
}

// The address a finished answer redirects to, when it is one that may be followed; otherwise a failure
// (an empty address and no failure: not a redirect).
QUrl HttpDownload::redirecionamento(Falha& falha) const
{
    const HttpCall& c = *m_chamada;
    const int st = c.status();
    if (c.falha().houve() || (st != 301 && st != 302 && st != 303 && st != 307 && st != 308) || c.location().isEmpty())
        return {};
    const QUrl alvo = m_urlAtual.resolved(c.location());
    const QString caminho = WebAccess::enderecoSemSenha(m_pedido.endereco) + "\n-> " + WebAccess::enderecoSemSenha(alvo);
    const bool esquemaAceito = alvo.scheme() == m_urlAtual.scheme() ||
                               (m_urlAtual.scheme() == u"http" && alvo.scheme() == u"https");
    if (!alvo.isValid() || !esquemaAceito || !mesmoHost(alvo, m_pedido.endereco)) {
        falha = Falha::de(Falha::Tipo::RespostaInvalida,
                          QString("O servidor redirecionou o download para outro endereço, que não foi seguido: só se "
                                  "aceita um redirecionamento para o mesmo servidor (de http para https, nunca o "
                                  "contrário)."),
                          caminho);
        return {};
    }
    if (m_redirecionamentos >= kRedirecionamentos) {
        falha = Falha::de(Falha::Tipo::RespostaInvalida,
                          QString("O servidor redirecionou o download vezes demais, sem chegar ao arquivo."), caminho);
        return {};
    }
    return alvo;
}

void HttpDownload::verificarPrazo()
{
    if (!m_chamada || m_chamada->isDone())
        return;
    const qint64 tamanho = std::max(m_chamada->expected(), m_chamada->received());
    const qint64 limite = qint64(std::max(1, m_pedido.tempoLimiteMs)) * (1 + tamanho / kBytesPorPrazo);
    const qint64 passado = m_relogio.elapsed();
    if (passado >= limite) {
        const qint64 s = (limite + 999) / 1000;
        m_chamada->fail(Falha::de(Falha::Tipo::TempoEsgotado,
                                  QString("O download passou do tempo limite total de %1 s: o servidor está enviando os "
                                          "dados devagar demais. Tente novamente mais tarde ou verifique a conexão com a "
                                          "internet.")
                                      .arg(s),
                                  WebAccess::enderecoSemSenha(m_pedido.endereco)));
        return;
    }
    // The limit only grows as the transfer goes on: looked at again when the present one runs out.
    m_prazo->start(int(std::min<qint64>(limite - passado, 3600 * 1000)));
}

void HttpDownload::cancelar()
{
    if (m_chamada)
        m_chamada->cancel();
}

bool HttpDownload::gravar(const QByteArray& pedaco)
{
    // The body of an error page is not written at all (the status is reported when the answer ends).
    if (m_chamada->status() != 200)
        return true;
    if (m_parte.write(pedaco) != pedaco.size()) {
        m_chamada->fail(Falha::de(Falha::Tipo::Configuracao,
                                  QString("Não foi possível gravar o arquivo %1: %2")
                                      .arg(QDir::toNativeSeparators(m_parte.fileName()), m_parte.errorString())));
        return false;
    }
    if (m_inicio.size() < 48)
        m_inicio += pedaco.left(48 - m_inicio.size());
    m_fim += pedaco.right(kTamanhoFim);
    if (m_fim.size() > kTamanhoFim)
        m_fim = m_fim.right(kTamanhoFim);
    m_hash.addData(pedaco);
    return true;
}

Falha HttpDownload::conferir() const
{
    const HttpCall& c = *m_chamada;
    const QString endereco = WebAccess::enderecoSemSenha(m_pedido.endereco);
    if (c.falha().houve())
        return c.falha();
    if (c.status() != 200)
        return falhaHttp(c, m_pedido.endereco);
    if (c.received() == 0)
        return Falha::de(Falha::Tipo::RespostaInvalida, QString("O servidor não enviou conteúdo algum."), endereco);
    if (m_pedido.pdf) {
        if (!m_inicio.startsWith("%PDF-"))
            return Falha::de(Falha::Tipo::RespostaInvalida,
                             QString("O servidor não enviou um documento PDF: o conteúdo recebido começa com "
                                               "\"%1\".")
                                 .arg(comecoLegivel(m_inicio)),
                             endereco);
        // Only the document's own end marker tells that it is whole: a server that cut the document short
        // may still announce the length of what it sends.
        if (!m_fim.contains("%%EOF"))
            return Falha::de(Falha::Tipo::RespostaInvalida,
                             QString("O documento PDF chegou incompleto: falta o seu final."), endereco);
    }
    if (m_pedido.tamanhoEsperado >= 0 && c.received() != m_pedido.tamanhoEsperado)
        return Falha::de(Falha::Tipo::RespostaInvalida,
                         QString("O arquivo recebido tem %1 bytes, mas eram esperados %2.")
                             .arg(c.received())
                             .arg(m_pedido.tamanhoEsperado),
                         endereco);
    if (!m_pedido.sha256.isEmpty() && m_hash.result().toHex() != m_pedido.sha256.trimmed().toLower())
        return Falha::de(Falha::Tipo::RespostaInvalida,
                         QString("O arquivo recebido não confere com o resumo SHA-256 esperado: ele está "
                                           "corrompido ou foi alterado."),
                         endereco + "\nSHA-256 esperado: " + QString::fromLatin1(m_pedido.sha256.trimmed().toLower()) +
                             "\nSHA-256 recebido: " + QString::fromLatin1(m_hash.result().toHex()));
    return {};
}

void HttpDownload::terminar()
{
    Falha recusado;
    if (m_chamada) {
        m_tlsVerificado = m_tlsVerificado && m_chamada->verifiedTls();
        const QUrl alvo = redirecionamento(recusado);
        if (!recusado.houve() && !alvo.isEmpty()) {
            // The body of a redirect is never written: the file holds only what the next answer sends.
            ++m_redirecionamentos;
            m_chamada->deleteLater();
            enviar(alvo);
            return;
        }
    }
    Resultado r;
    r.bytes = m_chamada ? m_chamada->received() : 0;
    r.tlsVerificado = m_chamada && m_tlsVerificado;
    r.falha = recusado.houve() ? recusado
              : m_chamada      ? conferir()
                               : Falha::de(Falha::Tipo::Cancelada, QString("A operação foi cancelada."));
    bool gravou = m_parte.flush();
    m_parte.close();
    gravou = gravou && m_parte.error() == QFileDevice::NoError;
    if (!r.falha.houve() && !gravou)
        r.falha = Falha::de(Falha::Tipo::Configuracao,
                            QString("Não foi possível gravar o arquivo %1: %2")
                                .arg(QDir::toNativeSeparators(m_parte.fileName()), m_parte.errorString()));
    if (!r.falha.houve()) {
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(m_parte.fileName().toStdString()),
                                std::filesystem::path(m_pedido.destino.toStdString()), ec);
        if (ec)
            r.falha = Falha::de(Falha::Tipo::Configuracao,
                                QString("Não foi possível dar o nome final ao arquivo %1: %2")
                                    .arg(QDir::toNativeSeparators(m_pedido.destino), QString::fromLocal8Bit(ec.message().c_str())));
    }
    if (r.falha.houve()) {
        QFile::remove(m_parte.fileName());
    } else {
        r.ok = true;
        r.arquivo = m_pedido.destino;
    }
    m_prazo->stop();
    if (m_chamada)
        m_chamada->deleteLater();
    concluir(r);
}

HttpDownload::Resultado HttpDownload::baixar(const Pedido& pedido,
                                             const std::function<void(qint64, qint64)>& progresso,
                                             const std::function<bool()>& parar)
{
    HttpDownload d(pedido);
    Resultado resultado;
    QEventLoop laco;
    QTimer vigia;   // the stop test is looked at a few times a second
    vigia.setInterval(100);
    QObject::connect(&vigia, &QTimer::timeout, &d, [&] {
        if (parar && parar())
            d.cancelar();
    });
    QObject::connect(&d, &HttpDownload::progresso, &d, [&](qint64 r, qint64 t) {
        if (progresso)
            progresso(r, t);
        if (parar && parar())
            d.cancelar();
    });
    QObject::connect(&d, &HttpDownload::concluido, &laco, [&](const Resultado& r) {
        resultado = r;
        laco.quit();
    });
    d.iniciar();
    vigia.start();
    laco.exec();
    return resultado;
}
