// The scale's frames and the RFID reader's readings: bytes straight from a device, in reads of any size, with
// pauses of the line between some of them. The first byte picks the device (the six scale models, then the
// reader) unless TELVA_FUZZ_DISPOSITIVO pins it (0 to 6); then each step is one control byte and a read:
// the control byte's low six bits are the read's length, its two high bits what happens before the read (a
// pause, the port reopened mid-frame, the frame forgotten, nothing).
#include "collection/devices/LeiturasRFID.h"
#include "collection/devices/QuadrosBalanca.h"

#include <cstdint>
#include <cstdlib>

namespace {

int g_dispositivo = -1;

constexpr QuadrosBalanca::Modelo kModelos[] = {
    QuadrosBalanca::Modelo::Beckhauser, QuadrosBalanca::Modelo::TruTest, QuadrosBalanca::Modelo::Rud500,
    QuadrosBalanca::Modelo::Km3,        QuadrosBalanca::Modelo::Mgr4000, QuadrosBalanca::Modelo::Acr1500};
constexpr int kLeitor = 6;

void balanca(QuadrosBalanca::Modelo modelo, const uint8_t* p, size_t n)
{
    QuadrosBalanca::Montador m(modelo);
    // What came since the last pause or reopening: a weight is one run of digits of it, never digits joined
    // across a pause.
    QByteArray trecho;
    int descartados = 0;
    size_t i = 0;
    while (i < n) {
        const uint8_t controle = p[i++];
        const size_t tamanho = std::min<size_t>(controle & 0x3f, n - i);
        switch (controle >> 6) {
        case 0: m.pausa(); trecho.clear(); break;
        case 1: m.aguardarInicio(); trecho.clear(); break;
        case 2: m.limpar(); trecho.clear(); break;
        default: break;
        }
        const QByteArrayView leitura(reinterpret_cast<const char*>(p + i), qsizetype(tamanho));
        i += tamanho;
        trecho += leitura;
        for (const QuadrosBalanca::Leitura& l : m.alimentar(leitura)) {
            if (l.peso < 0 || l.peso > 999999)
                std::abort();
            if (!trecho.contains(QByteArray::number(l.peso)))
                std::abort();
        }
        if (m.pendente().size() > QuadrosBalanca::kMaxQuadro || m.descartados() < descartados)
            std::abort();
        descartados = m.descartados();
    }
    m.pausa();
    if (!m.pendente().isEmpty())
        std::abort();
}

void leitor(const uint8_t* p, size_t n)
{
    LeiturasRFID r;
    size_t i = 0;
    const auto conferir = [](const QList<LeiturasRFID::Leitura>& ls) {
        for (const LeiturasRFID::Leitura& l : ls) {
            if (l.completa() && (l.chip.size() != LeiturasRFID::kDigitos || !l.lido.startsWith(l.chip)))
                std::abort();
            for (QChar c : l.lido)
                if (!c.isDigit())
                    std::abort();
            if (l.lido.size() > LeiturasRFID::kMaxLeitura)
                std::abort();
        }
    };
    qint64 instante = 0;
    while (i < n) {
        const uint8_t controle = p[i++];
        const size_t tamanho = std::min<size_t>(controle & 0x3f, n - i);
        if ((controle >> 6) == 0)
            conferir(r.concluirPendente());
        else if ((controle >> 6) == 2)
            r.limpar();
        const QByteArrayView leitura(reinterpret_cast<const char*>(p + i), qsizetype(tamanho));
        const bool antes = r.temPendente();
        conferir(r.alimentar(leitura, ++instante));
        i += tamanho;
        // A reading starts with its first digit: bytes without one start none, and one in progress is dated.
        bool digito = false;
        for (char c : leitura)
            digito = digito || (c >= '0' && c <= '9');
        if ((!antes && !digito && r.temPendente()) || r.temPendente() != (r.inicioPendente() >= 0) ||
            r.inicioPendente() > instante)
            std::abort();
    }
    conferir(r.concluirPendente());
    if (r.temPendente())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* d = std::getenv("TELVA_FUZZ_DISPOSITIVO"))
        g_dispositivo = std::atoi(d) % 7;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int dispositivo = g_dispositivo;
    if (dispositivo < 0) {
        if (size == 0)
            return 0;
        dispositivo = data[0] % 7;
        ++data;
        --size;
    }
    if (dispositivo == kLeitor)
        leitor(data, size);
    else
        balanca(kModelos[dispositivo], data, size);
    return 0;
}
