/*
 * Undoes the three kinds of batch a collection writes: registrations, data changes and
 * re-identifications. Each kind has a check that picks the batch rows to undo (the whole batch, or
 * only the chosen numbers) and gathers, through procurar, every record that depends on them. It
 * also has an apply step that writes the undo. The public cancel functions run check then apply in
 * one transaction and hand back the refusals instead of writing. desfazerLotes checks all three
 * kinds first, throws on any refusal, then applies them and removes the batches.
 */
#include "DesfazerColeta.h"
#include "LinhaColeta.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <QMap>
#include <QSet>

namespace DesfazerColeta {

namespace {

// A record that keeps an animal from being undone: the table and condition of an "exists" on the number
// `s.N` of the collection `:C`; each is read through the number index of its table.
struct Impedimento {
    // Label shown to the user for this impediment, and the text under which each refused number
    // collects its reasons.
    const char* nome;
    // The from-and-where that follows "select 1 from" in the exists test; it may use s.N, s.ID and
    // the parameters :C, :ID and :R that the caller passes.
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
    {"Alteração posterior", "ALTERACOES_ANIMAIS x where x.NRO_SISBOV = s.N and x.ID > s.ID"},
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

// Back to stock: the number keeps its request, farm, producer, page and management number and nothing else.
const char* const kDevolverAoEstoque =
    "update ANIMAIS set DATA_NASC = null, DATA_INCLUSAO = null, DATA_IDENTIFICACAO = null, DATA_LIBERACAO = null,\n"
    "  ID_LOTE = null, ID_COLETA_ENTRADA = null, RACA = null, SEXO = null, STATUS = null, REGISTRO = null,\n"
    "  ATUALIZOU = null, ID_TIPO_ENTRADA = null, ORIGEM = null, NRO_ANCA = null, UTILIZADO = 'CERT'\n"
    "where NRO_SISBOV = :N";

// The numbers (N, with the source row's ID as ID) of `fonte` that have any of the impediments.
void procurar(FbConnection& c, const QString& fonte, const Impedimento* lista, size_t tamanho,
              const QVariantMap& params, const QSet<qint64>& alvo, QMap<qint64, QStringList>& impedidos)
{
    // Builds one branch per impediment and joins them with union all, so every test runs in a
    // single query; each branch tags its rows with the impediment's index. With two entries the
    // text is "select s.N, 0 from (fonte) s where exists (...) union all select s.N, 1 ...". The
    // source reads the whole batch, so rows are kept only for numbers in alvo. A name is added
    // once per number even when several source rows or branches hit it.
    QStringList partes;
    for (size_t i = 0; i < tamanho; ++i)
        partes << QStringLiteral("select s.N, %1 from (%2) s where exists (select 1 from %3)")
                      .arg(i)
                      .arg(fonte, QString::fromUtf8(lista[i].existe));
    for (const QVariantList& l : c.rows(partes.join("\nunion all\n"), params)) {
        const qint64 n = l[0].toLongLong();
        // The tag column maps each row back to its list entry's name.
        const QString nome = QString::fromUtf8(lista[size_t(l[1].toInt())].nome);
        if (alvo.contains(n) && !impedidos[n].contains(nome))
            impedidos[n] << nome;
    }
}

// Turns the map into the list returned to callers; QMap iterates by ascending key, so the refused
// numbers come out in number order.
QList<Pendencia> pendencias(const QMap<qint64, QStringList>& impedidos)
{
    QList<Pendencia> r;
    for (auto it = impedidos.begin(); it != impedidos.end(); ++it)
        r << Pendencia{it.key(), it.value()};
    return r;
}

// A batch id that is null, zero or negative means the collection has no batch of that kind.
bool vazio(const QVariant& lote) { return lote.isNull() || lote.toLongLong() <= 0; }

// The registered numbers selected for undo, and those refused with their reasons.
struct Cadastro {
    QList<qint64> numeros;
    QList<Pendencia> recusados;
};

// Selects the batch's distinct numbers, all of them when numeros is empty or only those listed. It
// tests them for any record outside this collection, plus a registration in another batch or use
// as a new number in a re-identification. Returns empty lists when there is no batch or no number
// matches.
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

void aplicarCadastros(FbConnection& c, int idColeta, const QVariant& idCadastro, const QList<qint64>& numeros)
{
    // For each number this returns it to stock, deletes its registration row, and reads the count
    // and weight of its rows in this collection. It then deletes those rows and the number's lot
    // and chip rows for the collection. The totals must be read before the rows go; they are
    // summed over all numbers and subtracted once at the end.
    auto estoque = c.cachedStatement(kDevolverAoEstoque);
    auto cadastro = c.cachedStatement("delete from CADASTROS_ANIMAIS where CADASTRO_ID = :ID and NRO_SISBOV = :N");
    auto totais = c.cachedStatement("select count(*), coalesce(sum(PESO), 0) from COLETA_ANIMAIS\n"
                                    "where NRO_SISBOV = :N and ID_COLETA = :C");
    auto linha = c.cachedStatement("delete from COLETA_ANIMAIS where NRO_SISBOV = :N and ID_COLETA = :C");
    auto lote = c.cachedStatement("delete from LOTE_ANIMAIS where NRO_SISBOV = :N and ID_COLETA = :C");
    auto chips = c.cachedStatement("delete from RFID_SISBOV where NRO_SISBOV = :N and ATIVO in ('S', 'N') "
                                   "and ID_COLETA = :C");
    int animais = 0, peso = 0;
    for (qint64 n : numeros) {
        const QVariantMap p{{"N", qlonglong(n)}, {"C", idColeta}};
        estoque->setParams(p);
        estoque->execute();
        cadastro->setParams({{"ID", idCadastro}, {"N", qlonglong(n)}});
        cadastro->execute();
        totais->setParams(p);
        // The aggregate has one row, so the callback returns false after it, while readers that
        // need every row return true.
        totais->query([&](QVariantList& l) {
            animais += l[0].toInt();
            peso += l[1].toInt();
            return false;
        });
        for (const auto& s : {linha, lote, chips}) {
            s->setParams(p);
            s->execute();
        }
    }
    // No totals update when no collection row was removed.
    if (animais || peso)
        ColetaGravacao::ajustarTotais(c, idColeta, -animais, -peso);
}

// Rows of the change batch. The apply step writes RACA, SEXO and both dates back to the animal,
// and REGISTRO and ID_TIPO_ENTRADA only when each differs from its N_ column.
struct Alteracao {
    QList<QVariantList> linhas;   // ID, NRO_SISBOV, RACA, SEXO, DATA_NASC, DATA_IDENTIFICACAO, REGISTRO, N_REGISTRO,
                                  // ID_TIPO_ENTRADA, N_ID_TIPO_ENTRADA
    QList<Pendencia> recusados;
};

// Reads the batch's change rows in ID order, keeping all of them or only those of the chosen
// numbers, then tests them against kDepoisDaAlteracao. :R is the collection's own
// re-identification batch, or null when it has none. With batch 7, a re-identification in batch 7
// does not refuse; with null, any re-identification row carrying a batch id refuses.
Alteracao verificarAlteracoes(FbConnection& c, int idColeta, const QVariant& idAlteracao,
                              const QVariant& idReidentificacao, const QList<qint64>& numeros)
{
    Alteracao r;
    if (vazio(idAlteracao))
        return r;
    const QSet<qint64> escolha(numeros.begin(), numeros.end());
    QSet<qint64> alvo;
    for (QVariantList& l : c.rows("select ID, NRO_SISBOV, RACA, SEXO, DATA_NASC, DATA_IDENTIFICACAO, REGISTRO,\n"
                                  "  N_REGISTRO, ID_TIPO_ENTRADA, N_ID_TIPO_ENTRADA\n"
                                  "from ALTERACOES_ANIMAIS where ID_ALTERACAO = :ID order by ID",
                                  {{"ID", idAlteracao}})) {
        const qint64 n = l[1].toLongLong();
        if (escolha.isEmpty() || escolha.contains(n)) {
            alvo.insert(n);
            r.linhas << l;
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

// Applies the rows in the order read, restoring each animal and deleting its change row. It then
// clears the ALTERADO mark on this collection's rows of each changed number and recalculates those
// rows.
void aplicarAlteracoes(FbConnection& c, int idColeta, const QList<QVariantList>& linhas)
{
    // Registration number and entry type go back only when the change altered them.
    auto animal = c.cachedStatement(
        "update ANIMAIS set RACA = :RACA, SEXO = :SEXO, DATA_NASC = :DATA_NASC, DATA_IDENTIFICACAO = :DATA_IDENTIFICACAO,\n"
        "  REGISTRO = iif(cast(:MUDOU_REGISTRO as integer) = 1, :REGISTRO, REGISTRO),\n"
        "  ID_TIPO_ENTRADA = iif(cast(:MUDOU_TIPO as integer) = 1, :ID_TIPO_ENTRADA, ID_TIPO_ENTRADA)\n"
        "where NRO_SISBOV = :N");
    auto apagar = c.cachedStatement("delete from ALTERACOES_ANIMAIS where ID = :ID");
    QList<qint64> ids;
    for (const QVariantList& l : linhas) {
        animal->setParams({{"RACA", l[2]},
                           {"SEXO", l[3]},
                           {"DATA_NASC", l[4]},
                           {"DATA_IDENTIFICACAO", l[5]},
                           {"MUDOU_REGISTRO", l[6] != l[7] ? 1 : 0},
                           {"REGISTRO", l[6]},
                           {"MUDOU_TIPO", l[8] != l[9] ? 1 : 0},
                           {"ID_TIPO_ENTRADA", l[8]},
                           {"N", l[1]}});
        animal->execute();
        apagar->setParam("ID", l[0]);
        apagar->execute();
    }
    // The rows of the changed animals, each once.
    QSet<qint64> vistos;
    auto ler = c.cachedStatement("select ID from COLETA_ANIMAIS where NRO_SISBOV = :N and ID_COLETA = :C");
    auto flag = c.cachedStatement("update COLETA_ANIMAIS set ALTERADO = 'N' where ID = :ID");
    // A number with several change rows is read once, so its collection rows are not flagged or
    // recalculated twice.
    for (const QVariantList& l : linhas) {
        const qint64 n = l[1].toLongLong();
        if (vistos.contains(n))
            continue;
        vistos.insert(n);
        ler->setParams({{"N", qlonglong(n)}, {"C", idColeta}});
        ler->query([&](QVariantList& r) {
            ids << r[0].toLongLong();
            return true;
        });
    }
    for (qint64 id : ids) {
        flag->setParam("ID", qlonglong(id));
        flag->execute();
    }
    LinhaColeta::recalcular(c, idColeta, ids);
}

// The last three columns come from the new number's animal through a left join, so they are null
// when that number has no ANIMAIS row.
struct Reidentificacao {
    QList<QVariantList> linhas;   // ID, SISBOV_ANTIGO, SISBOV_NOVO, ID_LOTE, REGISTRO, NRO_ANCA (of the new number)
    QList<Pendencia> recusados;
};

// Keeps the rows whose new number is chosen, or all rows when novos is empty. New numbers are
// tested for any record outside the collection, a registration, or another re-identification row
// naming them. Old numbers must still have STATUS 6 and, when antigoVolta is set, must not have
// been read again in this collection.
Reidentificacao verificarReidentificacoes(FbConnection& c, int idColeta, const QVariant& idReid,
                                          const QList<qint64>& novos, bool antigoVolta)
{
    Reidentificacao r;
    if (vazio(idReid))
        return r;
    const QSet<qint64> escolha(novos.begin(), novos.end());
    QSet<qint64> alvoNovo, alvoAntigo;
    for (QVariantList& l : c.rows("select x.ID, x.SISBOV_ANTIGO, x.SISBOV_NOVO, a.ID_LOTE, a.REGISTRO, a.NRO_ANCA\n"
                                  "from REIDENTIFICACAO_ANIMAIS x\n"
                                  "left join ANIMAIS a on a.NRO_SISBOV = x.SISBOV_NOVO\n"
                                  "where x.REIDENTIFICACAO_ID = :ID order by x.ID",
                                  {{"ID", idReid}})) {
        const qint64 novo = l[2].toLongLong();
        if (escolha.isEmpty() || escolha.contains(novo)) {
            alvoNovo.insert(novo);
            alvoAntigo.insert(l[1].toLongLong());
            r.linhas << l;
        }
    }
    if (r.linhas.isEmpty())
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

// For each row, the old number gets STATUS 1 with the new number's ID_LOTE, REGISTRO and NRO_ANCA,
// and the new number's active chips in this collection move back. The new number then returns to
// stock. Its collection rows either take the old number again (antigoVolta) and are recalculated,
// or are deleted and taken off the totals. Last, the re-identification row is deleted.
void aplicarReidentificacoes(FbConnection& c, int idColeta, const QList<QVariantList>& linhas, bool antigoVolta)
{
    auto antigo = c.cachedStatement("update ANIMAIS set STATUS = 1, ID_LOTE = :ID_LOTE, REGISTRO = :REGISTRO,\n"
                                    "  NRO_ANCA = :NRO_ANCA where NRO_SISBOV = :N");
    auto estoque = c.cachedStatement(kDevolverAoEstoque);
    auto chipsNovo = c.cachedStatement("select ID, RFID from RFID_SISBOV where ATIVO = 'S' and NRO_SISBOV = :N "
                                       "and ID_COLETA = :C");
    auto apagarChips = c.cachedStatement("delete from RFID_SISBOV where NRO_SISBOV = :N and ATIVO in ('S', 'N') "
                                         "and ID_COLETA = :C");
    auto chipAntigo = c.cachedStatement("select first 1 ID from RFID_SISBOV where ATIVO = 'N' and NRO_SISBOV = :N "
                                        "and RFID = :RFID order by DATAHORA desc, ID desc");
    auto ativar = c.cachedStatement("update RFID_SISBOV set ATIVO = 'S' where ID = :ID");
    auto linhasNovo = c.cachedStatement("select ID, PESO from COLETA_ANIMAIS where NRO_SISBOV = :N and ID_COLETA = :C");
    auto voltar = c.cachedStatement("update COLETA_ANIMAIS set NRO_SISBOV = :N, REIDENTIFICADO = 'N' where ID = :ID");
    auto apagarLinha = c.cachedStatement("delete from COLETA_ANIMAIS where ID = :ID");
    auto apagar = c.cachedStatement("delete from REIDENTIFICACAO_ANIMAIS where ID = :ID");
    QList<qint64> recalcular;
    int animais = 0, peso = 0;
    for (const QVariantList& l : linhas) {
        const QVariant velho = l[1], novo = l[2];
        antigo->setParams({{"ID_LOTE", l[3]}, {"REGISTRO", l[4]}, {"NRO_ANCA", l[5]}, {"N", velho}});
        antigo->execute();
        // The chip the new number took goes back to the old one.
        QList<QString> chips;
        // The RFID values are read before the new number's chip rows are deleted, because they are
        // needed afterwards.
        chipsNovo->setParams({{"N", novo}, {"C", idColeta}});
        chipsNovo->query([&](QVariantList& r) {
            chips << r[1].toString();
            return true;
        });
        apagarChips->setParams({{"N", novo}, {"C", idColeta}});
        apagarChips->execute();
        // For each RFID, the latest inactive record of the old number (by DATAHORA, then ID) is
        // reactivated; when the old number never had that chip, nothing is reactivated.
        for (const QString& chip : chips) {
            QVariant id;
            chipAntigo->setParams({{"N", velho}, {"RFID", chip}});
            chipAntigo->query([&](QVariantList& r) {
                id = r[0];
                return false;
            });
            if (!id.isNull()) {
                ativar->setParam("ID", id);
                ativar->execute();
            }
        }
        estoque->setParam("N", novo);
        estoque->execute();
        // The rows are gathered first because voltar changes NRO_SISBOV, the column this read
        // selects on.
        QList<std::pair<qint64, int>> doNovo;
        linhasNovo->setParams({{"N", novo}, {"C", idColeta}});
        linhasNovo->query([&](QVariantList& r) {
            doNovo << std::pair{r[0].toLongLong(), r[1].toInt()};
            return true;
        });
        // Only deleted rows count toward the totals; renamed rows stay in the collection.
        for (const auto& [id, p] : doNovo) {
            if (antigoVolta) {
                voltar->setParams({{"N", velho}, {"ID", qlonglong(id)}});
                voltar->execute();
                recalcular << id;
            } else {
                apagarLinha->setParam("ID", qlonglong(id));
                apagarLinha->execute();
                ++animais;
                peso += p;
            }
        }
        apagar->setParam("ID", l[0]);
        apagar->execute();
    }
    LinhaColeta::recalcular(c, idColeta, recalcular);
    if (animais || peso)
        ColetaGravacao::ajustarTotais(c, idColeta, -animais, -peso);
}

} // namespace

// One line per number, as "123: Morte, Movimentação", under a fixed heading, with CRLF breaks.
QString mensagemRecusa(const QList<Pendencia>& recusados)
{
    QStringList linhas;
    for (const Pendencia& p : recusados)
        linhas << QStringLiteral("%1: %2").arg(p.nroSisbov).arg(p.operacoes.join(", "));
    return QStringLiteral("Nada foi desfeito: os animais abaixo têm registros que dependem do que a coleta fez.\r\n\r\n") +
           linhas.join("\r\n");
}

QList<Pendencia> cancelarCadastros(FbConnection& c, int idColeta, const QVariant& idCadastro,
                                   const QList<qint64>& numeros)
{
    Transaction tx(c);
    const Cadastro v = verificarCadastros(c, idColeta, idCadastro, numeros);
    // Verification only reads, so returning the refusals before commit leaves the data as it was.
    if (!v.recusados.isEmpty())
        return v.recusados;
    aplicarCadastros(c, idColeta, idCadastro, v.numeros);
    tx.commit();
    return {};
}

QList<Pendencia> cancelarAlteracoes(FbConnection& c, int idColeta, const QVariant& idAlteracao,
                                    const QList<qint64>& numeros)
{
    Transaction tx(c);
    // The collection's own re-identification batch, so its re-identifications do not refuse the
    // change.
    const QVariant reid = c.scalar("select REIDENTIFICACAO_ID from COLETA where ID_COLETA = :C", {{"C", idColeta}});
    const Alteracao v = verificarAlteracoes(c, idColeta, idAlteracao, reid, numeros);
    if (!v.recusados.isEmpty())
        return v.recusados;
    aplicarAlteracoes(c, idColeta, v.linhas);
    tx.commit();
    return {};
}

QList<Pendencia> cancelarReidentificacoes(FbConnection& c, int idColeta, const QVariant& idReidentificacao,
                                          const QList<qint64>& novos, bool antigoVoltaParaColeta)
{
    Transaction tx(c);
    const Reidentificacao v = verificarReidentificacoes(c, idColeta, idReidentificacao, novos, antigoVoltaParaColeta);
    if (!v.recusados.isEmpty())
        return v.recusados;
    aplicarReidentificacoes(c, idColeta, v.linhas, antigoVoltaParaColeta);
    tx.commit();
    return {};
}

// Counts the rows of each batch the collection names; a batch with no id or no rows is left out.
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
    Transaction tx(c);
    // Everything is checked before anything is written, so a refusal leaves every batch as it was.
    const Reidentificacao reid = verificarReidentificacoes(c, idColeta, lotes.reidentificacao, {}, true);
    // The change check uses this collection's re-identification batch, whose rows are undone in
    // this same call.
    const Alteracao alt = verificarAlteracoes(c, idColeta, lotes.alteracao, lotes.reidentificacao, {});
    const Cadastro cad = verificarCadastros(c, idColeta, lotes.cadastro, {});
    // Merges the three lists, keeping each reason once per number, so one message lists every
    // refused animal.
    QMap<qint64, QStringList> todos;
    for (const QList<Pendencia>* l : {&reid.recusados, &alt.recusados, &cad.recusados})
        for (const Pendencia& p : *l)
            for (const QString& o : p.operacoes)
                if (!todos[p.nroSisbov].contains(o))
                    todos[p.nroSisbov] << o;
    if (!todos.isEmpty())
        throw DbError(QStringLiteral("A coleta %1 não pode ser cancelada. ").arg(idColeta) +
                      mensagemRecusa(pendencias(todos)));
    // A changed animal that was then re-identified is found by its old number once the re-identification is
    // undone; a registered number is never re-identified or changed here.
    aplicarReidentificacoes(c, idColeta, reid.linhas, true);
    aplicarAlteracoes(c, idColeta, alt.linhas);
    aplicarCadastros(c, idColeta, lotes.cadastro, cad.numeros);
    // The collection's links to its batches are cleared before the batch headers themselves are
    // deleted.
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
