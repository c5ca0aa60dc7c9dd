#include "core/InscricaoEstadual.h"

#include "core/RotinasSisbov.h"

#include <QHash>
#include <functional>
#include <initializer_list>

namespace InscricaoEstadual {

namespace {

int valor(QChar c) { return c.unicode() - u'0'; }

// Weighted sum of the first digits of d with the given weights, left to right.
int soma(QStringView d, std::initializer_list<int> pesos)
{
    int s = 0;
    qsizetype i = 0;
    for (int p : pesos)
        s += valor(d[i++]) * p;
    return s;
}

// Weighted sum of all of d with weights 2, 3, ... maxPeso counted from the rightmost digit,
// starting again at 2 after maxPeso (the common modulo-11 pattern).
int somaDaDireita(QStringView d, int maxPeso)
{
    int s = 0;
    int p = 2;
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        s += valor(d[i]) * p;
        p = p == maxPeso ? 2 : p + 1;
    }
    return s;
}

// Remainder 0 or 1 gives 0, otherwise 11 minus the remainder (equivalently: 11 - r, with 10 and
// 11 becoming 0). Most states use this rule.
int mod11(int s)
{
    const int r = s % 11;
    return r < 2 ? 0 : 11 - r;
}

// 11 - r, and 10 or 11 lose ten (Pernambuco's old layout, Rondônia).
int mod11Menos10(int s)
{
    const int d = 11 - s % 11;
    return d >= 10 ? d - 10 : d;
}

// Ten times the sum modulo 11, 10 becoming 0 (Alagoas, Rio Grande do Norte).
int mod11Vezes10(int s)
{
    const int r = (s * 10) % 11;
    return r == 10 ? 0 : r;
}

int mod10(int s)
{
    const int r = s % 10;
    return r == 0 ? 0 : 10 - r;
}

bool confere(QStringView d, qsizetype pos, int digito)
{
    return valor(d[pos]) == digito;
}

bool comecaCom(QStringView d, std::initializer_list<const char16_t*> prefixos)
{
    for (const char16_t* p : prefixos)
        if (d.startsWith(QStringView(p)))
            return true;
    return false;
}

const QString kDigitoErrado = QStringLiteral("Dígito verificador não confere.");

// A state's rule: accepted digit counts with their layouts, and the check of a digit string of one
// of those counts (empty = valid, else the reason).
struct Regra {
    QList<int> tamanhos;
    QStringList mascaras;   // '0' takes the next digit
    std::function<QString(QStringView)> checar;
};

// ---- the states ---------------------------------------------------------------------------------

QString checarAC(QStringView d)
{
    if (!d.startsWith(u"01"))
        return QStringLiteral("Inscrição Estadual do AC deve começar com 01.");
    if (!confere(d, 11, mod11(somaDaDireita(d.left(11), 9))) || !confere(d, 12, mod11(somaDaDireita(d.left(12), 9))))
        return kDigitoErrado;
    return {};
}

QString checarAL(QStringView d)
{
    if (!d.startsWith(u"24"))
        return QStringLiteral("Inscrição Estadual de AL deve começar com 24.");
    return confere(d, 8, mod11Vezes10(somaDaDireita(d.left(8), 9))) ? QString() : kDigitoErrado;
}

QString checarAP(QStringView d)
{
    if (!d.startsWith(u"03"))
        return QStringLiteral("Inscrição Estadual do AP deve começar com 03.");
    // The published ranges give a constant added to the sum and the digit used when 11 - r is 11.
    const int numero = d.left(8).toInt();
    int p = 0;
    int dd = 0;
    if (numero <= 3017000) {
        p = 5;
    } else if (numero <= 3019022) {
        p = 9;
        dd = 1;
    }
    int digito = 11 - (p + somaDaDireita(d.left(8), 9)) % 11;
    if (digito == 10)
        digito = 0;
    else if (digito == 11)
        digito = dd;
    return confere(d, 8, digito) ? QString() : kDigitoErrado;
}

QString checarAM(QStringView d)
{
    const int s = somaDaDireita(d.left(8), 9);
    int digito = s < 11 ? 11 - s : mod11(s);
    if (digito >= 10)
        digito = 0;
    return confere(d, 8, digito) ? QString() : kDigitoErrado;
}

QString checarBA(QStringView d)
{
    // The second check digit is computed first and enters the first one. The module follows the
    // first digit (8-digit numbers) or the second digit (9-digit numbers).
    const qsizetype n = d.size();
    const QChar chave = n == 8 ? d[0] : d[1];
    const bool modulo10 = QStringView(u"0123458").contains(chave);
    const auto dv = [&](int s) { return modulo10 ? mod10(s) : mod11(s); };
    const QStringView base = d.left(n - 2);
    const int segundo = dv(somaDaDireita(base, 9));
    const QString comSegundo = base.toString() + QChar(u'0' + segundo);
    const int primeiro = dv(somaDaDireita(comSegundo, 9));
    return confere(d, n - 2, primeiro) && confere(d, n - 1, segundo) ? QString() : kDigitoErrado;
}

QString checarDF(QStringView d)
{
    // 07 is the published prefix; 08 is accepted too so that a newer series is not refused (the
    // check digits still catch typing errors).
    if (!comecaCom(d, {u"07", u"08"}))
        return QStringLiteral("Inscrição Estadual do DF deve começar com 07.");
    if (!confere(d, 11, mod11(somaDaDireita(d.left(11), 9))) || !confere(d, 12, mod11(somaDaDireita(d.left(12), 9))))
        return kDigitoErrado;
    return {};
}

QString checarGO(QStringView d)
{
    const int prefixo = d.left(2).toInt();
    if (!(prefixo == 10 || prefixo == 11 || prefixo == 15 || (prefixo >= 20 && prefixo <= 29)))
        return QStringLiteral("Inscrição Estadual de GO deve começar com 10, 11, 15 ou 20 a 29.");
    const int numero = d.left(8).toInt();
    if (numero == 11094402)   // published exception: both 0 and 1 are valid
        return (d[8] == u'0' || d[8] == u'1') ? QString() : kDigitoErrado;
    const int r = somaDaDireita(d.left(8), 9) % 11;
    int digito;
    if (r == 0)
        digito = 0;
    else if (r == 1)
        digito = (numero >= 10103105 && numero <= 10119997) ? 1 : 0;
    else
        digito = 11 - r;
    return confere(d, 8, digito) ? QString() : kDigitoErrado;
}

// Nine digits, weights 9 to 2, remainder 0 or 1 gives 0, with an optional prefix rule.
std::function<QString(QStringView)> nove(QString uf, std::initializer_list<const char16_t*> prefixos, QString textoPrefixo)
{
    QStringList lista;
    for (const char16_t* p : prefixos)
        lista.append(QString::fromUtf16(p));
    return [uf, lista, textoPrefixo](QStringView d) -> QString {
        if (!lista.isEmpty()) {
            bool ok = false;
            for (const QString& p : lista)
                ok = ok || d.startsWith(p);
            if (!ok)
                return QStringLiteral("Inscrição Estadual %1 deve começar com %2.").arg(uf, textoPrefixo);
        }
        return confere(d, 8, mod11(somaDaDireita(d.left(8), 9))) ? QString() : kDigitoErrado;
    };
}

QString checarMT(QStringView d)
{
    return confere(d, 10, mod11(somaDaDireita(d.left(10), 9))) ? QString() : kDigitoErrado;
}

QString checarMG(QStringView d)
{
    // First digit: a 0 is put after the 3-digit municipality code, the digits are multiplied by
    // 1 and 2 alternately and the DIGITS of the products are added; the digit completes the sum to
    // the next ten.
    const QString trabalho = d.left(3).toString() + u'0' + d.mid(3, 8).toString();
    int s = 0;
    for (qsizetype i = 0; i < trabalho.size(); ++i) {
        const int produto = valor(trabalho[i]) * (i % 2 == 0 ? 1 : 2);
        s += produto / 10 + produto % 10;
    }
    const int primeiro = mod10(s);
    // Second digit: the 12 digits (first check digit included), weights 2 to 11 from the right.
    const int segundo = mod11(somaDaDireita(d.left(12), 11));
    return confere(d, 11, primeiro) && confere(d, 12, segundo) ? QString() : kDigitoErrado;
}

QString checarPR(QStringView d)
{
    if (!confere(d, 8, mod11(somaDaDireita(d.left(8), 7))) || !confere(d, 9, mod11(somaDaDireita(d.left(9), 7))))
        return kDigitoErrado;
    return {};
}

QString checarPE(QStringView d)
{
    if (d.size() == 9) {   // eFisco layout: two digits
        if (!confere(d, 7, mod11(somaDaDireita(d.left(7), 9))) || !confere(d, 8, mod11(somaDaDireita(d.left(8), 9))))
            return kDigitoErrado;
        return {};
    }
    // Older CACEPE layout of 14 digits.
    const int s = soma(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2});
    return confere(d, 13, mod11Menos10(s)) ? QString() : kDigitoErrado;
}

