#pragma once
#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;
class StretchedPicture;

// The main window: the menus that open every screen, the background picture and the status bar with
// the progress of long routines (announced by the data module).
class Tfrm_Principal : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_Principal(QWidget* parent = nullptr);
    ~Tfrm_Principal() override;

    // Opens one screen modally: resets the shared queries, creates the screen, shows it, frees it.
    void CriarForm(QAction* MenuEscolhido, const QString& FormularioEscolhido);
    // Shows the background picture shown least recently, and marks it shown now.
    void TratarFundo();

    QWidget* pnlFundo;
    StretchedPicture* Fundo;
    QProgressBar* BarraProgresso;    // panel 0 of the status bar
    QLabel* TextoStatus;             // panel 1 of the status bar
    QToolButton* sTitleBarItems0;    // "?" at the right end of the menu bar: the on-line manual
    QAction* mni_Novidades = nullptr;
    int alturafundo = 0;
    int alturavarnel = 0;

    // Every menu entry by its object name (for tests and for the start-up's release notes).
    QAction* acao(const QString& objectName) const { return m_acoes.value(objectName); }
    QList<QAction*> acoes() const { return m_acoes.values(); }
    // The screen class each entry opens ("" for routines).
    QString classeDaAcao(QAction* a) const { return m_classes.value(a); }
    QString ultimoFormulario() const { return m_ultimo; }

    // Menu routines.
    void mni_SairClick();
    void mni_RetornarBrincoEstoqueClick();
    void mni_DataHoraColetaClick();
    void mni_ReprocessarManejoClick();
    void mni_ManutencaoClick();
    void mni_VerificarAtualizacoesClick();
    void mni_OcultarMostrarFundoClick();
    void mni_AtualizarMunicipiosClick();
    void mni_AnimaisVivos1Click();
    void mni_InventriodeAnimais1Click();
    void mni_CotaHilton1Click();
    void mni_ColetadeDados1Click();
    // The title bar's "?": the on-line manual, at the address of Varnel.ini [Internet] Manual.
    void sTitleBarItems0Click();
    // That address; a bare host gets the manual's page appended.
    static QString enderecoManual();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QHash<QString, QAction*> m_acoes;
    QHash<QAction*, QString> m_classes;
    QString m_ultimo;
    bool m_mostrou = false;

    // The constructor by panel.
    void montarFundo();
    void montarBarraDeStatus();
    void montarMenus();
    void montarBotaoManual();
    void ligarModuloDeDados();
    void mni_RelatorioClick(bool inventario);
    void restaurarPosicao();
    void salvarPosicao();
};

extern Tfrm_Principal* frm_Principal;

// The picture shown when no background was registered.
QPixmap fundoPadrao(const QSize& size);
