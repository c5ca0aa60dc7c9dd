#pragma once
#include <QDialog>

class DBGrid;
class EditButton;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Converter Extrato de Vivos para Excel": the registry's extract of living animals, from a PDF file or
// downloaded by the farm's identifier, parsed into the data module's extract tables; the producers the user
// marks go to a workbook, all in one sheet or one sheet each. Writes nothing to the database.
class Tfrm_PDFExcelExtratoVivos : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_PDFExcelExtratoVivos(QWidget* parent = nullptr);

    QGroupBox* grpOpcoes;
    EditButton* edtIDSisbov;
    EditButton* edtArquivo;
    QComboBox* BoxModeloExcel;
    QPushButton* btnEditar;
    QPushButton* btnExcel;
    QPushButton* btnCancelar;
    QGroupBox* grpProdutores;
    QLineEdit* edtCertificadora;
    QLineEdit* edtMunicipio;
    QLineEdit* edtUF;
    QLineEdit* edtIDPropriedade;
    QLineEdit* edtPropriedade;
    QLineEdit* edtNirf;
    DBGrid* GridRelacoes;
    QGroupBox* grpAnimais;
    DBGrid* GridAnimais;

    void edtArquivoClickBtn();
    void edtIDSisbovClickBtn();
    void btnEditarClick();
    void GridRelacoesDblClick();
    void btnExcelClick();
    void btnCancelarClick();
    void Bloquear();
    void Desbloquear();
    void LimparTudo();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void converter(const QString& arquivo);
    void mostrarRelacao();
    bool temAnimais() const;
};
