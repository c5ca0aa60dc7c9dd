#pragma once
#include <QDialog>

class EditButton;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

// "PDF para TXT": the raw text of every page of a PDF, in the layout the user picks, to read or copy.
class Tfrm_PDF2TXT : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_PDF2TXT(QWidget* parent = nullptr);

    EditButton* edtArquivo;
    QComboBox* Box_Tipo;
    QComboBox* Box_Funcoes;
    QPushButton* btn1Converter;
    QPlainTextEdit* MemoLinhas;

    void edtArquivoClickBtn();
    void btn1ConverterClick();
};
