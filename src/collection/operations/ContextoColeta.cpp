/*
 * Carries out writes on an open collection's rows and on its animals and chips: deleting a row,
 * removing or deactivating chip links, setting an animal's registration or haunch number, and
 * re-identifying a row's animal under a new Sisbov number. Deleting, removing a chip and
 * re-identifying go through TravaColeta::gravar with Exige::Aberta, so their statements run inside
 * the transaction that takes the collection. desvincularChips and gravarNumero open their own
 * Transaction and commit it only when every statement ran. Totals and rows of the collection are
 * kept in step through ColetaGravacao::ajustarTotais and LinhaColeta::recalcular.
 */
#include "ContextoColeta.h"
#include "collection/module/ColetaGravacao.h"
#include "collection/module/LinhaColeta.h"
#include "core/ChaveCadastro.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "registers/VinculoChip.h"
#include "widgets/Clock.h"
#include <QDateTime>

namespace ContextoColeta {

// The row is read with lock before it is deleted, so the weight taken off the totals is the one of
// the row removed; a row of 450 adjusts the totals by one animal and -450.
bool excluir(FbConnection& c, const TravaColeta::Coleta& coleta, qint64 idLinha)
{
    return TravaColeta::gravar(c, coleta, TravaColeta::Exige::Aberta, [&] {
        const QVariantMap p{{"ID", qlonglong(idLinha)}, {"C", coleta.id}};
        const QList<QVariantList> l =
            c.rows("select PESO from COLETA_ANIMAIS where ID = :ID and ID_COLETA = :C with lock", p);
        // The row is gone or belongs to another collection: nothing is deleted and false is the
        // result.
        if (l.isEmpty())
            return false;
        c.execute("delete from COLETA_ANIMAIS where ID = :ID and ID_COLETA = :C", p);
        ColetaGravacao::ajustarTotais(c, coleta.id, -1, -l.first().value(0).toInt());
        return true;
    });
}

// Deactivates every active chip link of number n and returns how many links changed, 0 when none
// was active.
int desvincularChips(FbConnection& c, qint64 n)
{
    Transaction tx(c);
    const int r = int(c.execute("update RFID_SISBOV set ATIVO = 'N' where ATIVO = 'S' and NRO_SISBOV = :N",
                                {{"N", qlonglong(n)}}));
    tx.commit();
    return r;
}

RemocaoChip removerChip(FbConnection& c, const TravaColeta::Coleta& coleta, qint64 n, const QString& chip,
                        bool devolver)
{
    // The newest link of this chip to n made in this collection, active or not; at equal DATAHORA
    // an active link ('S') sorts before an inactive one, then the higher ID wins.
    return TravaColeta::gravar(c, coleta, TravaColeta::Exige::Aberta, [&] {
        RemocaoChip r;
        const QList<QVariantList> link =
            c.rows("select first 1 ID from RFID_SISBOV where NRO_SISBOV = :N and ATIVO in ('S', 'N') and RFID = :CHIP\n"
                   "  and ID_COLETA = :C order by DATAHORA desc, ATIVO desc, ID desc",
                   {{"N", qlonglong(n)}, {"CHIP", chip}, {"C", coleta.id}});
        // No such link: r goes back as default-constructed and nothing is written.
        if (link.isEmpty())
            return r;
        const QVariant removido = link.first().value(0);
        r.removido = true;
        // Only when giving back: the other animal the chip was linked to most recently, found by
        // the same ordering.
        const QList<QVariantList> antigo =
            devolver ? c.rows("select first 1 NRO_SISBOV from RFID_SISBOV where ATIVO in ('S', 'N') and RFID = :CHIP\n"
                              "  and NRO_SISBOV <> :N order by DATAHORA desc, ATIVO desc, ID desc",
                              {{"CHIP", chip}, {"N", qlonglong(n)}})
                     : QList<QVariantList>{};
        if (!antigo.isEmpty()) {
            // Linked while the removed link is still the chip's, the give-back remembers it.
            r.devolvidoA = antigo.first().value(0).toLongLong();
            VinculoChip::vincular(c, chip, r.devolvidoA, coleta.id);
        }
        // The removed link stays, inactive, with what it replaced: the chip's link on the other animal and this
        // animal's own chip, which no other link remembers. Cancelling the collection deletes it and the give-back
        // and makes both active again.
        c.execute("update RFID_SISBOV set ATIVO = 'N' where ID = :ID", {{"ID", removido}});
        return r;
    });
}

void gravarNumero(FbConnection& c, qint64 n, Campo campo, const QString& texto)
{
    // The text is trimmed and upper-cased, so " ab12 " is stored as "AB12", and an empty text
    // stores null.
    const QString valor = texto.trimmed().toUpper();
    Transaction tx(c);
    const QString sql = campo == Campo::Registro ? QStringLiteral("update ANIMAIS set REGISTRO = :V where NRO_SISBOV = :N")
                                                 : QStringLiteral("update ANIMAIS set NRO_ANCA = :V where NRO_SISBOV = :N");
    // No row changed means the animal is gone; the throw comes before commit.
    if (c.execute(sql, {{"V", valor.isEmpty() ? QVariant() : QVariant(valor)}, {"N", qlonglong(n)}}) == 0)
        throw DbError(QStringLiteral("O animal %1 não existe mais.").arg(n));
    tx.commit();
}

namespace {

// The re-identification inside the transaction that took the collection, whose columns `col` are its date, farm,
// producer and re-identification batch.
void reidentificarNaColeta(FbConnection& c, int idColeta, const QVariantList& col, qint64 idLinha, qint64 novo)
{
    // The columns of col are in the order reidentificar lists them: date, farm, producer,
    // re-identification batch.
    const QDate data = col.value(0).toDate();
    const QList<QVariantList> linha =
        c.rows("select NRO_SISBOV, REIDENTIFICADO, CADASTRADO from COLETA_ANIMAIS where ID = :ID and ID_COLETA = :C",
               {{"ID", qlonglong(idLinha)}, {"C", idColeta}});
    if (linha.isEmpty())
        throw DbError(QStringLiteral("O animal selecionado não está mais na coleta."));
    const qlonglong antigo = linha.first().value(0).toLongLong();
    // A row already re-identified or registered in this collection is refused.
    if (linha.first().value(1).toString() == "S" || linha.first().value(2).toString() == "S")
        throw DbError(QStringLiteral("O animal %1 já foi reidentificado ou cadastrado nesta coleta.").arg(antigo));
    // The stock of the collection's farm and producer: the numbers of their requests.
    const QList<QVariantList> estoque =
        c.rows("select a.UTILIZADO, a.MANEJO from ANIMAIS a\n"
               "where a.NRO_SISBOV = :N and exists (select 1 from SOLICITACAO s where s.SOLICITACAO = a.SOLICITACAO\n"
               "  and s.COD_PROPRIEDADE = :P and s.COD_PROPRIETARIO = :T)",
               {{"N", qlonglong(novo)}, {"P", col.value(1)}, {"T", col.value(2)}});
    if (estoque.isEmpty())
        throw DbError(QStringLiteral("Número Sisbov não foi encontrado no estoque!"));
    // Only a number whose trimmed UTILIZADO is "CERT" may take the animal.
    if (estoque.first().value(0).toString().trimmed() != "CERT")
        throw DbError(QStringLiteral("Número Sisbov para Reidentificação já está em USO ou está CANCELADO!"));
    const QList<QVariantList> velho =
        c.rows("select RACA, SEXO, DATA_NASC, ID_LOTE, REGISTRO, NRO_ANCA, MANEJO from ANIMAIS where NRO_SISBOV = :N",
               {{"N", antigo}});
    if (velho.isEmpty())
        throw DbError(QStringLiteral("O animal %1 não existe mais.").arg(antigo));
    const QVariantList& v = velho.first();

    // With no batch on the collection (null or at most 0) one is made and stored on the collection
    // row, so later re-identifications in the same collection join it.
    QVariant lote = col.value(3);
    if (lote.isNull() || lote.toLongLong() <= 0) {
        lote = c.genId("REIDENTIFICACAO_ID_G");
        c.execute("insert into REIDENTIFICACAO (ID, ID_COLETA, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA, DATA_HORA)\n"
                  "values (:ID, :C, :P, :T, :D, :H)",
                  {{"ID", lote},
                   {"C", idColeta},
                   {"P", col.value(1)},
                   {"T", col.value(2)},
                   {"D", data},
                   {"H", Clock::now()}});
        c.execute("update COLETA set REIDENTIFICACAO_ID = :R where ID_COLETA = :C", {{"R", lote}, {"C", idColeta}});
    }
    // The batch keeps both numbers, the old animal's MANEJO and the stock's MANEJO for the new
    // one.
    c.execute("insert into REIDENTIFICACAO_ANIMAIS (REIDENTIFICACAO_ID, DATA_REIDENTIFICACAO, SISBOV_ANTIGO,\n"
              "  SISBOV_NOVO, MANEJO_ANTIGO, MANEJO_NOVO) values (:R, :D, :A, :N, :MA, :MN)",
              {{"R", lote}, {"D", data}, {"A", antigo}, {"N", qlonglong(novo)}, {"MA", v[6]},
               {"MN", estoque.first().value(1)}});
    // The new number takes the sex as its word, not the blanks an older database may have left around it.
    c.execute("update ANIMAIS set RACA = :RACA, SEXO = :SEXO, STATUS = 1, DATA_NASC = :NASC, DATA_INCLUSAO = :D,\n"
              "  DATA_IDENTIFICACAO = :D, DATA_LIBERACAO = :LIB, UTILIZADO = 'USO', ID_TIPO_ENTRADA = 3,\n"
              "  ID_LOTE = :LOTE, REGISTRO = :REGISTRO, NRO_ANCA = :ANCA\n"
              "where NRO_SISBOV = :N",
              {{"RACA", v[0]}, {"SEXO", ChaveCadastro::chaveGravada(v[1])}, {"NASC", v[2]}, {"D", data},
               {"LIB", data.addDays(90)}, {"LOTE", v[3]}, {"REGISTRO", v[4]}, {"ANCA", v[5]}, {"N", qlonglong(novo)}});
    // The old number is set to status 6 and loses lot, registration and haunch number, which the
    // statement above has already copied to the new number.
    c.execute("update ANIMAIS set STATUS = 6, ID_LOTE = null, REGISTRO = null, NRO_ANCA = null where NRO_SISBOV = :N",
              {{"N", antigo}});
    // Each chip still active on the old number is linked to the new one.
    for (const QVariantList& chip :
         c.rows("select RFID from RFID_SISBOV where ATIVO = 'S' and NRO_SISBOV = :N", {{"N", antigo}}))
        VinculoChip::vincular(c, chip.value(0).toString(), novo, idColeta);
    // The collection row now points at the new number and is marked re-identified; recalcular then
    // works out that row again.
    c.execute("update COLETA_ANIMAIS set NRO_SISBOV = :N, REIDENTIFICADO = 'S' where ID = :ID",
              {{"N", qlonglong(novo)}, {"ID", qlonglong(idLinha)}});
    LinhaColeta::recalcular(c, idColeta, {idLinha});
}

} // namespace

void reidentificar(FbConnection& c, const TravaColeta::Coleta& coleta, qint64 idLinha, qint64 novo)
{
    // The listed columns of the collection row, read when it is taken, reach the lambda as col.
    TravaColeta::gravar(c, coleta, TravaColeta::Exige::Aberta,
                        QStringLiteral("DATA, COD_PROPRIEDADE, COD_PROPRIETARIO, REIDENTIFICACAO_ID"),
                        [&](const QVariantList& col) { reidentificarNaColeta(c, coleta.id, col, idLinha, novo); });
}

} // namespace ContextoColeta
