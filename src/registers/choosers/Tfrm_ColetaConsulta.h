#pragma once
#include "registers/PadraoConsulta.h"

#include <QStringList>
#include <QVariantMap>

class QCheckBox;

// "Consulta de Coletas": picks one open field collection, with the animals of the current one listed below
// (those not yet in a movement communication of that collection). The caller narrows the list through
// FiltroProprietario, FiltroPropriedade and FiltroColetaOpcoes (";SemComunicado;": no animal of the
// collection communicated; ";Vivos;": at least one living animal; "Vivos;": the count shows living animals
// only) and reads the chosen collection from the shared chooser query, and its animals from the shared
// second query, after the dialog closes.
class Tfrm_ColetaConsulta : public PadraoConsulta {
    Q_OBJECT
public:
    explicit Tfrm_ColetaConsulta(QWidget* parent = nullptr);

    QCheckBox* chkOcultarVazias;
    DBGrid* GridAnimais;

    void FormShow() override;
    void done(int r) override;

    // The chooser's query for a set of hand-over values (lines, and the values of their parameters).
    static QStringList montarSql(const QString& proprietario, const QString& propriedade, const QString& opcoes,
                                 bool ocultarVazias, QVariantMap& params);
    static QString sqlAnimais();

protected:
    void montarSql(Dataset& q) override;

private:
    void abrirAnimais();
};
