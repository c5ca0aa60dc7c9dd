#pragma once
#include "ListasTrato.h"
#include "reports/CaixasProdutor.h"
#include "registers/TelaComAbertura.h"
#include <QHash>

class CaixasFaixaSisbov;
class Dataset;
class DBGrid;
class GridPanel;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Trato Sanitário": one treatment event. The user picks the producer and farm, gathers animals from the
// farm's living animals (one by one, by a range of numbers, from a collection, a lot or a text file of
// numbers), lists the products, gives them to the animals and saves the event; opened from the treatment
// search, it edits that event.
// The lists' rules live in ListasTrato and the reads and the save in TratamentoAnimais; this window gathers
// the user's choices and shows the lists.
class Tfrm_TratoCadastro : public TelaComAbertura, public CaixasProdutor {
    Q_OBJECT
public:
    explicit Tfrm_TratoCadastro(QWidget* parent = nullptr);

    QGroupBox* grpCabecalho;
    QLineEdit* edtNLote;
    QGroupBox* grpAnimaisTratamento;
    GridPanel* painelNumeros;
    DBGrid* GridNumeros;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QPushButton* btnAdicionar;
    QToolButton* btnExcluir;
    QPushButton* btnBuscar;
    GridPanel* painelAnimais;
    DBGrid* GridAnimais;
    QToolButton* btnRemover;
    QToolButton* btnExcel;
    QLineEdit* edtManejoInicial;
    QLineEdit* edtManejoFinal;
    QToolButton* btnAplicar;
    QCheckBox* chkAplicarTratos;
    QCheckBox* chkSomenteListados;
    QPushButton* btnTodos;
    QDateEdit* edtDataTrato;
    DBGrid* GridTratos;
    QPushButton* btnAdicionarTrato;
    QToolButton* btnRemoverTrato;
    QToolButton* btnExcelTratos;
    DBGrid* GridTratosAnimal;
    QToolButton* btnRemoverTratoAnimal;
    QToolButton* btnExcelAnimaisTratos;
    QWidget* grpDB;
    QPushButton* btnNovo;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;
    QPushButton* btnFechar;

    // The farm's living animals, the animals to treat, the products to give and the selected animal's products.
    Dataset* QryNumeros;
    Dataset* MemTableAnimais;
    Dataset* MemTableTratos;
    Dataset* MemTableAnimaisTratos;

    const ListasTrato& listas() const { return m_listas; }

    void FormShow() override;
    void edtProprietarioClickBtn();
    void btnNovoClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void btnFecharClick();
    void GridNumerosDblClick();
    void btnAdicionarClick();
    void btnExcluirClick();
    void btnBuscarClick();
    void btnRemoverClick();
    void btnAdicionarTratoClick();
    void btnRemoverTratoClick();
    void GridAnimaisDblClick();
    void btnTodosClick();
    void btnAplicarClick();
    void btnRemoverTratoAnimalClick();
    void btnExcelClick();
    void btnExcelTratosClick();
    void btnExcelAnimaisTratosClick();

private:
    ListasTrato m_listas;
    QHash<qint64, TratamentoAnimais::Animal> m_fazenda;   // the farm list by number
    QList<qint64> m_numerosFazenda;                       // its numbers, ascending
    CaixasFaixaSisbov* m_faixa;
    bool m_editando = false;
    bool m_mostrandoAnimais = false;

    // The window's parts.
    void criarCabecalho(class QVBoxLayout* lay);
    QWidget* criarFazenda();
    QWidget* criarAnimais();
    QWidget* criarProdutos();
    void criarListas();
    void ligarSinais();

    // "Adicionar" or "Remover" the animals of the typed range.
    void AdicionarRemoverFaixa(const QString& acao);
    void LimpaCampos();
    bool ValidaCampos();
    // Reads the farm's living animals into the farm list; false (and nothing listed) when it has none.
    bool abrirFazenda();
    void adicionarNumeros(const QList<qint64>& numeros);
    // "Filtrar Animais de um Arquivo?": the farm's animals a text file of numbers names.
    void adicionarDoArquivo();
    bool somenteListados() const;
    QString titulo() const { return windowTitle(); }
    qint64 animalAtual() const;

    // The grids show the lists again after a change.
    void mostrarAnimais();
    void mostrarProdutos();
    void mostrarTratosAnimal();
    // The date can be changed only while both lists are empty, and the event saved only when it cannot.
    void MemTableAnimaisAfterPost();
};
