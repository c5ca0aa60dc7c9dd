/*
 * Runs loopback test servers of three kinds. The first is a Qt event-loop HTTP/1.1 server, plain
 * or TLS, that parses each request, gets its answer from a scripted handler and writes it with an
 * optional delay, a cut-off body, no length, or one byte at a time. The second is a
 * blocking-socket server on its own thread that streams a fixed byte count per connection. The
 * third is a proxy that only opens CONNECT tunnels. The TLS server uses the single self-signed
 * certificate that TestTls::instance() builds with the openssl tool on its first call. Each
 * FakeHttpServer connection keeps its own buffer and a busy flag, so answers on one connection
 * leave in request order.
 */
#include "FakeHttpServer.h"
#include <QFile>
#include <QNetworkProxy>
#include <QProcess>
#include <QSslSocket>
#include <QTimer>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// ---------------------------------------------------------------- certificate

const TestTls& TestTls::instance()
{
    // The language builds this function-local static once, on first call. A failure is kept in ok
    // and error rather than thrown, so every later call sees the same outcome.
    static TestTls t;
    return t;
}

TestTls::TestTls()
{
    certFile = m_dir.filePath("cert.pem");
    keyFile = m_dir.filePath("key.pem");
    QProcess p;
    p.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                        "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", keyFile, "-out", certFile});
    // A timeout, a missing binary or a non-zero exit leaves ok false, with openssl's stderr in
    // error.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        error = "openssl req failed: " + QString::fromLocal8Bit(p.readAllStandardError());
        return;
    }
    QFile c(certFile), k(keyFile);
    if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) {
        error = "cannot read the generated certificate";
        return;
    }
    cert = QSslCertificate(c.readAll(), QSsl::Pem);
    key = QSslKey(k.readAll(), QSsl::Rsa, QSsl::Pem);
    // ok is what FakeHttpServer::start checks before it will listen with TLS.
    ok = !cert.isNull() && !key.isNull();
    if (!ok)
        error = "generated certificate or key unreadable";
}

// ---------------------------------------------------------------- server

FakeHttpResponse FakeHttpResponse::withBody(const QByteArray& body, const QByteArray& contentType, int status)
{
    FakeHttpResponse r;
    r.status = status;
    // Only 200, 404 and 500 get their usual reason phrase. Any other status is sent with the word
    // Status unless the caller overwrites reason.
    r.reason = status == 200 ? "OK" : status == 404 ? "Not Found" : status == 500 ? "Internal Server Error" : "Status";
    r.body = body;
    // Content-Length is not set here; answer() adds it from the body size.
    r.headers << qMakePair(QByteArray("Content-Type"), contentType);
    return r;
}

FakeHttpServer::FakeHttpServer(bool tls, QObject* parent) : QTcpServer(parent), m_tls(tls) {}

FakeHttpServer::~FakeHttpServer() { close(); }

bool FakeHttpServer::start()
{
    if (m_tls && !TestTls::instance().ok)
        return false;
    // Port 0 lets the OS choose a free port, which serverPort() then reports for baseUrl().
    return listen(QHostAddress::LocalHost, 0);
}

