#pragma once
#include "collection/module/TravaColeta.h"
#include "registers/VinculoChip.h"
#include <QString>

class FbConnection;

// Chips read at the chute in the linking mode of the RFID reader.
namespace ChipColeta {

// Makes `chip` (its 15 digits) the active link of the animal of the collection row `idLinha`, through the
// one linking routine of the chips, and marks the row: chip read, chip linked in this collection. One
// transaction that takes the row's collection first (TravaColeta::gravar; `coletaAbertaCancelada`: the station
// opened it cancelled): a failure leaves neither the links nor the row changed. DbError when the row no longer
// exists, its collection was cancelled or deleted by another station, or the chip is not a 15-digit number.
VinculoChip::Resultado vincularNaLinha(FbConnection& c, qint64 idLinha, const QString& chip,
                                       bool coletaAbertaCancelada = false);

} // namespace ChipColeta
