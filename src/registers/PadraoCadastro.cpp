/*
 * Implements the base of a single-record register dialog: a title label, a data group filled
 * through adicionar, and the Novo!/Salvar/Cancelar/Fechar row. Subclasses describe the table and
 * its boxes in members such as m_tabela, m_alias, m_colunaCodigo, m_campos and m_valoresFixos.
 * From these, montarSelect builds the select that both loading and saving run on DM->QryPrincipal.
 * On first show, a row in DM->QryPesquisa puts the dialog in edit mode and loads that record;
 * otherwise the dialog starts idle, waiting for Novo!. Saving validates and checks that the record
 * still exists, or asks about a duplicate key. It then writes the boxes inside a transaction and
 * resets or closes the form.
 */
#include "PadraoCadastro.h"
#include "CaixasUFMunicipio.h"
#include "core/TDM.h"
#include "widgets/Caixas.h"
#include "widgets/Prompt.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PadraoCadastro::PadraoCadastro(QWidget* parent) : QDialog(parent)
{
    auto* lay = new QVBoxLayout(this);
    // The title label comes first and stays hidden until definirTitulo gives it text.
    montarCabecalho(lay);
    grpDados = new QGroupBox(this);
    grpDados->setObjectName("grpDados");
    m_layoutDados = new QGridLayout(grpDados);
    lay->addWidget(grpDados, 1);
    // criarPainelBotoes fills the four button pointers by reference, so ligarBotoes must come
    // after it.
    grpDB = criarPainelBotoes(this, btnNovo, btnSalvar, btnCancelar, btnFechar);
    lay->addWidget(grpDB);
    ligarBotoes();
}

void PadraoCadastro::montarCabecalho(QVBoxLayout* lay)
{
    m_cabecalho = new QLabel(this);
    m_cabecalho->setObjectName("lblTituloBarra");
    QFont f = m_cabecalho->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    m_cabecalho->setFont(f);
    m_cabecalho->setVisible(false);
    lay->addWidget(m_cabecalho);
}

void PadraoCadastro::ligarBotoes()
{
    connect(btnNovo, &QPushButton::clicked, this, &PadraoCadastro::btnNovoClick);
    connect(btnSalvar, &QPushButton::clicked, this, &PadraoCadastro::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &PadraoCadastro::btnCancelarClick);
    connect(btnFechar, &QPushButton::clicked, this, &PadraoCadastro::btnFecharClick);
}

QWidget* PadraoCadastro::criarPainelBotoes(QWidget* pai, QPushButton*& novo, QPushButton*& salvar,
                                           QPushButton*& cancelar, QPushButton*& fechar)
{
    auto* painel = new QWidget(pai);
    painel->setObjectName("grpDB");
    auto* b = new QHBoxLayout(painel);
    b->setContentsMargins(0, 0, 0, 0);
    b->addStretch(1);
    novo = Caixas::novoBotao(painel, "btnNovo", "Novo!");
    salvar = Caixas::novoBotao(painel, "btnSalvar", "Salvar");
    cancelar = Caixas::novoBotao(painel, "btnCancelar", "Cancelar");
    fechar = Caixas::novoBotao(painel, "btnFechar", "Fechar");
    for (QPushButton* k : {novo, salvar, cancelar, fechar})
        b->addWidget(k);
    return painel;
}

void PadraoCadastro::definirTitulo(const QString& caption, const QString& tituloBarra)
{
    setWindowTitle(caption);
    m_cabecalho->setText(tituloBarra);
    // An empty bar title hides the label, leaving only the window caption.
    m_cabecalho->setVisible(!tituloBarra.isEmpty());
}

void PadraoCadastro::adicionar(const QString& rotulo, QWidget* caixa, int linha, int coluna, int colunas)
{
    Caixas::rotular(m_layoutDados, rotulo, caixa, linha, coluna, colunas);
}

bool PadraoCadastro::haLinhaDaPesquisa()
{
    // A null DM, or a search that is closed or empty, means there is no record to edit.
    return DM && DM->QryPesquisa->active() && !DM->QryPesquisa->isEmpty();
}

QString PadraoCadastro::codigoDaPesquisa() const
{
    // This read assumes DM and an open search row, which haLinhaDaPesquisa checks.
    return DM->QryPesquisa->fieldByName(m_colunaCodigo).asString();
}

void PadraoCadastro::mostrarErro(const QString& texto) { Prompt::error(windowTitle(), texto, this); }

