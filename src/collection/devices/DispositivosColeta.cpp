#include "DispositivosColeta.h"
#include "DialogoPorta.h"
#include "collection/module/TDM_Coleta.h"
#include "collection/pages/ComponentesColeta.h"
#include "collection/pages/JanelaColeta.h"
#include "collection/pages/PaginaColeta.h"
#include "widgets/Prompt.h"
#include <QLabel>
#include <algorithm>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using ComponentesColeta::definirCor;
using ComponentesColeta::ligado;
using ComponentesColeta::prata;
using ComponentesColeta::verde;

namespace {

const QString kTelvaInforma = QStringLiteral("Telva Informa:");

struct PerguntaModelo {
    const char* pergunta;
    QuadrosBalanca::Modelo modelo;
};
const PerguntaModelo kModelos[] = {
    {"O Modelo da Balança é BeckHauser 3?", QuadrosBalanca::Modelo::Beckhauser},
    {"O Modelo da Balança é TruTest XR 3.000?", QuadrosBalanca::Modelo::TruTest},
    {"O Modelo da Balança é Coimma RUD 500?", QuadrosBalanca::Modelo::Rud500},
    {"O Modelo da Balança é Coimma KM3?", QuadrosBalanca::Modelo::Km3},
    {"O Modelo da Balança é Tolego MGR4000", QuadrosBalanca::Modelo::Mgr4000},
    {"O Modelo da Balança é ACR HD 1500", QuadrosBalanca::Modelo::Acr1500},
};

// The models whose weight waits in "Peso da Balança:" for F8; the others are stored as they arrive.
bool esperaF8(QuadrosBalanca::Modelo m)
{
    using M = QuadrosBalanca::Modelo;
    return m == M::Rud500 || m == M::Km3 || m == M::Mgr4000 || m == M::Beckhauser;
}

QString mensagemPorta(const QString& porta, const QString& motivo)
{
    return QStringLiteral("A Porta Selecionada: %1\rNão pode ser aberta!\r\nMotivo: %2").arg(porta, motivo);
}

// An error box with the system's own text behind its details button.
void erro(const QString& titulo, const QString& texto, const QString& detalhes, QWidget* janela)
{
    Prompt::Request r;
    r.kind = Prompt::Kind::Error;
    r.title = titulo;
    r.text = texto;
    r.details = detalhes;
    Prompt::show(r, janela);
}

} // namespace

using Leitura = FilaLeituras::Leitura;
using Origem = FilaLeituras::Origem;

DispositivosColeta::DispositivosColeta(JanelaColeta& janela, FilaLeituras& fila, QObject* parent)
    : QObject(parent), m_janela(&janela), m_fila(&fila), m_silencioRFID(new QTimer(this)),
      m_silencioBalanca(new QTimer(this))
{
    ComPortBalanca.porta = ConfiguracaoPorta::portaInicial();
    comRFID.porta = ConfiguracaoPorta::portaInicial();
    comRFID.dtr = true;
    m_silencioRFID->setSingleShot(true);
    connect(m_silencioRFID, &QTimer::timeout, this, &DispositivosColeta::silencioRFID);
    m_silencioBalanca->setSingleShot(true);
    connect(m_silencioBalanca, &QTimer::timeout, this, &DispositivosColeta::silencioBalanca);
}

DispositivosColeta::~DispositivosColeta() = default;

QString DispositivosColeta::titulo() const { return m_janela->titulo(); }

SerialLink& DispositivosColeta::link(std::unique_ptr<SerialLink>& l, bool balanca)
{
    if (!l) {
        l = SerialLink::criar(this);
        if (balanca) {
            connect(l.get(), &SerialLink::recebidos, this, &DispositivosColeta::recebidosBalanca);
            connect(l.get(), &SerialLink::falhou, this, &DispositivosColeta::falhaBalanca);
        } else {
            connect(l.get(), &SerialLink::recebidos, this, &DispositivosColeta::recebidosRFID);
            connect(l.get(), &SerialLink::falhou, this, &DispositivosColeta::falhaRFID);
        }
    }
    return *l;
}

