#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class FbConnection;

// Replaces the database's farms, producers, inscriptions, lots, collections, animals, chips, collection animals
// and lot moves with what the older system exported as nine XML files in one folder.
namespace ImportacaoAntiga {

// The nine files found in the folder (names matched ignoring letter case, an exact spelling preferred), in
// loading order; the names of those missing.
struct Arquivos {
    QStringList caminhos;    // "" for a missing file
    QStringList faltando;
};
Arquivos localizar(const QString& pasta);

struct Resultado {
    QList<int> linhas;          // rows loaded from each file, in loading order
    int chipsSubstituidos = 0;  // chip links left inactive because a later link of the chip or number exists
    bool cancelada = false;
    QStringList avisos;         // after the data were committed: generators or index statistics that failed
};

// `progresso` hears the file being loaded (0 to 8), its name and the percentage of its rows done.
using Progresso = std::function<void(int arquivo, const QString& nome, int percentual)>;

// One transaction: every table the import replaces is emptied (every operation that points at its rows
// too), the nine files are loaded in order, each chip and each number keeps only its latest link active (by
// its date and time; replaying the links in time order gives the same), every collection becomes active
// ('A') and gets its quantity and total weight from its animals, and the management numbers are taken from
// the SISBOV numbers. A missing file is reported before anything changes; a file that does not parse, a
// value that does not fit its column, or a row that breaks a key or a reference rolls everything back and is
// reported by file and row (DbError). Once committed, every generator restarts after the largest key of its
// table and the index statistics are recomputed; a failure there is reported in `avisos`.
Resultado importar(FbConnection& c, const QString& pasta, const Progresso& progresso = {},
                   const std::function<bool()>& parar = {});

} // namespace ImportacaoAntiga
