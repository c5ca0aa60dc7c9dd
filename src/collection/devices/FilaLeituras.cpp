#include "FilaLeituras.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "widgets/OperatorWait.h"
#include <QApplication>
#include <QTimer>
#include <exception>

namespace {
// How soon a queue held by a list import or a popup menu is looked at again (nothing tells when they end).
constexpr int kTentarDeNovoMs = 200;

bool daBalanca(FilaLeituras::Leitura::Tipo t)
{
    using T = FilaLeituras::Leitura::Tipo;
    return t == T::Peso || t == T::QuadroDescartado;
}

int nivel(const FilaLeituras::Leitura& l)
{
    return l.tipo == FilaLeituras::Leitura::Tipo::Peso && l.estavel ? 1 : 0;
}
} // namespace

FilaLeituras::Origem FilaLeituras::Leitura::origem() const
{
    switch (tipo) {
    case Tipo::Peso:
    case Tipo::QuadroDescartado:
    case Tipo::F8: return Origem::Balanca;
    case Tipo::Chip:
    case Tipo::ChipIncompleto: return Origem::Leitor;
    case Tipo::Numero:
    case Tipo::PesoDigitado: return Origem::Teclado;
    }
    return Origem::Teclado;
}

FilaLeituras::FilaLeituras(QWidget* janela, QObject* parent)
    : QObject(parent), m_janela(janela), m_tentarDeNovo(new QTimer(this))
{
    m_tentarDeNovo->setSingleShot(true);
    connect(m_tentarDeNovo, &QTimer::timeout, this, &FilaLeituras::tratarPendentes);
    // A message or dialog closed: what waited is handled once the code that asked has run on.
    connect(OperatorWait::notifier(), &OperatorWait::Notifier::ended, this, [this] {
        if (!m_fila.empty())
            agendar();
    });
}

FilaLeituras::~FilaLeituras() = default;

FilaLeituras::Vez::Vez(FilaLeituras& f) : m_f(f)
{
    if (m_f.m_profundidade++ == 0) {
        m_f.m_vez = ++m_f.m_ultimaVez;
        m_f.m_desfechos[m_f.m_vez] = 0;
    }
}

FilaLeituras::Vez::~Vez()
{
    if (--m_f.m_profundidade > 0 || m_f.m_tratando)
        return;
    // Unwinding from a failure: what waits is handled from the event loop, once the failure has been told.
    if (std::uncaught_exceptions() > 0)
        m_f.agendar();
    else
        m_f.tratarPendentes();
}

FilaLeituras::Retencao::Retencao(FilaLeituras& f) : m_f(&f) { ++f.m_retencoes; }

FilaLeituras::Retencao::~Retencao()
{
    if (!m_f)
        return;
    --m_f->m_retencoes;
    // Handled from the event loop: the operation's caller finishes first.
    m_f->agendar();
}

bool FilaLeituras::retida() const
{
    return m_retencoes > 0 || (m_retida && m_retida()) || OperatorWait::above(m_janela) ||
           QApplication::activePopupWidget() != nullptr;
}

void FilaLeituras::agendar()
{
    if (m_agendada)
        return;
    m_agendada = true;
    QTimer::singleShot(0, this, [this] {
        m_agendada = false;
        tratarPendentes();
    });
}

void FilaLeituras::anotar(qint64 idLinha)
{
    if (m_profundidade > 0)
        m_desfechos[m_vez] = idLinha;
}

qint64 FilaLeituras::desfecho(quint64 vez) const
{
    const auto it = m_desfechos.find(vez);
    return it == m_desfechos.end() ? 0 : it->second;
}

void FilaLeituras::receber(Leitura l)
{
    // During a list import nothing is under way at the chute: the reading is the selected row's.
    const bool importando = m_retida && m_retida();
    l.vez = importando ? 0 : vezAtual();
    l.linha = m_linhaSelecionada ? m_linhaSelecionada() : 0;
    l.geracao = geracao(l.origem());
    if (!segura() && m_fila.empty()) {
        tratar(l);
        return;
    }
    if (daBalanca(l.tipo))
        while (!m_fila.empty() && daBalanca(m_fila.back().tipo) && nivel(m_fila.back()) <= nivel(l) &&
               m_fila.back().vez == l.vez && m_fila.back().linha == l.linha)
            m_fila.pop_back();
    if (int(m_fila.size()) >= kMaximo)
        ++m_descartadas;
    else
        m_fila.push_back(std::move(l));
    if (!segura())
        tratarPendentes();
    else if (!ocupada() && !m_tratando)
        m_tentarDeNovo->start(kTentarDeNovoMs);   // held by something that does not tell when it ends
}

void FilaLeituras::tratar(const Leitura& l)
{
    if (l.geracao != geracao(l.origem()) || !m_tratador)
        return;
    Vez vez(*this);
    m_tratador(l);
}

void FilaLeituras::tratarPendentes()
{
    if (ocupada() || m_tratando)
        return;
    m_tratando = true;
    while (!m_fila.empty() || m_descartadas > m_avisadas) {
        if (retida()) {
            m_tentarDeNovo->start(kTentarDeNovoMs);
            break;
        }
        // Nothing may leave this loop half way: a failure is told as any other the window meets, and the next
        // reading is handled.
        try {
            if (m_fila.empty()) {
                // Told in its turn, after the readings that did fit.
                m_avisadas = m_descartadas;
                Vez vez(*this);
                Q_EMIT descartou(m_descartadas);
            } else {
                const Leitura l = std::move(m_fila.front());
                m_fila.pop_front();
                tratar(l);
            }
        } catch (const AbortAction&) {
        } catch (const std::exception& e) {
            if (DM)
                DM->EventosException(e);
        }
    }
    m_tratando = false;
    // Nothing refers to the turns that ended any more.
    if (m_fila.empty() && !ocupada())
        m_desfechos.clear();
}

void FilaLeituras::esquecer(Origem origem)
{
    ++m_geracoes[size_t(origem)];
    std::erase_if(m_fila, [origem](const Leitura& l) { return l.origem() == origem; });
    Q_EMIT esquecida(origem);
}

void FilaLeituras::limpar()
{
    m_fila.clear();
    m_tentarDeNovo->stop();
}
