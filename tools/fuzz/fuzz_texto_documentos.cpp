// The readers of document text that the extract tools paste or extract: the eligible-farm lines, the lines of
// the slaughtered-animals extract and the SISBOV numbers written anywhere in a text. The input is the text,
// one line per line; every reader runs on every input and what it gives is checked against what it promises.
#include "FuzzSupport.h"
#include "core/RotinasSisbov.h"
#include "tools/AptasColadas.h"
#include "extracts/ExtratoAbatidos.h"
#include "tools/NumerosSisbovTexto.h"

#include <QSet>
#include <cstdint>
#include <cstdlib>

namespace {

bool numeroValido(qint64 n)
{
    const QString t = QString::number(n);
    return t.size() == 15 && t.startsWith(QLatin1String("105")) && t.right(1) == RotinasSisbov::DigitoSisbov(t);
}

void aptas(const QStringList& linhas)
{
    const QStringList juntas = AptasColadas::juntarLinhas(linhas);
    for (const QString& l : juntas)
        if (l.size() < 3 || l.at(2) != QLatin1Char('|') || !AptasColadas::ehUf(l.left(2)) || l.contains(QLatin1String("  ")))
            std::abort();
    if (AptasColadas::juntarLinhas(juntas) != juntas)
        std::abort();
    const AptasColadas::Resultado r = AptasColadas::produtores(juntas);
    if (!r.erro.isEmpty() ? !r.linhas.empty() : r.linhas.size() < size_t(juntas.size()))
        std::abort();
}

void abatidos(const QStringList& linhas)
{
    for (const QString& l : linhas) {
        qint64 n = 0;
        const qsizetype p = ExtratoAbatidos::posicaoNumero(l, &n);
        if (p >= 0 && (!numeroValido(n) || l.mid(p, 15).toLongLong() != n))
            std::abort();
    }
    const ExtratoAbatidos::Leitura r = ExtratoAbatidos::lerLinhas(linhas);
    if (!r.erro.isEmpty() && (!r.animais.empty() || !r.frigorificos.empty()))
        std::abort();
    for (const ExtratoAbatidos::Animal& a : r.animais)
        if (a.idFrigorifico < 1 || a.idFrigorifico > int(r.frigorificos.size()) || !numeroValido(a.nroSisbov) ||
            !a.dataAbate.isValid())
            std::abort();
}

void numeros(const QStringList& linhas)
{
    QSet<qint64> conhecidos;
    const QList<qint64> achados = NumerosSisbovTexto::detectar(linhas, conhecidos);
    if (qsizetype(conhecidos.size()) != achados.size())
        std::abort();
    for (qint64 n : achados)
        if (!numeroValido(n))
            std::abort();
    if (!NumerosSisbovTexto::detectar(linhas, conhecidos).isEmpty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList linhas =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(QLatin1Char('\n'));
    aptas(linhas);
    abatidos(linhas);
    numeros(linhas);
    return 0;
}
