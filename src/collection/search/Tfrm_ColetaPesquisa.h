#pragma once
#include "reports/CaixasProdutor.h"
#include <QDialog>
#include <optional>

class DBGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

// "Pesquisa de Coletas": the collections that match the filters, with the animals of the current one below;
// from here a collection is reopened, deleted, printed, exported to spreadsheets, given a purpose or a new
// date, and carried to or from another installation as a package. The writes are PesquisaColeta's and
// PacoteColeta's routines.
class Tfrm_ColetaPesquisa : public QDialog, public CaixasProdutor {
    Q_OBJECT
public:
    explicit Tfrm_ColetaPesquisa(QWidget* parent = nullptr);
    ~Tfrm_ColetaPesquisa() override;

    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QDateEdit* dtpInicio;
    QDateEdit* dtpFim;
    QComboBox* cbbStatus;
    QCheckBox* chkOcultarVazias;
    QPushButton* btnBuscar;
    DBGrid* GridColetas;
    DBGrid* GridAnimais;
    QToolButton* btnEditar;
    QToolButton* btnExcluir;
    QComboBox* cbbTipoRelatorio;
    QPushButton* btnImprimir;
    QPushButton* btnExportar;
    QPushButton* btnImportar;
    QPushButton* btnExcelColetas;
    QPushButton* btnExcelAnimais;
    QMenu* popMenuColetas;

    void btnBuscarClick();
    void btnEditarClick();
    void btnExcluirClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnImportarClick();
    void btnExcelColetasClick();
    void btnExcelAnimaisClick();
    void mniFinalidadeClick();
    void mniAlterarDataClick();

    // The current collection; none when the result has no current row (0 is a collection like any other).
    std::optional<int> coletaAtual() const;
    // Searches again and makes the collection current.
    void buscarDeNovo(int idColeta);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QGroupBox* criarFiltros();
    QGroupBox* criarResultado();
    QString valorAtual(const char* coluna) const;
    bool m_mostrada = false;
};
