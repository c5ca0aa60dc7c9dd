#pragma once
#include "registers/PadraoAnimais.h"
#include <QString>
#include <initializer_list>
#include <utility>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QProgressBar;
class TwoColumnComboBox;

// The screens that set the data of the listed animals (registration and data changes): beside the grid,
// the new birth and identification dates (with the months between them), sex and breed, each applied
// when ticked, by a double click on a row or by "Aplicar" to a range of management numbers; the breed
// list; a progress bar for the loops over the list. Rows come only from the screen, never from the grid.
class PadraoDadosAnimais : public PadraoAnimais {
    Q_OBJECT
public:
    explicit PadraoDadosAnimais(QWidget* parent = nullptr);

    QGroupBox* grpFaixaDadosPrincipais = nullptr;   // "Lançar"
    QProgressBar* Progresso = nullptr;
    QDateEdit* edtNNascimento = nullptr;
    QDateEdit* edtNIdentificacao = nullptr;
    QLineEdit* edtNMesesNascimento = nullptr;
    QComboBox* BoxNSexo = nullptr;
    TwoColumnComboBox* BoxNRaca = nullptr;
    QCheckBox* chkNascimento = nullptr;
    QCheckBox* chkIdentificacao = nullptr;
    QCheckBox* chkSexo = nullptr;
    QCheckBox* chkRaca = nullptr;

    Dataset* MemTableRacas;     // the breed list
    bool Adicionando = false;   // true only while the screen itself appends rows

    void edtNNascimentoChange();
    void edtNIdentificacaoChange();
    void edtNMesesNascimentoChange();
    // Each management number of the range goes to the first row that carries it, in number order.
    void btnAplicarClick() override;

protected:
    QGroupBox* grupoFaixa() const override { return grpFaixaDadosPrincipais; }
    void ligarComuns() override;
    void LimpaCampos() override;
    virtual bool algumValorMarcado() const;

    using Marca = std::pair<QCheckBox*, QWidget*>;
    using Rotulada = std::pair<QString, QWidget*>;
    // The panel beside the grid: `nota` on top, then the ticked values (with `marcas` after the breed), the
    // months box starting at `meses`, the management range, "Aplicar", "Excel" beside `aoLadoDoExcel`, and
    // the `abaixo` boxes under their captions. The Tab key follows the rows.
    QWidget* criarValores(QWidget* pai, QWidget* nota, const QString& meses, std::initializer_list<Marca> marcas,
                          QWidget* aoLadoDoExcel, std::initializer_list<Rotulada> abaixo = {});

    // The progress of a loop over the list; `m_progressoSoNoTrabalho` hides the bar between loops.
    void progressoInicio(int maximo);
    void progressoPasso(int i);
    void progressoFim();
    bool m_progressoSoNoTrabalho = false;

    bool m_ajustandoDatas = false;
    bool m_ajustandoRaca = false;
};
