#pragma once
#include "registers/PadraoConsulta.h"

// "Consulta Lista de Aptas": picks a farm and producer of the registry's list of eligible farms. Rows whose
// state inscription is already registered here are drawn in the highlight colour.
class Tfrm_ListaAptasConsulta : public PadraoConsulta {
    Q_OBJECT
public:
    explicit Tfrm_ListaAptasConsulta(QWidget* parent = nullptr);

    // The seven columns of the list, shared with the pasted-lines window.
    static QList<DatasetModel::Column> colunas();
};
