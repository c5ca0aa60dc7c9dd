#include "ListaNumeros.h"
#include "core/RotinasSisbov.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/TextoLista.h"
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <memory>

namespace ListaNumeros {

const QString kIncorreto = QStringLiteral("Número Incorreto");
const QString kNaoEncontrado = QStringLiteral("Não encontrado");
const QString kCancelado = QStringLiteral("Brinco Cancelado");
const QString kEstoque = QStringLiteral("Brinco no Estoque");
const QString kUtilizado = QStringLiteral("Brinco Utilizado");
const QString kSemManejo = QStringLiteral("Nenhum SISBOV encontrado com esse MANEJO");

namespace {

// Values per statement: well under the 1,500 a Firebird IN list takes, and few enough that binding them by
// name stays cheap. Every batch is padded to this size with its own last value, so one prepared statement
// serves them all.
constexpr int kLote = 250;

QString marcadores(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QString(":P%1").arg(i);
    return l.join(", ");
}

const char* const kRfidAtivo =
    "(select first 1 r.RFID from RFID_SISBOV r where r.NRO_SISBOV = a.NRO_SISBOV and r.ATIVO = 'S' order by r.ID desc)";

// Runs `sql` (with the IN list written as "#LISTA#") once per batch of `valores`; `linha` gets each row and
// returns false to stop everything.
template <typename T>
bool emLotes(FbConnection& c, const QString& sql, const QList<T>& valores,
             const std::function<bool(const QVariantList&)>& linha)
{
    if (valores.isEmpty())
        return true;
    FbStatement st(c, QString(sql).replace("#LISTA#", marcadores(kLote)));
    for (qsizetype i = 0; i < valores.size(); i += kLote) {
        for (int k = 0; k < kLote; ++k)
            st.setParam(QString("P%1").arg(k), QVariant::fromValue(valores.at(std::min(i + k, valores.size() - 1))));
        bool seguir = true;
        st.query([&](QVariantList& l) {
            seguir = linha(l);
            return seguir;
        });
        if (!seguir)
            return false;
    }
    return true;
}

struct Animal {
    qint64 nro = 0;
    QString utilizado, manejo, rfid;
};

// Texts of other programs may hold very long lines (the number tools read any text), so a line is bounded only
// by the file's size.
TextoLista::Limites limites() { return {kTamanhoMaximo, kLinhasTotais, int(kTamanhoMaximo)}; }

Leitura conferirTamanho(Leitura r)
{
    int cheias = 0;
    for (const QString& l : r.linhas)
        if (!l.trimmed().isEmpty())
            ++cheias;
    if (cheias > kLinhasMaximas) {
        r.linhas.clear();
        r.erro = QString("O arquivo tem %L1 linhas preenchidas; o máximo aceito é %L2.").arg(cheias).arg(kLinhasMaximas);
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------- the file

Leitura lerTexto(const QByteArray& bruto)
{
    Leitura r;
    try {
        r.linhas = TextoLista::linhas(bruto, QStringLiteral("lista.txt"), limites());
    } catch (const DbError& e) {
        r.erro = e.message();
        return r;
    }
    return conferirTamanho(std::move(r));
}

Leitura lerArquivo(const QString& caminho)
{
    Leitura r;
    try {
        r.linhas = TextoLista::lerArquivo(caminho, limites());
    } catch (const DbError& e) {
        r.erro = e.message();
        return r;
    }
    return conferirTamanho(std::move(r));
}

LinhaLida lerValor(const QString& valor)
{
    const QString l = valor.trimmed();
    if (l.isEmpty())
        return {};
    // Digits, and between groups of them blanks with at most one point or hyphen (a 15-digit number only).
    QString d;
    d.reserve(15);
    bool separado = false;   // a separator came between two digits
    int marcas = 0;          // points and hyphens in the current run of separators
    for (const QChar ch : l) {
        if (ch.isDigit() && ch.unicode() < 128) {
            if (d.size() == 15)
                return {Tipo::Recusada, {}};
            d += ch;
            marcas = 0;
        } else if (ch.isSpace() || ch == u'.' || ch == u'-') {
            // A separator stands between two digits: not first (nor last, below), and with one mark at most.
            if (d.isEmpty() || (!ch.isSpace() && ++marcas > 1))
                return {Tipo::Recusada, {}};
            separado = true;
        } else {
            return {Tipo::Recusada, {}};
        }
    }
    if (!l.back().isDigit())
        return {Tipo::Recusada, {}};
    const qsizetype n = d.size();
    if (n == 15) {
        if (d.startsWith(QLatin1String("105")))
            return {Tipo::Sisbov, d};
        if (d.startsWith(u'9'))
            return {Tipo::Chip, d};
        return {Tipo::Recusada, {}};
    }
    if (separado)
        return {Tipo::Recusada, {}};
    return {n == 6 ? Tipo::Manejo : Tipo::Parte, d};
}

namespace {

bool separaCampos(QChar ch) { return ch == u';' || ch == u',' || ch == u'\t'; }
bool digito(QChar ch) { return ch >= u'0' && ch <= u'9'; }

} // namespace

namespace {

// The line without the blanks around it, but for tabs: a tab separates cells as ";" and "," do, so one that
// stands first leaves the first cell empty.
QString semBrancosEmVolta(const QString& linha)
{
    const auto branco = [](QChar ch) { return ch.isSpace() && ch != u'\t'; };
    qsizetype inicio = 0, fim = linha.size();
    while (inicio < fim && branco(linha.at(inicio)))
        ++inicio;
    while (fim > inicio && branco(linha.at(fim - 1)))
        --fim;
    return linha.mid(inicio, fim - inicio);
}

} // namespace

QString primeiroCampo(const QString& linha)
{
    const QString l = semBrancosEmVolta(linha);
    const qsizetype n = l.size();
    if (l.startsWith(u'"')) {
        // Up to the closing quote ("" within is a quote of the value); only blanks may stand before the next field.
        QString campo;
        qsizetype i = 1;
        for (; i < n; ++i) {
            if (l.at(i) == u'"') {
                if (i + 1 < n && l.at(i + 1) == u'"') {
                    campo += u'"';
                    ++i;
                    continue;
                }
                break;
            }
            campo += l.at(i);
        }
        if (i >= n)
            return l;
        qsizetype j = i + 1;
        while (j < n && l.at(j).isSpace() && l.at(j) != u'\t')
            ++j;
        return j == n || separaCampos(l.at(j)) ? campo.trimmed() : l;
    }
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = l.at(i);
        if (!separaCampos(ch))
            continue;
        const QString campo = l.left(i).trimmed();
        if (ch == u',' && i > 0 && digito(l.at(i - 1)) && i + 1 < n && digito(l.at(i + 1)) &&
            lerValor(campo).digitos.size() != 15)
            return l;
        return campo;
    }
    return l;
}

LinhaLida lerLinha(const QString& linha)
{
    bool vazia = true;   // blanks, separators and quotes only: an empty row of a sheet
    for (const QChar ch : linha) {
        // A zero byte is no text: the line that holds one is damaged, whichever field it is in.
        if (ch == u'\0')
            return {Tipo::Recusada, {}};
        if (!ch.isSpace() && !separaCampos(ch) && ch != u'"')
            vazia = false;
    }
    if (vazia)
        return {};
    const QString campo = primeiroCampo(linha);
    if (campo.isEmpty())
        return {Tipo::Recusada, {}};
    return lerValor(campo);
}

QString resultadoDoEstado(const QString& u)
{
    const QString e = u.trimmed().toUpper();
    if (e == QLatin1String("CANC"))
        return kCancelado;
    if (e == QLatin1String("CERT"))
        return kEstoque;
    if (e == QLatin1String("USO"))
        return kUtilizado;
    return {};
}

// ---------------------------------------------------------------------------------- matching

Conferencia conferir(FbConnection& c, const QStringList& linhas,
                     const std::function<bool(int, int)>& progresso)
{
    Conferencia r;
    const int total = int(linhas.size());
    QList<LinhaLida> cls;
    cls.reserve(total);
    QSet<qint64> sisbovs;
    QSet<QString> chips, manejos;
    QMap<int, QSet<QString>> partes;   // by the count of digits
    for (const QString& l : linhas) {
        LinhaLida k = lerLinha(l);
        switch (k.tipo) {
        case Tipo::Sisbov:
            if (RotinasSisbov::NumSisbovNum(k.digitos.toLongLong()) == k.digitos)
                sisbovs.insert(k.digitos.toLongLong());
            break;
        case Tipo::Chip: chips.insert(k.digitos); break;
        case Tipo::Manejo: manejos.insert(k.digitos); break;
        case Tipo::Parte: partes[int(k.digitos.size())].insert(k.digitos); break;
        case Tipo::Recusada: r.recusadas << l; break;
        case Tipo::Vazia: break;
        }
        cls.append(std::move(k));
    }

    // Progress by kinds of lines read (the lines themselves are laid out at the end, quickly).
    const int etapas = 3 + int(partes.size());
    int feitas = 0;
    auto avancar = [&] { return !progresso || progresso(total * ++feitas / (etapas + 1), total); };

    QHash<qint64, Animal> porNumero;
    {
        QList<qint64> v(sisbovs.cbegin(), sisbovs.cend());
        std::sort(v.begin(), v.end());
        emLotes<qint64>(c,
                        QString("select a.NRO_SISBOV, a.UTILIZADO, a.MANEJO, %1 from ANIMAIS a "
                                "where a.NRO_SISBOV in (#LISTA#)")
                            .arg(QLatin1String(kRfidAtivo)),
                        v, [&](const QVariantList& l) {
                            porNumero.insert(l.value(0).toLongLong(), Animal{l.value(0).toLongLong(), l.value(1).toString(),
                                                                             l.value(2).toString(), l.value(3).toString()});
                            return true;
                        });
        if (!avancar())
            return r;
    }
    QHash<QString, Animal> porChip;
    {
        QList<QString> v(chips.cbegin(), chips.cend());
        std::sort(v.begin(), v.end());
        // Latest link first: should old data keep two active links for a chip, the newer one counts.
        emLotes<QString>(c,
                         "select r.RFID, a.NRO_SISBOV, a.UTILIZADO, a.MANEJO from RFID_SISBOV r "
                         "join ANIMAIS a on a.NRO_SISBOV = r.NRO_SISBOV "
                         "where r.ATIVO = 'S' and r.RFID in (#LISTA#) order by r.ID desc",
                         v, [&](const QVariantList& l) {
                             const QString chip = l.value(0).toString();
                             if (!porChip.contains(chip))
                                 porChip.insert(chip, Animal{l.value(1).toLongLong(), l.value(2).toString(),
                                                             l.value(3).toString(), chip});
                             return true;
                         });
        if (!avancar())
            return r;
    }
    // Management numbers and parts of numbers: every animal whose digits match, in number order.
    QHash<QString, QList<Animal>> porParte;
    qint64 encontrados = 0;
    bool demais = false;
    auto guardar = [&](const QVariantList& l) {
        porParte[l.value(0).toString()].append(
            Animal{l.value(1).toLongLong(), l.value(2).toString(), l.value(3).toString(), l.value(4).toString()});
        if (++encontrados > kResultadosMaximos) {
            demais = true;
            return false;
        }
        return true;
    };
    {
        QList<QString> v(manejos.cbegin(), manejos.cend());
        std::sort(v.begin(), v.end());
        emLotes<QString>(c,
                         QString("select a.MANEJO, a.NRO_SISBOV, a.UTILIZADO, a.MANEJO, %1 from ANIMAIS a "
                                 "where a.MANEJO in (#LISTA#) order by a.NRO_SISBOV")
                             .arg(QLatin1String(kRfidAtivo)),
                         v, guardar);
        if (!avancar())
            return r;
    }
    for (auto it = partes.cbegin(); it != partes.cend() && !demais; ++it) {
        const int n = it.key();
        QList<QString> v(it.value().cbegin(), it.value().cend());
        std::sort(v.begin(), v.end());
        const QString parte = QString("substring(a.NRO_SISBOV from %1 for %2)").arg(15 - n).arg(n);
        emLotes<QString>(c,
                         QString("select %1, a.NRO_SISBOV, a.UTILIZADO, a.MANEJO, %2 from ANIMAIS a "
                                 "where %1 in (#LISTA#) order by a.NRO_SISBOV")
                             .arg(parte, QLatin1String(kRfidAtivo)),
                         v, guardar);
        if (!avancar())
            return r;
    }

    // The rows, line by line.
    auto acrescentar = [&](Linha&& l) {
        if (r.linhas.size() >= kResultadosMaximos) {
            r.cortada = true;
            return false;
        }
        r.linhas.append(std::move(l));
        return true;
    };
    for (const LinhaLida& k : cls) {
        bool seguir = true;
        switch (k.tipo) {
        case Tipo::Vazia:
        case Tipo::Recusada: break;
        case Tipo::Sisbov: {
            Linha l;
            l.nroSisbov = k.digitos.toLongLong();
            if (RotinasSisbov::NumSisbovNum(l.nroSisbov) != k.digitos) {
                l.resultado = kIncorreto;
            } else if (const auto a = porNumero.constFind(l.nroSisbov); a == porNumero.constEnd()) {
                l.resultado = kNaoEncontrado;
            } else {
                l.resultado = resultadoDoEstado(a->utilizado);
                if (l.resultado == kUtilizado) {
                    l.manejo = a->manejo;
                    l.rfid = a->rfid;
                }
            }
            seguir = acrescentar(std::move(l));
            break;
        }
        case Tipo::Chip: {
            Linha l;
            l.rfid = k.digitos;
            if (const auto a = porChip.constFind(k.digitos); a == porChip.constEnd()) {
                l.resultado = kNaoEncontrado;
            } else {
                l.nroSisbov = a->nro;
                l.manejo = a->manejo;
                l.resultado = resultadoDoEstado(a->utilizado);
            }
            seguir = acrescentar(std::move(l));
            break;
        }
        case Tipo::Manejo:
        case Tipo::Parte: {
            const QList<Animal> achados = porParte.value(k.digitos);
            if (achados.isEmpty()) {
                seguir = acrescentar(Linha{0, k.digitos, {}, kSemManejo});
                break;
            }
            for (const Animal& a : achados) {
                Linha l;
                l.manejo = k.digitos;
                l.resultado = resultadoDoEstado(a.utilizado);
                if (l.resultado == kUtilizado) {
                    l.nroSisbov = a.nro;
                    l.rfid = a.rfid;
                }
                if (!(seguir = acrescentar(std::move(l))))
                    break;
            }
            break;
        }
        }
        if (!seguir)
            break;
    }
    if (demais)
        r.cortada = true;
    if (progresso)
        progresso(total, total);
    return r;
}

QList<qint64> numerosDoFiltro(const QList<Linha>& linhas)
{
    QList<qint64> v;
    QSet<qint64> vistos;
    for (const Linha& l : linhas)
        if (l.resultado == kUtilizado && l.nroSisbov != 0 && !vistos.contains(l.nroSisbov)) {
            vistos.insert(l.nroSisbov);
            v.append(l.nroSisbov);
        }
    return v;
}

} // namespace ListaNumeros