bool DispositivosColeta::abrirPorta(SerialLink& l, const ConfiguracaoPorta& cfg)
{
    QString motivo;
    if (l.abrir(cfg, motivo))
        return true;
    erro(titulo(), mensagemPorta(cfg.porta, motivo), l.detalhes(), m_janela->widget());
    return false;
}

// --- device setup

void DispositivosColeta::btnUSBClick()
{
    QWidget* w = m_janela->widget();
    const Prompt::Button b = Prompt::yesNoCancel(
        kTelvaInforma, "Clique Sim para Ajustar uma Balança.\r\nClique Não para Ajustar um Bastão.", Prompt::Cancel, w);
    if (b == Prompt::Yes) {
        QString modelo = ModeloBalanca;
        for (const PerguntaModelo& p : kModelos)
            if (Prompt::yesNo(kTelvaInforma, QString::fromUtf8(p.pergunta), Prompt::No, w)) {
                modelo = QuadrosBalanca::nome(p.modelo);
                break;
            }
        // A cancelled setup leaves the scale as it was: its model, its port and what it read.
        if (!DialogoPorta::escolher(w, QStringLiteral("Porta da Balança"), ComPortBalanca))
            return;
        ModeloBalanca = modelo;
        SerialLink& l = link(m_balanca, true);
        l.fechar();
        // The scale set up again starts from nothing: no weight read before it is stored after.
        limparBalanca();
        if (abrirPorta(l, ComPortBalanca))
            abriuBalanca();
        else
            balancaDesligada();
    } else if (b == Prompt::No) {
        if (!DialogoPorta::escolher(w, QStringLiteral("Porta do Bastão RFID"), comRFID))
            return;
        fecharRFID();
        abrirRFID();
        if (!m_rfid || !m_rfid->aberto())
            return;
        btnRFIDAdicionarConsultarClick();
        m_janela->Page0Coleta->btnRFIDAdicionarConsultar->setVisible(true);
        m_janela->Page0Coleta->btnRFIDAdicionarConsultar->setEnabled(true);
    }
}

// --- manual weight

void DispositivosColeta::btnBalancaClick()
{
    PaginaColeta* p = m_janela->Page0Coleta;
    if (p->edtPeso->isEnabled()) {
        p->edtPeso->setEnabled(false);
        definirCor(p->btnBalanca, prata());
    } else if (Prompt::yesNo(titulo(), "Liberar Lançamento do Peso Manual?", Prompt::Yes, m_janela->widget())) {
        p->edtPeso->setEnabled(true);
        definirCor(p->btnBalanca, verde());
    } else {
        definirCor(p->btnBalanca, prata());
    }
    p->edtPeso->clear();
    p->edtNumeroSisbov->setFocus();
}

// --- the reader's port and mode

void DispositivosColeta::btnRFIDClick()
{
    if (m_rfid && m_rfid->aberto())
        fecharRFID();
    else
        abrirRFID();
    m_janela->Page0Coleta->edtRFID->clear();
}

void DispositivosColeta::abrirRFID()
{
    m_leitor.limpar();
    m_chegadaRFID = -1;
    if (abrirPorta(link(m_rfid, false), comRFID))
        ComRFIDAfterOpen();
    else
        definirCor(m_janela->Page0Coleta->btnRFID, prata());
}

void DispositivosColeta::fecharRFID()
{
    if (m_rfid)
        m_rfid->fechar();
    m_silencioRFID->stop();
    m_leitor.limpar();
    m_chegadaRFID = -1;
    // Chips read before the reader went away or was set up again and still waiting are not taken later.
    m_fila->esquecer(Origem::Leitor);
    PaginaColeta* p = m_janela->Page0Coleta;
    definirCor(p->btnRFID, prata());
    p->btnRFIDAdicionarConsultar->setVisible(false);
}

