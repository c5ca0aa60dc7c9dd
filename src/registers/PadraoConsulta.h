#pragma once
#include "data/DatasetModel.h"
#include <QDialog>
#include <QStringList>

class DBGrid;
class GridPanel;
class QHBoxLayout;
class QLabel;
class QPushButton;

// A chooser: fills the shared chooser query when shown; a choice closes it with the chosen row current;
// Esc or the window's close box close the query, which the caller reads as no choice.
class PadraoConsulta : public QDialog {
    Q_OBJECT
public:
    explicit PadraoConsulta(QWidget* parent = nullptr);

    GridPanel* painel;
    DBGrid* Grid;
    QPushButton* btnSelecionar;
    QLabel* imagem = nullptr;   // the current row's picture, when the chooser shows one

    virtual void FormShow();
    void btnSelecionarClick();
    void reject() override;     // Esc and the close box: no choice
    bool escolheu() const { return m_escolheu; }

protected:
    QStringList m_sql;
    bool m_fecharAntes = false;
    bool m_escolheDuploClique = true;
    bool m_escolheEnter = true;
    QString m_campoImagem;
    QList<DatasetModel::Column> m_colunas;
    virtual void montarSql(Dataset& q);
    // A picture beside the list showing the current row's `campo`.
    void mostrarFigura(const QString& nomeObjeto, const QString& campo);
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void atualizarImagem();

private:
    bool m_mostrado = false;
    bool m_escolheu = false;
    QHBoxLayout* m_meio;
    void ligarSinais();
};
