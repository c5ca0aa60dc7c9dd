#pragma once
#include "registers/PadraoConsulta.h"

// "Selecionar ERA x Produtor": one row per inscription of a farm, certified farms only when asked.
class Tfrm_ConsultaERASxProdutor : public PadraoConsulta {
    Q_OBJECT
public:
    explicit Tfrm_ConsultaERASxProdutor(QWidget* parent = nullptr);

protected:
    void montarSql(Dataset& q) override;
};
