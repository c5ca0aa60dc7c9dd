#pragma once
#include "data/DbError.h"
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

class FbConnection;

// The registration of animals on tag numbers of the stock: the numbers a range offers to one producer
// and farm, and the save of a batch (registration header, its collection, and per animal its ANIMAIS
// row, one CADASTROS_ANIMAIS row and one COLETA_ANIMAIS row) in one transaction.
namespace CadastroAnimais {

// A number of a range as the database holds it.
struct NumeroDaFaixa {
    qint64 nroSisbov = 0;
    QString utilizado;            // 'CERT' in stock, 'USO', 'CANC'
    QDate nascimento, identificacao;
    QString raca, sexo;           // as stored ("Macho"/"Fêmea", or one letter)
};

// Every number between the two (inclusive) on the tag requests made for the farm and producer, in
// ascending order, whatever its state.
QList<NumeroDaFaixa> numerosDaFaixa(FbConnection& conexao, qint64 inicial, qint64 final_, qint64 codPropriedade,
                                    qint64 codProprietario);

// One animal to register.
struct Animal {
    qint64 nroSisbov = 0;
    QDate nascimento, identificacao;
    QString raca;   // breed code
    QString sexo;   // "F" for females; anything else registers a male
};

struct Cadastro {
    qint64 codPropriedade = 0;
    qint64 codProprietario = 0;
    int tipoEntrada = 1;             // 1 NASCIMENTO, 2 COMPRA, 3 REIDENTIFICAÇÃO, 4 ADESÃO
    std::optional<qint64> lote;      // the lot for all; none keeps each animal's stored lot
    QDate data;                      // the registration's date (today)
    QList<Animal> animais;
};

struct Resultado {
    bool gravado = false;
    qint64 idCadastro = 0;           // the registration header
    qint64 idColeta = 0;             // its collection
    int animais = 0;
    // Nothing was saved because these numbers are no longer in stock, with the state each has now
    // ('CERT' when another user is still saving it and has not finished).
    QMap<qint64, QString> foraDeEstoque;
    // Set when another user saved the same numbers at this very moment (the engine's error, for details).
    std::optional<DbError> conflito;
};

// Called now and then with the animals written so far.
using Progresso = std::function<void(int maximo, int posicao)>;

// Registers the animals in one transaction. A number that left the stock since it was listed (another
// screen, another computer) saves nothing: every such number is named in the result. Losing a race
// with another user saving the same numbers does the same. Any other database failure rolls back and
// is thrown (DbError).
Resultado salvarCadastro(FbConnection& conexao, const Cadastro& cadastro, const Progresso& progresso = {});

} // namespace CadastroAnimais
