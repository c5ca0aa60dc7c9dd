#pragma once
#include <QDate>
#include <QObject>
#include <QVariantMap>

// The report module: one procedure per printed document. The documents themselves arrive with the
// report screens; until then each procedure shows nothing, as a report with no rows does.
class TDM_Relatorios : public QObject {
    Q_OBJECT
public:
    explicit TDM_Relatorios(QObject* parent = nullptr);
    ~TDM_Relatorios() override;

    void AnimaisVivos(int Cod_Propriedade, int Cod_Proprietario);
    void InventarioAnimais(int Cod_Propriedade, int Cod_Proprietario);
    void CotaHilton(int Cod_Propriedade, int Cod_Proprietario, int IdadeAtual, int IdadeIdentificado,
                    const QDate& Data_Base);

    // The Hilton quota values dialog: "Idade_Identificado", "Idade_Atual", "Data_Base".
    struct InputRelatorioCotaHiltonValores {
        QVariantMap valores;   // current values by name; defaults 10, 24 and the base date the caller sets
        bool executar();       // true on OK
    } InputRelatorioCotaHilton;
};

extern TDM_Relatorios* DM_Relatorios;
