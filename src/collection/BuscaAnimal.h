#pragma once
#include <QString>

class Dataset;

// The animal lookup every way of reading an animal goes through (QryBuscaPorSisbov): the animal with its
// farm, producer, inscription, lot, status and entry type, its last movement communication, its last
// collection and weighing elsewhere, its 90-day state and withdrawal at the reference date, and the values
// worked out for it from the collection's settings (ages, age class, Hilton limit and quota).
namespace BuscaAnimal {

// The statement with the marker line "#BUSCA#" where the search condition goes. Parameters: DATA_BASE (the
// reference date) and COLETA (the collection whose own rows do not count as an earlier collection).
const QString& sql();
// The statement with the marker replaced (every occurrence, any case) by the condition, which starts with
// "and" and binds its values as parameters.
QString comCondicao(const QString& condicao);

// Adds the calculated fields (Idade_Agora, Idade, Idade_Identificado, LimiteHilton, Hilton, Eras) when the
// lookup has none yet, and computes them for each row from the collection row's Hilton limits, read at the
// moment each row is computed. `coleta` is the collection row (QryColeta).
void prepararCalculadas(Dataset& busca, const Dataset& coleta);

} // namespace BuscaAnimal