QString checarRJ(QStringView d)
{
    return confere(d, 7, mod11(somaDaDireita(d.left(7), 7))) ? QString() : kDigitoErrado;
}

QString checarRN(QStringView d)
{
    if (!d.startsWith(u"20"))
        return QStringLiteral("Inscrição Estadual do RN deve começar com 20.");
    const qsizetype n = d.size();
    return confere(d, n - 1, mod11Vezes10(somaDaDireita(d.left(n - 1), 10))) ? QString() : kDigitoErrado;
}

QString checarRS(QStringView d)
{
    return confere(d, 9, mod11(somaDaDireita(d.left(9), 9))) ? QString() : kDigitoErrado;
}

QString checarRO(QStringView d)
{
    if (d.size() == 9)   // before August 2000: municipality (3) + company (5) + digit; only the company counts
        return confere(d, 8, mod11Menos10(somaDaDireita(d.mid(3, 5), 9))) ? QString() : kDigitoErrado;
    return confere(d, 13, mod11Menos10(somaDaDireita(d.left(13), 9))) ? QString() : kDigitoErrado;
}

QString checarRR(QStringView d)
{
    if (!d.startsWith(u"24"))
        return QStringLiteral("Inscrição Estadual de RR deve começar com 24.");
    return confere(d, 8, soma(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9) ? QString() : kDigitoErrado;
}

// São Paulo, trade and industry: digit 9 over the first 8, digit 12 over the first 11; each is the
// last figure of the remainder modulo 11.
QString checarSP(QStringView d)
{
    const int primeiro = soma(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
    const int segundo = soma(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
    return confere(d, 8, primeiro) && confere(d, 11, segundo) ? QString() : kDigitoErrado;
}

// São Paulo rural producer ("P" + 12 digits): digit 9 over the first 8, as above.
QString checarSPRural(QStringView d)
{
    return confere(d, 8, soma(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10) ? QString() : kDigitoErrado;
}

QString checarTO(QStringView d)
{
    if (d.size() == 9)
        return confere(d, 8, mod11(somaDaDireita(d.left(8), 9))) ? QString() : kDigitoErrado;
    // Older 11-digit layout: digits 3 and 4 give the kind of company and stay out of the sum.
    if (!comecaCom(d.mid(2, 2), {u"01", u"02", u"03", u"99"}))
        return QStringLiteral("Inscrição Estadual do TO: os dígitos 3 e 4 devem ser 01, 02, 03 ou 99.");
    const QString base = d.left(2).toString() + d.mid(4, 6).toString();
    return confere(d, 10, mod11(somaDaDireita(base, 9))) ? QString() : kDigitoErrado;
}

const QHash<QString, Regra>& regras()
{
    static const QHash<QString, Regra> r = {
        {QStringLiteral("AC"), {{13}, {QStringLiteral("00.000.000/000-00")}, checarAC}},
        {QStringLiteral("AL"), {{9}, {QStringLiteral("000000000")}, checarAL}},
        {QStringLiteral("AM"), {{9}, {QStringLiteral("00.000.000-0")}, checarAM}},
        {QStringLiteral("AP"), {{9}, {QStringLiteral("000000000")}, checarAP}},
        {QStringLiteral("BA"), {{8, 9}, {QStringLiteral("000000-00"), QStringLiteral("0000000-00")}, checarBA}},
        {QStringLiteral("CE"), {{9}, {QStringLiteral("00000000-0")}, nove(QStringLiteral("do CE"), {}, {})}},
        {QStringLiteral("DF"), {{13}, {QStringLiteral("00000000000-00")}, checarDF}},
        {QStringLiteral("ES"), {{9}, {QStringLiteral("000.000.00-0")}, nove(QStringLiteral("do ES"), {}, {})}},
        {QStringLiteral("GO"), {{9}, {QStringLiteral("00.000.000-0")}, checarGO}},
        {QStringLiteral("MA"), {{9}, {QStringLiteral("000000000")}, nove(QStringLiteral("do MA"), {u"12"}, QStringLiteral("12"))}},
        {QStringLiteral("MG"), {{13}, {QStringLiteral("000.000.000/0000")}, checarMG}},
        {QStringLiteral("MS"), {{9}, {QStringLiteral("00.000.000-0")}, nove(QStringLiteral("de MS"), {u"28", u"50"}, QStringLiteral("28 ou 50"))}},
        {QStringLiteral("MT"), {{11}, {QStringLiteral("0000000000-0")}, checarMT}},
        {QStringLiteral("PA"), {{9}, {QStringLiteral("00-000000-0")}, nove(QStringLiteral("do PA"), {u"15"}, QStringLiteral("15"))}},
        {QStringLiteral("PB"), {{9}, {QStringLiteral("00000000-0")}, nove(QStringLiteral("da PB"), {}, {})}},
        {QStringLiteral("PE"), {{9, 14}, {QStringLiteral("0000000-00"), QStringLiteral("00.0.000.0000000-0")}, checarPE}},
        {QStringLiteral("PI"), {{9}, {QStringLiteral("000000000")}, nove(QStringLiteral("do PI"), {}, {})}},
        {QStringLiteral("PR"), {{10}, {QStringLiteral("00000000-00")}, checarPR}},
        {QStringLiteral("RJ"), {{8}, {QStringLiteral("00.000.00-0")}, checarRJ}},
        {QStringLiteral("RN"), {{9, 10}, {QStringLiteral("00.000.000-0"), QStringLiteral("00.0.000.000-0")}, checarRN}},
        {QStringLiteral("RO"), {{9, 14}, {QStringLiteral("000.00000-0"), QStringLiteral("0000000000000-0")}, checarRO}},
        {QStringLiteral("RR"), {{9}, {QStringLiteral("00000000-0")}, checarRR}},
        {QStringLiteral("RS"), {{10}, {QStringLiteral("000/0000000")}, checarRS}},
        {QStringLiteral("SC"), {{9}, {QStringLiteral("000.000.000")}, nove(QStringLiteral("de SC"), {}, {})}},
        {QStringLiteral("SE"), {{9}, {QStringLiteral("00000000-0")}, nove(QStringLiteral("de SE"), {}, {})}},
        {QStringLiteral("SP"), {{12}, {QStringLiteral("000.000.000.000")}, checarSP}},
        {QStringLiteral("TO"), {{9, 11}, {QStringLiteral("00.000.000-0"), QStringLiteral("00000000000")}, checarTO}},
    };
    return r;
}

QString aplicar(const QString& digitos, const QString& mascara)
{
    QString r;
    qsizetype k = 0;
    for (QChar c : mascara)
        r.append(c == u'0' ? digitos.at(k++) : c);
    return r;
}

QString listaTamanhos(const QList<int>& t)
{
    if (t.size() == 1)
        return QString::number(t.first());
    return QStringLiteral("%1 ou %2").arg(t.at(0)).arg(t.at(1));
}

// A text that is a São Paulo rural producer's number: "P" first, then digits and punctuation.
bool ehRuralSP(const QString& aparado, const QString& uf)
{
    return uf == u"SP" && aparado.startsWith(u'P', Qt::CaseInsensitive);
}

QString ufNormalizada(const QString& uf) { return uf.trimmed().toUpper(); }

} // namespace

const QStringList& Estados()
{
    static const QStringList e = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
        QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
        QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
        QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
        QStringLiteral("SP"), QStringLiteral("TO")};
    return e;
}

bool EhIsento(const QString& texto)
{
    return texto.trimmed().compare(u"ISENTO", Qt::CaseInsensitive) == 0;
}

QString Formatar(const QString& texto, const QString& uf)
{
    if (EhIsento(texto))
        return QStringLiteral("ISENTO");
    const QString estado = ufNormalizada(uf);
    const auto it = regras().constFind(estado);
    if (it == regras().constEnd())
        return texto;
    QString d = RotinasSisbov::SoNumeros(texto);
    if (ehRuralSP(texto.trimmed(), estado))
        return d.size() == 12 ? aplicar(d, QStringLiteral("P-00000000.0/000")) : texto;
    if (estado == u"MT" && !d.isEmpty() && d.size() < 11)
        d = d.rightJustified(11, u'0');
    const qsizetype k = it->tamanhos.indexOf(int(d.size()));
    return k < 0 ? texto : aplicar(d, it->mascaras.at(k));
}

QString Validar(const QString& texto, const QString& uf)
{
    const QString estado = ufNormalizada(uf);
    const auto it = regras().constFind(estado);
    if (it == regras().constEnd())
        return QStringLiteral("UF inválida: \"%1\".").arg(uf);
    const QString aparado = texto.trimmed();
    if (aparado.isEmpty())
        return QStringLiteral("Inscrição Estadual não informada.");
    if (EhIsento(aparado))
        return {};
    const bool rural = ehRuralSP(aparado, estado);
    for (qsizetype i = rural ? 1 : 0; i < aparado.size(); ++i) {
        const QChar c = aparado.at(i);
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'/' && c != u' ')
            return QStringLiteral("Inscrição Estadual contém caracteres inválidos.");
    }
    QString d = RotinasSisbov::SoNumeros(aparado);
    if (d.isEmpty())
        return QStringLiteral("Inscrição Estadual não informada.");
    // Zeros alone would pass most modulo-11 rules; no state issues such a number.
    if (d.count(u'0') == d.size())
        return QStringLiteral("Inscrição Estadual inválida.");
    if (rural) {
        if (d.size() != 12)
            return QStringLiteral("Inscrição Estadual de produtor rural de SP deve ter P e 12 dígitos.");
        return checarSPRural(d);
    }
    if (estado == u"MT") {
        if (d.size() > 11)
            return QStringLiteral("Inscrição Estadual de MT deve ter até 11 dígitos.");
        d = d.rightJustified(11, u'0');
    }
    if (!it->tamanhos.contains(int(d.size())))
        return QStringLiteral("Inscrição Estadual de %1 deve ter %2 dígitos.").arg(estado, listaTamanhos(it->tamanhos));
    return it->checar(d);
}

} // namespace InscricaoEstadual
