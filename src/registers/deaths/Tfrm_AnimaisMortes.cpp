#include "Tfrm_AnimaisMortes.h"
#include "ComponentesMortes.h"
#include "Mortes.h"
#include "core/RotinasSisbov.h"
#include "core/TDM.h"
#include "platform/SystemInfo.h"
#include "registers/EditorGradeAnimais.h"
#include "registers/FaixaSisbov.h"
#include "registers/PlanilhaAnimais.h"
#include "registers/choosers/EscolhaEraProdutor.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/ModalProgress.h"
#include "widgets/Prompt.h"
#include "widgets/TwoColumnComboBox.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Telva");
using ComponentesMortes::botaoIcone;
using ComponentesMortes::novaData;

// A date cell of an imported sheet: a date, an Excel day number, or a typed dd/mm/yyyy text. False when
// the cell holds something else; `data` stays invalid for an empty cell.
bool dataDaCelula(const QVariant& v, QDate& data)
{
    data = {};
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QDate: data = v.toDate(); break;
    case QMetaType::QDateTime: data = v.toDateTime().date(); break;
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const double dia = v.toDouble();
        if (dia >= 1 && dia < 2958466)
            data = SpreadsheetReader::dateFromSerial(dia);
        break;
    }
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return true;
        for (const char* formato : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
            data = QDate::fromString(t, QString::fromLatin1(formato));
            if (data.isValid())
                break;
        }
        break;
    }
    default: break;
    }
    return data.isValid() && data.year() >= 1900;
}

// Bulk changes of the list run in storage order; the number order comes back at the end.
struct ListaSemOrdem {
    Dataset* d;
    explicit ListaSemOrdem(Dataset* ds) : d(ds) { d->setIndexFieldNames({}); }
    ~ListaSemOrdem() { d->setIndexFieldNames("NRO_SISBOV"); }
};

} // namespace

