#pragma once
#include "collection/pages/JanelaColeta.h"
#include <QDialog>
#include <QString>
#include <optional>

class DispositivosColeta;
class EntradaColeta;
class FilaLeituras;
class ImportacaoColeta;
class OperacoesColeta;
class ProportionalScaling;
class QLabel;

// "Coleta de Números": the window in which a field collection is made. It starts a new collection for one
// producer and farm or reopens one, keeps its settings, saves, cancels and closes it; the pages and panels
// are units of their own, and the reading of animals, the devices, the context operations and the list
// import are the work of EntradaColeta, DispositivosColeta, OperacoesColeta and ImportacaoColeta, which know the
// window only as JanelaColeta. This class makes them, wires them and keeps the window's state. Every reading of
// the devices and the keys goes through one queue (FilaLeituras) to the entry.
//
// The collection data module (DM_Coleta) is made by whoever opens the window; a window opened without one
// makes its own.
class Tfrm_ColetaCompleta : public QDialog, public JanelaColeta {
    Q_OBJECT
public:
    explicit Tfrm_ColetaCompleta(QWidget* parent = nullptr);
    ~Tfrm_ColetaCompleta() override;

    TDM_Coleta* modulo() const override { return m_modulo; }
    QWidget* widget() override { return this; }
    QString titulo() const override { return windowTitle(); }

    // The status line: notices that must not stop the reading at the chute (hidden while there is none). The
    // last reading's outcome stays until the next reading's; below it, what the sound system told (no sound
    // files, no audio output), which stands and never hides the reading's.
    QLabel* lblAvisos;
    void avisar(const QString& texto) override;
    void avisarSom(const QString& texto);

    FilaLeituras* fila;
    EntradaColeta* entrada;
    DispositivosColeta* dispositivos;
    OperacoesColeta* operacoes;
    ImportacaoColeta* importacao;

    // --- the window's state
    // The collection to reopen (none: "Novo!" starts a new one). 0 is a collection too (an older database's).
    std::optional<int> ColetaAbrir;
    bool CancelandoColeta = false; // set while the whole collection is being cancelled
    std::optional<int> ColetaAnexoXI;   // the collection just saved, whose Annex XI can be printed (none: none)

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
    QString m_avisoLeitura;
    QString m_avisoSom;

    void montar();
    void ligar();
    // An operation of the window on the collection's rows: readings wait while it runs, with its dialogs and
    // questions, and are handled after it.
    template <typename Emissor, typename Sinal, typename Membro>
    void ligarOperacao(Emissor* emissor, Sinal sinal, Membro membro);
    // Tabs, boxes and buttons that act only while a collection is open.
    void habilitarColeta(bool aberta);
    void mostrarAnexoXI();
    void mostrarAvisos();
};
