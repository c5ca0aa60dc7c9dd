#pragma once
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class FbConnection;

// Lots of animals: the lot row and its weight ranges, the animals a lot can take or holds, and the moves
// of animals into a lot and between lots.
namespace Lotes {

struct Lote {
    std::optional<qint64> id;          // an existing lot (none: a new one)
    qint64 codPropriedade = 0;
    qint64 codProprietario = 0;
    QString numero;                    // NUMERO_LOTE
    QString obs;
    QString tipo;                      // "Curral" or "Pasto"
    bool ativo = true;
    QList<QPair<int, int>> faixas;     // weight ranges (initial, final) in kilograms
};

// Saves the lot and replaces its weight ranges by the list given, in one transaction; returns its
// ID_LOTE. An existing lot that is no longer in the database (another user removed it) saves nothing and
// throws DbError, as does any database failure.
qint64 salvar(FbConnection& conexao, const Lote& lote);

// ---- the animals of the link and move lists ------------------------------------------------------

// One animal as the lists show it.
struct Animal {
    qint64 nroSisbov = 0;
    QString manejo;
    QString raca;                      // breed code
    QString racaDescricao;
    QString sexo;                      // "Macho"/"Fêmea" (or one letter, as some screens store it)
    QVariant idade;                    // months; null without a birth date
    QString noventena;                 // "LIBERADA", "BLOQUEADA", "IMPOSSÍVEL"
    QString hilton;                    // "HILTON" or "NÃO"
    int peso = 0;                      // last weight in kg (0: never weighed)
    int arroba30 = 0;                  // that weight in whole arrobas of 30 kg
    QDate identificacao;
    QDate nascimento;
    QString era;                       // age class text ("0 a 12 Meses" ... "+36 Meses")
    qint64 loteOrigem = 0;             // the lot it was in when listed (0: none)
};

// What the computed columns are measured against: the day of reference and the two month limits of the
// Hilton quota (age at identification, age now).
struct Referencia {
    QDate dataBase;
    int identificado = 10;
    int idadeMaxima = 24;
};

// The living animals without a lot that a collection recorded, with the age, release state, Hilton
// result, weight and age class as the collection recorded them. Only animals that still belong to the
// producer and farm count: one that went to another farm since cannot join a lot of this one.
QList<Animal> animaisDaColeta(FbConnection& conexao, qint64 idColeta, qint64 codPropriedade, qint64 codProprietario);

// The living animals without a lot of a producer and farm in a number range (both ends empty: all of
// them), in number order, their values computed at the reference date.
struct BuscaFaixa {
    bool ok = true;
    QString erro;                      // the range cannot be used (nothing was read)
    bool trocou = false;               // the ends were given in reverse order
    QString inicial, final_;           // the ends as the boxes should show them
    QList<Animal> animais;
};
BuscaFaixa animaisDaFaixa(FbConnection& conexao, qint64 codPropriedade, qint64 codProprietario, const QString& inicial,
                          const QString& final_, const Referencia& ref);

// The living animals of a lot that belong to its producer and farm, in number order.
QList<Animal> animaisDoLote(FbConnection& conexao, qint64 idLote, qint64 codPropriedade, qint64 codProprietario,
                            const Referencia& ref);

// ---- dividing a list ------------------------------------------------------------------------------

enum class Divisao { Manual, Machos, Femeas, Arroba30, Raca };

struct Regra {
    Divisao divisao = Divisao::Manual;
    QString era;                       // age class for Machos and Fêmeas; empty: every age
    int arrobas = 0;                   // Arroba/30
    QString raca;                      // breed code for Raça
};

// Whether a rule takes the animal. Manual takes none: the user picks the rows. Sex is read by its first
// letter, so an animal stored as "M" is a male as much as one stored as "Macho".
bool atende(const Regra& regra, const Animal& animal);

// ---- writes ---------------------------------------------------------------------------------------

// One animal going from a lot (0: from no lot) into another.
struct Movimento {
    qint64 nroSisbov = 0;
    qint64 origem = 0;
    qint64 destino = 0;
};

struct Gravacao {
    bool gravado = false;
    int animais = 0;
    // Nothing was saved because these animals changed since they were listed: no longer alive, no longer
    // in the lot they were listed in (or already in one), or no longer of the destination lot's farm.
    QList<qint64> alterados;
};

// Called now and then with the animals written so far.
using Progresso = std::function<void(int maximo, int posicao)>;

// Puts the animals, none of them in a lot, into the lot: per animal one LOTE_ANIMAIS row from lot 0 and
// its ANIMAIS.ID_LOTE. One transaction; a lot that no longer exists throws DbError, as does any database
// failure, and nothing is kept.
Gravacao vincular(FbConnection& conexao, qint64 idLote, const QList<qint64>& numeros, const QDate& data,
                  const Progresso& progresso = {});

// Moves each animal from its origin lot to its destination lot, with the same rows and guarantees.
Gravacao mover(FbConnection& conexao, const QList<Movimento>& movimentos, const QDate& data,
               const Progresso& progresso = {});

// Takes a lot out of use. A lot never loses its row: one without living animals of its own producer and
// farm becomes inactive; one with them is left as it is.
enum class Inativacao { Inativado, ComAnimais, NaoEncontrado };
Inativacao inativar(FbConnection& conexao, qint64 idLote);

} // namespace Lotes
