#pragma once
#include "DadosAdicionais.h"
#include <QDialog>

class Dataset;
class DBGrid;
class EditButton;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

// "Importar Dados Adicionais": identification dates, release dates for slaughter and chips of registered
// animals, read from a text file, a PDF or a workbook, each row shown with its verdict; "Salvar" writes the
// accepted rows.
class Tfrm_ImportarDadosAdicionais : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ImportarDadosAdicionais(QWidget* parent = nullptr);

    QLabel* lblExplicativo;
    EditButton* edtArquivo;
    QProgressBar* Progresso;
    QGroupBox* grpDados;
    Dataset* MemTableImportar;
    DBGrid* GridImportacao;
    QPushButton* btnSalvar;
    QPushButton* btnLimparDetectados;
    QPushButton* btnExcelNumeros;
    QPushButton* btnExcel;

    void edtArquivoClickBtn();
    void btnSalvarClick();
    void btnLimparDetectadosClick();
    void btnExcelNumerosClick();
    void btnExcelClick();

    // The rows of the list, in reading order.
    const QList<DadosAdicionais::Linha>& linhas() const { return m_linhas; }

private:
    QList<DadosAdicionais::Linha> m_linhas;
    void mostrar(const DadosAdicionais::Leitura& leitura);
    void preencherLista();
    bool lerTexto(const QString& caminho, DadosAdicionais::Leitura& leitura);
    bool lerPdf(const QString& caminho, DadosAdicionais::Leitura& leitura);
    bool lerPlanilha(const QString& caminho, DadosAdicionais::Leitura& leitura);
};
