#pragma once
#include "core/ParserExtrato.h"
#include "core/SpreadsheetWriter.h"
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class FbConnection;

// The registry's extract of living animals checked against the database, without changing either: for each
// producer of the extract, what differs in its animals, the living animals of its farm the extract does not
// list, and each animal's history in the database.
namespace ConferenciaExtrato {

struct Produtor {
    ParserExtrato::RelacaoExtrato relacao;
    std::optional<int> codPropriedade, codProprietario;   // the pair in the database; none when not linked
    int erros = 0;                                        // animals of the producer with a finding
    bool vinculado() const { return codPropriedade && codProprietario; }
};

struct Animal {
    ParserExtrato::AnimalExtrato animal;
    size_t produtor = 0;           // index in Resultado::produtores
    QString situacao;              // the findings, each followed by "; "
    int erros = 0;                 // number of findings
    // The history in the database: identifiers, each followed by "; " (extratos: the latest import of the
    // producer's extracts that lists the number, "dd/mm/yyyy hh:mm:ss").
    QString cadastros, reidentificados, reidentificacoes, coletas, comunicados, mortes, alteracoes, extratos,
        religarDesligar;
};

struct Resultado {
    bool cancelado = false;
    std::vector<Produtor> produtores;   // in the extract's order
    std::vector<Animal> animais;        // the extract's animals, then the database's living animals it lacks
};

// The findings' texts.
inline const QString kNascimento = QStringLiteral("DT Nascimento está errada; ");
inline const QString kInclusao = QStringLiteral("DT Inclusão está errada; ");
inline const QString kRaca = QStringLiteral("Raça está diferente; ");
inline const QString kInativo = QStringLiteral("Animal não está ativo no sistema!; ");
inline const QString kForaDoSistema = QStringLiteral("Animal não está cadastrado no sistema!; ");
inline const QString kForaDaBnd = QStringLiteral("Animal não está na BND!; ");

using Progresso = std::function<void(int maximo, int posicao)>;
using Parar = std::function<bool()>;

// Checks the extract. Animals are read in batches through the indexes of the number columns, so the work
// grows with the extract. A producer whose farm and producer are not linked in the database gets no findings
// and no missing animals, and its animals' latest extract stays empty; the rest of their history is
// gathered. Database errors throw DbError.
Resultado conferir(FbConnection& conexao, const ParserExtrato::ResultadoExtrato& extrato,
                   const Progresso& progresso = {}, const Parar& parar = {});

// The extract's own rows before any check: producers without keys, animals without findings or history.
Resultado semConferencia(const ParserExtrato::ResultadoExtrato& extrato);

// The workbook of a check: one sheet per producer (named as the living-animals workbook names them), in
// producer name order, with the header row and one row per animal of the producer in number order
// ("Nº Sisbov" ... "ReligarDesligar").
SpreadsheetWriteResult gravarPlanilha(const Resultado& r, const QString& arquivo,
                                      const std::function<bool(int percent)>& progresso = {});

} // namespace ConferenciaExtrato
