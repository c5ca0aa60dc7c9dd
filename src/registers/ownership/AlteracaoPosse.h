#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

class FbConnection;

// Ownership changes: the record that living animals of a farm pass from one producer to another producer
// of the same farm, printed and sent to the certifier's protocol. The record changes no animal: the
// animals stay with the origin producer here and remain available for a further change. Plain routines: a connection and values in, one transaction each, a result or a DbError with a
// Portuguese sentence out.
namespace AlteracaoPosse {

struct Cabecalho {
    int idAlteracaoPosse = 0;        // 0: a new change
    int codPropriedade = 0;
    int codProprietario = 0;         // origin producer
    int codProprietarioDestino = 0;
    QString motivo;                  // "Herança", "Venda" or empty
    QString justificativa;
};

struct ResultadoGravacao {
    int idAlteracaoPosse = 0;
    int animais = 0;
};

// Saves the change in one transaction. Each animal added must be alive and belong to the origin producer
// on the farm; its row takes the animal's data as it is when saved. Saving an existing change (not yet
// sent to the protocol) writes the header anew and keeps the rows of the animals it already holds as
// stored, whatever has become of those animals since (unless the origin changed, when every animal is
// taken anew); stored animals left out of the list are taken out. A number listed twice counts once. Any
// refusal writes nothing (DbError).
ResultadoGravacao gravar(FbConnection& conexao, const Cabecalho& cabecalho, const QList<qint64>& numeros,
                         const QDateTime& agora);

struct ResultadoExclusao {
    int animais = 0;                 // rows of the change deleted
};

// Deletes a change that was not sent to the digital protocol, in one transaction. Refused (DbError,
// nothing changed) for a change with a protocol code.
ResultadoExclusao excluir(FbConnection& conexao, int idAlteracaoPosse);

// A range of the screen's "Lançar" boxes over the available animals: two 15-character boxes compare the
// first 14 digits of the numbers (the check digits typed are not used), two 6-character boxes compare
// the management numbers; any other pair of lengths, or an initial end above the final one, takes none.
struct Faixa {
    enum class Tipo { Nenhuma, Sisbov, Manejo };
    Tipo tipo = Tipo::Nenhuma;
    qint64 de = 0;
    qint64 ate = 0;
    bool contem(qint64 nroSisbov, const QString& manejo) const;
};
Faixa faixa(const QString& inicial, const QString& final_);

} // namespace AlteracaoPosse
