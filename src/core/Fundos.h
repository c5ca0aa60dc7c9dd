#pragma once
#include <QByteArray>
#include <QDateTime>
#include <optional>

class FbConnection;

// The background pictures of the main window (LISTA_FUNDOS), shown in turn.
namespace Fundos {

// The picture shown least recently (one never shown comes first), marked as shown now: one more use and
// `agora` as its time, in one transaction. No value when there is no picture; an empty one for a row
// without picture data.
std::optional<QByteArray> proximo(FbConnection& c, const QDateTime& agora);

} // namespace Fundos
