#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class FbConnection;

// The text file of numbers that the animal search turns into a filter: each line a SISBOV number, a chip,
// a management number or a part of a number, with what it matched in the database.
namespace ListaNumeros {

// Bounds of a file from outside: beyond them the file is refused before anything is read into the list.
constexpr qint64 kTamanhoMaximo = 8 * 1024 * 1024;   // bytes
constexpr int kLinhasMaximas = 100000;               // lines that hold something
constexpr int kLinhasTotais = 1000000;               // every line, blank ones too
// Rows the matching may produce (a short part of a number can match a great many animals).
constexpr int kResultadosMaximos = 200000;

struct Leitura {
    bool ok = false;
    QString erro;          // why the file was refused
    QStringList linhas;    // every line as written (for showing), without line breaks
};
// Reads the file in any encoding a list comes in (see TextoLista): UTF-8, UTF-16 or UTF-32, Windows-1252.
Leitura lerArquivo(const QString& caminho);
Leitura lerTexto(const QByteArray& conteudo);

// What a value is. A value is a number only when, without the blanks around it, it is that number alone: 15
// digits, which may be grouped by blanks, points and hyphens as the number is printed ("105 00 000  000.001 - 0",
// "105.0000.0000001-0"), or fewer digits with nothing else. Digits gathered from a sentence, a date or a phone
// number ("Brinco 40-00-12 perdido", "12/05/24") make no number: such a value is refused.
enum class Tipo {
    Vazia,          // blank
    Recusada,       // something that is no number of the kinds below
    Sisbov,         // 15 digits beginning with "105"
    Chip,           // 15 digits beginning with "9"
    Manejo,         // 6 digits
    Parte,          // 1 to 14 digits other than 6: a part of a number
};
struct LinhaLida {
    Tipo tipo = Tipo::Vazia;
    QString digitos;   // the number's digits; "" for a blank or refused line
};
// A value alone: a cell of a sheet, a field of a line.
LinhaLida lerValor(const QString& valor);
// The first field of a line as a spreadsheet or a CSV export writes it ("105...;", "\"105...\";\"Nelore\";\"450\"",
// "105...<tab>Nelore"): up to the first ";", "," or tab outside quotes, without the quotes and blanks around it.
// A comma between two digits is a decimal or thousands mark ("12,5", "1,234,567") unless a whole 15-digit number
// stands before it ("105...,450" from a sheet whose decimal mark is the point). A line that is no such record (a
// quote never closed, text after a closing quote, a comma that is a mark) is its own field, without the blanks
// around it, and so is a line without separators.
QString primeiroCampo(const QString& linha);
// A line of a text list: the value of its first field, so a number followed by other columns (a weight, a breed,
// another number) is read by the number alone. A line whose fields are all empty is blank; one with an empty
// first field and something after it is refused, and so is one that holds a zero byte.
LinhaLida lerLinha(const QString& linha);
inline Tipo tipoDaLinha(const QString& linha) { return lerLinha(linha).tipo; }

// One row of the list.
struct Linha {
    qint64 nroSisbov = 0;   // 0: none
    QString manejo;
    QString rfid;
    QString resultado;
};

extern const QString kIncorreto;       // "Número Incorreto"
extern const QString kNaoEncontrado;   // "Não encontrado"
extern const QString kCancelado;       // "Brinco Cancelado"
extern const QString kEstoque;         // "Brinco no Estoque"
extern const QString kUtilizado;       // "Brinco Utilizado"
extern const QString kSemManejo;       // "Nenhum SISBOV encontrado com esse MANEJO"

// The result text of a tag state ("" for a state that is none of the three).
QString resultadoDoEstado(const QString& utilizado);

struct Conferencia {
    QList<Linha> linhas;
    QStringList recusadas;  // the lines that are no number (Tipo::Recusada), as written
    bool cortada = false;   // the rows reached kResultadosMaximos; the rest was left out
};
// Matches the lines against the database, in line order (one line may give several rows, ordered by
// number). The database is read in batches of bound values, never one query per line.
// `progresso` (may be empty) hears how many lines are done; returning false from it stops the matching,
// keeping the rows made so far.
Conferencia conferir(FbConnection& c, const QStringList& linhas,
                     const std::function<bool(int feitas, int total)>& progresso = {});

// The numbers that filter the search: those of the rows that read exactly "Brinco Utilizado", each once.
QList<qint64> numerosDoFiltro(const QList<Linha>& linhas);

} // namespace ListaNumeros
