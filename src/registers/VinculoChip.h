#pragma once
#include <QString>
#include <QVariant>
#include <optional>

class FbConnection;

// The link between an RFID chip and an animal's SISBOV number (RFID_SISBOV). A chip and a number each have
// at most one active link; links that were replaced stay as history (ATIVO 'N').
namespace VinculoChip {

constexpr int kDigitosChip = 15;

// The chip as it is stored: its 15 digits, the leading zeros kept (a workbook cell that held the chip as a
// number lost them). Blanks around the text are ignored. No value when the text is empty, holds anything but
// digits, or has more than 15 digits.
std::optional<QString> normalizar(const QString& texto);

struct Resultado {
    int desativados = 0;     // earlier active links of the chip or of the number now inactive
    bool gravado = false;    // a new link was written (false: this very link was already the active one)
};

// Makes `chip` (already normalised) the active link of `nroSisbov`: every active link of that chip and every
// active link of that number become inactive, then the new link is written active. When the chip is already
// the only active link of the number, and the number the only one of the chip, nothing changes. A number
// that is not registered is refused (DbError) before anything changes. Runs in the caller's transaction when
// there is one, else in its own.
Resultado vincular(FbConnection& c, const QString& chip, qint64 nroSisbov, const QVariant& idColeta = {});

} // namespace VinculoChip
