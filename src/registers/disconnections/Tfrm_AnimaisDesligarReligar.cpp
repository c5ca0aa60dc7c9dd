/*
 * Runs the disconnection and reconnection screen. "Novo!" picks the operation through two yes/no
 * questions, then a producer-and-farm choice fills the header. Each of the three source panels
 * (collection, range, text file) loads its counts and animal list through
 * `DesligarReligar::contar` and `listar` into its own `Carregada` and `Dataset`. Adding a source
 * clears the other two, so "Salvar" finds at most one source with counts. "Salvar" then asks for
 * confirmation, recounts the dead animals for a reconnection, and calls `gravar` behind a progress
 * box that can be cancelled. Both "Cancelar" and a successful save reset the screen through
 * `btnCancelarClick`.
 */
#include "Tfrm_AnimaisDesligarReligar.h"
#include "core/TDM.h"
#include "platform/SpecialFolders.h"
#include "registers/FaixaSisbov.h"
#include "reports/EscolhaEraProdutor.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include "widgets/ModalProgress.h"
#include "widgets/Prompt.h"
#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

using namespace DesligarReligar;

namespace {

// The background of a row whose STATUS is 1.
const QColor kVerdeDinheiro(0xC0, 0xDC, 0xC0);
// The background of a row with any other STATUS, including none.
const QColor kAzulCeu(0xA6, 0xCA, 0xF0);

// The header and collection boxes are filled by code, never typed into.
QLineEdit* caixaFixa(QWidget* pai, const char* nome)
{
    auto* e = Caixas::novaCaixa(pai, nome);
    e->setReadOnly(true);
    return e;
}

// A source with no animals counts as not loaded. For example, a range that matches nothing leaves
// 0 and 0, and "Salvar" then reports that no animal was given.
bool temContagem(const DesligarReligar::Contagem& c) { return c.vivos != 0 || c.inativos != 0; }

} // namespace

