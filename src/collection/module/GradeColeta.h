#pragma once
#include "data/FieldType.h"
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

class Dataset;
class FbConnection;

// The collection grid (QryAnimaisColetaGrid): one row per animal read into the collection, joined with the
// animal's data, its lot, its active chip, its withdrawal end, its entry communication and its previous
// weighing, with the gains worked out here.
//
// The grid is a memory table filled from the database by this unit: the rows through the collection's
// index, then one pass each over the previous weighings, the active chips, the treatments and the entry
// communications of the same animals; the small lookup tables are read once per collection. A change to
// one row re-reads that row alone, through the same passes restricted to its key.
namespace GradeColeta {

// One column of the grid: name, kind, size and caption ("" keeps the name).
struct Coluna {
    const char* nome;
    FieldType tipo;
    int tamanho;
    const char* rotulo;
};
const std::vector<Coluna>& colunas();
// Position of a column in the rows (-1 when there is no such column).
int indice(const char* nome);

// The columns the collection grid shows, in order.
const QStringList& colunasVisiveis();

// Lookup tables the rows name, read whole once per collection (they are small beside the animals).
struct Consultas {
    QHash<QString, QString> racas;     // CODIGO -> DESCRICAO
    QHash<int, QString> status;        // ID_STATUS -> DESCRICAO
    QHash<int, QString> tiposEntrada;  // ID -> DESCRICAO
    QHash<int, QString> lotes;         // ID_LOTE -> "NUMERO_LOTE-OBS [TIPO]"
    QHash<int, QString> propriedades;  // COD_PROPRIEDADE -> RAZAO_SOCIAL
    QHash<int, QString> proprietarios; // COD_PROPRIETARIO -> NOME_PRO
};
Consultas lerConsultas(FbConnection& conexao);

// The rows of a collection (all of them, or the one with this ID), in the order of ID, each with a value per
// column of colunas().
std::vector<QVariantList> ler(FbConnection& conexao, int idColeta, const Consultas& consultas,
                              std::optional<qint64> id = std::nullopt);

// The values the grid works out from a row's weights and dates (null date: none).
struct Ganhos {
    int ganhoKg = 0;
    int ganhoArroba = 0;
    int pesoUltimoArroba = 0;
    std::optional<int> dias;
    double ganhoDiario = 0;
};
Ganhos ganhos(int peso, int pesoUltimo, const QDate& dataUltimoPeso, const QDate& dataColeta);

// The memory table's fields and captions, opened empty.
void definirTabela(Dataset& tabela);

} // namespace GradeColeta
