/*
 * Rewrites the age-derived columns of chosen collection rows from the animal's current dates. It
 * takes the collection's date and its two limits from COLETA and hands the arithmetic to
 * BuscaAnimal::calcular.
 */
#include "LinhaColeta.h"
#include "collection/module/BuscaAnimal.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"

namespace LinhaColeta {

void recalcular(FbConnection& c, int idColeta, const QList<qint64>& ids)
{
    // An empty list returns before the collection is even read.
    if (ids.isEmpty())
        return;
    const QList<QVariantList> coleta =
        c.rows("select DATA, P_HILTON_IDADE, P_HILTON_IDENTIFICADO from COLETA where ID_COLETA = :ID", {{"ID", idColeta}});
    if (coleta.isEmpty())
        throw DbError(QStringLiteral("A coleta %1 não existe mais.").arg(idColeta));
    const QDate base = coleta.first().value(0).toDate();
    // A null limit in COLETA falls back to 24 for age and 10 for identification.
    const int maxIdade = coleta.first().value(1).isNull() ? 24 : coleta.first().value(1).toInt();
    const int maxIdent = coleta.first().value(2).isNull() ? 10 : coleta.first().value(2).toInt();
    auto ler = c.cachedStatement("select a.DATA_NASC, a.DATA_IDENTIFICACAO, a.DATA_LIBERACAO from COLETA_ANIMAIS ca\n"
                                 "join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV where ca.ID = :ID");
    auto gravar = c.cachedStatement("update COLETA_ANIMAIS set IDADE = :IDADE, ERA_ANIMAL = :ERA, HILTON = :HILTON,\n"
                                    "  NOVENTENA = :NOVENTENA where ID = :ID");
    for (qint64 id : ids) {
        ler->setParam("ID", qlonglong(id));
        QVariantList a;
        // Only the first row is taken, and returning false stops the query there.
        ler->query([&](QVariantList& l) {
            a = l;
            return false;
        });
        // A row with no matching animal, or that no longer exists, is skipped and left unchanged.
        if (a.isEmpty())
            continue;
        const BuscaAnimal::Calculo k =
            BuscaAnimal::calcular(a[0].toDate(), a[1].toDate(), a[2].toDate(), base, maxIdade, maxIdent);
        gravar->setParam("IDADE", k.idade);
        gravar->setParam("ERA", k.eras);
        gravar->setParam("HILTON", k.hilton);
        gravar->setParam("NOVENTENA", k.noventena);
        gravar->setParam("ID", qlonglong(id));
        gravar->execute();
    }
}

} // namespace LinhaColeta
