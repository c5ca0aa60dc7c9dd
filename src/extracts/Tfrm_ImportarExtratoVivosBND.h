#pragma once
#include "LiberacaoOnline.h"
#include <QDateTime>
#include <QDialog>
#include <QPointer>

class DBGrid;
class EditButton;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
namespace TabelasExtrato {
class CaixasRelacao;
}

// "Importar Extrato de Vivos": brings the registry's extract of living animals of a farm into the database in
// three steps: 1 reads it (a PDF, the registry's report server, or an extract package), 2 completes each
// animal's identification and release dates from the registry's web service (or gives the default release
// date), 3 saves the producers the user marked. Nothing is written before step 3, and step 3 writes all or
// nothing. The parsed extract lives in the data module's extract tables while the window is open.
class Tfrm_ImportarExtratoVivosBND : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ImportarExtratoVivosBND(QWidget* parent = nullptr);
    ~Tfrm_ImportarExtratoVivosBND() override;

    QGroupBox* grpOpcoes;
    EditButton* edtArquivo;
    EditButton* edtIDSisbov;
    QPushButton* btn1Converter;
    QGroupBox* grpRelacoes;
    TabelasExtrato::CaixasRelacao* caixasRelacao;
    DBGrid* GridRelacoes;
    QAction* mni_T1;   // "Marcas Todos"
    QAction* mni_D1;   // "Desmarcar Todos"
    QGroupBox* grpAnimais;
    DBGrid* GridAnimais;
    QProgressBar* Progresso;
    QPushButton* btnExcelResultadoLista;
    QGroupBox* grpOperacao;
    QPushButton* btn2Liberacao;
    QPushButton* btn3Salvar;
    QCheckBox* chkDataLiberacaoPadrao;
    QCheckBox* chkSomenteExtrato;
    QCheckBox* chkMultiThread;
    QLabel* lblInicio;
    QLabel* lblFim;
    QLabel* lblTempo;
    QPushButton* btnCancelar;

    // The step under way (0 at opening); "Cancelar" walks it back one step at a time.
    int EtapaImportacao = 0;
    bool CancelarLiberacao = false;
    bool CancelarGravacao = false;

    void btn1ConverterClick();
    void btn2LiberacaoClick();
    void btn3SalvarClick();
    void btnCancelarClick();
    void edtArquivoClickBtn();
    void edtArquivoDblClick();
    void edtIDSisbovClickBtn();
    void GridRelacoesDblClick();
    void mni_T1Click();
    void mni_D1Click();
    void chkDataLiberacaoPadraoClick();
    void btnExcelResultadoListaClick();
    void FormClose();

    // Step 2 is running (its calls to the registry are in flight).
    bool liberando() const { return m_consulta != nullptr; }
    void done(int r) override;

private:
    // Step 2, one producer after the other.
    QPointer<LiberacaoOnline::Consulta> m_consulta;
    LiberacaoOnline::Credencial m_credencial;
    bool m_semCredencial = false;
    int m_produtor = -1;          // producer row being queried
    QDateTime m_inicio;
    bool m_pdfConvertido = false; // step 1 converted a PDF (picked or downloaded), kept with the save
    bool m_ocupado = false;       // a step works synchronously and lets events through
    bool m_fechado = false;

    void converterPdf(const QString& arquivo);
    void carregarPacote(const QString& arquivo);
    void baixar(const QString& idSisbov);
    void aposConversao(bool pacote);
    void liberarProximoProdutor();
    void produtorLiberado(const WebAccess::Falha& falha);
    void terminarLiberacao(const QString& erro);
    // Shows the first marked producer with an animal the registry did not answer, on that animal.
    void mostrarPrimeiroErro();
    void mostrarTempo();
    void voltarAoInicio();
    QString titulo() const { return windowTitle(); }
};