void DispositivosColeta::ComRFIDAfterOpen()
{
    PaginaColeta* p = m_janela->Page0Coleta;
    definirCor(p->btnRFID, verde());
    // The reader opens in query mode every time.
    definirCor(p->btnRFIDAdicionarConsultar, prata());
    p->btnRFIDAdicionarConsultar->setToolTip("Modo de Consulta");
    p->btnRFIDAdicionarConsultar->setVisible(true);
    p->btnRFIDAdicionarConsultar->setEnabled(true);
}

bool DispositivosColeta::modoVinculo() const { return ligado(m_janela->Page0Coleta->btnRFIDAdicionarConsultar); }

void DispositivosColeta::btnRFIDAdicionarConsultarClick()
{
    QPushButton* b = m_janela->Page0Coleta->btnRFIDAdicionarConsultar;
    const bool vinculando = ligado(b);
    const QString pergunta = vinculando ? QStringLiteral("Mudar para modo de Consulta do RFID?")
                                        : QStringLiteral("Mudar para modo de Cadastramento do RFID?");
    if (!Prompt::yesNo(titulo(), pergunta, Prompt::Yes, m_janela->widget()))
        return;
    definirCor(b, vinculando ? prata() : verde());
    b->setToolTip(vinculando ? QStringLiteral("Modo de Consulta") : QStringLiteral("Modo de Cadastramento"));
}

void DispositivosColeta::edtRFIDLabelDblClick()
{
    QLineEdit* e = m_janela->Page0Coleta->edtRFID;
    if (!m_janela->modulo()->coletaAberta())
        return;
    if (Prompt::yesNo(titulo(), "Deseja realmente habilitar o CHIP MANUAL?", Prompt::No, m_janela->widget())) {
        e->setEnabled(true);
        e->setFocus();
        // A typed chip takes the reader's path.
        connect(e, &QLineEdit::returnPressed, this, &DispositivosColeta::edtRFIDEnter, Qt::UniqueConnection);
    }
}

void DispositivosColeta::edtRFIDEnter()
{
    const QString texto = m_janela->Page0Coleta->edtRFID->text();
    LeiturasRFID leitor;
    QList<LeiturasRFID::Leitura> l = leitor.alimentar(texto.toLatin1());
    l += leitor.concluirPendente();
    entregarRFID(l, -1);
}

// --- the scale keys

void DispositivosColeta::teclaF8()
{
    using M = QuadrosBalanca::Modelo;
    const M modelo = QuadrosBalanca::modeloDoNome(ModeloBalanca);
    if (modelo == M::TruTest || modelo == M::Acr1500) {
        // A read request: the answer arrives as a frame.
        const QByteArray pedido = modelo == M::TruTest ? QByteArray("{RW}\r\n") : QByteArray(";peso\r\n");
        if (!m_balanca || !m_balanca->escrever(pedido))
            Prompt::error(titulo(),
                          QStringLiteral("A Balança não está conectada.\r\nConecte a balança e escolha a porta em "
                                         "\"Dispositivos\"."),
                          m_janela->widget());
        return;
    }
    if (!esperaF8(modelo))
        return;
    Leitura l;
    l.tipo = Leitura::Tipo::F8;
    l.modelo = modelo;
    m_fila->receber(l);
}

void DispositivosColeta::limpar()
{
    ModeloBalanca.clear();
    limparBalanca();
    m_silencioRFID->stop();
    m_leitor.limpar();
    m_chegadaRFID = -1;
    m_fila->esquecer(Origem::Leitor);
}

void DispositivosColeta::limparBalanca()
{
    m_silencioBalanca->stop();
    m_montador.limpar();
    m_chegadaBalanca = -1;
    // Whatever of the scale still waits, and the weight waiting for F8, are the old scale's.
    m_fila->esquecer(Origem::Balanca);
}

