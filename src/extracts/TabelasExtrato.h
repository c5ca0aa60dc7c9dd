#pragma once
#include "LiberacaoOnline.h"
#include "core/ParserExtrato.h"
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class Dataset;
class QGridLayout;
class QLineEdit;
class QWidget;

// The parsed extract as the extract windows hold it: the data module's producer table and its detail, the
// animal table. These routines take the rows out as values for the routines that save or check them, and
// put results back, whichever producer the tables show.
namespace TabelasExtrato {

// Every producer row and every animal row (of all producers), in the tables' order.
ParserExtrato::ResultadoExtrato ler(Dataset& relacoes, Dataset& animais);

// Puts back what a save changed: IMPORTADO of the producers and ON_DATA_LIBERACAO of the animals, row by row
// in the order `ler` gave them (the tables must not have changed in between).
void devolverGravacao(Dataset& relacoes, Dataset& animais, const ParserExtrato::ResultadoExtrato& extrato);

// The animals the animal table shows now (the current producer's), for the release-date query; index i is
// row i of the table.
std::vector<LiberacaoOnline::Animal> animaisVisiveis(Dataset& animais);
// Writes one animal's query results into row `linha` of the animal table.
void escreverAnimal(Dataset& animais, int linha, const LiberacaoOnline::Animal& a);

// The first row whose text field equals the value, ignoring case (by its beginning when `inicio`); -1 when none.
int primeira(const Dataset& tabela, const QString& campo, const QString& valor, bool inicio = false);

// Sets one field on every row, from the first, and returns to the first row.
void marcarTodos(Dataset& tabela, const QString& campo, const QVariant& valor);

// The read-only boxes that show the current producer row of the extract (certifier, farm, identifier, NIRF,
// municipality, state), kept up to date as the row moves or changes.
class CaixasRelacao : public QObject {
public:
    // Creates the boxes under `pai` (which also owns this object) and lays them out in `grade` from `linha` on
    // (two rows of boxes).
    CaixasRelacao(QWidget* pai, QGridLayout* grade, int linha, Dataset* relacoes);
    void atualizar();

    QLineEdit* Certificadora;
    QLineEdit* Municipio;
    QLineEdit* UF;
    QLineEdit* IDSisbov;
    QLineEdit* Propriedade;
    QLineEdit* NIRF;

private:
    QPointer<Dataset> m_relacoes;
};

} // namespace TabelasExtrato
