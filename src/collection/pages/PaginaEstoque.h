#pragma once
#include <QHash>
#include <QWidget>

class DBGrid;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TDM_Coleta;

// The page "Estoque de Brincos": the tag numbers of the requests of the collection's producer and farm, found
// by range, request and use state, with the request of the selected number below the grid.
class PaginaEstoque : public QWidget {
    Q_OBJECT
public:
    PaginaEstoque(TDM_Coleta* modulo, QWidget* pai = nullptr);

    QLineEdit* edtSisbovInicial;       // "Sisbov/Manejo Inicial"
    QLineEdit* edtSisbovFinal;         // "Sisbov/Manejo Final"
    QLineEdit* edtSolicitacao;         // "Solicitação"
    QComboBox* BoxSituacao;            // "Situação": "Todos", "Usados", "Disponíveis", "Cancelados"
    QPushButton* btnBuscarEstoque;     // "Buscar..."
    DBGrid* GridEstoque;
    QPushButton* btnExcelEstoque;
    QMenu* popMenuEstoqueBrincos;
    QHash<QString, QAction*> acoesEstoque;   // by object name

    // The request of the selected stock number, as it is now.
    void mostrarSolicitacao();
    void limpar();

private:
    TDM_Coleta* m_modulo;
    QHash<QString, QLabel*> m_solicitacao;
};
