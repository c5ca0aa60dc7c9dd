#include "Lotes.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"

namespace Lotes {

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
        if (n == 0)
            throw DbError(QStringLiteral("O lote %1 não foi encontrado: outro usuário pode tê-lo excluído. "
                                         "Nada foi gravado.")
                              .arg(id));
    } else {
        id = conexao
                 .scalar("insert into LOTE (COD_PROPRIEDADE, COD_PROPRIETARIO, NUMERO_LOTE, OBS, TIPO, ATIVO) "
                         "values (:COD_PROPRIEDADE, :COD_PROPRIETARIO, :NUMERO_LOTE, :OBS, :TIPO, :ATIVO) "
                         "returning ID_LOTE",
                         valores)
                 .toLongLong();
    }
    // The ranges are always rewritten as a whole.
    conexao.execute("delete from LOTE_FAIXAPESOS where ID_LOTE = :ID_LOTE", {{"ID_LOTE", id}});
    FbStatement faixa(conexao, "insert into LOTE_FAIXAPESOS (ID_LOTE, PESO_INICIAL, PESO_FINAL) "
                               "values (:ID_LOTE, :PESO_INICIAL, :PESO_FINAL)");
    for (const auto& [inicio, fim] : lote.faixas) {
        faixa.setParams({{"ID_LOTE", id}, {"PESO_INICIAL", inicio}, {"PESO_FINAL", fim}});
        faixa.execute();
    }
    tx.commit();
    return id;
}

} // namespace Lotes
