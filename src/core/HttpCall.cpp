#include "HttpCall.h"
#include <QLocale>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

using WebAccess::Falha;

namespace {
constexpr qint64 kReadBuffer = 1 << 20;
}

HttpCall::HttpCall(QNetworkReply* reply, const Limits& limits, Sink sink, QObject* parent)
    : QObject(parent), m_reply(reply), m_limits(limits), m_sink(std::move(sink)), m_url(reply->url())
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(std::max(1, m_limits.timeoutMs));
    connect(m_timer, &QTimer::timeout, this, [this] { fail(WebAccess::falhaTempoEsgotado(m_limits.timeoutMs, m_url)); });
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpCall::metadata);
    connect(reply, &QNetworkReply::readyRead, this, &HttpCall::read);
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& e) { m_sslErrors = e; });
    connect(reply, &QNetworkReply::finished, this, &HttpCall::finished);
    // A body handed on as it arrives is held in memory only a little at a time: with a bounded buffer the
    // network thread stops reading from the socket while this thread is busy, instead of piling up the
    // rest of the answer until the size limit is looked at.
    if (m_sink)
        reply->setReadBufferSize(kReadBuffer);
    m_timer->start();
    if (reply->isFinished())
        QMetaObject::invokeMethod(this, &HttpCall::finished, Qt::QueuedConnection);
}

HttpCall::~HttpCall()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void HttpCall::cancel() { fail(Falha::de(Falha::Tipo::Cancelada, QString("A operação foi cancelada."))); }

void HttpCall::fail(const Falha& falha)
{
    if (m_done || m_falha.houve())
        return;
    m_falha = falha;
    if (m_reply)
        m_reply->abort();   // finished() follows and keeps this failure
}

void HttpCall::metadata()
{
    if (!m_reply)
        return;
    const QVariant st = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    m_status = st.isValid() ? st.toInt() : 0;
    m_reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    m_contentType = m_reply->header(QNetworkRequest::ContentTypeHeader).toString();
    m_location = QUrl(QString::fromUtf8(m_reply->rawHeader("Location").trimmed()));
    const QByteArray enc = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    m_identityEncoding = enc.isEmpty() || enc == "identity";
    const QVariant len = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_expected = len.isValid() && m_identityEncoding ? len.toLongLong() : -1;
    if (m_expected > m_limits.maxBytes)
        fail(Falha::de(Falha::Tipo::RespostaInvalida,
                       QString("O servidor anunciou %1 bytes, mais do que o máximo aceito (%2 bytes).")
                           .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_expected),
                                QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_limits.maxBytes)),
                       WebAccess::enderecoSemSenha(m_url)));
}

void HttpCall::read()
{
    if (!m_reply || m_falha.houve())
        return;
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty())
        return;
    if (m_received + chunk.size() > m_limits.maxBytes) {
        fail(Falha::de(Falha::Tipo::RespostaInvalida,
                       QString("A resposta do servidor passou do tamanho máximo aceito (%1 bytes).")
                           .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_limits.maxBytes)),
                       WebAccess::enderecoSemSenha(m_url)));
        return;
    }
    m_received += chunk.size();
    if (m_sink) {
        if (!m_sink(chunk)) {
            if (!m_falha.houve())
                fail(Falha::de(Falha::Tipo::RespostaInvalida, QString("A transferência foi interrompida.")));
            return;
        }
    } else {
        m_body += chunk;
    }
    if (m_limits.idleTimeout)
        m_timer->start();
    // Reported from the event loop, never from inside the reply's own signal: a receiver that runs the event
    // loop (a status bar) may end the answer, and the reply must not be deleted while it is still emitting.
    QMetaObject::invokeMethod(this, [this, r = m_received, t = m_expected] { Q_EMIT progress(r, t); },
                              Qt::QueuedConnection);
}

void HttpCall::finished()
{
    if (m_done || !m_reply)
        return;
    m_timer->stop();
    if (!m_falha.houve()) {
        metadata();
        read();
    }
    const QNetworkReply::NetworkError erro = m_reply->error();
    const QSslConfiguration tls = m_reply->sslConfiguration();
    m_verifiedTls = m_reply->attribute(QNetworkRequest::ConnectionEncryptedAttribute).toBool() &&
                    tls.peerVerifyMode() == QSslSocket::VerifyPeer && !tls.peerCertificate().isNull() &&
                    m_sslErrors.isEmpty();
    if (!m_falha.houve() && erro != QNetworkReply::NoError) {
        // An HTTP error status is an answer, not a transport failure: the caller reads the status and body.
        const bool respostaHttp = m_status >= 400 && erro != QNetworkReply::RemoteHostClosedError;
        if (!respostaHttp)
            m_falha = WebAccess::falhaDaResposta(erro, m_reply->errorString(), m_sslErrors, m_url);
    }
    if (!m_falha.houve() && m_expected >= 0 && m_received != m_expected)
        m_falha = Falha::de(Falha::Tipo::Rede,
                            QString("O servidor encerrou a conexão antes do fim: chegaram %1 de %2 bytes.")
                                .arg(m_received)
                                .arg(m_expected),
                            WebAccess::enderecoSemSenha(m_url));
    m_done = true;
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
    QMetaObject::invokeMethod(this, &HttpCall::done, Qt::QueuedConnection);
}
