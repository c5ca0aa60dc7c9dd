#pragma once
#include "Movimentacao.h"
#include <QDialog>
#include <optional>

class DBGrid;
class Dataset;
class EditButton;
class GridPanel;
class MaskEdit;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// "Movimentação de Animais": records one movement communication at a time - an entry into a farm by
// births or purchases, or an exit to another producer and farm or to a slaughterhouse - with the animals
// taken from field collections (a whole collection, a number range or a pasted list) and, for every type
// but births, the GTAs that cover the move. The saved communication can be printed at once; searching,
// printing again and deleting are in the search screen.
class Tfrm_MovimentacaoAnimais : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_MovimentacaoAnimais(QWidget* parent = nullptr);

    QWidget* pnlDados;
    QGroupBox* rgTipoComunicado;
    QRadioButton* rbNascimento;
    QRadioButton* rbCompra;
    QRadioButton* rbSaidaProdutor;
    QRadioButton* rbSaidaFrigorifico;
    // "Origem dos Animais"
    QGroupBox* grpOrigem;
    QLineEdit* edtOrigemNProprietario;
    QLineEdit* edtOrigemCGC;
    EditButton* edtOrigemProprietario;
    QLineEdit* edtOrigemNPropriedade;
    QLineEdit* edtOrigemPropriedade;
    QLineEdit* edtOrigemIDSisbov;
    QLineEdit* edtOrigemNIRF;
    QLineEdit* edtOrigemInscricao;
    // "Destino dos Animais" (a slaughterhouse's CNPJ, name, city, SIF and state in the same boxes)
    QGroupBox* grpDestinoProdutorPropriedade;
    QLineEdit* edtDestinoNProprietario;
    QLineEdit* edtDestinoCGC;
    EditButton* edtDestinoProprietario;
    QLineEdit* edtDestinoNPropriedade;
    QLineEdit* edtDestinoPropriedade;
    QLineEdit* edtDestinoIDSisbov;
    QLineEdit* edtDestinoNIRF;
    QLineEdit* edtDestinoInscricao;
    // "Animais à Serem Movimentados"
    QGroupBox* grpAnimais;
    EditButton* edtDataColeta;
    QLineEdit* edtNColeta;
    QLineEdit* edtQTDColeta;
    QPushButton* btnSelecionar;
    QPushButton* btnExcluirAnimal;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QPushButton* btnAdicionarFaixa;
    QPlainTextEdit* memoLista;
    QPushButton* btnAdicionarLista;
    QDateEdit* edtDataSaidaEntrada;
    GridPanel* painelAnimais;
    DBGrid* GridAnimais;
    // GTAs
    QGroupBox* grpGTAS;
    QLineEdit* edtGTANumero;
    QLineEdit* edtGTASerie;
    QComboBox* BoxGTAUF;
    QLineEdit* edtGTAQTD;
    MaskEdit* edtGTAEmissao;
    MaskEdit* edtGTAVencimento;
    MaskEdit* edtGTAEmissaoFinal;
    MaskEdit* edtGTAVencimentoInicial;
    QLineEdit* edtGTASTotalAnimais;
    QPushButton* btnAdicionarGTAS;
    QPushButton* btnExcluirGTA;
    DBGrid* GridGTAS;
    // bottom bar
    QWidget* grpDB;
    QPushButton* btnSalvar;
    QPushButton* btnNovo;
    QPushButton* btnCancelar;
    QLineEdit* edtNComunicado;
    QPushButton* btnImprimir;
    QDateEdit* edtDataComunicado;
    QPushButton* btnFechar;

    Dataset* MemTableAnimais;
    Dataset* MemTableGTAS;

    void FormShow();
    void btnNovoClick();
    void rgTipoComunicadoRadioButtonClick();
    void edtOrigemProprietarioClickBtn();
    void edtDestinoProprietarioClickBtn();
    void edtDataColetaClickBtn();
    void btnSelecionarClick();
    void btnAdicionarFaixaClick();
    void btnAdicionarListaClick();
    void btnExcluirAnimalClick();
    void btnAdicionarGTASClick();
    void btnExcluirGTAClick();
    // The four masked date boxes: a typed text that is not a date is refused ("Data Inválida!").
    bool conferirData(MaskEdit* caixa);
    void btnSalvarClick();
    void btnCancelarClick();
    void btnImprimirClick();
    void btnFecharClick();
    bool ValidarComunicado();

    // The eight boxes of one side (producer number, CPF/CNPJ, producer, farm number, farm, identifier, NIRF and
    // state registration).
    struct Lado;
    Lado origem();
    Lado destino();

    // The chosen type; none before a choice.
    std::optional<Movimentacao::Tipo> tipo() const;
    // The listed animals and GTAs as the save receives them.
    std::vector<Movimentacao::Animal> animaisListados() const;
    QList<Movimentacao::Gta> gtasListadas() const;

protected:
    void showEvent(QShowEvent* e) override;
    // Esc does not close the window: a list of animals would be lost with one key. "Fechar" closes it.
    void keyPressEvent(QKeyEvent* e) override;

private:
    QButtonGroup* m_tipos;
    QLabel* m_rotuloDataComunicado;
    // The destination labels a slaughterhouse relabels: CPF/CNPJ, name, farm name, identifier, NIRF.
    QList<QLabel*> m_rotulosDestino;
    QLabel* m_rotuloDestinoNPropriedade;
    bool m_mostrado = false;

    void LimparComunicado();
    void limparColeta();
    // The farm and producer whose collections give the animals: the destination for purchases, else the origin.
    Movimentacao::Dono dono() const;
    // Appends the candidates the type admits and says which were left out and why; the number appended.
    int acrescentar(const std::vector<Movimentacao::Animal>& candidatos);
    void atualizarTotalGtas();
    QDate dataDe(const MaskEdit* caixa) const;
};
