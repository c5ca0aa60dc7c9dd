#pragma once
#include "TabelasAbatidos.h"
#include <QDialog>

class DBGrid;
class EditButton;
class QPushButton;

// "Converter Extrato de Abatidos em Excel": the registry's PDF extract of slaughtered animals grouped by
// slaughterhouse, each animal completed from the database, counted by sex and by slaughter date, exported to
// workbooks; on request the extract's animals are marked as slaughtered.
class Tfrm_PDFExcelAnimaisAbatidos : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_PDFExcelAnimaisAbatidos(QWidget* parent = nullptr);

    EditButton* edtArquivo;
    QPushButton* btnCancelar;
    QPushButton* btnSelecionar;
    QPushButton* btnExcelAnimais;
    QPushButton* btnExcelBase;
    DBGrid* GridFrigorifico;
    DBGrid* GridExtrato;
    DBGrid* GridBase;
    Dataset* MemTableFrigorifico;
    Dataset* MemTableAnimais;
    Dataset* MemTableLog;

    void edtArquivoClickBtn();
    void btnCancelarClick();
    void btnSelecionarClick();
    void btnExcelAnimaisClick();
    void btnExcelBaseClick();
    void Bloquear();
    void Desbloquear();
    void ZerarCancelamento();

private:
    TabelasAbatidos::Tabelas tabelas() const { return {MemTableFrigorifico, MemTableAnimais, MemTableLog}; }
    void lerExtrato(const QString& arquivo);
    QList<qint64> m_numeros;   // the extract's numbers, each once
};
