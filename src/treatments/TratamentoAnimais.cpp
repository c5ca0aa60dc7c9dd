/*
 * Reads and writes sanitary treatment events in TRAT_LOTES and TRAT_LOTES_ANIMAIS, and turns typed
 * ranges and list files into sets of animal numbers. Every animal read shares one column list,
 * kColunasAnimal, which animalDe decodes by position. salvar and excluir each work inside one
 * Transaction on the FbConnection, so the event row and its animal rows change together. faixa
 * parses two range texts into a Faixa, which naFaixa applies to an ascending number list.
 * animaisDoArquivo matches a list file's lines against the farm's ascending list and asks for the
 * chip links lazily through its callback.
 */
#include "TratamentoAnimais.h"
#include "core/ChaveCadastro.h"
#include "core/RotinasSisbov.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "registers/animals/ListaNumeros.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace TratamentoAnimais {

namespace {

// The animal's columns as the lists show them. A breed code repeated in the breed list gives its first
// description, never a second row.
const char* const kColunasAnimal =
    "select a.NRO_SISBOV,\n"
    "       a.DATA_NASC,\n"
    "       a.DATA_IDENTIFICACAO,\n"
    "       a.RACA,\n"
    "       (select first 1 lr.DESCRICAO from LISTA_RACA lr where lr.CODIGO = a.RACA order by lr.ID) as RACA_DESCRICAO,\n"
    "       a.SEXO,\n"
    "       case when a.ID_TIPO_ENTRADA = 1 then 'NASCIMENTO'\n"
    "            when a.ID_TIPO_ENTRADA = 2 then 'COMPRA' end as TIPO_ENTRADA\n";

// Decodes one kColunasAnimal row by position, from index 0 (the number) to index 6 (the entry
// type), so the select's column order and these indices must change together. The management
// number is derived rather than read: 123456789012345 gives 901234.
Animal animalDe(const QVariantList& r)
{
    Animal a;
    a.nroSisbov = r.value(0).toLongLong();
    a.manejo = manejoDe(a.nroSisbov);
    a.nascimento = r.value(1).toDate();
    a.identificacao = r.value(2).toDate();
    a.raca = r.value(3).toString().trimmed();
    a.racaDescricao = r.value(4).toString();
    // The sex's letter, never the blank an older database may have left before its word.
    a.sexo = ChaveCadastro::semBrancos(r.value(5).toString()).left(1);
    // Empty for any ID_TIPO_ENTRADA other than 1 or 2, because the case has no else and yields
    // null.
    a.entrada = r.value(6).toString();
    return a;
}

// Decodes the rows in the order the query returns them, so each caller's order by decides the
// list's order.
QList<Animal> animais(FbConnection& c, const QString& sql, const QVariantMap& params)
{
    QList<Animal> out;
    for (const QVariantList& r : c.rows(sql, params))
        out << animalDe(r);
    return out;
}

// Keeps only the first column of each row. A query with no rows gives an empty list.
QList<qint64> numeros(FbConnection& c, const QString& sql, const QVariantMap& params)
{
    QList<qint64> out;
    for (const QVariantList& r : c.rows(sql, params))
        out << r.value(0).toLongLong();
    return out;
}

} // namespace

QList<Animal> animaisDaFazenda(FbConnection& c, qint64 codPropriedade, qint64 codProprietario)
{
    // Only the from, where and order by differ from the other animal reads. The shared column
    // prefix keeps animalDe's indices valid.
    return animais(c,
                   QString::fromLatin1(kColunasAnimal) +
                       "from ANIMAIS a\n"
                       "where a.COD_PROPRIETARIO = :COD_PROPRIETARIO and\n"
                       "      a.COD_PROPRIEDADE = :COD_PROPRIEDADE and\n"
                       "      a.STATUS = 1\n"
                       "order by a.NRO_SISBOV asc",
                   {{"COD_PROPRIETARIO", codProprietario}, {"COD_PROPRIEDADE", codPropriedade}});
}

