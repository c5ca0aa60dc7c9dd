/*
 * Builds a dialog that applies a chosen entry type to the animals in a range of SISBOV numbers.
 * The form has two states. In the idle state, set by btnCancelarClick, only Novo is enabled and
 * the range group is off. In the editing state, set by btnNovoClick, Salvar and Cancelar are on.
 * FormShow enters the idle state at construction and at each non-spontaneous show. btnSalvarClick
 * checks the count, the type and both numbers, then calls AtualizacaoTipoEntrada::atualizar on
 * DM's connection and reports how many animals changed. CaixasFaixaSisbov ties the two range boxes
 * to edtQTD.
 */
#include "Tfrm_AtualizarTipoEntrada.h"
#include "AtualizacaoTipoEntrada.h"
#include "core/RotinasSisbov.h"
#include "core/TDM.h"
#include "registers/FaixaSisbov.h"
#include "widgets/Caixas.h"
#include "widgets/Prompt.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

Tfrm_AtualizarTipoEntrada::Tfrm_AtualizarTipoEntrada(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_AtualizarTipoEntrada");
    setWindowTitle(QStringLiteral("Atualizar Tipo de Entrada"));
    auto* lay = new QVBoxLayout(this);

    auto* tipo = new QGridLayout;
    BoxTipoEntrada = Caixas::novaLista(this, "BoxTipoEntrada", AtualizacaoTipoEntrada::tipos());
    // No type is preselected, and btnSalvarClick refuses to save while the index is -1.
    BoxTipoEntrada->setCurrentIndex(-1);
    Caixas::rotular(tipo, QStringLiteral("Tipo da Entrada"), BoxTipoEntrada, 0, 0);
    lay->addLayout(tipo);

    grpFaixaDadosPrincipais = new QGroupBox(QStringLiteral("Lançar"), this);
    grpFaixaDadosPrincipais->setObjectName("grpFaixaDadosPrincipais");
    auto* g = new QGridLayout(grpFaixaDadosPrincipais);
    FaixaSisbov::criarCaixas(grpFaixaDadosPrincipais, edtSisbovInicial, edtSisbovFinal);
    for (QLineEdit* e : {edtSisbovInicial, edtSisbovFinal})
        e->setPlaceholderText(QStringLiteral("Números"));
    edtQTD = Caixas::novaCaixa(grpFaixaDadosPrincipais, "edtQTD");
    // edtQTD is filled by m_faixa, not typed; btnSalvarClick only uses it to tell whether a range
    // was entered.
    edtQTD->setReadOnly(true);
    edtQTD->setMaximumWidth(90);
    Caixas::rotular(g, QStringLiteral("Sisbov Inicial"), edtSisbovInicial, 0, 0);
    Caixas::rotular(g, QStringLiteral("Sisbov Final"), edtSisbovFinal, 0, 1);
    Caixas::rotular(g, QStringLiteral("QTD"), edtQTD, 0, 2);
    // The two boxes must exist before this is created, since it is handed both of them along with
    // edtQTD.
    m_faixa = new CaixasFaixaSisbov(edtSisbovInicial, edtSisbovFinal, FaixaSisbov::Variante::B, edtQTD, this);
    lay->addWidget(grpFaixaDadosPrincipais);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnNovo = Caixas::novoBotao(this, "btnNovo", QStringLiteral("Novo!"));
    btnSalvar = Caixas::novoBotao(this, "btnSalvar", QStringLiteral("Salvar"));
    btnCancelar = Caixas::novoBotao(this, "btnCancelar", QStringLiteral("Cancelar"));
    btnFechar = Caixas::novoBotao(this, "btnFechar", QStringLiteral("Fechar"));
    for (QPushButton* b : {btnNovo, btnSalvar, btnCancelar, btnFechar})
        botoes->addWidget(b);
    lay->addStretch(1);
    lay->addLayout(botoes);
    Caixas::ordemTab({BoxTipoEntrada, edtSisbovInicial, edtSisbovFinal, btnNovo, btnSalvar, btnCancelar, btnFechar});

    connect(btnNovo, &QPushButton::clicked, this, &Tfrm_AtualizarTipoEntrada::btnNovoClick);
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_AtualizarTipoEntrada::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_AtualizarTipoEntrada::btnCancelarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    // Called here as well as from showEvent, so the form is already in the idle state before it is
    // first shown.
    FormShow();
    resize(520, 200);
}

