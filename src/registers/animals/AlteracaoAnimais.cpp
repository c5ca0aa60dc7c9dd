/*
 * Checks and saves a batch of changes to living animals' birth and identification dates, breed,
 * sex and entry type. salvarAlteracao reads each animal's row into a Gravado, rejects it as
 * changed by others when it no longer matches its Listado (comoListado), validates the new values
 * with conferir and keeps only the animals that mudou reports changed. Only when no animal is
 * refused or found changed does it write the ALTERACOES header and its COLETA, link them, and
 * then, per animal, run a guarded ANIMAIS update and insert the ALTERACOES_ANIMAIS and
 * COLETA_ANIMAIS rows. Concurrency conflicts come back in Resultado.conflito instead of being
 * thrown. informarMotivo sets a batch's reason only while the batch has no protocol.
 */
#include "AlteracaoAnimais.h"
#include "core/ChaveCadastro.h"
#include "core/TravaColeta.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "registers/stock/EstoqueBrincos.h"
#include <QMap>
#include <QSet>
#include <algorithm>

namespace AlteracaoAnimais {

namespace {

// How often the save reports progress.
constexpr int kPasso = 64;

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// What ANIMAIS holds for an animal when the batch is saved.
struct Gravado {
    qint64 codPropriedade = 0;
    qint64 codProprietario = 0;
    int status = 0;
    QDate nascimento, identificacao;
    // raca and sexo are held with the surrounding blanks removed; sexo keeps the whole stored word
    // (a registration writes "Fêmea" or "Macho"), and only its first letter is compared.
    QString raca, sexo, manejo;
    QVariant tipoEntrada;
};

// An animal whose stored values will change: what it had and what it gets.
struct Linha {
    qint64 nroSisbov = 0;
    Gravado antes;
    // The values the animal will hold: each value the Mudanca gives, or else the stored one
    // (filled by conferir).
    QDate nascimento, identificacao;
    QString raca, sexo;
    QVariant tipoEntrada;
};

// Folds an entry type into what the change row records: 1 and 2 stay as they are, and anything
// else (0, 3, 4, null) becomes null, so a stored 4 and a stored null compare alike.
QVariant entradaDaAlteracao(const QVariant& tipo)
{
    const int t = tipo.isNull() ? 0 : tipo.toInt();
    return t == 1 || t == 2 ? QVariant(t) : QVariant();
}

// Why the values given for an animal cannot be stored; empty when they can. `l` gets the new values.
QStringList conferir(const Mudanca& m, const Gravado& g, const Alteracao& a, const QSet<QString>& racas, Linha& l)
{
    QStringList erros;
    // An animal that is not living (STATUS 1), or that belongs to another farm or producer, is
    // refused with only this reason; nothing else about it is checked.
    if (g.status != 1 || g.codPropriedade != a.codPropriedade || g.codProprietario != a.codProprietario)
        return {QStringLiteral("não é um animal vivo deste produtor nesta propriedade")};
    // Every old value goes into the change row, which cannot be stored without it.
    QStringList faltam;
    if (!g.nascimento.isValid())
        faltam << QStringLiteral("data de nascimento");
    if (!g.identificacao.isValid())
        faltam << QStringLiteral("data de identificação");
    if (g.raca.isEmpty())
        faltam << QStringLiteral("raça");
    if (g.sexo.isEmpty())
        faltam << QStringLiteral("sexo");
    if (!faltam.isEmpty())
        erros << QStringLiteral("o cadastro do animal não tem %1 para registrar como valor antigo").arg(faltam.join(", "));

    // A value that is not given falls back to the stored one, and the stored sex is cut to its
    // letter: a stored "Fêmea" gives "F", comparable with a given "M" or "F".
    l.nascimento = m.nascimento.value_or(g.nascimento);
    l.identificacao = m.identificacao.value_or(g.identificacao);
    l.raca = m.raca.value_or(g.raca);
    l.sexo = m.sexo.value_or(g.sexo.left(1));
    // A given type becomes an int QVariant; otherwise the stored QVariant is kept as is (it may be
    // 3, 4 or null).
    l.tipoEntrada = m.tipoEntrada ? QVariant(*m.tipoEntrada) : g.tipoEntrada;
    // Only a given date is checked: an invalid date or one before 1900 is refused, and so is one
    // later than the batch's date when that date is valid. Stored dates are not checked again.
    auto dataValida = [&](const std::optional<QDate>& d, const QString& nome) {
        if (!d)
            return;
        if (!d->isValid() || d->year() < 1900)
            erros << QStringLiteral("%1 inválida").arg(nome);
        else if (a.data.isValid() && *d > a.data)
            erros << QStringLiteral("%1 (%2) posterior a hoje").arg(nome, d->toString(kFormatoData));
    };
    dataValida(m.nascimento, QStringLiteral("data de nascimento"));
    dataValida(m.identificacao, QStringLiteral("data de identificação"));
    // The order is checked only when a date is given, against the combined values: a new birth of
    // 10/05/2020 with a stored identification of 01/03/2020 is refused, and so are equal dates.
    if ((m.nascimento || m.identificacao) && l.nascimento.isValid() && l.identificacao.isValid() &&
        l.nascimento >= l.identificacao)
        erros << QStringLiteral("nascimento (%1) não é anterior à identificação (%2)")
                     .arg(l.nascimento.toString(kFormatoData), l.identificacao.toString(kFormatoData));
    // A breed must match a LISTA_RACA code exactly as given. A sex must be exactly "M" or "F", so
    // "m" is refused.
    if (m.raca && !racas.contains(*m.raca))
        erros << QStringLiteral("raça \"%1\" não cadastrada").arg(*m.raca);
    if (m.sexo && *m.sexo != QStringLiteral("M") && *m.sexo != QStringLiteral("F"))
        erros << QStringLiteral("sexo \"%1\" inválido (M ou F)").arg(*m.sexo);
    if (m.tipoEntrada && *m.tipoEntrada != 1 && *m.tipoEntrada != 2)
        erros << QStringLiteral("tipo de entrada inválido");
    return erros;
}

// Whether the animal still holds what it was listed with, compared as the change row records it.
bool comoListado(const Listado& v, const Gravado& g)
{
    // The listed values are compared as the stored ones were read: blanks removed, sex by its
    // first letter, and entry types folded, so a listed 3 matches a stored null.
    return v.nascimento == g.nascimento && v.identificacao == g.identificacao &&
           ChaveCadastro::semBrancos(v.raca) == g.raca && ChaveCadastro::semBrancos(v.sexo).left(1) == g.sexo.left(1) &&
           entradaDaAlteracao(v.tipoEntrada) == entradaDaAlteracao(g.tipoEntrada);
}

bool mudou(const Linha& l)
{
    const Gravado& g = l.antes;
    // Uses the same comparisons as the change row, so an animal whose entry type goes from 4 to
    // none is not a change.
    return l.nascimento != g.nascimento || l.identificacao != g.identificacao || l.raca != g.raca ||
           l.sexo != g.sexo.left(1) || entradaDaAlteracao(l.tipoEntrada) != entradaDaAlteracao(g.tipoEntrada);
}

} // namespace

QStringList motivos()
{
    return {QStringLiteral("Planilhas preenchidas erroneamente"), QStringLiteral("Animais inseridos no SISBOV erroneamente")};
}

int tipoEntrada(const QString& texto)
{
    // The match is exact: "Nascimento" gives 0.
    if (texto == QStringLiteral("NASCIMENTO"))
        return 1;
    if (texto == QStringLiteral("COMPRA"))
        return 2;
    return 0;
}

QString textoEntrada(const QVariant& tipo)
{
    switch (tipo.isNull() ? 0 : tipo.toInt()) {
    case 1: return QStringLiteral("NASCIMENTO");
    case 2: return QStringLiteral("COMPRA");
    default: return {};
    }
}

Resultado salvarAlteracao(FbConnection& conexao, const Alteracao& alteracao, const Progresso& progresso)
{
    Resultado r;
    // One change per animal (the last given wins), in number order so two users saving overlapping
    // batches meet on the same first animal instead of waiting for each other crosswise.
    QMap<qint64, Mudanca> porNumero;
    // QMap::insert replaces, so the last Mudanca given for a number wins, and iteration runs in
    // ascending number order.
    for (const Mudanca& m : alteracao.animais)
        porNumero.insert(m.nroSisbov, m);
    const int total = int(porNumero.size());
    // Progress runs over 2 × total: reading takes positions 0 to total−1 and writing continues
    // from total. Only multiples of kPasso are reported: with 200 animals, reading reports 0, 64,
    // 128 and 192, and writing starts at 200 and reports 256 and beyond, only while changed
    // animals remain.
    auto avancar = [&](int posicao) {
        if (progresso && posicao % kPasso == 0)
            progresso(2 * total, posicao);
    };

    QSet<QString> racas;
    // The breed codes are read once, outside the transaction, for conferir to check given breeds
    // against.
    for (const QVariantList& l : conexao.rows("select r.CODIGO from LISTA_RACA r"))
        racas.insert(l.value(0).toString());

    try {
        Transaction tx(conexao);
        // First every animal is read and checked: nothing is written while one of them cannot be changed.
        QList<Linha> linhas;
        {
            FbStatement ler(conexao, "select a.COD_PROPRIEDADE, a.COD_PROPRIETARIO, a.STATUS, a.DATA_NASC, "
                                     "a.DATA_IDENTIFICACAO, a.RACA, a.SEXO, a.ID_TIPO_ENTRADA, a.MANEJO "
                                     "from ANIMAIS a where a.NRO_SISBOV = :NRO_SISBOV");
            int i = 0;
            for (const Mudanca& m : porNumero) {
                avancar(i++);
                ler.setParam("NRO_SISBOV", qlonglong(m.nroSisbov));
                std::optional<Gravado> g;
                ler.query([&](QVariantList& v) {
                    Gravado x;
                    x.codPropriedade = v.value(0).toLongLong();
                    x.codProprietario = v.value(1).toLongLong();
                    x.status = v.value(2).toInt();
                    x.nascimento = v.value(3).toDate();
                    x.identificacao = v.value(4).toDate();
                    // Without the blanks around them, as the guarded update below compares them.
                    x.raca = ChaveCadastro::semBrancos(v.value(5).toString());
                    x.sexo = ChaveCadastro::semBrancos(v.value(6).toString());
                    x.tipoEntrada = v.value(7);
                    x.manejo = v.value(8).toString().trimmed();
                    g = x;
                    return false;
                });
                // A number with no ANIMAIS row is refused.
                if (!g) {
                    r.recusados.append({m.nroSisbov, QStringLiteral("não está cadastrado")});
                    continue;
                }
                // This check comes before conferir, so an animal changed by someone else is
                // reported in alteradosPorOutros and not refused. It applies only when the Mudanca
                // carries its listed values.
                if (m.listado && !comoListado(*m.listado, *g)) {
                    r.alteradosPorOutros << m.nroSisbov;
                    continue;
                }
                Linha l;
                l.nroSisbov = m.nroSisbov;
                l.antes = *g;
                const QStringList erros = conferir(m, *g, alteracao, racas, l);
                if (!erros.isEmpty()) {
                    r.recusados.append({m.nroSisbov, erros.join("; ")});
                    continue;
                }
                // An animal whose values are all equal to the stored ones is neither refused nor
                // saved.
                if (mudou(l))
                    linhas.append(l);
            }
        }
        // Any animal changed by others ends the save as a conflict before anything is written; the
        // refusals gathered so far are returned with it.
        if (!r.alteradosPorOutros.isEmpty()) {
            r.conflito = DbError(DbError::textoConflito());
            return r;
        }
        // A single refusal stops the whole batch. A batch with no real change returns gravado
        // false and no refusals.
        if (!r.recusados.isEmpty() || linhas.isEmpty())
            return r;

        // The header is inserted first and the collection next, because the collection needs
        // ALTERACAO_ID; the header gets ID_COLETA afterwards.
        r.idAlteracao = conexao
                            .scalar("insert into ALTERACOES (COD_PROPRIEDADE, COD_PROPRIETARIO, DATA, MOTIVO) "
                                    "values (:COD_PROPRIEDADE, :COD_PROPRIETARIO, :DATA, :MOTIVO) returning ID_ALTERACAO",
                                    {{"COD_PROPRIEDADE", alteracao.codPropriedade},
                                     {"COD_PROPRIETARIO", alteracao.codProprietario},
                                     {"DATA", alteracao.data},
                                     {"MOTIVO", alteracao.motivo}})
                            .toLongLong();
        r.idColeta = conexao
                         .scalar("insert into COLETA (DATA, COD_PROPRIEDADE, COD_PROPRIETARIO, ALTERACAO_ID, STATUS) "
                                 "values (:DATA, :COD_PROPRIEDADE, :COD_PROPRIETARIO, :ALTERACAO_ID, 'A') returning ID_COLETA",
                                 {{"DATA", alteracao.data},
                                  {"COD_PROPRIEDADE", alteracao.codPropriedade},
                                  {"COD_PROPRIETARIO", alteracao.codProprietario},
                                  {"ALTERACAO_ID", r.idAlteracao}})
                         .toLongLong();
        conexao.execute("update ALTERACOES set ID_COLETA = :ID_COLETA where ID_ALTERACAO = :ID_ALTERACAO",
                        {{"ID_COLETA", r.idColeta}, {"ID_ALTERACAO", r.idAlteracao}});

        // The animal is written only while it still holds what was read: another user may have changed it
        // in between, and their change must not be undone without a trace. The breed and the sex were read
        // without the blanks an older database may keep around them, and are compared so.
        FbStatement animal(conexao,
                           "update ANIMAIS a set a.DATA_NASC = :DATA_NASC, a.DATA_IDENTIFICACAO = :DATA_IDENTIFICACAO, "
                           "a.RACA = :RACA, a.SEXO = :SEXO, a.ID_TIPO_ENTRADA = :ID_TIPO_ENTRADA "
                           "where a.NRO_SISBOV = :NRO_SISBOV and a.STATUS = 1 and a.COD_PROPRIEDADE = :COD_PROPRIEDADE and "
                           "a.COD_PROPRIETARIO = :COD_PROPRIETARIO and a.DATA_NASC = :A_DATA_NASC and "
                           "a.DATA_IDENTIFICACAO = :A_DATA_IDENTIFICACAO and trim(a.RACA) = :A_RACA and trim(a.SEXO) = :A_SEXO and "
                           "a.ID_TIPO_ENTRADA is not distinct from :A_ID_TIPO_ENTRADA");
        // The plain columns take the old values and the N_ columns the new ones.
        FbStatement mudanca(conexao,
                            "insert into ALTERACOES_ANIMAIS (ID_ALTERACAO, NRO_SISBOV, MANEJO, DATA_NASC, N_DATA_NASC, "
                            "DATA_IDENTIFICACAO, N_DATA_IDENTIFICACAO, RACA, N_RACA, SEXO, N_SEXO, ID_TIPO_ENTRADA, "
                            "N_ID_TIPO_ENTRADA) values (:ID_ALTERACAO, :NRO_SISBOV, :MANEJO, :DATA_NASC, :N_DATA_NASC, "
                            ":DATA_IDENTIFICACAO, :N_DATA_IDENTIFICACAO, :RACA, :N_RACA, :SEXO, :N_SEXO, :ID_TIPO_ENTRADA, "
                            ":N_ID_TIPO_ENTRADA)");
        FbStatement coleta(conexao, "insert into COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV, MANEJO, IDADE, ERA_ANIMAL, ALTERADO) "
                                    "values (:ID_COLETA, :NRO_SISBOV, :MANEJO, 0, null, 'S')");
        // Positions continue from total, so the writing half follows the reading half.
        int i = total;
        for (const Linha& l : linhas) {
            avancar(i++);
            const Gravado& g = l.antes;
            // A sex that does not change keeps the word it is stored as.
            const QString sexo = l.sexo == g.sexo.left(1) ? g.sexo : l.sexo;
            animal.clearParams();
            animal.setParams({{"DATA_NASC", l.nascimento},
                              {"DATA_IDENTIFICACAO", l.identificacao},
                              {"RACA", l.raca},
                              {"SEXO", sexo},
                              {"ID_TIPO_ENTRADA", l.tipoEntrada},
                              {"NRO_SISBOV", qlonglong(l.nroSisbov)},
                              {"COD_PROPRIEDADE", alteracao.codPropriedade},
                              {"COD_PROPRIETARIO", alteracao.codProprietario},
                              {"A_DATA_NASC", g.nascimento},
                              {"A_DATA_IDENTIFICACAO", g.identificacao},
                              {"A_RACA", g.raca},
                              {"A_SEXO", g.sexo},
                              {"A_ID_TIPO_ENTRADA", g.tipoEntrada}});
            // An update that touches anything but one row means the row changed after it was read.
            // A fresh Resultado without the ids is returned, naming that animal, and the
            // transaction is left uncommitted.
            if (animal.execute() != 1) {
                Resultado conflito;
                conflito.conflito = DbError(DbError::textoConflito());
                conflito.alteradosPorOutros << l.nroSisbov;
                return conflito;
            }
            // The handling number is the stored one; when that is empty, EstoqueBrincos gives one
            // for the number.
            const QString manejo = g.manejo.isEmpty() ? EstoqueBrincos::manejo(l.nroSisbov) : g.manejo;
            // The old sex is recorded as its letter, and both entry types are folded, matching how
            // mudou and comoListado compare them.
            mudanca.setParams({{"ID_ALTERACAO", r.idAlteracao},
                               {"NRO_SISBOV", qlonglong(l.nroSisbov)},
                               {"MANEJO", manejo},
                               {"DATA_NASC", g.nascimento},
                               {"N_DATA_NASC", l.nascimento},
                               {"DATA_IDENTIFICACAO", g.identificacao},
                               {"N_DATA_IDENTIFICACAO", l.identificacao},
                               {"RACA", g.raca},
                               {"N_RACA", l.raca},
                               {"SEXO", g.sexo.left(1)},
                               {"N_SEXO", l.sexo},
                               {"ID_TIPO_ENTRADA", entradaDaAlteracao(g.tipoEntrada)},
                               {"N_ID_TIPO_ENTRADA", entradaDaAlteracao(l.tipoEntrada)}});
            mudanca.execute();
            coleta.setParams({{"ID_COLETA", r.idColeta}, {"NRO_SISBOV", qlonglong(l.nroSisbov)}, {"MANEJO", manejo}});
            coleta.execute();
        }
        if (progresso)
            progresso(2 * total, 2 * total);
        // The collection carries the count and weight of the rows it was given, as every collection does.
        TravaColeta::contarTotais(conexao, int(r.idColeta));
        // The commit comes only after every animal's rows and the collection totals are written.
        tx.commit();
        r.gravado = true;
        // Counts only the animals that changed, which may be fewer than total.
        r.animais = int(linhas.size());
        return r;
    } catch (const DbError& e) {
        // Any other database error is rethrown.
        if (!e.isConcurrencyConflict())
            throw;
        // Another user is changing or has just changed the same animals: everything here was undone.
        Resultado conflito;
        conflito.conflito = e;
        return conflito;
    }
}

ResultadoMotivo informarMotivo(FbConnection& conexao, int idAlteracao, const QString& motivo)
{
    ResultadoMotivo r;
    Transaction tx(conexao);
    // coalesce reads a missing protocol as 0.
    const QList<QVariantList> linha = conexao.rows(
        "select coalesce(a.ID_PROT, 0) from ALTERACOES a where a.ID_ALTERACAO = :ID", {{"ID", idAlteracao}});
    // With no such batch, nothing is written.
    if (linha.isEmpty()) {
        r.situacao = SituacaoMotivo::NaoEncontrado;
        return r;
    }
    r.idProt = linha[0].value(0).toInt();
    // A batch already sent is not changed; its protocol number is returned.
    if (r.idProt != 0) {
        r.situacao = SituacaoMotivo::Protocolado;
        return r;
    }
    // Sent by someone else since it was read: the batch is left as the certifier has it.
    if (conexao.execute("update ALTERACOES set MOTIVO = :MOTIVO where ID_ALTERACAO = :ID and coalesce(ID_PROT, 0) = 0",
                        {{"MOTIVO", motivo}, {"ID", idAlteracao}}) != 1) {
        // Re-reads the protocol number the other user set, for the message.
        r.idProt = conexao.scalar("select ID_PROT from ALTERACOES where ID_ALTERACAO = :ID", {{"ID", idAlteracao}}).toInt();
        r.situacao = SituacaoMotivo::Protocolado;
        return r;
    }
    // situacao keeps its default, Gravado.
    tx.commit();
    return r;
}

QString textoProtocolado(int idProt)
{
    return QStringLiteral("Esta operação já foi enviada ao Protocolo Digital da certificadora (protocolo Nº %1) e não "
                          "pode ser alterada nem excluída.\r\n\r\nSe a certificadora a retirou do protocolo, remova "
                          "antes o vínculo com o protocolo.")
        .arg(idProt);
}

} // namespace AlteracaoAnimais