// distinct collapses an animal listed in several COLETA_ANIMAIS rows into one number. The join
// drops animals whose STATUS is no longer 1.
QList<qint64> numerosDaColeta(FbConnection& c, qint64 idColeta)
{
    return numeros(c,
                   "select distinct a.NRO_SISBOV from COLETA_ANIMAIS ca\n"
                   "join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV\n"
                   "where ca.ID_COLETA = :ID_COLETA and a.STATUS = 1\n"
                   "order by a.NRO_SISBOV asc",
                   {{"ID_COLETA", idColeta}});
}

QList<qint64> numerosDoLote(FbConnection& c, qint64 idLote, qint64 codPropriedade, qint64 codProprietario)
{
    return numeros(c,
                   "select NRO_SISBOV from ANIMAIS\n"
                   "where ID_LOTE = :ID_LOTE and COD_PROPRIEDADE = :COD_PROPRIEDADE and\n"
                   "      COD_PROPRIETARIO = :COD_PROPRIETARIO and STATUS = 1\n"
                   "order by NRO_SISBOV asc",
                   {{"ID_LOTE", idLote}, {"COD_PROPRIEDADE", codPropriedade}, {"COD_PROPRIETARIO", codProprietario}});
}

// Makes three reads bound to the same :ID: the animals, then each product once, then the event's
// rows. Products go into a hash by ID, so a product used by hundreds of animals is read as one
// row.
Conteudo carregar(FbConnection& c, qint64 idEvento)
{
    const QVariantMap id{{"ID", idEvento}};
    Conteudo out;
    // The event's animals, read through its rows (the event's index, then each animal by its key).
    out.animais = animais(c,
                          QString::fromLatin1(kColunasAnimal) +
                              "from (select distinct tla.NRO_SISBOV from TRAT_LOTES_ANIMAIS tla\n"
                              "      where tla.ID_LOTE_TRATAMENTO = :ID) t\n"
                              "join ANIMAIS a on a.NRO_SISBOV = t.NRO_SISBOV\n"
                              "order by a.NRO_SISBOV asc",
                          id);
    // Its few products once each, then the rows naming them.
    QHash<qint64, Produto> produtos;
    // The end of withdrawal is computed in SQL from the event's own date, which the join to
    // TRAT_LOTES on :ID gives every product row. A null DIAS_CARENCIA counts 0, so a 30-day
    // product ends 30 days after the event. A lookup subquery with no match yields null, which
    // becomes an empty string below.
    for (const QVariantList& r :
         c.rows("select tp.ID, tp.NOME, tp.DIAS_CARENCIA, tp.PRINCIPIO_ATIVO, tp.QTD_DOSAGEM,\n"
                "       dateadd(coalesce(tp.DIAS_CARENCIA, 0) day to tl.DATA) as FIM_TRATO,\n"
                "       (select ti.DESCRICAO from TRAT_INDICACAO ti where ti.ID = tp.ID_INDICACAO),\n"
                "       (select tc.DESCRICAO from TRAT_CATEGORIA tc where tc.ID = tp.ID_CATEGORIA),\n"
                "       (select tf.NOME from TRAT_FABRICANTES tf where tf.ID = tp.ID_FABRICANTE),\n"
                "       (select tpu.UND from TRAT_PRODUTO_UNIDADE tpu where tpu.ID = tp.ID_UNIDADE),\n"
                "       (select tpl.DESCRICAO from TRAT_PRODUTO_LOCALAPP tpl where tpl.ID = tp.ID_LOCALAPP),\n"
                "       (select tpp.DESCRICAO from TRAT_PRODUTO_TIPOAPP tpp where tpp.ID = tp.ID_TIPOAPP)\n"
                "from (select distinct tla.ID_PRODUTO from TRAT_LOTES_ANIMAIS tla\n"
                "      where tla.ID_LOTE_TRATAMENTO = :ID) t\n"
                "join TRAT_PRODUTO tp on tp.ID = t.ID_PRODUTO\n"
                "join TRAT_LOTES tl on tl.ID = :ID",
                id)) {
        Produto p;
        p.id = r.value(0).toLongLong();
        p.descricao = r.value(1).toString();
        // toInt turns a null DIAS_CARENCIA into 0, the same as the coalesce used for FIM_TRATO.
        p.diasCarencia = r.value(2).toInt();
        p.principioAtivo = r.value(3).toString();
        // Kept as a QVariant, so a null quantity stays distinct from zero.
        p.qtdDosagem = r.value(4);
        p.fimTrato = r.value(5).toDate();
        p.indicacao = r.value(6).toString();
        p.categoria = r.value(7).toString();
        p.fabricante = r.value(8).toString();
        p.und = r.value(9).toString();
        p.localAplicacao = r.value(10).toString();
        p.tipoAplicacao = r.value(11).toString();
        produtos.insert(p.id, p);
    }
    // Rows come in ID order, so the lists reopen in the order they were written. A row whose
    // product is not in the hash gets a default Produto with id 0.
    for (const QVariantList& r : c.rows("select tla.NRO_SISBOV, tla.ID_PRODUTO from TRAT_LOTES_ANIMAIS tla\n"
                                        "where tla.ID_LOTE_TRATAMENTO = :ID order by tla.ID asc",
                                        id))
        out.tratos.append({r.value(0).toLongLong(), produtos.value(r.value(1).toLongLong())});
    return out;
}

