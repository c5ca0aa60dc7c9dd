#pragma once
#include <QDialog>
#include <QSet>

class Dataset;
class DBGrid;
class EditButton;
class QGroupBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "Extrair Números de Arquivo PDF ou TXT": collects the valid SISBOV numbers written anywhere in a text
// (typed, pasted, or read from PDF and text files) and hands the list on as a text file, through the
// clipboard or as a spreadsheet. Writes nothing to the database.
class Tfrm_ExtrairPDFTXT : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ExtrairPDFTXT(QWidget* parent = nullptr);

    EditButton* edtArquivo;
    QProgressBar* Progresso;
    QPlainTextEdit* MemoTexto;
    QPushButton* btnLimparEntrada;
    QPushButton* btnExportar;
    QGroupBox* grpNumeros;
    DBGrid* GridNumeros;
    Dataset* MemTableNumeros;
    QPushButton* btnLimparDetectados;
    QPushButton* btnArquivoTXT;
    QPushButton* btn_1;
    QPushButton* btnExcelAnimais;

    void edtArquivoClickBtn();
    void ExtrairTexto();
    void btnExportarClick();
    void btnArquivoTXTClick(bool paraAreaTransferencia);
    void btnExcelAnimaisClick();
    void btnLimparEntradaClick();
    void btnLimparDetectadosClick();

private:
    QSet<qint64> m_listados;   // the numbers in MemTableNumeros
};
