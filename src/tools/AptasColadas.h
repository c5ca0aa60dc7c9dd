#pragma once
// The registry's list of eligible farms pasted as text ("Gerar Atualização da Lista de Aptas"): the pasted
// lines joined into one line per farm, then one row per producer of each farm.
//
// A farm line reads: state code, "|", state name, "|", city, "|", registry identifier, "|", farm name, "|",
// then the producers separated by "#"; each "|" stands for a run of two blanks of the pasted text. A producer
// reads: state inscription, blank, name, blank, CPF or CNPJ.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace AptasColadas {

// One of the 27 state codes, exactly (upper case).
bool ehUf(const QString& texto);

// Every pair of blanks becomes "|"; empty lines go; a line that begins with a state code and "|" starts a
// farm, and every other line is joined, without a separator, to the farm line before it. Lines before the
// first farm line (a title or column headings copied with the list) are dropped. Joining lines already
// joined changes nothing.
QStringList juntarLinhas(const QStringList& linhas);

// A row of MemTableAptas.
struct LinhaApta {
    std::optional<qint32> ID_SISBOV;   // null when the line gives none
    QString RAZAO_SOCIAL;
    QString CPF_CGC;                  // CPF "000.000.000-00" or CNPJ "00.000.000/0000-00"
    QString NOME_PRO;
    QString UF;
    QString CIDADE;
    QString INSCRICAO;                // laid out as the farm's state writes it
    QString ESTADO;
};

struct Resultado {
    std::vector<LinhaApta> linhas;
    QString erro;   // a line that cannot be read; no rows are given then
};

// One row per producer of each joined line, the text in upper case without accents. A line without
// producers still gives one row for its farm.
Resultado produtores(const QStringList& linhasJuntas);

} // namespace AptasColadas