// Reads the chooser's current row by column name, so the chooser query must expose ID, NOME,
// DIAS_CARENCIA, INDICACAO, CATEGORIA, FABRICANTE, UND, PRINCIPIO_ATIVO, LOCAL, TIPO and
// QTD_DOSAGEM under exactly these names.
Produto produtoEscolhido(const Dataset& q, const QDate& data)
{
    Produto p;
    p.id = q.fieldByName("ID").asLargeInt();
    p.descricao = q.fieldByName("NOME").asString();
    p.diasCarencia = q.fieldByName("DIAS_CARENCIA").asInteger();   // null counts as 0
    // Computed here from the date passed in: 21 withdrawal days end 21 days after data. An invalid
    // data gives an invalid fimTrato.
    p.fimTrato = data.addDays(p.diasCarencia);
    p.indicacao = q.fieldByName("INDICACAO").asString();
    p.categoria = q.fieldByName("CATEGORIA").asString();
    p.fabricante = q.fieldByName("FABRICANTE").asString();
    p.und = q.fieldByName("UND").asString();
    p.principioAtivo = q.fieldByName("PRINCIPIO_ATIVO").asString();
    p.localAplicacao = q.fieldByName("LOCAL").asString();
    p.tipoAplicacao = q.fieldByName("TIPO").asString();
    p.qtdDosagem = q.fieldByName("QTD_DOSAGEM").value();
    return p;
}

// ---- ranges ----------------------------------------------------------------------------------------------

Faixa faixa(const QString& inicial, const QString& final_)
{
    // The raw texts and their SoNumeros results must all be 15 characters, or all be 6. Any other
    // mix, such as one end of 15 and the other of 6, leaves tipo Nenhuma. For "123456789012345" to
    // "123456789012399" the ends become the prefixes 12345678901234 and 12345678901239, and the
    // typed last digits are dropped.
    Faixa f;
    const QString a = RotinasSisbov::SoNumeros(inicial);
    const QString b = RotinasSisbov::SoNumeros(final_);
    if (inicial.size() == 15 && final_.size() == 15 && a.size() == 15 && b.size() == 15) {
        f.tipo = Faixa::Tipo::Sisbov;
        f.inicial = a.left(14).toLongLong();
        f.final_ = b.left(14).toLongLong();
    } else if (inicial.size() == 6 && final_.size() == 6 && a.size() == 6 && b.size() == 6) {
        // "000100" to "000200" gives management numbers 100 to 200, because toLongLong drops the
        // leading zeros.
        f.tipo = Faixa::Tipo::Manejo;
        f.inicial = a.toLongLong();
        f.final_ = b.toLongLong();
    }
    return f;
}

