#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class FbConnection;

// Maintenance of the stored data, run from the main menu. Each routine is one transaction: on failure it
// throws DbError and nothing of it is kept. The routines that write the collections' rows or totals take every
// collection first (TravaColeta), so that stations at work on one queue with them; after the short wait for a
// station that holds one for long they give up with TravaColeta::textoOcupada().
namespace ManutencaoDados {

// Every animal of a collection gets the collection's date as its collection time; the rows changed.
qint64 igualarDataHoraColeta(FbConnection& c);
// One-letter sexes become "Fêmea"/"Macho", empty management numbers are taken from the SISBOV number in
// every table that has both columns, animals without entry type get 4 (ADESÃO), and the collections'
// totals are recounted.
void reprocessarAnimais(FbConnection& c);
// Quantity and total weight of every collection from its animals.
void atualizarColetas(FbConnection& c);

// Empties the operational tables before a legacy import: every batch, collection, extract, lot, death,
// re-identification, ownership change, treatment batch, animal, farm and producer (lists, tag makers,
// treatment registers and the backup log stay), child tables before their parents, in one transaction.
// Once that is committed the tables' generators start again at 1 (after the largest key a table still
// holds, should another user have written meanwhile); the ownership changes go too, or old changes
// would name the producers that take their numbers next.
void limparBanco(FbConnection& c);
// The tables limparBanco empties, in order, each with its generator ("" for none).
const QList<std::pair<QString, QString>>& tabelasLimpas();

struct Municipio {
    int codigo = 0;   // IBGE's seven digits
    QString nome, uf;
};
// The municipality list shipped with the program (the rows a new database starts with).
QList<Municipio> municipiosEmbutidos();
// Brings LISTA_MUNICIPIOS up to the list: missing codes are added and listed codes take the list's name
// and state; other rows stay. Rows that are not a municipality (no seven-digit code, no name, no
// two-letter state, such as a heading row with code 0) are skipped. One transaction; returns the rows
// written (0 when the table already matches).
int corrigeMunicipios(FbConnection& c, const QList<Municipio>& lista);

} // namespace ManutencaoDados
