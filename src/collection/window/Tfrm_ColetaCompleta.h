#pragma once
#include <QByteArray>
#include <QDialog>
#include <QString>

class DispositivosColeta;
class EntradaColeta;
class ImportacaoColeta;
class OperacoesColeta;
class PaginaColeta;
class PaginaConferencia;
class PaginaConfiguracoes;
class PaginaEstoque;
class PaginaImportacao;
class PaginaResultado;
class PainelDadosColeta;
class QLabel;
class ProportionalScaling;
class QMenu;
class QTabWidget;
class TDM_Coleta;

// "Coleta de Números": the window in which a field collection is made. It starts a new collection for one
// producer and farm or reopens one, keeps its settings, saves, cancels and closes it; the pages and panels
// are units of their own, and the reading of animals, the devices, the context operations and the list
// import are the work of EntradaColeta, DispositivosColeta, OperacoesColeta and ImportacaoColeta. This class
// wires them and keeps the window's state.
//
// The collection data module (DM_Coleta) is made by whoever opens the window; a window opened without one
// makes its own.
class Tfrm_ColetaCompleta : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_ColetaCompleta(QWidget* parent = nullptr);
    ~Tfrm_ColetaCompleta() override;

    TDM_Coleta* modulo() const { return m_modulo; }

    QTabWidget* Pages;
    PaginaColeta* Page0Coleta;
    PaginaConfiguracoes* Page1Configuracoes;
    PaginaResultado* Page3Cadastros;
    PaginaResultado* Page4Alterados;
    PaginaResultado* Page5Reidentificados;
    PaginaEstoque* Page6EstoqueBrincos;
    PaginaConferencia* Page8Conferencia;
    PaginaImportacao* Page9Importacao;
    PainelDadosColeta* painelDados;
    // The status line: notices that must not stop the reading at the chute (hidden while there is none).
    QLabel* lblAvisos;
    void avisar(const QString& texto);
    QMenu* popMenuReidentificacao;

    EntradaColeta* entrada;
    DispositivosColeta* dispositivos;
    OperacoesColeta* operacoes;
    ImportacaoColeta* importacao;

    // --- the window's state
    int ColetaAbrir = 0;           // the collection to reopen (0: "Novo!" starts a new one)
    bool CancelandoColeta = false; // set while the whole collection is being cancelled
    QString ModeloBalanca;         // the scale model chosen ("" while none)
    QByteArray BufferBalanca;      // what the scale sent of a frame not yet complete
    int PesoAtual = 0;             // the weight last confirmed in the weight box
    int ColetaAnexoXI = 0;         // the collection just saved, whose Annex XI can be printed (0: none)

    // --- handlers
    void FormShow();
    void FormCloseQuery();
    void btnNovoClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void btnFecharClick();
    void edtDataColetaExit();
    void Page1ConfiguracoesExit();
    void PagesChange(int pagina);
    void btnFiltrosClick();
    void btnSomClick();
    void btnAnexoXIClick();
    // The window without a collection (IniciarTela on show; LimparTela after saving and cancelling).
    void IniciarTela();
    void LimparTela();
    // The filter and sound buttons by the switches of the settings page.
    void atualizarBotoesFiltroSom();
    // Whether the window was opened by the collection search on one collection.
    bool abertaPelaPesquisa() const { return m_pelaPesquisa; }
    // The scaling of the window's fonts and controls to the screen (null unless the scaling marker is there).
    ProportionalScaling* escala() const { return m_escala; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    TDM_Coleta* m_modulo;
    bool m_moduloProprio = false;
    bool m_mostrada = false;
    bool m_fechando = false;
    bool m_pelaPesquisa = false;
    int m_paginaAnterior = 0;
    bool m_trocandoPagina = false;
    ProportionalScaling* m_escala = nullptr;   // while the scaling marker asks for it

    void montar();
    void ligar();
    // Tabs, boxes and buttons that act only while a collection is open.
    void habilitarColeta(bool aberta);
    void mostrarAnexoXI();
};
