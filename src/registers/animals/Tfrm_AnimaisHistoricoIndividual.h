#pragma once
#include <QDialog>

class DBGrid;
class QPushButton;

// "Histórico do Animal": the events of one animal as the animal history laid them into the data
// module's history table, newest first, each row in its animal's colour, with the export of the table.
class Tfrm_AnimaisHistoricoIndividual : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisHistoricoIndividual(QWidget* parent = nullptr);

    DBGrid* GridHistorico;
    QPushButton* btnExcelColetas;
    QPushButton* btnFechar;

    void FormShow();
    void btnExcelColetasClick();
    // The number the exported file is named after: the animal current in the search, as its digits.
    QString numeroDoAnimal() const;

protected:
    void showEvent(QShowEvent* e) override;
};
