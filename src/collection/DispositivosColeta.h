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
// the chip link (ChipColeta). A port that fails says which port and why, and its switch goes back to off.
// Each frame's or reading's handling takes its turn in the window's queue (EntradaColeta::fila): one that
// arrives while an animal is being inserted, or while a message of an earlier reading is open, waits for it.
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

private:
    Tfrm_ColetaCompleta* m_janela;
    std::unique_ptr<SerialLink> m_balanca;
    std::unique_ptr<SerialLink> m_rfid;
    QuadrosBalanca::Montador m_montador;
    LeiturasRFID m_leitor;
    std::optional<int> m_pendente;
    QTimer* m_silencioRFID;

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
    void tratarLeituraBalanca(const QuadrosBalanca::Leitura& l, QuadrosBalanca::Modelo modelo);
    void tratarLeiturasRFID(const QList<LeiturasRFID::Leitura>& leituras);
    void tratarLeituraRFID(const LeiturasRFID::Leitura& l);
    void falhaBalanca(const QString& motivo);
    void falhaRFID(const QString& motivo);
    void mostrarPendente();
    void pesoNaLinhaSelecionada(const QString& peso);
    void corDoPeso(const QColor& cor);
    void edtRFIDEnter();
};
