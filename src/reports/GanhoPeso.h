#pragma once
// The weight gains of a farm's animals between weighings of field collections: for one collection against
// each animal's first or last earlier weighing, and for the living animals from their first to their last
// weighing. A weighing is a reading with a weight above 0 in an active collection. A gain (and its days and
// gain per day) exists only for an animal weighed now that has an earlier weighing; the others are listed
// without one and stay out of the totals.
#include <QString>
#include <QtGlobal>

class Dataset;

namespace GanhoPeso {

// The earlier weighing a collection's animals are compared with.
enum class Anterior {
    Primeira,   // the animal's first weighing ("Ganho Geral")
    Ultima,     // its last weighing before the collection ("Últimas Pesagens")
};

// The active collections of :COD_PROPRIEDADE and :COD_PROPRIETARIO, newest first: ID_COLETA, DATA, DATA_HORA,
// QTD_PESADOS, QTD, and the producer and farm columns of the printed header.
QString sqlColetas();
// The same row for the collection :ID_COLETA alone (none when it is not active).
QString sqlColeta();
// Every reading of :ID_COLETA, by number: NRO_SISBOV, PESO (0 when not weighed), ID_COLETA, DATA,
// ID_COLETAANTERIOR, PESO_COLETAANTERIOR (0 when none), DATA_COLETAANTERIOR, GANHOKG, DIAS, GANHOKG_DIARIO.
// Earlier weighings are those of other active collections, of any farm, dated up to the collection's date.
QString sqlAnimaisColeta(Anterior anterior);
// The farm and producer :COD_PROPRIEDADE, :COD_PROPRIETARIO: QTD living animals, QTD_PESADOS of them weighed,
// COD_PROPRIEDADE, COD_PROPRIETARIO and the producer and farm columns.
QString sqlVivos();
// Their living animals weighed at least once (in collections of any farm), by number: NRO_SISBOV,
// COD_PROPRIEDADE, COD_PROPRIETARIO, PESO_PRIMEIRO, DATA_PRIMEIRO, ID_COLETA_PRIMEIRO, PESO_ULTIMO,
// DATA_ULTIMO, ID_COLETA_ULTIMO, GANHOKG, DIAS, GANHOKG_DIARIO.
QString sqlVivosAnimais();

// The printed totals, over the animals that have a gain.
struct Totais {
    qint64 anterior = 0;   // earlier (or first) weights
    qint64 atual = 0;      // weights of the collection (or last weights)
    qint64 ganho() const { return atual - anterior; }
};
// From rows of sqlAnimaisColeta (atual "PESO", anterior "PESO_COLETAANTERIOR") or sqlVivosAnimais
// ("PESO_ULTIMO", "PESO_PRIMEIRO").
Totais totais(const Dataset& animais, const QString& atual, const QString& anterior);

} // namespace GanhoPeso
