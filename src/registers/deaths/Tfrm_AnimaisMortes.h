#pragma once
#include "registers/PadraoAnimais.h"
#include <QHash>
#include <QStringList>

class QCheckBox;
class QDateEdit;
class QLabel;
class TwoColumnComboBox;

// "Registro de Mortes": one death notice of a producer at a farm. Tagged animals come from the living
// animals of the pair (by a range, a pasted list, a double-click or a spreadsheet); animals that died
// before they were tagged are entered as a count, each with its sex and age. The death date, type and
// cause are applied to a row, to a range of management numbers or read from a spreadsheet, and the
// notice is saved through the death routines. Opened from the death search it edits that notice.
class Tfrm_AnimaisMortes : public PadraoAnimais {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisMortes(QWidget* parent = nullptr);

    // "Dados Principais": the notice's code, once it has one
    QLineEdit* edtNMorte;
    // "Lançar"
    QGroupBox* grpFaixa;
    QToolButton* btnExcluir;
    QToolButton* btn_Magic;
    DBGrid* GridNumeros;
    // "Morte de Animais"
    QDateEdit* dtpComunicado;
    QLineEdit* edtDestino;
    QCheckBox* chkData;
    QDateEdit* edtDataMorte;
    QCheckBox* chkCausa;
    TwoColumnComboBox* BoxCausa;
    QToolButton* btnRemover;

    Dataset* QryNumeros;        // living animals of the producer at the farm

    void FormShow() override;
    void btnNovoClick() override;
    void btnSalvarClick() override;
    void GridNumerosDblClick();
    void btnAdicionarClick() override;
    void btnExcluirClick();
    void btn_MagicClick();
    void btnRemoverClick();
    // The ticked date and cause go to every listed animal whose management number lies in the range.
    void btnAplicarClick() override;
    void ImportarPlanilha() override;
    // Loads a saved notice for editing (as opening from the death search does).
    bool carregarNotificacao(int idMorte);

    // A row the save writes: with a death date, a type and a cause.
    bool apto(int row) const;
    bool editando() const { return m_idEdicao != 0; }
    bool semBrinco() const { return m_semBrinco; }

protected:
    QGroupBox* grupoFaixa() const override { return grpFaixa; }
    void LimpaCampos() override;
    bool produtorEscolhido() override;
    // Applies the ticked date and cause to the current row (its date checks may refuse the change).
    void aplicarValores() override;

private:
    int m_idEdicao = 0;
    bool m_semBrinco = false;
    bool m_carregando = false;     // rows loaded from a saved notice skip the checks until shown together
    QStringList* m_recusas = nullptr;   // while set, refused date changes are gathered instead of shown
    QLabel* m_rotuloCodigo;

    void LancarFaixa(bool adicionar);
    void Gravar();
    void MemTableAnimaisBeforePost(Dataset& d);
    void definirSemBrinco(bool sim);
    void mostrarCodigo(bool sim);
    void abrirNumeros();
    void atualizarGrupos();
    // Adds an available animal of QryNumeros (its current row, or the given one) unless it is listed.
    bool adicionarDisponivel(int linhaNumeros, const QHash<qint64, int>* listados = nullptr);
    void adicionarLinha(qint64 numero, const QString& manejo, const QDate& nascimento, const QDate& identificacao,
                        const QString& raca, const QString& racaDescricao, const QString& sexo);
    void avisarRecusas(const QString& inicio, const QStringList& recusas);
};
