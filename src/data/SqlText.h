#pragma once
#include <QString>
#include <QStringList>

// Named parameters (":NRO_SISBOV") in SQL text: the engine takes positional "?" markers.
namespace SqlText {

struct Parsed {
    QString sql;            // the text with every named parameter replaced by "?"
    QStringList positions;  // parameter name (upper case) of each "?", in order; repeats allowed
    QStringList names;      // distinct names, in order of first appearance
};

// Skips quoted strings, quoted identifiers and comments; "::" and ":" not followed by a name are left alone.
Parsed parse(const QString& sql);

// Splits a script into statements at the terminator (";" unless "SET TERM" changes it), honouring strings
// and comments. "SET TERM" lines themselves are consumed; other statements are returned trimmed, without terminator.
QStringList splitScript(const QString& script);

// The first table named after FROM (for datasets that post into one table), upper case; empty when none.
QString firstTable(const QString& sql);

} // namespace SqlText
