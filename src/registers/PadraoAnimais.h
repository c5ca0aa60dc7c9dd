#pragma once
#include "reports/CaixasProdutor.h"
#include "TelaComAbertura.h"
#include "TelasAnimais.h"
#include "core/SpreadsheetReader.h"

class CaixasFaixaSisbov;
class DBGrid;
class Dataset;
class GridPanel;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// What the screens that gather a list of animals of one producer on one farm have in common (registration,
// data changes, deaths): the producer x farm header that "Novo!" fills through the chooser, the range
// boxes, the list in its grid with a search line, the management-number range, the spreadsheet and the
// bottom buttons. Each screen creates these with the builders below where its layout places them, and
// gives the steps that differ. Esc does not close the window: a gathered list would be lost with one key.
class PadraoAnimais : public TelaComAbertura, public CaixasProdutor {
    Q_OBJECT
public:
    explicit PadraoAnimais(QWidget* parent = nullptr);

    // "Dados Principais", with the producer x farm boxes
    QGroupBox* grpCabecalho = nullptr;
    // "Lançar"
    QLineEdit* edtSisbovInicial = nullptr;
    QLineEdit* edtSisbovFinal = nullptr;
    QPushButton* btnAdicionar = nullptr;
    // the list
    QGroupBox* grpAnimaisEdicao = nullptr;
    GridPanel* painelAnimais = nullptr;
    DBGrid* GridAnimais = nullptr;
    QLineEdit* edtManejoInicial = nullptr;
    QLineEdit* edtManejoFinal = nullptr;
    QPushButton* btnAplicar = nullptr;
    QPushButton* btnExcel = nullptr;
    // bottom buttons; the manual's "?" only on screens with a manual page
    QWidget* grpDB = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnFechar = nullptr;
    QToolButton* sTitleBarItems1 = nullptr;

    Dataset* MemTableAnimais;          // the listed animals; each screen gives its fields
    SpreadsheetTable GridImportar;     // the sheet being imported
    CaixasFaixaSisbov* faixaSisbov = nullptr;

    virtual void btnNovoClick();
    void btnCancelarClick();
    void btnFecharClick();
    virtual void btnSalvarClick() = 0;
    virtual void edtProprietarioClickBtn();
    bool edtSisbovInicialExit();
    bool edtSisbovFinalExit();
    virtual void btnAdicionarClick() = 0;
    virtual void btnAplicarClick() = 0;
    void btnExcelClick();
    // Applies the ticked values to the current row.
    void GridAnimaisDblClick();
    void sTitleBarItems1Click();
    // Imports a workbook (.xlsx or .xls) as the "No" answer of the spreadsheet button does after the
    // open dialog; false when the file could not be read (the reason was shown).
    bool importarArquivo(const QString& arquivo);
    virtual void ImportarPlanilha() = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override;

    // --- builders, called where the screen's layout places each part
    // "Dados Principais": the six boxes under their captions (two grid rows per row of boxes).
    QGroupBox* criarCabecalho();
    // The range boxes, taking the listed characters up to a full number.
    void criarFaixa(QWidget* pai, const QString& permitidos, int larguraMinima = 0);
    // The management-number range with its "Aplicar" (hinted `dicaAplicar`), and "Excel".
    void criarManejos(QWidget* pai, const QString& dicaAplicar);
    GridPanel* criarLista(QWidget* pai, const QString& nomeDaGrade);
    // The bottom buttons; the "?" opens this page of the manual ("" for none).
    QWidget* criarBotoes(const QString& paginaManual);
    // The animal's own fields, the first of every list: number, management number, dates, breed and sex.
    // Their titles head the grid's columns and the spreadsheet's.
    void camposDoAnimal(const QString& tituloManejo = "MANEJO", const QString& tituloCodigoRaca = "Raça Cód");
    // The grid shows MemTableAnimais and edits it by typing or F2: a double click applies the ticked values.
    void ligarGrade(TelasAnimais::EditorAnimais::Regra regra = {});
    // Connects the parts above to their handlers, once all are built.
    virtual void ligarComuns();
    // The list's panel and "Salvar" are on while the list holds a row (hidden by the search line or not).
    void atualizarPainel();

    // --- steps that differ
    virtual QGroupBox* grupoFaixa() const = 0;   // the "Lançar" panel
    // Empties the boxes and the list (a search left in the line would hide part of the next list).
    virtual void LimpaCampos();
    // After the chooser filled the header; false keeps the range closed (the screen said why).
    virtual bool produtorEscolhido() { return true; }
    virtual void aplicarValores() = 0;

    QString m_arquivoPlanilha;   // the name the list is sent out as
    QString m_erroPlanilha;      // and the message when that fails

private:
    QString m_paginaManual;
};
