#pragma once
#include "core/SpreadsheetTable.h"
#include <optional>
#include "registers/animals/ListaNumeros.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class FbConnection;
class SpreadsheetTable;

// The list of the page "Importação": numbers, management numbers and chips read from a text file, a spreadsheet
// or an earlier collection, each entry classified against the database with the verdict that decides whether
// "Importar" hands it to the collection. Reading writes nothing.
namespace ListaColeta {

struct Entrada {
    QVariant nroSisbov;   // qint64, or null when not known
    QString manejo, rfid, resultado;
    int peso = 0;
    QString importado;
};

struct Lista {
    QList<Entrada> entradas;
    QStringList duplicados;   // "Manejos Duplicados": the line's digits, "|", the animal's number
    int recusadas = 0;        // lines or rows refused, listed or not (see kRecusadasListadas)
    // Position of the entry of a number (the earlier-collection merge updates it rather than adding another).
    int posicao(qint64 nro) const;
    void limpar();
    void adicionar(const Entrada& e);
    void substituir(int i, const Entrada& e);

private:
    QHash<qint64, int> m_porNumero;
};

// Called after each line or row with its position and the total; returns false to stop reading.
using Progresso = std::function<bool(int atual, int total)>;

// The verdict words.
inline const QString kPronto = QStringLiteral("Pronto");
inline const QString kImportado = QStringLiteral("Importado!");
// The verdict of an entry the insertion refused, with the reason it gave on one line, whole (the list's
// verdict column holds kTamanhoVeredito characters).
constexpr int kTamanhoVeredito = 250;
QString naoImportado(const QString& motivo);
// Why a row whose weight no animal has is not imported.
QString pesoAcima(const QString& peso);
// A line or row that names no animal is listed as refused ("Linha recusada", with why in the verdict column), up
// to this many; those beyond are counted in one entry at the end, so a file that is no list is not listed without
// end.
constexpr int kRecusadasListadas = 1000;
extern const QString kLinhaRecusada;

// What a line of a text list is to the import: a number only when the line's first field holds that number alone,
// as every number list reads it (ListaNumeros::lerLinha: blanks around it, the separators a printed number
// carries, the other columns of a sheet saved as text), and no part of a number shorter than five digits. Digits
// gathered from a sentence, a date or a number with a weight after it in its own field make no number: such a
// line is refused. A text list has no weight column: the fields after the number are not read.
struct LinhaLida {
    ListaNumeros::Tipo tipo = ListaNumeros::Tipo::Vazia;
    QString digitos;   // the number's digits; "" for a blank or refused line
    QString recusa;    // a refused line's verdict: why, and the line as written
};
LinhaLida lerLinha(const QString& linha);
// The digits of a sheet cell that holds a number alone: as a field of a line is read (a cell has no fields within
// it), or digits only of any count (the number column judges a count other than 15 itself); "" for a cell that
// holds anything else.
QString numeroDaCelula(const QString& texto);

// Classifies against one collection. Lookups use indexes; partial numbers use a map of number endings built once.
class Classificador {
public:
    Classificador(FbConnection& conexao, int idColeta);
    ~Classificador();

    // A line of a text file (lerLinha decides its kind); a blank line adds nothing, a refused one its verdict.
    void linhaDeTexto(const QString& linha, Lista& lista);
    // The rows of a sheet whose row 0 holds the headers "Sisbov"/"Nº Sisbov", "Manejo", "Chip" and "KG"/"Peso".
    // A row is read by its number; on a sheet without a number column, by its chip; a row that gives no entry
    // either way, by its management number (read as a line of a text list is, a short one taken with the zeros
    // a spreadsheet drops). On a sheet with a number column a chip only informs, as it always did. Every entry a
    // row gives takes the row's weight. A cell is read as a line of a text list is: a row whose cells hold no
    // number alone, and give no entry otherwise, is listed as refused. False when the sheet has none of the three
    // number columns (nothing read; see semColunas).
    bool planilha(const SpreadsheetTable& tabela, Lista& lista, const Progresso& progresso = {});
    // A number of an earlier collection, with the weight to import (0: none): an entry of the same number is
    // updated, otherwise one is added.
    void numeroDeColeta(qint64 nro, int peso, Lista& lista);

private:
    struct Privado;
    std::unique_ptr<Privado> d;
};

// Why a sheet gives no list, for the user: "" when its first row has a "Sisbov", "Manejo" or "Chip" column;
// otherwise what the row should hold and what it holds.
QString semColunas(const SpreadsheetTable& tabela);

// A sheet saved as CSV: its lines as a sheet's rows when its first line is a header that names a "Sisbov",
// "Manejo" or "Chip" column (then a "KG"/"Peso" column brings the weights too), its cells split at the first of
// ";", tab or "," that the header holds outside quotes ("" inside quotes is a quote); none otherwise, and the file
// is a text list. At most kColunasCsv cells a row and kTamanhoCelulaCsv characters a cell are kept.
constexpr int kColunasCsv = 64;
constexpr int kTamanhoCelulaCsv = 1000;
std::optional<SpreadsheetTable> tabelaCsv(const QStringList& linhas);

// Reads every line of a text file into the list (emptied first), with the count of refused lines not listed.
void lerTexto(FbConnection& conexao, int idColeta, const QStringList& linhas, Lista& lista, const Progresso& progresso = {});

// The rows of an earlier collection with their weight when `comPeso`. `limpar`: the list is emptied first.
void lerColeta(FbConnection& conexao, int idColeta, int idColetaAnterior, bool comPeso, Lista& lista,
               const Progresso& progresso = {});

// A weight cell as whole kilograms (rounded as the weight column stores it): a number, or a text such as
// "450", "450,5", "450.5" or "450 kg". -1 for a text that is no weight; 0 for an empty cell.
int pesoDaCelula(const QVariant& celula);

} // namespace ListaColeta
