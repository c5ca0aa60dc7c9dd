/*
 * Builds and wires the parts the link and move screens share, and runs their reads and writes.
 * criarComuns makes the header, the division panel and the bottom buttons and copies their
 * pointers into this screen's own members; ligar then connects those members, so it must run after
 * criarComuns has filled them. On the first show the breeds are loaded and the screen is reset
 * through the subclass's btnCancelarClick. Reads go through ler under a wait cursor. Writes go
 * through gravar, which locks the controls behind a progress box and gives them back whenever
 * nothing was saved.
 */
#include "TelaListasLote.h"
#include "ListasLote.h"
#include "widgets/EditButton.h"
#include "widgets/ModalProgress.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>

TelaListasLote::TelaListasLote(QWidget* parent) : QDialog(parent) {}

void TelaListasLote::criarComuns(QWidget* paiDaDivisao)
{
    grpCabecalho = cabecalho.criar(this);
    edtProprietario = cabecalho.edtProprietario;
    painelDivisao = new PainelDivisao(paiDaDivisao);
    painelDivisao->setObjectName("painelDivisao");
    botoes.criar(this);
    btnSalvar = botoes.btnSalvar;
    btnNovo = botoes.btnNovo;
    btnCancelar = botoes.btnCancelar;
    btnFechar = botoes.btnFechar;
}

void TelaListasLote::ligar()
{
    connect(btnNovo, &QPushButton::clicked, this, &TelaListasLote::btnNovoClick);
    // The lambdas call the pure virtual handlers, so each click reaches the concrete screen's
    // override.
    connect(edtProprietario, &EditButton::buttonClicked, this, [this] { edtProprietarioClickBtn(); });
    connect(painelDivisao->btnSelecionar, &QPushButton::clicked, this, [this] { btnSelecionarClick(); });
    connect(painelDivisao->btnVoltar, &QPushButton::clicked, this, [this] { btnVoltarClick(); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    // Fechar closes the dialog at once, with no question about lists in progress.
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
}

void TelaListasLote::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // m_mostrado keeps FormShow to the first show, so a screen that is hidden and shown again
    // keeps its lists and does not reload the breeds.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TelaListasLote::FormShow()
{
    painelDivisao->carregarRacas();
    btnCancelarClick();
}

void TelaListasLote::btnNovoClick()
{
    grpCabecalho->setEnabled(true);
    // Novo opens the header and goes straight into the producer and farm chooser.
    edtProprietarioClickBtn();
}

bool TelaListasLote::escolherProdutor()
{
    btnCancelar->setEnabled(true);
    btnNovo->setEnabled(false);
    // With no choice the header stays open for another try.
    if (!cabecalho.escolher())
        return false;
    grpCabecalho->setEnabled(false);
    return true;
}

bool TelaListasLote::ler(const std::function<void()>& leitura)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Only DbError is caught here, and the cursor is restored on that path as well as after a
        // normal return.
        leitura();
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        Prompt::error(windowTitle(), e, this);
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

bool TelaListasLote::gravar(const QString& texto,
                            const std::function<Lotes::Gravacao(const Lotes::Progresso&)>& rotina,
                            const QString& motivo, QWidget* painel)
{
    // Nothing else can start while the save runs, a second save included.
    const bool salvarAtivo = btnSalvar->isEnabled();
    for (QWidget* w : {static_cast<QWidget*>(btnCancelar), painel, static_cast<QWidget*>(btnSalvar)})
        w->setEnabled(false);
    Lotes::Gravacao g;
    try {
        // The progress box lives only inside the try block, so it is gone before any message box
        // below opens.
        ModalProgress progresso(this, windowTitle(), texto, false);
        g = rotina([&progresso](int maximo, int posicao) { progresso.step(maximo, posicao); });
    } catch (const DbError& e) {
        // After a DbError, g keeps its defaults (gravado false, no alterados): only the error is
        // shown and the controls come back.
        Prompt::error(windowTitle(), e, this);
    }
    if (!g.gravado) {
        if (!g.alterados.isEmpty())
            Prompt::warning(windowTitle(), TelaLote::textoAlterados(g.alterados, motivo), this);
        btnCancelar->setEnabled(true);
        painel->setEnabled(true);
        btnSalvar->setEnabled(salvarAtivo);
        return false;
    }
    Prompt::information(windowTitle(), "Animais Alocados com Sucesso!", this);
    // A successful save resets the screen through the subclass's cancel handler.
    btnCancelarClick();
    return true;
}
