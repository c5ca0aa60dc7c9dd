#pragma once
#include "WsSISBOV.h"
#include <QObject>
#include <QHash>
#include <QPointer>
#include <QStringList>

// Asks the registry for the data of every number of a list, a few calls at a time (the service answers
// each call in its own time, so waiting for one before sending the next would make a long list take
// minutes). Runs on the event loop: the window stays responsive and the query can be cancelled. The
// first failed call (no network, a fault, the time limit) stops the query: the calls in flight are
// cancelled and no further number is sent.
class ConsultaAnimaisRegistro : public QObject {
    Q_OBJECT
public:
    ConsultaAnimaisRegistro(WsSISBOV& ws, const QString& usuario, const QString& senha, QObject* parent = nullptr);
    ~ConsultaAnimaisRegistro() override;

    // Calls in flight at once (the service's setting by default).
    void setParalelas(int n) { m_paralelas = std::max(1, n); }
    void iniciar(const QStringList& numeros);
    void cancelar();
    bool emAndamento() const { return m_emAndamento; }
    int respondidas() const { return m_respondidas; }
    int total() const { return int(m_numeros.size()); }

Q_SIGNALS:
    // The reply for m_numeros[indice]: numbers arrive in the order the registry answers them.
    void respondida(int indice, const QString& numero, const RetornoConsultarDadosAnimal& retorno);
    void progresso(int respondidas, int total);
    // Every number answered (no failure), cancelled (Cancelada) or stopped by the first failure.
    void terminada(const WebAccess::Falha& falha);

private:
    WsSISBOV& m_ws;
    QString m_usuario, m_senha;
    int m_paralelas;
    QStringList m_numeros;
    int m_proximo = 0;
    int m_respondidas = 0;
    bool m_emAndamento = false;
    quint64 m_geracao = 0;   // replies of an earlier run are ignored
    int m_emVoo = 0;
    QHash<int, QPointer<HttpCall>> m_chamadas;   // the calls in flight, by index
    WebAccess::Falha m_falha;

    void enviarProximas();
    void encerrar(const WebAccess::Falha& falha);
};
