/*
 * Runs one statement over a list of numbers in batches. marcadores writes the named parameters
 * :N0, :N1, … in place of the %NUMEROS% marker, and each batch is bound to them. porLotes prepares
 * the statement once, sized by the first batch, and rebinds it for every batch. executar adds up
 * the rows each run affects and reports progress; consultar hands over every row read.
 */
#include "ListaNumeros.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <QSet>
#include <algorithm>
#include <memory>

namespace ListaNumeros {

namespace {

const QString kMarcador = QStringLiteral("%NUMEROS%");

QString nome(int i) { return QStringLiteral("N%1").arg(i); }

// One statement prepared for a full batch serves every batch: a shorter last batch repeats its last
// number, which an IN list does not count twice.
template <typename Lote>
qint64 porLotes(FbConnection& conexao, const QString& sql, const QList<qint64>& numeros, const QVariantMap& params,
                const std::function<bool()>& parar, Lote&& lote)
{
    // An empty list prepares no statement and returns 0.
    if (numeros.isEmpty())
        return 0;
    // Example: 1,200 numbers give a statement with 500 markers and batches starting at 0, 500 and
    // 1,000. Seven numbers give a single statement with 7 markers.
    const int tamanho = int(std::min<qsizetype>(numeros.size(), kLote));
    QString texto = sql;
    texto.replace(kMarcador, marcadores(tamanho));
    FbStatement st(conexao, texto);
    st.setParams(params);
    QStringList nomes;
    for (int i = 0; i < tamanho; ++i)
        nomes << nome(i);
    qint64 total = 0;
    for (qsizetype inicio = 0; inicio < numeros.size(); inicio += tamanho) {
        // parar is asked before each batch. Batches already run stay done in the caller's
        // transaction when -1 is returned.
        if (parar && parar())
            return -1;
        const qsizetype fim = std::min<qsizetype>(inicio + tamanho, numeros.size());
        // Example: with 1,200 numbers the last batch covers indexes 1000–1199. Markers N200 to
        // N499 all get numbers[1199].
        for (int i = 0; i < tamanho; ++i)
            st.setParam(nomes[i], qlonglong(numeros[std::min<qsizetype>(inicio + i, fim - 1)]));
        // fim is the count of numbers done once this batch has run; executar passes it to
        // progresso.
        total += lote(st, int(fim));
    }
    return total;
}

} // namespace

QString marcadores(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << ":" + nome(i);
    return l.join(", ");
}

QList<qint64> semRepetidos(const QList<qint64>& numeros)
{
    QList<qint64> r;
    r.reserve(numeros.size());
    QSet<qint64> vistos;
    vistos.reserve(numeros.size());
    // The set makes each lookup constant-time. A number's first occurrence decides its position in
    // the result.
    for (qint64 n : numeros)
        if (!vistos.contains(n)) {
            vistos.insert(n);
            r << n;
        }
    return r;
}

qint64 executar(FbConnection& conexao, const QString& sql, const QList<qint64>& numeros, const QVariantMap& params,
                const std::function<void(int)>& progresso, const std::function<bool()>& parar)
{
    return porLotes(conexao, sql, numeros, params, parar, [&](FbStatement& st, int feitos) {
        const qint64 n = st.execute();
        if (progresso)
            progresso(feitos);
        return n;
    });
}

qint64 consultar(FbConnection& conexao, const QString& sql, const QList<qint64>& numeros, const QVariantMap& params,
                 const std::function<void(const QVariantList&)>& linha)
{
    return porLotes(conexao, sql, numeros, params, {}, [&](FbStatement& st, int) {
        // The row callback always returns true, so every row of every batch is read.
        return st.query([&](QVariantList& l) {
            linha(l);
            return true;
        });
    });
}

} // namespace ListaNumeros
