#pragma once
#include "InstalacaoPacote.h"
#include "core/UpdateDescription.h"
#include <QDialog>
#include <QPointer>

class HttpDownload;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// "Verificar Atualizações": reads the update description TelvaEras.INF from the address set in Varnel.ini
// ([Atualizacoes] Endereco), compares its version with this program's, and downloads the new package into
// the updates folder, checked by its size and SHA-256 digest. "Instalar" then hands a .deb package to the
// helper that installs it as administrator ("/usr/bin/pkexec <helper> <package> <size> <sha256>", see
// InstalacaoPacote), showing its output and how it ended; after an installation "Reiniciar" starts the
// updated program and the running one closes. "Instalar" is offered only when the description and the
// package both came over HTTPS with the server's certificate verified, and pkexec and the helper are
// installed where only the administrator can change them; otherwise the wizard shows the command that
// installs the package by hand, and says why.
class UpdateWizard : public QDialog {
    Q_OBJECT
public:
    explicit UpdateWizard(QWidget* parent = nullptr);
    ~UpdateWizard() override;

    enum class Pagina {
        BoasVindas,
        Verificando,
        NovaVersao,
        SemNovidade,
        Licenca,
        Download,
        Baixada,           // the package is here and checked: "Instalar", or how to install it by hand
        Instalando,        // the installer runs; its output shows as it comes
        Concluida,         // installed: "Reiniciar"
        Falha,             // the check or the download failed
        FalhaInstalacao,   // the installer failed, was refused or ran out of time: "Instalar" tries again
    };
    Pagina pagina() const { return m_pagina; }
    // The version compared with the description's (this program's unless a test sets another).
    void setVersaoAtual(const QString& v) { m_versaoAtual = v; }
    QString versaoAtual() const { return m_versaoAtual; }
    const UpdateDescription& descricao() const { return m_descricao; }
    QString arquivoBaixado() const { return m_arquivo; }
    // What "Reiniciar" starts: this program, with the arguments it was given, unless a test sets another.
    void setProgramaReiniciar(const QString& programa, const QStringList& argumentos);
    // The installer's time limit.
    void setTempoLimiteInstalacaoMs(int ms);
    // True when "Reiniciar" started the updated program: the caller then closes the running one.
    bool reiniciar() const { return m_reiniciar; }

    QStackedWidget* Paginas;
    QLabel* lblTitulo;
    QLabel* lblTexto;
    QPlainTextEdit* MemoTexto;        // what is new, the licence, the installation steps, a failure's details
    QPlainTextEdit* MemoLicenca;
    QRadioButton* rbAceito;
    QRadioButton* rbNaoAceito;
    QLabel* lblArquivoAtual;
    QProgressBar* BarraArquivo;
    QLabel* lblTotal;
    QProgressBar* BarraTotal;
    QPushButton* btnIniciar;
    QPushButton* btnObter;
    QPushButton* btnProximo;
    QPushButton* btnInstalar;
    QPushButton* btnReiniciar;
    QPushButton* btnCancelar;
    QPushButton* btnSair;

    void Iniciar();
    void ObterAtualizacao();
    void Proximo();
    void Instalar();
    void Reiniciar();
    void Cancelar();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    Pagina m_pagina = Pagina::BoasVindas;
    QString m_versaoAtual;
    UpdateDescription m_descricao;
    QString m_arquivo;
    QPointer<HttpDownload> m_download;
    InstalacaoPacote* m_instalacao;
    QString m_programa;
    QStringList m_argumentosPrograma;
    bool m_iniciou = false;
    bool m_reiniciar = false;
    bool m_descricaoSegura = false;   // the description came over HTTPS, the server's certificate verified
    bool m_pacoteSeguro = false;      // and so did the package
    QString m_textoInstalando;        // what the page says while the installer runs

    void mostrar(Pagina p, const QString& titulo, const QString& texto, const QString& memo = {});
    void falhou(const QString& titulo, const QString& texto, const QString& detalhes);
    void descricaoRecebida(const QString& arquivo, const QUrl& endereco);
    void baixarPacote();
    // The package is here and checked: what can be done with it.
    void mostrarBaixada();
    // Why the package cannot be handed to the installer from here; empty when "Instalar" can.
    QString motivoManual() const;
    bool instalavel() const { return motivoManual().isEmpty(); }
    // The package on disk is still the one checked (size and digest); the reason in Portuguese when not.
    bool pacoteConfere(QString* erro) const;
    void instalacaoTerminada(const InstalacaoPacote::Resultado& r);
};
