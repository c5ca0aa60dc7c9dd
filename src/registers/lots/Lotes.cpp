/*
 * Reads and writes lots and the animals in them through a Firebird connection. salvar inserts or
 * updates a lot together with its weight ranges. animaisDaColeta, animaisDaFaixa and animaisDoLote
 * build Animal lists; the last two share one select and derive age, release state, Hilton result
 * and age class at a reference date. atende tests an animal against a division rule. vincular and
 * mover both go through gravar, which moves animals between lots in batches with one history row
 * each, all or nothing. inativar turns a lot off only when no living animal of its own farm and
 * producer is left in it.
 */
#include "Lotes.h"
#include "core/RotinasSisbov.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "registers/FaixaSisbov.h"
#include "registers/animals/PesquisaAnimais.h"
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace Lotes {

// Updates the lot when it has an id and inserts it otherwise, then rewrites its weight ranges.
// Everything happens in one transaction. Returns the lot's id, which is new on insert.
qint64 salvar(FbConnection& conexao, const Lote& lote)
{
    const QVariantMap valores{{"COD_PROPRIEDADE", lote.codPropriedade},
                              {"COD_PROPRIETARIO", lote.codProprietario},
                              {"NUMERO_LOTE", lote.numero},
                              {"OBS", lote.obs},
                              {"TIPO", lote.tipo},
                              {"ATIVO", lote.ativo ? QStringLiteral("S") : QStringLiteral("N")}};
    Transaction tx(conexao);
    qint64 id = 0;
    if (lote.id) {
        id = *lote.id;
        QVariantMap comChave = valores;
        comChave.insert("ID_LOTE", id);
        const qint64 n = conexao.execute("update LOTE l set l.COD_PROPRIEDADE = :COD_PROPRIEDADE, "
                                         "l.COD_PROPRIETARIO = :COD_PROPRIETARIO, l.NUMERO_LOTE = :NUMERO_LOTE, "
                                         "l.OBS = :OBS, l.TIPO = :TIPO, l.ATIVO = :ATIVO where l.ID_LOTE = :ID_LOTE",
                                         comChave);
        // No row updated means the lot is gone. The throw comes before commit, so neither the lot
        // nor its ranges are committed.
        if (n == 0)
            throw DbError(QStringLiteral("O lote %1 não foi encontrado: outro usuário pode tê-lo excluído. "
                                         "Nada foi gravado.")
                              .arg(id));
    } else {
        // The insert returns the generated ID_LOTE, which the ranges below need.
        id = conexao
                 .scalar("insert into LOTE (COD_PROPRIEDADE, COD_PROPRIETARIO, NUMERO_LOTE, OBS, TIPO, ATIVO) "
                         "values (:COD_PROPRIEDADE, :COD_PROPRIETARIO, :NUMERO_LOTE, :OBS, :TIPO, :ATIVO) "
                         "returning ID_LOTE",
                         valores)
                 .toLongLong();
    }
    // The ranges are always rewritten as a whole.
    conexao.execute("delete from LOTE_FAIXAPESOS where ID_LOTE = :ID_LOTE", {{"ID_LOTE", id}});
    // Prepared once and re-bound for each range.
    FbStatement faixa(conexao, "insert into LOTE_FAIXAPESOS (ID_LOTE, PESO_INICIAL, PESO_FINAL) "
                               "values (:ID_LOTE, :PESO_INICIAL, :PESO_FINAL)");
    for (const auto& [inicio, fim] : lote.faixas) {
        faixa.setParams({{"ID_LOTE", id}, {"PESO_INICIAL", inicio}, {"PESO_FINAL", fim}});
        faixa.execute();
    }
    // Commits only after the lot and all its ranges are written.
    tx.commit();
    return id;
}

// ---------------------------------------------------------------------------------- the lists

namespace {

// Singular text for one id, plural otherwise; e.g. {3, 7} gives "Os lotes 3, 7 não foram
// encontrados…".
QString lotesNaoEncontrados(const QList<qint64>& ids)
{
    QStringList t;
    for (qint64 id : ids)
        t << QString::number(id);
    return t.size() == 1 ? QStringLiteral("O lote %1 não foi encontrado: outro usuário pode tê-lo excluído. "
                                          "Nada foi gravado.")
                               .arg(t.first())
                         : QStringLiteral("Os lotes %1 não foram encontrados: outro usuário pode tê-los excluído. "
                                          "Nada foi gravado.")
                               .arg(t.join(", "));
}

// Uses the stored management number when it is not blank. Otherwise it is derived from the Sisbov
// number.
QString manejoDe(const QVariant& guardado, qint64 nro)
{
    const QString m = guardado.toString().trimmed();
    return m.isEmpty() ? RotinasSisbov::ManejoDoSisbov(QString::number(nro)) : m;
}

// The columns the range and lot lists read, in this order; the age, release state, Hilton result and
// age class are worked out from them at the reference date. The weight condition is kept off the index
// on PESO: the engine would otherwise walk that index for every animal, and a herd of 50,000 took
// seconds instead of a fraction of one.
QString selecaoAnimais(bool soColetasAtivas)
{
    // %1 adds the active-collection condition, which only animaisDoLote asks for. The weight is
    // the most recent positive one by collection date, or 0 when the animal has none.
    return QStringLiteral(
               "select a.NRO_SISBOV, a.MANEJO, a.RACA, a.SEXO, a.DATA_NASC, a.DATA_IDENTIFICACAO, a.DATA_LIBERACAO,\n"
               "       DATEDIFF(MONTH, a.DATA_NASC, cast(:DATA_BASE as date)) as IDADE,\n"
               "       DATEDIFF(MONTH, a.DATA_NASC, a.DATA_IDENTIFICACAO) as IDADE_IDENTIFICADO,\n"
               "       coalesce((select first 1 ca.PESO from COLETA_ANIMAIS ca join COLETA c on c.ID_COLETA = "
               "ca.ID_COLETA\n"
               "                 where ca.NRO_SISBOV = a.NRO_SISBOV and ca.PESO + 0 > 0%1\n"
               "                 order by c.DATA desc), 0) as PESO,\n"
               "       a.ID_LOTE\n"
               "from ANIMAIS a\n"
               "where a.STATUS = 1 and a.COD_PROPRIEDADE = :COD_PROPRIEDADE and a.COD_PROPRIETARIO = :COD_PROPRIETARIO")
        .arg(soColetasAtivas ? QStringLiteral(" and c.STATUS = 'A'") : QString());
}

// The first four columns of every list: NRO_SISBOV, MANEJO, RACA, SEXO.
Animal identificar(const QVariantList& l, const QHash<QString, QString>& racas)
{
    Animal a;
    a.nroSisbov = l.value(0).toLongLong();
    a.manejo = manejoDe(l.value(1), a.nroSisbov);
    a.raca = l.value(2).toString().trimmed();
    // A code missing from the breed map gives an empty description.
    a.racaDescricao = racas.value(a.raca);
    a.sexo = l.value(3).toString().trimmed();
    return a;
}

Animal lerAnimal(const QVariantList& l, const Referencia& ref, const QHash<QString, QString>& racas)
{
    Animal a = identificar(l, racas);
    a.nascimento = l.value(4).toDate();
    a.identificacao = l.value(5).toDate();
    const QVariant liberacao = l.value(6);
    // A null age (no birth date) stays null instead of becoming 0.
    a.idade = l.value(7).isNull() ? QVariant() : QVariant(l.value(7).toInt());
    const QVariant identificado = l.value(8);
    a.peso = l.value(9).toInt();
    // Integer division, e.g. 455 gives 15. No weighing gives 0.
    a.arroba30 = a.peso > 0 ? a.peso / 30 : 0;
    a.loteOrigem = l.value(10).toLongLong();
    // An unknown age leaves the age class empty.
    a.era = a.idade.isNull() ? QString() : RotinasSisbov::telva_eraanimal(a.idade.toInt());
    // No release date gives IMPOSSÍVEL. A release date on or after the reference date gives
    // BLOQUEADA, an earlier one LIBERADA.
    a.noventena = liberacao.isNull()                      ? QStringLiteral("IMPOSSÍVEL")
                  : liberacao.toDate() >= ref.dataBase ? QStringLiteral("BLOQUEADA")
                                                          : QStringLiteral("LIBERADA");
    // NÃO whenever the current age or the age at identification is unknown.
    a.hilton = a.idade.isNull() || identificado.isNull()
                   ? QStringLiteral("NÃO")
                   : RotinasSisbov::telva_hilton(a.idade.toInt(), identificado.toInt(), ref.idadeMaxima, ref.identificado);
    return a;
}

QList<Animal> lerAnimais(FbConnection& conexao, const QString& sql, const QVariantMap& params, const Referencia& ref)
{
    // Breeds are read once per list, not once per animal.
    const QHash<QString, QString> racas = PesquisaAnimais::lerRacas(conexao);
    QList<Animal> out;
    FbStatement st(conexao, sql);
    st.setParams(params);
    st.setParam("DATA_BASE", ref.dataBase);
    st.query([&](QVariantList& l) {
        out.append(lerAnimal(l, ref, racas));
        return true;
    });
    return out;
}

} // namespace

// Takes age, release state, Hilton result, weight and age class as stored on the collection row
// instead of recomputing them. Only living animals of this farm and producer that are in no lot
// are listed.
QList<Animal> animaisDaColeta(FbConnection& conexao, qint64 idColeta, qint64 codPropriedade, qint64 codProprietario)
{
    const QHash<QString, QString> racas = PesquisaAnimais::lerRacas(conexao);
    QList<Animal> out;
    FbStatement st(conexao,
                   "select ca.NRO_SISBOV, a.MANEJO, a.RACA, a.SEXO, ca.IDADE, ca.NOVENTENA, ca.HILTON, ca.PESO,\n"
                   "       a.DATA_NASC, a.DATA_IDENTIFICACAO, ca.ERA_ANIMAL\n"
                   "from COLETA_ANIMAIS ca\n"
                   "join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV\n"
                   "where ca.ID_COLETA = :ID_COLETA and a.STATUS = 1 and a.ID_LOTE is null and\n"
                   "      a.COD_PROPRIEDADE = :COD_PROPRIEDADE and a.COD_PROPRIETARIO = :COD_PROPRIETARIO\n"
                   "order by ca.NRO_SISBOV");
    st.setParams({{"ID_COLETA", idColeta}, {"COD_PROPRIEDADE", codPropriedade}, {"COD_PROPRIETARIO", codProprietario}});
    st.query([&](QVariantList& l) {
        Animal a = identificar(l, racas);
        a.idade = l.value(4);
        a.noventena = l.value(5).toString().trimmed();
        a.hilton = l.value(6).toString().trimmed();
        a.peso = l.value(7).toInt();
        a.arroba30 = a.peso > 0 ? a.peso / 30 : 0;
        a.nascimento = l.value(8).toDate();
        a.identificacao = l.value(9).toDate();
        a.era = l.value(10).toString().trimmed();
        out.append(a);
        return true;
    });
    return out;
}

// Lists living animals of the farm and producer that are in no lot. The Sisbov range is applied
// only when both bounds are non-blank; otherwise every such animal is returned.
BuscaFaixa animaisDaFaixa(FbConnection& conexao, qint64 codPropriedade, qint64 codProprietario, const QString& inicial,
                          const QString& final_, const Referencia& ref)
{
    BuscaFaixa r;
    r.inicial = inicial;
    r.final_ = final_;
    QString sql = selecaoAnimais(false) + "\n      and a.ID_LOTE is null";
    QVariantMap params{{"COD_PROPRIEDADE", codPropriedade}, {"COD_PROPRIETARIO", codProprietario}};
    if (!inicial.trimmed().isEmpty() && !final_.trimmed().isEmpty()) {
        const FaixaSisbov::Condicao c = FaixaSisbov::condicao("a", inicial, final_);
        // A range FaixaSisbov rejects returns at once with ok false, its error, and no animals
        // read.
        if (!c.ok) {
            r.ok = false;
            r.erro = c.erro;
            return r;
        }
        // The result carries the bounds as FaixaSisbov returned them, with its trocou flag.
        r.trocou = c.trocou;
        r.inicial = c.inicial;
        r.final_ = c.final_;
        sql += "\n" + c.linha;
        // The range's own parameters join the farm and producer ones.
        for (auto it = c.params.begin(); it != c.params.end(); ++it)
            params.insert(it.key(), it.value());
    }
    sql += "\norder by a.NRO_SISBOV asc";
    r.animais = lerAnimais(conexao, sql, params, ref);
    return r;
}

QList<Animal> animaisDoLote(FbConnection& conexao, qint64 idLote, qint64 codPropriedade, qint64 codProprietario,
                            const Referencia& ref)
{
    // Weights here come only from active collections.
    return lerAnimais(conexao, selecaoAnimais(true) + "\n      and a.ID_LOTE = :ID_LOTE\norder by a.NRO_SISBOV asc",
                      {{"COD_PROPRIEDADE", codPropriedade}, {"COD_PROPRIETARIO", codProprietario}, {"ID_LOTE", idLote}},
                      ref);
}

// ---------------------------------------------------------------------------------- dividing

bool atende(const Regra& regra, const Animal& a)
{
    // Manual never takes an animal here; those rows are picked by selection in ListasLote::mover.
    switch (regra.divisao) {
    case Divisao::Manual:
        return false;
    case Divisao::Machos:
    case Divisao::Femeas: {
        const QChar letra = regra.divisao == Divisao::Machos ? QLatin1Char('M') : QLatin1Char('F');
        // Only the sex's first letter counts, case-insensitively. An empty sex never matches.
        if (a.sexo.isEmpty() || a.sexo.at(0).toUpper() != letra)
            return false;
        return regra.era.isEmpty() || a.era.startsWith(regra.era, Qt::CaseInsensitive);
    }
    case Divisao::Arroba30:
        // Exact match, e.g. a rule of 15 takes weights 450 to 479.
        return a.arroba30 == regra.arrobas;
    case Divisao::Raca:
        // The chosen breed code must be a prefix of the animal's code, ignoring case.
        return !regra.raca.isEmpty() && a.raca.startsWith(regra.raca, Qt::CaseInsensitive);
    }
    return false;
}

// ---------------------------------------------------------------------------------- writes

namespace {

// Animals per statement: well under the 1,500 values a Firebird IN list takes. A last, shorter batch is
// padded with its own last number, so one prepared statement serves every batch.
constexpr int kLote = 250;

// Gives ":P0, :P1, …, :P249".
QString marcadores()
{
    QStringList l;
    for (int i = 0; i < kLote; ++i)
        l << QStringLiteral(":P%1").arg(i);
    return l.join(QStringLiteral(", "));
}

// Fills all 250 slots from inicio on, repeating the list's last number past its end. Example: 260
// numbers from inicio 250 gives P0–P9 the numbers at 250–259 and P10–P249 the one at 259. A
// repeated number in IN still matches its row once. The list must not be empty.
void ligarLote(FbStatement& st, const QList<qint64>& numeros, qsizetype inicio)
{
    for (int k = 0; k < kLote; ++k)
        st.setParam(QStringLiteral("P%1").arg(k), numeros.at(std::min<qsizetype>(inicio + k, numeros.size() - 1)));
}

Gravacao gravar(FbConnection& conexao, const QList<Movimento>& movimentos, const QDate& data, const Progresso& progresso)
{
    // Grouped by origin and destination, each group in number order, so two users saving overlapping lists
    // meet on the same first animal instead of waiting for each other crosswise.
    QMap<QPair<qint64, qint64>, QList<qint64>> grupos;
    // The map orders groups by origin, then destination.
    for (const Movimento& m : movimentos)
        grupos[{m.origem, m.destino}].append(m.nroSisbov);
    for (QList<qint64>& g : grupos) {
        std::sort(g.begin(), g.end());
        // Duplicates are dropped so that each batch's row counts can be checked against its real
        // size.
        g.erase(std::unique(g.begin(), g.end()), g.end());
    }
    Gravacao r;
    int total = 0;
    for (const QList<qint64>& g : grupos)
        total += int(g.size());
    // One transaction covers every group. It is committed only at the end, when no animal changed.
    Transaction tx(conexao);
    QList<qint64> faltando;
    QSet<qint64> vistos;
    // Each distinct destination is checked once. All missing ones are collected and named
    // together, sorted, before anything is written.
    for (auto it = grupos.cbegin(); it != grupos.cend(); ++it) {
        const qint64 d = it.key().second;
        if (!vistos.contains(d) &&
            conexao.scalar("select 1 from LOTE where ID_LOTE = :ID_LOTE", {{"ID_LOTE", d}}).isNull())
            faltando << d;
        vistos.insert(d);
    }
    if (!faltando.isEmpty()) {
        std::sort(faltando.begin(), faltando.end());
        throw DbError(lotesNaoEncontrados(faltando));
    }
    // An animal moves only as it was listed: alive, in its origin lot (none for 0), of the destination
    // lot's producer and farm. Whatever changed since then (another screen, another computer) is named.
    // The status and the lot are compared as expressions so that the engine finds the batch by its key
    // alone instead of also walking the indexes on STATUS and ID_LOTE, which hold most of the herd.
    const QString condicao =
        "a.NRO_SISBOV in (" + marcadores() +
        ") and a.STATUS + 0 = 1 and\n"
        "      coalesce(a.ID_LOTE, 0) = :ORIGEM and\n"
        "      exists (select 1 from LOTE l where l.ID_LOTE = :DESTINO and\n"
        "              l.COD_PROPRIEDADE = a.COD_PROPRIEDADE and l.COD_PROPRIETARIO = a.COD_PROPRIETARIO)";
    // Finds which animals of the batch still meet the condition.
    FbStatement aptos(conexao, "select a.NRO_SISBOV from ANIMAIS a where " + condicao);
    // The history insert and the update use the same condition, so they touch the same rows the
    // select found.
    FbStatement historico(conexao, "insert into LOTE_ANIMAIS (ID_LOTE_ORIGEM, ID_LOTE_DESTINO, NRO_SISBOV, MANEJO, DATA)\n"
                                   "select :ORIGEM, :DESTINO, a.NRO_SISBOV,\n"
                                   "       substring(cast(a.NRO_SISBOV as varchar(20)) from 9 for 6), :DATA\n"
                                   "from ANIMAIS a where " + condicao);
    FbStatement animal(conexao, "update ANIMAIS a set a.ID_LOTE = :DESTINO where " + condicao);
    int feitos = 0;
    // Example: 600 animals in one group give batches of 250, 250 and 100.
    for (auto it = grupos.cbegin(); it != grupos.cend(); ++it) {
        const auto [origem, destino] = it.key();
        const QList<qint64>& numeros = it.value();
        const QVariantMap lotes{{"ORIGEM", origem}, {"DESTINO", destino}};
        for (qsizetype i = 0; i < numeros.size(); i += kLote) {
            // Reports progress before each batch, with the count done so far.
            if (progresso)
                progresso(total, feitos);
            const qsizetype n = std::min<qsizetype>(kLote, numeros.size() - i);
            feitos += int(n);
            aptos.setParams(lotes);
            ligarLote(aptos, numeros, i);
            QSet<qint64> prontos;
            aptos.query([&](QVariantList& l) {
                prontos.insert(l.value(0).toLongLong());
                return true;
            });
            // Only the batch's real slice is compared; the padding repeats one of its numbers.
            for (qsizetype k = i; k < i + n; ++k)
                if (!prontos.contains(numeros[k]))
                    r.alterados << numeros[k];
            // Once an animal is missing nothing will be kept; the rest is only checked, to name them all.
            if (!r.alterados.isEmpty())
                continue;
            historico.setParams(lotes);
            historico.setParam("DATA", data);
            ligarLote(historico, numeros, i);
            animal.setParams(lotes);
            ligarLote(animal, numeros, i);
            // The select just found all n, so a different count from either statement throws the
            // conflict error, and nothing is committed.
            if (historico.execute() != n || animal.execute() != n)
                throw DbError(DbError::textoConflito());
        }
    }
    // Reports completion even when animals changed.
    if (progresso)
        progresso(total, total);
    // When any animal changed, the transaction is not committed and the caller gets the changed
    // numbers in alterados.
    if (r.alterados.isEmpty()) {
        tx.commit();
        r.gravado = true;
        r.animais = total;
    }
    return r;
}

} // namespace

Gravacao vincular(FbConnection& conexao, qint64 idLote, const QList<qint64>& numeros, const QDate& data,
                  const Progresso& progresso)
{
    QList<Movimento> movimentos;
    movimentos.reserve(numeros.size());
    for (qint64 n : numeros)
        movimentos.append({n, 0, idLote});
    return gravar(conexao, movimentos, data, progresso);
}

Gravacao mover(FbConnection& conexao, const QList<Movimento>& movimentos, const QDate& data, const Progresso& progresso)
{
    return gravar(conexao, movimentos, data, progresso);
}

// Deactivates with a single guarded update, then works out why when no row changed.
Inativacao inativar(FbConnection& conexao, qint64 idLote)
{
    Transaction tx(conexao);
    // The animals are counted as the lot search counts them: living, of the lot's own producer and farm.
    const qint64 n = conexao.execute("update LOTE l set l.ATIVO = 'N'\n"
                                     "where l.ID_LOTE = :ID_LOTE and\n"
                                     "      not exists (select 1 from ANIMAIS a where a.ID_LOTE = l.ID_LOTE and "
                                     "a.STATUS = 1 and\n"
                                     "                  a.COD_PROPRIEDADE = l.COD_PROPRIEDADE and "
                                     "a.COD_PROPRIETARIO = l.COD_PROPRIETARIO)",
                                     {{"ID_LOTE", idLote}});
    // Only a lot with no living animals of its farm and producer was updated; that is the only
    // case committed.
    if (n > 0) {
        tx.commit();
        return Inativacao::Inativado;
    }
    // No row updated means either the lot does not exist or it still has animals; this query tells
    // the two apart.
    return conexao.scalar("select 1 from LOTE where ID_LOTE = :ID_LOTE", {{"ID_LOTE", idLote}}).isNull()
               ? Inativacao::NaoEncontrado
               : Inativacao::ComAnimais;
}

} // namespace Lotes
