#include "widgets/Caixas.h"
#include "Tfrm_EstoqueEditarSolicitacao.h"
#include <memory>
#include "EstoqueBrincos.h"
#include "core/TDM.h"
#include "registers/choosers/Tfrm_CertificadorasConsulta.h"
#include "registers/choosers/Tfrm_FabricantesConsulta.h"
#include "registers/choosers/Tfrm_PropriedadesConsulta.h"
#include "registers/choosers/Tfrm_ProprietariosConsulta.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/MaskEdit.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QStringList& sqlSolicitacoes()
{
    static const QStringList s = {
        "select s.ID,",
        "       s.SOLICITACAO,",
        "       s.COD_PROPRIEDADE,",
        "       pr.RAZAO_SOCIAL,",
        "       pr.ID_SISBOV,",
        "       s.COD_PROPRIETARIO,",
        "       pt.NOME_PRO,",
        "       trim(pt.CPF_CGC) as CPF_CGC,",
        "       s.COD_FABRICANTE,",
        "       (select f.RAZAO_SOCIAL from FABRICANTES f where f.ID = s.COD_FABRICANTE) as FABRICANTE_NOME,",
        "       (select trim(f.CPF_CGC) from FABRICANTES f where f.ID = s.COD_FABRICANTE) as FABRICANTE_CGC,",
        "       (select f.LINHAS_PAGINA from FABRICANTES f where f.ID = s.COD_FABRICANTE) as FABRICANTE_LINHAS,",
        "       s.CNPJ_CERTIFICADORA,",
        "       (select lc.NOME from LISTA_CERTIFICADORAS lc where lc.CNPJ = s.CNPJ_CERTIFICADORA) as CERTIFICADORA_NOME,",
        "       (select lc.RAZAO_SOCIAL from LISTA_CERTIFICADORAS lc where lc.CNPJ = s.CNPJ_CERTIFICADORA) as "
        "CERTIFICADORA_RAZAO_SOCIAL,",
        "       s.DATA_SOLICITACAO,",
        "       s.QTD_AUTORIZADA,",
        "       s.QTD_CERTIFICADORA,",
        "       s.QTD_USO,",
        "       s.QTD_CANCELADA,",
        "       s.ID_TIPO_IDENTIFICADOR,",
        "       s.SISBOV_INICIAL,",
        "       s.SISBOV_FINAL,",
        "       s.PAGINAS",
        "from SOLICITACAO s,",
        "     PROPRIEDADES pr,",
        "     PROPRIETARIOS pt",
        "where s.COD_PROPRIEDADE = pr.COD_PROPRIEDADE and",
        "      s.COD_PROPRIETARIO = pt.COD_PROPRIETARIO",
        "order by pr.RAZAO_SOCIAL asc,",
        "         pt.NOME_PRO asc,",
        "         s.SOLICITACAO asc"};
    return s;
}

// "dd/mm/yyyy" as typed in the date box (the day and month may be one digit); invalid otherwise.
QDate lerData(const QString& texto)
{
    const QStringList p = texto.split('/');
    if (p.size() != 3)
        return {};
    bool okD = false, okM = false, okA = false;
    const int d = p[0].trimmed().toInt(&okD), m = p[1].trimmed().toInt(&okM), a = p[2].trimmed().toInt(&okA);
    if (!okD || !okM || !okA || p[2].trimmed().size() != 4)
        return {};
    return QDate(a, m, d);
}

} // namespace

Tfrm_EstoqueEditarSolicitacao::Tfrm_EstoqueEditarSolicitacao(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_EstoqueEditarSolicitacao");
    setWindowTitle("Editar Solicitação de Brincos");
    criarConsultas();
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(criarLista(), 1);
    lay->addWidget(criarEdicao());
    ligarSinais();
    resize(1000, 660);
}

// The requests and the identifier types.
void Tfrm_EstoqueEditarSolicitacao::criarConsultas()
{
    QryPrincipal = new Dataset(DM->Conexao, this);
    QryPrincipal->name = "QryPrincipal";
    for (const QString& l : sqlSolicitacoes())
        QryPrincipal->addSql(l);
    QryPrincipal->setUpdatingTable("SOLICITACAO");
    QryPrincipal->setKeyFields("ID");
    QryIdentificadores = new Dataset(DM->Conexao, this);
    QryIdentificadores->name = "QryIdentificadores";
    QryIdentificadores->setSql("select RIGHT ( '0' || lti.ID, 2 ) as COD,\n"
                               "       lti.ID,\n"
                               "       lti.DESCRICAO\n"
                               "from LISTA_TIPO_IDENTIFICADORES lti\n"
                               "order by lti.ID asc");

}

