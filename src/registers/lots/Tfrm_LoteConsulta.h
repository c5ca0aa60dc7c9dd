#pragma once
#include "registers/PadraoConsulta.h"

// "Consulta Lotes": the lots with their producer, farm and number of living animals. The caller may
// narrow the list through FiltroProprietario and FiltroPropriedade and leave one lot out through
// FiltroLoteExcluir; inactive lots are listed too.
class Tfrm_LoteConsulta : public PadraoConsulta {
    Q_OBJECT
public:
    explicit Tfrm_LoteConsulta(QWidget* parent = nullptr);

protected:
    void montarSql(Dataset& q) override;
};