Tfrm_AnimaisDesligarReligar::Tfrm_AnimaisDesligarReligar(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_AnimaisDesligarReligar");
    setWindowTitle(QStringLiteral("Desligar ou Religar Animais"));
    auto* lay = new QVBoxLayout(this);

    // The operation only shows what "Novo!" asked; the user never picks it here.
    auto* topo = new QHBoxLayout;
    // The group is disabled, so the radio buttons only show what `operacaoEscolhida` set.
    rgOperacao = new QGroupBox(QStringLiteral("Operação"), this);
    rgOperacao->setObjectName("rgOperacao");
    auto* ops = new QVBoxLayout(rgOperacao);
    rbReligar = new QRadioButton(QStringLiteral("Religar os Inativos"), rgOperacao);
    rbReligar->setObjectName("rbReligar");
    rbDesligar = new QRadioButton(QStringLiteral("Inativar os Vivos"), rgOperacao);
    rbDesligar->setObjectName("rbDesligar");
    ops->addWidget(rbReligar);
    ops->addWidget(rbDesligar);
    // Ids 0 (reconnect) and 1 (disconnect) are what `operacao()` returns and what
    // `operacaoEscolhida` takes.
    m_operacoes = new QButtonGroup(this);
    m_operacoes->addButton(rbReligar, 0);
    m_operacoes->addButton(rbDesligar, 1);
    rgOperacao->setEnabled(false);
    topo->addWidget(rgOperacao);

    grpCabecalho = new QGroupBox(QStringLiteral("Dados Principais"), this);
    grpCabecalho->setObjectName("grpCabecalho");
    {
        auto* g = new QGridLayout(grpCabecalho);
        edtNProprietario = caixaFixa(grpCabecalho, "edtNProprietario");
        edtCGC = caixaFixa(grpCabecalho, "edtCGC");
        edtProprietario = caixaFixa(grpCabecalho, "edtProprietario");
        edtNPropriedade = caixaFixa(grpCabecalho, "edtNPropriedade");
        edtIDSisbov = caixaFixa(grpCabecalho, "edtIDSisbov");
        edtPropriedade = caixaFixa(grpCabecalho, "edtPropriedade");
        edtNProprietario->setMaximumWidth(70);
        edtNPropriedade->setMaximumWidth(70);
        Caixas::rotular(g, "#", edtNProprietario, 0, 0);
        Caixas::rotular(g, "CPF/CNPJ", edtCGC, 0, 1);
        Caixas::rotular(g, QStringLiteral("Proprietário"), edtProprietario, 0, 2);
        Caixas::rotular(g, "#", edtNPropriedade, 1, 0);
        Caixas::rotular(g, "ID Sisbov", edtIDSisbov, 1, 1);
        Caixas::rotular(g, "Propriedade Rural", edtPropriedade, 1, 2);
        // Two boxes read "#": each says whose code it holds.
        Caixas::nomear(edtNProprietario, QStringLiteral("# Proprietário"));
        Caixas::nomear(edtNPropriedade, QStringLiteral("# Propriedade"));
        g->setColumnStretch(2, 1);
    }
    // The header is filled only from the producer choice in `btnNovoClick`.
    grpCabecalho->setEnabled(false);
    topo->addWidget(grpCabecalho, 1);
    lay->addLayout(topo);

    auto* fontes = new QHBoxLayout;
    // ---------------------------------------------------------------- collection
    grpColeta = montarFonte(QStringLiteral("Por Coleta Sem Comunicado"), "grpColeta", "Coleta", lblVivosColeta, lblInativosColeta,
                            GridColeta, QryAnimaisColeta, true);
    {
        // `montarFonte` gives each group a `QGridLayout`, using rows 3 to 5 for the grid and
        // counts; rows 0 to 2 are left for the source's own boxes and button.
        auto* g = static_cast<QGridLayout*>(grpColeta->layout());
        edtDataColeta = new EditButton(grpColeta);
        edtDataColeta->setObjectName("edtDataColeta");
        edtDataColeta->setReadOnly(true);
        edtNColeta = caixaFixa(grpColeta, "edtNColeta");
        edtQTDColeta = caixaFixa(grpColeta, "edtQTDColeta");
        Caixas::rotular(g, "Data da Coleta", edtDataColeta, 0, 0);
        Caixas::rotular(g, "#", edtNColeta, 0, 1);
        Caixas::rotular(g, "QTD", edtQTDColeta, 0, 2);
        Caixas::nomear(edtNColeta, QStringLiteral("# Coleta"));
        edtDataColeta->nomearBotaoPelaCaixa(QStringLiteral("Coleta"));
        btnColeta = Caixas::novoBotao(grpColeta, "btnColeta", "Adicionar!");
        btnColeta->setAccessibleName(QStringLiteral("Adicionar Coleta"));
        g->addWidget(btnColeta, 2, 0, 1, 3);
    }
    fontes->addWidget(grpColeta, 1);

    // ---------------------------------------------------------------- range
    grpFaixa = montarFonte(QStringLiteral("Por Faixa de Animais Inativos"), "grpFaixa", "Faixa", lblVivosFaixa, lblInativosFaixa,
                           GridFaixa, QryAnimaisFaixa, false);
    {
        auto* g = static_cast<QGridLayout*>(grpFaixa->layout());
        edtSisbovInicial = Caixas::novaCaixa(grpFaixa, "edtSisbovInicial");
        edtSisbovFinal = Caixas::novaCaixa(grpFaixa, "edtSisbovFinal");
        // Digits and spaces only, at most 15 characters. `btnFaixaClick` strips everything but the
        // digits before converting.
        for (QLineEdit* e : {edtSisbovInicial, edtSisbovFinal})
            Caixas::permitidos(e, QStringLiteral("0123456789 "), 15);
        Caixas::rotular(g, "Sisbov Inicial", edtSisbovInicial, 0, 0, 2);
        Caixas::rotular(g, "Sisbov Final", edtSisbovFinal, 0, 2);
        faixaSisbov = new CaixasFaixaSisbov(edtSisbovInicial, edtSisbovFinal, FaixaSisbov::Variante::D, nullptr, this);
        btnFaixa = Caixas::novoBotao(grpFaixa, "btnFaixa", "Adicionar!");
        btnFaixa->setAccessibleName(QStringLiteral("Adicionar Faixa"));
        g->addWidget(btnFaixa, 2, 0, 1, 3);
    }
    fontes->addWidget(grpFaixa, 1);

    // ---------------------------------------------------------------- file
    grpListaArquivo = montarFonte(QStringLiteral("Por Lista em Um Arquivo TXT"), "grpListaArquivo", "Arquivo", lblVivosArquivo,
                                  lblInativosArquivo, GridArquivo, QryAnimaisArquivo, true);
    {
        auto* g = static_cast<QGridLayout*>(grpListaArquivo->layout());
        edtArquivo = new EditButton(grpListaArquivo);
        edtArquivo->setObjectName("edtArquivo");
        edtArquivo->setReadOnly(true);
        edtArquivo->setPlaceholderText(QStringLiteral("Clique no Botão para Pesquisar"));
        edtArquivo->setButtonHint(QStringLiteral("Procurar Arquivo"));
        Caixas::rotular(g, "Local do Arquivo", edtArquivo, 0, 0, 3);
        btnArquivoTXT = Caixas::novoBotao(grpListaArquivo, "btnArquivoTXT", "Adicionar!");
        btnArquivoTXT->setAccessibleName(QStringLiteral("Adicionar Arquivo"));
        g->addWidget(btnArquivoTXT, 2, 0, 1, 3);
    }
    fontes->addWidget(grpListaArquivo, 1);
    lay->addLayout(fontes, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnNovo = Caixas::novoBotao(this, "btnNovo", "Novo!");
    btnSalvar = Caixas::novoBotao(this, "btnSalvar", "Salvar");
    btnCancelar = Caixas::novoBotao(this, "btnCancelar", "Cancelar");
    btnFechar = Caixas::novoBotao(this, "btnFechar", "Fechar");
    for (QPushButton* b : {btnNovo, btnSalvar, btnCancelar, btnFechar})
        botoes->addWidget(b);
    lay->addLayout(botoes);

    connect(btnNovo, &QPushButton::clicked, this, &Tfrm_AnimaisDesligarReligar::btnNovoClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_AnimaisDesligarReligar::btnCancelarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_AnimaisDesligarReligar::btnSalvarClick);
    connect(edtDataColeta, &EditButton::buttonClicked, this, &Tfrm_AnimaisDesligarReligar::edtDataColetaClickBtn);
    connect(btnColeta, &QPushButton::clicked, this, &Tfrm_AnimaisDesligarReligar::btnColetaClick);
    connect(btnFaixa, &QPushButton::clicked, this, &Tfrm_AnimaisDesligarReligar::btnFaixaClick);
    connect(edtArquivo, &EditButton::buttonClicked, this, &Tfrm_AnimaisDesligarReligar::edtArquivoClickBtn);
    connect(btnArquivoTXT, &QPushButton::clicked, this, &Tfrm_AnimaisDesligarReligar::btnArquivoTXTClick);
    resize(1150, 680);
}

// Creates the group, an open three-field `Dataset`, a grid over it, and the two count labels, and
// hands them back through the reference parameters. The situation column is shown only when
// `comSituacao` is set, so the range panel lists numbers alone.
QGroupBox* Tfrm_AnimaisDesligarReligar::montarFonte(const QString& titulo, const char* nome, const QString& sufixo,
                                                    QLabel*& vivos,
                                                    QLabel*& inativos, DBGrid*& grade, Dataset*& lista,
                                                    bool comSituacao)
{
    auto* grupo = new QGroupBox(titulo, this);
    grupo->setObjectName(nome);
    auto* g = new QGridLayout(grupo);

    lista = new Dataset(this);
    lista->name = "QryAnimais" + sufixo;
    lista->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, QStringLiteral("Nº Sisbov"));
    lista->addFieldDef("STATUS", FieldType::Integer);
    lista->addFieldDef("SITUACAO", FieldType::String, 50, QStringLiteral("Situação"));
    lista->open();
    DM->QryPesquisaAfterOpen(*lista);   // the numbers shown as every grid shows them

    auto* painel = new GridPanel(grupo);
    grade = painel->grid();
    grade->setObjectName("Grid" + sufixo);
    grade->setDataset(lista);
    QList<DatasetModel::Column> colunas{{"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 165}};
    if (comSituacao)
        colunas << DatasetModel::Column{"SITUACAO", QStringLiteral("Situação"), 110};
    grade->setColumns(colunas);
    grade->setAccessibleName(QStringLiteral("Animais ") + titulo);
    // Living animals green, every other status blue.
    Dataset* d = lista;
    // STATUS is looked up by name at each call. A null status reads as 0, so an animal with no
    // status is painted blue.
    grade->setCellStyle([d](int row, const Field&, int role) -> QVariant {
        if (role != Qt::BackgroundRole)
            return {};
        const Field* s = d->findField("STATUS");
        return s && d->valueAt(row, s->index()).toInt() == 1 ? kVerdeDinheiro : kAzulCeu;
    });
    // The panel's count follows resets, inserts and removals of the list.
    connect(lista, &Dataset::rowsReset, painel, &GridPanel::updateCount);
    for (auto sinal : {&Dataset::rowInserted, &Dataset::rowRemoved})
        connect(lista, sinal, painel, &GridPanel::updateCount);
    painel->updateCount();
    g->addWidget(painel, 3, 0, 1, 3);
    g->setRowStretch(3, 1);

    vivos = new QLabel("0", grupo);
    inativos = new QLabel("0", grupo);
    vivos->setObjectName("lblVivos" + sufixo);
    inativos->setObjectName("lblInativos" + sufixo);
    auto* rv = new QLabel(QStringLiteral("Nº de Animais Vivos:"), grupo);
    auto* ri = new QLabel(QStringLiteral("Nº de Animais Inativos:"), grupo);
    rv->setBuddy(vivos);
    ri->setBuddy(inativos);
    g->addWidget(rv, 4, 0, 1, 2);
    g->addWidget(vivos, 4, 2);
    g->addWidget(ri, 5, 0, 1, 2);
    g->addWidget(inativos, 5, 2);
    return grupo;
}

// `FormShow` runs only on the first show, so showing the dialog again does not reset an operation
// in progress.
void Tfrm_AnimaisDesligarReligar::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void Tfrm_AnimaisDesligarReligar::FormShow() { btnCancelarClick(); }

// -1 while no radio button is checked, which is the state after `LimparOperacao`.
int Tfrm_AnimaisDesligarReligar::operacao() const { return m_operacoes->checkedId(); }

void Tfrm_AnimaisDesligarReligar::operacaoEscolhida(int indice)
{
    // Turning exclusivity off is the only way to uncheck a button of an exclusive group; it is
    // turned back on at once.
    if (indice < 0) {
        // A group keeps one button on; letting it go lets both go off.
        m_operacoes->setExclusive(false);
        rbReligar->setChecked(false);
        rbDesligar->setChecked(false);
        m_operacoes->setExclusive(true);
        return;
    }
    (indice == 0 ? rbReligar : rbDesligar)->setChecked(true);
}

// The questions are asked in order. Yes to the first picks reconnection; No then Yes picks
// disconnection; two Noes show an error and leave `operacao()` at -1, so nothing else happens. If
// the producer choice is then refused, the operation stays checked while the sources stay
// disabled, and the next "Novo!" asks again.
void Tfrm_AnimaisDesligarReligar::btnNovoClick()
{
    const QString titulo = windowTitle();
    const QString cuidado = QStringLiteral("Esta operação requer cuidados!\r\n\r\n");
    auto pergunta = [&](const QString& texto) {
        Prompt::Request r;
        r.kind = Prompt::Kind::Warning;
        r.title = titulo;
        r.text = cuidado + texto;
        r.buttons = Prompt::Yes | Prompt::No;
        r.defaultButton = Prompt::Yes;
        return Prompt::show(r, this) == Prompt::Yes;
    };
    if (pergunta(QStringLiteral("Você deseja Religar animais que estão desligados no Sistema?")))
        operacaoEscolhida(0);
    else if (pergunta(QStringLiteral("Você deseja Desligar animais que estão vivos no Sistema?")))
        operacaoEscolhida(1);
    else
        Prompt::error(titulo, QStringLiteral("Não foi Possível Constatar a Necessidade do Usuário!"), this);
    if (operacao() < 0)
        return;

    DM->FecharQrys();
    DM->Repasse.SomenteCertificadas = "S";
    if (!escolherEraProdutor())
        return;
    // The header boxes are filled from `DM->QryConsulta` as the producer choice left it.
    // `fonteBase` later reads the two codes from them.
    CaixasEraProdutor{edtNProprietario, edtCGC, edtProprietario, edtNPropriedade, edtIDSisbov, edtPropriedade}.preencher(
        *DM->QryConsulta);
    for (QGroupBox* g : {grpColeta, grpFaixa, grpListaArquivo})
        g->setEnabled(true);
    btnNovo->setEnabled(false);
    btnSalvar->setEnabled(true);
    btnCancelar->setEnabled(true);
    edtSisbovInicial->setFocus();
}

// Locks the screen back to its starting state and clears the header, the operation and all three
// sources. `FormShow` and a successful save both come here.
void Tfrm_AnimaisDesligarReligar::btnCancelarClick()
{
    grpCabecalho->setEnabled(false);
    for (QGroupBox* g : {grpColeta, grpFaixa, grpListaArquivo})
        g->setEnabled(false);
    btnCancelar->setEnabled(false);
    btnSalvar->setEnabled(false);
    btnNovo->setEnabled(true);
    LimparOperacao();
    btnNovo->setFocus();
}

// The codes come from the header boxes; an empty box gives 0.
DesligarReligar::Fonte Tfrm_AnimaisDesligarReligar::fonteBase(Origem origem) const
{
    Fonte f;
    f.origem = origem;
    f.codPropriedade = edtNPropriedade->text().toInt();
    f.codProprietario = edtNProprietario->text().toInt();
    return f;
}

// The count and the list are both read before anything on screen changes, so a database error
// keeps the previous load and returns false. A status of 0 is stored as null, so that row has no
// STATUS value.
bool Tfrm_AnimaisDesligarReligar::carregar(Carregada& c, const Fonte& fonte, Dataset* lista, QLabel* vivos,
                                           QLabel* inativos)
{
    QList<Animal> animais;
    Contagem contagem;
    try {
        contagem = contar(*DM->Conexao, fonte);
        animais = listar(*DM->Conexao, fonte);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return false;
    }
    c.fonte = fonte;
    c.contagem = contagem;
    vivos->setText(QString::number(contagem.vivos));
    inativos->setText(QString::number(contagem.inativos));
    lista->emptyTable();
    for (const Animal& a : animais)
        lista->appendRecord({qlonglong(a.nroSisbov), a.status ? QVariant(a.status) : QVariant(), a.situacao});
    lista->first();
    return true;
}

void Tfrm_AnimaisDesligarReligar::limpar(Carregada& c, Dataset* lista, QLabel* vivos, QLabel* inativos)
{
    // An empty `Carregada` has zero counts, so `temContagem` no longer finds this source.
    c = Carregada{};
    vivos->setText("0");
    inativos->setText("0");
    lista->emptyTable();
}

void Tfrm_AnimaisDesligarReligar::LimparColeta()
{
    // `edtDataColeta` is cast so the initializer list has a single element type.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edtDataColeta), edtNColeta, edtQTDColeta})
        e->clear();
    limpar(m_coleta, QryAnimaisColeta, lblVivosColeta, lblInativosColeta);
}

void Tfrm_AnimaisDesligarReligar::LimparFaixa()
{
    edtSisbovInicial->clear();
    edtSisbovFinal->clear();
    limpar(m_faixa, QryAnimaisFaixa, lblVivosFaixa, lblInativosFaixa);
}

void Tfrm_AnimaisDesligarReligar::LimparArquivo()
{
    edtArquivo->clear();
    limpar(m_arquivo, QryAnimaisArquivo, lblVivosArquivo, lblInativosArquivo);
}

void Tfrm_AnimaisDesligarReligar::LimparOperacao()
{
    for (QLineEdit* e : {edtNProprietario, edtCGC, edtProprietario, edtNPropriedade, edtIDSisbov, edtPropriedade})
        e->clear();
    operacaoEscolhida(-1);
    LimparColeta();
    LimparFaixa();
    LimparArquivo();
}

// The filters go to the query screen through `DM->Repasse` and are cleared afterwards. A result is
// used only if the query is open, not empty and has ID_COLETA; otherwise the collection boxes and
// the loaded collection are cleared.
void Tfrm_AnimaisDesligarReligar::edtDataColetaClickBtn()
{
    DM->Repasse.FiltroProprietario = edtNProprietario->text();
    DM->Repasse.FiltroPropriedade = edtNPropriedade->text();
    DM->Repasse.FiltroColetaOpcoes.clear();
    // A stale result must not read as a choice.
    DM->QryConsulta->close();
    {
        // The query screen is deleted as soon as its modal run ends, before its result is read.
        std::unique_ptr<QDialog> consulta(FormRegistry::create(QStringLiteral("Tfrm_ColetaConsulta")));
        ModalForms::exec(consulta.get());
    }
    const Dataset* q = DM->QryConsulta;
    if (q->active() && !q->isEmpty() && q->findField("ID_COLETA")) {
        edtNColeta->setText(q->fieldByName("ID_COLETA").asString());
        const Field* data = q->findField("DATA");
        edtDataColeta->setText(data ? data->value().toDate().toString("dd/MM/yyyy") : QString());
        const Field* qtd = q->findField("QTD_ANIMAIS");
        edtQTDColeta->setText(qtd ? qtd->asString() : QString());
    } else {
        LimparColeta();
    }
    DM->Repasse.FiltroProprietario.clear();
    DM->Repasse.FiltroPropriedade.clear();
    DM->Repasse.FiltroColetaOpcoes.clear();
}

// Only a collection number that is present is checked. The other two sources are cleared before
// loading, which keeps a single source loaded.
void Tfrm_AnimaisDesligarReligar::btnColetaClick()
{
    if (edtNColeta->text().trimmed().isEmpty()) {
        Prompt::error(windowTitle(), QStringLiteral("Localize uma Coleta Primeiro!"), this);
        edtDataColeta->setFocus();
        return;
    }
    LimparFaixa();
    LimparArquivo();
    Fonte f = fonteBase(Origem::Coleta);
    f.idColeta = edtNColeta->text().toInt();
    carregar(m_coleta, f, QryAnimaisColeta, lblVivosColeta, lblInativosColeta);
}

// A range with an empty end is ignored without a message. If the final end is smaller, the values
// and the box texts are swapped: 200 to 100 becomes 100 to 200 in the boxes too.
void Tfrm_AnimaisDesligarReligar::btnFaixaClick()
{
    if (edtSisbovInicial->text().trimmed().isEmpty() || edtSisbovFinal->text().trimmed().isEmpty())
        return;
    // A box still holding an invalid number is refused here, as leaving it would.
    if (!faixaSisbov->sairInicial() || !faixaSisbov->sairFinal())
        return;
    LimparColeta();
    LimparArquivo();
    qint64 inicial = RotinasSisbov::SoNumeros(edtSisbovInicial->text()).toLongLong();
    qint64 final_ = RotinasSisbov::SoNumeros(edtSisbovFinal->text()).toLongLong();
    if (final_ < inicial) {
        std::swap(inicial, final_);
        const QString t = edtSisbovInicial->text();
        edtSisbovInicial->setText(edtSisbovFinal->text());
        edtSisbovFinal->setText(t);
    }
    Fonte f = fonteBase(Origem::Faixa);
    f.inicial = inicial;
    f.final_ = final_;
    carregar(m_faixa, f, QryAnimaisFaixa, lblVivosFaixa, lblInativosFaixa);
}

void Tfrm_AnimaisDesligarReligar::edtArquivoClickBtn()
{
    const QString arquivo = FileDialogs::openFile(QStringLiteral("Abrir"), SpecialFolders::desktop(),
                                                  QStringLiteral("Arquivo de Texto (*.txt);;Todos os Arquivos (*)"),
                                                  this);
    if (!arquivo.isEmpty())
        edtArquivo->setText(arquivo);
}

// Another source is cleared only after a path is present. The loaded file source is replaced only
// when reading and parsing succeed; otherwise the previous load remains.
void Tfrm_AnimaisDesligarReligar::btnArquivoTXTClick()
{
    const QString caminho = edtArquivo->text();
    if (caminho.isEmpty())
        return;
    LimparColeta();
    LimparFaixa();
    edtArquivo->setText(caminho);
    QFile arquivo(caminho);
    // The size on disk is checked before the file is read, so an oversized file is refused without
    // reading it.
    if (QFileInfo(caminho).size() > kTamanhoMaximoArquivo) {
        Prompt::error(windowTitle(),
                      QStringLiteral("O arquivo tem mais de %1 MB: não parece uma lista de números Sisbov.")
                          .arg(kTamanhoMaximoArquivo / (1024 * 1024)),
                      this);
        return;
    }
    if (!arquivo.open(QIODevice::ReadOnly)) {
        Prompt::error(windowTitle(), QStringLiteral("Não foi possível abrir o arquivo:\r\n") + caminho, this);
        return;
    }
    // At most the limit plus one byte is read. A file that grew past the limit after the check is
    // then still refused by `lerArquivo`.
    const QByteArray conteudo = arquivo.read(kTamanhoMaximoArquivo + 1);
    ListaArquivo lista;
    try {
        lista = lerArquivo(conteudo);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    if (lista.numeros.isEmpty()) {
        Prompt::error(windowTitle(), QStringLiteral("Nenhum número Sisbov válido foi encontrado no arquivo."), this);
        return;
    }
    Fonte f = fonteBase(Origem::Arquivo);
    f.numeros = lista.numeros;
    // The file's bytes travel with the source, so `gravar` stores them in the header.
    f.arquivo = conteudo;
    carregar(m_arquivo, f, QryAnimaisArquivo, lblVivosArquivo, lblInativosArquivo);
}

// The first source with counts is used; after the clearing done by each "Adicionar!" there is at
// most one. The counts checked here are those from load time, and `gravar` checks them again
// inside its transaction.
void Tfrm_AnimaisDesligarReligar::btnSalvarClick()
{
    const QString titulo = windowTitle();
    const Carregada* fonte = nullptr;
    for (const Carregada* c : {&m_coleta, &m_faixa, &m_arquivo})
        if (temContagem(c->contagem)) {
            fonte = c;
            break;
        }
    if (!fonte) {
        Prompt::error(titulo, QStringLiteral("Não há nenhuma animal informado para realizar a operação!"), this);
        return;
    }
    if (!Prompt::yesNo(titulo,
                       QStringLiteral("Atenção! O Uso deste recurso pode causar riscos à integridade das informações "
                                      "apresentadas!\r\n\r\nSaiba que o Sistema não se responsabiliza pelo mau uso ou "
                                      "falta de senso!\r\n\r\nDeseja continuar mesmo assim?"),
                       Prompt::Yes, this))
        return;
    // Id 0 is reconnection; a disconnection skips the dead-animal confirmation.
    const bool religar = operacao() == 0;
    if (religar && fonte->contagem.inativos == 0) {
        Prompt::error(titulo, QStringLiteral("Não há animais inativos para religar!"), this);
        return;
    }
    if (!religar && fonte->contagem.vivos == 0) {
        Prompt::error(titulo, QStringLiteral("Não há animais vivos para desligar!"), this);
        return;
    }
    // A reconnection brings dead and slaughtered animals back to life too (the way a wrongly recorded death
    // is undone): the user says so knowing how many, counted now.
    int mortos = 0;
    if (religar) {
        try {
            // The dead animals are counted now, not at load time. `gravar` refuses the save if its
            // own count at save time is different.
            mortos = contar(*DM->Conexao, fonte->fonte).mortosOuAbatidos;
        } catch (const DbError& e) {
            Prompt::error(titulo, e, this);
            return;
        }
        if (mortos > 0) {
            Prompt::Request r;
            r.kind = Prompt::Kind::Warning;
            r.title = titulo;
            r.text = (mortos == 1 ? QStringLiteral("1 dos animais a religar está registrado como morto ou abatido e "
                                                   "voltará a constar como vivo.")
                                  : QStringLiteral("%1 dos animais a religar estão registrados como mortos ou abatidos "
                                                   "e voltarão a constar como vivos.")
                                        .arg(mortos)) +
                     QStringLiteral("\r\n\r\nDeseja continuar?");
            r.buttons = Prompt::Yes | Prompt::No;
            // No is the default, so pressing Enter does not revive dead animals.
            r.defaultButton = Prompt::No;
            if (Prompt::show(r, this) != Prompt::Yes)
                return;
        }
    }

    Resultado r;
    try {
        // The progress box exists only while `gravar` runs. Its cancel flag is what `gravar` polls
        // to stop.
        ModalProgress progresso(this, titulo, QStringLiteral("Gravando a operação..."));
        r = gravar(
            *DM->Conexao, religar ? Operacao::Religar : Operacao::Desligar, fonte->fonte, mortos,
            [&](int maximo, int posicao) { progresso.step(maximo, posicao); }, [&] { return progresso.canceled(); });
    } catch (const DbError& e) {
        Prompt::error(titulo, e, this);
        return;
    }
    // A cancelled save wrote nothing, so the loaded source stays for another try.
    if (r.cancelado) {
        Prompt::information(titulo, QStringLiteral("Operação cancelada: nada foi gravado."), this);
        return;
    }
    Prompt::information(titulo,
                        QStringLiteral("Operação Realizada com Sucesso!\r\n\r\nNº da Transação é %1\r\n\r\n%2: %3")
                            .arg(r.id)
                            .arg(religar ? QStringLiteral("Animais religados") : QStringLiteral("Animais desligados"))
                            .arg(r.alterados),
                        this);
    // After a successful save the whole screen resets, so the same source cannot be saved twice by
    // accident.
    btnCancelarClick();
}
