/*
 * Builds the proxy-server register: an upper list bound to the data module's shared QryProxy and a
 * lower edit panel whose boxes mirror the list's current row. The two group boxes take turns being
 * enabled. Novo, Editar or "Não" on a double-click unlock the panel and lock the list, while
 * Salvar and Cancelar reopen the query and give control back to the list. Saving goes through
 * ProxyCadastro::gravar on the module's connection. "Sim" on a double-click hands the row to
 * WebAccess::definirProxy and refreshes the in-use label. Database errors from opening, saving and
 * reopening are shown in a prompt.
 */
#include "Tfrm_ProxyCadastro.h"
#include "BotaoPadrao.h"
#include "core/ProxyCadastro.h"
#include "core/TDM.h"
#include "core/WebAccess.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/Prompt.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_ProxyCadastro::Tfrm_ProxyCadastro(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_ProxyCadastro");
    setWindowTitle(QStringLiteral("Cadastro de Servidores Proxy"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    grpDados = new QGroupBox(QStringLiteral("Servidores Proxy"), this);
    grpDados->setObjectName("grpDados");
    GridProxy = new DBGrid(grpDados);
    GridProxy->setObjectName("GridProxy");
    GridProxy->setAccessibleName(QStringLiteral("Servidores Proxy"));
    GridProxy->setSortOnTitleClick(true);
    // These field names are the ones GridProxyColEnter and GridProxyDblClick read from the query.
    GridProxy->setColumns({{"ID", "#", 30},
                           {"LOCAL", "Local", 140},
                           {"SERVIDOR", "Servidor", 160},
                           {"PORTA", "Porta", 50},
                           {"USUARIO", QString("Usuário"), 90},
                           {"SENHA", "Senha", 80}});
    btnNovo = botaoPadrao(grpDados, QStringLiteral("Novo"), "btnNovo");
    btnEditar = botaoPadrao(grpDados, QStringLiteral("Editar"), "btnEditar");
    btnExcelResultadoLista = botaoPadrao(grpDados, QStringLiteral("Excel"), "btnExcelResultadoLista");
    btnExcelResultadoLista->setToolTip(QStringLiteral("Exportar para Excel"));
    btnExcelResultadoLista->setAccessibleName(btnExcelResultadoLista->toolTip());
    auto* dicas = new QLabel(QString("Clique duas vezes num servidor para usá-lo ou editá-lo."), grpDados);
    lblProxyEmUso = new QLabel(grpDados);
    lblProxyEmUso->setObjectName("lblProxyEmUso");
    {
        auto* botoes = new QVBoxLayout;
        botoes->addWidget(btnNovo);
        botoes->addWidget(btnEditar);
        botoes->addWidget(btnExcelResultadoLista);
        botoes->addStretch(1);
        auto* l = new QGridLayout(grpDados);
        l->addWidget(GridProxy, 0, 0);
        l->addLayout(botoes, 0, 1);
        l->addWidget(dicas, 1, 0, 1, 2);
        l->addWidget(lblProxyEmUso, 2, 0, 1, 2);
    }

    grpNovo = new QGroupBox(QStringLiteral("Dados do Servidor"), this);
    grpNovo->setObjectName("grpNovo");
    edtId = Caixas::novaCaixa(grpNovo, "edtId");
    // The ID comes only from the query row, so after Novo it stays empty and btnSalvarClick's
    // toInt() turns it into 0.
    edtId->setEnabled(false);
    edtLocal = Caixas::novaMaiuscula(grpNovo, "edtLocal", 200);
    edtServidor = Caixas::novaMaiuscula(grpNovo, "edtServidor", 200);
    edtPorta = Caixas::novaCaixa(grpNovo, "edtPorta");
    Caixas::digitos(edtPorta, 5);
    edtUsuario = Caixas::novaCaixa(grpNovo, "edtUsuario", 200);
    edtSenha = Caixas::novaCaixa(grpNovo, "edtSenha", 200);
    btnSalvar = botaoPadrao(grpNovo, QStringLiteral("Salvar"), "btnSalvar");
    btnCancelar = botaoPadrao(grpNovo, QStringLiteral("Cancelar"), "btnCancelar");
    {
        auto* l = new QGridLayout(grpNovo);
        const struct {
            const char* rotulo;
            QLineEdit* caixa;
            int linha, coluna, colunas;
        } caixas[] = {{"ID", edtId, 0, 0, 1},
                      {"Local do Servidor", edtLocal, 0, 1, 3},
                      {"Servidor", edtServidor, 1, 0, 3},
                      {"Porta", edtPorta, 1, 3, 1},
                      {"Usuário", edtUsuario, 2, 0, 2},
                      {"Senha", edtSenha, 2, 2, 2}};
        for (const auto& c : caixas) {
            Caixas::rotular(l, QString::fromUtf8(c.rotulo), c.caixa, c.linha, c.coluna, c.colunas);
            c.caixa->setAccessibleName(QString::fromUtf8(c.rotulo));
        }
        auto* botoes = new QHBoxLayout;
        botoes->addStretch(1);
        botoes->addWidget(btnSalvar);
        botoes->addWidget(btnCancelar);
        l->addLayout(botoes, 6, 0, 1, 4);
        l->setColumnStretch(1, 1);
        l->setColumnStretch(2, 1);
    }
    // edtId is left out, so tabbing runs from Local through the boxes to the two buttons.
    Caixas::ordemTab({edtLocal, edtServidor, edtPorta, edtUsuario, edtSenha, btnSalvar, btnCancelar});

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grpDados, 1);
    lay->addWidget(grpNovo);

    connect(btnNovo, &QPushButton::clicked, this, &Tfrm_ProxyCadastro::btnNovoClick);
    connect(btnEditar, &QPushButton::clicked, this, &Tfrm_ProxyCadastro::btnEditarClick);
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_ProxyCadastro::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_ProxyCadastro::btnCancelarClick);
    connect(btnExcelResultadoLista, &QPushButton::clicked, this, &Tfrm_ProxyCadastro::btnExcelResultadoListaClick);
    connect(GridProxy, &DBGrid::rowDoubleClicked, this, &Tfrm_ProxyCadastro::GridProxyDblClick);
    connect(GridProxy, &DBGrid::columnEntered, this, [this](int) { GridProxyColEnter(); });

    // The form opens in browse mode, with the list usable and the panel locked.
    grpNovo->setEnabled(false);
    edtPorta->setText("0");
    if (DM) {
        GridProxy->setDataset(DM->QryProxy);
        // The boxes show the row the list is on.
        connect(DM->QryProxy, &Dataset::currentChanged, this, [this] {
            // Copying only while the list is enabled keeps an edit in progress from being
            // overwritten when the query moves, including during the reopen in btnSalvarClick and
            // btnCancelarClick.
            if (grpDados->isEnabled())
                GridProxyColEnter();
        });
        // The query belongs to the data module and may still be open from an earlier screen, so it
        // is only opened when inactive. A failure is reported and the dialog is still built.
        if (!DM->QryProxy->active()) {
            try {
                DM->QryProxy->open();
            } catch (const DbError& e) {
                Prompt::error(windowTitle(), e, this);
            }
        }
    }
    // The label shows whatever proxy WebAccess already holds at construction.
    mostrarProxyEmUso();
    resize(720, 470);
    setFixedSize(size());
}

