#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The database keeps text as Windows-1252 bytes (character set NONE); these convert both ways.
namespace Cp1252 {

// Encodes text; returns false (and the first character that does not fit in `bad`) when a character has
// no Windows-1252 byte. Nothing is ever replaced silently.
bool encode(const QString& text, QByteArray& out, QChar* bad = nullptr);
// Every distinct character of the text that has no Windows-1252 byte, in the order they first appear
// (a character outside the basic plane, such as an emoji, counts as one).
QStringList unencodable(const QString& text);
QString decode(const char* data, int length);
// Compares texts as the database orders them: by their Windows-1252 bytes, the shorter one taken as
// padded with blanks (so trailing blanks do not count). Negative, zero or positive.
int compare(const QString& a, const QString& b);
// Whether the bytes decode to exactly this text (without decoding them into a new string).
bool equals(const QString& text, const char* data, int length);
inline QString decode(const QByteArray& bytes) { return decode(bytes.constData(), int(bytes.size())); }

} // namespace Cp1252
