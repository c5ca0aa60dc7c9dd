#include "ChaveCadastro.h"
#include "data/FbConnection.h"

namespace ChaveCadastro {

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
    if (chave.size() > kTamanhoCpfCnpj)
        return std::nullopt;
    // The equality finds the usual spelling through the unique index (blanks after it count for nothing there);
    // a row with blanks before its CPF/CNPJ lies in the index's range of texts that start with a blank, so
    // neither branch walks the table.
    const QVariant codigo =
        c.scalar("select min(COD_PROPRIETARIO) from PROPRIETARIOS\n"
                 "where (CPF_CGC = :C or (CPF_CGC starting with ' ' and trim(CPF_CGC) = :C))\n"
                 "  and COD_PROPRIETARIO is distinct from :E",
                 {{"C", chave}, {"E", exceto ? QVariant(*exceto) : QVariant()}});
    if (codigo.isNull())
        return std::nullopt;
    return codigo.toInt();
}

} // namespace ChaveCadastro
