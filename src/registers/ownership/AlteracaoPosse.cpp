/*
 * Saves and deletes ownership change records and turns the screen's range boxes into a filter over
 * animal numbers. `gravar` checks the header, then either inserts a new ALTERACAOPOSSE row or
 * rewrites an existing one. It then copies the animals' current data into ALTERACAOPOSSE_ANIMAIS
 * with one set-based insert per batch and compares the rows inserted with the numbers asked for.
 * `excluir` removes a change with its rows. Both work inside one `Transaction` that is committed
 * only as their last step, after every check has passed, and both read the stored header through
 * `lerCabecalho` first.
 */
#include "AlteracaoPosse.h"
#include "core/RotinasSisbov.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "registers/ListaNumeros.h"
#include <QSet>
#include <algorithm>

namespace AlteracaoPosse {

namespace {

// The stored header fields that decide whether a change may be edited or deleted, and whether its
// stored animals still belong to the same origin.
struct Gravada {
    int idProt = 0;
    int codPropriedade = 0;
    int codProprietario = 0;
};

Gravada lerCabecalho(FbConnection& c, int id)
{
    // A null ID_PROT comes back as 0, so 0 always means "not sent to the protocol" in the checks
    // of `gravar` and `excluir`.
    const QList<QVariantList> l = c.rows("select coalesce(ap.ID_PROT, 0), ap.COD_PROPRIEDADE, ap.COD_PROPRIETARIO "
                                         "from ALTERACAOPOSSE ap where ap.ID_ALTERACAOPOSSE = :ID",
                                         {{"ID", id}});
    // A key that no longer matches a row is a refusal, not an empty header, so an edit or delete
    // of a change removed meanwhile stops here.
    if (l.isEmpty())
        throw DbError(QStringLiteral("A alteração de posse Nº %1 não existe mais.").arg(id));
    return {l.first().value(0).toInt(), l.first().value(1).toInt(), l.first().value(2).toInt()};
}

} // namespace

ResultadoGravacao gravar(FbConnection& conexao, const Cabecalho& cab, const QList<qint64>& numeros, const QDateTime& agora)
{
    // Duplicates are dropped first, so every later count (inserted against asked for) compares
    // distinct numbers.
    const QList<qint64> lista = ListaNumeros::semRepetidos(numeros);
    if (lista.isEmpty())
        throw DbError(QStringLiteral("Nenhum animal foi informado para a alteração de posse."));
    // Rejects a missing origin or destination code and a destination equal to the origin before
    // any database work.
    if (cab.codProprietario <= 0 || cab.codProprietarioDestino <= 0 || cab.codProprietario == cab.codProprietarioDestino)
        throw DbError(QStringLiteral("O produtor de destino deve ser outro produtor da mesma propriedade."));

    Transaction tx(conexao);
    // Runs inside the transaction, so the link check and the writes see the same data; a
    // destination with no INSCRICOES row on the farm is refused.
    if (conexao.scalar("select count(*) from INSCRICOES i where i.COD_PROPRIEDADE = :P and i.COD_PROPRIETARIO = :T",
                       {{"P", cab.codPropriedade}, {"T", cab.codProprietarioDestino}})
            .toInt() == 0)
        throw DbError(QStringLiteral("O produtor de destino não está vinculado a esta propriedade: nada foi salvo."));

    const QVariantMap valores{{"COD_PROPRIEDADE", cab.codPropriedade},
                              {"COD_PROPRIETARIO", cab.codProprietario},
                              {"COD_PROPRIETARIO_DESTINO", cab.codProprietarioDestino},
                              {"MOTIVO", cab.motivo},
                              {"JUSTIFICATIVA", cab.justificativa},
                              {"DATA", agora.date()},
                              {"DATA_HORA", agora},
                              {"ID", cab.idAlteracaoPosse}};
    ResultadoGravacao r;
    // Numbers to look up and add; an edited change keeps the rows of the animals it already holds as they
    // were stored (an animal may have died or changed hands since, and the change records it as it was).
    QList<qint64> novos = lista;
    qint64 mantidos = 0;
    // The edit path: a stored change already sent (ID_PROT not 0) is refused before anything is
    // deleted.
    if (cab.idAlteracaoPosse > 0) {
        const Gravada g = lerCabecalho(conexao, cab.idAlteracaoPosse);
        if (g.idProt != 0)
            throw DbError(QStringLiteral("A alteração de posse Nº %1 já foi enviada ao Protocolo Digital e não pode "
                                         "mais ser alterada.")
                              .arg(cab.idAlteracaoPosse));
        const QVariantMap id{{"ID", cab.idAlteracaoPosse}};
        // Same farm and origin: only the difference is applied. Example: stored {A, B, C}, asked
        // {B, C, D}: A is deleted, `mantidos` is 2 and `novos` is {D}, so only D is looked up in
        // ANIMAIS.
        if (g.codPropriedade == cab.codPropriedade && g.codProprietario == cab.codProprietario) {
            QSet<qint64> guardados;
            for (const QVariantList& l : conexao.rows(
                     "select NRO_SISBOV from ALTERACAOPOSSE_ANIMAIS where ID_ALTERACAOPOSSE = :ID", id))
                guardados.insert(l.value(0).toLongLong());
            const QSet<qint64> pedidos(lista.begin(), lista.end());
            QList<qint64> retirados;
            for (qint64 n : guardados)
                if (!pedidos.contains(n))
                    retirados << n;
            ListaNumeros::executar(conexao,
                                   "delete from ALTERACAOPOSSE_ANIMAIS where ID_ALTERACAOPOSSE = :ID and "
                                   "NRO_SISBOV in (%NUMEROS%)",
                                   retirados, id);
            novos.clear();
            for (qint64 n : lista)
                if (guardados.contains(n))
                    ++mantidos;
                else
                    novos << n;
        } else {
            // Another origin: none of the stored animals is that producer's to pass on.
            conexao.execute("delete from ALTERACAOPOSSE_ANIMAIS where ID_ALTERACAOPOSSE = :ID", id);
        }
        // The key is bound only in the where clause; every other header column is overwritten with
        // the new values, including DATA and DATA_HORA.
        conexao.execute("update ALTERACAOPOSSE set COD_PROPRIEDADE = :COD_PROPRIEDADE, COD_PROPRIETARIO = :COD_PROPRIETARIO, "
                        "COD_PROPRIETARIO_DESTINO = :COD_PROPRIETARIO_DESTINO, MOTIVO = :MOTIVO, "
                        "JUSTIFICATIVA = :JUSTIFICATIVA, DATA = :DATA, DATA_HORA = :DATA_HORA "
                        "where ID_ALTERACAOPOSSE = :ID",
                        valores);
        r.idAlteracaoPosse = cab.idAlteracaoPosse;
    } else {
        // A new change takes its key from the `returning` clause; the ID entry in `valores` is not
        // used by this statement.
        r.idAlteracaoPosse =
            conexao
                .scalar("insert into ALTERACAOPOSSE (COD_PROPRIEDADE, COD_PROPRIETARIO, COD_PROPRIETARIO_DESTINO, MOTIVO, "
                        "JUSTIFICATIVA, DATA, DATA_HORA) values (:COD_PROPRIEDADE, :COD_PROPRIETARIO, "
                        ":COD_PROPRIETARIO_DESTINO, :MOTIVO, :JUSTIFICATIVA, :DATA, :DATA_HORA) returning ID_ALTERACAOPOSSE",
                        valores)
                .toInt();
    }

    // ID binds the change the rows belong to; PROPRIEDADE and ORIGEM restrict the copied animals
    // to the origin producer on the farm.
    const QVariantMap animais{{"ID", r.idAlteracaoPosse}, {"PROPRIEDADE", cab.codPropriedade}, {"ORIGEM", cab.codProprietario}};
    // Each batch looks its numbers up by their key alone ("+ 0" keeps the engine off the farm and status
    // indexes, which it would otherwise read whole for every batch).
    const qint64 inseridos = ListaNumeros::executar(
        conexao,
        "insert into ALTERACAOPOSSE_ANIMAIS (ID_ALTERACAOPOSSE, NRO_SISBOV, RACA, SEXO, DT_NASCIMENTO, DT_IDENTIFICACAO)\n"
        "select :ID, a.NRO_SISBOV, a.RACA, cast(substring(trim(a.SEXO) from 1 for 5) as varchar(5)), a.DATA_NASC, "
        "a.DATA_IDENTIFICACAO\n"
        "from ANIMAIS a where a.NRO_SISBOV in (%NUMEROS%)\n"
        "  and a.COD_PROPRIEDADE + 0 = :PROPRIEDADE and a.COD_PROPRIETARIO + 0 = :ORIGEM and a.STATUS + 0 = 1",
        novos, animais);
    // Any shortfall means some new numbers are not alive with the origin producer here. In the
    // example, if D is not, 0 of 1 rows go in. The stored rows are re-read so the message can name
    // the first missing number; the throw leaves the transaction uncommitted.
    if (inseridos != novos.size()) {
        QSet<qint64> aceitos;
        for (const QVariantList& l : conexao.rows("select NRO_SISBOV from ALTERACAOPOSSE_ANIMAIS where ID_ALTERACAOPOSSE = :ID",
                                                  {{"ID", r.idAlteracaoPosse}}))
            aceitos.insert(l.value(0).toLongLong());
        qint64 primeiro = 0;
        for (qint64 n : novos)
            if (!aceitos.contains(n)) {
                primeiro = n;
                break;
            }
        throw DbError(QStringLiteral("%1 dos %2 animais não estão vivos com o produtor de origem nesta propriedade "
                                     "(o primeiro é %3): a alteração de posse não foi salva.")
                          .arg(novos.size() - inseridos)
                          .arg(novos.size())
                          .arg(primeiro));
    }
    tx.commit();
    // The total is the kept rows plus the newly inserted ones, for example 2 + 1 = 3.
    r.animais = int(mantidos + inseridos);
    return r;
}

ResultadoExclusao excluir(FbConnection& conexao, int id)
{
    // The header is read inside the transaction, so the protocol check and both deletes act on the
    // same state.
    Transaction tx(conexao);
    const Gravada g = lerCabecalho(conexao, id);
    if (g.idProt != 0)
        throw DbError(QStringLiteral("A alteração de posse Nº %1 foi enviada ao Protocolo Digital (protocolo %2) e não "
                                     "pode ser excluída: remova antes o vínculo com o protocolo.")
                          .arg(id)
                          .arg(g.idProt));
    ResultadoExclusao r;
    // The animal rows go before the header row; their count is what the caller reports.
    r.animais = int(conexao.execute("delete from ALTERACAOPOSSE_ANIMAIS where ID_ALTERACAOPOSSE = :ID", {{"ID", id}}));
    conexao.execute("delete from ALTERACAOPOSSE where ID_ALTERACAOPOSSE = :ID", {{"ID", id}});
    tx.commit();
    return r;
}

Faixa faixa(const QString& inicial, const QString& final_)
{
    Faixa f;
    const QString a = RotinasSisbov::SoNumeros(inicial);
    const QString b = RotinasSisbov::SoNumeros(final_);
    // The lengths of the texts as typed choose the kind of range, while the numbers come from
    // their digits only. A 15-character pair drops the last digit: "105000000000011" gives `de` =
    // 10500000000001.
    if (inicial.size() == 15 && final_.size() == 15) {
        f.tipo = Faixa::Tipo::Sisbov;
        f.de = a.left(14).toLongLong();
        f.ate = b.left(14).toLongLong();
    } else if (inicial.size() == 6 && final_.size() == 6) {
        f.tipo = Faixa::Tipo::Manejo;
        f.de = a.toLongLong();
        f.ate = b.toLongLong();
    }
    // A reversed range becomes empty, so `contem` answers false for every animal.
    if (f.de > f.ate)
        f.tipo = Faixa::Tipo::Nenhuma;
    return f;
}

bool Faixa::contem(qint64 nroSisbov, const QString& manejo) const
{
    switch (tipo) {
    case Tipo::Nenhuma: return false;
    case Tipo::Sisbov: {
        // Integer division removes the last digit: 105000000000019 / 10 = 10500000000001, which
        // the range above contains.
        const qint64 base = nroSisbov / 10;   // the first 14 of the 15 digits
        // The lower bound 10^14 limits the match to numbers of fifteen digits.
        return nroSisbov >= 100000000000000LL && base >= de && base <= ate;
    }
    case Tipo::Manejo: {
        // Only a management number of exactly six digits can match. For example, "000135" is 135,
        // which lies inside "000120"–"000150".
        if (manejo.size() != 6 || !std::all_of(manejo.begin(), manejo.end(), [](QChar ch) { return ch >= '0' && ch <= '9'; }))
            return false;
        const qint64 m = manejo.toLongLong();
        return m >= de && m <= ate;
    }
    }
    return false;
}

} // namespace AlteracaoPosse
