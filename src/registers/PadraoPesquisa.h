#pragma once
#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class Dataset;
class DBGrid;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

// The search form of a register: one "and" condition per filled filter (values always as parameters),
// the result in the shared search query, "Editar" opening the edit form on the current row, and the
// export of the result grid.
class PadraoPesquisa : public QDialog {
    Q_OBJECT
public:
    explicit PadraoPesquisa(QWidget* parent = nullptr);

    // Chave: equal to the text typed, whatever blanks an older database left around the stored key, through the
    // column's index.
    enum class Operador { Igual, Comeca, Contem, Chave };
    struct Filtro {
        QWidget* caixa;
        QString expressao;   // "pt.NOME_PRO"
        Operador operador;
    };

    QGroupBox* grpFiltros;
    QPushButton* btnBuscar;
    QPushButton* btnEditar;
    QPushButton* btnExcelResultadoLista;
    QPushButton* btnExcluir;          // hidden unless a screen gives it an action
    DBGrid* GridResultado;
    QGroupBox* grpDetalhes;

    virtual void btnBuscarClick();
    void btnEditarClick();
    void btnExcelResultadoListaClick();

protected:
    QStringList m_select;             // select and from lines
    QString m_condicaoBase;           // "where pt.COD_PROPRIETARIO IS NOT NULL"
    QString m_ordem;                  // "order by pt.NOME_PRO asc"
    QList<Filtro> m_filtros;
    QString m_textoNenhum;            // no-result message
    QString m_nomeArquivo;            // export file name
    QString m_textoErroExportacao;
    QString m_classeCadastro;         // the edit form opened by "Editar"
    // An optional number-range filter: its boxes, the columns compared (see FiltrosPesquisa::faixaColunas)
    // and the line the condition on them becomes.
    struct Faixa {
        QLineEdit* inicial = nullptr;
        QLineEdit* final_ = nullptr;
        QString colunaNumero, colunaManejo;
        std::function<QString(const QString& condicao)> envolver;
    };
    Faixa m_faixa;

    QGridLayout* m_layoutFiltros;
    QGridLayout* m_layoutDetalhes;
    void adicionarFiltro(const QString& rotulo, QWidget* caixa, int linha, int coluna, int colunas = 1);
    // A read-only box beside the grid that shows one column of the current row (named "det" + column
    // unless it has a name); the second form makes a plain box for it in the first column.
    void adicionarDetalhe(const QString& rotulo, QWidget* caixa, const QString& coluna, int linha, int coluna_);
    QLineEdit* adicionarDetalhe(const QString& rotulo, const QString& coluna, int linha);
    // Screens add conditions of their own here (lines and parameters).
    virtual bool condicoesExtras(Dataset& q) { return true; }
    void atualizarDetalhes();

private:
    QList<QPair<QWidget*, QString>> m_detalhes;
    QHBoxLayout* montarBotoes();
    QHBoxLayout* montarResultado();
    void ligarSinais();
};