// The upper panel: the list of requests and "Editar".
QGroupBox* Tfrm_EstoqueEditarSolicitacao::criarLista()
{
    grpDados = new QGroupBox(this);
    grpDados->setObjectName("grpDados");
    auto* cima = new QVBoxLayout(grpDados);
    GridSolicitacoes = new DBGrid(grpDados);
    GridSolicitacoes->setObjectName("GridSolicitacoes");
    cima->addWidget(GridSolicitacoes, 1);
    auto* linhaEditar = new QHBoxLayout;
    linhaEditar->addStretch(1);
    btnEditar = new QPushButton(QString("Editar"), grpDados);
    btnEditar->setObjectName("btnEditar");
    btnEditar->setAutoDefault(false);
    linhaEditar->addWidget(btnEditar);
    cima->addLayout(linhaEditar);
    GridSolicitacoes->setAccessibleName("Solicitações");
    GridSolicitacoes->setDataset(QryPrincipal);
    GridSolicitacoes->setColumns({{"SOLICITACAO", QString("Solicitação")},
                                  {"COD_PROPRIEDADE", "#"},
                                  {"RAZAO_SOCIAL", "Propriedade"},
                                  {"ID_SISBOV", "ID Sisbov"},
                                  {"COD_PROPRIETARIO", "#"},
                                  {"NOME_PRO", QString("Proprietário")},
                                  {"CPF_CGC", "CPF/CNPJ"},
                                  {"COD_FABRICANTE", "#"},
                                  {"FABRICANTE_NOME", "Fabricante"},
                                  {"FABRICANTE_CGC", "CNPJ"},
                                  {"FABRICANTE_LINHAS", QString("Linhas/Página")},
                                  {"DATA_SOLICITACAO", "Data"},
                                  {"QTD_AUTORIZADA", "QTD"},
                                  {"QTD_CERTIFICADORA", "CERT"},
                                  {"QTD_USO", "USO"},
                                  {"QTD_CANCELADA", "CANC"},
                                  {"SISBOV_INICIAL", QString("Início")},
                                  {"SISBOV_FINAL", "Fim"}});

    return grpDados;
}

// The lower panel: the boxes of the current request, its choosers, "Salvar" and "Cancelar".
QGroupBox* Tfrm_EstoqueEditarSolicitacao::criarEdicao()
{
    grpDB = new QGroupBox(this);
    grpDB->setObjectName("grpDB");
    auto* g = new QGridLayout(grpDB);
    auto fixa = [this](const char* nome) {
        auto* e = new QLineEdit(grpDB);
        e->setObjectName(nome);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    auto escolha = [this](const char* nome) {
        auto* e = new EditButton(grpDB);
        e->setObjectName(nome);
        e->setReadOnly(true);
        return e;
    };
    edtNProprietario = fixa("edtNProprietario");
    edtProprietario = escolha("edtProprietario");
    edtCGC = fixa("edtCGC");
    edtNPropriedade = fixa("edtNPropriedade");
    edtPropriedade = escolha("edtPropriedade");
    edtIDSisbov = fixa("edtIDSisbov");
    edtSolicitacao = fixa("edtSolicitacao");
    edtSisbovInicial = fixa("edtSisbovInicial");
    edtSisbovFinal = fixa("edtSisbovFinal");
    edtNFabricante = fixa("edtNFabricante");
    edtFabricante = escolha("edtFabricante");
    edtFabricanteCGC = fixa("edtFabricanteCGC");
    BoxTipo = Caixas::novaLista(grpDB, "BoxTipo");
    BoxTipo->setToolTip("Tipo");
    edtData = Caixas::novaMascara(grpDB, "edtData", Mascaras::Data);
    edtCERTIFICADORA_NOME = escolha("edtCERTIFICADORA_NOME");
    edtCertificadoraCNPJ = fixa("edtCertificadoraCNPJ");
    Progresso = new QProgressBar(grpDB);
    Progresso->setObjectName("Progresso");
    Progresso->setValue(0);
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), grpDB);
    btnSalvar->setObjectName("btnSalvar");
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), grpDB);
    btnCancelar->setObjectName("btnCancelar");
    for (QPushButton* b : {btnSalvar, btnCancelar})
        b->setAutoDefault(false);

    auto rotulo = [&](const QString& texto, QWidget* caixa, int linha, int coluna, int colunas = 1) {
        auto* l = new QLabel(texto, grpDB);
        l->setBuddy(caixa);
        caixa->setAccessibleName(texto);
        g->addWidget(l, linha * 2, coluna, 1, colunas);
        g->addWidget(caixa, linha * 2 + 1, coluna, 1, colunas);
    };
    rotulo("#", edtNProprietario, 0, 0);
    rotulo(QString("Proprietário"), edtProprietario, 0, 1, 2);
    rotulo("CPF/CNPJ", edtCGC, 0, 3);
    rotulo("#", edtNPropriedade, 1, 0);
    rotulo("Propriedade Rural", edtPropriedade, 1, 1, 2);
    rotulo("ID Sisbov", edtIDSisbov, 1, 3);
    rotulo(QString("Solicitação"), edtSolicitacao, 2, 0);
    rotulo("Sisbov/Manejo Inicial", edtSisbovInicial, 2, 1);
    rotulo("Sisbov/Manejo Final", edtSisbovFinal, 2, 2);
    rotulo("Data", edtData, 2, 3);
    rotulo("#", edtNFabricante, 3, 0);
    rotulo("Fabricante", edtFabricante, 3, 1, 2);
    rotulo("CPF/CNPJ", edtFabricanteCGC, 3, 3);
    rotulo("Tipo de Identificador", BoxTipo, 4, 0, 2);
    rotulo("Certificadora", edtCERTIFICADORA_NOME, 4, 2);
    rotulo("CPF/CNPJ", edtCertificadoraCNPJ, 4, 3);
    auto* base = new QHBoxLayout;
    base->addWidget(Progresso, 1);
    base->addWidget(btnSalvar);
    base->addWidget(btnCancelar);
    g->addLayout(base, 10, 0, 1, 4);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(2, 3);
    g->setColumnStretch(3, 2);
    grpDB->setEnabled(false);
    return grpDB;
}

