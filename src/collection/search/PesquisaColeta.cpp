/*
 * Builds the collection search's SQL from the filter boxes and runs the three maintenance writes
 * on one collection. montar adds one "and" line per filled box to a fixed select and binds each
 * typed value as a named parameter, so the caller gets the statement text and its parameter map
 * together. montar may also rewrite the Filtros it receives (swapped dates or numbers) so the
 * screen can show what was really searched. sqlAnimais gives the detail statement for one
 * collection, with the previous weighing worked out per row. excluir, alterarFinalidade and
 * alterarData each run their statements inside TravaColeta::gravar, and excluir calls
 * recusaExclusao inside that block before it deletes anything.
 */
#include "PesquisaColeta.h"
#include "collection/module/DesfazerColeta.h"
#include "collection/module/TravaColeta.h"
#include "data/DbError.h"
#include "registers/FaixaSisbov.h"
#include "data/FbConnection.h"
#include <QStringList>

namespace PesquisaColeta {

namespace {

// Keeps only the characters QChar::isDigit accepts, in their order: "12.345-6" gives "123456". A
// box holding only separators therefore yields "" and counts as not given.
QString digitos(const QString& s)
{
    QString d;
    for (const QChar ch : s)
        if (ch.isDigit())
            d += ch;
    return d;
}

// A code box: a whole number, or a refusal naming the box (a letter typed there must not end in the SQL text).
QVariant numeroDaCaixa(const QString& texto, const char* caixa)
{
    bool ok = false;
    // The text is trimmed first, so " 42 " gives 42, while "4a" fails and throws before any SQL is
    // run.
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("O campo \"%1\" deve conter somente números.").arg(QString::fromUtf8(caixa)));
    return n;
}

} // namespace

Consulta montar(Filtros& f)
{
    Consulta q;
    QStringList l;
    // COMUNICADO is the comma list of the distinct communications that use the collection, or '0'
    // when there are none; the edit button tests for that '0'. "where 0 = 0" lets every filter
    // line start with "and".
    l << "select c.ID_COLETA,"
      << "       coalesce((select list(distinct cm.ID_COMUNICADO, ', ') from COMUNICADOS_ANIMAIS cm"
      << "                 where cm.ID_COLETA = c.ID_COLETA), '0') as COMUNICADO,"
      << "       c.FINALIDADE, c.DATA, c.QTD, c.COD_PROPRIEDADE, pr.RAZAO_SOCIAL, pr.ID_SISBOV,"
      << "       c.COD_PROPRIETARIO, pt.NOME_PRO, c.PESOTOTAL, c.STATUS,"
      << "       c.CADASTRO_ID, c.ALTERACAO_ID, c.REIDENTIFICACAO_ID,"
      << "       coalesce(c.CADASTRO_ID, 0) as CADASTRO, coalesce(c.ALTERACAO_ID, 0) as ALTERACAO,"
      << "       coalesce(c.REIDENTIFICACAO_ID, 0) as REIDENTIFICACAO"
      << "from COLETA c"
      << "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = c.COD_PROPRIEDADE"
      << "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = c.COD_PROPRIETARIO"
      << "where 0 = 0";
    // Adds the SQL line and binds its parameter in one step, so a placeholder is never added
    // without its value.
    auto filtro = [&](const QString& linha, const QString& nome, const QVariant& valor) {
        l << linha;
        q.parametros.insert(nome, valor);
    };
    if (!f.codProprietario.trimmed().isEmpty())
        filtro("  and pt.COD_PROPRIETARIO = :COD_PROPRIETARIO", "COD_PROPRIETARIO", numeroDaCaixa(f.codProprietario, "#"));
    if (!f.nomeProprietario.trimmed().isEmpty())
        filtro("  and pt.NOME_PRO like :NOME_PRO", "NOME_PRO", "%" + f.nomeProprietario.trimmed().toUpper() + "%");
    if (!f.codPropriedade.trimmed().isEmpty())
        filtro("  and pr.COD_PROPRIEDADE = :COD_PROPRIEDADE", "COD_PROPRIEDADE", numeroDaCaixa(f.codPropriedade, "#"));
    // Digits are stripped before the emptiness test, so an ID Sisbov typed with dots or dashes
    // still filters and one holding only separators is ignored.
    if (!digitos(f.idSisbov).isEmpty())
        filtro("  and pr.ID_SISBOV = :ID_SISBOV", "ID_SISBOV", numeroDaCaixa(digitos(f.idSisbov), "ID Sisbov"));
    if (!f.nomePropriedade.trimmed().isEmpty())
        filtro("  and pr.RAZAO_SOCIAL like :RAZAO_SOCIAL", "RAZAO_SOCIAL", "%" + f.nomePropriedade.trimmed().toUpper() + "%");

    // The range applies only when both boxes are filled; one alone is ignored.
    if (!f.numeroInicial.isEmpty() && !f.numeroFinal.isEmpty()) {
        const FaixaSisbov::Condicao k = FaixaSisbov::condicao("ca", f.numeroInicial, f.numeroFinal);
        if (!k.ok)
            throw DbError(k.erro);
        // Writing the swapped pair back into f is why montar takes Filtros by non-const reference;
        // btnBuscarClick copies it into the boxes.
        if (k.trocou) {
            f.numeroInicial = k.inicial;
            f.numeroFinal = k.final_;
        }
        // The range condition is reused inside a subquery on COLETA_ANIMAIS, with its first four
        // characters after trimming dropped so that it sits right after "where".
        l << "  and c.ID_COLETA in (select ca.ID_COLETA from COLETA_ANIMAIS ca where " + k.linha.trimmed().mid(4) + ")";
        q.parametros.insert(k.params);
    }
    // Both dates are needed; 10/05 to 01/05 becomes 01/05 to 10/05, is written back into f, and
    // between keeps both ends.
    if (f.inicio.isValid() && f.fim.isValid()) {
        if (f.fim < f.inicio)
            std::swap(f.inicio, f.fim);
        // filtro binds a single parameter, so FIM is added to the map on the next line.
        filtro("  and c.DATA between :INICIO and :FIM", "INICIO", f.inicio);
        q.parametros.insert("FIM", f.fim);
    }
    // "Indiferente", like any text not listed here, adds no status condition.
    if (f.status == "Ativas")
        l << "  and c.STATUS = 'A'";
    else if (f.status == "Canceladas")
        l << "  and c.STATUS = 'C'";
    else if (f.status == "Sem Status")
        l << "  and (c.STATUS = '' or c.STATUS is null)";
    else if (f.status == "Sem Animais")
        l << "  and not exists (select 1 from COLETA_ANIMAIS ca where ca.ID_COLETA = c.ID_COLETA)";
    // A collection whose QTD is 0 or null fails this test and is hidden.
    if (f.ocultarVazias)
        l << "  and c.QTD > 0";
    l << "order by c.DATA desc, pr.RAZAO_SOCIAL asc, pt.NOME_PRO asc";
    q.sql = l.join('\n');
    return q;
}

