#pragma once
#include <QtGlobal>

class FbConnection;

// Maintenance of the stored data, run from the main menu. Each routine is one transaction: on failure it
// throws DbError and nothing of it is kept.
namespace ManutencaoDados {

// Every animal of a collection gets the collection's date as its collection time; the rows changed.
qint64 igualarDataHoraColeta(FbConnection& c);
// One-letter sexes become "Fêmea"/"Macho", empty management numbers are taken from the SISBOV number in
// every table that has both columns, animals without entry type get 4 (ADESÃO), and the collections'
// totals are recounted.
void reprocessarAnimais(FbConnection& c);
// Quantity and total weight of every collection from its animals.
void atualizarColetas(FbConnection& c);

} // namespace ManutencaoDados
