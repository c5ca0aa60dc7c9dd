#pragma once
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class FbConnection;

// Statements over a list of SISBOV numbers of any length (a text file, a grid): the numbers are bound as
// parameters, a batch at a time, in place of the marker "%NUMEROS%" of an IN list. The engine refuses IN
// lists of more than 1,500 items, and numbers never go into the statement's text.
namespace ListaNumeros {

constexpr int kLote = 500;

// ":N0, :N1, ..., :N<n-1>".
QString marcadores(int n);

// Each number once, in the order first given.
QList<qint64> semRepetidos(const QList<qint64>& numeros);

// Runs the statement once per batch with `params` and the batch bound; returns the rows affected in all.
// `progresso` (may be empty) hears the numbers done so far; `parar` (may be empty) stops before the next
// batch and makes the call return -1. Runs in the caller's transaction.
qint64 executar(FbConnection& conexao, const QString& sql, const QList<qint64>& numeros, const QVariantMap& params = {},
                const std::function<void(int feitos)>& progresso = {}, const std::function<bool()>& parar = {});

// Runs the select once per batch and hands every row over; returns the rows read.
qint64 consultar(FbConnection& conexao, const QString& sql, const QList<qint64>& numeros, const QVariantMap& params,
                 const std::function<void(const QVariantList& linha)>& linha);

} // namespace ListaNumeros
