#pragma once
#include "data/FbConnection.h"
#include <QString>
#include <QStringList>
#include <functional>

// A new database on first start: the target schema and the shipped lookup rows, built under a
// temporary name and renamed only when complete, so an interrupted creation leaves nothing behind.
namespace CriacaoBanco {

// Creates the database when `path` does not exist; true when it was created now.
bool criarSeNecessario(const QString& path);
// Builds the database at `path` (which must not exist). Throws DbError on failure, ScriptStopped when
// `parar` returned true between two statements; either way nothing is left behind.
void criar(const QString& path, const std::function<bool()>& parar = {});
// The scripts, in the order they run (text decoded from Windows-1252).
QString scriptEsquema();
QStringList scriptsDados();
// A fingerprint of the scripts (tests keep a template database per fingerprint).
QByteArray impressao();

} // namespace CriacaoBanco