// This also empties edtPorta, so a new entry must have its port typed before saving.
void Tfrm_ProxyCadastro::LimpaCampos()
{
    for (QLineEdit* e : {edtId, edtLocal, edtServidor, edtPorta, edtUsuario, edtSenha})
        e->clear();
}

// Clearing the boxes makes the save a new row (id 0). Locking the list also stops currentChanged
// from refilling the boxes.
void Tfrm_ProxyCadastro::btnNovoClick()
{
    LimpaCampos();
    grpNovo->setEnabled(true);
    edtLocal->setFocus();
    grpDados->setEnabled(false);
}

// The boxes keep the current row's values, ID included, so saving updates that row.
void Tfrm_ProxyCadastro::btnEditarClick()
{
    grpNovo->setEnabled(true);
    edtLocal->setFocus();
    grpDados->setEnabled(false);
}

void Tfrm_ProxyCadastro::GridProxyColEnter()
{
    Dataset* q = DM ? DM->QryProxy : nullptr;
    // Nothing is copied without an open, non-empty query positioned on a row; the boxes then keep
    // their previous text.
    if (!q || !q->active() || q->isEmpty() || q->row() < 0)
        return;
    edtId->setText(q->fieldByName("ID").asString());
    edtLocal->setText(q->fieldByName("LOCAL").asString());
    edtServidor->setText(q->fieldByName("SERVIDOR").asString());
    edtPorta->setText(q->fieldByName("PORTA").asString());
    edtUsuario->setText(q->fieldByName("USUARIO").asString());
    edtSenha->setText(q->fieldByName("SENHA").asString());
}

