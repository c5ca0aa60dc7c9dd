#pragma once
#include "ExtratosImportados.h"
#include "reports/CaixasProdutor.h"
#include "registers/TelaComAbertura.h"

class DBGrid;
class Dataset;
class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "Extratos Importados": the extracts that imports stored, one row per import of a farm and producer, with
// the animals of the chosen one. From here the user saves and opens the PDF an import kept, compares two
// imports of the same farm and producer (which animals entered, left and remain, with their Hilton and 90-day
// state on a base date), and exports an import as an extract package for another installation. Writes
// nothing to the database.
class Tfrm_ExtratosImportados : public TelaComAbertura, public CaixasProdutor {
    Q_OBJECT
public:
    explicit Tfrm_ExtratosImportados(QWidget* parent = nullptr);
    ~Tfrm_ExtratosImportados() override;

    QGroupBox* grpFiltros;
    QDateEdit* edtDataInicio;
    QDateEdit* edtDataFim;
    QPushButton* btnBuscar;
    QTabWidget* Pages;
    DBGrid* GridExtratos;
    DBGrid* GridAnimais;
    QAction* mni_E1;   // "Exportar"
    QAction* mni_V1;   // "Visualizar Arquivo Importado"
    QPushButton* btnExcelExtratos;
    QPushButton* btnExcelAnimais;
    DBGrid* GridComparativo;
    DBGrid* GridEntraram;
    DBGrid* GridSairam;
    DBGrid* GridContinuam;
    QPushButton* btnExcelComparativo;
    QPushButton* btnExcelEntradas;
    QPushButton* btnExcelSaidas;
    QPushButton* btnExcelContinuam;
    QGroupBox* grpComparativo;
    QLabel* lblOrigem;    // "Comparar:" and the chosen origin
    QLabel* lblDestino;   // "Com:" and the chosen destination
    QPushButton* btnComparar;
    QPushButton* btnLimparComparativo;
    QLineEdit* edtIdadeIdentificado;
    QLineEdit* edtIdadeAtual;
    QDateEdit* edtDataBase;

    // The window's comparison queries.
    Dataset* QryComparativo;
    Dataset* QryEntraram;
    Dataset* QrySairam;
    Dataset* QryContinuam;

    void FormShow() override;
    void btnBuscarClick();
    void edtProprietarioClickBtn();
    void GridExtratosDblClick();
    void btnCompararClick();
    void btnLimparComparativoClick();
    void mni_E1Click();
    void mni_V1Click();

    const ExtratosImportados::Escolha& escolha() const { return m_escolha; }

private:
    ExtratosImportados::Escolha m_escolha;
    void mostrarEscolha();
    void exportarGrade(QPushButton* botao, const QString& nome, const QString& erro, DBGrid* grade, Dataset* qry);
};