void Tfrm_EstoqueEditarSolicitacao::ligarSinais()
{
    connect(btnEditar, &QPushButton::clicked, this, &Tfrm_EstoqueEditarSolicitacao::btnEditarClick);
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_EstoqueEditarSolicitacao::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_EstoqueEditarSolicitacao::btnCancelarClick);
    connect(edtProprietario, &EditButton::buttonClicked, this, &Tfrm_EstoqueEditarSolicitacao::edtProprietarioClickBtn);
    connect(edtPropriedade, &EditButton::buttonClicked, this, &Tfrm_EstoqueEditarSolicitacao::edtPropriedadeClickBtn);
    connect(edtFabricante, &EditButton::buttonClicked, this, &Tfrm_EstoqueEditarSolicitacao::edtFabricanteClickBtn);
    connect(edtCERTIFICADORA_NOME, &EditButton::buttonClicked, this,
            &Tfrm_EstoqueEditarSolicitacao::edtCERTIFICADORA_NOMEClickBtn);
    connect(QryPrincipal, &Dataset::currentChanged, this, &Tfrm_EstoqueEditarSolicitacao::mostrarRegistro);
    connect(QryPrincipal, &Dataset::rowsReset, this, &Tfrm_EstoqueEditarSolicitacao::mostrarRegistro);
    // While a request is being edited the boxes hold what the user typed; a field written under them
    // must not put the stored values back.
    connect(QryPrincipal, &Dataset::rowChanged, this, [this] {
        if (QryPrincipal->state() == Dataset::State::Browse)
            mostrarRegistro();
    });
    connect(BoxTipo, &QComboBox::activated, this, [this] {
        if (m_mostrando || !grpDB->isEnabled() || QryPrincipal->isEmpty())
            return;
        editar();
        const QVariant id = BoxTipo->currentData();
        QryPrincipal->fieldByName("ID_TIPO_IDENTIFICADOR").setValue(id);
    });
    BoxTipo->installEventFilter(this);
}

Tfrm_EstoqueEditarSolicitacao::~Tfrm_EstoqueEditarSolicitacao()
{
    // The focus highlighter comes back however the form is left.
    if (DM)
        DM->Foco(true);
}

void Tfrm_EstoqueEditarSolicitacao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

bool Tfrm_EstoqueEditarSolicitacao::eventFilter(QObject* o, QEvent* e)
{
    if (o == BoxTipo) {
        if (e->type() == QEvent::FocusIn)
            BoxTipoEnter();
        else if (e->type() == QEvent::FocusOut)
            BoxTipoExit();
        else if (e->type() == QEvent::MouseButtonPress)
            BoxTipoClick();
    }
    return QDialog::eventFilter(o, e);
}

