#pragma once
// Tag insertion sheets: the numbers of a farm's tag requests gathered into a sheet list (from a number range,
// a request or a collection), completed to whole request pages and printed a page of the request per sheet.
#include <QHash>
#include <QMap>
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

// The numbers of each page of the requests of the rows, as the database holds them: request, page, numbers.
QHash<int, QMap<int, int>> numerosPorPagina(FbConnection& c, const Dataset& impressao);

// Numbers the sheets of each request as they are printed, in the rows paraImprimir left: a page of the request
// takes as many sheets as its rows need at `linhasPorFolha` a sheet (the layout's room), or at the maker's lines
// (`Contador`) when `contador` and these are fewer; a page not printed counts by its `numeros` (numerosPorPagina),
// and a page without numbers takes one sheet. Sets FOLHA and FOLHA_TOTAL, the sheet's number among its request's
// sheets and their count, and the sheet's lowest and highest number (FOLHA_SISBOV_INICIAL, FOLHA_SISBOV_FINAL,
// FAIXA_FOLHA in management digits). Where no page splits, the sheets are the request's pages.
void numerarFolhas(Dataset& impressao, int linhasPorFolha, bool contador, const QHash<int, QMap<int, int>>& numeros);

// The maker layout for a maker's name (case-sensitive, as the makers write their names on the forms).
QString modeloFabricante(const QString& fabricante);

} // namespace PlanilhaInsercao
