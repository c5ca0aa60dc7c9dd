#pragma once
#include "FilaLeituras.h"
#include "LeiturasRFID.h"
#include "QuadrosBalanca.h"
#include "SerialLink.h"
#include <QObject>
#include <memory>

class JanelaColeta;
class QTimer;

// The scale and the RFID reader of the collection window on their serial ports: device setup, the manual weight
// switch, the reader's port and mode, the manual chip box and the scale's read request.
//
// Bytes are assembled into frames and readings as they arrive (QuadrosBalanca, LeiturasRFID): the ports are read
// on threads of their own and each chunk comes with the moment it arrived on the line, so a pause of the line is
// judged from the line's own timing, never from when the window got round to reading it. What a frame or a reading
// yields is handed to the window's reading queue (FilaLeituras), which stamps it and gives it to the entry in its
// turn; nothing here stores a weight or an animal. A port that cannot be opened says which port and why; a device
// that goes away while open says so and what to do, its button shows it off, and its readings that still wait
// are forgotten, as they are when it is set up again.
class DispositivosColeta : public QObject {
    Q_OBJECT
public:
    DispositivosColeta(JanelaColeta& janela, FilaLeituras& fila, QObject* parent = nullptr);
    ~DispositivosColeta() override;

    void btnUSBClick();
    void btnBalancaClick();
    void btnRFIDClick();
    void btnRFIDAdicionarConsultarClick();
    void edtRFIDLabelDblClick();
    // F8: TRUTEST and ACR 1500 are asked for a reading; for the other models F8 is a reading of its own (the
    // weight waiting on the label goes to its animal).
    void teclaF8();
    // The window without a collection: the model, the frame in progress and what waits of the devices are
    // forgotten.
    void limpar();

    // The scale model chosen ("" while none): "BECKHAUSER", "TRUTEST", "RUD500", "KM3", "MGR4000", "ACR 1500".
    QString ModeloBalanca;
    // The ports' settings (the port setup dialog changes them; tests point them at their own ports).
    ConfiguracaoPorta ComPortBalanca;
    ConfiguracaoPorta comRFID;
    SerialLink* portaBalanca() const { return m_balanca.get(); }
    SerialLink* portaRFID() const { return m_rfid.get(); }
    // Frames of the scale and readings of the reader dropped so far.
    int quadrosDescartados() const { return m_montador.descartados(); }
    int leiturasDescartadas() const { return m_leitor.descartadas(); }
    // What was gathered of the scale's frame in progress.
    const QByteArray& BufferBalanca() const { return m_montador.pendente(); }
    // Whether a port's thread has read bytes the window has not been handed yet (the queue waits for them).
    bool emVoo() const;
    // When the first digit of the reader's reading still being assembled arrived (-1: none is): what arrived after
    // it waits for that reading (the queue's definirEmMontagem).
    qint64 leituraEmMontagem() const;

    // The reader's silence after which a reading without its line break counts as ended.
    static constexpr int kSilencioRFIDMs = 300;
    // The scale's silence after which a frame in progress is dropped: the rest of it is not coming.
    static constexpr int kSilencioBalancaMs = 300;

private:
    JanelaColeta* m_janela;
    FilaLeituras* m_fila;
    std::unique_ptr<SerialLink> m_balanca;
    std::unique_ptr<SerialLink> m_rfid;
    QuadrosBalanca::Montador m_montador;
    LeiturasRFID m_leitor;
    QTimer* m_silencioRFID;
    QTimer* m_silencioBalanca;
    // When the last chunk handed over arrived on each line (-1: none since the port opened).
    qint64 m_chegadaBalanca = -1;
    qint64 m_chegadaRFID = -1;
    // When the last chunk handed to the window arrived on each line, read or ignored.
    qint64 m_entregueBalanca = -1;
    qint64 m_entregueRFID = -1;

    QString titulo() const;
    SerialLink& link(std::unique_ptr<SerialLink>& l, bool balanca);
    // Opens a port; a failure shows the port and the reason.
    bool abrirPorta(SerialLink& l, const ConfiguracaoPorta& cfg);
    void abrirRFID();
    void fecharRFID();
    void ComRFIDAfterOpen();
    bool modoVinculo() const;
    void recebidosBalanca(const QByteArray& bytes, qint64 instante);
    void recebidosRFID(const QByteArray& bytes, qint64 instante);
    // The reader's readings as the queue takes them, each arrived with its first digit (at `chegada` when that is not
    // known; -1: now).
    QList<FilaLeituras::Leitura> paraFila(const QList<LeiturasRFID::Leitura>& leituras, qint64 chegada) const;
    void entregarRFID(const QList<LeiturasRFID::Leitura>& leituras, qint64 chegada);
    void limparBalanca();
    void abriuBalanca();
    // A silence of the line: true when it really fell silent for `ms` (bytes read but not yet handed over judge
    // the gap themselves when they come); otherwise the timer is started again for what is left.
    bool silencioReal(SerialLink* l, qint64 chegada, QTimer* relogio, int ms);
    void silencioBalanca();
    void silencioRFID();
    // Starts the silence timer for what remains of the pause after a chunk that arrived at `instante`.
    static void vigiar(QTimer* relogio, qint64 instante, int ms);
    // Frames dropped since `antes` take the weight they may have replaced off the label, in their turn: the
    // reading that says so (false when there is none to hand over).
    bool descarte(int antes, FilaLeituras::Leitura& l) const;
    void aposDescarte(int antes);
    // The scale's button off, and with it the manual weight box (the weight shown came from the scale).
    void balancaDesligada();
    void falhaBalanca();
    void falhaRFID();
    void edtRFIDEnter();
};