// The inner select x gives one row per COLETA_ANIMAIS row of :ID_COLETA, joined to its animal,
// breed and status; inner joins drop rows lacking any of them. The anterior subquery is placed
// twice, once for the weight and once for the date, so both come from the same first row of the
// same ordering.
QString sqlAnimais()
{
    // The previous weighing: the animal's weight above 0 in the latest other active collection dated on or
    // before this one (an index on NRO_SISBOV serves each row).
    const QString anterior = QStringLiteral(
        "(select first 1 %1 from COLETA_ANIMAIS ca2 join COLETA c2 on c2.ID_COLETA = ca2.ID_COLETA\n"
        "  where ca2.NRO_SISBOV = ca.NRO_SISBOV and ca2.PESO > 0 and c2.STATUS = 'A'\n"
        "    and c2.ID_COLETA <> ca.ID_COLETA and c2.DATA <= c.DATA\n"
        "  order by c2.DATA desc, c2.ID_COLETA desc)");
    // Worked case: PESO 450 and PESO_ULTIMO 390 weighed 45 days apart give GANHOKG 60, GANHOARROBA
    // trunc(60/30) = 2, ARROBABRUTA 15, ARROBA 30 and GANHODIARIO trunc(6000/45)/100 = 1.33. With
    // no earlier weighing, PESO_ULTIMO is 0 and DIAS is null, so every gain is 0 except GANHOKG,
    // which equals PESO.
    return QStringLiteral(
               "select x.*,\n"
               "       x.PESO - x.PESO_ULTIMO as GANHOKG,\n"
               "       case when x.PESO > 0 and x.PESO_ULTIMO > 0 then trunc((x.PESO - x.PESO_ULTIMO) / 30.0) else 0 end as GANHOARROBA,\n"
               "       trunc(x.PESO / 30.0) as ARROBABRUTA, trunc(x.PESO / 15.0) as ARROBA,\n"
               "       case when x.PESO_ULTIMO > 0 then trunc(x.PESO_ULTIMO / 30.0) else 0 end as PESO_ULTIMOARROBA,\n"
               "       datediff(day from x.DATA_ULTIMOPESO to x.DATA_COLETA) as DIAS,\n"
               "       case when x.PESO > 0 and x.PESO_ULTIMO > 0 and datediff(day from x.DATA_ULTIMOPESO to x.DATA_COLETA) > 0\n"
               "            then trunc((x.PESO - x.PESO_ULTIMO) * 100.0 / datediff(day from x.DATA_ULTIMOPESO to x.DATA_COLETA)) / 100.0\n"
               "            else 0 end as GANHODIARIO\n"
               "from (\n"
               "select ca.ID, ca.ID_COLETA, ca.DATA_HORA, ca.NRO_SISBOV, a.MANEJO,\n"
               "       (select max(r.RFID) from RFID_SISBOV r where r.NRO_SISBOV = ca.NRO_SISBOV and r.ATIVO = 'S') as RFID,\n"
               "       a.NRO_ANCA, a.ID_LOTE,\n"
               "       (select l.NUMERO_LOTE || ' - ' || coalesce(l.OBS, '') || ' [' || coalesce(l.TIPO, '') || ']'\n"
               "          from LOTE l where l.ID_LOTE = a.ID_LOTE) as LOTE,\n"
               "       ca.ALTERADO, ca.CADASTRADO, ca.REIDENTIFICADO, ca.ERA_ANIMAL, ca.HILTON, ca.IDADE, ca.NOVENTENA,\n"
               "       coalesce(ca.PESO, 0) as PESO, ca.RFID_LIDO, ca.N_CARGA, a.RACA, lr.DESCRICAO as RACA_NOME,\n"
               "       ls.DESCRICAO as STATUS_NOME, trim(a.SEXO) as SEXO, a.DATA_NASC, a.DATA_IDENTIFICACAO,\n"
               "       a.DATA_LIBERACAO,\n"
               "       a.DATA_INCLUSAO, datediff(month from a.DATA_NASC to c.DATA) as IDADE_AGORA, c.DATA as DATA_COLETA,\n"
               "       coalesce(%1, 0) as PESO_ULTIMO,\n"
               "       %2 as DATA_ULTIMOPESO\n"
               "from COLETA_ANIMAIS ca\n"
               "join COLETA c on c.ID_COLETA = ca.ID_COLETA\n"
               "join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV\n"
               "join LISTA_RACA lr on lr.CODIGO = a.RACA\n"
               "join LISTA_STATUS ls on ls.ID_STATUS = a.STATUS\n"
               "where ca.ID_COLETA = :ID_COLETA\n"
               ") x\n"
               "order by x.ID desc")
        .arg(anterior.arg("ca2.PESO"), anterior.arg("c2.DATA"));
}

