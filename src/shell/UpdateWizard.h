#pragma once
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
// the updates folder, checked by its size and SHA-256 digest. The running program is never replaced:
// once the package is there, the wizard tells how to install it.
class UpdateWizard : public QDialog {
    Q_OBJECT
public:
    explicit UpdateWizard(QWidget* parent = nullptr);
    ~UpdateWizard() override;

    enum class Pagina { BoasVindas, Verificando, NovaVersao, SemNovidade, Licenca, Download, Concluida, Falha };
    Pagina pagina() const { return m_pagina; }
    // The version compared with the description's (this program's unless a test sets another).
    void setVersaoAtual(const QString& v) { m_versaoAtual = v; }
    QString versaoAtual() const { return m_versaoAtual; }
    const UpdateDescription& descricao() const { return m_descricao; }
    QString arquivoBaixado() const { return m_arquivo; }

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
    QPushButton* btnCancelar;
    QPushButton* btnSair;

    void Iniciar();
    void ObterAtualizacao();
    void Proximo();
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
    bool m_iniciou = false;

    void mostrar(Pagina p, const QString& titulo, const QString& texto, const QString& memo = {});
    void falhou(const QString& titulo, const QString& texto, const QString& detalhes);
    void descricaoRecebida(const QString& arquivo, const QUrl& endereco);
    void baixarPacote();
};
