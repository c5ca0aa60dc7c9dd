#pragma once
// The registry's extract of slaughtered (disconnected) animals: its PDF into lines, the lines into
// slaughterhouses and animals, each animal completed from the database, and the marking of the extract's
// animals as slaughtered.
//
// An animal line reads: slaughterhouse name, " - ", code, " - ", city, "/", state, blank, slaughter date
// (dd/mm/yyyy), blank, SISBOV number.
#include "core/ParserComum.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

class FbConnection;

namespace ExtratoAbatidos {

struct Frigorifico {
    int id = 0;            // its place in the list, from 1: the key its animals carry
    QString nome;
    qint32 codigo = 0;
    QString cidade, uf;
    int machos = 0, femeas = 0, total = 0;
};

struct Animal {
    int idFrigorifico = 0;
    QString frigorifico;   // as the line gives it
    qint32 codigo = 0;
    QString cidade, uf;
    QDate dataAbate;
    qint64 nroSisbov = 0;
    // From the database (empty when the number or its breed is not there).
    QString raca, racaDescricao, sexo, nascimento, idade, era, peso;
};

struct Leitura {
    std::vector<Frigorifico> frigorificos;   // in the order first met
    std::vector<Animal> animais;             // in the order of their lines
    bool cancelado = false;                  // what was read before stays
    QString erro;                            // a line that cannot be read; both lists are then empty
};

// The page text of the PDF in reading layout, every non-empty line trimmed with its blanks collapsed.
// Stops when `cancelar` is set (what was read stays). `erro` says why a file gave no text.
struct Texto {
    QStringList linhas;
    bool cancelado = false;
    QString erro;
};
Texto converterPdf(const QString& arquivo, const ParserComum::Progresso& progresso = {},
                   const std::atomic<bool>* cancelar = nullptr);

// The last valid SISBOV number of the line (15 digits standing alone, beginning with "105", the last one
// the check digit of the first 14) and where it starts; -1 when there is none. A slaughterhouse's name or
// a city may hold digits too, so the number is taken from the end.
qsizetype posicaoNumero(const QString& linha, qint64* numero = nullptr);

// The animal lines: every line with a valid number; the others are left out. A slaughterhouse is the
// same when its code is and the name is, ignoring case (a name that begins another counts as it).
Leitura lerLinhas(const QStringList& linhas, const std::atomic<bool>* cancelar = nullptr);

// Months from birth to slaughter as the database counts them (calendar months, the days not counted).
int mesesEntre(const QDate& nascimento, const QDate& abate);
// "0 a 12 Meses", "13 a 24 Meses", "25 a 36 Meses" or "+36 Meses"; empty for a negative age.
QString era(int meses);

// Breed, sex, birth, age and age class at slaughter, and the weight of the animal's latest active
// collection (0 when it was in none), read for all the animals a batch of numbers at a time. An animal
// not in ANIMAIS, or whose breed code is not in LISTA_RACA, keeps these empty. `progresso` hears the
// animals done; returns false when `cancelar` stopped it. Database errors are thrown (DbError).
bool completar(FbConnection& conexao, std::vector<Animal>& animais,
               const std::function<void(int feitos, int total)>& progresso = {},
               const std::atomic<bool>* cancelar = nullptr);

// The extract's numbers, each once.
QList<qint64> numeros(const std::vector<Animal>& animais);
// How many of the numbers are in ANIMAIS with a status other than 2 (slaughtered).
int contarParaAbater(FbConnection& conexao, const QList<qint64>& numeros);
// Sets status 2 on those animals, in one transaction; returns how many changed. A failure rolls back and
// is thrown (DbError).
int marcarAbatidos(FbConnection& conexao, const QList<qint64>& numeros);

} // namespace ExtratoAbatidos
