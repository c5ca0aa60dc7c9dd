#pragma once
#include "ConferenciaExtrato.h"
#include <QDialog>

class DBGrid;
class Dataset;
class EditButton;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
namespace TabelasExtrato {
class CaixasRelacao;
}

// "Conferir Base de Animais": the registry's extract of living animals (a PDF) against the database, without
// changing either. Per producer of the extract it lists what differs in its animals, the farm's living animals
// the extract lacks and each animal's history, and writes it all to a workbook, one sheet per producer.
class Tfrm_ConferirExtratoVivos_e_Sistema : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ConferirExtratoVivos_e_Sistema(QWidget* parent = nullptr);
    ~Tfrm_ConferirExtratoVivos_e_Sistema() override;

    QGroupBox* grpRelacoes;
    EditButton* edtArquivo;
    EditButton* edtIDSisbov;
    QPushButton* btnEditar;     // "Converter Dados"
    QPushButton* btnConferir;   // "Conferir com o Sistema"
    QPushButton* btnExcel;      // "Arquivo Excel"
    QPushButton* btnCancelar;
    TabelasExtrato::CaixasRelacao* caixasRelacao;
    DBGrid* GridRelacoes;
    QGroupBox* grpAnimais;
    DBGrid* GridAnimais;
    QPlainTextEdit* MemoErros;

    // The window's own tables: the extract's rows with the findings and history of the last check.
    Dataset* MemTableRelacoes;
    Dataset* MemTableAnimais;

    void btnEditarClick();
    void btnConferirClick();
    void btnExcelClick();
    void btnCancelarClick();
    void edtArquivoClickBtn();

    const ConferenciaExtrato::Resultado& resultado() const { return m_resultado; }
    void done(int r) override;

private:
    ParserExtrato::ResultadoExtrato m_extrato;   // the extract of the last conversion
    ConferenciaExtrato::Resultado m_resultado;   // what the tables show
    bool m_cancelar = false;
    bool m_ocupado = false;

    void Bloquear();
    void Desbloquear();
    void LimparTudo();
    void preencher();
    void mostrarSituacao();
};
