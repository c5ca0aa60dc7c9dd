#pragma once
#include <QMap>
#include <QStringList>

class FbConnection;

// A database with rows of every kind: at least one row in every table of the schema, with accented text,
// binary pictures, dates, moments, decimals and empty values, every foreign key pointing at a real row.
namespace BancoCompleto {

void preencher(FbConnection& c);

// Every row of every table of the database, as text (binary values in hexadecimal), sorted within each
// table: two databases hold the same data when their contents are equal.
QMap<QString, QStringList> conteudo(FbConnection& c);

} // namespace BancoCompleto
