#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class FbConnection;

// The collection package: one collection with its farm, producer, inscription and animals, carried to another
// installation as a ZIP of six rowset XML files named after the exporting side's collection number.
namespace PacoteColeta {

// What one package may make the program hold: a package beyond these is refused, not read.
struct Limites {
    qint64 bytesPorArquivo = qint64(256) * 1024 * 1024;   // one member, uncompressed
    qint64 bytesArquivoZip = qint64(512) * 1024 * 1024;
};

// "Coleta_" + id + ".zip".
QString nomeSugerido(int idColeta);

// Writes the package of a collection to `arquivoZip` (written under a temporary name, then put in place).
// DbError with a sentence for the user on failure.
void exportar(FbConnection& conexao, int idColeta, const QString& arquivoZip);

struct Importacao {
    int idColeta = 0;          // the new collection
    int animais = 0;           // animal records written (inserted or updated)
    int linhas = 0;            // collection rows inserted
    bool propriedadeNova = false, proprietarioNovo = false;
    int animaisNovos = 0;      // animals this base did not have
    int atualizados = 0;       // animals this base had, written over with the package's data
    int mudaramFazenda = 0;    // of those, the ones that were of another farm or producer here
    int mudaramStatus = 0;     // of those, the ones whose status the package changed
    QStringList avisos;        // what was not taken as the package had it, for the user
};

// A package read and checked, its six members in memory; nothing written yet.
struct Pacote;

// Reads and checks a package. Refused as a whole (DbError ending in "Nada foi importado.") when an entry has a
// folder in its name or is not one of the six members of one collection, when it is damaged or cut, or beyond
// the limits.
std::shared_ptr<const Pacote> abrir(const QString& arquivoZip, const Limites& limites = {});

// A collection of this base that holds the package's collection already (an earlier import, or the collection
// itself when the package was made here).
struct Copia {
    int idColeta = 0;
    QDate data;
    int animais = 0;
};
// The copies here of the package's collection. A collection is the package's when it belongs to the farm of the
// package's registry identifier and the producer of its CPF/CNPJ, has the same date and was created at the
// same moment (COLETA.DATA_HORA, to the millisecond, which the package carries); a package without that moment
// (an import gives its copy the moment of the import) is recognised by its animals instead: the same number of
// rows, every number of the package among them.
// Reads only.
QList<Copia> copias(FbConnection& conexao, const Pacote& pacote);

// Writes a package into a new collection, in one transaction: the farm and producer found by registry identifier
// and CPF/CNPJ or inserted, the animals updated or inserted, the collection and its rows. Refused when its
// producer has no CPF/CNPJ. Lot numbers belong to the exporting installation: they are not written, and the
// result says so. Makes a copy even when `copias` finds one: asking first is the caller's.
Importacao importar(FbConnection& conexao, const Pacote& pacote);
// abrir and importar in one.
Importacao importar(FbConnection& conexao, const QString& arquivoZip, const Limites& limites = {});

} // namespace PacoteColeta
