#include "ListaNumeros.h"
#include "core/RotinasSisbov.h"
#include "data/Cp1252.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringDecoder>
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

} // namespace

// ---------------------------------------------------------------------------------- the file

Leitura lerTexto(const QByteArray& bruto)
{
    Leitura r;
    QByteArray b = bruto;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(b);
    if (utf8.hasError())
        texto = Cp1252::decode(b);
    texto.replace("\r\n", "\n");
    texto.replace('\r', '\n');
    r.linhas = texto.split('\n');
    // The break after the last line makes no line of its own.
    if (!r.linhas.isEmpty() && r.linhas.last().isEmpty())
        r.linhas.removeLast();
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

Leitura lerArquivo(const QString& caminho)
{
    Leitura r;
    QFile f(caminho);
    const QFileInfo info(caminho);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly)) {
        r.erro = QString("Não foi possível abrir o arquivo %1.").arg(QDir::toNativeSeparators(caminho));
        return r;
    }
    if (f.size() > kTamanhoMaximo) {
        r.erro = QString("O arquivo tem %L1 bytes; o máximo aceito é %L2 bytes.").arg(f.size()).arg(kTamanhoMaximo);
        return r;
    }
    const QByteArray b = f.read(kTamanhoMaximo + 1);
    if (b.size() > kTamanhoMaximo) {
        r.erro = QString("O arquivo passa de %L1 bytes.").arg(kTamanhoMaximo);
        return r;
    }
    return lerTexto(b);
}

Tipo tipoDaLinha(const QString& linha)
{
    const QString l = linha.trimmed();
    const QString d = RotinasSisbov::SoNumeros(l);
    const qsizetype n = d.size();
    if (n == 0 || n > 15)
        return Tipo::Vazia;
    if (n == 15) {
        if (l.startsWith(QLatin1String("105")))
            return Tipo::Sisbov;
        if (l.startsWith('9'))
            return Tipo::Chip;
        return Tipo::Vazia;
    }
    return n == 6 ? Tipo::Manejo : Tipo::Parte;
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
    struct Classificada {
        Tipo tipo;
        QString digitos;
    };
    QList<Classificada> cls;
    cls.reserve(total);
    QSet<qint64> sisbovs;
    QSet<QString> chips, manejos;
    QMap<int, QSet<QString>> partes;   // by the count of digits
    for (const QString& l : linhas) {
        Classificada k{tipoDaLinha(l), RotinasSisbov::SoNumeros(l)};
        switch (k.tipo) {
        case Tipo::Sisbov:
            if (RotinasSisbov::NumSisbovNum(k.digitos.toLongLong()) == k.digitos)
                sisbovs.insert(k.digitos.toLongLong());
            break;
        case Tipo::Chip: chips.insert(k.digitos); break;
        case Tipo::Manejo: manejos.insert(k.digitos); break;
        case Tipo::Parte: partes[int(k.digitos.size())].insert(k.digitos); break;
        case Tipo::Vazia: break;
        }
        cls.append(k);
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
    for (const Classificada& k : cls) {
        bool seguir = true;
        switch (k.tipo) {
        case Tipo::Vazia: break;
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