void PadraoCadastro::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // showEvent runs on every show. The flag limits FormShow to the first one.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void PadraoCadastro::montarSelect(Dataset& q) const
{
    // Example: with alias c, code column CODIGO, box columns NOME and CIDADE, and a fixed value
    // ATIVO, the select lists c.CODIGO, c.NOME, c.CIDADE and then c.ATIVO from the table as c.
    // Only the last column has no comma.
    q.addSql(QString("select %1.%2,").arg(m_alias, m_colunaCodigo));
    // The columns of the boxes, then those every save writes without a box (they must be in the row).
    QStringList colunas;
    for (const Campo& c : m_campos)
        colunas << c.coluna;
    // A fixed column that already belongs to a box, ignoring case, is listed only once.
    for (auto it = m_valoresFixos.begin(); it != m_valoresFixos.end(); ++it)
        if (!colunas.contains(it.key(), Qt::CaseInsensitive))
            colunas << it.key();
    for (int i = 0; i < colunas.size(); ++i)
        q.addSql(QString("       %1.%2%3").arg(m_alias, colunas[i], i + 1 < colunas.size() ? "," : ""));
    q.addSql(QString("from %1 %2").arg(m_tabela, m_alias));
}

void PadraoCadastro::FormShow()
{
    // Edit mode is decided only here, and it changes what Cancelar and ValidaCampos do for the
    // rest of the dialog's life.
    m_modoEdicao = haLinhaDaPesquisa();
    if (!m_modoEdicao) {
        // With no search row the form starts idle, as after Cancelar, until Novo! is pressed.
        btnCancelarClick();
        return;
    }
    Dataset* q = DM->QryPrincipal;
    // The shared query is closed and its fields removed before the new SQL is added; ValidaCampos
    // rebuilds it the same way.
    DM->FecharQry(q);
    q->removeFields();
    montarSelect(*q);
    q->addSql(QString("where %1.%2 = :CODIGO").arg(m_alias, m_colunaCodigo));
    for (const QString& c : m_condicoesFixas)
        q->addSql("  and " + c);
    q->addSql("order by " + m_ordem);
    // The code is bound as the search row's own value, keeping its type.
    q->setParam("CODIGO", DM->QryPesquisa->fieldByName(m_colunaCodigo).value());
    q->open();
    // In edit mode only Salvar and Cancelar remain: Novo! and Fechar are hidden, and Cancelar
    // closes the form.
    btnNovo->setVisible(false);
    btnFechar->setVisible(false);
    btnCancelar->setEnabled(true);
    if (q->isEmpty()) {
        // Gone since the search: there is nothing to edit, and "Cancelar" closes the form.
        btnSalvar->setEnabled(false);
        grpDados->setEnabled(false);
        registroExcluido(QStringLiteral("Este registro não existe mais: outro usuário o excluiu."));
        return;
    }
    // The boxes are filled from the row just read.
    carregar(*q);
    btnSalvar->setEnabled(true);
    grpDados->setEnabled(true);
}

const QString& PadraoCadastro::textoRegistroExcluido()
{
    // A function-local static, built on its first call. It adds "Nada foi gravado" for the save
    // path.
    static const QString t =
        QStringLiteral("Este registro não existe mais: outro usuário o excluiu.\r\nNada foi gravado.");
    return t;
}

