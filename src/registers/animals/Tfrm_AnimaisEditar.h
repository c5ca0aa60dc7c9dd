#pragma once
#include "core/SpreadsheetReader.h"
#include <QDialog>
#include <QHash>

class CaixasFaixaSisbov;
class DBGrid;
class Dataset;
class EditButton;
class GridPanel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TwoColumnComboBox;

// "Editar Animais": corrects the birth date, identification date, breed, sex and entry type of living
// animals of one producer on one farm. The user picks the producer x farm, gathers the animals in the
// grid (one by one from the farm's list, by a range of numbers or management numbers, or from a
// spreadsheet), sets new values for single rows or ranges of management numbers, chooses a reason and
// saves: the batch keeps the old and the new values of every changed animal.
class Tfrm_AnimaisEditar : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisEditar(QWidget* parent = nullptr);

    // "Dados Principais"
    QGroupBox* grpCabecalho;
    QLineEdit* edtNProprietario;
    QLineEdit* edtCGC;
    EditButton* edtProprietario;
    QLineEdit* edtNPropriedade;
    QLineEdit* edtIDSisbov;
    QLineEdit* edtPropriedade;
    // "Lançar"
    QGroupBox* grpFaixaDadosPrincipais;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QPushButton* btnAdicionar;
    QPushButton* btnExcluir;        // removes a range from the grid
    GridPanel* painelNumeros;
    DBGrid* GridNumeros;            // the farm's living animals
    // "Edição de Animais"
    QGroupBox* grpAnimaisEdicao;
    GridPanel* painelAnimais;
    DBGrid* GridAnimais;
    QProgressBar* Progresso;
    QDateEdit* edtNNascimento;
    QDateEdit* edtNIdentificacao;
    QLineEdit* edtNMesesNascimento;
    QComboBox* BoxNSexo;
    TwoColumnComboBox* BoxNRaca;
    QComboBox* BoxTipoEntrada;
    QCheckBox* chkNascimento;
    QCheckBox* chkIdentificacao;
    QCheckBox* chkSexo;
    QCheckBox* chkRaca;
    QCheckBox* chkEntrada;
    QLineEdit* edtManejoInicial;
    QLineEdit* edtManejoFinal;
    QPushButton* btnAplicar;
    QPushButton* btnExcel;
    QPushButton* btnRemover;        // removes the current row
    QComboBox* Box_Motivo;
    // bottom buttons
    QWidget* grpDB;
    QPushButton* btnSalvar;
    QPushButton* btnNovo;
    QPushButton* btnCancelar;
    QPushButton* btnFechar;
    QToolButton* sTitleBarItems1;

    Dataset* QryNumeros;        // the farm's living animals
    Dataset* MemTableAnimais;   // the grid's rows: old values and new ones (N_...)
    Dataset* MemTableRacas;     // the breed list
    SpreadsheetTable GridImportar;
    CaixasFaixaSisbov* faixaSisbov;
    bool Adicionando = false;   // true only while the screen itself appends rows

    void FormShow();
    void btnNovoClick();
    void btnCancelarClick();
    void btnFecharClick();
    void btnSalvarClick();
    void edtProprietarioClickBtn();
    bool edtSisbovInicialExit();
    bool edtSisbovFinalExit();
    void edtNNascimentoChange();
    void edtNIdentificacaoChange();
    void edtNMesesNascimentoChange();
    void btnAdicionarClick();
    void btnExcluirClick();
    void btnAplicarClick();
    void btnExcelClick();
    void btnRemoverClick();
    void GridNumerosDblClick();
    void GridAnimaisDblClick();
    void sTitleBarItems1Click();

    // Imports a workbook (.xlsx or .xls) as the "No" answer of the spreadsheet button does after the
    // open dialog; false when the file could not be read (the reason was shown).
    bool importarArquivo(const QString& arquivo);
    void ImportarPlanilha();

    enum class Modo { Adicionar, Remover };
    void ProcessarFaixa(Modo modo);
    // A row some new value of which differs from the old one.
    bool alterada(int row) const;
    // The changed rows among every listed animal, whatever the grid shows.
    int contarAlteradas();

protected:
    void showEvent(QShowEvent* e) override;
    // Esc does not close the window: a gathered list would be lost with one key. "Fechar" closes it.
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_mostrado = false;
    bool m_ajustandoDatas = false;
    bool m_ajustandoRaca = false;
    void LimpaCampos();
    bool SalvarAlteracao();
    void aplicarValores();
    // Appends the animal of that row of QryNumeros (in its current order) unless it is listed already.
    void adicionarAnimal(int linha, QHash<qint64, int>* listados = nullptr);
    QHash<qint64, int> numerosListados() const;
    void atualizarPainel();
    // The range boxes as the range they mean; false (after saying why) when they mean none.
    bool conferirFaixa(int& digitos);
    void MemTableAnimaisBeforeInsert(Dataset& d);
    void MemTableAnimaisBeforePost(Dataset& d);
    void novaRacaDigitada();
    // The rows of the failed save are shown first in red with why, in a message.
    void avisarRecusados(const QList<QPair<qint64, QString>>& recusados);
    QGroupBox* criarFaixa();
    QGroupBox* criarGrade();
    void criarTabelas();
    void ligarSinais();
};
