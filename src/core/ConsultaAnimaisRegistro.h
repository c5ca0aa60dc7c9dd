#pragma once
#include "WsSISBOV.h"
#include <QObject>
#include <QHash>
#include <QPointer>
#include <QStringList>

// Asks the registry for the data of every number of a list, a few calls at a time (the service answers
// each call in its own time, so waiting for one before sending the next would make a long list take
// minutes). Runs on the event loop: the window stays responsive and the query can be cancelled.
// By default the first failed call (no network, a fault, the time limit) stops the query: the calls in
// flight are cancelled and no further number is sent. With setContinuarAposFalha a number whose every
// attempt failed is reported through falhou() and the others go on; a failure that every call would meet
// (the settings, the certificate, the proxy) still stops the query.
class ConsultaAnimaisRegistro : public QObject {
    Q_OBJECT
public:
    ConsultaAnimaisRegistro(WsSISBOV& ws, const QString& usuario, const QString& senha, QObject* parent = nullptr);
    ~ConsultaAnimaisRegistro() override;

    // Calls in flight at once (the service's setting by default).
    void setParalelas(int n) { m_paralelas = std::max(1, n); }
    // Attempts per number (at least 1) and the pause before each new attempt. A number is tried again
    // only after a failure without a reply (transport, time limit, SOAP fault); a reply is final.
    void setTentativas(int n, int pausaMs = 1000)
    {
        m_tentativas = std::max(1, n);
        m_pausaMs = std::max(0, pausaMs);
    }
    void setContinuarAposFalha(bool sim) { m_continuar = sim; }
    void iniciar(const QStringList& numeros);
    void cancelar();
    bool emAndamento() const { return m_emAndamento; }
    int respondidas() const { return m_respondidas; }
    int total() const { return int(m_numeros.size()); }

Q_SIGNALS:
    // The reply for m_numeros[indice]: numbers arrive in the order the registry answers them.
    void respondida(int indice, const QString& numero, const RetornoConsultarDadosAnimal& retorno);
    // Every attempt for m_numeros[indice] failed (only with setContinuarAposFalha).
    void falhou(int indice, const QString& numero, const WebAccess::Falha& falha);
    // Numbers done (answered or failed) of the total.
    void progresso(int respondidas, int total);
    // Every number answered (no failure), cancelled (Cancelada) or stopped by the first failure.
    void terminada(const WebAccess::Falha& falha);

private:
    WsSISBOV& m_ws;
    QString m_usuario, m_senha;
    int m_paralelas;
    int m_tentativas = 1;
    int m_pausaMs = 1000;
    bool m_continuar = false;
    QStringList m_numeros;
    int m_proximo = 0;
    int m_respondidas = 0;
    bool m_emAndamento = false;
    quint64 m_geracao = 0;   // replies of an earlier run are ignored
    int m_emVoo = 0;
    QHash<int, QPointer<HttpCall>> m_chamadas;   // the calls in flight, by index
    WebAccess::Falha m_falha;

    void enviarProximas();
    void enviar(int indice, int tentativa);
    void concluirNumero();
    void encerrar(const WebAccess::Falha& falha);
};
