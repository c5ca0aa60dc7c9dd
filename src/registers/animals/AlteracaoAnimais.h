#pragma once
#include "data/DbError.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class FbConnection;

// Changes to the data of living animals: birth and identification dates, breed, sex and entry type.
// A batch is stored as one change header (ALTERACOES, with its reason), one change collection (COLETA)
// and, per changed animal, its ALTERACOES_ANIMAIS row with the old and new values, its COLETA_ANIMAIS
// row and the new values in ANIMAIS: all in one transaction, or nothing.
namespace AlteracaoAnimais {

// The reasons a batch can be given, as the screens offer them.
QStringList motivos();

// Entry types a change can set: 1 "NASCIMENTO", 2 "COMPRA"; 0 for any other text.
int tipoEntrada(const QString& texto);
// The text of an entry type; "" for the types a change does not offer (3, 4, none).
QString textoEntrada(const QVariant& tipo);

// The values an animal was listed with: what the user saw and the change records as the old values.
struct Listado {
    QDate nascimento;
    QDate identificacao;
    QString raca;                     // breed code
    QString sexo;                     // its first letter is compared
    QVariant tipoEntrada;             // 1 or 2; any other value or none is compared as none
};

// What to change in one animal: only the values given change, the others stay as stored.
struct Mudanca {
    qint64 nroSisbov = 0;
    std::optional<QDate> nascimento;
    std::optional<QDate> identificacao;
    std::optional<QString> raca;      // breed code (LISTA_RACA.CODIGO)
    std::optional<QString> sexo;      // "M" or "F"; ANIMAIS keeps that one letter
    std::optional<int> tipoEntrada;   // 1 or 2
    // When given, the animal is changed only while it still holds these values: a change someone else made
    // after the animal was listed is neither overwritten nor recorded as the old value.
    std::optional<Listado> listado;
};

struct Alteracao {
    qint64 codPropriedade = 0;
    qint64 codProprietario = 0;
    QString motivo;
    QDate data;                       // the batch's date (today); no new date may be later
    QList<Mudanca> animais;
};

// An animal that cannot be changed, and why.
struct Recusa {
    qint64 nroSisbov = 0;
    QString motivo;
};

struct Resultado {
    bool gravado = false;
    qint64 idAlteracao = 0;
    qint64 idColeta = 0;
    int animais = 0;                  // animals whose stored values changed
    // Nothing was saved because of these animals (not living animals of the farm, old values the
    // change rows need are missing, new values that are not valid).
    QList<Recusa> recusados;
    // Set when another user changed the same animals after they were listed or while this batch was being
    // saved: nothing was saved.
    std::optional<DbError> conflito;
    // The animals found changed by someone else, when they are known.
    QList<qint64> alteradosPorOutros;
};

using Progresso = std::function<void(int maximo, int posicao)>;

// Checks every animal first and reports each that cannot be changed, or that no longer holds the values
// it was listed with, before anything is written; then saves the batch in one transaction. Values equal to the stored ones are not changes: an animal with
// none is left out, and a batch with none saves nothing (gravado false, no refusals). Any other
// database failure rolls back and is thrown (DbError).
Resultado salvarAlteracao(FbConnection& conexao, const Alteracao& alteracao, const Progresso& progresso = {});

enum class SituacaoMotivo {
    Gravado,         // the reason is stored
    Protocolado,     // the batch was sent to a certifier's protocol: it stays as it is until unlinked
    NaoEncontrado    // no such batch
};
struct ResultadoMotivo {
    SituacaoMotivo situacao = SituacaoMotivo::Gravado;
    int idProt = 0;
};

// Records the reason of a batch that has not been sent.
ResultadoMotivo informarMotivo(FbConnection& conexao, int idAlteracao, const QString& motivo);

// What the user is told about a batch that was sent and so cannot be changed.
QString textoProtocolado(int idProt);

} // namespace AlteracaoAnimais
