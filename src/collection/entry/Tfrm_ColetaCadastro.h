#pragma once
#include "CadastroColeta.h"
#include <QDialog>
#include <optional>

class CamposAnimalColeta;
class DBGrid;
class GrupoOpcoes;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDM_Coleta;

// "Cadastro de Animal": registers an animal on a tag number still in stock (the animal of the lookup
// QryBuscaPorSisbov), or corrects such a registration. During an insertion "Salvar" only gathers the values
// (registro()): the insertion writes them with the animal's row once the operator has answered everything. A
// correction writes them through CadastroColeta at once. Either way "Salvar" leaves the lookup open on the
// animal and "Cancelar" closes it and writes nothing.
class Tfrm_ColetaCadastro : public QDialog {
    Q_OBJECT
public:
    // `pesoAtual`: the weight last confirmed in the collection window (0: none); `correcao`: the animal is
    // already a row of the collection (its row takes the new ages).
    Tfrm_ColetaCadastro(TDM_Coleta* modulo, int pesoAtual, QWidget* parent = nullptr, bool correcao = false);

    QLineEdit* edtSisbov;
    CamposAnimalColeta* campos;
    QLabel* imgRaca;
    QLineEdit* edtPesoArroba;       // "Peso @ Bruta"
    GrupoOpcoes* grpVincularLote;   // "Vincular Lote"
    DBGrid* GridLotes;
    DBGrid* GridFaixas;
    QComboBox* cbTipoEntrada;       // "Tipo da Entrada"
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;

    void btnSalvarClick();
    void btnCancelarClick();
    void CarregarDadosGrid();
    // What "Salvar" gathered during an insertion (nothing after "Cancelar" or for a correction).
    const std::optional<CadastroColeta::Registro>& registro() const { return m_registro; }

protected:
    void reject() override;

private:
    TDM_Coleta* m_modulo;
    int m_pesoAtual;
    bool m_correcao;
    qint64 m_numero = 0;   // the animal the dialog opened on, whatever the lookup holds later
    std::optional<CadastroColeta::Registro> m_registro;
    void escolherLote();
    void mostrarRaca();
};
