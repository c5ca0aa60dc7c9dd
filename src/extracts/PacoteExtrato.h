#pragma once
#include "ArquivoZip.h"
#include "core/ParserExtrato.h"
#include "data/RowsetXml.h"
#include <QString>

class FbConnection;

// The extract package: one imported extract of a farm and producer as a ZIP of two tables, which the extract
// import of another installation loads ready to save. The base name is the farm's registry identifier,
// " - Produtor - " and the producer's name; the entries are the base name + ".vtd" (the producer row) and
// the base name + "-Animais.vtd" (one row per animal), each a table in rowset XML with the fields of the
// data module's extract tables. Rows arrive marked for import and processed, not yet saved, and with the
// query state "S" (never asked of the registry again).
namespace PacoteExtrato {

// The fields of the two tables (names, types and sizes as the data module's extract tables have them).
const QList<RowsetXml::Column>& colunasRelacoes();
const QList<RowsetXml::Column>& colunasAnimais();

// A text made fit to be part of a file name: the characters a file name cannot hold ("/", "\", ":", "*",
// "?", quotes, "<", ">", "|", control characters) become "_", blanks around it go, and it is cut at 100
// characters.
QString nomeSeguro(const QString& texto);
// "<identifier> - Produtor - <producer's name>", made safe.
QString nomeBase(qint64 idSisbov, const QString& nomeProdutor);

// The package rows of a stored extract (EXTRATOS.ID): its farm and producer as one producer row, and its
// animals in the order they were saved. DbError when there is no such extract.
ParserExtrato::ResultadoExtrato doBanco(FbConnection& conexao, int idExtrato);

// The two table files of the package.
QByteArray tabelaRelacoes(const std::vector<ParserExtrato::RelacaoExtrato>& relacoes);
QByteArray tabelaAnimais(const std::vector<ParserExtrato::AnimalExtrato>& animais);

// Exports a stored extract: the two table files are written into `pastaExp` (created when missing; they stay
// there) and packed, deflated, into `arquivoZip`, which is replaced only once complete. Returns the base name.
// DbError on failure.
QString exportar(FbConnection& conexao, int idExtrato, const QString& pastaExp, const QString& arquivoZip);

struct Limites {
    ArquivoZip::Limites zip;
    int produtores = 100;
    int animais = 1000000;
};

// Reads a package. The two entries are found by name: first those named after the ZIP's own file name (as the
// export proposes it), otherwise the one pair of "<name>.vtd" and "<name>-Animais.vtd" the ZIP holds. A ZIP
// with an entry name holding folders is refused; other entries are not read. Each value is checked against its
// field (type, length, a valid SISBOV number), every animal must belong to a producer row of the package, and
// each producer's totals are counted from its animal rows: a package whose stated total (TOTAL_ANIMAIS, and
// PDF_TOTAL when given) differs from them is refused whole, since saving it would take the animals it lacks off
// the farm. DbError with the reason when the file is not such a package.
ParserExtrato::ResultadoExtrato ler(const QString& arquivoZip, const Limites& limites = {});
// The same for a ZIP held in memory, named `nomeArquivo` (its file name decides the entries looked for first).
ParserExtrato::ResultadoExtrato lerDados(const QByteArray& zip, const QString& nomeArquivo, const Limites& limites = {});

} // namespace PacoteExtrato
