#pragma once
#include "Lotes.h"
#include <QWidget>
#include <optional>

class DBGrid;
class Dataset;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPushButton;
class TwoColumnComboBox;

// The two lists of animals the link and move screens show side by side: their in-memory tables and
// grids, and moving rows from one to the other.
namespace ListasLote {

// The fields of a list, in order (the link screen's twelve plus the management number and the lot each
// animal was in when listed).
void definirCampos(Dataset* tabela);
void preencher(Dataset* tabela, const QList<Lotes::Animal>& animais);
Lotes::Animal animal(const Dataset& tabela, int linha);
QList<Lotes::Animal> animais(const Dataset& tabela);

// A read-only grid over a list, sexes in their colours, several rows selectable at once.
DBGrid* novaGrade(QWidget* pai, const QString& nome, const QString& nomeLido, Dataset* tabela);

// Moves the rows the rule takes from the grid's table to the other table: with Manual the rows selected
// in the grid (its current row when none is). Returns how many moved.
int mover(DBGrid* origem, Dataset* destino, const Lotes::Regra& regra);

} // namespace ListasLote

// "Divisão" and its three boxes, with ">>> Selecionar >>>" and "<<< Voltar <<<": how rows go from one
// list to the other.
class PainelDivisao : public QWidget {
    Q_OBJECT
public:
    explicit PainelDivisao(QWidget* parent = nullptr);

    QGroupBox* rgDivisao;
    QComboBox* BoxERAS;
    QComboBox* BoxArroba30;
    TwoColumnComboBox* BoxNRaca;
    QPushButton* btnSelecionar;
    QPushButton* btnVoltar;

    // The breed list: its heading, then one row per breed of LISTA_RACA by name. A failure to read it is
    // told (titled with the window's caption) and leaves the heading alone.
    void carregarRacas();
    Lotes::Divisao divisao() const;
    void escolher(Lotes::Divisao d);
    // Enables the box the chosen division reads.
    void rgDivisaoClick();
    // The rule the boxes describe; none (and what is missing, in `falta`) when its box has no choice.
    std::optional<Lotes::Regra> regra(QString* falta = nullptr) const;
    // Moves rows by the rule; a rule without its choice moves nothing and says what to choose (titled
    // with the window's caption). Returns how many moved.
    int mover(DBGrid* origem, Dataset* destino);

private:
    QButtonGroup* m_grupo;
};