Tfrm_AnimaisMortes::Tfrm_AnimaisMortes(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_AnimaisMortes");
    setWindowTitle("Registro de Mortes");
    auto* principal = new QVBoxLayout(this);

    // ---------------------------------------------------------------- "Dados Principais"
    grpCabecalho = new QGroupBox("Dados Principais", this);
    grpCabecalho->setObjectName("grpCabecalho");
    {
        auto* l = new QGridLayout(grpCabecalho);
        l->setVerticalSpacing(2);
        edtNProprietario = Caixas::novaCaixa(grpCabecalho, "edtNProprietario");
        edtCGC = Caixas::novaCaixa(grpCabecalho, "edtCGC");
        edtProprietario = new EditButton(grpCabecalho);
        edtProprietario->setObjectName("edtProprietario");
        edtNPropriedade = Caixas::novaCaixa(grpCabecalho, "edtNPropriedade");
        edtIDSisbov = Caixas::novaCaixa(grpCabecalho, "edtIDSisbov");
        edtPropriedade = Caixas::novaCaixa(grpCabecalho, "edtPropriedade");
        edtNMorte = Caixas::novaCaixa(grpCabecalho, "edtNMorte");
        // The header is filled by the producer x farm chooser only.
        for (QLineEdit* e : {edtNProprietario, edtCGC, static_cast<QLineEdit*>(edtProprietario), edtNPropriedade,
                             edtIDSisbov, edtPropriedade, edtNMorte})
            e->setReadOnly(true);
        edtNProprietario->setMaximumWidth(70);
        edtNPropriedade->setMaximumWidth(70);
        edtNMorte->setMaximumWidth(80);
        Caixas::rotular(l, "#", edtNProprietario, 0, 0);
        Caixas::rotular(l, "CPF/CNPJ", edtCGC, 0, 1);
        Caixas::rotular(l, QString::fromUtf8("Proprietário"), edtProprietario, 0, 2);
        Caixas::rotular(l, "#", edtNPropriedade, 0, 3);
        Caixas::rotular(l, "ID Sisbov", edtIDSisbov, 0, 4);
        Caixas::rotular(l, "Propriedade Rural", edtPropriedade, 0, 5);
        Caixas::rotular(l, QString::fromUtf8("Código"), edtNMorte, 0, 6);
        l->setColumnStretch(2, 2);
        l->setColumnStretch(5, 2);
        // A new notice has no code yet.
        edtNMorte->setVisible(false);
        edtNMorte->setEnabled(false);
        if (QWidget* r = l->itemAtPosition(0, 6)->widget())
            r->setVisible(false);
    }
    principal->addWidget(grpCabecalho);

    auto* meio = new QHBoxLayout;
    // ---------------------------------------------------------------- "Lançar"
    grpFaixa = new QGroupBox(QString::fromUtf8("Lançar"), this);
    grpFaixa->setObjectName("grpFaixa");
    grpFaixa->setMaximumWidth(330);
    {
        auto* l = new QGridLayout(grpFaixa);
        l->setVerticalSpacing(2);
        edtSisbovInicial = Caixas::novaCaixa(grpFaixa, "edtSisbovInicial");
        edtSisbovFinal = Caixas::novaCaixa(grpFaixa, "edtSisbovFinal");
        for (QLineEdit* e : {edtSisbovInicial, edtSisbovFinal})
            Caixas::permitidos(e, QStringLiteral("0123456789"), 15);
        Caixas::rotular(l, "Sisbov Inicial", edtSisbovInicial, 0, 0, 2);
        Caixas::rotular(l, "Sisbov Final", edtSisbovFinal, 1, 0, 2);
        btnAdicionar = Caixas::novoBotao(grpFaixa, "btnAdicionar", "Adicionar!");
        btnExcluir = botaoIcone(grpFaixa, "btnExcluir", QStyle::SP_DialogDiscardButton,
                                QString::fromUtf8("Remover da lista os animais da faixa"));
        btn_Magic = botaoIcone(grpFaixa, "btn_Magic", QStyle::SP_DialogApplyButton,
                               QString::fromUtf8("Adicionar os números copiados (lista colada)"));
        auto* botoes = new QHBoxLayout;
        botoes->addWidget(btnAdicionar, 1);
        botoes->addWidget(btnExcluir);
        botoes->addWidget(btn_Magic);
        l->addLayout(botoes, 4, 0, 1, 2);
        GridNumeros = new DBGrid(grpFaixa);
        GridNumeros->setObjectName("GridNumeros");
        GridNumeros->setAccessibleName(QString::fromUtf8("Animais vivos da propriedade"));
        l->addWidget(GridNumeros, 5, 0, 1, 2);
        l->setRowStretch(5, 1);
    }
    meio->addWidget(grpFaixa);

    // ---------------------------------------------------------------- "Morte de Animais"
    grpAnimaisEdicao = new QGroupBox("Morte de Animais", this);
    grpAnimaisEdicao->setObjectName("grpAnimaisEdicao");
    {
        auto* l = new QGridLayout(grpAnimaisEdicao);
        l->setVerticalSpacing(2);
        dtpComunicado = novaData(grpAnimaisEdicao, "dtpComunicado");
        edtDestino = Caixas::novaMaiuscula(grpAnimaisEdicao, "edtDestino", Mortes::kTamanhoDestino);
        Caixas::rotular(l, "DT Comunicado", dtpComunicado, 0, 0);
        Caixas::rotular(l, "Destino dos Animais", edtDestino, 0, 1, 6);

        chkData = new QCheckBox("DT Morte", grpAnimaisEdicao);
        chkData->setObjectName("chkData");
        edtDataMorte = novaData(grpAnimaisEdicao, "edtDataMorte");
        Caixas::nomear(edtDataMorte, "DT Morte");
        chkCausa = new QCheckBox("Causa", grpAnimaisEdicao);
        chkCausa->setObjectName("chkCausa");
        BoxCausa = new TwoColumnComboBox(grpAnimaisEdicao);
        BoxCausa->setObjectName("BoxCausa");
        Caixas::nomear(BoxCausa, "Causa");
        TwoColumnComboBox::Bands faixas;
        faixas.codeRight = 108;
        faixas.textLeft = 112;
        faixas.textRight = 798;
        faixas.listWidth = 800;
        BoxCausa->setBands(faixas);
        QFont negrito = BoxCausa->font();
        negrito.setBold(true);
        BoxCausa->view()->setFont(negrito);
        BoxCausa->setMinimumWidth(320);
        edtManejoInicial = Caixas::novaCaixa(grpAnimaisEdicao, "edtManejoInicial");
        edtManejoFinal = Caixas::novaCaixa(grpAnimaisEdicao, "edtManejoFinal");
        for (QLineEdit* e : {edtManejoInicial, edtManejoFinal}) {
            Caixas::digitos(e, 6);
            e->setMaximumWidth(80);
        }
        btnAplicar = Caixas::novoBotao(grpAnimaisEdicao, "btnAplicar", "Aplicar");
        btnAplicar->setToolTip(QString::fromUtf8("Aplicar a data e a causa marcadas à faixa de manejos"));
        btnExcel = Caixas::novoBotao(grpAnimaisEdicao, "btnExcel", "Excel");
        btnExcel->setToolTip(QString::fromUtf8("Gerar ou importar a lista em planilha Excel"));
        btnRemover = botaoIcone(grpAnimaisEdicao, "btnRemover", QStyle::SP_TrashIcon,
                                QString::fromUtf8("Retirar o animal selecionado da lista"));
        auto* dataLinha = new QHBoxLayout;
        dataLinha->addWidget(chkData);
        dataLinha->addWidget(edtDataMorte);
        auto* causaLinha = new QHBoxLayout;
        causaLinha->addWidget(chkCausa);
        causaLinha->addWidget(BoxCausa, 1);
        l->addLayout(dataLinha, 3, 0);
        l->addLayout(causaLinha, 3, 1);
        Caixas::rotular(l, "Manejo Inicial", edtManejoInicial, 1, 2);
        Caixas::rotular(l, "Manejo Final", edtManejoFinal, 1, 3);
        l->addWidget(btnAplicar, 3, 4);
        l->addWidget(btnExcel, 3, 5);
        l->addWidget(btnRemover, 3, 6);
        l->setColumnStretch(1, 1);
        painelAnimais = new GridPanel(grpAnimaisEdicao);
        GridAnimais = painelAnimais->grid();
        GridAnimais->setObjectName("GridAnimais");
        GridAnimais->setAccessibleName("Animais da morte");
        l->addWidget(painelAnimais, 4, 0, 1, 7);
        l->setRowStretch(4, 1);
    }
    meio->addWidget(grpAnimaisEdicao, 1);
    principal->addLayout(meio, 1);

    // ---------------------------------------------------------------- bottom buttons
    {
        auto* b = new QHBoxLayout;
        b->addStretch(1);
        btnSalvar = Caixas::novoBotao(this, "btnSalvar", "Salvar");
        btnNovo = Caixas::novoBotao(this, "btnNovo", "Novo!");
        btnCancelar = Caixas::novoBotao(this, "btnCancelar", "Cancelar");
        btnFechar = Caixas::novoBotao(this, "btnFechar", "Fechar");
        for (QPushButton* p : {btnSalvar, btnNovo, btnCancelar, btnFechar})
            b->addWidget(p);
        principal->addLayout(b);
    }

    // ---------------------------------------------------------------- lists
    QryNumeros = new Dataset(DM->Conexao, this);
    QryNumeros->name = "QryNumeros";
    GridNumeros->setColumns({{"NRO_SISBOV", QString::fromUtf8("Nº Sisbov"), 125}, {"MANEJO", "Manejo", 55}});
    GridNumeros->setDataset(QryNumeros);

    MemTableAnimais = new Dataset(this);
    MemTableAnimais->name = "MemTableAnimais";
    MemTableAnimais->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, QString::fromUtf8("Nº Sisbov"));
    MemTableAnimais->addFieldDef("MANEJO", FieldType::String, 6, "MANEJO");
    MemTableAnimais->addFieldDef("NASCIMENTO", FieldType::Date, 0, "Nascimento");
    MemTableAnimais->addFieldDef("IDENTIFICACAO", FieldType::Date, 0, QString::fromUtf8("Identificação"));
    MemTableAnimais->addFieldDef("RACA", FieldType::String, 2, QString::fromUtf8("Raça Cód"));
    MemTableAnimais->addFieldDef("RACA_DESCRICAO", FieldType::String, 80, QString::fromUtf8("Raça"));
    MemTableAnimais->addFieldDef("SEXO", FieldType::String, 1, "Sexo");
    MemTableAnimais->addFieldDef("Data_Morte", FieldType::Date, 0, "Data");
    MemTableAnimais->addFieldDef("Tipo_Morte", FieldType::String, Mortes::kTamanhoTipo, "Tipo");
    MemTableAnimais->addFieldDef("Causa", FieldType::String, Mortes::kTamanhoCausa, "Causa");
    MemTableAnimais->addFieldDef("iDADE", FieldType::Integer, 0, "Idade");
    MemTableAnimais->setIndexFieldNames("NRO_SISBOV");
    MemTableAnimais->open();
    for (const char* f : {"NRO_SISBOV", "MANEJO", "NASCIMENTO", "IDENTIFICACAO", "RACA", "RACA_DESCRICAO"})
        MemTableAnimais->fieldByName(f).readOnly = true;
    MemTableAnimais->beforePost = [this](Dataset& d) { MemTableAnimaisBeforePost(d); };
    GridAnimais->setDataset(MemTableAnimais);
    GridAnimais->setEditable(true);
    // A double-click applies the ticked values; typing or F2 edits a cell.
    GridAnimais->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Sex as M or F and age as digits; a typed cause never outgrows its column.
    GridAnimais->setItemDelegate(new EditorGradeAnimais(GridAnimais, [](QLineEdit* e, const Field& f) {
        if (f.fieldName() == "SEXO")
            Caixas::permitidos(e, "MF", 1, true);
        else if (f.fieldName() == "IDADE")
            Caixas::digitos(e, 3);
        else
            return false;
        return true;
    }));
    definirSemBrinco(false);
    connect(MemTableAnimais, &Dataset::rowsReset, painelAnimais, &GridPanel::updateCount);
    connect(MemTableAnimais, &Dataset::rowInserted, painelAnimais, &GridPanel::updateCount);
    connect(MemTableAnimais, &Dataset::rowRemoved, painelAnimais, &GridPanel::updateCount);

    faixaSisbov = new CaixasFaixaSisbov(edtSisbovInicial, edtSisbovFinal, FaixaSisbov::Variante::C, nullptr, this);

    // ---------------------------------------------------------------- handlers
    connect(btnNovo, &QPushButton::clicked, this, &Tfrm_AnimaisMortes::btnNovoClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_AnimaisMortes::btnCancelarClick);
    connect(btnFechar, &QPushButton::clicked, this, &Tfrm_AnimaisMortes::btnFecharClick);
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_AnimaisMortes::btnSalvarClick);
    connect(edtProprietario, &EditButton::buttonClicked, this, &Tfrm_AnimaisMortes::edtProprietarioClickBtn);
    connect(btnAdicionar, &QPushButton::clicked, this, &Tfrm_AnimaisMortes::btnAdicionarClick);
    connect(btnExcluir, &QToolButton::clicked, this, &Tfrm_AnimaisMortes::btnExcluirClick);
    connect(btn_Magic, &QToolButton::clicked, this, &Tfrm_AnimaisMortes::btn_MagicClick);
    connect(btnRemover, &QToolButton::clicked, this, &Tfrm_AnimaisMortes::btnRemoverClick);
    connect(btnAplicar, &QPushButton::clicked, this, &Tfrm_AnimaisMortes::btnAplicarClick);
    connect(btnExcel, &QPushButton::clicked, this, &Tfrm_AnimaisMortes::btnExcelClick);
    connect(GridNumeros, &DBGrid::rowDoubleClicked, this, &Tfrm_AnimaisMortes::GridNumerosDblClick);
    connect(GridAnimais, &DBGrid::rowDoubleClicked, this, &Tfrm_AnimaisMortes::GridAnimaisDblClick);

    Caixas::ordemTab({edtSisbovInicial, edtSisbovFinal, btnAdicionar, btnExcluir, btn_Magic, GridNumeros, dtpComunicado,
                      edtDestino, chkData, edtDataMorte, chkCausa, BoxCausa, edtManejoInicial, edtManejoFinal,
                      btnAplicar, btnExcel, btnRemover, GridAnimais});
    resize(1200, 720);
}

