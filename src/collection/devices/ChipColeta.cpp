#include "ChipColeta.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include <algorithm>

namespace ChipColeta {

VinculoChip::Resultado vincularNaLinha(FbConnection& c, qint64 idLinha, const QString& chip)
{
    const bool digitos = std::all_of(chip.begin(), chip.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
    if (chip.size() != VinculoChip::kDigitosChip || !digitos)
        throw DbError(QStringLiteral("O chip \"%1\" não é um número de %2 dígitos: nada foi vinculado.")
                          .arg(chip)
                          .arg(VinculoChip::kDigitosChip));
    Transaction tx(c);
    const auto linha =
        c.rows("select nro_sisbov, id_coleta from coleta_animais where id = :id", {{"id", idLinha}});
    if (linha.isEmpty())
        throw DbError(QStringLiteral("O animal selecionado não está mais na coleta (outro usuário pode tê-lo "
                                     "removido): o chip %1 não foi vinculado.")
                          .arg(chip));
    const VinculoChip::Resultado r =
        VinculoChip::vincular(c, chip, linha.first().at(0).toLongLong(), linha.first().at(1));
    c.execute("update coleta_animais set rfid_lido_nro = :chip, rfid_vinculado = 'S', rfid_lido = 'S' "
              "where id = :id",
              {{"chip", chip}, {"id", idLinha}});
    tx.commit();
    return r;
}

} // namespace ChipColeta
