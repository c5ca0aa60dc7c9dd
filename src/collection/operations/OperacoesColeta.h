#pragma once
#include "collection/module/DesfazerColeta.h"
#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>

class DBGrid;
class Dataset;
class QDialog;
class QPushButton;
class EntradaColeta;
class JanelaColeta;

// What the user does to the open collection's rows and pages besides reading animals: the context menus of
// the collection grid, of the tag stock and of the re-identified list, the double clicks of the animal
// panel, the stock search, the spreadsheet exports of the pages, the following of the selected animal on the
// reconciliation page and Annex XI.
//
// Every write goes through a routine of this folder (ContextoColeta, DesfazerColeta, InsercaoColeta,
// CadastroColeta through the dialogs) in one transaction; afterwards the changed row alone is read again and
// the grid stays on the same animal.
class OperacoesColeta : public QObject {
    Q_OBJECT
public:
    OperacoesColeta(JanelaColeta& janela, EntradaColeta& entrada, QObject* parent = nullptr);

    // --- the collection grid's menu
    void mniMaisInformaes1Click();
    void mniRemoverPeso1Click();
    void mniRemoverChip1Click();
    void D1Click();                           // "Desvincular Chip"
    void mniExcluir1Click();
    void mniCancelarCadastro1Click();
    void mniCorrigirCadastro1Click();
    void mniAlterar1Click();
    void mniCancelarAlterao1Click();
    void mniReidentificar1Click();
    void mniCancelarReidentificao1Click();
    // --- the tag stock's menu and the re-identified list's menu
    void mniCadastrarAnimalcomEsteNmerodeBrinco1Click();
    void mniReidentificarcomEstenmero1Click();
    void mniCancelaresteCadastro1Click();
    void mniCancelarestaReidentificao1Click();
    // --- double clicks of the animal panel
    void lblLabel12DblClick();                // registration number
    void lblLabel14DblClick();                // rump number
    void lblLoteDblClick();                   // lot
    // --- the stock search: the user's "Buscar...", and the one a start or reopen runs
    void btnBuscarEstoqueClick();
    // False when the boxes were refused (the user was told) or the search failed.
    bool buscarEstoque();
    // --- spreadsheets of the pages
    void btnExcelAnimaisClick();
    void btnExcelCadastrosClick();
    void btnExcelAlteradosClick();
    void btnExcelReidentificadosClick();
    void btnExcelEstoqueClick();
    void btnExcelExtratosClick();
    void btnExcelExtratosAnimaisClick();
    void btnExcelFaltaExtratoClick();
    void btnExcelFaltaSistemaClick();
    // --- the reconciliation page follows the animal selected in the collection grid
    void Page8ConferenciaShow();
    // --- Annex XI of the collection numbered in the button's caption
    void btnAnexoXIClick(int idColeta);
    // --- the menus enabled by the selected rows (their tables are MenusColeta's): each time one opens, and as
    // the rows they follow change
    void ligarMenus();
    void habilitarMenuGrade();
    void habilitarMenuEstoque();
    void habilitarMenuReidentificados();

private:
    JanelaColeta* m_janela;
    EntradaColeta* m_entrada;
    void exportar(QPushButton* botao, const QString& arquivo, const QString& titulo, const QString& erro,
                  DBGrid* grade);
    static QString valorAtual(DBGrid* grade, const char* coluna);
    // Runs a write; a database failure is shown (titled as the window) and gives false.
    bool executar(const std::function<void()>& escrita);
    // Shows the animals an undo refused; true when there were any.
    bool recusou(const QList<DesfazerColeta::Pendencia>& recusados);
    void cancelarCadastro(qint64 idLinha, qint64 numero);
    // The selected collection row may take a new number; otherwise the operator is told why.
    bool podeReidentificarSelecionada();
    void reidentificar(qint64 novo);
    void cancelarReidentificacao(qint64 novo);
    void editarNumero(bool registro);
    // The animal lookup opened on the number; false (the user told why) when it cannot be read.
    bool abrirBusca(qint64 numero);
    // A collection dialog shown on the animal's lookup, which is closed afterwards.
    void comDialogo(qint64 numero, const std::function<std::unique_ptr<QDialog>()>& criar);
    // The row the dialog may have changed read again, the grid on it, and the batch lists it may have changed.
    void depoisDoDialogo(qint64 idLinha, std::initializer_list<Dataset*> listas);
};
