#pragma once
#include <QString>
#include <QStringList>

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
    QStringList avisos;        // what was not taken as the package had it, for the user
};

// Reads a package into a new collection, in one transaction. The ZIP is refused as a whole when an entry has a
// folder in its name or is not one of the six members of one collection, when it is damaged or cut, or beyond
// the limits, or when its producer has no CPF/CNPJ. Lot numbers belong to the exporting installation: they are not
// written, and the result says so.
Importacao importar(FbConnection& conexao, const QString& arquivoZip, const Limites& limites = {});

} // namespace PacoteColeta