// For Sisbov, n / 10 drops the check digit, so 123456789012345 tests the prefix 12345678901234
// against the ends, and SisbovValidoNumero must also accept the whole number. Manejo compares
// digits 9 to 14 only, whatever the rest holds.
bool Faixa::contem(qint64 n) const
{
    switch (tipo) {
    case Tipo::Sisbov:
        return n / 10 >= inicial && n / 10 <= final_ && RotinasSisbov::SisbovValidoNumero(n);
    case Tipo::Manejo:
        return manejoDe(n) >= inicial && manejoDe(n) <= final_;
    case Tipo::Nenhuma:
        break;
    }
    return false;
}

// ordenados must be ascending, or the binary search below misses numbers. No range, or ends given
// backwards, returns an empty list.
QList<qint64> naFaixa(const Faixa& f, const QList<qint64>& ordenados)
{
    QList<qint64> out;
    if (f.tipo == Faixa::Tipo::Nenhuma || f.final_ < f.inicial)
        return out;
    auto de = ordenados.cbegin();
    auto ate = ordenados.cend();
    if (f.tipo == Faixa::Tipo::Sisbov) {
        // Numbers sort by their first 14 digits: the range is one stretch of the list.
        de = std::lower_bound(ordenados.cbegin(), ordenados.cend(), f.inicial * 10);
        // For the prefixes 12345678901234 to 12345678901239 the stretch runs from 123456789012340
        // to 123456789012399, which covers every check digit of both end prefixes. contem then
        // keeps only the numbers whose check digit is valid.
        ate = std::upper_bound(de, ordenados.cend(), f.final_ * 10 + 9);
    }
    // A management range walks the whole list, because management numbers do not follow the order
    // of the full numbers.
    for (auto it = de; it != ate; ++it)
        if (f.contem(*it))
            out << *it;
    return out;
}

// ---- writing -----------------------------------------------------------------------------------------

qint64 salvar(FbConnection& c, const Evento& e, const std::function<void(int)>& progresso)
{
    // The check comes before the transaction opens, so an event without rows touches nothing.
    if (e.linhas.isEmpty())
        throw DbError(QStringLiteral("Não há tratos para os Animais Lançados!"));
    Transaction tx(c);
    const QVariantMap cabecalho{
        {"COD_PROPRIEDADE", e.codPropriedade}, {"COD_PROPRIETARIO", e.codProprietario}, {"DATA", e.data}};
    qint64 id = 0;
    // For an existing event the update also checks that the event still exists: zero rows updated
    // means it is gone, and the throw leaves before any animal row is written or committed.
    if (e.id) {
        id = *e.id;
        QVariantMap p = cabecalho;
        p.insert("ID", id);
        if (c.execute("update TRAT_LOTES set COD_PROPRIEDADE = :COD_PROPRIEDADE, COD_PROPRIETARIO = :COD_PROPRIETARIO,\n"
                      "       DATA = :DATA where ID = :ID",
                      p) == 0)
            throw DbError(QStringLiteral("O Lote de Trato Sanitário Nº %1 não existe mais: outro usuário o excluiu. "
                                         "Nada foi salvo.")
                              .arg(id));
        // The old rows are deleted only after the update succeeded. The rows inserted below
        // replace them all.
        c.execute("delete from TRAT_LOTES_ANIMAIS where ID_LOTE_TRATAMENTO = :ID", {{"ID", id}});
    } else {
        id = c.scalar("insert into TRAT_LOTES (COD_PROPRIEDADE, COD_PROPRIETARIO, DATA)\n"
                      "values (:COD_PROPRIEDADE, :COD_PROPRIETARIO, :DATA) returning ID",
                      cabecalho)
                 .toLongLong();
    }
    // One prepared insert serves every row. The event ID is bound once, and the other three
    // parameters are bound per row.
    FbStatement linha(c, "insert into TRAT_LOTES_ANIMAIS (ID_LOTE_TRATAMENTO, NRO_SISBOV, ID_PRODUTO, MANEJO)\n"
                         "values (:ID_LOTE_TRATAMENTO, :NRO_SISBOV, :ID_PRODUTO, :MANEJO)");
    linha.setParam("ID_LOTE_TRATAMENTO", id);
    int feitos = 0;
    for (const Linha& l : e.linhas) {
        linha.setParam("NRO_SISBOV", l.nroSisbov);
        linha.setParam("ID_PRODUTO", l.idProduto);
        // MANEJO is stored as six-digit text: management number 1234 is written as "001234".
        linha.setParam("MANEJO", QString::number(manejoDe(l.nroSisbov)).rightJustified(6, QLatin1Char('0')));
        linha.execute();
        // Progress is reported every 500 rows and once more with the total after the commit, so
        // 1200 rows report 500, 1000 and 1200.
        if (progresso && ++feitos % 500 == 0)
            progresso(feitos);
    }
    tx.commit();
    if (progresso)
        progresso(int(e.linhas.size()));
    return id;
}

