#pragma once
#include "collection/module/ColetaGravacao.h"
#include <QHash>
#include <QWidget>

class DBGrid;
class GrupoOpcoes;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TDM_Coleta;

// The page "Configurações" of the collection window: every setting of the collection row, the filter and
// alert switches (kept only while the window lives) and the age classes.
//
// What the user changes is kept here until the settings are applied (leaving the page, saving, cancelling,
// closing): then only the changed settings are written, in one transaction that first checks that nobody
// else changed the settings the page shows. Settings the user did not touch follow the collection row
// whenever it is read again, so this window's own writes (a new load, the extract chosen) never look like
// another user's.
class PaginaConfiguracoes : public QWidget {
    Q_OBJECT
public:
    PaginaConfiguracoes(TDM_Coleta* modulo, QWidget* pai = nullptr);

    // --- stored settings
    GrupoOpcoes* rgOrigem;            // "Origem do Número Sisbov:"
    GrupoOpcoes* rgSexo;              // "Filtrar Pelo Sexo do Animal"
    GrupoOpcoes* rgNoventena;         // "Filtro de Noventena"
    GrupoOpcoes* rgTratoSanitario;    // "Filtro de Trato Sanitário"
    GrupoOpcoes* rgHILTON;            // "Filtro de Cota Hilton"
    GrupoOpcoes* rgPreInsercao;       // "Antes de Inserir o Animal"
    GrupoOpcoes* rgOrdenacao;         // "Ordenação dos Animais"
    GrupoOpcoes* rgOrdenacaoFoco;     // "Focar Sempre"
    GrupoOpcoes* rgAoEncontrar;       // "Ao Encontrar Animal:"
    GrupoOpcoes* rgAlertaCotaHilton;  // "Alerta de Cota Hilton"
    QSpinBox* edtHiltonIdentificado;
    QSpinBox* edtHiltonIdade;
    QSpinBox* edtDiasColetas;
    QSpinBox* edtCargaAtual;
    QSpinBox* edtCargasTamanho;
    QSpinBox* edtMaxAnimais;
    QCheckBox* chkPedirAnca;
    QCheckBox* chkNovImpossivel;
    QCheckBox* chkNovBloqueada;
    QCheckBox* chkNovLiberada;
    QCheckBox* chkNaoEncontrado;
    // --- switches of the groups without a choice (not stored)
    GrupoOpcoes* grpColetaFiltro;     // "Filtro de Coletas"
    GrupoOpcoes* grpIdades;           // "Filtro de Idades"
    GrupoOpcoes* grpLote;             // "Filtrar Pelo Lote do Animal"
    GrupoOpcoes* grpAlertasSonoros;   // "Alertas Sonoros"
    GrupoOpcoes* grpPedir;            // "Pedir após a leitura do Animal"
    QCheckBox* chkBuscarSomenteEras;  // "Buscar Somente no Eras Selecionado"
    // --- age classes
    DBGrid* GridFaixasIdades;
    QSpinBox* edtFaixaInicio;
    QSpinBox* edtFaixaFim;
    QPushButton* btnInserirFaixaIdade;
    QPushButton* btnExcluirFaixaIdade;
    // --- the lot to accept
    QLabel* lbl_NLote;
    QLineEdit* edtLoteAceitar;
    QPushButton* btnEscolherLote;

    // The collection row's settings into the boxes (a collection was opened); nothing is pending afterwards.
    void carregar();
    // Back to the state of a window without a collection.
    void limpar();
    // Writes what changed (Page1ConfiguracoesExit). True when everything pending was written (or nothing was
    // pending); false when something was refused and told.
    bool aplicar();
    bool pendente() const;

    // Whether the filters and the spoken alerts are switched on in the page (what turns the filter and sound
    // buttons green).
    bool algumFiltroLigado() const;
    bool algumAlertaLigado() const;

    void btnInserirFaixaIdadeClick();
    void btnExcluirFaixaIdadeClick();
    void btnEscolherLoteClick();

Q_SIGNALS:
    // The settings were written (the grid's order and the filter switches may have changed).
    void aplicadas();
    // A filter or alert switch changed.
    void interruptoresMudaram();

private:
    TDM_Coleta* m_modulo;
    ColetaGravacao::Valores m_lidas;      // as read from the collection row
    ColetaGravacao::Valores m_editadas;   // what the user changed since
    bool m_faixasAlteradas = false;
    // The box of each stored setting, by column.
    QHash<QString, GrupoOpcoes*> m_opcoes;
    QHash<QString, QSpinBox*> m_numeros;
    QHash<QString, QCheckBox*> m_marcas;

    void montar();
    void editar(const QString& coluna, const QVariant& valor);
    // Puts a value in its box without counting it as the user's change.
    void mostrar(const QString& coluna, const QVariant& valor);
    QVariant valorDoControle(const QString& coluna) const;
    // The collection row was read again: the settings the user did not touch take its values.
    void sincronizar();
    QString titulo() const;
};
