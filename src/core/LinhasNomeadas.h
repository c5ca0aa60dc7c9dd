#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>

class FbConnection;

// Rows of a local select as maps from the column's name (its alias, upper case) to its value; for
// routines that copy rows column by column into another database.
QList<QVariantMap> linhasNomeadas(FbConnection& conexao, const QString& sql, const QVariantMap& parametros = {});