// The checks run in a fixed order: communications, then registration, alteration and
// re-identification batches. The first that holds the collection gives the message, with its batch
// number; an empty string means none does.
QString recusaExclusao(FbConnection& c, int idColeta)
{
    const QList<QVariantList> l = c.rows(
        "select (select count(*) from COMUNICADOS_ANIMAIS cm where cm.ID_COLETA = c.ID_COLETA),\n"
        "       coalesce(c.CADASTRO_ID, 0), coalesce(c.ALTERACAO_ID, 0), coalesce(c.REIDENTIFICACAO_ID, 0)\n"
        "from COLETA c where c.ID_COLETA = :ID",
        {{"ID", idColeta}});
    // No row means the collection was deleted after the search listed it.
    if (l.isEmpty())
        return QStringLiteral("A coleta %1 não existe mais: outro usuário pode tê-la excluído.").arg(idColeta);
    const QVariantList& r = l.first();
    if (r.at(0).toLongLong() > 0)
        return QStringLiteral("Coleta Já Utilizada em Comunicados!");
    if (r.at(1).toLongLong() != 0)
        return QStringLiteral("Coleta Possui Animais Cadastros, se deseja apagá-los vá em:\r\n\r\nPesquisa > Cadastros\r\n\r\n"
                              "Encontre o Lote de Cadastros Nº %1 e clique em Excluir!")
            .arg(r.at(1).toLongLong());
    if (r.at(2).toLongLong() != 0)
        return QStringLiteral("Coleta Possui Animais Alterados, se deseja apagá-los vá em:\r\n\r\nPesquisa > Alterações\r\n\r\n"
                              "Encontre o Lote de Alterações Nº %1 e clique em Excluir!")
            .arg(r.at(2).toLongLong());
    if (r.at(3).toLongLong() != 0)
        return QStringLiteral("Coleta Possui Animais Reidentificacao, se deseja apagá-los vá em:\r\n\r\nPesquisa > "
                              "Reidentificações\r\n\r\nEncontre o Lote de Reidentificação Nº %1 e clique em Excluir!")
            .arg(r.at(3).toLongLong());
    return {};
}

