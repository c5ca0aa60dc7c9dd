#pragma once
#include "collection/module/TravaColeta.h"
#include <QDate>
#include <QString>
#include <QVariant>

class FbConnection;

// The writes of the collection dialogs: registering an animal on a tag number still in stock (or correcting
// that registration), correcting an animal's data into the collection's change batch, and moving an animal to
// another lot. Each call is one transaction that takes the collection first (TravaColeta::gravar: one cancelled
// or deleted by another station is refused), joining the caller's when one is open (a registration made while
// an animal is being inserted commits with its row); a failure throws DbError with a Portuguese sentence and
// leaves the database as it was.
namespace CadastroColeta {

// Days from identification to release: the registry's 90-day period, as the re-identification and the extract
// import count it.
constexpr int kDiasLiberacao = 90;

struct Registro {
    qint64 nroSisbov = 0;
    QDate nascimento;
    QDate identificacao;
    QString sexo;          // "Macho", "Fêmea"
    QString raca;          // LISTA_RACA.CODIGO
    int tipoEntrada = 0;   // LISTA_TIPO_ENTRADA.ID
    QVariant lote;         // the lot to link the animal to (null: none)
};

// Registers the animal in the collection's registration batch (made on first use): the animal becomes in use,
// alive, of the system, with its data and a release date 90 days after identification; the batch row is added,
// or edited when the batch already holds the number (a correction). With a lot, the move is recorded.
void registrar(FbConnection& conexao, const TravaColeta::Coleta& coleta, const Registro& r);

struct Alteracao {
    qint64 nroSisbov = 0;
    // Values before the change (kept from the first change of the animal in this collection).
    QDate nascimento, identificacao;
    QString raca, sexo;
    // New values.
    QDate nNascimento, nIdentificacao;
    QString nRaca, nSexo;
};

// Records the change in the collection's change batch (made on first use; one row per animal whose old values
// stay those before its first change), writes the new values to the animal and marks its collection row
// changed.
void alterar(FbConnection& conexao, const TravaColeta::Coleta& coleta, const Alteracao& a);

// Moves the animal to another lot, recording the move at the collection's date.
void trocarLote(FbConnection& conexao, const TravaColeta::Coleta& coleta, qint64 nroSisbov, int idLoteDestino);

// The values the grid keeps of the animal (after its data changed), on its row of the collection.
void atualizarLinha(FbConnection& conexao, const TravaColeta::Coleta& coleta, qint64 nroSisbov, const QString& hilton,
                    const QString& noventena, const QVariant& idade, const QString& era);

} // namespace CadastroColeta
