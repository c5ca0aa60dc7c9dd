#pragma once
#include <QString>
#include <QStringList>

class Dataset;
struct RetornoConsultarDadosAnimal;

// What the registry query of a number list does with its text and its answers, apart from its window.
namespace ConsultaOFF {

// The numbers of a pasted list: each line that is a whole number, trimmed, in the list's order; other
// lines are passed over.
QStringList numerosDaLista(const QString& texto);
// The registry's numbers of an animal, joined by " | ": "numero", "numeroDefinitivo" and "numeroProvisorio",
// each only when given (not empty, not "null") and not already named.
QString textoNumero(const RetornoConsultarDadosAnimal& r);
// The registry's errors of a reply, one per line (the status column's hint for a number not found).
QString textoErros(const RetornoConsultarDadosAnimal& r);
// What the status column says of a number the registry did not find.
QString naoEncontrado();

// The animal table before a query: apart from the extract screens' link, empty, and unordered while the
// answers arrive (ordering it after each one would sort the whole table a thousand times for a long list).
void prepararTabela(Dataset& tabela);
// The rows in number order, once the answers are in.
void ordenarTabela(Dataset& tabela);

// Appends the row of one number to the animal table. A reply whose status is not 1 carries no valid
// data: the row then holds the number and "Não encontrado" only. Dates the registry did not give, or gave
// in another form, stay empty.
void acrescentarLinha(Dataset& tabela, const QString& numero, const RetornoConsultarDadosAnimal& r);

} // namespace ConsultaOFF
