#include "ChipColeta.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include <algorithm>

namespace ChipColeta {

VinculoChip::Resultado vincularNaLinha(FbConnection& c, qint64 idLinha, const QString& chip, bool coletaAbertaCancelada)
{
    const bool digitos = std::all_of(chip.begin(), chip.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
    if (chip.size() != VinculoChip::kDigitosChip || !digitos)
        throw DbError(QStringLiteral("O chip \"%1\" não é um número de %2 dígitos: nada foi vinculado.")
                          .arg(chip)
                          .arg(VinculoChip::kDigitosChip));
    auto linhaDaColeta = [&](const QString& condicao, const QVariantMap& p) {
        const auto l = c.rows("select nro_sisbov, id_coleta from coleta_animais where id = :id" + condicao, p);
        if (l.isEmpty())
            throw DbError(QStringLiteral("O animal selecionado não está mais na coleta (outro usuário pode tê-lo "
                                         "removido): o chip %1 não foi vinculado.")
                              .arg(chip));
        return l.first();
    };
    // Read only to know which collection to take; read again once it is taken.
    const TravaColeta::Coleta coleta(linhaDaColeta({}, {{"id", idLinha}}).at(1).toInt(), coletaAbertaCancelada);
    return TravaColeta::gravar(c, coleta, TravaColeta::Exige::Aberta, [&] {
        const QVariantList linha = linhaDaColeta(" and id_coleta = :c", {{"id", idLinha}, {"c", coleta.id}});
        const VinculoChip::Resultado r = VinculoChip::vincular(c, chip, linha.at(0).toLongLong(), coleta.id);
        c.execute("update coleta_animais set rfid_lido_nro = :chip, rfid_vinculado = 'S', rfid_lido = 'S' "
                  "where id = :id",
                  {{"chip", chip}, {"id", idLinha}});
        return r;
    });
}

} // namespace ChipColeta