void Tfrm_AtualizarTipoEntrada::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimized window. Only
    // shows made by the application reset the form, so restoring the window keeps what was typed.
    if (!e->spontaneous())
        FormShow();
}

void Tfrm_AtualizarTipoEntrada::FormShow() { btnCancelarClick(); }

void Tfrm_AtualizarTipoEntrada::LimparCampos()
{
    edtSisbovInicial->clear();
    edtSisbovFinal->clear();
    // "0" is the value btnSalvarClick takes as meaning that no range was entered.
    edtQTD->setText(QStringLiteral("0"));
}

void Tfrm_AtualizarTipoEntrada::btnCancelarClick()
{
    LimparCampos();
    btnNovo->setEnabled(true);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    grpFaixaDadosPrincipais->setEnabled(false);
    btnNovo->setFocus();
}

void Tfrm_AtualizarTipoEntrada::btnNovoClick()
{
    LimparCampos();
    btnNovo->setEnabled(false);
    btnSalvar->setEnabled(true);
    btnCancelar->setEnabled(true);
    grpFaixaDadosPrincipais->setEnabled(true);
    edtSisbovInicial->setFocus();
}

qint64 Tfrm_AtualizarTipoEntrada::numeroDaCaixa(QLineEdit* caixa)
{
    const QString t = caixa->text();
    // Accepts only text of exactly 15 characters that are all digits (SoNumeros gives the text
    // back unchanged) and pass SisbovValido. A 14-digit entry, or one holding spaces or dots,
    // falls through to the error. The caller takes 0 as the failure mark.
    if (t.size() == 15 && RotinasSisbov::SoNumeros(t) == t && RotinasSisbov::SisbovValido(t))
        return t.toLongLong();
    Prompt::error(windowTitle(), QStringLiteral("Nº Sisbov Incorreto!"), this);
    caixa->setFocus();
    return 0;
}

void Tfrm_AtualizarTipoEntrada::btnSalvarClick()
{
    // An empty count or "0" means no range; the focus goes to the first box without a message.
    if (edtQTD->text().trimmed().isEmpty() || edtQTD->text().trimmed() == QLatin1String("0")) {
        edtSisbovInicial->setFocus();
        return;
    }
    if (BoxTipoEntrada->currentIndex() < 0) {
        BoxTipoEntrada->setFocus();
        return;
    }
    // The boxes are read as they stand now: one changed after the count must still hold a whole number.
    const qint64 inicial = numeroDaCaixa(edtSisbovInicial);
    if (inicial == 0)
        return;
    const qint64 final_ = numeroDaCaixa(edtSisbovFinal);
    if (final_ == 0)
        return;
    qint64 alterados = 0;
    try {
        // The combo index starts at 0 and the type passed is index + 1, so the first item is type
        // 1. The order of AtualizacaoTipoEntrada::tipos() therefore fixes the stored values.
        alterados = AtualizacaoTipoEntrada::atualizar(*DM->Conexao, inicial, final_, BoxTipoEntrada->currentIndex() + 1);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    // The form stays in the editing state so the range can be corrected.
    if (alterados == 0) {
        Prompt::information(windowTitle(),
                            QStringLiteral("Nenhum animal cadastrado na faixa informada: nada foi alterado."), this);
        return;
    }
    Prompt::plain(windowTitle(),
                  QStringLiteral("Animais Atualizados com Sucesso, Favor Conferir!\r\n\r\nAnimais atualizados: %1")
                      .arg(alterados),
                  this);
    // Only a successful change clears the fields and returns to the idle state.
    btnCancelarClick();
}
