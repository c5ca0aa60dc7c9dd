#pragma once
// The reads behind the summaries of a farm's living animals, their weighing history and the animals of the
// movement communications. Nothing here writes; each read is one query, grouped or walked in memory.
#include "SumarioFaixas.h"
#include <QDate>
#include <QList>
#include <QString>

class Dataset;
class FbConnection;

namespace SumariosAnimais {

// The living animals of the farm and producer with their latest weight in an active collection (animals never
// weighed are left out); `valor` is that weight, or the age in months on `hoje` when `porIdade`.
QList<SumarioFaixas::Animal> animaisPesados(FbConnection& c, qint64 codPropriedade, qint64 codProprietario,
                                            const QDate& hoje, bool porIdade);

// --- weighing history
struct FiltroPesagens {
    qint64 codPropriedade = 0, codProprietario = 0;
    QDate aPartirDe;
    QString situacao;          // a status description, or empty / "TODOS" for every status
    bool linhasCompletas = false;
};
// The in-memory table of the history, with its titles and formats.
void criarTabelaPesagens(Dataset& tabela);
// The weighings since the date of the living animals weighed more than once at the farm, one row per date of
// each animal: days, gain, gain per day and gain since the animal's first row of the list. Row colours alternate
// per animal starting from the colour after `cor`, which is left on the last animal's colour.
void historicoPesagens(FbConnection& c, const FiltroPesagens& filtro, const QDate& hoje, Dataset& tabela,
                       QString& cor);

// --- movement communications
struct FiltroMovimento {
    QString origemPropriedade, origemProprietario, destinoPropriedade, destinoProprietario;   // empty: any
    QDate inicio, fim;
    int tipo = 0;   // 0 any, 1 births, 2 purchases, 3 to a producer or farm, 4 to a slaughterhouse
};
// The animals of the communications, with the codes and dates as bound parameters, oldest first.
void abrirMovimento(Dataset& q, const FiltroMovimento& filtro);
// The first and last communication dates (null when none is stored).
std::pair<QDate, QDate> periodoComunicados(FbConnection& c);

} // namespace SumariosAnimais
