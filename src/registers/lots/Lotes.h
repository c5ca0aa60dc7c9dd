#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class FbConnection;

// Lots of animals: the lot row and its weight ranges, written together.
namespace Lotes {

struct Lote {
    std::optional<qint64> id;          // an existing lot (none: a new one)
    qint64 codPropriedade = 0;
    qint64 codProprietario = 0;
    QString numero;                    // NUMERO_LOTE
    QString obs;
    QString tipo;                      // "Curral" or "Pasto"
    bool ativo = true;
    QList<QPair<int, int>> faixas;     // weight ranges (initial, final) in kilograms
};

// Saves the lot and replaces its weight ranges by the list given, in one transaction; returns its
// ID_LOTE. An existing lot that is no longer in the database (another user removed it) saves nothing and
// throws DbError, as does any database failure.
qint64 salvar(FbConnection& conexao, const Lote& lote);

} // namespace Lotes
