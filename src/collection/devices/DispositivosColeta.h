#pragma once
#include "LeiturasRFID.h"
#include "QuadrosBalanca.h"
#include "SerialLink.h"
#include <QObject>
#include <memory>
#include <optional>

class QTimer;
class Tfrm_ColetaCompleta;

// The scale and the RFID reader of the collection window on their serial ports: device setup, manual weight,
// the reader's port and mode, the manual chip box and the scale keys.
//
// Bytes are assembled into frames and readings as they arrive (QuadrosBalanca, LeiturasRFID); what a frame or
// a reading yields goes to the window's insertion (EntradaColeta::InserirAnimal) or, in the linking mode, to
// the chip link (ChipColeta). A pause of the line ends a frame or reading in progress. A port that cannot be
// opened says which port and why; a device that goes away while open says so and what to do, and its button
// shows it off. Each frame's or reading's handling takes its turn in the window's queue (EntradaColeta::fila):
// one that arrives while an animal is being inserted, or while a message of an earlier reading is open, waits
// for it; bytes are still assembled as they arrive, so the line's pauses are seen when they happen.
class DispositivosColeta : public QObject {
    Q_OBJECT
public:
    explicit DispositivosColeta(Tfrm_ColetaCompleta* janela);
    ~DispositivosColeta() override;

    void btnUSBClick();
    void btnBalancaClick();
    void btnRFIDClick();
    void btnRFIDAdicionarConsultarClick();
    void edtRFIDLabelDblClick();
    // F8: the weight shown by the scale to the selected row (or a read request to the scale).
    void teclaF8();
    // The chip's two modes: query (find the animal and insert it) and linking (tie the chip to the selected row).
    void InserirPorRFID(const QString& chip);
    // The window without a collection: the frame in progress and the pending weight are forgotten.
    void limpar();

    // The ports' settings (the port setup dialog changes them; tests point them at their own ports).
    ConfiguracaoPorta ComPortBalanca;
    ConfiguracaoPorta comRFID;
    SerialLink* portaBalanca() const { return m_balanca.get(); }
    SerialLink* portaRFID() const { return m_rfid.get(); }
    // Frames of the scale and readings of the reader dropped so far.
    int quadrosDescartados() const { return m_montador.descartados(); }
    int leiturasDescartadas() const { return m_leitor.descartadas(); }
    // The scale's weight waiting for F8 (RUD500, KM3, MGR4000, BECKHAUSER).
    std::optional<int> pesoPendente() const { return m_pendente; }

    // The reader's silence after which a reading without its line break counts as ended.
    static constexpr int kSilencioRFIDMs = 300;
    // The scale's silence after which a frame in progress is dropped: the rest of it is not coming.
    static constexpr int kSilencioBalancaMs = 300;

private:
    Tfrm_ColetaCompleta* m_janela;
    std::unique_ptr<SerialLink> m_balanca;
    std::unique_ptr<SerialLink> m_rfid;
    QuadrosBalanca::Montador m_montador;
    LeiturasRFID m_leitor;
    std::optional<int> m_pendente;
    QTimer* m_silencioRFID;
    QTimer* m_silencioBalanca;
    // Bytes received so far, to tell whether reading what the system held brought any.
    qint64 m_bytesBalanca = 0;
    qint64 m_bytesRFID = 0;

    QString titulo() const;
    SerialLink& link(std::unique_ptr<SerialLink>& l, bool balanca);
    // Opens a port; a failure shows the port and the reason.
    bool abrirPorta(SerialLink& l, const ConfiguracaoPorta& cfg);
    void abrirRFID();
    void fecharRFID();
    void ComRFIDAfterOpen();
    void recebidosBalanca(const QByteArray& bytes);
    void recebidosRFID(const QByteArray& bytes);
    // Each frame or reading in its turn (EntradaColeta::fila).
    // `naInsercao`: read while an animal was being inserted (a weight stored at once goes with that animal).
    void tratarLeituraBalanca(const QuadrosBalanca::Leitura& l, QuadrosBalanca::Modelo modelo, bool naInsercao);
    void tratarLeiturasRFID(const QList<LeiturasRFID::Leitura>& leituras);
    void tratarLeituraRFID(const LeiturasRFID::Leitura& l);
    void limparBalanca();
    void abriuBalanca();
    void silencioBalanca();
    void silencioRFID();
    // A frame dropped since `antes` takes the weight it may have replaced off the label.
    void aposDescarte(int antes);
    // The scale's button off, and with it the manual weight box (the weight shown came from the scale).
    void balancaDesligada();
    void falhaBalanca();
    void falhaRFID();
    void mostrarPendente();
    void pesoNaLinhaSelecionada(const QString& peso);
    void corDoPeso(const QColor& cor);
    void edtRFIDEnter();
};
