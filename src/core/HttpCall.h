#pragma once
#include "WebAccess.h"
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>

class QNetworkReply;
class QTimer;

// One HTTP exchange held to its limits: a time limit (for the whole exchange, or for the longest silence
// of a long download), a size limit, and its failure in Portuguese. The body is kept in memory, or handed
// chunk by chunk to a sink (a file being written) as it arrives. done() comes from the event loop, never
// from inside cancel() or fail().
class HttpCall : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int timeoutMs = 30000;
        bool idleTimeout = false;    // the limit counts from the last byte received
        qint64 maxBytes = 1 << 20;
    };
    // Receives each chunk of the body; returns false after calling fail() to stop the transfer.
    using Sink = std::function<bool(const QByteArray&)>;

    HttpCall(QNetworkReply* reply, const Limits& limits, Sink sink = {}, QObject* parent = nullptr);
    ~HttpCall() override;

    void cancel();
    // Ends the exchange with this failure (nothing later replaces it).
    void fail(const WebAccess::Falha& falha);

    bool isDone() const { return m_done; }
    // HTTP status of the answer; 0 when none arrived.
    int status() const { return m_status; }
    QString reason() const { return m_reason; }
    QByteArray body() const { return m_body; }
    qint64 received() const { return m_received; }
    qint64 expected() const { return m_expected; }   // the announced length, -1 when not announced
    QString contentType() const { return m_contentType; }
    QUrl location() const { return m_location; }    // a redirect's target as sent (possibly relative)
    QUrl url() const { return m_url; }
    // The answer came over TLS with the server's certificate verified (known once done()).
    bool verifiedTls() const { return m_verifiedTls; }
    // A failure of the transport (HTTP statuses are left to the caller, who knows what it expects).
    const WebAccess::Falha& falha() const { return m_falha; }

Q_SIGNALS:
    void progress(qint64 received, qint64 expected);
    void done();

private:
    QPointer<QNetworkReply> m_reply;
    Limits m_limits;
    Sink m_sink;
    QTimer* m_timer;
    QUrl m_url;
    QByteArray m_body;
    qint64 m_received = 0;
    qint64 m_expected = -1;
    int m_status = 0;
    QString m_reason;
    QString m_contentType;
    QUrl m_location;
    bool m_identityEncoding = true;
    QList<QSslError> m_sslErrors;
    WebAccess::Falha m_falha;
    bool m_done = false;
    bool m_verifiedTls = false;

    void read();
    void metadata();
    void finished();
};
