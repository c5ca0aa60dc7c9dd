#pragma once
#include "WebAccess.h"
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class HttpCall;
class QNetworkAccessManager;

// Fetches one file over HTTP(S) into a folder. The body is written under a temporary name (the target's
// name with ".part" appended) and takes the target's name only when the answer was complete and passed
// its checks: HTTP status 200, every announced byte, and, as asked, the first bytes of the content, the
// end of a PDF, the exact size and the SHA-256 digest. Otherwise nothing is kept, and the failure says
// what went wrong. An existing file of the target's name is removed first, so a failed download never
// leaves an older file that could be taken for the new one.
class HttpDownload : public QObject {
    Q_OBJECT
public:
    struct Pedido {
        QUrl endereco;
        QString destino;                      // full path of the file
        int tempoLimiteMs = 60000;            // the longest silence of the server
        qint64 tamanhoMaximo = 256LL << 20;
        QString usuario, senha;               // sent only when set (basic authentication)
        QString certificados;                 // extra authority file (WebAccess::Configuracao)
        bool pdf = false;                     // starts with "%PDF-"; ends with "%%EOF" when no length was announced
        qint64 tamanhoEsperado = -1;          // exact size, when known
        QByteArray sha256;                    // hexadecimal digest, when known
    };
    struct Resultado {
        bool ok = false;
        QString arquivo;                      // the file written (only when ok)
        qint64 bytes = 0;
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
    QFile m_parte;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QByteArray m_inicio;
    QByteArray m_fim;
    bool m_emAndamento = false;
    bool m_concluido = false;

    bool gravar(const QByteArray& pedaco);
    void terminar();
    void concluir(const Resultado& r);
    WebAccess::Falha conferir() const;
};
