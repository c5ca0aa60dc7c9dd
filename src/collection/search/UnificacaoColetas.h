#pragma once
#include <QList>
#include <QString>
#include <optional>

class FbConnection;

// Merging and splitting collections of one farm and producer: which collections may take part, their animals,
// which animals a division choice moves, and the save that hands each collection row to its side. Nothing
// reaches the database before the save; the save is one transaction (DbError, nothing changed, on failure).
namespace UnificacaoColetas {

// One animal of a side: the collection its row belongs to in the database and what the grids show.
struct Animal {
    int idColeta = 0;
    qint64 nroSisbov = 0;
    int peso = 0;
    int arroba30 = 0;
    QString era, raca, sexo;
};

// The collections list: active, in no movement communication, holding animals; newest first, then the largest.
QString sqlColetas();   // parameters :COD_PROPRIEDADE, :COD_PROPRIETARIO

QList<Animal> animais(FbConnection& conexao, int idColeta);

enum class Divisao { Manual, Machos, Femeas, Arroba30, Raca };

// The positions in `lado` that a choice moves (ascending). Manual: `atual` alone (none when out of range).
// Machos/Fêmeas: by the beginning of the sex, and the age class unless `era` is "Todos". Arroba/30: rows of
// `arrobas` (none when it is 0 or less: nothing chosen). Raça: rows of the breed code `raca` (none when empty).
QList<int> escolher(const QList<Animal>& lado, Divisao divisao, int atual, const QString& era, int arrobas,
                    const QString& raca);

// Moves the rows at `posicoes` from one side to the other, in their order.
void mover(QList<Animal>& de, QList<Animal>& para, const QList<int>& posicoes);

// Saves the two sides. For a division, `destino` is none: the new collection is created here, a copy of the
// origin's header without its batch links, and its id is returned; otherwise `destino` is returned (0 is a
// collection like any other). Each row of `ladoOrigem` ends in `origem`, each of `ladoDestino` in the destination;
// both are recounted.
// An animal that the other collection already holds refuses the save before anything moves.
int salvar(FbConnection& conexao, int origem, std::optional<int> destino, const QList<Animal>& ladoOrigem,
           const QList<Animal>& ladoDestino);

} // namespace UnificacaoColetas
