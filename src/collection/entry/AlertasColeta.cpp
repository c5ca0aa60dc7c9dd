/*
 * Turns the alert settings and the found animal's data into the word sequences to speak. The
 * on-found sound comes first, then the quarantine alerts, then the Hilton ones.
 */
#include "AlertasColeta.h"
#include "core/RotinasSisbov.h"

namespace AlertasColeta {

QStringList FalarAlertas(const Ajustes& a, const QString& manejo, const QString& nroSisbov, const QString& noventena,
                         const QString& hilton)
{
    QStringList textos;
    if (a.aoEncontrar == QLatin1String("Beep de OK")) {
        textos << QStringLiteral("OK");
    } else if (a.aoEncontrar == QLatin1String("Falar o Manejo+X")) {
        // Digit by digit, leading zeros kept: "000123" is six words, not "one hundred twenty-three".
        const QString digitos = RotinasSisbov::SoNumeros(manejo).right(6).rightJustified(6, QLatin1Char('0'));
        const QString sisbov = RotinasSisbov::SoNumeros(nroSisbov);
        // Splitting on an empty string yields one character per part. So "000123", with a
        // fifteenth SISBOV digit of 7, becomes "0|0|0|1|2|3|Digito|7|"; a number shorter than
        // fifteen digits leaves the digit empty.
        textos << QStringList(digitos.split(QString(), Qt::SkipEmptyParts)).join(QLatin1Char('|')) +
                      QStringLiteral("|Digito|") + sisbov.mid(14, 1) + QStringLiteral("|");
    }
    if (a.alertasSonoros) {
        if (a.novImpossivel && noventena == QStringLiteral("IMPOSSÍVEL"))
            textos << QStringLiteral("NoventenaImpossivel");
        if (a.novBloqueada && noventena == QLatin1String("BLOQUEADA"))
            textos << QStringLiteral("NoventenaBloqueada");
        if (a.novLiberada && noventena == QLatin1String("LIBERADA"))
            textos << QStringLiteral("NoventenaLiberada");
    }
    if (a.alertaHilton) {
        // "Ambos" turns on both checks.
        const bool semHilton = a.hiltonEscolhido == QStringLiteral("Não Hilton") || a.hiltonEscolhido == QLatin1String("Ambos");
        const bool comHilton = a.hiltonEscolhido == QLatin1String("Hilton") || a.hiltonEscolhido == QLatin1String("Ambos");
        if (comHilton && hilton.toUpper() == QLatin1String("HILTON"))
            textos << QStringLiteral("CotaHilton");
        if (semHilton && hilton.toUpper() == QStringLiteral("NÃO"))
            textos << QStringLiteral("SemHilton");
    }
    return textos;
}

} // namespace AlertasColeta