void PadraoCadastro::registroExcluido(const QString& texto)
{
    mostrarErro(texto);
    // The search still lists the row: read it again, as after any edit.
    try {
        // A refresh failure is shown but not rethrown, so the caller carries on either way.
        DM->QryPesquisa->refresh();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
}

void PadraoCadastro::carregar(Dataset& q)
{
    if (m_caixaCodigo)
        Caixas::definirTexto(m_caixaCodigo, q.fieldByName(m_colunaCodigo).asString());
    for (const Campo& c : m_campos) {
        // When a UF/municipality pair exists, its two columns are skipped here and set together
        // through it after the loop.
        if (m_ufMunicipio && (c.coluna == m_colunaUF || c.coluna == m_colunaCidade))
            continue;
        Caixas::definirTexto(c.caixa, q.fieldByName(c.coluna).asString());
    }
    if (m_ufMunicipio)
        m_ufMunicipio->definir(q.fieldByName(m_colunaUF).asString(), q.fieldByName(m_colunaCidade).asString());
}

void PadraoCadastro::gravar(Dataset& q)
{
    for (const Campo& c : m_campos) {
        Field& f = q.fieldByName(c.coluna);
        f.setDisplayLabel(Caixas::rotuloDe(c.caixa));   // a value the table refuses is named by its caption
        f.setAsString(Caixas::texto(c.caixa));
    }
    // Fixed values are written after the boxes, so on a column they share the fixed value is the
    // one kept.
    for (auto it = m_valoresFixos.begin(); it != m_valoresFixos.end(); ++it)
        q.fieldByName(it.key()).setValue(it.value());
}

void PadraoCadastro::LimpaCampos()
{
    if (m_caixaCodigo)
        Caixas::limpar(m_caixaCodigo);
    for (const Campo& c : m_campos)
        Caixas::limpar(c.caixa);
    if (m_ufMunicipio)
        m_ufMunicipio->limpar();
}

void PadraoCadastro::btnNovoClick()
{
    grpDados->setEnabled(true);
    btnNovo->setEnabled(false);
    btnSalvar->setEnabled(true);
    btnCancelar->setEnabled(true);
    if (m_primeiraCaixa)
        m_primeiraCaixa->setFocus();
}

void PadraoCadastro::btnCancelarClick()
{
    // In edit mode Cancelar closes the dialog instead of clearing it.
    if (m_modoEdicao) {
        close();
        return;
    }
    LimpaCampos();
    btnNovo->setEnabled(true);
    btnNovo->setFocus();
    btnCancelar->setEnabled(false);
    btnSalvar->setEnabled(false);
    grpDados->setEnabled(false);
}

void PadraoCadastro::btnFecharClick() { close(); }

bool PadraoCadastro::ValidaCampos()
{
    // The first empty required box, in m_obrigatorios order, gets the focus and stops the save. No
    // message is shown here.
    for (QWidget* w : m_obrigatorios) {
        if (Caixas::vazia(w)) {
            w->setFocus();
            return false;
        }
    }
    if (!validarDocumentos())
        return false;
    Dataset* q = DM->QryPrincipal;
    DM->FecharQry(q);
    q->removeFields();
    montarSelect(*q);
    // A code in the box looks the record up by code. Without one, a filled key box looks it up by
    // the natural key; otherwise the lookup uses a condition no row meets.
    const QString codigo = m_caixaCodigo ? Caixas::texto(m_caixaCodigo).trimmed() : QString();
    if (!codigo.isEmpty()) {
        q->addSql(QString("where %1.%2 = :CODIGO").arg(m_alias, m_colunaCodigo));
    } else if (!m_colunaChave.isEmpty() && m_caixaChave && !Caixas::vazia(m_caixaChave)) {
        q->addSql("where " + condicaoChave());
    } else {
        // No natural key to look for: a condition that finds nothing.
        q->addSql(QString("where %1.%2 is null").arg(m_alias, m_colunaCodigo));
    }
    for (const QString& c : m_condicoesFixas)
        q->addSql("  and " + c);
    q->addSql("order by " + m_ordem);
    // CHAVE is bound only when the SQL names it, which only the key branch does.
    if (!codigo.isEmpty())
        q->setParam("CODIGO", codigo.toLongLong());
    else if (q->paramNames().contains("CHAVE"))
        q->setParam("CHAVE", valorChave());
    q->open();
    // An edit whose row another user deleted would otherwise be saved as a new record with a new code.
    if ((m_modoEdicao && codigo.isEmpty()) || (!codigo.isEmpty() && q->isEmpty())) {
        registroExcluido(textoRegistroExcluido());
        return false;
    }
    if (!codigo.isEmpty())
        return true;
    if (!q->isEmpty()) {
        // No is the default answer, so a duplicate is saved only on an explicit Yes.
        return Prompt::yesNo(tituloMensagens(), m_textoDuplicado, Prompt::No, this);
    }
    return true;
}

QString PadraoCadastro::condicaoChave() const { return QString("%1.%2 = :CHAVE").arg(m_alias, m_colunaChave); }

QVariant PadraoCadastro::valorChave() const { return Caixas::texto(m_caixaChave); }

void PadraoCadastro::btnSalvarClick()
{
    if (!ValidaCampos())
        return;
    Dataset* q = DM->QryPrincipal;
    QString codigo;
    try {
        // The commit comes only after post and depoisDeSalvar. An exception from any step leaves
        // the transaction uncommitted.
        Transaction tx(*DM->Conexao);
        // QryPrincipal still holds ValidaCampos's result. An empty result appends a new row; a row
        // found, by code or by key after a Yes to the duplicate question, is edited.
        if (q->isEmpty())
            q->append();
        else
            q->edit();
        gravar(*q);
        q->post();
        depoisDeSalvar(*q);
        tx.commit();
        // The code is read after the post and commit, so a new record shows the code its row holds
        // afterwards.
        codigo = q->fieldByName(m_colunaCodigo).asString();
    } catch (const DbError& e) {
        // cancel drops the row left unposted by the failure from the dataset.
        q->cancel();
        Prompt::error(windowTitle(), e, this);
        return;
    }
    Prompt::information(tituloMensagens(), m_textoSucesso + codigo, this);
    // Cancelar resets the form for the next record, or closes it in edit mode. m_fecharAposSalvar
    // closes it in either case.
    btnCancelarClick();
    if (m_fecharAposSalvar)
        close();
}
