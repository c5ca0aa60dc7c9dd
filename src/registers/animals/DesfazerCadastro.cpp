#include "DesfazerCadastro.h"
#include "core/TravaColeta.h"
#include "data/FbConnection.h"
#include "registers/VinculoChip.h"
#include "registers/animals/PesquisaAnimais.h"
#include <QMap>
#include <QSet>
#include <array>

namespace DesfazerCadastro {

namespace {

// The records that keep an animal of the batch from going back to the stock. Each is looked up for every
// registration row of the batch (ca, with its header c) through the number index of its table, so the
// check costs what the batch holds, whatever the size of the herd.
struct Impedimento {
    const char* nome;
    const char* existe;   // the table and condition of an "exists"
};

constexpr std::array<Impedimento, 11> kImpedimentos{{
    {"Alteração de dados", "ALTERACOES_ANIMAIS x where x.NRO_SISBOV = ca.NRO_SISBOV"},
    {"Reidentificação", "REIDENTIFICACAO_ANIMAIS x where x.SISBOV_ANTIGO = ca.NRO_SISBOV"},
    {"Reidentificação", "REIDENTIFICACAO_ANIMAIS x where x.SISBOV_NOVO = ca.NRO_SISBOV"},
    {"Morte", "MORTES_ANIMAIS x where x.NRO_SISBOV = ca.NRO_SISBOV"},
    {"Movimentação", "COMUNICADOS_ANIMAIS x where x.NRO_SISBOV = ca.NRO_SISBOV"},
    {"Tratamento sanitário", "TRAT_LOTES_ANIMAIS x where x.NRO_SISBOV = ca.NRO_SISBOV"},
    {"Coleta posterior",
     "COLETA_ANIMAIS x where x.NRO_SISBOV = ca.NRO_SISBOV and x.ID_COLETA is distinct from c.ID_COLETA"},
    {"Alteração de posse", "ALTERACAOPOSSE_ANIMAIS x where x.NRO_SISBOV = ca.NRO_SISBOV"},
    {"Desligamento/Religamento", "RELIGAR_DESLIGAR_ANIMAIS x where x.NRO_SISBOV = ca.NRO_SISBOV"},
    {"Movimentação de lote",
     "LOTE_ANIMAIS x where x.NRO_SISBOV = ca.NRO_SISBOV and x.ID_COLETA is distinct from c.ID_COLETA"},
    {"Cadastro em outro lote", "CADASTROS_ANIMAIS x where x.NRO_SISBOV = ca.NRO_SISBOV and x.ID <> ca.ID"},
}};

QString consultaImpedimentos()
{
    QStringList partes;
    for (size_t i = 0; i < kImpedimentos.size(); ++i)
        partes << QString("select ca.NRO_SISBOV, %1\n"
                          "from CADASTROS_ANIMAIS ca\n"
                          "join CADASTROS c on c.ID = ca.CADASTRO_ID\n"
                          "where ca.CADASTRO_ID = :ID and exists (select 1 from %2)")
                      .arg(i)
                      .arg(QString::fromUtf8(kImpedimentos[i].existe));
    return partes.join("\nunion all\n");
}

// Whether anything but the batch itself still uses the collection.
const char* const kColetaEmUso =
    "select 1 from COLETA co where co.ID_COLETA = :C and (\n"
    "  coalesce(co.REIDENTIFICACAO_ID, 0) <> 0 or coalesce(co.ALTERACAO_ID, 0) <> 0\n"
    "  or exists (select 1 from COLETA_ANIMAIS x where x.ID_COLETA = co.ID_COLETA)\n"
    "  or exists (select 1 from COMUNICADOS_ANIMAIS x where x.ID_COLETA = co.ID_COLETA)\n"
    "  or exists (select 1 from COMUNICADOS_COLETAS x where x.ID_COLETA = co.ID_COLETA)\n"
    "  or exists (select 1 from RELIGAR_DESLIGAR x where x.ID_COLETA = co.ID_COLETA)\n"
    "  or exists (select 1 from CADASTROS x where x.ID_COLETA = co.ID_COLETA)\n"
    "  or exists (select 1 from ALTERACOES x where x.ID_COLETA = co.ID_COLETA)\n"
    "  or exists (select 1 from REIDENTIFICACAO x where x.ID_COLETA = co.ID_COLETA)\n"
    "  or exists (select 1 from LOTE_ANIMAIS x where x.ID_COLETA = co.ID_COLETA)\n"
    "  or exists (select 1 from RFID_SISBOV x where x.ID_COLETA = co.ID_COLETA))";

// What an undone animal loses, and the rows of the batch that go with it: each step one statement driven by the
// work table that holds the numbers to undo, reaching every row through the number's index. A batch is one key
// of thousands of entries in CADASTRO_ID's index: "+ 0" keeps the engine off it, or it would walk the whole
// batch once per number. COLETA_ANIMAIS is reached through its unique (collection, number) key.
enum class Chave { Nenhuma, Lote, Coleta };   // binds :ID, or :C (skipped when the batch has no collection)
struct Passo {
    const char* sql;   // %1: the work table
    Chave chave;
};
constexpr std::array<Passo, 3> kPassos{{
    {"merge into CADASTROS_ANIMAIS ca using %1 t on ca.NRO_SISBOV = t.NRO_SISBOV and ca.CADASTRO_ID + 0 = :ID\n"
     "when matched then delete",
     Chave::Lote},
    {"merge into COLETA_ANIMAIS x using %1 t on x.ID_COLETA = :C and x.NRO_SISBOV = t.NRO_SISBOV\n"
     "when matched then delete",
     Chave::Coleta},
    // The collection is one key of thousands of lot moves in LOTE_ANIMAIS' collection index, as the batch above.
    {"merge into LOTE_ANIMAIS x using %1 t on x.NRO_SISBOV = t.NRO_SISBOV and x.ID_COLETA + 0 = :C\n"
     "when matched then delete",
     Chave::Coleta},
}};

// The batch's collection (null when it has none), taken before anything is written: stations reading animals into
// it, or weighing them, queue behind the undo and the undo behind them (TravaColeta). Read again once taken, in
// case the header changed while the undo waited; a collection found that way is taken in order (EmOrdem).
QVariant travarColeta(FbConnection& c, int idCadastro, TravaColeta::EmOrdem& ordem)
{
    const QList<QVariantList> l =
        ordem.travarEncontradas(c, "select c.ID_COLETA from CADASTROS c where c.ID = :ID", {{"ID", idCadastro}});
    if (l.isEmpty())
        throw DbError(QString("O lote de cadastro Nº %1 não existe mais: faça a pesquisa de novo.").arg(idCadastro));
    return l.first().value(0);
}

Resultado desfazerNaTransacao(FbConnection& c, int idCadastro, const QList<qint64>& escolhidos,
                              const Progresso& progresso, const Parar& parar, TravaColeta::EmOrdem& ordem)
{
    Resultado r;
    Transaction tx(c);
    const QVariantMap pLote{{"ID", idCadastro}};
    const QVariant coleta = travarColeta(c, idCadastro, ordem);

    // The animals to undo, and the others of the choice, which stay.
    const QSet<qint64> escolha(escolhidos.begin(), escolhidos.end());
    QList<qint64> numeros;
    QSet<qint64> aDesfazer;
    QMap<qint64, QStringList> impedidos;
    // No ORDER BY: by number, the engine would walk the number index of every batch ever registered.
    for (const QVariantList& l :
         c.rows("select ca.NRO_SISBOV, a.ORIGEM, a.UTILIZADO from CADASTROS_ANIMAIS ca\n"
                "left join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV\n"
                "where ca.CADASTRO_ID = :ID and ca.NRO_SISBOV is not null",
                pLote)) {
        const qint64 n = l[0].toLongLong();
        if (!escolha.isEmpty() && !escolha.contains(n))
            continue;
        const QString origem = l[1].toString().toUpper();
        if (!origem.contains('S') || origem.contains('E')) {
            ++r.mantidos;
            continue;
        }
        if (aDesfazer.contains(n))
            continue;
        numeros << n;
        aDesfazer.insert(n);
        if (l[2].toString().trimmed() == QStringLiteral("CANC"))
            impedidos[n] << QStringLiteral("Brinco cancelado");
    }

    if (!numeros.isEmpty())
        for (const QVariantList& l : c.rows(consultaImpedimentos(), pLote)) {
            const qint64 n = l[0].toLongLong();
            const QString nome = QString::fromUtf8(kImpedimentos[size_t(l[1].toInt())].nome);
            if (aDesfazer.contains(n) && !impedidos[n].contains(nome))
                impedidos[n] << nome;
        }
    if (!impedidos.isEmpty()) {
        for (auto it = impedidos.begin(); it != impedidos.end(); ++it)
            r.recusados << Pendencia{it.key(), it.value()};
        // Nothing was written: ended as done, a caller's transaction around it stays usable.
        tx.commit();
        return r;
    }

    const int total = int(numeros.size());
    const auto parado = [&] {
        if (!parar || !parar())
            return false;
        tx.rollback();
        return true;
    };
    if (progresso)
        progresso(total, 0);
    if (total > 0) {
        if (parado())
            return Resultado{.cancelado = true};
        PesquisaAnimais::gravarLista(c, numeros);
        const QString tabela = QLatin1String(PesquisaAnimais::kTabelaLista);
        const qint64 etapas = qint64(kPassos.size()) + 2;
        int feitos = 0;
        const auto feito = [&] {
            if (progresso)
                progresso(total, int(qint64(++feitos) * total / etapas));
        };
        // The chip links the batch's collection made on these numbers go, and the chips they took from other
        // animals go back to them: a number back in stock keeps no chip.
        if (!coleta.isNull())
            VinculoChip::desfazerDaColeta(c, tabela, coleta);
        feito();
        if (parado())
            return Resultado{.cancelado = true};
        devolverAoEstoque(c, tabela);
        feito();
        for (const Passo& p : kPassos) {
            if (p.chave == Chave::Coleta && coleta.isNull())
                continue;
            if (parado())
                return Resultado{.cancelado = true};
            QVariantMap params;
            if (p.chave == Chave::Coleta)
                params.insert("C", coleta);
            else if (p.chave == Chave::Lote)
                params.insert("ID", idCadastro);
            c.execute(QString::fromLatin1(p.sql).arg(tabela), params);
            feito();
        }
    }
    r.devolvidos = total;

    const QVariantMap pColeta{{"C", coleta}};
    if (c.scalar("select count(*) from CADASTROS_ANIMAIS where CADASTRO_ID = :ID", pLote).toInt() == 0) {
        if (!coleta.isNull())
            c.execute("update COLETA set CADASTRO_ID = null where ID_COLETA = :C and CADASTRO_ID = :ID",
                      {{"C", coleta}, {"ID", idCadastro}});
        c.execute("delete from CADASTROS where ID = :ID", pLote);
        r.cabecalhoApagado = true;
        if (!coleta.isNull() && c.rows(kColetaEmUso, pColeta).isEmpty()) {
            c.execute("delete from COLETA where ID_COLETA = :C", pColeta);
            r.coletaApagada = true;
        }
    }
    if (!coleta.isNull() && !r.coletaApagada && total > 0)
        // The collection stays: its stored count and weight follow the rows it lost, counted while it is held.
        TravaColeta::contarTotais(c, coleta.toInt());
    if (progresso)
        progresso(total, total);
    tx.commit();
    return r;
}

} // namespace

Resultado desfazer(FbConnection& c, int idCadastro, const QList<qint64>& escolhidos, const Progresso& progresso,
                   const Parar& parar)
{
    // The work table is made once, outside the undo's transaction; its rows last only until that ends.
    PesquisaAnimais::prepararTabelaLista(c);
    return TravaColeta::escreverEmOrdem(c, [&](TravaColeta::EmOrdem& ordem) {
        return desfazerNaTransacao(c, idCadastro, escolhidos, progresso, parar, ordem);
    });
}

void devolverAoEstoque(FbConnection& c, const QString& tabela)
{
    c.execute(QStringLiteral(
                  "merge into ANIMAIS a using %1 t on a.NRO_SISBOV = t.NRO_SISBOV when matched then update set\n"
                  "  DATA_NASC = null, DATA_INCLUSAO = null, DATA_IDENTIFICACAO = null, DATA_LIBERACAO = null,\n"
                  "  ID_LOTE = null, ID_COLETA_ENTRADA = null, RACA = null, SEXO = null, STATUS = null, REGISTRO = null,\n"
                  "  ATUALIZOU = null, ID_TIPO_ENTRADA = null, ORIGEM = null, NRO_ANCA = null, UTILIZADO = 'CERT'")
                  .arg(tabela));
    // Through the (ATIVO, NRO_SISBOV) index, one number at a time.
    c.execute(QStringLiteral("merge into RFID_SISBOV r using %1 t on r.ATIVO = 'S' and r.NRO_SISBOV = t.NRO_SISBOV\n"
                             "when matched then update set ATIVO = 'N'")
                  .arg(tabela));
}

} // namespace DesfazerCadastro