void excluir(FbConnection& c, int idColeta)
{
    // The collection is taken first, so no station writes into it, and no batch or communication takes it, between
    // the check and the delete.
    TravaColeta::gravar(c, idColeta, TravaColeta::Exige::Existir, [&] {
        // The refusal is read again inside the locked block, so a batch or communication created
        // after the question was asked still stops the delete.
        const QString recusa = recusaExclusao(c, idColeta);
        if (!recusa.isEmpty())
            throw DbError(recusa);
        // The animals moved to other lots in the collection go back to theirs: no move may outlive its collection.
        const QList<DesfazerColeta::Pendencia> movidos = DesfazerColeta::desfazerMovimentosLote(c, idColeta);
        if (!movidos.isEmpty())
            throw DbError(QStringLiteral("A coleta %1 não pode ser excluída. ").arg(idColeta) +
                          DesfazerColeta::mensagemRecusa(movidos));
        try {
            // The animal rows go before the collection row that they refer to.
            c.execute("delete from COLETA_ANIMAIS where ID_COLETA = :ID", {{"ID", idColeta}});
            c.execute("delete from COLETA where ID_COLETA = :ID", {{"ID", idColeta}});
        } catch (const DbError& e) {
            if (e.isWriteConflict())
                throw;   // run again
            // Any other error is shown under a fixed heading, with its full text kept.
            throw DbError(QStringLiteral("Erro ao Excluir a Coleta:\r\n\r\n") + e.fullText());
        }
    });
}

void alterarFinalidade(FbConnection& c, int idColeta, const QString& finalidade)
{
    // Checked before the collection is taken, so a refusal locks nothing. size() counts UTF-16
    // code units.
    if (finalidade.size() > 20)
        throw DbError(QStringLiteral("A finalidade da coleta tem no máximo 20 caracteres; a informada tem %1.")
                          .arg(finalidade.size()));
    TravaColeta::gravar(c, idColeta, TravaColeta::Exige::Existir, [&] {
        c.execute("update COLETA set FINALIDADE = :F where ID_COLETA = :ID",
                  {{"F", finalidade.isEmpty() ? QVariant() : QVariant(finalidade)}, {"ID", idColeta}});
    });
}

void alterarData(FbConnection& c, int idColeta, const QDate& data)
{
    if (!data.isValid())
        throw DbError(QStringLiteral("Informe uma data válida."));
    // One parameter map serves all seven statements, so each one gets the same date.
    const QVariantMap p{{"ID", idColeta}, {"D", data}};
    try {
        TravaColeta::gravar(c, idColeta, TravaColeta::Exige::Existir, [&] {
            c.execute("update COLETA set DATA = :D where ID_COLETA = :ID", p);
            // The cast gives every reading time of the collection the new date at midnight.
            c.execute("update COLETA_ANIMAIS set DATA_HORA = cast(:D as timestamp) where ID_COLETA = :ID", p);
            c.execute("update CADASTROS_ANIMAIS set DATA_IDENTIFICACAO = :D where NRO_SISBOV in "
                      "(select NRO_SISBOV from COLETA_ANIMAIS where ID_COLETA = :ID)", p);
            c.execute("update ANIMAIS set DATA_IDENTIFICACAO = :D where NRO_SISBOV in "
                      "(select NRO_SISBOV from COLETA_ANIMAIS where ID_COLETA = :ID)", p);
            c.execute("update REIDENTIFICACAO set DATA = :D where ID_COLETA = :ID", p);
            c.execute("update REIDENTIFICACAO_ANIMAIS set DATA_REIDENTIFICACAO = :D where REIDENTIFICACAO_ID in "
                      "(select ID from REIDENTIFICACAO where ID_COLETA = :ID)", p);
            // The numbers that re-identification gave are dated too; the earlier ANIMAIS update
            // covered only the numbers read in the collection itself.
            c.execute("update ANIMAIS set DATA_IDENTIFICACAO = :D where NRO_SISBOV in (select SISBOV_NOVO from "
                      "REIDENTIFICACAO_ANIMAIS where REIDENTIFICACAO_ID in (select ID from REIDENTIFICACAO where "
                      "ID_COLETA = :ID))",
                      p);
        });
    } catch (const DbError& e) {
        // Any error from the locked block is wrapped under a heading saying that no date changed.
        throw DbError(QStringLiteral("Não foi possível alterar a data da coleta; nenhuma data foi alterada.\r\n\r\n") +
                      e.fullText());
    }
}

} // namespace PesquisaColeta
