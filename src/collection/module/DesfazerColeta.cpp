#include "DesfazerColeta.h"
#include "LinhaColeta.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "registers/VinculoChip.h"
#include "registers/animals/DesfazerCadastro.h"
#include "registers/animals/PesquisaAnimais.h"
#include <QMap>
#include <QSet>

namespace DesfazerColeta {

namespace {

// A record that keeps an animal from being undone: the table and condition of an "exists" on the number
// `s.N` of the collection `:C`; each is read through the number index of its table.
struct Impedimento {
    const char* nome;
    const char* existe;
};

// Any record of a number outside this collection: a number that goes back to stock must have none.
const Impedimento kForaDaColeta[] = {
    {"Alteração de dados", "ALTERACOES_ANIMAIS x where x.NRO_SISBOV = s.N"},
    {"Reidentificação", "REIDENTIFICACAO_ANIMAIS x where x.SISBOV_ANTIGO = s.N"},
    {"Morte", "MORTES_ANIMAIS x where x.NRO_SISBOV = s.N"},
    {"Movimentação", "COMUNICADOS_ANIMAIS x where x.NRO_SISBOV = s.N"},
    {"Tratamento sanitário", "TRAT_LOTES_ANIMAIS x where x.NRO_SISBOV = s.N"},
    {"Outra coleta", "COLETA_ANIMAIS x where x.NRO_SISBOV = s.N and x.ID_COLETA <> :C"},
    {"Alteração de posse", "ALTERACAOPOSSE_ANIMAIS x where x.NRO_SISBOV = s.N"},
    {"Desligamento/Religamento", "RELIGAR_DESLIGAR_ANIMAIS x where x.NRO_SISBOV = s.N"},
    {"Movimentação de lote", "LOTE_ANIMAIS x where x.NRO_SISBOV = s.N and x.ID_COLETA is distinct from :C"},
    {"Brinco cancelado", "ANIMAIS x where x.NRO_SISBOV = s.N and x.UTILIZADO = 'CANC'"},
};

// What keeps a data change from being undone: a later change, a re-identification or a death of the animal,
// or its leaving the farm (the values printed on those records are the changed ones).
const Impedimento kDepoisDaAlteracao[] = {
    {"Alteração posterior", "ALTERACOES_ANIMAIS x where x.NRO_SISBOV = s.N and x.ID + 0 > s.ID"},
    {"Reidentificação", "REIDENTIFICACAO_ANIMAIS x where x.SISBOV_ANTIGO = s.N and x.REIDENTIFICACAO_ID is distinct "
                        "from :R"},
    {"Morte", "MORTES_ANIMAIS x where x.NRO_SISBOV = s.N"},
    {"Situação alterada", "ANIMAIS x where x.NRO_SISBOV = s.N and x.STATUS not in (1, 6)"},
};

// What keeps an old number from coming back: something else changed it since, or it was read again.
const Impedimento kNumeroAntigo[] = {
    {"Situação alterada", "ANIMAIS x where x.NRO_SISBOV = s.N and x.STATUS is distinct from 6"},
    {"Brinco antigo lido de novo na coleta", "COLETA_ANIMAIS x where x.NRO_SISBOV = s.N and x.ID_COLETA = :C"},
};

// The undos work on sets of numbers held in the search's work table (an IN list would stop at 1,500 numbers):
// each step below is one statement driven by that table, reaching every row through the number's index, so a
// batch of thousands costs a few statements. The work table comes first through an outer join: it has no
// statistics, and the engine would otherwise read a table of the herd's history whole. A batch (or a
// collection) is one key of thousands of entries in its index: "+ 0" keeps the engine off it, or it would walk
// the whole batch once per number.
QString tabelaLista() { return QString::fromLatin1(PesquisaAnimais::kTabelaLista); }

// The work table holds `numeros`, and nothing else, until the transaction ends.
void listar(FbConnection& c, const QList<qint64>& numeros)
{
    c.execute(QStringLiteral("delete from %1").arg(tabelaLista()));
    PesquisaAnimais::gravarLista(c, numeros);
}

// A statement over the work table (%1 in its text).
qint64 executar(FbConnection& c, const QString& sql, const QVariantMap& params = {})
{
    const auto st = c.cachedStatement(QString(sql).arg(tabelaLista()));
    st->setParams(params);
    return st->execute();
}
qint64 executar(FbConnection& c, const char* sql, const QVariantMap& params = {})
{
    return executar(c, QString::fromUtf8(sql), params);
}

QList<QVariantList> ler(FbConnection& c, const char* sql, const QVariantMap& params)
{
    return c.rows(QString::fromUtf8(sql).arg(tabelaLista()), params);
}

// The listed numbers' rows of the collection :C, and their deletion.
const char* const kIdsDasLinhas =
    "select x.ID from %1 t join COLETA_ANIMAIS x on x.ID_COLETA = :C and x.NRO_SISBOV = t.NRO_SISBOV";
const char* const kApagarLinhas =
    "merge into COLETA_ANIMAIS x using %1 t on x.ID_COLETA = :C and x.NRO_SISBOV = t.NRO_SISBOV\n"
    "when matched then delete";
// The lot moves made in the collection on the listed numbers.
const char* const kApagarMovimentos =
    "merge into LOTE_ANIMAIS x\n"
    "using (select m.ID from %1 t left join LOTE_ANIMAIS m on m.NRO_SISBOV = t.NRO_SISBOV\n"
    "       where m.ID_COLETA + 0 = :C) s\n"
    "on x.ID = s.ID when matched then delete";

// The listed numbers' rows leave the collection, whose count and weight are counted again from the rows it keeps
// (subtracted from the stored totals, they would be only as right as those were).
void apagarLinhas(FbConnection& c, int idColeta)
{
    if (executar(c, kApagarLinhas, {{"C", idColeta}}) > 0)
        ColetaGravacao::atualizarTotais(c, idColeta);
}

QList<qint64> idsDasLinhas(FbConnection& c, int idColeta)
{
    QList<qint64> ids;
    for (const QVariantList& l : ler(c, kIdsDasLinhas, {{"C", idColeta}}))
        ids << l[0].toLongLong();
    return ids;
}

// The numbers (N, with the source row's ID as ID) of `fonte` that have any of the impediments.
void procurar(FbConnection& c, const QString& fonte, const Impedimento* lista, size_t tamanho,
              const QVariantMap& params, const QSet<qint64>& alvo, QMap<qint64, QStringList>& impedidos)
{
    QStringList partes;
    for (size_t i = 0; i < tamanho; ++i)
        partes << QStringLiteral("select s.N, %1 from (%2) s where exists (select 1 from %3)")
                      .arg(i)
                      .arg(fonte, QString::fromUtf8(lista[i].existe));
    for (const QVariantList& l : c.rows(partes.join("\nunion all\n"), params)) {
        const qint64 n = l[0].toLongLong();
        const QString nome = QString::fromUtf8(lista[size_t(l[1].toInt())].nome);
        if (alvo.contains(n) && !impedidos[n].contains(nome))
            impedidos[n] << nome;
    }
}

QList<Pendencia> pendencias(const QMap<qint64, QStringList>& impedidos)
{
    QList<Pendencia> r;
    for (auto it = impedidos.begin(); it != impedidos.end(); ++it)
        r << Pendencia{it.key(), it.value()};
    return r;
}

bool vazio(const QVariant& lote) { return lote.isNull() || lote.toLongLong() <= 0; }

struct Cadastro {
    QList<qint64> numeros;
    QList<Pendencia> recusados;
};

Cadastro verificarCadastros(FbConnection& c, int idColeta, const QVariant& idCadastro, const QList<qint64>& numeros)
{
    Cadastro r;
    if (vazio(idCadastro))
        return r;
    const QSet<qint64> escolha(numeros.begin(), numeros.end());
    const QVariantMap p{{"ID", idCadastro}, {"C", idColeta}};
    QSet<qint64> alvo;
    for (const QVariantList& l : c.rows("select distinct NRO_SISBOV from CADASTROS_ANIMAIS where CADASTRO_ID = :ID "
                                        "and NRO_SISBOV is not null order by 1",
                                        {{"ID", idCadastro}})) {
        const qint64 n = l[0].toLongLong();
        if (escolha.isEmpty() || escolha.contains(n)) {
            r.numeros << n;
            alvo.insert(n);
        }
    }
    if (alvo.isEmpty())
        return r;
    QMap<qint64, QStringList> impedidos;
    const QString fonte = QStringLiteral("select ca.NRO_SISBOV as N, ca.ID from CADASTROS_ANIMAIS ca where ca.CADASTRO_ID = :ID");
    procurar(c, fonte, kForaDaColeta, std::size(kForaDaColeta), p, alvo, impedidos);
    static const Impedimento outroLote[] = {
        {"Cadastro em outro lote", "CADASTROS_ANIMAIS x where x.NRO_SISBOV = s.N and x.CADASTRO_ID <> :ID"},
        {"Reidentificação", "REIDENTIFICACAO_ANIMAIS x where x.SISBOV_NOVO = s.N"}};
    procurar(c, fonte, outroLote, std::size(outroLote), p, alvo, impedidos);
    r.recusados = pendencias(impedidos);
    return r;
}

// Each registered number goes back to stock with its registration row, its collection row, its lot moves and
// its chip links of the collection; a chip it took goes back to the animal that had it. Returns the numbers a
// chip went back to.
QList<qint64> aplicarCadastros(FbConnection& c, int idColeta, const QVariant& idCadastro, const QList<qint64>& numeros)
{
    if (numeros.isEmpty())
        return {};
    listar(c, numeros);
    const QVariantMap p{{"C", idColeta}};
    const VinculoChip::Desfeitos chips = VinculoChip::desfazerDaColeta(c, tabelaLista(), idColeta);
    DesfazerCadastro::devolverAoEstoque(c, tabelaLista());
    executar(c,
             "merge into CADASTROS_ANIMAIS ca\n"
             "using (select y.ID from %1 t left join CADASTROS_ANIMAIS y on y.NRO_SISBOV = t.NRO_SISBOV\n"
             "       where y.CADASTRO_ID + 0 = :ID) s\n"
             "on ca.ID = s.ID when matched then delete",
             {{"ID", idCadastro}});
    apagarLinhas(c, idColeta);
    executar(c, kApagarMovimentos, p);
    return chips.devolvidosA;
}

struct Alteracao {
    QList<qint64> numeros;
    QList<Pendencia> recusados;
};

Alteracao verificarAlteracoes(FbConnection& c, int idColeta, const QVariant& idAlteracao,
                              const QVariant& idReidentificacao, const QList<qint64>& numeros)
{
    Alteracao r;
    if (vazio(idAlteracao))
        return r;
    const QSet<qint64> escolha(numeros.begin(), numeros.end());
    QSet<qint64> alvo;
    for (const QVariantList& l :
         c.rows("select distinct NRO_SISBOV from ALTERACOES_ANIMAIS where ID_ALTERACAO = :ID and NRO_SISBOV is not null",
                {{"ID", idAlteracao}})) {
        const qint64 n = l[0].toLongLong();
        if (escolha.isEmpty() || escolha.contains(n)) {
            alvo.insert(n);
            r.numeros << n;
        }
    }
    if (alvo.isEmpty())
        return r;
    QMap<qint64, QStringList> impedidos;
    procurar(c,
             QStringLiteral("select x.NRO_SISBOV as N, x.ID from ALTERACOES_ANIMAIS x where x.ID_ALTERACAO = :ID"),
             kDepoisDaAlteracao, std::size(kDepoisDaAlteracao),
             {{"ID", idAlteracao}, {"C", idColeta}, {"R", vazio(idReidentificacao) ? QVariant() : idReidentificacao}},
             alvo, impedidos);
    r.recusados = pendencias(impedidos);
    return r;
}

// Each changed animal gets its values from before the change back (its registration number and entry type
// only when the change altered them); the change rows go and the animals' collection rows are worked out again.
// A number has one change row in the batch: a second one is refused as a later change.
void aplicarAlteracoes(FbConnection& c, int idColeta, const QVariant& idAlteracao, const QList<qint64>& numeros)
{
    if (numeros.isEmpty())
        return;
    listar(c, numeros);
    const QVariantMap p{{"ID", idAlteracao}};
    executar(c,
             "merge into ANIMAIS a\n"
             "using (select x.NRO_SISBOV, x.RACA, x.SEXO, x.DATA_NASC, x.DATA_IDENTIFICACAO, x.REGISTRO, x.N_REGISTRO,\n"
             "         x.ID_TIPO_ENTRADA, x.N_ID_TIPO_ENTRADA\n"
             "       from %1 t left join ALTERACOES_ANIMAIS x on x.NRO_SISBOV = t.NRO_SISBOV\n"
             "       where x.ID_ALTERACAO + 0 = :ID) s\n"
             "on a.NRO_SISBOV = s.NRO_SISBOV\n"
             "when matched then update set RACA = s.RACA, SEXO = s.SEXO, DATA_NASC = s.DATA_NASC,\n"
             "  DATA_IDENTIFICACAO = s.DATA_IDENTIFICACAO,\n"
             "  REGISTRO = iif(s.REGISTRO is distinct from s.N_REGISTRO, s.REGISTRO, a.REGISTRO),\n"
             "  ID_TIPO_ENTRADA = iif(s.ID_TIPO_ENTRADA is distinct from s.N_ID_TIPO_ENTRADA, s.ID_TIPO_ENTRADA,\n"
             "                        a.ID_TIPO_ENTRADA)",
             p);
    executar(c,
             "merge into ALTERACOES_ANIMAIS x\n"
             "using (select y.ID from %1 t left join ALTERACOES_ANIMAIS y on y.NRO_SISBOV = t.NRO_SISBOV\n"
             "       where y.ID_ALTERACAO + 0 = :ID) s\n"
             "on x.ID = s.ID when matched then delete",
             p);
    const QList<qint64> ids = idsDasLinhas(c, idColeta);
    executar(c,
             "merge into COLETA_ANIMAIS x using %1 t on x.ID_COLETA = :C and x.NRO_SISBOV = t.NRO_SISBOV\n"
             "when matched then update set ALTERADO = 'N'",
             {{"C", idColeta}});
    LinhaColeta::recalcular(c, idColeta, ids);
}

struct Reidentificacao {
    QList<qint64> novos;
    QList<Pendencia> recusados;
};

Reidentificacao verificarReidentificacoes(FbConnection& c, int idColeta, const QVariant& idReid,
                                          const QList<qint64>& novos, bool antigoVolta)
{
    Reidentificacao r;
    if (vazio(idReid))
        return r;
    const QSet<qint64> escolha(novos.begin(), novos.end());
    QSet<qint64> alvoNovo, alvoAntigo;
    for (const QVariantList& l : c.rows("select x.SISBOV_ANTIGO, x.SISBOV_NOVO from REIDENTIFICACAO_ANIMAIS x\n"
                                        "where x.REIDENTIFICACAO_ID = :ID",
                                        {{"ID", idReid}})) {
        const qint64 novo = l[1].toLongLong();
        if (escolha.isEmpty() || escolha.contains(novo)) {
            alvoNovo.insert(novo);
            alvoAntigo.insert(l[0].toLongLong());
            r.novos << novo;
        }
    }
    if (r.novos.isEmpty())
        return r;
    QMap<qint64, QStringList> impedidos;
    const QVariantMap p{{"ID", idReid}, {"C", idColeta}};
    procurar(c,
             QStringLiteral("select x.SISBOV_NOVO as N, x.ID from REIDENTIFICACAO_ANIMAIS x where x.REIDENTIFICACAO_ID = :ID"),
             kForaDaColeta, std::size(kForaDaColeta), p, alvoNovo, impedidos);
    static const Impedimento outroLote[] = {
        {"Cadastro", "CADASTROS_ANIMAIS x where x.NRO_SISBOV = s.N"},
        {"Reidentificação em outro lote", "REIDENTIFICACAO_ANIMAIS x where x.SISBOV_NOVO = s.N and x.ID <> s.ID"}};
    procurar(c,
             QStringLiteral("select x.SISBOV_NOVO as N, x.ID from REIDENTIFICACAO_ANIMAIS x where x.REIDENTIFICACAO_ID = :ID"),
             outroLote, std::size(outroLote), p, alvoNovo, impedidos);
    procurar(c,
             QStringLiteral("select x.SISBOV_ANTIGO as N, x.ID from REIDENTIFICACAO_ANIMAIS x where x.REIDENTIFICACAO_ID = :ID"),
             kNumeroAntigo, antigoVolta ? 2 : 1, p, alvoAntigo, impedidos);
    r.recusados = pendencias(impedidos);
    return r;
}

// The re-identification rows (x) of the listed new numbers (t), through the new number's index (a number that
// has none gives nulls, which match nothing further on).
QString reidentificados(const char* antes, const char* depois)
{
    return QString::fromUtf8(antes) +
           QStringLiteral("%1 t left join REIDENTIFICACAO_ANIMAIS x on x.SISBOV_NOVO = t.NRO_SISBOV\n"
                          "  and x.REIDENTIFICACAO_ID + 0 = :R\n") +
           QString::fromUtf8(depois);
}

// Each old number is alive again with the registration and rump numbers and the chip the new one took, in the lot
// the animal had before the new number's first lot move in the collection (those moves are undone with it); the new
// number goes back to stock. The collection row of the new number becomes the old number's again in place, or is
// deleted. Returns the numbers a chip link of the collection gave back.
QList<qint64> aplicarReidentificacoes(FbConnection& c, int idColeta, const QVariant& idReid, const QList<qint64>& novos,
                                      bool antigoVolta)
{
    if (novos.isEmpty())
        return {};
    listar(c, novos);
    const QVariantMap p{{"C", idColeta}, {"R", idReid}};
    executar(c,
             reidentificados("merge into ANIMAIS o\n"
                             "using (select x.SISBOV_ANTIGO as N, n.REGISTRO, n.NRO_ANCA,\n"
                             "         iif(m.ID is null, n.ID_LOTE, nullif(m.ID_LOTE_ORIGEM, 0)) as ID_LOTE\n"
                             "       from ",
                             "       join ANIMAIS n on n.NRO_SISBOV = t.NRO_SISBOV\n"
                             "       left join LOTE_ANIMAIS m on m.ID = (select min(y.ID + 0) from LOTE_ANIMAIS y\n"
                             "         where y.NRO_SISBOV = t.NRO_SISBOV and y.ID_COLETA + 0 = :C)) s\n"
                             "on o.NRO_SISBOV = s.N\n"
                             "when matched then update set STATUS = 1, ID_LOTE = s.ID_LOTE, REGISTRO = s.REGISTRO,\n"
                             "  NRO_ANCA = s.NRO_ANCA"),
             p);
    // A chip link of the new number written before links remembered what they replaced: its chip goes back to
    // the old number's newest link of that chip.
    executar(c,
             reidentificados("merge into RFID_SISBOV o\n"
                             "using (select v.ID from (\n"
                             "         select a.ID, row_number() over (partition by d.ID\n"
                             "                                         order by a.DATAHORA desc, a.ID desc) as K\n"
                             "         from ",
                             "         join RFID_SISBOV d on d.NRO_SISBOV = t.NRO_SISBOV and d.ATIVO = 'S'\n"
                             "           and d.ID_COLETA = :C and d.ID_ANTERIOR_CHIP is null\n"
                             "         join RFID_SISBOV a on a.ATIVO = 'N' and a.NRO_SISBOV = x.SISBOV_ANTIGO\n"
                             "           and a.RFID = d.RFID) v\n"
                             "       where v.K = 1) s\n"
                             "on o.ID = s.ID\n"
                             "when matched then update set ATIVO = 'S'"),
             p);
    const VinculoChip::Desfeitos chips = VinculoChip::desfazerDaColeta(c, tabelaLista(), idColeta);
    executar(c, kApagarMovimentos, p);
    DesfazerCadastro::devolverAoEstoque(c, tabelaLista());
    if (antigoVolta) {
        const QList<qint64> ids = idsDasLinhas(c, idColeta);
        executar(c,
                 reidentificados("merge into COLETA_ANIMAIS r\n"
                                 "using (select x.SISBOV_ANTIGO, x.SISBOV_NOVO from ",
                                 ") s\n"
                                 "on r.ID_COLETA = :C and r.NRO_SISBOV = s.SISBOV_NOVO\n"
                                 "when matched then update set NRO_SISBOV = s.SISBOV_ANTIGO, REIDENTIFICADO = 'N'"),
                 p);
        LinhaColeta::recalcular(c, idColeta, ids);
    } else {
        apagarLinhas(c, idColeta);
    }
    executar(c,
             "merge into REIDENTIFICACAO_ANIMAIS x\n"
             "using (select y.ID from %1 t left join REIDENTIFICACAO_ANIMAIS y on y.SISBOV_NOVO = t.NRO_SISBOV\n"
             "       where y.REIDENTIFICACAO_ID + 0 = :R) s\n"
             "on x.ID = s.ID when matched then delete",
             {{"R", idReid}});
    return chips.devolvidosA;
}

// The animals moved in the collection that were moved again afterwards by something else: their lot cannot go
// back.
QList<Pendencia> verificarMovimentos(FbConnection& c, int idColeta)
{
    QMap<qint64, QStringList> impedidos;
    for (const QVariantList& l :
         c.rows("select distinct m.NRO_SISBOV from LOTE_ANIMAIS m\n"
                "where m.ID_COLETA = :C and exists (select 1 from LOTE_ANIMAIS x where x.NRO_SISBOV = m.NRO_SISBOV\n"
                "  and x.ID + 0 > m.ID and x.ID_COLETA is distinct from :C)",
                {{"C", idColeta}}))
        impedidos[l[0].toLongLong()] << QStringLiteral("Movimentação de lote");
    return pendencias(impedidos);
}

// Each animal moved in the collection goes back to the lot it had before its first move there (a stored origin 0
// is no lot), and the collection's moves are deleted.
void aplicarMovimentos(FbConnection& c, int idColeta)
{
    const QVariantMap p{{"C", idColeta}};
    c.execute("merge into ANIMAIS a\n"
              "using (select m.NRO_SISBOV, m.ID_LOTE_ORIGEM from LOTE_ANIMAIS m\n"
              "       where m.ID_COLETA = :C and not exists (select 1 from LOTE_ANIMAIS y\n"
              "         where y.NRO_SISBOV = m.NRO_SISBOV and y.ID_COLETA + 0 = :C and y.ID + 0 < m.ID)) s\n"
              "on a.NRO_SISBOV = s.NRO_SISBOV\n"
              "when matched then update set ID_LOTE = nullif(s.ID_LOTE_ORIGEM, 0)",
              p);
    c.execute("delete from LOTE_ANIMAIS where ID_COLETA = :C", p);
}

// Every chip link the collection made, on any number (the reader's links on animals that stay, a chip given back
// by "Remover Chip", links on numbers taken out of the collection since): deleted, and the links they replaced
// active again. The numbers come from the links' index by collection.
void desfazerChips(FbConnection& c, int idColeta)
{
    c.execute(QStringLiteral("delete from %1").arg(tabelaLista()));
    executar(c, "insert into %1 (NRO_SISBOV) select distinct r.NRO_SISBOV from RFID_SISBOV r where r.ID_COLETA = :C",
             {{"C", idColeta}});
    VinculoChip::desfazerDaColeta(c, tabelaLista(), idColeta);
}

} // namespace

QString mensagemRecusa(const QList<Pendencia>& recusados)
{
    QStringList linhas;
    for (const Pendencia& p : recusados)
        linhas << QStringLiteral("%1: %2").arg(p.nroSisbov).arg(p.operacoes.join(", "));
    return QStringLiteral("Nada foi desfeito: os animais abaixo têm registros que dependem do que a coleta fez.\r\n\r\n") +
           linhas.join("\r\n");
}

void prepararTrabalho(FbConnection& conexao) { PesquisaAnimais::prepararTabelaLista(conexao); }

QList<Pendencia> cancelarCadastros(FbConnection& c, const TravaColeta::Coleta& coleta, const QVariant& idCadastro,
                                   const QList<qint64>& numeros, QList<qint64>* chipDevolvidoA)
{
    prepararTrabalho(c);
    // A refusal writes nothing and still ends the transaction as done: a caller's transaction around the undo
    // stays usable (a nested rollback would doom it) and the caller shows the refused animals.
    const auto [recusados, chips] = TravaColeta::gravar(c, coleta, TravaColeta::Exige::Aberta, [&] {
        const Cadastro v = verificarCadastros(c, coleta.id, idCadastro, numeros);
        QList<qint64> devolvidos;
        if (v.recusados.isEmpty())
            devolvidos = aplicarCadastros(c, coleta.id, idCadastro, v.numeros);
        return std::make_pair(v.recusados, devolvidos);
    });
    if (chipDevolvidoA && recusados.isEmpty())
        *chipDevolvidoA = chips;
    return recusados;
}

QList<Pendencia> cancelarAlteracoes(FbConnection& c, const TravaColeta::Coleta& coleta, const QVariant& idAlteracao,
                                    const QList<qint64>& numeros)
{
    prepararTrabalho(c);
    return TravaColeta::gravar(c, coleta, TravaColeta::Exige::Aberta, QStringLiteral("REIDENTIFICACAO_ID"),
                               [&](const QVariantList& col) {
                                   const Alteracao v =
                                       verificarAlteracoes(c, coleta.id, idAlteracao, col.value(0), numeros);
                                   if (v.recusados.isEmpty())
                                       aplicarAlteracoes(c, coleta.id, idAlteracao, v.numeros);
                                   return v.recusados;
                               });
}

QList<Pendencia> cancelarReidentificacoes(FbConnection& c, const TravaColeta::Coleta& coleta,
                                          const QVariant& idReidentificacao, const QList<qint64>& novos,
                                          bool antigoVoltaParaColeta, QList<qint64>* chipDevolvidoA)
{
    prepararTrabalho(c);
    const auto [recusados, chips] = TravaColeta::gravar(c, coleta, TravaColeta::Exige::Aberta, [&] {
        const Reidentificacao v =
            verificarReidentificacoes(c, coleta.id, idReidentificacao, novos, antigoVoltaParaColeta);
        QList<qint64> devolvidos;
        if (v.recusados.isEmpty())
            devolvidos = aplicarReidentificacoes(c, coleta.id, idReidentificacao, v.novos, antigoVoltaParaColeta);
        return std::make_pair(v.recusados, devolvidos);
    });
    if (chipDevolvidoA && recusados.isEmpty())
        *chipDevolvidoA = chips;
    return recusados;
}

QList<Pendencia> desfazerMovimentosLote(FbConnection& c, int idColeta)
{
    // Nothing is written when refused.
    return TravaColeta::gravar(c, idColeta, TravaColeta::Exige::Existir, [&] {
        const QList<Pendencia> recusados = verificarMovimentos(c, idColeta);
        if (recusados.isEmpty())
            aplicarMovimentos(c, idColeta);
        return recusados;
    });
}

QStringList lotesComAnimais(FbConnection& conexao, const ColetaGravacao::LotesDaColeta& lotes)
{
    struct Lote {
        const QVariant& chave;
        const char* sql;
        const char* nome;
    };
    const Lote todos[] = {
        {lotes.cadastro, "select count(*) from CADASTROS_ANIMAIS where CADASTRO_ID = :ID", "cadastros"},
        {lotes.alteracao, "select count(*) from ALTERACOES_ANIMAIS where ID_ALTERACAO = :ID", "alterações"},
        {lotes.reidentificacao, "select count(*) from REIDENTIFICACAO_ANIMAIS where REIDENTIFICACAO_ID = :ID",
         "reidentificações"},
    };
    QStringList r;
    for (const Lote& l : todos)
        if (!vazio(l.chave) && conexao.scalar(QString::fromLatin1(l.sql), {{"ID", l.chave}}).toLongLong() > 0)
            r << QStringLiteral("%1 nº %2").arg(QString::fromUtf8(l.nome)).arg(l.chave.toLongLong());
    return r;
}

void desfazerLotes(FbConnection& c, int idColeta, const ColetaGravacao::LotesDaColeta& lotes)
{
    prepararTrabalho(c);
    Transaction tx(c);
    TravaColeta::travar(c, idColeta, TravaColeta::Exige::Existir);
    // Everything is checked before anything is written, so a refusal leaves every batch as it was.
    const Reidentificacao reid = verificarReidentificacoes(c, idColeta, lotes.reidentificacao, {}, true);
    const Alteracao alt = verificarAlteracoes(c, idColeta, lotes.alteracao, lotes.reidentificacao, {});
    const Cadastro cad = verificarCadastros(c, idColeta, lotes.cadastro, {});
    const QList<Pendencia> movimentos = verificarMovimentos(c, idColeta);
    QMap<qint64, QStringList> todos;
    for (const QList<Pendencia>* l : {&reid.recusados, &alt.recusados, &cad.recusados, &movimentos})
        for (const Pendencia& p : *l)
            for (const QString& o : p.operacoes)
                if (!todos[p.nroSisbov].contains(o))
                    todos[p.nroSisbov] << o;
    if (!todos.isEmpty())
        throw DbError(QStringLiteral("A coleta %1 não pode ser cancelada. ").arg(idColeta) +
                      mensagemRecusa(pendencias(todos)));
    // A changed animal that was then re-identified is found by its old number once the re-identification is
    // undone; a registered number is never re-identified or changed here. The lot moves and chip links left once
    // the new and the registered numbers took theirs with them are those of the animals that stay.
    aplicarReidentificacoes(c, idColeta, lotes.reidentificacao, reid.novos, true);
    aplicarAlteracoes(c, idColeta, lotes.alteracao, alt.numeros);
    aplicarCadastros(c, idColeta, lotes.cadastro, cad.numeros);
    aplicarMovimentos(c, idColeta);
    desfazerChips(c, idColeta);
    c.execute("update COLETA set CADASTRO_ID = null, ALTERACAO_ID = null, REIDENTIFICACAO_ID = null "
              "where ID_COLETA = :C",
              {{"C", idColeta}});
    if (!vazio(lotes.reidentificacao))
        c.execute("delete from REIDENTIFICACAO where ID = :ID", {{"ID", lotes.reidentificacao}});
    if (!vazio(lotes.alteracao))
        c.execute("delete from ALTERACOES where ID_ALTERACAO = :ID", {{"ID", lotes.alteracao}});
    if (!vazio(lotes.cadastro))
        c.execute("delete from CADASTROS where ID = :ID", {{"ID", lotes.cadastro}});
    tx.commit();
}

} // namespace DesfazerColeta
