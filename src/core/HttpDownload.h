#pragma once
#include "WebAccess.h"
#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class HttpCall;
class QNetworkAccessManager;
class QTimer;

// Fetches one file over HTTP(S) into a folder. The body is written under a temporary name (the target's
// name with ".part" appended) as it arrives, and takes the target's name only when the answer was complete
// and passed its checks: HTTP status 200, every announced byte, and, as asked, the first bytes of the
// content, the end of a PDF, the exact size and the SHA-256 digest. Otherwise nothing is kept, and the
// failure says what went wrong. An existing file of the target's name is removed first, so a failed
// download never leaves an older file that could be taken for the new one.
//
// Limits: the size limit stops the transfer as soon as it is passed; the server may fall silent for
// tempoLimiteMs at most, and the whole download may take tempoLimiteMs for each mebibyte announced (or
// received, when no length was announced), with tempoLimiteMs at least, so a server that trickles is
// stopped too. A redirect is followed only to the same host, keeping the scheme or going from http to
// https: a login set for the first address never goes anywhere else.
class HttpDownload : public QObject {
    Q_OBJECT
public:
    struct Pedido {
        QUrl endereco;
        QString destino;                      // full path of the file
        int tempoLimiteMs = 60000;            // the longest silence of the server; the total time scales from it
        qint64 tamanhoMaximo = 256LL << 20;
        QString usuario, senha;               // sent only when set (basic authentication)
        QString certificados;                 // extra authority file (WebAccess::Configuracao)
        bool pdf = false;                     // starts with "%PDF-" and ends with "%%EOF"
        qint64 tamanhoEsperado = -1;          // exact size, when known
        QByteArray sha256;                    // hexadecimal digest, when known
    };
    struct Resultado {
        bool ok = false;
        QString arquivo;                      // the file written (only when ok)
        qint64 bytes = 0;
        // Every answer on the way (redirects too) came over HTTPS with the server's certificate verified:
        // what was received is what that server sent.
        bool tlsVerificado = false;
        WebAccess::Falha falha;
    };

    explicit HttpDownload(const Pedido& pedido, QObject* parent = nullptr);
    ~HttpDownload() override;

    // Starts the transfer; concluido() follows from the event loop, also when it cannot start.
    void iniciar();
    void cancelar();
    bool emAndamento() const { return m_emAndamento; }

    // Runs a download to its end while the event loop keeps going (progress and a stop test are called
    // on the way), and returns its result.
    static Resultado baixar(const Pedido& pedido, const std::function<void(qint64 recebidos, qint64 total)>& progresso = {},
                            const std::function<bool()>& parar = {});

Q_SIGNALS:
    void progresso(qint64 recebidos, qint64 total);
    void concluido(const HttpDownload::Resultado& resultado);

private:
    Pedido m_pedido;
    QNetworkAccessManager* m_gerenciador;
    QPointer<HttpCall> m_chamada;
    QUrl m_urlAtual;                          // after the redirects followed so far
    int m_redirecionamentos = 0;
    QElapsedTimer m_relogio;
    QTimer* m_prazo;
    QFile m_parte;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QByteArray m_inicio;
    QByteArray m_fim;
    bool m_emAndamento = false;
    bool m_concluido = false;
    bool m_tlsVerificado = true;   // so far

    bool gravar(const QByteArray& pedaco);
    void terminar();
    void enviar(const QUrl& url);
    QUrl redirecionamento(WebAccess::Falha& falha) const;
    void verificarPrazo();
    void concluir(const Resultado& r);
    WebAccess::Falha conferir() const;
};
