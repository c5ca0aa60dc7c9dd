#include "core/RotinasSisbov.h"

#include <cmath>
#include <limits>

namespace RotinasSisbov {

namespace {

// Trims every character up to the blank, control characters included (pasted names carry tabs).
QString aparar(const QString& s)
{
    qsizetype ini = 0;
    qsizetype fim = s.size();
    while (ini < fim && s.at(ini).unicode() <= u' ')
        ++ini;
    while (fim > ini && s.at(fim - 1).unicode() <= u' ')
        --fim;
    return s.mid(ini, fim - ini);
}

bool ehDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// Check digit of exactly 14 digits.
QChar digitoDe14(QStringView d14)
{
    static constexpr int pesos[14] = {7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 14; ++i)
        soma += (d14[i].unicode() - u'0') * pesos[i];
    const int digito = 11 - soma % 11;
    return QChar(u'0' + (digito >= 10 ? 0 : digito));
}

// A moment as milliseconds on a plain calendar, without time zones or daylight saving: dates are
// stored as they read on the wall clock, and an age must not lose a day to a skipped hour.
qint64 instante(const QDateTime& m)
{
    return m.date().toJulianDay() * qint64(86400000) + m.time().msecsSinceStartOfDay();
}

QDateTime semFuso(const QDateTime& m)
{
    return QDateTime(m.date(), m.time(), Qt::UTC);
}

} // namespace

// ---- digits and numbers -------------------------------------------------------------------------

QString SoNumeros(const QString& Texto)
{
    QString r;
    r.reserve(Texto.size());
    for (QChar c : Texto)
        if (ehDigito(c))
            r.append(c);
    return r;
}

qint64 TextoParaInt64(const QString& Texto, bool* ok)
{
    if (ok)
        *ok = false;
    qsizetype i = 0;
    const qsizetype n = Texto.size();
    while (i < n && Texto.at(i) == u' ')
        ++i;
    bool negativo = false;
    if (i < n && (Texto.at(i) == u'+' || Texto.at(i) == u'-')) {
        negativo = Texto.at(i) == u'-';
        ++i;
    }
    if (i >= n)
        return 0;
    // Accumulate as a negative value so that the smallest 64-bit number fits.
    qint64 valor = 0;
    constexpr qint64 minimo = std::numeric_limits<qint64>::min();
    for (; i < n; ++i) {
        const QChar c = Texto.at(i);
        if (!ehDigito(c))
            return 0;
        const int d = c.unicode() - u'0';
        if (valor < (minimo + d) / 10)
            return 0;
        valor = valor * 10 - d;
    }
    if (!negativo) {
        if (valor == minimo)
            return 0;
        valor = -valor;
    }
    if (ok)
        *ok = true;
    return valor;
}

bool EhNumero(const QString& Texto)
{
    bool ok = false;
    TextoParaInt64(Texto, &ok);
    return ok;
}

// ---- SISBOV numbers -----------------------------------------------------------------------------

QString DigitoSisbov(const QString& Texto)
{
    const QString d = SoNumeros(Texto);
    if (d.size() < 14)
        return {};
    return QString(digitoDe14(QStringView(d).left(14)));
}

QString DigitoSisbovNum(qint64 Numero)
{
    if (Numero < 0)
        return {};
    const QString s = QString::number(Numero);
    if (s.size() < 14)
        return {};
    return QString(digitoDe14(QStringView(s).left(14)));
}

QString NumSisbovNum(qint64 Numero)
{
    const QString d = DigitoSisbovNum(Numero);
    if (d.isEmpty())
        return {};
    return QString::number(Numero).left(14) + d;
}

bool SisbovValido(const QString& Sisbov)
{
    const QString d = SoNumeros(Sisbov);
    return d.size() == 15 && d.at(14) == digitoDe14(QStringView(d).left(14));
}

bool SisbovValidoNumero(qint64 Sisbov)
{
    if (Sisbov < 0)
        return false;
    const QString s = QString::number(Sisbov);
    return s.size() == 15 && s.at(14) == digitoDe14(QStringView(s).left(14));
}

QString AplicarMascara(const QString& Texto, const QString& Mascara)
{
    const QString d = SoNumeros(Texto);
    if (d.size() != Mascara.count(u'*'))
        return Texto;
    QString r;
    r.reserve(Mascara.size());
    qsizetype k = 0;
    for (QChar c : Mascara)
        r.append(c == u'*' ? d.at(k++) : c);
    return r;
}

QString FormatarNumero(qint64 Numero, const QString& Formato)
{
    QString digitos = Numero < 0 ? QString::number(Numero).mid(1) : QString::number(Numero);
    if (Numero == 0)
        digitos.clear();   // "0" places print zeros; no digit of its own
    QString r;
    qsizetype k = digitos.size();
    qsizetype primeiroLugar = -1;
    for (qsizetype i = Formato.size() - 1; i >= 0; --i) {
        const QChar c = Formato.at(i);
        if (c == u'0') {
            r.prepend(k > 0 ? digitos.at(--k) : QChar(u'0'));
            primeiroLugar = i;
        } else {
            r.prepend(c);
        }
    }
    if (k > 0) {
        // Surplus digits stand just before the first digit place.
        const qsizetype pos = primeiroLugar < 0 ? r.size() : primeiroLugar;
        r.insert(pos, digitos.left(k));
    }
    if (Numero < 0)
        r.prepend(u'-');
    return r;
}

QString FormatarSisbovFaixa(const QString& Texto)
{
    return AplicarMascara(Texto, QStringLiteral("*** ** ***  ***.*** - *"));
}

QString FormatarSisbovGrade(qint64 Numero)
{
    return FormatarNumero(Numero, QStringLiteral("00  00  0000  000000 - 0"));
}

QString FormatarSisbovExtrato(qint64 Numero)
{
    return FormatarNumero(Numero, QStringLiteral("000  00  000  000 000 - 0"));
}

QString ManejoDoSisbov(const QString& Sisbov)
{
    const QString d = SoNumeros(Sisbov);
    if (d.size() < 14)
        return {};
    return d.mid(8, 6);
}

// ---- NIRF ---------------------------------------------------------------------------------------

bool DigitoNirf(const QString& snirf)
{
    if (snirf.isEmpty())
        return false;
    bool ok = false;
    const qint64 n = TextoParaInt64(snirf, &ok);
    if (!ok || n < 0)
        return false;
    const qint64 base = n / 10;
    const QString b = QString::number(base).rightJustified(7, u'0');
    // The seventh character weighs 2, the sixth 3, ... the first 8.
    int soma = 0;
    for (int i = 0; i < 7; ++i)
        soma += (b.at(i).unicode() - u'0') * (8 - i);
    const int r = soma % 11;
    const int digito = r <= 1 ? 0 : 11 - r;
    return base * 10 + digito == n;
}

// ---- registry dates -----------------------------------------------------------------------------

namespace {
bool formaDataSisbov(const QString& Data)
{
    return Data.size() == 10 && Data.at(4) == u'-';
}
} // namespace

QDate DataSisbovDate(const QString& Data)
{
    if (!formaDataSisbov(Data))
        return {};
    const QStringView v(Data);
    for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!ehDigito(v[i]))
            return {};
    const int ano = v.mid(0, 4).toInt();
    const int mes = v.mid(5, 2).toInt();
    const int dia = v.mid(8, 2).toInt();
    return QDate(ano, mes, dia);   // null when impossible (month 13, 30 February, ...)
}

