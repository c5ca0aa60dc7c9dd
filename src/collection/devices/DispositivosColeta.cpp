#include "DispositivosColeta.h"
#include "ChipColeta.h"
#include "collection/window/ComponentesColeta.h"
#include "DialogoPorta.h"
#include "collection/entry/EntradaColeta.h"
#include "collection/entry/FilaLeituras.h"
#include "collection/window/PaginaColeta.h"
#include "collection/module/TDM_Coleta.h"
#include "collection/window/Tfrm_ColetaCompleta.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "widgets/Prompt.h"
#include <QLabel>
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

// Whether the bytes the system held for the port, read now, were any: then they had come before the silence
// ended and the window, busy, had not read them yet.
bool chegaramBytes(SerialLink* l, const qint64& recebidos)
{
    if (!l)
        return false;
    const qint64 antes = recebidos;
    l->lerPendentes();
    return recebidos != antes;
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

DispositivosColeta::DispositivosColeta(Tfrm_ColetaCompleta* janela)
    : QObject(janela), m_janela(janela), m_silencioRFID(new QTimer(this)), m_silencioBalanca(new QTimer(this))
{
    ComPortBalanca.porta = ConfiguracaoPorta::portaInicial();
    comRFID.porta = ConfiguracaoPorta::portaInicial();
    comRFID.dtr = true;
    m_silencioRFID->setSingleShot(true);
    m_silencioRFID->setInterval(kSilencioRFIDMs);
    connect(m_silencioRFID, &QTimer::timeout, this, &DispositivosColeta::silencioRFID);
    m_silencioBalanca->setSingleShot(true);
    m_silencioBalanca->setInterval(kSilencioBalancaMs);
    connect(m_silencioBalanca, &QTimer::timeout, this, &DispositivosColeta::silencioBalanca);
}

DispositivosColeta::~DispositivosColeta() = default;

QString DispositivosColeta::titulo() const { return m_janela->windowTitle(); }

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
    erro(titulo(), mensagemPorta(cfg.porta, motivo), l.detalhes(), m_janela);
    return false;
}

// --- device setup

