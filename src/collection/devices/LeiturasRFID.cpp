#include "LeiturasRFID.h"

QList<LeiturasRFID::Leitura> LeiturasRFID::alimentar(QByteArrayView bytes, qint64 instante)
{
    QList<Leitura> saida;
    for (char ch : bytes) {
        if (ch == '\r' || ch == '\n' || ch == '\x03') {
            const bool fechaQuadro = ch == '\x03' && m_quadro;
            // A line break inside a frame ends its reading, not the frame: its end-of-text byte still comes.
            const bool quadroAberto = ch != '\x03' && m_quadro;
            if (m_pulando)
                limpar();
            else
                terminar(saida);
            m_aposQuadro = fechaQuadro;
            m_quadro = quadroAberto;
            continue;
        }
        if (ch == '\x02') {
            // A new reading starts: digits gathered before it belong to a reading that was cut.
            if (!m_digitos.isEmpty())
                ++m_descartadas;
            limpar();
            m_quadro = true;
            continue;
        }
        // What a reader that frames its chips sends between a frame's end and the next start (a check byte, which
        // is often a digit) is no reading.
        if (m_pulando || m_aposQuadro)
            continue;
        const bool digito = ch >= '0' && ch <= '9';
        if (m_digitos.isEmpty()) {
            // A reading starts with its first digit: what comes before it (a prompt or a NUL a reader leaves after a
            // line end, a check byte, a prefix) is no reading and dates nothing, so no weight waits for it.
            if (!digito)
                continue;
            m_inicio = instante;
        }
        if (++m_bytes > kMaxLeitura) {
            // The rest of it up to its end is skipped: its tail is no reading of its own.
            ++m_descartadas;
            const bool quadro = m_quadro;
            limpar();
            m_pulando = true;
            m_quadro = quadro;
            continue;
        }
        if (digito)
            m_digitos.append(ch);
    }
    return saida;
}

QList<LeiturasRFID::Leitura> LeiturasRFID::concluirPendente()
{
    QList<Leitura> saida;
    terminar(saida);
    return saida;
}

void LeiturasRFID::limpar()
{
    m_pulando = false;
    m_quadro = false;
    m_aposQuadro = false;
    m_digitos.clear();
    m_bytes = 0;
    m_inicio = -1;
}

void LeiturasRFID::terminar(QList<Leitura>& saida)
{
    if (m_digitos.isEmpty()) {
        limpar();   // a bare line break, or letters only
        return;
    }
    const qsizetype n = m_digitos.size();
    if (n >= 2 * kDigitos && n % kDigitos == 0) {
        // Chips read back to back with nothing between them (a reader without line breaks, two tags within its
        // pause): one reading per fifteen digits.
        for (qsizetype i = 0; i < n; i += kDigitos) {
            Leitura l;
            l.lido = l.chip = QString::fromLatin1(m_digitos.mid(i, kDigitos));
            l.inicio = m_inicio;
            saida.append(l);
        }
        limpar();
        return;
    }
    Leitura l;
    l.lido = QString::fromLatin1(m_digitos);
    l.inicio = m_inicio;
    // A longer reading keeps its first fifteen digits, unless it is long enough to hold two chips: then where
    // one ends is unknown, and no number is guessed.
    if (n >= kDigitos && n < 2 * kDigitos)
        l.chip = l.lido.left(kDigitos);
    else
        ++m_descartadas;
    saida.append(l);
    limpar();
}