void Tfrm_AnimaisMortes::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void Tfrm_AnimaisMortes::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ------------------------------------------------------------------------------------------- opening

void Tfrm_AnimaisMortes::FormShow()
{
    const QDate hoje = Clock::today();
    edtDataMorte->setDate(hoje);
    dtpComunicado->setDate(hoje);
    BoxCausa->setHeading("Tipo", "Causa");
    try {
        for (const QVariantList& r :
             DM->Conexao->rows("select coalesce(ltm.DESCRICAO, ''), lcm.DESCRICAO from LISTA_CAUSA_MORTE lcm "
                               "left join LISTA_TIPO_MORTE ltm on ltm.CODIGO = lcm.TIPO_MORTE "
                               "order by lcm.TIPO_MORTE, lcm.DESCRICAO"))
            BoxCausa->addRow(r.value(0).toString(), r.value(1).toString());
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
    BoxCausa->setCurrentIndex(-1);
    btnCancelarClick();
    Dataset* p = DM->QryPesquisa;
    const Field* id = p->active() && !p->isEmpty() && p->row() >= 0 ? p->findField("ID") : nullptr;
    if (!id || id->isNull()) {
        DM->FecharQrys();
        return;
    }
    if (!carregarNotificacao(id->asInteger()))
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

bool Tfrm_AnimaisMortes::carregarNotificacao(int idMorte)
{
    QList<QVariantList> cab, linhas;
    try {
        cab = DM->Conexao->rows(
            "select m.ID, coalesce(m.ID_PROT, 0), m.DATA, m.DESTINO, pt.COD_PROPRIETARIO, pt.CPF_CGC, pt.NOME_PRO, "
            "pr.COD_PROPRIEDADE, pr.ID_SISBOV, pr.RAZAO_SOCIAL from MORTES m "
            "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = m.COD_PROPRIETARIO "
            "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = m.COD_PROPRIEDADE where m.ID = :ID",
            {{"ID", idMorte}});
        if (cab.isEmpty())
            throw DbError(QString::fromUtf8("A morte Nº %1 não existe mais: outra pessoa pode tê-la excluído.").arg(idMorte));
        if (const int prot = cab.first().value(1).toInt(); prot != 0)
            throw DbError(QString::fromUtf8("A morte Nº %1 já foi enviada ao Protocolo Digital (protocolo %2) e não "
                                            "pode ser alterada.\r\n\r\nRemova antes o vínculo com o protocolo.")
                              .arg(idMorte)
                              .arg(prot));
        // Animals without tag keep their sex and age in the row; tagged ones show the animal's data.
        linhas = DM->Conexao->rows(
            "select ma.NRO_SISBOV, a.DATA_NASC, a.DATA_IDENTIFICACAO, a.RACA, lr.DESCRICAO, "
            "case when ma.NRO_SISBOV < 9999 then ma.SEXO else substring(a.SEXO from 1 for 1) end, "
            "ma.IDADE, ma.DATA_MORTE, ma.TIPO, ma.CAUSA "
            "from MORTES_ANIMAIS ma "
            "left join ANIMAIS a on a.NRO_SISBOV = ma.NRO_SISBOV and ma.NRO_SISBOV >= 9999 "
            "left join LISTA_RACA lr on lr.CODIGO = a.RACA "
            "where ma.ID_MORTE = :ID order by ma.NRO_SISBOV",
            {{"ID", idMorte}});
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return false;
    }
    const QVariantList& c = cab.first();
    m_idEdicao = idMorte;
    edtNMorte->setText(QString::number(idMorte));
    edtNMorte->setVisible(true);
    if (QWidget* r = qobject_cast<QGridLayout*>(grpCabecalho->layout())->itemAtPosition(0, 6)->widget())
        r->setVisible(true);
    dtpComunicado->setDate(c.value(2).toDate());
    edtDestino->setText(c.value(3).toString());
    edtNProprietario->setText(c.value(4).toString());
    edtCGC->setText(c.value(5).toString());
    edtProprietario->setText(c.value(6).toString());
    edtNPropriedade->setText(c.value(7).toString());
    edtIDSisbov->setText(c.value(8).toString());
    edtPropriedade->setText(c.value(9).toString());
    grpCabecalho->setEnabled(false);
    grpFaixa->setEnabled(true);
    abrirNumeros();

    bool temSemBrinco = false;
    m_carregando = true;
    {
        ListaSemOrdem semOrdem(MemTableAnimais);
        for (const QVariantList& l : linhas) {
            const qint64 numero = l.value(0).toLongLong();
            temSemBrinco = temSemBrinco || Mortes::semBrinco(numero);
            MemTableAnimais->appendRecord({qlonglong(numero),
                                           Mortes::semBrinco(numero) ? QVariant() : QVariant(Mortes::manejoDe(numero)),
                                           l.value(1), l.value(2), l.value(3), l.value(4), l.value(5),
                                           l.value(7), l.value(8), l.value(9),
                                           Mortes::semBrinco(numero) ? l.value(6) : QVariant()});
        }
    }
    m_carregando = false;
    definirSemBrinco(temSemBrinco);
    MemTableAnimais->first();
    painelAnimais->updateCount();

    // The stored rows stay in the list even when their dates no longer stand (a change batch made since):
    // dropping them would bring those animals back to life on the next save. The user is told instead.
    QStringList recusas;
    const int proprietario = edtNProprietario->text().toInt();
    const int propriedade = edtNPropriedade->text().toInt();
    try {
        for (const QVariantList& l : linhas) {
            const qint64 numero = l.value(0).toLongLong();
            if (Mortes::semBrinco(numero) || !l.value(7).toDate().isValid())
                continue;
            const QStringList m = Mortes::conferirDatas(*DM->Conexao, proprietario, propriedade, numero, l.value(7).toDate());
            if (!m.isEmpty())
                recusas << QString::number(numero) + ": " + m.join("; ");
        }
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
    avisarRecusas(QString::fromUtf8("Revise a data de morte destes animais antes de salvar:"), recusas);

    grpAnimaisEdicao->setEnabled(!MemTableAnimais->isEmpty());
    btnSalvar->setEnabled(grpAnimaisEdicao->isEnabled());
    btnCancelar->setEnabled(false);
    btnNovo->setEnabled(false);
    return true;
}

void Tfrm_AnimaisMortes::abrirNumeros()
{
    QryNumeros->close();
    QryNumeros->setSql(Mortes::sqlDisponiveis() + "order by a.NRO_SISBOV");
    QryNumeros->clearParams();
    try {
        QryNumeros->setParam("COD_PROPRIETARIO", edtNProprietario->text().toInt());
        QryNumeros->setParam("COD_PROPRIEDADE", edtNPropriedade->text().toInt());
        QryNumeros->open();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
}

// ------------------------------------------------------------------------------------------- states

void Tfrm_AnimaisMortes::definirSemBrinco(bool sim)
{
    m_semBrinco = sim;
    MemTableAnimais->fieldByName("SEXO").readOnly = !sim;
    MemTableAnimais->fieldByName("iDADE").readOnly = !sim;
    QList<DatasetModel::Column> colunas = {{"NRO_SISBOV", QString::fromUtf8("Nº Sisbov"), 130},
                                           {"MANEJO", "MANEJO", 60},
                                           {"NASCIMENTO", "Nascimento", 85},
                                           {"IDENTIFICACAO", QString::fromUtf8("Identificação"), 85},
                                           {"RACA", QString::fromUtf8("Cód"), 40},
                                           {"RACA_DESCRICAO", QString::fromUtf8("Raça"), 120},
                                           {"SEXO", "Sexo", 40}};
    if (sim)
        colunas << DatasetModel::Column("iDADE", "Idade", 39);
    colunas << DatasetModel::Column("Data_Morte", "Data", 85) << DatasetModel::Column("Tipo_Morte", "Tipo", 90)
            << DatasetModel::Column("Causa", "Causa", 260);
    GridAnimais->setColumns(colunas);
}

void Tfrm_AnimaisMortes::LimpaCampos()
{
    for (QLineEdit* e : {edtNProprietario, edtCGC, static_cast<QLineEdit*>(edtProprietario), edtNPropriedade,
                         edtIDSisbov, edtPropriedade, edtSisbovInicial, edtSisbovFinal, edtManejoInicial,
                         edtManejoFinal})
        e->clear();
    chkData->setChecked(false);
    chkCausa->setChecked(false);
    edtDataMorte->setDate(Clock::today());
    BoxCausa->setCurrentIndex(-1);
    MemTableAnimais->cancel();
    MemTableAnimais->emptyTable();
    QryNumeros->close();
    painelAnimais->updateCount();
}

void Tfrm_AnimaisMortes::btnCancelarClick()
{
    grpCabecalho->setEnabled(false);
    grpFaixa->setEnabled(false);
    grpAnimaisEdicao->setEnabled(false);
    LimpaCampos();
    btnNovo->setEnabled(true);
    btnCancelar->setEnabled(false);
    btnSalvar->setEnabled(false);
    btnNovo->setFocus();
}

void Tfrm_AnimaisMortes::btnFecharClick() { close(); }

void Tfrm_AnimaisMortes::atualizarGrupos()
{
    painelAnimais->updateCount();
    grpAnimaisEdicao->setEnabled(!MemTableAnimais->isEmpty());
    btnSalvar->setEnabled(grpAnimaisEdicao->isEnabled());
}

void Tfrm_AnimaisMortes::btnNovoClick()
{
    grpCabecalho->setEnabled(true);
    btnNovo->setEnabled(false);
    btnCancelar->setEnabled(true);
    edtProprietarioClickBtn();
    // Without a producer and farm there is nothing to record.
    if (edtNProprietario->text().isEmpty()) {
        btnCancelarClick();
        return;
    }
    dtpComunicado->setDate(Clock::today());
    edtDataMorte->setDate(Clock::today());
    grpAnimaisEdicao->setEnabled(true);
    Prompt::Request pergunta;
    pergunta.kind = Prompt::Kind::Question;
    pergunta.title = kTitulo;
    pergunta.text = QString::fromUtf8("Os Animais possuiam brinco de identificação para registrar a morte?");
    pergunta.buttons = Prompt::Yes | Prompt::No;
    pergunta.defaultButton = Prompt::Yes;
    if (Prompt::show(pergunta, this) == Prompt::Yes) {
        grpFaixa->setEnabled(true);
        definirSemBrinco(false);
        edtSisbovInicial->setFocus();
        return;
    }
    grpFaixa->setEnabled(false);
    QString quantidade = "1";
    if (!Prompt::inputText(kTitulo,
                           QString::fromUtf8("Informe a quantidade de animais sem brincos de identificação que foram "
                                             "mortos"),
                           quantidade, 4, this))
        return;
    quantidade = quantidade.trimmed();
    if (quantidade.isEmpty() || RotinasSisbov::SoNumeros(quantidade) != quantidade)
        return;
    const int n = quantidade.toInt();
    if (n > Mortes::kMaximoSemBrinco) {
        Prompt::warning(windowTitle(),
                        QString::fromUtf8("Informe no máximo %1 animais sem brinco numa mesma morte.")
                            .arg(Mortes::kMaximoSemBrinco),
                        this);
        return;
    }
    {
        ListaSemOrdem semOrdem(MemTableAnimais);
        for (int i = 1; i <= n; ++i)
            adicionarLinha(i, {}, {}, {}, {}, {}, {});
    }
    definirSemBrinco(true);
    MemTableAnimais->first();
    atualizarGrupos();
}

void Tfrm_AnimaisMortes::edtProprietarioClickBtn()
{
    DM->FecharQrys();
    DM->Repasse.SomenteCertificadas = "S";
    if (!escolherEraProdutor())
        return;
    CaixasEraProdutor{edtNProprietario, edtCGC, edtProprietario, edtNPropriedade, edtIDSisbov, edtPropriedade}
        .preencher(*DM->QryConsulta);
    grpCabecalho->setEnabled(false);
    grpFaixa->setEnabled(true);
    abrirNumeros();
}

bool Tfrm_AnimaisMortes::edtSisbovInicialExit() { return faixaSisbov->sairInicial(); }
bool Tfrm_AnimaisMortes::edtSisbovFinalExit() { return faixaSisbov->sairFinal(); }

// ------------------------------------------------------------------------------------------- adding animals

QHash<qint64, int> Tfrm_AnimaisMortes::linhasPorNumero() const
{
    QHash<qint64, int> h;
    const int f = MemTableAnimais->fieldByName("NRO_SISBOV").index();
    for (int r = 0; r < MemTableAnimais->recordCount(); ++r)
        h.insert(MemTableAnimais->valueAt(r, f).toLongLong(), r);
    return h;
}

void Tfrm_AnimaisMortes::adicionarLinha(qint64 numero, const QString& manejo, const QDate& nascimento,
                                         const QDate& identificacao, const QString& raca, const QString& racaDescricao,
                                         const QString& sexo)
{
    auto nulo = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    MemTableAnimais->appendRecord({qlonglong(numero), nulo(manejo), nascimento.isValid() ? QVariant(nascimento) : QVariant(),
                                   identificacao.isValid() ? QVariant(identificacao) : QVariant(), nulo(raca),
                                   nulo(racaDescricao), nulo(sexo), QVariant(), QVariant(), QVariant(), QVariant()});
}

bool Tfrm_AnimaisMortes::adicionarDisponivel(int r, const QHash<qint64, int>* listados)
{
    Dataset* q = QryNumeros;
    auto valor = [q, r](const char* campo) { return q->valueAt(r, q->fieldByName(campo).index()); };
    const qint64 numero = valor("NRO_SISBOV").toLongLong();
    if (listados ? listados->contains(numero) : MemTableAnimais->find("NRO_SISBOV", {qlonglong(numero)}) >= 0)
        return false;
    adicionarLinha(numero, valor("MANEJO").toString(), valor("DATA_NASC").toDate(), valor("DATA_IDENTIFICACAO").toDate(),
                   valor("RACA").toString().trimmed(), valor("RACA_DESCRICAO").toString(),
                   valor("SEXO").toString().trimmed().left(1).toUpper());
    return true;
}

void Tfrm_AnimaisMortes::GridNumerosDblClick()
{
    if (!QryNumeros->active() || QryNumeros->isEmpty() || QryNumeros->row() < 0)
        return;
    MemTableAnimais->post();
    adicionarDisponivel(QryNumeros->row());
    atualizarGrupos();
}

void Tfrm_AnimaisMortes::btnAdicionarClick() { LancarFaixa(true); }
void Tfrm_AnimaisMortes::btnExcluirClick() { LancarFaixa(false); }

void Tfrm_AnimaisMortes::LancarFaixa(bool adicionar)
{
    if (!edtManejoFinal->text().isEmpty() && edtManejoInicial->text().isEmpty())
        edtManejoInicial->setText(edtManejoFinal->text());
    if (edtManejoFinal->text().isEmpty())
        edtManejoFinal->setText(edtManejoInicial->text());
    const QString ini = edtSisbovInicial->text();
    const QString fim = edtSisbovFinal->text();
    auto soDigitos = [](const QString& t) { return !t.isEmpty() && RotinasSisbov::SoNumeros(t) == t; };
    const bool porNumero = ini.size() == 15 && fim.size() == 15;
    const bool porManejo = ini.size() == 6 && fim.size() == 6;
    if ((!porNumero && !porManejo) || !soDigitos(ini) || !soDigitos(fim))
        return;
    MemTableAnimais->post();
    if (adicionar) {
        // The animals of the range come from the database, however wide the range is.
        QList<Mortes::AnimalDisponivel> achados;
        try {
            const int p = edtNProprietario->text().toInt();
            const int f = edtNPropriedade->text().toInt();
            achados = porNumero ? Mortes::disponiveisDaFaixa(*DM->Conexao, p, f, ini.toLongLong(), fim.toLongLong())
                                : Mortes::disponiveisDoManejo(*DM->Conexao, p, f, ini, fim);
        } catch (const DbError& e) {
            Prompt::error(windowTitle(), e, this);
            return;
        }
        QHash<qint64, int> listados = linhasPorNumero();
        ListaSemOrdem semOrdem(MemTableAnimais);
        for (const Mortes::AnimalDisponivel& a : achados) {
            if (listados.contains(a.numero))
                continue;
            listados.insert(a.numero, -1);
            adicionarLinha(a.numero, a.manejo, a.nascimento, a.identificacao, a.raca, a.racaDescricao, a.sexo);
        }
    } else {
        ListaSemOrdem semOrdem(MemTableAnimais);
        const int fNumero = MemTableAnimais->fieldByName("NRO_SISBOV").index();
        const int fManejo = MemTableAnimais->fieldByName("MANEJO").index();
        for (int r = MemTableAnimais->recordCount() - 1; r >= 0; --r) {
            bool dentro;
            if (porNumero) {
                const qint64 n = MemTableAnimais->valueAt(r, fNumero).toLongLong();
                dentro = n >= std::min(ini.toLongLong(), fim.toLongLong()) && n <= std::max(ini.toLongLong(), fim.toLongLong());
            } else {
                const QString m = MemTableAnimais->valueAt(r, fManejo).toString();
                dentro = m.size() == 6 && m >= std::min(ini, fim) && m <= std::max(ini, fim);
            }
            if (dentro) {
                MemTableAnimais->setRow(r);
                MemTableAnimais->remove();
            }
        }
    }
    MemTableAnimais->first();
    atualizarGrupos();
}

void Tfrm_AnimaisMortes::btn_MagicClick()
{
    const QString texto = SystemInfo::clipboardText();
    if (texto.isEmpty() || !QryNumeros->active())
        return;
    MemTableAnimais->post();
    QHash<qint64, int> disponiveis;
    const int fNumero = QryNumeros->fieldByName("NRO_SISBOV").index();
    for (int r = 0; r < QryNumeros->recordCount(); ++r)
        disponiveis.insert(QryNumeros->valueAt(r, fNumero).toLongLong(), r);
    QHash<qint64, int> listados = linhasPorNumero();
    {
        ListaSemOrdem semOrdem(MemTableAnimais);
        for (const QString& linha : texto.split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts)) {
            // The 15 digits that begin at the first "105" of the line; a date written after them is left alone.
            const QString digitos = RotinasSisbov::SoNumeros(linha);
            const int inicio = int(digitos.indexOf("105"));
            if (inicio < 0 || digitos.size() - inicio < 15)
                continue;
            const qint64 numero = digitos.mid(inicio, 15).toLongLong();
            const auto it = disponiveis.constFind(numero);
            if (it != disponiveis.constEnd() && adicionarDisponivel(*it, &listados))
                listados.insert(numero, -1);
        }
    }
    MemTableAnimais->first();
    atualizarGrupos();
}

void Tfrm_AnimaisMortes::btnRemoverClick()
{
    if (MemTableAnimais->isEmpty() || MemTableAnimais->row() < 0)
        return;
    MemTableAnimais->remove();
    atualizarGrupos();
}

// ------------------------------------------------------------------------------------------- applying values

void Tfrm_AnimaisMortes::MemTableAnimaisBeforePost(Dataset& d)
{
    Field& sexo = d.fieldByName("SEXO");
    if (m_semBrinco && !sexo.isNull() && sexo.asString() != "M" && sexo.asString() != "F")
        sexo.clear();
    Field& idade = d.fieldByName("iDADE");
    if (!idade.isNull() && (idade.asInteger() < 0 || idade.asInteger() > 999))
        idade.clear();
    const qint64 numero = d.fieldByName("NRO_SISBOV").asLargeInt();
    const Field& data = d.fieldByName("Data_Morte");
    if (m_carregando || Mortes::semBrinco(numero) || data.isNull())
        return;
    QStringList mensagens;
    try {
        mensagens = Mortes::conferirDatas(*DM->Conexao, edtNProprietario->text().toInt(),
                                          edtNPropriedade->text().toInt(), numero, data.asDate());
    } catch (const DbError& e) {
        mensagens << e.message();
    }
    if (mensagens.isEmpty())
        return;
    if (m_recusas)
        *m_recusas << QString::number(numero) + ": " + mensagens.join("; ");
    else
        Prompt::warning(windowTitle(), mensagens.join("\r"), this);
    // The change is abandoned: an edited row keeps what it had, a new row comes without a death date.
    if (d.state() == Dataset::State::Edit) {
        for (Field* f : d.fields())
            if (!f->readOnly || f->fieldName() == "SEXO" || f->fieldName() == "IDADE")
                f->setValue(f->oldValue());
    } else {
        d.fieldByName("Data_Morte").clear();
    }
}

void Tfrm_AnimaisMortes::aplicarValores()
{
    Dataset* d = MemTableAnimais;
    const bool data = chkData->isChecked();
    const bool causa = chkCausa->isChecked() && BoxCausa->currentIndex() > 0;
    if (!data && !causa)
        return;
    d->edit();
    if (data)
        d->setValue("Data_Morte", edtDataMorte->date());
    if (causa) {
        const QString linha = BoxCausa->currentText();
        const int sep = int(linha.indexOf(';'));
        d->setValue("Tipo_Morte", linha.left(sep).trimmed().left(Mortes::kTamanhoTipo));
        d->setValue("Causa", linha.mid(sep + 1).remove(';').trimmed().left(Mortes::kTamanhoCausa));
    }
    d->post();
}

void Tfrm_AnimaisMortes::GridAnimaisDblClick()
{
    if (MemTableAnimais->isEmpty() || MemTableAnimais->row() < 0)
        return;
    MemTableAnimais->post();
    aplicarValores();
}

void Tfrm_AnimaisMortes::avisarRecusas(const QString& inicio, const QStringList& recusas)
{
    if (recusas.isEmpty())
        return;
    const int limite = 30;
    QString lista = QStringList(recusas.mid(0, limite)).join("\r\n");
    if (recusas.size() > limite)
        lista += QString::fromUtf8("\r\n... e mais %1").arg(recusas.size() - limite);
    Prompt::warning(windowTitle(), inicio + "\r\n\r\n" + lista, this);
}

void Tfrm_AnimaisMortes::btnAplicarClick()
{
    if (!chkData->isChecked() && !chkCausa->isChecked())
        return;
    MemTableAnimais->post();
    int inicial = edtManejoInicial->text().toInt();
    int final_ = edtManejoFinal->text().toInt();
    if (final_ < inicial) {
        std::swap(inicial, final_);
        const QString t = edtManejoInicial->text();
        edtManejoInicial->setText(edtManejoFinal->text());
        edtManejoFinal->setText(t);
    }
    // The rows of the list whose management number lies in the range, never the range number by number.
    QList<int> linhas;
    const int fManejo = MemTableAnimais->fieldByName("MANEJO").index();
    for (int r = 0; r < MemTableAnimais->recordCount(); ++r) {
        bool ok = false;
        const int m = MemTableAnimais->valueAt(r, fManejo).toString().toInt(&ok);
        if (ok && m >= inicial && m <= final_)
            linhas << r;
    }
    QStringList recusas;
    m_recusas = &recusas;
    {
        ListaSemOrdem semOrdem(MemTableAnimais);
        for (int r : linhas) {
            MemTableAnimais->setRow(r);
            aplicarValores();
        }
    }
    m_recusas = nullptr;
    MemTableAnimais->first();
    avisarRecusas(QString::fromUtf8("A data de morte não foi aplicada a estes animais:"), recusas);
}

// ------------------------------------------------------------------------------------------- spreadsheet

void Tfrm_AnimaisMortes::btnExcelClick()
{
    MemTableAnimais->post();
    switch (PlanilhaAnimais::perguntar(this)) {
    case PlanilhaAnimais::Escolha::Exportar:
        DM->ExcelTable(btnExcel, QStringLiteral("Morte de Animais"), windowTitle(),
                       QStringLiteral("Erro ao exportar lista Animais para Morte!"), GridAnimais, MemTableAnimais);
        break;
    case PlanilhaAnimais::Escolha::Importar:
        if (PlanilhaAnimais::abrir(this, GridImportar))
            ImportarPlanilha();
        break;
    case PlanilhaAnimais::Escolha::Nada: break;
    }
}

bool Tfrm_AnimaisMortes::importarArquivo(const QString& arquivo)
{
    if (!PlanilhaAnimais::ler(this, arquivo, GridImportar))
        return false;
    ImportarPlanilha();
    return true;
}

void Tfrm_AnimaisMortes::ImportarPlanilha()
{
    const SpreadsheetTable& t = GridImportar;
    const int cNumero = PlanilhaAnimais::coluna(t, QString::fromUtf8("Nº Sisbov"));
    const int cData = PlanilhaAnimais::coluna(t, "Data");
    const int cTipo = PlanilhaAnimais::coluna(t, "Tipo");
    const int cCausa = PlanilhaAnimais::coluna(t, "Causa");
    if (cNumero + cData + cTipo + cCausa < 5 && !PlanilhaAnimais::tentarAssimMesmo(this))
        return;
    MemTableAnimais->post();
    QStringList recusas, cortadas;
    if (cNumero >= 0 && cData >= 0 && cTipo >= 0 && cCausa >= 0) {
        QHash<qint64, int> disponiveis;
        if (QryNumeros->active()) {
            const int f = QryNumeros->fieldByName("NRO_SISBOV").index();
            for (int r = 0; r < QryNumeros->recordCount(); ++r)
                disponiveis.insert(QryNumeros->valueAt(r, f).toLongLong(), r);
        }
        ModalProgress progresso(this, windowTitle(), QString::fromUtf8("Importando a planilha..."), false);
        m_recusas = &recusas;
        {
            ListaSemOrdem semOrdem(MemTableAnimais);
            QHash<qint64, int> listados = linhasPorNumero();
            for (int r = 1; r < t.rowCount(); ++r) {
                progresso.step(t.rowCount() - 1, r);
                const QString digitos = RotinasSisbov::SoNumeros(t.text(r, cNumero));
                if (digitos.isEmpty() || digitos.size() > 15)
                    continue;
                const qint64 numero = digitos.toLongLong();
                if (!listados.contains(numero)) {
                    const auto it = disponiveis.constFind(numero);
                    if (it == disponiveis.constEnd())
                        continue;
                    // Unsorted while the sheet is read, so a new row is the last one.
                    adicionarDisponivel(*it, &listados);
                    listados.insert(numero, MemTableAnimais->recordCount() - 1);
                }
                QDate data;
                if (!dataDaCelula(t.value(r, cData), data)) {
                    recusas << QString::fromUtf8("Linha %1 (%2): data \"%3\" inválida")
                                   .arg(r + 1)
                                   .arg(digitos, t.text(r, cData));
                    continue;
                }
                MemTableAnimais->setRow(listados.value(numero));
                MemTableAnimais->edit();
                if (data.isValid())
                    MemTableAnimais->setValue("Data_Morte", data);
                const QString tipo = t.text(r, cTipo).trimmed();
                if (!tipo.isEmpty())
                    MemTableAnimais->setValue("Tipo_Morte", tipo.left(Mortes::kTamanhoTipo));
                const QString causa = t.text(r, cCausa).trimmed();
                if (!causa.isEmpty())
                    MemTableAnimais->setValue("Causa", causa.left(Mortes::kTamanhoCausa));
                if (tipo.size() > Mortes::kTamanhoTipo || causa.size() > Mortes::kTamanhoCausa)
                    cortadas << QString::fromUtf8("Linha %1 (%2)").arg(r + 1).arg(digitos);
                MemTableAnimais->post();
            }
        }
        m_recusas = nullptr;
    }
    MemTableAnimais->first();
    atualizarGrupos();
    QString texto = QString::fromUtf8("Importação Finalizada.");
    if (!cortadas.isEmpty())
        texto += QString::fromUtf8("\r\n\r\nTipo ou causa com mais letras do que cabem (%1 e %2) foram encurtados em:\r\n")
                     .arg(Mortes::kTamanhoTipo)
                     .arg(Mortes::kTamanhoCausa) +
                 QStringList(cortadas.mid(0, 30)).join("\r\n");
    if (!recusas.isEmpty()) {
        texto += QString::fromUtf8("\r\n\r\nAs linhas abaixo não foram importadas:\r\n") +
                 QStringList(recusas.mid(0, 30)).join("\r\n");
        if (recusas.size() > 30)
            texto += QString::fromUtf8("\r\n... e mais %1").arg(recusas.size() - 30);
    }
    if (cortadas.isEmpty() && recusas.isEmpty())
        Prompt::information(windowTitle(), texto, this);
    else
        Prompt::warning(windowTitle(), texto, this);
}

// ------------------------------------------------------------------------------------------- save

bool Tfrm_AnimaisMortes::apto(int row) const
{
    const Dataset* d = MemTableAnimais;
    auto valor = [d, row](const char* campo) { return d->valueAt(row, d->fieldByName(campo).index()); };
    return valor("Data_Morte").toDate().isValid() && !valor("Tipo_Morte").toString().trimmed().isEmpty() &&
           !valor("Causa").toString().trimmed().isEmpty();
}

void Tfrm_AnimaisMortes::btnSalvarClick()
{
    if (MemTableAnimais->isEmpty() && !editando()) {
        btnCancelarClick();
        return;
    }
    MemTableAnimais->post();
    int aptos = 0;
    for (int r = 0; r < MemTableAnimais->recordCount(); ++r)
        aptos += apto(r);
    if (aptos == 0) {
        Prompt::warning(windowTitle(),
                        QString::fromUtf8("Não há registros aptos para o cadastro, revise e caso não queira continuar "
                                          "clique em cancelar!"),
                        this);
        return;
    }
    Prompt::Request r;
    r.kind = Prompt::Kind::Question;
    r.title = windowTitle();
    r.text = QString::fromUtf8("Há %1 Registro(s) apto(s) para cadastro, deseja continuar?").arg(aptos);
    r.buttons = Prompt::Yes | Prompt::No;
    r.defaultButton = Prompt::No;
    if (Prompt::show(r, this) == Prompt::Yes)
        Gravar();
}

void Tfrm_AnimaisMortes::Gravar()
{
    Mortes::Notificacao n;
    n.id = m_idEdicao;
    n.codProprietario = edtNProprietario->text().toInt();
    n.codPropriedade = edtNPropriedade->text().toInt();
    n.data = dtpComunicado->date();
    n.destino = edtDestino->text().trimmed();
    const Dataset* d = MemTableAnimais;
    auto valor = [d](int row, const char* campo) { return d->valueAt(row, d->fieldByName(campo).index()); };
    for (int r = 0; r < d->recordCount(); ++r) {
        if (!apto(r))
            continue;
        Mortes::AnimalMorto a;
        a.numero = valor(r, "NRO_SISBOV").toLongLong();
        a.dataMorte = valor(r, "Data_Morte").toDate();
        a.tipo = valor(r, "Tipo_Morte").toString().trimmed();
        a.causa = valor(r, "Causa").toString().trimmed();
        if (Mortes::semBrinco(a.numero)) {
            a.sexo = valor(r, "SEXO").toString();
            a.idade = valor(r, "iDADE");
        }
        n.animais << a;
    }
    int id = 0;
    try {
        ModalProgress progresso(this, windowTitle(), QString::fromUtf8("Gravando a morte dos animais..."), false);
        id = Mortes::gravar(*DM->Conexao, n, [&progresso](int maximo, int posicao) {
            if (posicao % 50 == 0 || posicao == maximo)
                progresso.step(maximo, posicao);
        });
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    Prompt::information(windowTitle(),
                        QString::fromUtf8("Animais Mortos com Sucesso!\r\n\r\nNº do Lote de Morte de Animais = ") +
                            QString::number(id),
                        this);
    const bool fechar = editando();
    btnCancelarClick();
    if (fechar)
        accept();
}
