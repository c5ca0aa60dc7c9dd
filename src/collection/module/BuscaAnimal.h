#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>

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

// The search condition (and its parameters) of a number typed with 6, 7 or 8 digits: the management number
// (MANEJO), the management number and check digit (digits 9 to 15 of the SISBOV number) or digits 7 to 14. The
// last two are read from the number itself, through the index on its last seven digits: an animal whose
// MANEJO is missing or differs from its number is still found.
struct Condicao {
    QString sql;
    QVariantMap parametros;
};
Condicao porDigitos(const QString& digitos);

// Adds the calculated fields (Idade_Agora, Idade, Idade_Identificado, LimiteHilton, Hilton, Eras) when the
// lookup has none yet, and computes them for each row from the collection row's Hilton limits, read at the
// moment each row is computed. `coleta` is the collection row (QryColeta).
void prepararCalculadas(Dataset& busca, const Dataset& coleta);

// The values a collection row keeps of its animal at the collection's date `base`: age (rounded months),
// age at identification (whole months), age class, Hilton quota with the collection's limits, and 90-day
// state. The lookup's calculated fields and the routines that rewrite a row in place share them.
struct Calculo {
    QVariant idade, identificado, eras;   // null without the dates they need
    QString hilton, noventena;
};
Calculo calcular(const QDate& nascimento, const QDate& identificacao, const QDate& liberacao, const QDate& base,
                 int maxIdade, int maxIdentificado);

} // namespace BuscaAnimal
