/*
 * Matches register keys whatever spaces stand around them. semBrancos trims spaces at both ends.
 * The SQL builders let a query find a stored key whether it has leading spaces or not, and count
 * digits inside the database. produtorPorCpfCnpj combines both to find a producer by CPF/CNPJ.
 */
#include "ChaveCadastro.h"
#include "data/FbConnection.h"

namespace ChaveCadastro {

// Only the space character is trimmed, not tabs or other white space as QString::trimmed would; "
// 123 " gives "123".
QString semBrancos(const QString& chave)
{
    qsizetype inicio = 0, fim = chave.size();
    while (inicio < fim && chave.at(inicio) == u' ')
        ++inicio;
    while (fim > inicio && chave.at(fim - 1) == u' ')
        --fim;
    return chave.mid(inicio, fim - inicio);
}

QVariant chaveGravada(const QVariant& valor)
{
    return valor.isNull() ? valor : QVariant(semBrancos(valor.toString()));
}

// For column CPF_CGC and parameter C this gives (CPF_CGC = :C or (CPF_CGC starting with ' ' and
// trim(CPF_CGC) = :C)).
QString igualSemBrancosSql(const QString& coluna, const QString& parametro)
{
    return QStringLiteral("(%1 = :%2 or (%1 starting with ' ' and trim(%1) = :%2))").arg(coluna, parametro);
}

// For the text '12.3', the length is 4 and the length after ten nested replaces is 1, so the
// result is 4 - 1 = 3. A null text stays null through char_length.
QString quantosDigitosSql(const QString& expressao)
{
    // The engine has no pattern replace: the length less the length once each digit is taken out.
    QString semDigitos = expressao;
    for (char d = '0'; d <= '9'; ++d)
        semDigitos = QStringLiteral("replace(%1, '%2', '')").arg(semDigitos).arg(QLatin1Char(d));
    return QStringLiteral("(char_length(%1) - char_length(%2))").arg(expressao, semDigitos);
}

std::optional<int> produtorPorCpfCnpj(FbConnection& c, const QString& cpfCnpj, std::optional<int> exceto)
{
    const QString chave = semBrancos(cpfCnpj);
    // A key longer than any stored one cannot match, so no query is made.
    if (chave.size() > kTamanhoCpfCnpj)
        return std::nullopt;
    // Through the unique index on the CPF/CNPJ: neither spelling walks the table.
    const QVariant codigo =
        c.scalar("select min(COD_PROPRIETARIO) from PROPRIETARIOS\n"
                 "where " + igualSemBrancosSql("CPF_CGC", "C") + "\n"
                 "  and COD_PROPRIETARIO is distinct from :E",
                 {{"C", chave}, {"E", exceto ? QVariant(*exceto) : QVariant()}});
    // min() returns one row even when nothing matches, and that row holds null.
    if (codigo.isNull())
        return std::nullopt;
    return codigo.toInt();
}

} // namespace ChaveCadastro
