#pragma once
// Summaries of weighed animals by weight class or by month of age. The animals are read once and grouped
// here, one pass over them: a class costs nothing when no animal falls in it, and the empty classes
// between the lowest and the highest value are still listed.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Dataset;

namespace SumarioFaixas {

struct Animal {
    int valor = 0;     // what is classed: the weight in kg, or the age in months
    int peso = 0;      // kg
    QString sexo;      // counted when it begins with "M" or "F"
};

struct Linha {
    QVariant inicio;   // first value of the class (the month, by age); null on the totals row
    QVariant fim;      // last value of the class; null by age and on the totals row
    int totalAnimais = 0, totalMachos = 0, totalFemeas = 0;
    qint64 totalPeso = 0, pesosMachos = 0, pesosFemeas = 0;
};

// Values read from the database are kept to this range; a class never reaches past it.
constexpr int kMaiorValor = 9999;

// Why a class width cannot be used (it must be at least 1 kg: a width of zero or less would never advance),
// or an empty text.
QString faixaInvalida(int faixa);

// Classes inicio..inicio+faixa, each next one starting one past the previous end, while a class starts at or
// below the highest value; then the totals row. Animals below `inicio`, and animals of another sex, are in
// no class and not in the totals. Nothing (not even the totals row) for no animals or a width below 1.
QList<Linha> porFaixa(const QList<Animal>& animais, int inicio, int faixa);

// One class per month from the lowest to the highest age, then the totals row; nothing for no animals.
QList<Linha> porMes(const QList<Animal>& animais);

// An in-memory table with these integer columns in this order (of "Inicio", "Fim", "Idade", "TotalAnimais",
// "TotalPeso", "TotalMachos", "PesosMachos", "TotalFemeas", "PesosFemeas"); the weight sums show "0.00".
void criarTabela(Dataset& tabela, const QStringList& colunas);
// Empties the table and writes the rows ("Idade" takes a row's `inicio`).
void preencher(Dataset& tabela, const QList<Linha>& linhas);

} // namespace SumarioFaixas