QString DataSisbovStr(const QString& Data)
{
    if (!formaDataSisbov(Data))
        return {};
    return Data.mid(8, 2) + u'/' + Data.mid(5, 2) + u'/' + Data.left(4);
}

QString DataSisbovString(const QString& Data)
{
    return DataSisbovStr(Data);
}

// ---- day counts and ages ------------------------------------------------------------------------

QString DifDias(const QDateTime& DataVenc, const QDateTime& DataAtual)
{
    const double dias = std::abs(double(instante(DataAtual) - instante(DataVenc))) / 86400000.0;
    return QString::number(qint64(std::round(dias / 30.0)));
}

bool NumeroPar(qint64 Numero) { return Numero % 2 == 0; }
bool NumeroImPar(qint64 Numero) { return Numero % 2 != 0; }

double telva_meses(const QDateTime& T1, const QDateTime& T2, bool Truncar)
{
    Q_UNUSED(Truncar);
    // The dates decide validity: a local midnight that daylight saving skipped (Brazil, until
    // 2019) is an invalid QDateTime but still a birth date.
    if (!T1.date().isValid() || !T2.date().isValid())
        return 0.0;
    QDateTime inicio = semFuso(T1);
    QDateTime fim = semFuso(T2);
    if (instante(inicio) > instante(fim))
        std::swap(inicio, fim);
    const qint64 tFim = instante(fim);
    int meses = 0;
    QDateTime atual = inicio;
    for (;;) {
        // addMonths clips the day to the target month; stepping from the clipped date keeps it clipped.
        const QDateTime proximo = atual.addMonths(1);
        if (instante(proximo) > tFim)
            break;
        atual = proximo;
        ++meses;
    }
    const qint64 dias = (tFim - instante(atual)) / qint64(86400000);
    return meses + dias / 100.0;
}

double telva_meses(const QDate& T1, const QDate& T2, bool Truncar)
{
    return telva_meses(QDateTime(T1, QTime(0, 0), Qt::UTC), QDateTime(T2, QTime(0, 0), Qt::UTC), Truncar);
}

QString telva_eraanimal(int Idade)
{
    if (Idade < 0)
        return {};
    if (Idade <= 12)
        return QStringLiteral("0 a 12 Meses");
    if (Idade <= 24)
        return QStringLiteral("13 a 24 Meses");
    if (Idade <= 36)
        return QStringLiteral("25 a 36 Meses");
    return QStringLiteral("+36 Meses");
}

QString telva_hilton(int Idade, int Identificado, int MaxIdade, int MaxIdentificado)
{
    if (Idade > MaxIdade || Identificado > MaxIdentificado)
        return QStringLiteral("NÃO");
    return QStringLiteral("HILTON");
}

