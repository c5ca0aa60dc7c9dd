/*
 * Fixed strings for the about box: each inline function returns a literal, so changing what the
 * program reports means editing here and rebuilding.
 */
#pragma once
#include <QString>

// The program's version data (what the about box shows).
namespace VersaoPrograma {
inline QString ProductName() { return QStringLiteral("Telva - Versão ERAs"); }
inline QString CompanyName() { return QStringLiteral("Telva Sistemas Rurais"); }
// Dotted, as UpdateDescription::compararVersoes expects; VersaoProduto below is free display text
// and not in that form.
inline QString FileVersion() { return QStringLiteral("3.0.51.3"); }
inline QString InternalName() { return QStringLiteral("Telva"); }
inline QString LegalTrademarks() { return QStringLiteral("Telva"); }
inline QString OriginalFilename() { return QStringLiteral("telva"); }
inline QString Comments() { return QStringLiteral("Rastreabilidade SISBOV para propriedades certificadas (ERAS)."); }
inline QString VersaoProduto() { return QStringLiteral("3.0 - In 51 Update 3 (03/09/2019)"); }
inline QString Contato()
{
    return QStringLiteral("Suporte técnico: procure o fornecedor do sistema\n"
                          "ou a certificadora que indicou o Telva.");
}
} // namespace VersaoPrograma
