#pragma once
#include "PadraoDadosAnimais.h"
#include <QHash>
#include <QList>
#include <QPair>

// "Editar Animais": corrects the birth date, identification date, breed, sex and entry type of living
// animals of one producer on one farm. The user picks the producer x farm, gathers the animals in the
// grid (one by one from the farm's list, by a range of numbers or management numbers, or from a
// spreadsheet), sets new values for single rows or ranges of management numbers, chooses a reason and
// saves: the batch keeps the old and the new values of every changed animal.
class Tfrm_AnimaisEditar : public PadraoDadosAnimais {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisEditar(QWidget* parent = nullptr);

    // "Lançar"
    QPushButton* btnExcluir;        // removes a range from the grid
    GridPanel* painelNumeros;
    DBGrid* GridNumeros;            // the farm's living animals
    // "Edição de Animais"
    QComboBox* BoxTipoEntrada;
    QCheckBox* chkEntrada;
    QPushButton* btnRemover;        // removes the current row
    QComboBox* Box_Motivo;

    Dataset* QryNumeros;        // the farm's living animals

    void FormShow() override;
    void btnSalvarClick() override;
    void btnAdicionarClick() override;
    void btnExcluirClick();
    void btnRemoverClick();
    void GridNumerosDblClick();
    void ImportarPlanilha() override;

    enum class Modo { Adicionar, Remover };
    void ProcessarFaixa(Modo modo);
    // A row some new value of which differs from the old one.
    bool alterada(int row) const;
    // The changed rows among every listed animal, whatever the grid shows.
    int contarAlteradas();

protected:
    void LimpaCampos() override;
    bool produtorEscolhido() override;
    bool algumValorMarcado() const override;
    void aplicarValores() override;

private:
    bool SalvarAlteracao();
    // Appends the animal of that row of QryNumeros (in its current order) unless it is listed already.
    void adicionarAnimal(int linha, QHash<qint64, int>* listados = nullptr);
    // The range boxes as the range they mean; false (after saying why) when they mean none.
    bool conferirFaixa(int& digitos);
    void MemTableAnimaisBeforePost(Dataset& d);
    void novaRacaDigitada();
    // The rows of the failed save are shown first in red with why, in a message.
    void avisarRecusados(const QList<QPair<qint64, QString>>& recusados);
    QGroupBox* criarFaixaDados();
    QGroupBox* criarGrade();
    void criarTabelas();
};
