#pragma once
#include <QString>

// CPF and CNPJ of producers, slaughterhouses and tag makers: check digits (modulo 11, as the
// Receita Federal publishes them) and the punctuated forms the register screens store.
namespace Documentos {

// Masks of the register boxes (the literal characters are kept in the stored text).
inline const QString MascaraCpf = QStringLiteral("000.000.000-00;1;_");
inline const QString MascaraCnpj = QStringLiteral("00.000.000/0000-00;1;_");

enum class TipoDocumento { Nenhum, Cpf, Cnpj };

// The digits of the text (punctuation, blanks and mask placeholders dropped).
QString Digitos(const QString& texto);

// Cpf for 11 digits, Cnpj for 14, Nenhum otherwise.
TipoDocumento TipoPelosDigitos(const QString& texto);

// The person kind of a stored CPF_CGC, judged by its digits: 11 are a CPF, anything else is taken as a company.
// For the masked shapes the register stores (14 and 18 characters) that is what their length says; a value an
// older database or the database tool left without punctuation, or with a tab or another blank around it, is
// judged by the number it holds.
TipoDocumento TipoPeloTextoGravado(const QString& cpfCgc);

// Check digits right and not all digits equal. The text may carry punctuation.
bool CpfValido(const QString& texto);
bool CnpjValido(const QString& texto);

// The check run when the CPF/CNPJ box is left: more than 11 digits are tested as a CNPJ, up to 11
// as a CPF. Empty text = valid; otherwise the reason, shown after "CPF/CNPJ está incorreto: ".
QString ValidarCpfCnpj(const QString& texto);

// "000.000.000-00" and "00.000.000/0000-00" from the digits; the text comes back unchanged when
// it does not hold exactly 11 (CPF) or 14 (CNPJ) digits.
QString FormatarCpf(const QString& texto);
QString FormatarCnpj(const QString& texto);
QString FormatarCpfCnpj(const QString& texto);   // by digit count

} // namespace Documentos
