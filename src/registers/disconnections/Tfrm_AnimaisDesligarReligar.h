#pragma once
#include "DesligarReligar.h"
#include <QDialog>

class CaixasFaixaSisbov;
class Dataset;
class DBGrid;
class EditButton;
class GridPanel;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Desligar ou Religar Animais": disconnects the living animals, or reconnects the inactive ones, of a
// collection, a number range or a text file of one producer on one farm. The screen gathers the source
// and shows its animals and counts; the save is DesligarReligar::gravar.
class Tfrm_AnimaisDesligarReligar : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisDesligarReligar(QWidget* parent = nullptr);

    QGroupBox* rgOperacao;
    QRadioButton* rbReligar;      // "Religar os Inativos"
    QRadioButton* rbDesligar;     // "Inativar os Vivos"
    QGroupBox* grpCabecalho;
    QLineEdit* edtNProprietario;
    QLineEdit* edtCGC;
    QLineEdit* edtProprietario;
    QLineEdit* edtNPropriedade;
    QLineEdit* edtIDSisbov;
    QLineEdit* edtPropriedade;

    // One group per source: its boxes, "Adicionar!", the list and its two counts.
    QGroupBox* grpColeta;
    EditButton* edtDataColeta;
    QLineEdit* edtNColeta;
    QLineEdit* edtQTDColeta;
    QPushButton* btnColeta;
    DBGrid* GridColeta;
    QLabel* lblVivosColeta;
    QLabel* lblInativosColeta;

    QGroupBox* grpFaixa;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QPushButton* btnFaixa;
    DBGrid* GridFaixa;
    QLabel* lblVivosFaixa;
    QLabel* lblInativosFaixa;

    QGroupBox* grpListaArquivo;
    EditButton* edtArquivo;
    QPushButton* btnArquivoTXT;
    DBGrid* GridArquivo;
    QLabel* lblVivosArquivo;
    QLabel* lblInativosArquivo;

    QPushButton* btnNovo;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;
    QPushButton* btnFechar;

    Dataset* QryAnimaisColeta;
    Dataset* QryAnimaisFaixa;
    Dataset* QryAnimaisArquivo;
    CaixasFaixaSisbov* faixaSisbov;

    void FormShow();
    void btnNovoClick();
    void btnCancelarClick();
    void edtDataColetaClickBtn();
    void btnColetaClick();
    void btnFaixaClick();
    void edtArquivoClickBtn();
    void btnArquivoTXTClick();
    void btnSalvarClick();

    void LimparColeta();
    void LimparFaixa();
    void LimparArquivo();
    void LimparOperacao();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // What each source holds once loaded.
    struct Carregada {
        DesligarReligar::Fonte fonte;
        DesligarReligar::Contagem contagem;
    };
    Carregada m_coleta, m_faixa, m_arquivo;
    QButtonGroup* m_operacoes;
    bool m_mostrado = false;

    QGroupBox* montarFonte(const QString& titulo, const char* nome, const QString& sufixo, QLabel*& vivos,
                           QLabel*& inativos, DBGrid*& grade, Dataset*& lista, bool comSituacao);
    DesligarReligar::Fonte fonteBase(DesligarReligar::Origem origem) const;
    // Counts and lists the source; false (after saying why) when the database could not be read.
    bool carregar(Carregada& c, const DesligarReligar::Fonte& fonte, Dataset* lista, QLabel* vivos, QLabel* inativos);
    void limpar(Carregada& c, Dataset* lista, QLabel* vivos, QLabel* inativos);
    void operacaoEscolhida(int indice);   // -1: none
    int operacao() const;
};