void DispositivosColeta::btnUSBClick()
{
    const Prompt::Button b =
        Prompt::yesNoCancel(kTelvaInforma, "Clique Sim para Ajustar uma Balança.\r\nClique Não para Ajustar um Bastão.",
                            Prompt::Cancel, m_janela);
    if (b == Prompt::Yes) {
        for (const PerguntaModelo& p : kModelos)
            if (Prompt::yesNo(kTelvaInforma, QString::fromUtf8(p.pergunta), Prompt::No, m_janela)) {
                m_janela->ModeloBalanca = QuadrosBalanca::nome(p.modelo);
                break;
            }
        // A cancelled setup leaves the port as it was.
        if (!DialogoPorta::escolher(m_janela, QStringLiteral("Porta da Balança"), ComPortBalanca))
            return;
        SerialLink& l = link(m_balanca, true);
        l.fechar();
        limparBalanca();
        if (abrirPorta(l, ComPortBalanca))
            abriuBalanca();
        else
            balancaDesligada();
    } else if (b == Prompt::No) {
        if (!DialogoPorta::escolher(m_janela, QStringLiteral("Porta do Bastão RFID"), comRFID))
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
    } else if (Prompt::yesNo(titulo(), "Liberar Lançamento do Peso Manual?", Prompt::Yes, m_janela)) {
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

void DispositivosColeta::btnRFIDAdicionarConsultarClick()
{
    QPushButton* b = m_janela->Page0Coleta->btnRFIDAdicionarConsultar;
    const bool vinculando = ligado(b);
    const QString pergunta = vinculando ? QStringLiteral("Mudar para modo de Consulta do RFID?")
                                        : QStringLiteral("Mudar para modo de Cadastramento do RFID?");
    if (!Prompt::yesNo(titulo(), pergunta, Prompt::Yes, m_janela))
        return;
    definirCor(b, vinculando ? prata() : verde());
    b->setToolTip(vinculando ? QStringLiteral("Modo de Consulta") : QStringLiteral("Modo de Cadastramento"));
}

void DispositivosColeta::edtRFIDLabelDblClick()
{
    QLineEdit* e = m_janela->Page0Coleta->edtRFID;
    if (!m_janela->modulo()->coletaAberta())
        return;
    if (Prompt::yesNo(titulo(), "Deseja realmente habilitar o CHIP MANUAL?", Prompt::No, m_janela)) {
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
    tratarLeiturasRFID(l);
}

// --- the scale keys

void DispositivosColeta::teclaF8()
{
    using M = QuadrosBalanca::Modelo;
    const M modelo = QuadrosBalanca::modeloDoNome(m_janela->ModeloBalanca);
    if (modelo == M::TruTest || modelo == M::Acr1500) {
        // A read request: the answer arrives as a frame.
        const QByteArray pedido = modelo == M::TruTest ? QByteArray("{RW}\r\n") : QByteArray(";peso\r\n");
        if (!m_balanca || !m_balanca->escrever(pedido))
            Prompt::error(titulo(),
                          QStringLiteral("A Balança não está conectada.\r\nConecte a balança e escolha a porta em "
                                         "\"Dispositivos\"."),
                          m_janela);
        return;
    }
    if (!esperaF8(modelo) || !m_pendente)
        return;
    const QString peso = QString::number(*m_pendente);
    m_pendente.reset();
    mostrarPendente();
    m_janela->entrada->fila->executar(FilaLeituras::Tipo::Digitado, [this, peso] { pesoNaLinhaSelecionada(peso); });
}

void DispositivosColeta::limpar()
{
    limparBalanca();
    m_silencioRFID->stop();
    m_leitor.limpar();
}

void DispositivosColeta::limparBalanca()
{
    m_silencioBalanca->stop();
    m_montador.limpar();
    m_janela->BufferBalanca.clear();
    m_pendente.reset();
    corDoPeso(QColor());
}

void DispositivosColeta::abriuBalanca()
{
    // The scale may be in the middle of a frame: its tail is not read as one. A silence from now on shows
    // that the next byte begins a frame.
    m_montador = QuadrosBalanca::Montador(QuadrosBalanca::modeloDoNome(m_janela->ModeloBalanca));
    m_montador.aguardarInicio();
    m_silencioBalanca->start();
}

// --- the scale's frames

void DispositivosColeta::recebidosBalanca(const QByteArray& bytes)
{
    m_bytesBalanca += bytes.size();
    using M = QuadrosBalanca::Modelo;
    const M modelo = QuadrosBalanca::modeloDoNome(m_janela->ModeloBalanca);
    // While no model is chosen the scale's bytes are not read.
    if (modelo == M::Nenhum || !m_janela->modulo()->coletaAberta())
        return;
    // Assembled as they arrive, whatever is under way: only a frame's handling waits for its turn, so the
    // line's pauses are seen as they happen.
    if (m_montador.modelo() != modelo) {
        m_montador = QuadrosBalanca::Montador(modelo);
        m_montador.aguardarInicio();
    }
    const int antes = m_montador.descartados();
    const QList<QuadrosBalanca::Leitura> leituras = m_montador.alimentar(bytes);
    m_janela->BufferBalanca = m_montador.pendente();
    aposDescarte(antes);
    // A settled weight outranks a moving one that waits; either replaces a waiting one of its rank.
    // A weight read while an animal is being inserted is that animal's: it waits for the insertion's end.
    FilaLeituras* fila = m_janela->entrada->fila;
    const bool naInsercao = fila->ocupada();
    for (const QuadrosBalanca::Leitura& l : leituras)
        fila->executar(FilaLeituras::Tipo::Balanca,
                       [this, l, modelo, naInsercao] { tratarLeituraBalanca(l, modelo, naInsercao); },
                       l.estavel ? 1 : 0);
    m_silencioBalanca->start();
}

void DispositivosColeta::silencioBalanca()
{
    if (chegaramBytes(m_balanca.get(), m_bytesBalanca))
        return;
    const int antes = m_montador.descartados();
    m_montador.pausa();
    m_janela->BufferBalanca = m_montador.pendente();
    aposDescarte(antes);
}

void DispositivosColeta::aposDescarte(int antes)
{
    const QuadrosBalanca::Modelo modelo = m_montador.modelo();
    if (m_montador.descartados() != antes && esperaF8(modelo) && modelo != QuadrosBalanca::Modelo::Beckhauser) {
        // A broken frame takes the weight it may have replaced off the label, in its turn: F8 stores no stale
        // weight.
        m_janela->entrada->fila->executar(FilaLeituras::Tipo::Balanca, [this] {
            m_pendente.reset();
            mostrarPendente();
        });
    }
}

void DispositivosColeta::tratarLeituraBalanca(const QuadrosBalanca::Leitura& l, QuadrosBalanca::Modelo modelo,
                                              bool naInsercao)
{
    using M = QuadrosBalanca::Modelo;
    if (!m_janela->modulo()->coletaAberta())
        return;
    PaginaColeta* p = m_janela->Page0Coleta;
    const QString peso = QString::number(l.peso);
    switch (modelo) {
    case M::TruTest:
    case M::Acr1500:
        // Stored at once on the selected row; an unsettled ACR reading only clears the label.
        p->lbl_PesoLidoBalanca->clear();
        if (!l.estavel)
            return;
        if (modelo == M::Acr1500)
            p->lbl_PesoLidoBalanca->setText(peso);
        if (naInsercao && !m_janela->entrada->UltimaGravou()) {
            // The animal it was read with was not stored: the row selected is another animal, whose weight
            // it must not replace unseen.
            m_janela->avisar(QStringLiteral("O peso de %1 kg foi lido durante a inserção de um animal que não foi "
                                            "gravado: ele não foi gravado em nenhum animal. Pese o animal "
                                            "novamente.")
                                 .arg(peso));
            return;
        }
        p->edtPeso->setText(peso);
        pesoNaLinhaSelecionada(p->edtPeso->text());
        return;
    case M::Beckhauser:
        // The box follows the scale, green when settled, red while it moves; only a settled weight waits for F8.
        p->edtPeso->setText(peso);
        corDoPeso(l.estavel ? verde() : QColor(255, 0, 0));
        if (l.estavel) {
            m_pendente = l.peso;
            mostrarPendente();
        }
        return;
    case M::Rud500:
    case M::Km3:
    case M::Mgr4000:
        m_pendente = l.peso;
        mostrarPendente();
        return;
    case M::Nenhum: return;
    }
}

void DispositivosColeta::mostrarPendente()
{
    QLabel* l = m_janela->Page0Coleta->lbl_PesoLidoBalanca;
    l->setText(m_pendente ? QString::number(*m_pendente) : QString());
    l->setToolTip(m_montador.descartados() > 0
                      ? QStringLiteral("Leituras da balança descartadas por chegarem incompletas: %1")
                            .arg(m_montador.descartados())
                      : QString());
}

void DispositivosColeta::corDoPeso(const QColor& cor)
{
    QLineEdit* e = m_janela->Page0Coleta->edtPeso;
    e->setProperty("cor", cor);
    e->setStyleSheet(cor.isValid() ? QStringLiteral("QLineEdit { background-color: %1; color: white; }").arg(cor.name())
                                   : QString());
}

void DispositivosColeta::pesoNaLinhaSelecionada(const QString& peso)
{
    // With no number and no chip the insertion stores the weight on the row selected in the grid.
    m_janela->entrada->InserirAnimal(QString(), peso, QString());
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
    mostrarPendente();
    balancaDesligada();
    erro(titulo(),
         QStringLiteral("A Balança foi desconectada da porta %1 (cabo solto ou balança desligada).\r\n"
                        "Reconecte a balança e escolha a porta novamente em \"Dispositivos\".\r\n"
                        "Até lá, o peso pode ser lançado à mão pelo botão \"Balança\".")
             .arg(m_balanca ? m_balanca->porta() : ComPortBalanca.porta),
         m_balanca ? m_balanca->detalhes() : QString(), m_janela);
}

// --- the reader's readings

void DispositivosColeta::recebidosRFID(const QByteArray& bytes)
{
    m_bytesRFID += bytes.size();
    // Assembled as they arrive (the reader's pause ends a reading), handled in their turn.
    const QList<LeiturasRFID::Leitura> leituras = m_leitor.alimentar(bytes);
    if (m_leitor.temPendente())
        m_silencioRFID->start();
    else
        m_silencioRFID->stop();
    tratarLeiturasRFID(leituras);
}

void DispositivosColeta::silencioRFID()
{
    if (chegaramBytes(m_rfid.get(), m_bytesRFID))
        return;
    tratarLeiturasRFID(m_leitor.concluirPendente());
}

void DispositivosColeta::tratarLeiturasRFID(const QList<LeiturasRFID::Leitura>& leituras)
{
    for (const LeiturasRFID::Leitura& l : leituras)
        m_janela->entrada->fila->executar(FilaLeituras::Tipo::Chip, [this, l] { tratarLeituraRFID(l); });
}

void DispositivosColeta::tratarLeituraRFID(const LeiturasRFID::Leitura& l)
{
    if (!m_janela->modulo()->coletaAberta())
        return;
    if (!l.completa()) {
        Prompt::warning(titulo(),
                        l.lido.size() < LeiturasRFID::kDigitos
                            ? QStringLiteral("O chip lido (%1) não tem %2 dígitos: leia o chip novamente.")
                                  .arg(l.lido)
                                  .arg(LeiturasRFID::kDigitos)
                            : QStringLiteral("A leitura (%1) junta mais de um chip sem separação: leia os chips "
                                             "novamente, um de cada vez.")
                                  .arg(l.lido),
                        m_janela);
        return;
    }
    InserirPorRFID(l.chip);
}

void DispositivosColeta::InserirPorRFID(const QString& chip)
{
    TDM_Coleta* dm = m_janela->modulo();
    PaginaColeta* p = m_janela->Page0Coleta;
    if (!dm->coletaAberta() || chip.size() != LeiturasRFID::kDigitos)
        return;
    p->edtRFID->setText(chip);
    try {
        Dataset* busca = dm->QryBuscaPorRFID;
        busca->close();
        busca->setParam("RFID", chip);
        busca->open();
        if (ligado(p->btnRFIDAdicionarConsultar)) {
            Dataset* grade = dm->QryAnimaisColetaGrid;
            if (!grade->active() || grade->isEmpty() || grade->row() < 0) {
                Prompt::warning(titulo(),
                                QStringLiteral("Selecione na grade o animal a que o chip %1 será vinculado.").arg(chip),
                                m_janela);
            } else {
                const qint64 idLinha = grade->value("ID").toLongLong();
                const VinculoChip::Resultado r = ChipColeta::vincularNaLinha(*dm->Conexao, idLinha, chip);
                dm->AposGravarLinha(idLinha);
                dm->AposMudarChips(r.tiradoDe);
                dm->FocarGrade();
            }
        } else if (busca->isEmpty()) {
            Prompt::error(kTelvaInforma, "Não foi possível Localizar um Número Sisbov com o RFID lido.", m_janela);
        } else {
            const QString numero = busca->value("NRO_SISBOV").toString();
            p->edtNumeroSisbov->setText(numero);
            dm->AbrirBusca("and a.NRO_SISBOV = :N", {{"N", busca->value("NRO_SISBOV")}});
            m_janela->entrada->InserirAnimal(numero, p->edtPeso->text(), QString());
        }
    } catch (const DbError& e) {
        Prompt::error(titulo(), e, m_janela);
    }
    p->edtRFID->clear();
}

void DispositivosColeta::falhaRFID()
{
    fecharRFID();
    erro(titulo(),
         QStringLiteral("O Bastão RFID foi desconectado da porta %1 (cabo solto ou bastão desligado).\r\n"
                        "Reconecte o bastão e escolha a porta novamente em \"Dispositivos\", ou clique em "
                        "\"RFID\" para abrir a mesma porta.")
             .arg(m_rfid ? m_rfid->porta() : comRFID.porta),
         m_rfid ? m_rfid->detalhes() : QString(), m_janela);
}
