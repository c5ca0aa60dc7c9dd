#pragma once
#include "core/SpreadsheetReader.h"
#include <QDialog>
#include <QHash>
#include <QStringList>

class CaixasFaixaSisbov;
class Dataset;
class DBGrid;
class EditButton;
class GridPanel;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TwoColumnComboBox;

// "Registro de Mortes": one death notice of a producer at a farm. Tagged animals come from the living
// animals of the pair (by a range, a pasted list, a double-click or a spreadsheet); animals that died
// before they were tagged are entered as a count, each with its sex and age. The death date, type and
// cause are applied to a row, to a range of management numbers or read from a spreadsheet, and the
// notice is saved through the death routines. Opened from the death search it edits that notice.
class Tfrm_AnimaisMortes : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisMortes(QWidget* parent = nullptr);

    // "Dados Principais"
    QGroupBox* grpCabecalho;
    QLineEdit* edtNProprietario;
    QLineEdit* edtCGC;
    EditButton* edtProprietario;
    QLineEdit* edtNPropriedade;
    QLineEdit* edtIDSisbov;
    QLineEdit* edtPropriedade;
    QLineEdit* edtNMorte;
    // "Lançar"
    QGroupBox* grpFaixa;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QPushButton* btnAdicionar;
    QToolButton* btnExcluir;
    QToolButton* btn_Magic;
    DBGrid* GridNumeros;
    // "Morte de Animais"
    QGroupBox* grpAnimaisEdicao;
    QDateEdit* dtpComunicado;
    QLineEdit* edtDestino;
    QCheckBox* chkData;
    QDateEdit* edtDataMorte;
    QCheckBox* chkCausa;
    TwoColumnComboBox* BoxCausa;
    QLineEdit* edtManejoInicial;
    QLineEdit* edtManejoFinal;
    QPushButton* btnAplicar;
    QPushButton* btnExcel;
    QToolButton* btnRemover;
    GridPanel* painelAnimais;
    DBGrid* GridAnimais;
    // bottom buttons
    QPushButton* btnSalvar;
    QPushButton* btnNovo;
    QPushButton* btnCancelar;
    QPushButton* btnFechar;

    Dataset* QryNumeros;        // living animals of the producer at the farm
    Dataset* MemTableAnimais;   // the notice's animals
    SpreadsheetTable GridImportar;
    CaixasFaixaSisbov* faixaSisbov;

    void FormShow();
    void btnNovoClick();
    void btnCancelarClick();
    void btnFecharClick();
    void btnSalvarClick();
    void edtProprietarioClickBtn();
    bool edtSisbovInicialExit();
    bool edtSisbovFinalExit();
    void GridNumerosDblClick();
    void btnAdicionarClick();
    void btnExcluirClick();
    void btn_MagicClick();
    void btnRemoverClick();
    void GridAnimaisDblClick();
    void btnAplicarClick();
    void btnExcelClick();
    // Reads a workbook (.xlsx or .xls) as the "No" answer of the spreadsheet button does after the open
    // dialog; false when the file could not be read (the reason was shown).
    bool importarArquivo(const QString& arquivo);
    void ImportarPlanilha();
    // Loads a saved notice for editing (as opening from the death search does).
    bool carregarNotificacao(int idMorte);

    // A row the save writes: with a death date, a type and a cause.
    bool apto(int row) const;
    bool editando() const { return m_idEdicao != 0; }
    bool semBrinco() const { return m_semBrinco; }

protected:
    void showEvent(QShowEvent* e) override;
    // Esc does not throw a list away: "Fechar" closes the window.
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_mostrado = false;
    int m_idEdicao = 0;
    bool m_semBrinco = false;
    bool m_carregando = false;     // rows loaded from a saved notice skip the checks until shown together
    QStringList* m_recusas = nullptr;   // while set, refused date changes are gathered instead of shown

    void LimpaCampos();
    void LancarFaixa(bool adicionar);
    void Gravar();
    void MemTableAnimaisBeforePost(Dataset& d);
    void definirSemBrinco(bool sim);
    void abrirNumeros();
    void atualizarGrupos();
    // Adds an available animal of QryNumeros (its current row, or the given one) unless it is listed.
    bool adicionarDisponivel(int linhaNumeros, const QHash<qint64, int>* listados = nullptr);
    void adicionarLinha(qint64 numero, const QString& manejo, const QDate& nascimento, const QDate& identificacao,
                        const QString& raca, const QString& racaDescricao, const QString& sexo);
    // Applies the ticked date and cause to the current row (its date checks may refuse the change).
    void aplicarValores();
    void avisarRecusas(const QString& inicio, const QStringList& recusas);
    QHash<qint64, int> linhasPorNumero() const;
};
