#pragma once
// The workbook of "Converter Extrato de Vivos para Excel": the animals of the producers marked for
// extraction in a parsed extract of living animals (MemTableRelacoes and its detail MemTableAnimais), all
// in one sheet or one sheet per producer.
#include "core/SpreadsheetWriter.h"
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Dataset;

namespace PlanilhaExtratoVivos {

enum class Modelo {
    Unica = 0,       // "Planilha Única - Animais ordenados por Produtor + Nº Sisbov"
    Separadas = 1,   // "Planilhas Separadas - Cada Produtor Tem sua Planilha"
};

struct Aba {
    QString nome;
    std::unique_ptr<SpreadsheetMemorySource> fonte;
};

// Producers whose IMPORTAR is 'S'.
int marcados(const Dataset& relacoes);

// The sheet name of one producer: identifier, "-", and the producer's name shortened to 31 characters less
// the identifier's, without accents and symbols; the characters a sheet name cannot hold replaced ("/",
// "\", "?", "[", "]", "*" by "_", ":" by "."). The writer cuts the whole to 31 characters.
QString nomeAba(qint64 idSisbov, const QString& produtor);

// The sheets of the marked producers, in producer name order and each producer's animals in number order:
// one sheet "Todos" with the farm and producer on every row (producers without animals add no row), or a
// sheet per producer (one without animals gets the title row only). The detail link of the animals is
// lifted while they are read and put back.
std::vector<Aba> montar(Dataset& relacoes, Dataset& animais, Modelo modelo);

// Writes the sheets into a new workbook at `arquivo`; `progresso` hears the percentage written.
SpreadsheetWriteResult gravar(const std::vector<Aba>& abas, const QString& arquivo,
                              const std::function<void(int percent)>& progresso = {});

} // namespace PlanilhaExtratoVivos
