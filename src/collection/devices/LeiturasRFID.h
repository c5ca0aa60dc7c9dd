#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The RFID reader's chip readings assembled from the bytes as the serial port delivers them: a reading split
// across two reads is joined, two readings in one read are both taken. A reading ends at a line break (or the
// end-of-text byte 0x03; the start-of-text byte 0x02 starts one anew), or when the reader falls silent
// (concluirPendente). A reading starts with its first digit; after a reading framed by 0x02 and 0x03, what comes
// before the next start or line break (a check byte) is none. Of a reading only its digits count, and of these the
// first 15; a reading of 30, 45 or 60 digits is that many chips read back to back. A reading with fewer than 15
// digits, or with more than 29 that do not split into whole chips, is no chip number: it is handed back as
// incomplete and counted, never looked up. The line break inside a frame ends its reading, not the frame.
class LeiturasRFID {
public:
    static constexpr int kDigitos = 15;
    // The longest reading kept, from its first digit; bytes past it without an end make the reading broken.
    static constexpr int kMaxLeitura = 64;

    struct Leitura {
        QString chip;        // the 15 digits (empty when incomplete)
        QString lido;        // the digits that came, for the message of an incomplete reading
        qint64 inicio = -1;  // when its first digit arrived (the `instante` of the bytes that brought it)
        bool completa() const { return !chip.isEmpty(); }
    };

    // `instante`: when these bytes arrived on the line (-1: unknown).
    QList<Leitura> alimentar(QByteArrayView bytes, qint64 instante = -1);
    // The reading in progress taken as ended (the reader sent no line break and went quiet); none when nothing
    // but blanks came.
    QList<Leitura> concluirPendente();
    // Whether a reading is in progress: its first digit came, and its end has not. Bytes without a digit since the
    // last end are none.
    bool temPendente() const { return !m_digitos.isEmpty(); }
    // When the first digit of the reading in progress arrived (-1 when none is).
    qint64 inicioPendente() const { return temPendente() ? m_inicio : -1; }
    int descartadas() const { return m_descartadas; }
    void limpar();

private:
    QByteArray m_digitos;
    int m_bytes = 0;
    qint64 m_inicio = -1;
    bool m_pulando = false;
    bool m_quadro = false;       // a start-of-text byte came and its end-of-text byte has not
    bool m_aposQuadro = false;   // such a reading ended with the end-of-text byte: until a start or a line break
                                 // (or a pause), what comes is the frame's trailer
    int m_descartadas = 0;

    void terminar(QList<Leitura>& saida);
};
