#pragma once
#include "data/DbError.h"
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace RowsetXml {
struct Rowset;
}

// The nine XML files the older system exported, each read into one table of ours: which columns are taken,
// of which kind, and how a value of the file becomes a value of the column.
namespace ArquivosAntigos {

enum class Tipo {
    Inteiro,    // 32-bit whole number
    Grande,     // 64-bit whole number (SISBOV numbers)
    Peso,       // whole kilograms, 0 to RotinasSisbov::kPesoMaximo
    Texto,
    Chave,      // text that names or classifies a row (a CPF/CNPJ, a state inscription, a NIRF, a sex): stored without
                // the blanks around it
    Data,
    DataHora,
    Chip,       // text of 15 digits, leading zeros kept
};

struct Coluna {
    const char* nome;
    Tipo tipo;
    bool exigida;   // the file must carry it (keys, references, columns the table cannot leave empty)
};

struct Arquivo {
    const char* nome;     // file name, matched ignoring letter case
    const char* tabela;
    QList<Coluna> colunas;
};

// In loading order: every table a file refers to is loaded before it.
const QList<Arquivo>& arquivos();

// Which of the file's columns feed which columns of the table: the columns of `arquivo` the rowset carries
// (matched by name, ignoring case), in the order of `arquivo`. Columns of the rowset not listed are ignored.
struct Mapa {
    QStringList destino;   // column names of the table
    QList<int> origem;     // position of each in the rowset
    QList<Tipo> tipos;
    QList<bool> exigeValor;   // the table's column is NOT NULL (empty when not known)
    // Of a key the table holds once: the rows (from 1) whose key another row spells with other blanks around it.
    // Those keep the file's spelling, which the older database's unique key told apart; set aside, they would clash.
    QList<QSet<qint64>> comoNoArquivo;
};
// DbError naming the file and the column when a required column is missing. `naoNulas` names the table's
// NOT NULL columns and `unicas` its columns under a unique key of their own (in capitals).
Mapa mapear(const Arquivo& arquivo, const RowsetXml::Rowset& rowset, const QSet<QString>& naoNulas = {},
            const QSet<QString>& unicas = {});

// The values of one row of the rowset for the mapped columns, each converted to its column's kind. A missing
// value is no value; an empty (or blank) text is no value either, except in a text column the table requires,
// where it stays the text it is: the older system stored '' there, which is a value (a blank key there is '').
// A value that does not fit its kind (a fraction or text in a whole-number column, a number beyond 32 bits, a
// text that is no date, a chip that is not a number of up to 15 digits) is refused with a DbError naming the
// file, the row (from 1) and the column, never rounded, cut or guessed.
QVariantList converter(const Arquivo& arquivo, const Mapa& mapa, const QVariantList& linha, qint64 numeroLinha);

} // namespace ArquivosAntigos