Exclusao excluir(FbConnection& c, qint64 idEvento)
{
    Transaction tx(c);
    const QVariantMap id{{"ID", idEvento}};
    Exclusao r;
    // The animals are counted before their rows are deleted, because afterwards the count would be
    // 0. The rows are deleted before the event row.
    r.animais = c.scalar("select count(distinct NRO_SISBOV) from TRAT_LOTES_ANIMAIS where ID_LOTE_TRATAMENTO = :ID", id)
                    .toInt();
    r.linhas = int(c.execute("delete from TRAT_LOTES_ANIMAIS where ID_LOTE_TRATAMENTO = :ID", id));
    r.existia = c.execute("delete from TRAT_LOTES where ID = :ID", id) > 0;
    if (!r.existia)
        return {};   // another user deleted it first: rolled back, nothing done
    tx.commit();
    return r;
}

// ---- a list file -------------------------------------------------------------------------------------

QHash<QString, qint64> chipsDaFazenda(FbConnection& c, qint64 codPropriedade, qint64 codProprietario)
{
    QHash<QString, qint64> out;
    // Latest link first: should old data keep two active links for a chip, the newer one counts.
    for (const QVariantList& r : c.rows("select r.RFID, r.NRO_SISBOV from RFID_SISBOV r\n"
                                        "join ANIMAIS a on a.NRO_SISBOV = r.NRO_SISBOV\n"
                                        "where r.ATIVO = 'S' and a.COD_PROPRIEDADE = :COD_PROPRIEDADE and\n"
                                        "      a.COD_PROPRIETARIO = :COD_PROPRIETARIO and a.STATUS = 1\n"
                                        "order by r.ID desc",
                                        {{"COD_PROPRIEDADE", codPropriedade}, {"COD_PROPRIETARIO", codProprietario}})) {
        // The chip is trimmed before it is used as a key, so padded stored text still matches.
        // Because rows come by descending r.ID, the contains check keeps the highest-ID link for
        // each chip.
        const QString chip = r.value(0).toString().trimmed();
        if (!out.contains(chip))
            out.insert(chip, r.value(1).toLongLong());
    }
    return out;
}

