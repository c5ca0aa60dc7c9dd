#pragma once
#include "data/DatasetModel.h"
#include "registers/TelaComAbertura.h"
#include <QStringList>

class DBGrid;
class GridPanel;
class QPushButton;

// The search form of the product register and of its nine lookups: every row of the table listed when the
// window opens (no filters, no export), "Editar" opening the edit form on the current row (or on a new one
// when the list is empty) and "Excluir" deleting the current row.
class PesquisaTrato : public TelaComAbertura {
    Q_OBJECT
public:
    struct Definicao {
        QString nome;                              // object name: "frm_TratoCategoriaPesquisa"
        QString titulo;                            // caption, also the title of its questions
        QStringList sql;                           // the list's statement
        QList<DatasetModel::Column> colunas;
        QString tabela;                            // where "Excluir" deletes
        QString colunaTexto;                       // what a row is known by (its description or name)
        QString classeCadastro;                    // the edit form "Editar" opens
        int colunaBusca = 1;                       // the column the search line looks at first
    };
    explicit PesquisaTrato(const Definicao& definicao, QWidget* parent = nullptr);

    GridPanel* painel;
    DBGrid* GridDados;
    QPushButton* btnEditar;
    QPushButton* btnExcluir;

    void FormShow() override;
    void btnEditarClick();
    void btnExcluirClick();

    const Definicao& definicao() const { return m_def; }

private:
    Definicao m_def;
};
