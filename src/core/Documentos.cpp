#include "core/Documentos.h"

#include "core/RotinasSisbov.h"

namespace Documentos {

namespace {

int valor(QChar c) { return c.unicode() - u'0'; }

// Modulo-11 digit with the weights running down to 2 from the left; remainders 0 and 1 give 0.
int digitoModulo11(QStringView d, std::initializer_list<int> pesos)
{
    int soma = 0;
    qsizetype i = 0;
    for (int p : pesos)
        soma += valor(d[i++]) * p;
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

bool todosIguais(const QString& d)
{
    return !d.isEmpty() && d.count(d.at(0)) == d.size();
}

QChar ch(int digito) { return QChar(u'0' + digito); }

} // namespace

QString Digitos(const QString& texto)
{
    return RotinasSisbov::SoNumeros(texto);
}

TipoDocumento TipoPelosDigitos(const QString& texto)
{
    switch (Digitos(texto).size()) {
    case 11:
        return TipoDocumento::Cpf;
    case 14:
        return TipoDocumento::Cnpj;
    default:
        return TipoDocumento::Nenhum;
    }
}

TipoDocumento TipoPeloTextoGravado(const QString& cpfCgc)
{
    return TipoPelosDigitos(cpfCgc) == TipoDocumento::Cpf ? TipoDocumento::Cpf : TipoDocumento::Cnpj;
}

bool CpfValido(const QString& texto)
{
    const QString d = Digitos(texto);
    if (d.size() != 11 || todosIguais(d))
        return false;
    const int d1 = digitoModulo11(d, {10, 9, 8, 7, 6, 5, 4, 3, 2});
    const int d2 = digitoModulo11(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return d.at(9) == ch(d1) && d.at(10) == ch(d2);
}

bool CnpjValido(const QString& texto)
{
    const QString d = Digitos(texto);
    if (d.size() != 14 || todosIguais(d))
        return false;
    const int d1 = digitoModulo11(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    const int d2 = digitoModulo11(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return d.at(12) == ch(d1) && d.at(13) == ch(d2);
}

QString ValidarCpfCnpj(const QString& texto)
{
    const QString d = Digitos(texto);
    if (d.size() > 11) {
        if (d.size() != 14)
            return QStringLiteral("CNPJ deve ter 14 dígitos.");
        if (todosIguais(d))
            return QStringLiteral("CNPJ inválido: todos os dígitos são iguais.");
        if (!CnpjValido(d))
            return QStringLiteral("Dígito verificador do CNPJ não confere.");
        return {};
    }
    if (d.size() != 11)
        return QStringLiteral("CPF deve ter 11 dígitos.");
    if (todosIguais(d))
        return QStringLiteral("CPF inválido: todos os dígitos são iguais.");
    if (!CpfValido(d))
        return QStringLiteral("Dígito verificador do CPF não confere.");
    return {};
}

QString FormatarCpf(const QString& texto)
{
    const QString d = Digitos(texto);
    if (d.size() != 11)
        return texto;
    return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
}

QString FormatarCnpj(const QString& texto)
{
    const QString d = Digitos(texto);
    if (d.size() != 14)
        return texto;
    return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
}

QString FormatarCpfCnpj(const QString& texto)
{
    switch (TipoPelosDigitos(texto)) {
    case TipoDocumento::Cpf:
        return FormatarCpf(texto);
    case TipoDocumento::Cnpj:
        return FormatarCnpj(texto);
    default:
        return texto;
    }
}

} // namespace Documentos
