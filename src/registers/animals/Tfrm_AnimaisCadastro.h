#pragma once
#include "CadastroAnimais.h"
#include "core/SpreadsheetReader.h"
#include <QDialog>
#include <QList>

class CaixasFaixaSisbov;
class DBGrid;
class Dataset;
class EditButton;
class GridPanel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TwoColumnComboBox;

// "Cadastrar Animais": registers animals on tag numbers from the stock of one producer on one farm.
// The user picks the producer x farm, loads a range of SISBOV numbers into the grid with default dates,
// breed and sex, adjusts rows (one by one, by a range of management numbers or through a spreadsheet),
// chooses the entry type and optionally a lot, and saves: every loaded number still in stock becomes a
// living animal, recorded under one registration header and one new collection.
class Tfrm_AnimaisCadastro : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisCadastro(QWidget* parent = nullptr);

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
    QLineEdit* edtQTD;
    QComboBox* BoxSexo;
    TwoColumnComboBox* BoxRaca;
    QLineEdit* edtIdadeMeses;
    QDateEdit* edtNascimento;
    QDateEdit* edtIdentificacao;
    QLineEdit* edtNLote;
    EditButton* edtLote;
    QPushButton* btnAdicionar;
    QComboBox* BoxTipoEntrada;
    QProgressBar* Progresso;
    // "Cadastro de Animais"
    QGroupBox* grpAnimaisEdicao;
    QLabel* lblExplicacao;
    GridPanel* painelAnimais;
    DBGrid* GridAnimais;
    QDateEdit* edtNNascimento;
    QDateEdit* edtNIdentificacao;
    QLineEdit* edtNMesesNascimento;
    QComboBox* BoxNSexo;
    TwoColumnComboBox* BoxNRaca;
    QCheckBox* chkNascimento;
    QCheckBox* chkIdentificacao;
    QCheckBox* chkSexo;
    QCheckBox* chkRaca;
    QLineEdit* edtManejoInicial;
    QLineEdit* edtManejoFinal;
    QPushButton* btnAplicar;
    QPushButton* btnExcel;
    QPushButton* btnExcluir;
    // bottom buttons
    QWidget* grpDB;
    QPushButton* btnSalvar;
    QPushButton* btnNovo;
    QPushButton* btnCancelar;
    QPushButton* btnFechar;
    QToolButton* sTitleBarItems1;

    Dataset* MemTableAnimais;   // the grid's rows
    Dataset* MemTableRacas;     // the breed list
    SpreadsheetTable GridImportar;   // the sheet being imported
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
    void edtIdadeMesesChange();
    void edtNascimentoExit();
    void edtNNascimentoChange();
    void edtNIdentificacaoChange();
    void edtNMesesNascimentoChange();
    void edtLoteClickBtn();
    void btnAdicionarClick();
    void btnAplicarClick();
    void btnExcluirClick();
    void btnExcelClick();
    void GridAnimaisDblClick();
    void sTitleBarItems1Click();

    // Imports a workbook (.xlsx or .xls) as the "No" answer of the spreadsheet button does after the
    // open dialog; false when the file could not be read (the reason was shown).
    bool importarArquivo(const QString& arquivo);
    void ImportarPlanilha();

    // Whole months between two dates: their distance in days over 30.4375, the remainder dropped.
    static int mesesEntre(const QDate& a, const QDate& b);
    // A row that a save registers: still in stock when loaded, with dates, breed and sex.
    bool apto(int row) const;
    // The rows fit for registration among every listed number, whatever the grid shows.
    int contarAptos();

protected:
    void showEvent(QShowEvent* e) override;
    // Esc does not close the window: a loaded list would be lost with one key. "Fechar" closes it.
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_mostrado = false;
    bool m_ajustandoDatas = false;
    bool m_ajustandoRaca = false;
    // "Adicionar!" as the screen set it (the button also looks disabled while its panel is).
    bool m_adicionarHabilitado = true;
    void LimpaCampos();
    bool ValidaCampos();
    bool conferirFaixa();
    bool SalvarCadastro();
    void aplicarValores();
    void MemTableAnimaisBeforeInsert(Dataset& d);
    void MemTableAnimaisBeforePost(Dataset& d);
    void MemTableAnimaisRACAChange();
    QString descricaoRaca(const QString& codigo) const;
    void definirAdicionarHabilitado(bool on);
    // Numbers that left the stock are listed in red with the state they have now.
    void marcarForaDeEstoque(const QMap<qint64, QString>& estados);
    void avisarNaoGravado(const CadastroAnimais::Resultado& r);
    // The constructor's panels.
    QGroupBox* criarCabecalho();
    QGroupBox* criarFaixa();
    QGroupBox* criarGrade();
    QWidget* criarBotoes();
    void criarTabelas();
    void ligarSinais();
};
