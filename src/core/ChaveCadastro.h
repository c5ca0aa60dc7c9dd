#pragma once
#include <QString>
#include <QVariant>
#include <optional>

class FbConnection;

// A key that names a row of the registers (a producer's CPF/CNPJ, a state inscription, a farm's NIRF) names one
// thing whatever blanks stand around it. The database sets aside only the blanks after a text when it compares;
// keys that come from elsewhere (a package, an extract, an older database) may carry them before it too.
namespace ChaveCadastro {

// The key without the blanks at both ends: the spelling a key is stored and matched by.
QString semBrancos(const QString& chave);
// The same for a value read or brought in: no value stays none.
QVariant chaveGravada(const QVariant& valor);

// SQL true where the column holds the key of parameter `parametro` (given without blanks), whatever blanks stand
// around the stored one: the usual spelling is found through the column's index, one with blanks before it through
// the index's range of such spellings (blanks after a text count for nothing in the database's comparisons).
QString igualSemBrancosSql(const QString& coluna, const QString& parametro);

// SQL giving the number of digits in the text `expressao` (null for null). A stored CPF or CNPJ (11 or 14 digits), or
// a NIRF or an INCRA number (8 or 13), is told apart by it, whatever blanks, tabs or punctuation an older database or
// the database tool left around or between the digits; for the masked shapes the registers store it gives the
// answer their lengths gave.
QString quantosDigitosSql(const QString& expressao);

// The longest CPF/CNPJ a producer row holds: a longer key names no producer.
constexpr int kTamanhoCpfCnpj = 20;

// The local producer a CPF/CNPJ from elsewhere names: the one whose CPF/CNPJ equals it once the blanks at both ends
// of each are set aside; the lowest code when the database holds several. None when no producer has it. `exceto`
// leaves one producer out (the one being edited, when the question is whether another holds the key).
std::optional<int> produtorPorCpfCnpj(FbConnection& c, const QString& cpfCnpj, std::optional<int> exceto = {});

} // namespace ChaveCadastro
