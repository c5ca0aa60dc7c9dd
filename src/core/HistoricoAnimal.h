#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class FbConnection;

// The recorded events of one SISBOV number, gathered from every operation table: data changes,
// registration, collections, treatments, re-identifications, death, movement communications,
// ownership changes, disconnections and reconnections.
namespace HistoricoAnimal {

struct Evento {
    QDate data;                  // the day of the event
    qint64 nroSisbov = 0;        // the number the event concerns
    QString cgc;                 // CPF or CNPJ of the event's producer ("" when the event has none)
    QDate nascimento, identificacao, inclusao, liberacao;
    QString numero;              // herd-book registration
    QString operacao;            // what happened, as the history window shows it
    QVariant peso, meses;        // weight and age in months at a collection (null elsewhere)
    QString era;                 // age class at a collection
};

// The events of the number, newest first (events of one day keep the order of the list above).
// When the number came from a re-identification, the events of each former number follow once,
// each description beginning with "Brinco anterior: "; a chain of re-identifications is followed to
// its first number, and never round a loop. A number without events gives an empty list.
// Database errors are thrown (DbError).
QList<Evento> eventos(FbConnection& conexao, qint64 nroSisbov);

// The prefix that marks the events of a former number.
inline const QString& prefixoBrincoAnterior()
{
    static const QString p = QStringLiteral("Brinco anterior: ");
    return p;
}

} // namespace HistoricoAnimal