// ---- words and names ----------------------------------------------------------------------------

QString UltimaPalavra(const QString& Name)
{
    return Name.mid(Name.lastIndexOf(u' ') + 1);
}

int PrimeiraLetraPalavra(const QString& Palavra)
{
    for (qsizetype i = 0; i < Palavra.size(); ++i) {
        const QChar c = Palavra.at(i);
        if (c >= u'A' && c <= u'Z')
            return int(i + 1);
    }
    return 0;
}

QString AjustaStr(const QString& str, int tam)
{
    if (tam <= 0)
        return {};
    return str.leftJustified(tam, u' ', true);
}

QString TrocaCaracterEspecial(const QString& aTexto, bool aLimExt)
{
    static const QString de = QStringLiteral("áàãâäÁÀÃÂÄéèÉÈíìÍÌóòöõôÓÒÖÕÔúùüÚÙÜçÇñÑ");
    static const QString para = QStringLiteral("aaaaaAAAAAeeEEiiIIoooooOOOOOuuuUUUcCnN");
    static const QString simbolos = QStringLiteral("<>!@#$%¨&*()_+={}[]?;:,|*\"~^´`¨æÆøØ£ƒªº¿®½¼ßµþýÝ");
    QString r;
    r.reserve(aTexto.size());
    for (QChar c : aTexto) {
        const qsizetype k = de.indexOf(c);
        if (k >= 0) {
            r.append(para.at(k));
            continue;
        }
        if (aLimExt && simbolos.contains(c))
            continue;
        r.append(c);
    }
    return r;
}

QStringList SeparaNomes(const QString& Nome, QStringList n)
{
    QString resto = aparar(Nome);
    while (!resto.isEmpty()) {
        const qsizetype p = resto.indexOf(u' ');
        if (p < 0) {
            n.append(aparar(resto));
            break;
        }
        n.append(aparar(resto.left(p)));
        resto = aparar(resto.mid(p + 1));
    }
    return n;
}

int VerTamanhoNome(const QStringList& Nomes)
{
    int total = 0;
    int naoVazias = 0;
    for (const QString& p : Nomes) {
        const QString t = aparar(p);
        total += int(t.size());
        if (!t.isEmpty())
            ++naoVazias;
    }
    return total + naoVazias - 1;
}

int ObterMaiorNome(const QStringList& Nomes)
{
    const int n = int(Nomes.size());
    if (n < 4)
        return 0;
    static const QStringList ligacoes = {QStringLiteral("DA"), QStringLiteral("DAS"), QStringLiteral("DE"),
                                         QStringLiteral("DO"), QStringLiteral("DOS"), QStringLiteral("E")};
    int escolhida = -1;
    qsizetype maior = -1;
    for (int i = 2; i <= n - 2; ++i) {
        const QString& p = Nomes.at(i);
        if (ligacoes.contains(p, Qt::CaseInsensitive))
            continue;
        if (p.size() > maior) {
            maior = p.size();
            escolhida = i;
        }
    }
    return escolhida < 0 ? 0 : escolhida;
}

QString ReduzNome(QStringList Nomes, int TamanhoMaximo)
{
    const int n = int(Nomes.size());
    if (n > 0) {
        int i = 0;
        // First pass: abbreviate to the initial and a dot (two-letter words vanish into a blank).
        while (VerTamanhoNome(Nomes) > TamanhoMaximo) {
            const int k = ObterMaiorNome(Nomes);
            const QString p = Nomes.at(k);
            Nomes[k] = p.size() == 2 ? QStringLiteral(" ") : p.left(1) + u'.';
            if (++i > n - 2)
                break;
        }
        // Second pass: blank whole words.
        while (VerTamanhoNome(Nomes) > TamanhoMaximo) {
            Nomes[ObterMaiorNome(Nomes)] = QStringLiteral(" ");
            if (++i > n)
                break;
        }
    }
    QString r;
    for (const QString& p : Nomes)
        if (!p.isEmpty())
            r += p + u' ';
    return aparar(r);
}

QString NomeAbreviado(const QString& Nome, int TamanhoMaximo)
{
    const QString nome = aparar(Nome);
    if (nome.size() <= TamanhoMaximo)
        return nome;
    if (TamanhoMaximo <= 0)
        return {};
    const QString r = ReduzNome(SeparaNomes(nome), TamanhoMaximo);
    return r.size() > TamanhoMaximo ? r.left(TamanhoMaximo) : r;
}

// ---- breeds -------------------------------------------------------------------------------------

QString RetornaRacaDescricao(const QString& raca, const QList<Raca>& racas)
{
    if (raca.isEmpty())
        return raca;
    for (const Raca& r : racas)
        if (r.descricao.startsWith(raca, Qt::CaseInsensitive))
            return r.codigo;
    return raca;
}

QString RetornaRacaCodigo(const QString& raca, const QList<Raca>& racas)
{
    if (raca.isEmpty())
        return raca;
    for (const Raca& r : racas)
        if (r.codigo.startsWith(raca, Qt::CaseInsensitive))
            return r.descricao;
    return raca;
}

} // namespace RotinasSisbov
