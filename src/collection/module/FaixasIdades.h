#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class Dataset;

// The age classes of a collection's age filter: ranges of months (start and end included), kept in the
// memory table MemTableFaixasIdades in ascending order of their start, and stored in COLETA.P_IDADES as the
// table's rowset XML.
namespace FaixasIdades {

struct Faixa {
    int inicio = 0;
    int fim = 0;
    bool operator==(const Faixa& o) const { return inicio == o.inicio && fim == o.fim; }
};

// The range as it is added: a start after the end is swapped.
Faixa normalizada(Faixa f);

// The first class (in the table's order) that shares a month with the new range; none when it fits.
std::optional<Faixa> conflito(const QList<Faixa>& faixas, Faixa nova);
QString textoConflito(const Faixa& existente);

// The first months left without a class between two consecutive classes (start and end of the gap); none
// when the classes follow one another.
std::optional<Faixa> lacuna(const QList<Faixa>& faixas);
QString textoLacuna(const Faixa& meses);

// The stored form; an empty list is stored as null (an empty array here).
QByteArray xml(const QList<Faixa>& faixas);
// Reads the stored form; RowsetXmlError when it is no rowset of the two columns, holds more classes than any
// filter needs, or a value out of range.
QList<Faixa> lerXml(const QByteArray& xml);

// The memory table's fields ("Início" and "Fim", ordered by the start), opened empty.
void definirTabela(Dataset& tabela);
QList<Faixa> daTabela(const Dataset& tabela);
void preencher(Dataset& tabela, const QList<Faixa>& faixas);

constexpr int kMaximoMeses = 9999;
constexpr int kMaximoFaixas = 200;

} // namespace FaixasIdades
