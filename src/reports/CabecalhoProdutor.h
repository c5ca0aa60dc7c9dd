#pragma once
#include "CaixasProdutor.h"

class QGroupBox;
class QLineEdit;
class QWidget;

// "Escolha o Produtor/Propriedade" of the summary and report screens: the producer x farm boxes, read-only and
// filled by the chooser (certified farms only), with "NIRF" and "Inscrição Estadual" where the screen has them.
struct CabecalhoProdutor : CaixasProdutor {
    QLineEdit* edtNirf = nullptr;
    QLineEdit* edtInscricao = nullptr;
    bool preencheNirf = true;   // false: the box is shown but never filled

    QGroupBox* criar(QWidget* pai, bool nirf, bool inscricao);
    // Resets the shared queries and opens the chooser; true (boxes filled) when a pair was chosen.
    bool escolher();
    bool escolhido() const;
};
