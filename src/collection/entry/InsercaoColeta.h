#pragma once
#include "CadastroColeta.h"
#include "collection/module/TravaColeta.h"
#include <QDateTime>
#include <QString>
#include <QVariant>

class Dataset;
class FbConnection;

// The write of an animal read into a collection (one COLETA_ANIMAIS row) and of a weight put on a row already
// read. Every way of reading an animal ends here: the number entry, the scale and the chip reader, the list
// import and the context operations. Each call is one short transaction, made after the operator has answered
// everything (a registration gathered by the registration dialog is written in it, with the row); a failure
// throws DbError with a Portuguese sentence and leaves the database as it was. The caller then asks the data
// module to re-read the row (TDM_Coleta::AposGravarLinha), or, after a failure, everything it shows.
namespace InsercaoColeta {

// The values of the new row.
struct Linha {
    int idColeta = 0;
    bool coletaAbertaCancelada = false;   // the station opened the collection cancelled (TravaColeta::Coleta)
    qint64 nroSisbov = 0;
    int peso = 0;
    QString chip;            // the chip read with the animal ("" when none)
    QString hilton;          // the animal's quota, 90-day state, age and age class at the collection's date
    QString noventena;
    QVariant idade;
    QString era;
    int carga = 1;           // the collection's current load
    QDateTime dataHora;      // the collection's date with the time of day of the reading
};

// The row's values from the animal lookup positioned on the animal (QryBuscaPorSisbov with its calculated
// fields) and the collection row (QryColeta): load, and the collection's date with `agora`'s time of day.
Linha daBusca(const Dataset& busca, const Dataset& coleta, int peso, const QString& chip, const QDateTime& agora);

struct Resultado {
    qint64 idLinha = 0;       // ID of the row written
    bool cadastrado = false;  // the number is in the collection's registration batch
};

// Writes the row (CADASTRADO from the collection's registration batch, the chip as read, not linked) and adds
// it to the collection's totals; with `cadastro`, registers the animal on its stock number first, in the same
// transaction (an animal registered and then not inserted would be out of reach of every undo). The collection
// is taken first, so stations inserting into it queue (TravaColeta): one cancelled or deleted by another station
// is refused with its message, and a number already in the collection, read there by this station or another,
// with "Número Já foi Lançado!". A weight no animal has (ColetaGravacao::recusaPeso) refuses the row.
Resultado inserir(FbConnection& conexao, const Linha& linha, const CadastroColeta::Registro* cadastro = nullptr);

// The weight of a row of the collection (the animal selected in the grid, or the one a scale reading is for),
// with the collection's total weight adjusted. False when the row is no longer in the collection; a weight no
// animal has is refused (DbError, nothing written).
bool gravarPeso(FbConnection& conexao, const TravaColeta::Coleta& coleta, qint64 idLinha, int peso);

} // namespace InsercaoColeta
