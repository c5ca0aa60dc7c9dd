#pragma once
#include <QDialog>
#include <QList>

class FiguraLogotipo;
class QLabel;
class QPushButton;

// "Personalização dos Fundos do Sistema": the pictures the main window shows in turn as its background, one at
// a time; pictures are added from files and removed.
class Tfrm_FundosPersonalizados : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_FundosPersonalizados(QWidget* parent = nullptr);

    FiguraLogotipo* imgFundo;
    QLabel* lblPosicao;
    QPushButton* btnAnterior;
    QPushButton* btnProximo;
    QPushButton* btnExcluir;
    QPushButton* btnNovo;
    QPushButton* btnFechar;

    void FormCreate();
    void btnAnteriorClick();
    void btnProximoClick();
    void btnExcluirClick();
    void btnNovoClick();

    // Key of the picture shown; 0 when there is none.
    int atual() const;

private:
    QList<int> m_chaves;
    int m_posicao = -1;
    void mostrar(int posicao);
};
