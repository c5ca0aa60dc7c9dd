#pragma once
#include <QDialog>

class Dataset;
class DBGrid;
class QPlainTextEdit;
class QPushButton;

// "Gerar Atualização da Lista de Aptas": the list of eligible farms pasted as text is laid out as one row
// per producer. Nothing is saved; each "Ajustar" adds its rows to those already shown.
class Tfrm_AtualizacaoAptas : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AtualizacaoAptas(QWidget* parent = nullptr);

    QPlainTextEdit* MemoLinhas;
    QPushButton* btnAjustar;
    DBGrid* GridListaAptas;
    Dataset* MemTableAptas;

    void btnAjustarClick();
};
