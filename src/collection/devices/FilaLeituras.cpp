#include "FilaLeituras.h"
#include "SerialLink.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "widgets/OperatorWait.h"
#include <QApplication>
#include <QTimer>
#include <exception>
#include <iterator>

namespace {
// How soon a queue held by a list import or a popup menu is looked at again (nothing tells when they end).
constexpr int kTentarDeNovoMs = 200;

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

bool FilaLeituras::Leitura::identifica() const
{
    return tipo == Tipo::Chip || tipo == Tipo::ChipIncompleto || tipo == Tipo::Numero;
}

bool FilaLeituras::Leitura::daBalanca() const { return tipo == Tipo::Peso || tipo == Tipo::QuadroDescartado; }

QString FilaLeituras::Leitura::descricao() const
{
    switch (tipo) {
    case Tipo::Peso: return QStringLiteral("o peso de %1 kg da balança").arg(peso);
    case Tipo::QuadroDescartado: return QStringLiteral("uma leitura incompleta da balança");
    case Tipo::Chip: return QStringLiteral("o chip %1").arg(texto);
    case Tipo::ChipIncompleto: return QStringLiteral("a leitura %1 do bastão").arg(texto.left(40));
    case Tipo::Numero: return QStringLiteral("o número %1").arg(texto.left(40));
    case Tipo::PesoDigitado: return QStringLiteral("o peso digitado %1").arg(texto.left(20));
    case Tipo::F8: return QStringLiteral("o peso da balança pedido por F8");
    }
    return {};
}

FilaLeituras::FilaLeituras(QWidget* janela, QObject* parent)
    : QObject(parent), m_janela(janela), m_tentarDeNovo(new QTimer(this)), m_voo(new QTimer(this))
{
    m_tentarDeNovo->setSingleShot(true);
    connect(m_tentarDeNovo, &QTimer::timeout, this, &FilaLeituras::tratarPendentes);
    m_voo->setSingleShot(true);
    connect(m_voo, &QTimer::timeout, this, &FilaLeituras::tratarPendentes);
    // A message or dialog closed: what waited is handled once the code that asked has run on.
    connect(OperatorWait::notifier(), &OperatorWait::Notifier::ended, this, [this] {
        if (!m_fila.empty())
            agendar();
    });
}

FilaLeituras::~FilaLeituras() = default;

FilaLeituras::Vez::Vez(FilaLeituras& f, quint64 reservada) : m_f(f)
{
    if (m_f.m_profundidade++ == 0) {
        m_f.m_vez = reservada ? reservada : ++m_f.m_ultimaVez;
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

void FilaLeituras::receber(Leitura l) { receber(QList<Leitura>{std::move(l)}); }

void FilaLeituras::receber(QList<Leitura> leituras)
{
    if (leituras.isEmpty())
        return;
    const qint64 agora = SerialLink::agoraMs();
    for (Leitura& l : leituras)
        if (l.chegada < 0)
            l.chegada = agora;
    if (leituras.size() == 1 && !segura() && m_fila.empty() && !esperarVoo() && !esperaMontagem(leituras.first())) {
        Leitura& l = leituras.first();
        l.vez = 0;
        l.linha = m_linhaSelecionada ? m_linhaSelecionada() : 0;
        l.geracao = geracao(l.origem());
        tratar(l);
        return;
    }
    // During a list import nothing is under way at the chute: a reading is the selected row's.
    const bool importando = m_retida && m_retida();
    for (Leitura& l : leituras)
        if (!enfileirar(std::move(l), importando))
            ++m_descartadas;
    if (!segura())
        tratarPendentes();
    else if (!ocupada() && !m_tratando)
        m_tentarDeNovo->start(kTentarDeNovoMs);   // held by something that does not tell when it ends
}

bool FilaLeituras::esperarVoo()
{
    if (!m_emVoo || !m_emVoo()) {
        m_vooDesde = -1;
        return false;
    }
    const qint64 agora = SerialLink::agoraMs();
    if (m_vooDesde < 0)
        m_vooDesde = agora;
    if (agora - m_vooDesde < kEsperaVooMs)
        return true;
    // A line that does not hand over what it read holds nothing up for long.
    m_vooDesde = -1;
    return false;
}

bool FilaLeituras::esperaMontagem(const Leitura& l) const
{
    // The reader's own readings that are done came before the one it is assembling.
    if (!m_emMontagem || l.origem() == Origem::Leitor)
        return false;
    const qint64 inicio = m_emMontagem();
    return inicio >= 0 && l.chegada >= inicio;
}

bool FilaLeituras::enfileirar(Leitura l, bool importando)
{
    l.vez = importando ? 0 : vezAtual();
    l.linha = m_linhaSelecionada ? m_linhaSelecionada() : 0;
    l.geracao = geracao(l.origem());
    // Its place: after whatever arrived on its line before it, or at the same moment.
    auto lugar = m_fila.end();
    while (lugar != m_fila.begin() && std::prev(lugar)->chegada > l.chegada)
        --lugar;
    if (l.daBalanca()) {
        // The animal read before it, and still waiting, is the one on the scale.
        for (auto i = lugar; i != m_fila.begin();)
            if ((--i)->identifica()) {
                l.vez = i->propria;
                break;
            }
        while (lugar != m_fila.begin()) {
            const Leitura& antes = *std::prev(lugar);
            if (!antes.daBalanca() || nivel(antes) > nivel(l) || antes.vez != l.vez || antes.linha != l.linha)
                break;
            lugar = m_fila.erase(std::prev(lugar));
        }
    }
    if (int(m_fila.size()) >= kMaximo)
        return false;
    if (l.identifica())
        l.propria = ++m_ultimaVez;
    lugar = m_fila.insert(lugar, std::move(l));
    // The scale's weights that arrived after it and wait are its own, up to the next animal read.
    if (lugar->identifica())
        for (auto i = std::next(lugar); i != m_fila.end() && !i->identifica(); ++i)
            if (i->daBalanca())
                i->vez = lugar->propria;
    return true;
}

void FilaLeituras::tratar(const Leitura& l)
{
    if (l.geracao != geracao(l.origem()) || !m_tratador)
        return;
    // Nothing may leave the queue half way: a failure is told on its own, and the next reading is handled.
    try {
        const Vez vez(*this, l.propria);
        m_tratador(l);
    } catch (const AbortAction&) {
    } catch (const DbError& e) {
        Q_EMIT falhou(l, e.userText());
    } catch (const std::bad_alloc&) {
        Q_EMIT falhou(l, QStringLiteral("faltou memória"));
    } catch (const std::exception& e) {
        Q_EMIT falhou(l, QString::fromLocal8Bit(e.what()));
    }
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
        // Bytes another line read before this reading are on their way: they take their place first.
        if (!m_fila.empty() && esperarVoo()) {
            m_voo->start(1);
            break;
        }
        // A chip whose first bytes arrived before this reading is still coming: it goes first, and a weight here is
        // its animal's. Nothing tells when it is whole, so it is looked for shortly.
        if (!m_fila.empty() && esperaMontagem(m_fila.front())) {
            m_voo->start(kOlharMontagemMs);
            break;
        }
        if (m_fila.empty()) {
            // Told in its turn, after the readings that did fit.
            m_avisadas = m_descartadas;
            try {
                const Vez vez(*this);
                Q_EMIT descartou(m_descartadas);
            } catch (const AbortAction&) {
            } catch (const std::exception& e) {
                if (DM)
                    DM->EventosException(e);
            }
        } else {
            const Leitura l = std::move(m_fila.front());
            m_fila.pop_front();
            tratar(l);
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
    QList<Leitura> perdidas;
    std::erase_if(m_fila, [&](const Leitura& l) {
        if (l.origem() != origem)
            return false;
        perdidas << l;
        return true;
    });
    Q_EMIT esquecida(origem, perdidas);
}

void FilaLeituras::limpar()
{
    m_fila.clear();
    m_tentarDeNovo->stop();
    m_voo->stop();
}
