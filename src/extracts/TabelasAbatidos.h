#pragma once
// The in-memory tables of "Converter Extrato de Abatidos em Excel": the slaughterhouses, their animals
// (a detail that follows the current slaughterhouse) and the summary of animals per slaughter date and
// sex, with the counts and the workbook made from them.
#include "ExtratoAbatidos.h"
#include "PlanilhaExtratoVivos.h"
#include <vector>

class Dataset;

namespace TabelasAbatidos {

struct Tabelas {
    Dataset* frigorificos = nullptr;   // MemTableFrigorifico
    Dataset* animais = nullptr;        // MemTableAnimais
    Dataset* log = nullptr;            // MemTableLog
};

// Fields, order and the link of the animals to their slaughterhouse.
void definir(const Tabelas& t);
// Replaces the rows of both tables with the extract's; the first slaughterhouse becomes current.
void preencher(const Tabelas& t, const ExtratoAbatidos::Leitura& leitura);
// Males, females and their total per slaughterhouse, counted in one grouped query over every animal
// (an animal without a sex is counted in neither).
void contarSexos(const Tabelas& t);
// One summary row per slaughter date and sex, in that order.
void resumirAbates(const Tabelas& t);
// One sheet per slaughterhouse, in their order: its name, code, city and state, then the columns of the
// animals' grid, a row per animal; cells stored by what their text looks like (dates as dates, numbers
// as numbers, SISBOV numbers as their digits).
std::vector<PlanilhaExtratoVivos::Aba> planilhas(const Tabelas& t);

} // namespace TabelasAbatidos
