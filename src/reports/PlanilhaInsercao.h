#pragma once
// Tag insertion sheets: the numbers of a farm's tag requests gathered into a sheet list (from a number range,
// a request or a collection), completed to whole request pages and printed a page of the request per sheet.
#include <QString>
#include <functional>

class Dataset;
class FbConnection;

namespace PlanilhaInsercao {

// The numbers of the farm and producer's requests between :INICIO and :FIM (the living ones only unless
// `todos`), by request and number; parameters :COD_PROPRIEDADE, :COD_PROPRIETARIO.
QString sqlFaixa(bool todos);
// The animals of the collection :ID_COLETA that belong to a request of its farm and producer.
QString sqlColeta();
// Every number of the request page :SOLICITACAO, :PAGINA of the farm and producer.
QString sqlPagina();

// The sheet list (MemTablePlanilha), empty, kept by request and number.
void criarTabela(Dataset& planilha);
// Appends every row of `origem` (one of the queries above); the animal's data only when it was identified.
void acrescentar(Dataset& planilha, const Dataset& origem, int idSisbov);

// Completes each request page of the list with the numbers it lacks (any state); with `preenchida` their
// animal data too, else only number, management number, bar code and header. One query per page, each page
// once. `progresso(feitas, total)` after each page. Returns the pages read.
int completarPaginas(FbConnection& c, Dataset& planilha, qint64 codPropriedade, qint64 codProprietario,
                     bool preenchida, const std::function<void(int, int)>& progresso = {});

// The rows to print: the list by request, page and number, each (request, number) once.
void paraImprimir(const Dataset& planilha, Dataset& impressao);

// The maker layout for a maker's name (case-sensitive, as the makers write their names on the forms).
QString modeloFabricante(const QString& fabricante);

} // namespace PlanilhaInsercao
