#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// "Importar do Sistema Antigo (XML)": replaces the database's content with the nine XML files the older
// system exported into one folder. One import per opening of the window.
class Tfrm_ImportarAntigo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ImportarAntigo(QWidget* parent = nullptr);

    QLabel* lblAviso;
    QPushButton* btnImportar;
    QProgressBar* Progresso;

    void btnImportarClick();
};
