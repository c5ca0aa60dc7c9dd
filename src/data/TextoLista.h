#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of a text list from outside (numbers typed or exported by hand, by Notepad, by a spreadsheet), in
// the encodings such a list comes in: UTF-8 with or without its signature, UTF-16 with its byte-order mark
// (little or big endian; also without a mark when its zero bytes fall every other byte over its first lines: a zero
// byte elsewhere is no mark, and the line that holds it is read as it stands), UTF-32 with its mark,
// or Windows-1252 when the bytes are no UTF-8. Every count a hostile file could inflate is bounded: a file
// beyond the limits is refused whole with a message (DbError), never read in part.
namespace TextoLista {

struct Limites {
    qint64 bytes = 32LL * 1024 * 1024;
    int linhas = 500000;               // every line, blank ones too
    int caracteresPorLinha = 1000;     // a number line has a few dozen at most
};

// The lines without their breaks (CR LF, LF or CR); the break after the last line makes no line of its own.
// `nome` names the file in the messages.
QStringList linhas(const QByteArray& dados, const QString& nome, const Limites& limites = {});
// The same for a file; DbError when it cannot be read or is beyond the limits.
QStringList lerArquivo(const QString& caminho, const Limites& limites = {});

} // namespace TextoLista
