#include "AptasColadas.h"
#include "core/InscricaoEstadual.h"
#include "core/ParserComum.h"
#include "core/RotinasSisbov.h"

namespace AptasColadas {

namespace {

const QString kPar = QStringLiteral("  ");
const QChar kBarra = QLatin1Char('|');

bool iniciaPropriedade(const QString& linha)
{
    return linha.size() >= 3 && linha.at(2) == kBarra && ehUf(linha.left(2));
}

// Upper case, accents dropped, and whatever is not printable ASCII turned into a blank.
QString normalizar(const QString& linha)
{
    QString s = ParserComum::removerAcentos(linha).toUpper();
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            c = QLatin1Char(' ');
    return s;
}

// The text up to the next "|", the rest continuing after it; without a "|" the field is empty and the rest
// stays as it is.
QString proximoCampo(QString& resto)
{
    const qsizetype p = resto.indexOf(kBarra);
    if (p < 0)
        return QString();
    const QString campo = resto.left(p).trimmed();
    resto = resto.mid(p + 1);
    return campo;
}

QString cpfCnpj(const QString& palavra)
{
    QString digitos = ParserComum::soNumeros(palavra);
    if (digitos.isEmpty())
        return QString();
    if (digitos.size() < 11)
        digitos = digitos.rightJustified(11, QLatin1Char('0'));
    return ParserComum::formatarCpfCnpj(digitos);
}

LinhaApta produtor(const LinhaApta& fazenda, QString texto)
{
    LinhaApta r = fazenda;
    texto = texto.trimmed();
    // The last word is the CPF or CNPJ, the first the state inscription; the name lies between them.
    const qsizetype ultimo = texto.lastIndexOf(QLatin1Char(' '));
    r.CPF_CGC = cpfCnpj(texto.mid(ultimo + 1));
    texto = ultimo < 0 ? QString() : texto.left(ultimo).trimmed();
    const qsizetype primeiro = texto.indexOf(QLatin1Char(' '));
    const QString palavra = primeiro < 0 ? texto : texto.left(primeiro);
    QString inscricao = ParserComum::soNumeros(palavra);
    // A São Paulo rural producer's inscription begins with its "P".
    if (r.UF == QLatin1String("SP") && palavra.startsWith(QLatin1Char('P')) && !inscricao.isEmpty())
        inscricao.prepend(QLatin1Char('P'));
    r.INSCRICAO = inscricao.isEmpty() ? QString() : InscricaoEstadual::Formatar(inscricao, r.UF);
    texto = primeiro < 0 ? QString() : texto.mid(primeiro + 1).trimmed();
    const int letra = RotinasSisbov::PrimeiraLetraPalavra(texto);
    r.NOME_PRO = (letra > 0 ? texto.mid(letra - 1) : texto).left(2000).trimmed();
    return r;
}

} // namespace

bool ehUf(const QString& texto)
{
    static const QStringList ufs = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                    "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    return texto.size() == 2 && ufs.contains(texto);
}

QStringList juntarLinhas(const QStringList& linhas)
{
    QStringList out;
    for (const QString& bruta : linhas) {
        QString linha = bruta;
        linha.replace(kPar, QString(kBarra));
        if (linha.isEmpty())
            continue;
        if (iniciaPropriedade(linha)) {
            out << linha;
            continue;
        }
        if (out.isEmpty())
            continue;
        // Neither part holds two blanks in a row any more, so the only pair the join can make is at the seam.
        QString& atual = out.last();
        if (atual.endsWith(QLatin1Char(' ')) && linha.startsWith(QLatin1Char(' '))) {
            atual.chop(1);
            atual += kBarra;
            atual += QStringView(linha).mid(1);
        } else {
            atual += linha;
        }
    }
    return out;
}

Resultado produtores(const QStringList& linhasJuntas)
{
    Resultado r;
    for (qsizetype i = 0; i < linhasJuntas.size(); ++i) {
        const QString s = normalizar(linhasJuntas.at(i));
        LinhaApta fazenda;
        fazenda.UF = s.left(2);
        QString resto = s.mid(3);
        fazenda.ESTADO = proximoCampo(resto);
        fazenda.CIDADE = proximoCampo(resto);
        const QString id = proximoCampo(resto);
        fazenda.RAZAO_SOCIAL = proximoCampo(resto);
        if (!id.isEmpty()) {
            bool ok = false;
            const qint32 v = id.toInt(&ok);
            if (!ok) {
                r.linhas.clear();
                r.erro = QStringLiteral("A linha %1 não pôde ser lida: o ID \"%2\" da propriedade não é um número "
                                        "inteiro.\r\n\r\n%3")
                             .arg(i + 1)
                             .arg(id, linhasJuntas.at(i).left(200));
                return r;
            }
            fazenda.ID_SISBOV = v;
        }
        QStringList textos;
        for (const QString& t : resto.split(QLatin1Char('#')))
            if (!t.trimmed().isEmpty())
                textos << t;
        if (textos.isEmpty())
            textos << QString();
        for (const QString& t : textos)
            r.linhas.push_back(produtor(fazenda, t));
    }
    return r;
}

} // namespace AptasColadas
