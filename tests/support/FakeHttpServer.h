#pragma once
// Loopback HTTP(S) servers of our own for the tests of the web accesses: a small HTTP/1.1 server whose
// answers a test scripts (latency, status, cut-off bodies, silence), an HTTP CONNECT proxy, and a
// throw-away self-signed certificate made with openssl when first needed.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <thread>

// A self-signed certificate for 127.0.0.1 and localhost, made once per test program.
class TestTls {
public:
    static const TestTls& instance();
    bool ok = false;
    QString error;
    QString certFile;   // PEM
    QString keyFile;
    QSslCertificate cert;
    QSslKey key;

private:
    TestTls();
    QTemporaryDir m_dir;
};

struct FakeHttpRequest {
    QByteArray method;
    QByteArray target;                  // origin form ("/path?query")
    QMap<QByteArray, QByteArray> headers;   // names in lower case
    QByteArray body;
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

struct FakeHttpResponse {
    enum class Kind {
        Normal,
        CutShort,   // announces the whole length, sends `cutAt` bytes of the body and closes
        NoLength,   // no Content-Length: the body ends when the connection closes
        Hang,       // never answers
        Trickle,    // announces the whole length and sends the body one byte every `trickleMs`
    };
    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;
    Kind kind = Kind::Normal;
    qsizetype cutAt = -1;               // CutShort: bytes sent (default: half)
    int trickleMs = 100;                // Trickle

    static FakeHttpResponse withBody(const QByteArray& body, const QByteArray& contentType, int status = 200);
};

class FakeHttpServer : public QTcpServer {
    Q_OBJECT
public:
    explicit FakeHttpServer(bool tls = false, QObject* parent = nullptr);
    ~FakeHttpServer() override;

    // Listens on 127.0.0.1 on a free port.
    bool start();
    QString baseUrl() const;            // "https://127.0.0.1:<port>" (or http)
    bool tls() const { return m_tls; }

    // The answer to each request (called on the test's thread); 404 when unset.
    std::function<FakeHttpResponse(const FakeHttpRequest&)> handler;

    int requestCount() const { return m_count; }
    QList<FakeHttpRequest> requests() const { return m_requests; }
    // The most requests that were waiting for their answer at the same moment.
    int maxInFlight() const { return m_maxInFlight; }
    int connectionCount() const { return m_connections; }
    // TLS handshakes the client broke off (for instance, refusing the certificate).
    int failedHandshakes() const { return m_failedHandshakes; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    bool m_tls;
    int m_count = 0;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
    int m_connections = 0;
    int m_failedHandshakes = 0;
    QList<FakeHttpRequest> m_requests;
    void serve(QTcpSocket* s);
    void answer(QTcpSocket* s, const FakeHttpResponse& r, bool close);
};

// A plain HTTP server on a thread of its own that answers every request with a body without a length,
// `bytes` long, sent as fast as the client's connection takes it: unlike FakeHttpServer, it keeps sending
// while the test's thread is busy.
class EndlessHttpServer {
public:
    explicit EndlessHttpServer(qint64 bytes);
    ~EndlessHttpServer();
    bool start();
    QString baseUrl() const;
    qint64 sent() const { return m_sent.load(); }

private:
    qint64 m_bytes;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<qint64> m_sent{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    void run();
};

// An HTTP proxy that only tunnels (CONNECT host:port), as a company proxy does for HTTPS. It may ask for
// a login (Basic). It records every tunnel it opened.
class FakeConnectProxy : public QTcpServer {
    Q_OBJECT
public:
    explicit FakeConnectProxy(QObject* parent = nullptr);
    bool start();
    QString user, password;             // required when user is set
    QStringList tunnels() const { return m_tunnels; }
    int refused() const { return m_refused; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QStringList m_tunnels;
    int m_refused = 0;
};