DoArquivo animaisDoArquivo(const QStringList& linhas, const QList<qint64>& fazenda,
                           const std::function<QHash<QString, qint64>()>& chipsDaFazenda)
{
    // Works in three passes: it sorts each line into a set for its kind, resolves the chips to
    // numbers, walks the farm list once, and then checks each line against what the walk found.
    DoArquivo r;
    using ListaNumeros::Tipo;
    struct Lida {
        Tipo tipo;
        qint64 valor;   // the number, the management number or the chip, as a number
        // Points into linhas, which outlives lidas, so a line is reported exactly as written.
        const QString* linha;
    };
    QList<Lida> lidas;
    QSet<qint64> sisbovs;
    QSet<int> manejos;
    QSet<qint64> chips;
    for (const QString& l : linhas) {
        const ListaNumeros::LinhaLida lida = ListaNumeros::lerLinha(l);
        const Tipo t = lida.tipo;
        // Blank lines count nowhere, not even in linhasComNumero.
        if (t == Tipo::Vazia)
            continue;
        if (t == Tipo::Recusada || t == Tipo::Parte) {   // a treatment takes whole numbers only
            r.naoReconhecidas << l;
            continue;
        }
        const qint64 v = lida.digitos.toLongLong();
        lidas.append({t, v, &l});
        // Every kind that passed the checks above, other than Sisbov and Manejo, goes into the
        // chip set.
        if (t == Tipo::Sisbov)
            sisbovs.insert(v);
        else if (t == Tipo::Manejo)
            manejos.insert(int(v));
        else
            chips.insert(v);
    }
    // Counted before matching, so it includes lines that later land in semAnimal.
    r.linhasComNumero = int(lidas.size());

    // Chips are stored as text; a file's chip is matched by its digits.
    QHash<qint64, qint64> numeroDoChip;
    // Skipped when no line is a chip or no callback was given, and then every chip line ends up in
    // semAnimal. A stored chip whose text does not parse as a number can never match.
    if (!chips.isEmpty() && chipsDaFazenda) {
        const QHash<QString, qint64> ligados = chipsDaFazenda();
        for (auto it = ligados.cbegin(); it != ligados.cend(); ++it) {
            bool ok = false;
            const qint64 chip = it.key().toLongLong(&ok);
            if (ok && chips.contains(chip) && !numeroDoChip.contains(chip))
                numeroDoChip.insert(chip, it.value());
        }
    }

    // One walk over the farm: every animal named by its number, its management number or its chip.
    QSet<qint64> daFazenda;
    QSet<int> manejosAchados;
    QSet<qint64> peloChip;
    // Chips are turned into farm numbers first, so the walk tests all three kinds with set lookups
    // alone.
    for (auto it = numeroDoChip.cbegin(); it != numeroDoChip.cend(); ++it)
        peloChip.insert(it.value());
    // One management number brings in every farm animal that shares digits 9 to 14. numeros is
    // ascending and unique only if fazenda is ascending and has no repeats.
    for (qint64 n : fazenda) {
        const int m = manejoDe(n);
        const bool porManejo = manejos.contains(m);
        if (porManejo)
            manejosAchados.insert(m);
        if (porManejo || sisbovs.contains(n) || peloChip.contains(n)) {
            daFazenda.insert(n);
            r.numeros << n;   // the farm list is ascending, so this is too
        }
    }
    // A line counts as found only if it reached a farm animal. A number not on the farm, a
    // management number no animal carries, or a chip that is unlinked (it looks up 0) or linked
    // outside fazenda goes to semAnimal. Repeated lines are each checked and each reported.
    for (const Lida& l : lidas) {
        bool achou = false;
        switch (l.tipo) {
        case Tipo::Sisbov: achou = daFazenda.contains(l.valor); break;
        case Tipo::Manejo: achou = manejosAchados.contains(int(l.valor)); break;
        case Tipo::Chip: achou = daFazenda.contains(numeroDoChip.value(l.valor, 0)); break;
        default: break;
        }
        if (!achou)
            r.semAnimal << *l.linha;
    }
    return r;
}

} // namespace TratamentoAnimais