QString FakeHttpServer::baseUrl() const
{
    return QString("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(serverPort());
}

void FakeHttpServer::incomingConnection(qintptr descriptor)
{
    // Counted before any handshake, so a connection that fails TLS still counts.
    ++m_connections;
    if (!m_tls) {
        auto* s = new QTcpSocket(this);
        s->setSocketDescriptor(descriptor);
        serve(s);
        return;
    }
    auto* s = new QSslSocket(this);
    s->setSocketDescriptor(descriptor);
    s->setLocalCertificate(TestTls::instance().cert);
    s->setPrivateKey(TestTls::instance().key);
    s->setPeerVerifyMode(QSslSocket::VerifyNone);
    // The flag is shared by the two lambdas: encrypted sets it, and disconnect checks it. A client
    // that rejects the certificate and closes before encryption therefore raises failedHandshakes
    // by one.
    auto cifrado = std::make_shared<bool>(false);
    connect(s, &QSslSocket::encrypted, this, [cifrado] { *cifrado = true; });
    connect(s, &QAbstractSocket::disconnected, this, [this, cifrado] {
        if (!*cifrado)
            ++m_failedHandshakes;
    });
    // The handlers are connected before the handshake starts. readyRead on a QSslSocket carries
    // only decrypted data.
    serve(s);
    s->startServerEncryption();
}

void FakeHttpServer::serve(QTcpSocket* s)
{
    // This is per-connection state: the bytes not yet parsed, and whether an answer is still
    // pending. While an answer is pending, parsing stops.
    auto buffer = std::make_shared<QByteArray>();
    auto busy = std::make_shared<bool>(false);
    connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
    // Kept by the socket's connection; the pending answers hold it weakly.
    auto parse = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> again = parse;
    *parse = [this, s, buffer, busy, again] {
        *buffer += s->readAll();
        // Loops so that several pipelined requests from one read are all handled. It stops at a
        // pending answer or an incomplete head.
        while (!*busy) {
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            FakeHttpRequest req;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            req.method = first.value(0);
            req.target = first.value(1);
            // A request through a plain proxy comes in absolute form.
            if (req.target.startsWith("http://") || req.target.startsWith("https://")) {
                const qsizetype slash = req.target.indexOf('/', req.target.indexOf("//") + 2);
                req.target = slash < 0 ? QByteArray("/") : req.target.mid(slash);
            }
            // Header names are lowered and values trimmed; this also strips the \r left by
            // splitting on \n. Lines with no colon, or starting with one, are ignored, and a
            // repeated name keeps its last value.
            for (int i = 1; i < lines.size(); ++i) {
                const QByteArray l = lines[i].trimmed();
                const qsizetype colon = l.indexOf(':');
                if (colon > 0)
                    req.headers.insert(l.left(colon).trimmed().toLower(), l.mid(colon + 1).trimmed());
            }
            // A missing or non-numeric Content-Length gives 0, which means no body.
            const qsizetype length = req.header("content-length").toLongLong();
            // When the body is incomplete, the head stays buffered and is parsed again on the next
            // read. For example, with the head ending at 100 and a length of 20, a 110-byte buffer
            // waits for 124 bytes.
            if (buffer->size() < end + 4 + length)
                return;
            req.body = buffer->mid(end + 4, length);
            // Removes exactly this request, so the bytes of any following request move to the
            // front.
            buffer->remove(0, end + 4 + length);
            ++m_count;
            m_requests << req;
            ++m_inFlight;
            // m_inFlight rises here and falls in send, so delayed answers that overlap across
            // connections raise maxInFlight.
            m_maxInFlight = std::max(m_maxInFlight, m_inFlight);
            FakeHttpResponse r;
            if (handler)
                r = handler(req);
            else
                r = FakeHttpResponse::withBody("not found", "text/plain", 404);
            const bool close = req.header("connection").toLower() == "close";
            // Returns without setting busy, so later requests on this connection are still parsed
            // and answered.
            if (r.kind == FakeHttpResponse::Kind::Hang)
                return;   // the request stays in flight for ever
            *busy = true;
            // r is captured by value, so the response outlives this iteration until a delayed
            // timer fires.
            auto send = [this, s, r, close, busy, again] {
                answer(s, r, close);
                --m_inFlight;
                *busy = false;
                // A request that arrived while this one waited.
                if (auto p = again.lock())
                    QTimer::singleShot(0, s, [again] {
                        if (auto q = again.lock())
                            (*q)();
                    });
            };
            // Both timers use the socket as context, so a delayed answer is dropped if the socket
            // is deleted first.
            if (r.delayMs > 0)
                QTimer::singleShot(r.delayMs, s, send);
            else
                send();
        }
    };
    connect(s, &QIODevice::readyRead, this, [parse] { (*parse)(); });
}

void FakeHttpServer::answer(QTcpSocket* s, const FakeHttpResponse& r, bool close)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " " + r.reason + "\r\n";
    for (const auto& [name, value] : r.headers)
        out += name + ": " + value + "\r\n";
    // Every kind except Normal closes the connection after the answer, as does a client's
    // Connection: close. NoLength relies on this, because the close marks where its body ends.
    const bool ends = close || r.kind != FakeHttpResponse::Kind::Normal;
    // CutShort and Trickle still announce the full body size.
    if (r.kind != FakeHttpResponse::Kind::NoLength)
        out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    if (ends)
        out += "Connection: close\r\n";
    out += "\r\n";
    // Sends the head at once, then one body byte per tick. After the last byte the timer stops and
    // the socket disconnects. For example, a 3-byte body at 100 ms sends on three ticks and closes
    // on the fourth.
    if (r.kind == FakeHttpResponse::Kind::Trickle) {
        s->write(out);
        auto* t = new QTimer(s);
        auto sent = std::make_shared<qsizetype>(0);
        connect(t, &QTimer::timeout, s, [s, t, sent, body = r.body] {
            if (*sent >= body.size()) {
                t->stop();
                s->disconnectFromHost();
                return;
            }
            s->write(body.mid((*sent)++, 1));
        });
        t->start(r.trickleMs);
        return;
    }
    if (r.kind == FakeHttpResponse::Kind::CutShort)
        out += r.body.left(r.cutAt >= 0 ? r.cutAt : r.body.size() / 2);
    else
        out += r.body;
    s->write(out);
    if (ends) {
        s->flush();
        s->disconnectFromHost();
    }
}

// ---------------------------------------------------------------- endless server

EndlessHttpServer::EndlessHttpServer(qint64 bytes) : m_bytes(bytes) {}

// The listening socket is shut down so that a blocked accept() fails and run() returns. Only after
// the join is the descriptor closed, so the thread never uses a closed number.
EndlessHttpServer::~EndlessHttpServer()
{
    m_stop = true;
    if (m_listen >= 0)
        ::shutdown(m_listen, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
}

bool EndlessHttpServer::start()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    // Binding to port 0 lets the OS choose, and getsockname reads the choice back. On failure
    // m_listen stays open, and the destructor closes it.
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 4) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &n) != 0)
        return false;
    m_port = ntohs(a.sin_port);
    // The thread starts only after m_port is known, so baseUrl() is valid once start() returns
    // true.
    m_thread = std::thread([this] { run(); });
    return true;
}