void Tfrm_ProxyCadastro::btnSalvarClick()
{
    if (!DM)
        return;
    // Only emptiness is checked, so a port of "0" passes. Focus goes to the first empty field:
    // with the server filled and the port blank, edtPorta gets focus.
    if (edtServidor->text().trimmed().isEmpty() || edtPorta->text().trimmed().isEmpty()) {
        Prompt::warning(windowTitle(), QString("Informe o servidor e a porta do proxy."), this);
        (edtServidor->text().trimmed().isEmpty() ? edtServidor : edtPorta)->setFocus();
        return;
    }
    ProxyCadastro::Dados d;
    // Empty or non-numeric text gives 0 through toInt().
    d.id = edtId->text().trimmed().toInt();
    d.local = edtLocal->text();
    d.servidor = edtServidor->text();
    d.porta = edtPorta->text().trimmed().toInt();
    d.usuario = edtUsuario->text();
    d.senha = edtSenha->text();
    int id = 0;
    try {
        // gravar returns the row's id, which is used to reposition the list. On error the panel
        // stays open with the typed values, so the user can retry.
        id = ProxyCadastro::gravar(*DM->Conexao, d);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    LimpaCampos();
    // The query is reopened while the list is still locked, so currentChanged is ignored. The
    // boxes are then filled explicitly once the list is enabled again.
    abrirLista(id);
    grpDados->setEnabled(true);
    GridProxy->setFocus();
    GridProxyColEnter();
    grpNovo->setEnabled(false);
}

void Tfrm_ProxyCadastro::btnCancelarClick()
{
    LimpaCampos();
    // With 0 there is no locate, so the list stays on whatever row the reopen leaves it on.
    abrirLista(0);
    grpDados->setEnabled(true);
    GridProxy->setFocus();
    GridProxyColEnter();
    grpNovo->setEnabled(false);
}

void Tfrm_ProxyCadastro::abrirLista(int idAtual)
{
    Dataset* q = DM->QryProxy;
    try {
        // Closing and reopening re-reads the table so a saved row shows up. locate runs only for a
        // nonzero id.
        q->close();
        q->open();
        if (idAtual)
            q->locate("ID", idAtual);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
}

void Tfrm_ProxyCadastro::GridProxyDblClick()
{
    Dataset* q = DM ? DM->QryProxy : nullptr;
    if (!q || !q->active() || q->isEmpty())
        return;
    // Sim is the default button.
    const Prompt::Button b = Prompt::yesNoCancel(
        QStringLiteral("Telva Informa!"),
        QString("Clique em:\r\n\r\nSim - Para usar este proxy\r\nNão - Para editar este proxy\r\nCancelar - Fazer Nada"),
        Prompt::Yes, this);
    if (b == Prompt::Yes) {
        // The proxy is taken from the query's current row, not from the boxes, so unsaved edits
        // are never applied.
        WebAccess::definirProxy({q->fieldByName("SERVIDOR").asString(), q->fieldByName("PORTA").asInteger(),
                                 q->fieldByName("USUARIO").asString(), q->fieldByName("SENHA").asString()});
        mostrarProxyEmUso();
    } else if (b == Prompt::No) {
        // The boxes already show this row through currentChanged, so the edit starts from its
        // values.
        btnEditarClick();
    }
}

void Tfrm_ProxyCadastro::mostrarProxyEmUso()
{
    const WebAccess::Proxy p = WebAccess::proxy();
    // With server PROXY1 and port 8080 the label reads "Proxy em uso: PROXY1:8080"; when
    // definido() is false it shows direct access.
    lblProxyEmUso->setText(p.definido() ? QString("Proxy em uso: %1:%2").arg(p.servidor).arg(p.porta)
                                        : QString("Proxy em uso: nenhum (acesso direto à internet)"));
}

void Tfrm_ProxyCadastro::btnExcelResultadoListaClick()
{
    // Exports the grid and QryProxy under the file name Proxy.xls. Nothing happens without the
    // data module.
    if (DM)
        DM->ExcelGrid(btnExcelResultadoLista, QStringLiteral("Proxy.xls"), windowTitle(),
                      QStringLiteral("Erro ao exportar!"), GridProxy, DM->QryProxy);
}

void Tfrm_ProxyCadastro::btnFecharClick() { close(); }
