#pragma once
#include "PesquisaAnimais.h"
#include "registers/CaixasColeta.h"
#include "reports/CaixasProdutor.h"
#include "registers/TelaComAbertura.h"
#include <QHash>

class CaixasFaixaSisbov;
class Dataset;
class DBGrid;
class EditButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// "Pesquisa de Animais": every tag number of the herd that matches the filters, with its values computed
// at a base date; the result exported, an animal's history on double-click, and for registered living
// animals of one producer and farm the breed registry's file. The second page matches a text file of
// numbers against the database and lets the matched animals filter the search.
class Tfrm_AnimaisPesquisa : public TelaComAbertura, public CaixasProdutor, public CaixasColeta {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisPesquisa(QWidget* parent = nullptr);
    ~Tfrm_AnimaisPesquisa() override;

    QTabWidget* PageControl;
    // page "Pesquisa"
    QGroupBox* grpFiltros;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QComboBox* BoxStatus;
    QComboBox* BoxRegistrados;
    QComboBox* BoxNoventena;
    QLineEdit* edtIdadeIdentificado;
    QLineEdit* edtIdadeAtual;
    QCheckBox* chkSohHilton;
    QCheckBox* chkSomenteComPeso;
    QComboBox* BoxSexo;
    QComboBox* BoxRaca;
    EditButton* edtLote;
    QLineEdit* edtNLote;
    QDateEdit* edtDataBase;
    QCheckBox* chkSemComunicadoEntradaCadastrado;
    QComboBox* BoxERAS;
    QComboBox* BoxTipoEntrada;
    QComboBox* BoxSituacaoTrato;
    QPushButton* btnBuscar;
    QPushButton* btnExcelAnimais;
    QPushButton* btnABCZ;
    DBGrid* GridAnimais;
    // page "Importação de Filtros"
    QPushButton* btnArquivoTXT;
    QPushButton* btnLimparFiltros;
    QPushButton* btnExcelResultadoLista;
    QPlainTextEdit* MemoLista;
    DBGrid* GridLista;
    QLabel* lblAceitos;
    Dataset* MemTableLista;
    CaixasFaixaSisbov* faixaSisbov;

    void FormShow() override;
    void edtProprietarioClickBtn();
    void edtLoteClickBtn();
    void edtLoteDblClick();
    void edtDataColetaClickBtn();
    void BoxRegistradosClick();
    void btnBuscarClick();
    void GridAnimaisDblClick();
    void btnExcelAnimaisClick();
    void btnArquivoTXTClick();
    void btnLimparFiltrosClick();
    void btnExcelResultadoListaClick();
    void btnABCZClick();

    // The import after the file was chosen (the button's work without its dialog).
    void importarArquivo(const QString& caminho);
    // The filters as the boxes hold them.
    PesquisaAnimais::Filtros filtros() const;

    // The 109 breed names the breed box offers after "Indiferente".
    static const QStringList& nomesRacas();

private:
    struct Estilo {
        QColor fundo, letra;
        bool negrito = false, italico = false, riscado = false, sublinhado = false;
    };
    QHash<int, Estilo> m_estilos;   // row colours of each status (LISTA_STATUS)
    void montarFiltros(QGridLayout* l);
    void montarPaginaPesquisa(QWidget* pagina);
    void montarPaginaImportacao(QWidget* pagina);
    void ligar();
    void lerStatus();
    QVariant estiloDaCelula(int row, int role) const;
};