void Tfrm_EstoqueEditarSolicitacao::BoxTipoClick() { BoxTipo->setFocus(); }
void Tfrm_EstoqueEditarSolicitacao::BoxTipoEnter() { DM->Foco(false); }
void Tfrm_EstoqueEditarSolicitacao::BoxTipoExit() { DM->Foco(true); }

void Tfrm_EstoqueEditarSolicitacao::erro(const QString& texto) { Prompt::error(windowTitle(), texto, this); }

void Tfrm_EstoqueEditarSolicitacao::FormShow()
{
    QryIdentificadores->open();
    {
        const QSignalBlocker b(BoxTipo);
        BoxTipo->clear();
        // Listed by description, storing the type's number.
        QList<QPair<QString, QVariant>> tipos;
        const int cId = QryIdentificadores->fieldByName("ID").index();
        const int cDescricao = QryIdentificadores->fieldByName("DESCRICAO").index();
        for (int r = 0; r < QryIdentificadores->recordCount(); ++r)
            tipos.append({QryIdentificadores->valueAt(r, cDescricao).toString(), QryIdentificadores->valueAt(r, cId)});
        std::sort(tipos.begin(), tipos.end(),
                  [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
        for (const auto& t : tipos)
            BoxTipo->addItem(t.first, t.second);
        BoxTipo->setCurrentIndex(-1);
    }
    QryPrincipal->open();
    mostrarRegistro();
    GridSolicitacoes->setFocus();
}

void Tfrm_EstoqueEditarSolicitacao::mostrarRegistro()
{
    m_mostrando = true;
    Dataset* q = QryPrincipal;
    const bool linha = q->active() && !q->isEmpty();
    auto texto = [&](const char* campo) { return linha ? q->fieldByName(campo).asString() : QString(); };
    edtNProprietario->setText(texto("COD_PROPRIETARIO"));
    edtProprietario->setText(texto("NOME_PRO"));
    edtCGC->setText(texto("CPF_CGC"));
    edtNPropriedade->setText(texto("COD_PROPRIEDADE"));
    edtPropriedade->setText(texto("RAZAO_SOCIAL"));
    edtIDSisbov->setText(texto("ID_SISBOV"));
    edtSolicitacao->setText(texto("SOLICITACAO"));
    edtSisbovInicial->setText(texto("SISBOV_INICIAL"));
    edtSisbovFinal->setText(texto("SISBOV_FINAL"));
    edtNFabricante->setText(texto("COD_FABRICANTE"));
    edtFabricante->setText(texto("FABRICANTE_NOME"));
    edtFabricanteCGC->setText(texto("FABRICANTE_CGC"));
    edtCERTIFICADORA_NOME->setText(texto("CERTIFICADORA_RAZAO_SOCIAL"));
    edtCertificadoraCNPJ->setText(texto("CNPJ_CERTIFICADORA"));
    const QDate data = linha ? q->fieldByName("DATA_SOLICITACAO").asDate() : QDate();
    edtData->setMaskedText(data.isValid() ? data.toString("dd/MM/yyyy") : QString());
    if (linha && !q->fieldByName("ID_TIPO_IDENTIFICADOR").isNull())
        BoxTipo->setCurrentIndex(BoxTipo->findData(q->fieldByName("ID_TIPO_IDENTIFICADOR").asInteger()));
    else
        BoxTipo->setCurrentIndex(-1);
    m_mostrando = false;
}

void Tfrm_EstoqueEditarSolicitacao::editar()
{
    if (QryPrincipal->state() == Dataset::State::Browse)
        QryPrincipal->edit();
}

void Tfrm_EstoqueEditarSolicitacao::btnEditarClick()
{
    if (!QryPrincipal->active() || QryPrincipal->isEmpty())
        return;
    grpDB->setEnabled(true);
    grpDados->setEnabled(false);
    btnSalvar->setFocus();
}

bool Tfrm_EstoqueEditarSolicitacao::levarCaixas()
{
    Dataset* q = QryPrincipal;
    // Both boxes are read before either is written: writing a field shows the row again.
    const QDate data = lerData(edtData->maskedText());
    const QVariant tipo = BoxTipo->currentIndex() >= 0 ? BoxTipo->currentData() : QVariant();
    if (!data.isValid()) {
        erro(QString("Data da Solicitação Inválida!"));
        edtData->setFocus();
        return false;
    }
    if (data != q->fieldByName("DATA_SOLICITACAO").asDate()) {
        editar();
        q->fieldByName("DATA_SOLICITACAO").setValue(data);
    }
    const Field& atual = q->fieldByName("ID_TIPO_IDENTIFICADOR");
    if (tipo.isValid() != !atual.isNull() || (tipo.isValid() && tipo.toInt() != atual.asInteger())) {
        editar();
        q->fieldByName("ID_TIPO_IDENTIFICADOR").setValue(tipo);
    }
    return true;
}

void Tfrm_EstoqueEditarSolicitacao::escolher(std::unique_ptr<QDialog> escolha, const QString& coluna,
                                             const QString& origem)
{
    ModalForms::exec(escolha.get());
    escolha.reset();
    Dataset* c = DM->QryConsulta;
    if (!c->active() || c->isEmpty())
        return;
    if (!levarCaixas())
        return;
    Dataset* q = QryPrincipal;
    const QVariant valor = c->fieldByName(origem).value();
    try {
        Transaction tx(*DM->Conexao);
        editar();
        q->fieldByName(coluna).setValue(valor);
        q->post();
        tx.commit();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        q->cancel();
        q->refresh();
        return;
    }
    // The joined names and the maker's lines per page come with the query.
    q->refresh();
    editar();
    mostrarRegistro();
}

void Tfrm_EstoqueEditarSolicitacao::edtProprietarioClickBtn()
{
    escolher(std::make_unique<Tfrm_ProprietariosConsulta>(), "COD_PROPRIETARIO", "COD_PROPRIETARIO");
}

void Tfrm_EstoqueEditarSolicitacao::edtPropriedadeClickBtn()
{
    escolher(std::make_unique<Tfrm_PropriedadesConsulta>(), "COD_PROPRIEDADE", "COD_PROPRIEDADE");
}

void Tfrm_EstoqueEditarSolicitacao::edtFabricanteClickBtn()
{
    escolher(std::make_unique<Tfrm_FabricantesConsulta>(), "COD_FABRICANTE", "ID");
}

void Tfrm_EstoqueEditarSolicitacao::edtCERTIFICADORA_NOMEClickBtn()
{
    escolher(std::make_unique<Tfrm_CertificadorasConsulta>(), "CNPJ_CERTIFICADORA", "CNPJ");
}

void Tfrm_EstoqueEditarSolicitacao::btnSalvarClick()
{
    Dataset* q = QryPrincipal;
    if (!q->active() || q->isEmpty())
        return;
    if (!levarCaixas())
        return;
    const qint32 solicitacao = q->fieldByName("SOLICITACAO").asInteger();
    const Field& linhas = q->fieldByName("FABRICANTE_LINHAS");
    const int linhasPorPagina = linhas.isNull() ? 0 : linhas.asInteger();
    const int propriedade = q->fieldByName("COD_PROPRIEDADE").asInteger();
    const int proprietario = q->fieldByName("COD_PROPRIETARIO").asInteger();
    const int quantidade = DM->Conexao->scalar("select count(*) from ANIMAIS a where a.SOLICITACAO = :S",
                                               {{"S", solicitacao}}).toInt();
    Progresso->setRange(0, std::max(1, quantidade));
    Progresso->setValue(0);
    try {
        Transaction tx(*DM->Conexao);
        if (q->state() != Dataset::State::Browse)
            q->post();
        EstoqueBrincos::numerarSolicitacao(*DM->Conexao, solicitacao, linhasPorPagina, propriedade, proprietario);
        tx.commit();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        Progresso->setValue(0);
        // A post that went through was rolled back with the rest: show what the database holds.
        if (q->state() == Dataset::State::Browse)
            q->refresh();
        return;
    }
    Progresso->setValue(Progresso->maximum());
    Prompt::information(windowTitle(), QString("Solicitação Atualizada com Sucesso!"), this);
    btnCancelarClick();
}

void Tfrm_EstoqueEditarSolicitacao::btnCancelarClick()
{
    Progresso->setValue(0);
    if (QryPrincipal->state() != Dataset::State::Browse)
        QryPrincipal->cancel();
    if (QryPrincipal->active())
        QryPrincipal->refresh();
    mostrarRegistro();
    grpDB->setEnabled(false);
    grpDados->setEnabled(true);
    GridSolicitacoes->setFocus();
}
