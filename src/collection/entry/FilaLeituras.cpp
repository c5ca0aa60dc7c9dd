#include "FilaLeituras.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include <QTimer>
#include <exception>

namespace {
// How soon a queue held by a list import is looked at again.
constexpr int kTentarDeNovoMs = 200;
} // namespace

FilaLeituras::FilaLeituras(std::function<bool()> retida, QObject* parent)
    : QObject(parent), m_retida(std::move(retida)), m_tentarDeNovo(new QTimer(this))
{
    m_tentarDeNovo->setSingleShot(true);
    m_tentarDeNovo->setInterval(kTentarDeNovoMs);
    connect(m_tentarDeNovo, &QTimer::timeout, this, &FilaLeituras::tratarPendentes);
}

FilaLeituras::~FilaLeituras() = default;

FilaLeituras::Vez::Vez(FilaLeituras& f) : m_f(f) { ++m_f.m_profundidade; }

FilaLeituras::Vez::~Vez()
{
    if (--m_f.m_profundidade > 0 || m_f.m_tratando)
        return;
    // Unwinding from a failure: what waits is handled from the event loop, once the failure has been told.
    if (std::uncaught_exceptions() > 0)
        m_f.m_tentarDeNovo->start(0);
    else
        m_f.tratarPendentes();
}

void FilaLeituras::executar(Tipo tipo, std::function<void()> tarefa, int nivel)
{
    if (!ocupada() && !m_tratando && m_fila.empty() && !(m_retida && m_retida())) {
        Vez vez(*this);
        tarefa();
        return;
    }
    if (tipo == Tipo::Balanca)
        while (!m_fila.empty() && m_fila.back().tipo == Tipo::Balanca && m_fila.back().nivel <= nivel)
            m_fila.pop_back();
    if (int(m_fila.size()) >= kMaximo)
        ++m_descartadas;
    else
        m_fila.push_back({tipo, std::move(tarefa), nivel});
    if (!ocupada() && !m_tratando)
        tratarPendentes();
}

void FilaLeituras::tratarPendentes()
{
    if (ocupada() || m_tratando)
        return;
    m_tratando = true;
    while (!m_fila.empty() || m_descartadas > m_avisadas) {
        if (m_retida && m_retida()) {
            m_tentarDeNovo->start();
            break;
        }
        std::function<void()> tarefa;
        if (m_fila.empty()) {
            // Told in its turn, after the readings that did fit.
            m_avisadas = m_descartadas;
            tarefa = [this, n = m_descartadas] { Q_EMIT descartou(n); };
        } else {
            tarefa = std::move(m_fila.front().tarefa);
            m_fila.pop_front();
        }
        Vez vez(*this);
        // Nothing may leave this loop half way: a failure is told as any other the window meets, and the next
        // reading is handled.
        try {
            tarefa();
        } catch (const AbortAction&) {
        } catch (const std::exception& e) {
            if (DM)
                DM->EventosException(e);
        }
    }
    m_tratando = false;
}

void FilaLeituras::limpar()
{
    m_fila.clear();
    m_tentarDeNovo->stop();
}
