#include "ConsultaAnimaisRegistro.h"
#include "HttpCall.h"
#include <QTimer>

using WebAccess::Falha;

ConsultaAnimaisRegistro::ConsultaAnimaisRegistro(WsSISBOV& ws, const QString& usuario, const QString& senha,
                                                 QObject* parent)
    : QObject(parent), m_ws(ws), m_usuario(usuario), m_senha(senha), m_paralelas(ws.configuracao().paralelas)
{
}

ConsultaAnimaisRegistro::~ConsultaAnimaisRegistro()
{
    ++m_geracao;
    for (const QPointer<HttpCall>& c : std::as_const(m_chamadas))
        if (c)
            c->cancel();
}

void ConsultaAnimaisRegistro::iniciar(const QStringList& numeros)
{
    if (m_emAndamento)
        cancelar();
    ++m_geracao;
    m_numeros = numeros;
    m_proximo = 0;
    m_respondidas = 0;
    m_falha = {};
    m_emVoo = 0;
    m_chamadas.clear();
    m_emAndamento = true;
    Q_EMIT progresso(0, total());
    if (m_numeros.isEmpty()) {
        // Reported from the event loop, as every other ending.
        QTimer::singleShot(0, this, [this, g = m_geracao] {
            if (g == m_geracao)
                encerrar({});
        });
        return;
    }
    enviarProximas();
}

namespace {

// Failures that every call of the run would meet: trying again or going on with the next number is useless.
bool falhaGeral(const Falha& f)
{
    return f.tipo == Falha::Tipo::Configuracao || f.tipo == Falha::Tipo::Certificado || f.tipo == Falha::Tipo::Proxy;
}

} // namespace

void ConsultaAnimaisRegistro::enviarProximas()
{
    while (m_emAndamento && !m_falha.houve() && m_proximo < m_numeros.size() && m_emVoo < m_paralelas) {
        const int indice = m_proximo++;
        ++m_emVoo;
        enviar(indice, 1);
    }
}

void ConsultaAnimaisRegistro::enviar(int indice, int tentativa)
{
    const quint64 geracao = m_geracao;
    const QPointer<ConsultaAnimaisRegistro> self(this);   // the query may be gone when a cancelled call answers
    const QString numero = m_numeros.at(indice);
    // The answer always comes later from the event loop, so the call is recorded before it.
    HttpCall* c = m_ws.consultarDadosAnimal(
        m_usuario, m_senha, numero,
        [this, self, geracao, indice, tentativa, numero](const RetornoConsultarDadosAnimal& r, const Falha& f) {
            if (!self || geracao != m_geracao)
                return;
            m_chamadas.remove(indice);
            if (!f.houve()) {
                if (!m_falha.houve()) {
                    ++m_respondidas;
                    Q_EMIT respondida(indice, numero, r);
                    Q_EMIT progresso(m_respondidas, total());
                }
            } else if (!m_falha.houve() && f.tipo != Falha::Tipo::Cancelada && !falhaGeral(f) &&
                       tentativa < m_tentativas) {
                // The number stays in flight while it waits for its next attempt.
                QTimer::singleShot(m_pausaMs, this, [this, geracao, indice, tentativa] {
                    if (geracao != m_geracao)
                        return;
                    if (m_falha.houve()) {
                        concluirNumero();
                        return;
                    }
                    enviar(indice, tentativa + 1);
                });
                return;
            } else if (!m_falha.houve() && m_continuar && f.tipo != Falha::Tipo::Cancelada && !falhaGeral(f)) {
                ++m_respondidas;
                Q_EMIT falhou(indice, numero, f);
                Q_EMIT progresso(m_respondidas, total());
            } else if (f.houve()) {
                if (!m_falha.houve())
                    m_falha = f;
                // Stop the rest: the same cause would fail them too, each after its time limit.
                for (const QPointer<HttpCall>& outra : std::as_const(m_chamadas))
                    if (outra)
                        outra->cancel();
            }
            concluirNumero();
        });
    if (c)
        m_chamadas.insert(indice, c);
}

void ConsultaAnimaisRegistro::concluirNumero()
{
    --m_emVoo;
    if (m_emVoo == 0 && (m_falha.houve() || m_proximo >= m_numeros.size()))
        encerrar(m_falha);
    else
        enviarProximas();
}

void ConsultaAnimaisRegistro::cancelar()
{
    if (!m_emAndamento)
        return;
    if (!m_falha.houve())
        m_falha = Falha::de(Falha::Tipo::Cancelada, QString("A consulta foi cancelada."));
    for (const QPointer<HttpCall>& c : std::as_const(m_chamadas))
        if (c)
            c->cancel();
    if (m_emVoo == 0)
        QTimer::singleShot(0, this, [this, g = m_geracao] {
            if (g == m_geracao && m_emAndamento)
                encerrar(m_falha);
        });
}

void ConsultaAnimaisRegistro::encerrar(const Falha& falha)
{
    if (!m_emAndamento)
        return;
    m_emAndamento = false;
    Q_EMIT terminada(falha);
}