void DispositivosColeta::abriuBalanca()
{
    // The scale may be in the middle of a frame: its tail is not read as one. A silence from now on shows
    // that the next byte begins a frame.
    m_montador = QuadrosBalanca::Montador(QuadrosBalanca::modeloDoNome(ModeloBalanca));
    m_montador.aguardarInicio();
    m_chegadaBalanca = SerialLink::agoraMs();
    m_silencioBalanca->start(kSilencioBalancaMs);
}

// --- the scale's frames

void DispositivosColeta::vigiar(QTimer* relogio, qint64 instante, int ms)
{
    relogio->start(int(std::clamp<qint64>(ms - (SerialLink::agoraMs() - instante), 0, ms)));
}

bool DispositivosColeta::silencioReal(SerialLink* l, qint64 chegada, QTimer* relogio, int ms)
{
    // Bytes the port's thread read and the window has not taken yet: when they come, the time they arrived
    // tells whether there was a pause before them.
    if (l && l->ultimaChegada() > chegada)
        return false;
    const qint64 passou = SerialLink::agoraMs() - chegada;
    if (chegada >= 0 && passou < ms) {
        relogio->start(int(ms - passou));
        return false;
    }
    return true;
}

bool DispositivosColeta::emVoo() const
{
    const auto voando = [](const SerialLink* l, qint64 entregue) {
        return l && l->aberto() && l->ultimaChegada() > entregue;
    };
    return voando(m_balanca.get(), m_entregueBalanca) || voando(m_rfid.get(), m_entregueRFID);
}

qint64 DispositivosColeta::leituraEmMontagem() const
{
    return m_rfid && m_rfid->aberto() ? m_leitor.inicioPendente() : -1;
}

void DispositivosColeta::recebidosBalanca(const QByteArray& bytes, qint64 instante)
{
    using M = QuadrosBalanca::Modelo;
    m_entregueBalanca = std::max(m_entregueBalanca, instante);
    const M modelo = QuadrosBalanca::modeloDoNome(ModeloBalanca);
    // While no model is chosen the scale's bytes are not read.
    if (modelo == M::Nenhum || !m_janela->modulo()->coletaAberta())
        return;
    if (m_montador.modelo() != modelo) {
        m_montador = QuadrosBalanca::Montador(modelo);
        m_montador.aguardarInicio();
    }
    const int antes = m_montador.descartados();
    // A pause of the line before these bytes, however late the window reads them: the frame in progress is not
    // coming whole.
    if (m_chegadaBalanca >= 0 && instante - m_chegadaBalanca >= kSilencioBalancaMs)
        m_montador.pausa();
    m_chegadaBalanca = instante;
    const QList<QuadrosBalanca::Leitura> leituras = m_montador.alimentar(bytes);
    // The chunk's readings are queued together, with the moment they arrived: none is handled before the others
    // have their place.
    QList<Leitura> lote;
    if (Leitura d; descarte(antes, d))
        lote << d;
    for (const QuadrosBalanca::Leitura& q : leituras) {
        Leitura l;
        l.tipo = Leitura::Tipo::Peso;
        l.peso = q.peso;
        l.estavel = q.estavel;
        l.modelo = modelo;
        lote << l;
    }
    for (Leitura& l : lote)
        l.chegada = instante;
    vigiar(m_silencioBalanca, instante, kSilencioBalancaMs);
    m_fila->receber(lote);
}

void DispositivosColeta::silencioBalanca()
{
    if (!silencioReal(m_balanca.get(), m_chegadaBalanca, m_silencioBalanca, kSilencioBalancaMs))
        return;
    const int antes = m_montador.descartados();
    m_montador.pausa();
    aposDescarte(antes);
}

bool DispositivosColeta::descarte(int antes, Leitura& l) const
{
    const QuadrosBalanca::Modelo modelo = m_montador.modelo();
    if (m_montador.descartados() == antes || !esperaF8(modelo) || modelo == QuadrosBalanca::Modelo::Beckhauser)
        return false;
    l.tipo = Leitura::Tipo::QuadroDescartado;
    l.peso = m_montador.descartados();
    l.modelo = modelo;
    l.estavel = false;
    return true;
}

