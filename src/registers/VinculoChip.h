#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class FbConnection;

// The link between an RFID chip and an animal's SISBOV number (RFID_SISBOV). A chip and a number each have
// at most one active link; links that were replaced stay as history (ATIVO 'N'). A link remembers the links it
// replaced: its chip's (ID_ANTERIOR_CHIP, on the animal the chip was taken from) and its number's
// (ID_ANTERIOR_NUMERO, the chip the animal had), so that undoing it gives each back; links written before those
// columns existed remember nothing (null).
namespace VinculoChip {

constexpr int kDigitosChip = 15;

// The chip as it is stored: its 15 digits, the leading zeros kept (a workbook cell that held the chip as a
// number lost them). Blanks around the text are ignored. No value when the text is empty, holds anything but
// digits, or has more than 15 digits.
std::optional<QString> normalizar(const QString& texto);

struct Resultado {
    int desativados = 0;     // earlier active links of the chip or of the number now inactive
    bool gravado = false;    // a new link was written (false: this very link was already the active one)
    QList<qint64> tiradoDe;  // the other numbers whose active link of the chip it took (they show it no more)
};

// Makes `chip` (already normalised) the active link of `nroSisbov`: every active link of that chip and every
// active link of that number become inactive, then the new link is written active, remembering the chip's and
// the number's link it replaced (the newest of each, when the data held more than one). When the chip is already
// the only active link of the number, and the number the only one of the chip, nothing changes. A number
// that is not registered is refused (DbError) before anything changes. Runs in the caller's transaction when
// there is one, else in its own.
Resultado vincular(FbConnection& c, const QString& chip, qint64 nroSisbov, const QVariant& idColeta = {});

// Deletes one link. The links that remembered it as one they replaced remember, instead, what it had replaced,
// so the history reads as if it had never been written. Runs in the caller's transaction.
void excluir(FbConnection& c, const QVariant& idVinculo);

struct Desfeitos {
    int excluidos = 0;         // links deleted
    int devolvidos = 0;        // earlier links active again
    QList<qint64> devolvidosA; // the numbers of those links (each once): their active chip changed
};

// Undoes the links made in collection `idColeta` on the numbers listed in `tabela` (a work table with one
// column NRO_SISBOV, filled by the caller in its transaction): they are deleted, active or not. The links they
// replaced are active again (a chip back on the animal it was taken from, an animal's own chip back on it),
// each when neither its chip nor its number holds another active link by then; when two of them compete for a
// chip or a number the newest wins. Links left that remembered a deleted one remember what it had replaced. Every
// step is one statement driven by the work table and read through indexes; its cost grows with the links
// undone, not with the herd. Runs in the caller's transaction.
Desfeitos desfazerDaColeta(FbConnection& c, const QString& tabela, const QVariant& idColeta);

} // namespace VinculoChip
