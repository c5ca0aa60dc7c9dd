#pragma once
// Small extracts for the tests of the extract tools: one farm with its producers and animals, written out
// field by field so a test states what it starts from.
#include "SisbovTeste.h"
#include "core/ParserExtrato.h"
#include <QDate>

namespace ExtratoTeste {

// The 15-digit registry number of serial n (beginning with 105, with its check digit).
inline qint64 numero(int n) { return sisbovCompleto(10535040000000LL + n); }

inline ParserExtrato::RelacaoExtrato relacao(qint32 idSisbov, const QString& cgc, const QString& nome)
{
    ParserExtrato::RelacaoExtrato r;
    r.PROPRIEDADE_NOME = "FAZENDA BOA VISTA";
    r.CERTIFICADORA = "CERTIFICADORA BRASIL LTDA";
    r.PROPRIEDADE_NIRF = "12345678";
    r.PROPRIEDADE_IDSISBOV = idSisbov;
    r.PROPRIETARIO_NOME = nome;
    r.PROPRIETARIO_CGC = cgc;
    r.CIDADE = "POXOREU";
    r.UF = "MT";
    return r;
}

// Animal n of the producer: born 01/02/2020 plus n days (up to 300), included 03/04/2020, Aberdeen Angus when n
// is a multiple of 3 and Nelore otherwise, females on odd n.
inline ParserExtrato::AnimalExtrato animal(const ParserExtrato::RelacaoExtrato& r, int n)
{
    ParserExtrato::AnimalExtrato a;
    a.IDSISBOV = r.PROPRIEDADE_IDSISBOV;
    a.CGC = r.PROPRIETARIO_CGC;
    a.NRO_SISBOV = numero(n);
    a.NRO_MANEJO = QString::number(a.NRO_SISBOV).mid(8, 6).toInt();
    a.DT_NASCIMENTO = QDate(2020, 2, 1).addDays(n % 300);
    a.DT_INCLUSAO = QDate(2020, 4, 3);
    a.RACA = n % 3 ? "NE" : "AN";
    a.SEXO = n % 2 ? QStringLiteral("Fêmea") : QStringLiteral("Macho");
    return a;
}

// Adds animals first..first+count-1 to the producer and counts them in its totals.
inline void acrescentar(ParserExtrato::ResultadoExtrato& e, size_t produtor, int first, int count)
{
    ParserExtrato::RelacaoExtrato& r = e.relacoes[produtor];
    for (int n = first; n < first + count; ++n) {
        e.animais.push_back(animal(r, n));
        ++r.TOTAL_ANIMAIS;
        ++(n % 2 ? r.TOTAL_FEMEAS : r.TOTAL_MACHOS);
    }
    r.PDF_FEMEAS = r.TOTAL_FEMEAS;
    r.PDF_MACHOS = r.TOTAL_MACHOS;
    r.PDF_TOTAL = r.TOTAL_ANIMAIS;
}

} // namespace ExtratoTeste