void DispositivosColeta::aposDescarte(int antes)
{
    if (Leitura l; descarte(antes, l))
        m_fila->receber(l);
}

void DispositivosColeta::balancaDesligada()
{
    PaginaColeta* p = m_janela->Page0Coleta;
    definirCor(p->btnBalanca, prata());
    p->edtPeso->setEnabled(false);
    p->edtPeso->clear();
}

void DispositivosColeta::falhaBalanca()
{
    limparBalanca();
    balancaDesligada();
    erro(titulo(),
         QStringLiteral("A Balança foi desconectada da porta %1 (cabo solto ou balança desligada).\r\n"
                        "Reconecte a balança e escolha a porta novamente em \"Dispositivos\".\r\n"
                        "Até lá, o peso pode ser lançado à mão pelo botão \"Balança\".")
             .arg(m_balanca ? m_balanca->porta() : ComPortBalanca.porta),
         m_balanca ? m_balanca->detalhes() : QString(), m_janela->widget());
}

// --- the reader's readings

void DispositivosColeta::recebidosRFID(const QByteArray& bytes, qint64 instante)
{
    m_entregueRFID = std::max(m_entregueRFID, instante);
    QList<Leitura> lote;
    // The reader's pause ends a reading, judged from when the bytes arrived.
    if (m_chegadaRFID >= 0 && instante - m_chegadaRFID >= kSilencioRFIDMs)
        lote = paraFila(m_leitor.concluirPendente(), m_chegadaRFID);
    m_chegadaRFID = instante;
    lote += paraFila(m_leitor.alimentar(bytes, instante), instante);
    if (m_leitor.temPendente())
        vigiar(m_silencioRFID, instante, kSilencioRFIDMs);
    else
        m_silencioRFID->stop();
    // Queued together: the first chip's questions never run before the others of its chunk have their place.
    m_fila->receber(lote);
}

void DispositivosColeta::silencioRFID()
{
    if (!silencioReal(m_rfid.get(), m_chegadaRFID, m_silencioRFID, kSilencioRFIDMs))
        return;
    entregarRFID(m_leitor.concluirPendente(), m_chegadaRFID);
}

QList<FilaLeituras::Leitura> DispositivosColeta::paraFila(const QList<LeiturasRFID::Leitura>& leituras,
                                                           qint64 chegada) const
{
    const bool vinculo = modoVinculo();
    QList<Leitura> lote;
    for (const LeiturasRFID::Leitura& r : leituras) {
        Leitura l;
        l.tipo = r.completa() ? Leitura::Tipo::Chip : Leitura::Tipo::ChipIncompleto;
        l.texto = r.completa() ? r.chip : r.lido;
        l.juntos = !r.completa() && r.lido.size() >= LeiturasRFID::kDigitos;
        l.vinculo = vinculo;
        // A reading arrived with its first digit: what came on other lines after that is read after it, however
        // long its end took to come.
        l.chegada = r.inicio >= 0 ? r.inicio : chegada;
        lote << l;
    }
    return lote;
}

void DispositivosColeta::entregarRFID(const QList<LeiturasRFID::Leitura>& leituras, qint64 chegada)
{
    m_fila->receber(paraFila(leituras, chegada));
}

void DispositivosColeta::falhaRFID()
{
    fecharRFID();
    erro(titulo(),
         QStringLiteral("O Bastão RFID foi desconectado da porta %1 (cabo solto ou bastão desligado).\r\n"
                        "Reconecte o bastão e escolha a porta novamente em \"Dispositivos\", ou clique em "
                        "\"RFID\" para abrir a mesma porta.")
             .arg(m_rfid ? m_rfid->porta() : comRFID.porta),
         m_rfid ? m_rfid->detalhes() : QString(), m_janela->widget());
}