QString EndlessHttpServer::baseUrl() const { return QString("http://127.0.0.1:%1").arg(m_port); }

void EndlessHttpServer::run()
{
    // Connections are served one at a time.
    while (!m_stop) {
        const int c = ::accept(m_listen, nullptr, nullptr);
        if (c < 0)
            return;
        // The request's head, then the answer; a client that closes ends the send.
        QByteArray pedido;
        char b[4096];
        // Reads until the end of the head or until the client closes. The request's content is not
        // used.
        while (!pedido.contains("\r\n\r\n")) {
            const ssize_t r = ::recv(c, b, sizeof b, 0);
            if (r <= 0)
                break;
            pedido.append(b, r);
        }
        const QByteArray cabecalho = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
        bool ok = ::send(c, cabecalho.constData(), size_t(cabecalho.size()), MSG_NOSIGNAL) == cabecalho.size();
        static const QByteArray bloco(64 * 1024, 'x');
        qint64 falta = m_bytes;
        while (ok && falta > 0 && !m_stop) {
            // Each send asks for at most what is left, and a partial write lowers falta only by
            // what went out. For example, 100000 bytes go out as 65536 and then 34464.
            const ssize_t w = ::send(c, bloco.constData(), size_t(std::min<qint64>(falta, bloco.size())), MSG_NOSIGNAL);
            ok = w > 0;
            if (ok) {
                falta -= w;
                // Atomic so the test thread can read sent() while this runs. It accumulates across
                // all connections.
                m_sent += w;
            }
        }
        ::close(c);
    }
}

// ---------------------------------------------------------------- CONNECT proxy

FakeConnectProxy::FakeConnectProxy(QObject* parent) : QTcpServer(parent) {}

bool FakeConnectProxy::start() { return listen(QHostAddress::LocalHost, 0); }

void FakeConnectProxy::incomingConnection(qintptr descriptor)
{
    auto* client = new QTcpSocket(this);
    client->setSocketDescriptor(descriptor);
    auto buffer = std::make_shared<QByteArray>();
    // Stays null until a tunnel opens. It is shared so that the client's disconnect handler can
    // close the upstream.
    auto upstream = std::make_shared<QTcpSocket*>(nullptr);
    connect(client, &QAbstractSocket::disconnected, client, [client, upstream] {
        if (*upstream)
            (*upstream)->disconnectFromHost();
        client->deleteLater();
    });
    connect(client, &QIODevice::readyRead, this, [this, client, buffer, upstream] {
        // Once a tunnel exists, client bytes go upstream without being parsed.
        if (*upstream) {
            (*upstream)->write(client->readAll());
            return;
        }
        *buffer += client->readAll();
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        QByteArray auth;
        // The request line is scanned too. The last Proxy-Authorization line wins, and its value
        // is taken after the colon.
        for (const QByteArray& l : lines) {
            const QByteArray t = l.trimmed();
            if (t.toLower().startsWith("proxy-authorization:"))
                auth = t.mid(int(strlen("proxy-authorization:"))).trimmed();
        }
        if (first.value(0) != "CONNECT") {
            ++m_refused;
            client->write("HTTP/1.1 501 Not Implemented\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            client->disconnectFromHost();
            return;
        }
        // With user empty, any login passes. A wrong or missing login gets a 407, but the
        // connection stays open and the buffer is cleared, so the client can retry with a new
        // head.
        if (!user.isEmpty() && auth != "Basic " + (user + ":" + password).toUtf8().toBase64()) {
            ++m_refused;
            buffer->clear();
            client->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"fake\"\r\n"
                          "Content-Length: 0\r\n\r\n");
            return;
        }
        const QByteArray target = first.value(1);
        // host:port is split at the last colon.
        const qsizetype colon = target.lastIndexOf(':');
        m_tunnels << QString::fromLatin1(target);
        auto* up = new QTcpSocket(client);
        // NoProxy keeps the upstream connection from going through an application-wide proxy.
        up->setProxy(QNetworkProxy::NoProxy);
        *upstream = up;
        // Bytes the client sent after the CONNECT head are held and forwarded once upstream
        // connects.
        const QByteArray rest = buffer->mid(end + 4);
        buffer->clear();
        connect(up, &QAbstractSocket::connected, client, [client, up, rest] {
            // The 200 reaches the client only after upstream connects. An error closes the client
            // instead.
            client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            if (!rest.isEmpty())
                up->write(rest);
        });
        connect(up, &QIODevice::readyRead, client, [client, up] { client->write(up->readAll()); });
        connect(up, &QAbstractSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        connect(up, &QAbstractSocket::errorOccurred, client, [client](QAbstractSocket::SocketError) {
            client->disconnectFromHost();
        });
        up->connectToHost(QString::fromLatin1(target.left(colon)), quint16(target.mid(colon + 1).toUInt()));
    });
}
