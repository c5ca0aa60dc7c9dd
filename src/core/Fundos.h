#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class FbConnection;

// The background pictures of the main window (LISTA_FUNDOS), shown in turn.
namespace Fundos {

// The picture shown least recently (one never shown comes first), marked as shown now: one more use and
// `agora` as its time, in one transaction. No value when there is no picture; an empty one for a row
// without picture data.
std::optional<QByteArray> proximo(FbConnection& c, const QDateTime& agora);

// The keys of every picture, in ascending order (the pictures themselves are read one at a time).
QList<int> chaves(FbConnection& c);
// The bytes of one picture; empty when the row has none or is gone.
QByteArray imagem(FbConnection& c, int chave);

// The largest picture file taken in.
constexpr qint64 kTamanhoMaximo = qint64(20) * 1024 * 1024;
// Why the bytes cannot be a background (too big, not a PNG, JPEG or BMP, damaged), for the user; no value
// when the picture can be shown.
std::optional<QString> problemaImagem(const QByteArray& bytes);

// Adds a picture never shown (no last-use time, no use), its bytes stored as read; returns its key.
// A picture with a problem is refused (DbError with that sentence) and nothing is stored.
int adicionar(FbConnection& c, const QByteArray& bytes);
// Removes the picture; false when it was already gone.
bool excluir(FbConnection& c, int chave);

} // namespace Fundos
