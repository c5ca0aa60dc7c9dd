/*
 * Records and edits death notices. The producer and farm chosen in the header fill QryNumeros, the
 * grid of their living animals. Animals move from it into the death list MemTableAnimais by double
 * click, by a range of SISBOV or management numbers, by numbers pasted from the clipboard, or from
 * a spreadsheet. The death date, type and cause are set row by row or in bulk.
 * MemTableAnimaisBeforePost checks each tagged row's date through Mortes::conferirDatas and undoes
 * a change that does not stand; bulk passes set m_recusas so these refusals are gathered into one
 * warning. Gravar sends the complete rows to Mortes::gravar, and an existing notice is loaded from
 * the ID in DM->QryPesquisa.
 */
#include "Tfrm_AnimaisMortes.h"
#include "ComponentesMortes.h"
#include "Mortes.h"
#include "core/RotinasSisbov.h"
#include "core/TDM.h"
#include "platform/SystemInfo.h"
#include "registers/FaixaSisbov.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/ModalProgress.h"
#include "widgets/Prompt.h"
#include "widgets/TwoColumnComboBox.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace TelasAnimais;

namespace {

// Title of the question and input prompts shown when a new notice starts; errors and warnings use
// windowTitle() instead.
const QString kTitulo = QStringLiteral("Telva");
using ComponentesMortes::botaoIcone;

} // namespace

// Builds the header inherited from PadraoAnimais with the notice code added at column 8, the
// "Lançar" group holding the range and the living-animals grid, and the "Morte de Animais" group
// holding the notice values and the death list. It then adds the death columns to MemTableAnimais
// after the animal columns and connects the handlers that ligarComuns does not cover.
Tfrm_AnimaisMortes::Tfrm_AnimaisMortes(QWidget* parent) : PadraoAnimais(parent)
{
    setObjectName("frm_AnimaisMortes");
    setWindowTitle("Registro de Mortes");
    m_arquivoPlanilha = "Morte de Animais";
    m_erroPlanilha = "Erro ao exportar lista Animais para Morte!";
    auto* principal = new QVBoxLayout(this);

    // ---------------------------------------------------------------- "Dados Principais"
    principal->addWidget(criarCabecalho());
    edtNMorte = Caixas::novaCaixa(grpCabecalho, "edtNMorte");
    edtNMorte->setReadOnly(true);
    edtNMorte->setEnabled(false);
    edtNMorte->setMaximumWidth(80);
    m_rotuloCodigo = Caixas::novoRotulo("Código", edtNMorte);
    auto* cabecalho = qobject_cast<QGridLayout*>(grpCabecalho->layout());
    cabecalho->addWidget(m_rotuloCodigo, 0, 8);
    cabecalho->addWidget(edtNMorte, 1, 8);
    // A new notice has no code yet.
    mostrarCodigo(false);

    auto* meio = new QHBoxLayout;
    // ---------------------------------------------------------------- "Lançar"
    grpFaixa = new QGroupBox("Lançar", this);
    grpFaixa->setObjectName("grpFaixa");
    grpFaixa->setMaximumWidth(330);
    {
        auto* l = new QGridLayout(grpFaixa);
        l->setVerticalSpacing(2);
        criarFaixa(grpFaixa, "0123456789");
        Caixas::rotular(l, "Sisbov Inicial", edtSisbovInicial, 0, 0, 2);
        Caixas::rotular(l, "Sisbov Final", edtSisbovFinal, 1, 0, 2);
        btnAdicionar = Caixas::novoBotao(grpFaixa, "btnAdicionar", "Adicionar!");
        btnExcluir = botaoIcone(grpFaixa, "btnExcluir", QStyle::SP_DialogDiscardButton,
                                "Remover da lista os animais da faixa");
        btn_Magic = botaoIcone(grpFaixa, "btn_Magic", QStyle::SP_DialogApplyButton,
                               "Adicionar os números copiados (lista colada)");
        auto* botoes = new QHBoxLayout;
        botoes->addWidget(btnAdicionar, 1);
        botoes->addWidget(btnExcluir);
        botoes->addWidget(btn_Magic);
        l->addLayout(botoes, 4, 0, 1, 2);
        GridNumeros = new DBGrid(grpFaixa);
        GridNumeros->setObjectName("GridNumeros");
        GridNumeros->setAccessibleName("Animais vivos da propriedade");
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
        dtpComunicado = Caixas::novaData(grpAnimaisEdicao, "dtpComunicado");
        edtDestino = Caixas::novaMaiuscula(grpAnimaisEdicao, "edtDestino", Mortes::kTamanhoDestino);
        Caixas::rotular(l, "DT Comunicado", dtpComunicado, 0, 0);
        Caixas::rotular(l, "Destino dos Animais", edtDestino, 0, 1, 6);

        edtDataMorte = Caixas::novaData(grpAnimaisEdicao, "edtDataMorte");
        chkData = novaMarca(grpAnimaisEdicao, "chkData", "DT Morte", edtDataMorte);
        BoxCausa = new TwoColumnComboBox(grpAnimaisEdicao);
        BoxCausa->setObjectName("BoxCausa");
        chkCausa = novaMarca(grpAnimaisEdicao, "chkCausa", "Causa", BoxCausa);
        TwoColumnComboBox::Bands faixas;
        faixas.codeRight = 108;
        faixas.textLeft = 112;
        faixas.textRight = 798;
        faixas.listWidth = 800;
        BoxCausa->setBands(faixas);
        // Only the drop-down list is shown in bold; the closed box keeps its own font.
        QFont negrito = BoxCausa->font();
        negrito.setBold(true);
        BoxCausa->view()->setFont(negrito);
        BoxCausa->setMinimumWidth(320);
        criarManejos(grpAnimaisEdicao, "Aplicar a data e a causa marcadas à faixa de manejos");
        for (QLineEdit* e : {edtManejoInicial, edtManejoFinal})
            e->setMaximumWidth(80);
        btnRemover = botaoIcone(grpAnimaisEdicao, "btnRemover", QStyle::SP_TrashIcon,
                                "Retirar o animal selecionado da lista");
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
        l->addWidget(criarLista(grpAnimaisEdicao, "Animais da morte"), 4, 0, 1, 7);
        l->setRowStretch(4, 1);
    }
    meio->addWidget(grpAnimaisEdicao, 1);
    principal->addLayout(meio, 1);
    principal->addWidget(criarBotoes({}));

    // ---------------------------------------------------------------- lists
    QryNumeros = new Dataset(DM->Conexao, this);
    QryNumeros->name = "QryNumeros";
    GridNumeros->setColumns({{"NRO_SISBOV", "Nº Sisbov", 125}, {"MANEJO", "Manejo", 55}});
    GridNumeros->setDataset(QryNumeros);

    camposDoAnimal();
    // These four fields follow the fields of camposDoAnimal, and appendRecord callers pass values
    // in this order: death date, type, cause, then the age last.
    MemTableAnimais->addFieldDef("Data_Morte", FieldType::Date, 0, "Data");
    MemTableAnimais->addFieldDef("Tipo_Morte", FieldType::String, Mortes::kTamanhoTipo, "Tipo");
    MemTableAnimais->addFieldDef("Causa", FieldType::String, Mortes::kTamanhoCausa, "Causa");
    MemTableAnimais->addFieldDef("iDADE", FieldType::Integer, 0, "Idade");
    // The list is kept in number order by this index; bulk passes use TodasAsLinhas to reach every
    // row, including rows hidden by the search line.
    MemTableAnimais->setIndexFieldNames("NRO_SISBOV");
    MemTableAnimais->open();
    // These values come from the database and cannot be typed; definirSemBrinco opens SEXO and
    // iDADE only for untagged notices.
    for (const char* f : {"NRO_SISBOV", "MANEJO", "NASCIMENTO", "IDENTIFICACAO", "RACA", "RACA_DESCRICAO"})
        MemTableAnimais->fieldByName(f).readOnly = true;
    // Every post of a death row runs the tidying and date check in MemTableAnimaisBeforePost.
    MemTableAnimais->beforePost = [this](Dataset& d) { MemTableAnimaisBeforePost(d); };
    // Sex as M or F and age as digits; a typed cause never outgrows its column.
    ligarGrade([](QLineEdit* e, const Field& f) {
        if (f.fieldName() == "SEXO")
            Caixas::permitidos(e, "MF", 1, true);
        else if (f.fieldName() == "IDADE")
            Caixas::digitos(e, 3);
        else
            return false;
        return true;
    });
    // Starts in the tagged layout, with sex and age read-only and no age column.
    definirSemBrinco(false);
    faixaSisbov = new CaixasFaixaSisbov(edtSisbovInicial, edtSisbovFinal, FaixaSisbov::Variante::C, nullptr, this);

    // ---------------------------------------------------------------- handlers
    ligarComuns();
    connect(btnExcluir, &QToolButton::clicked, this, &Tfrm_AnimaisMortes::btnExcluirClick);
    connect(btn_Magic, &QToolButton::clicked, this, &Tfrm_AnimaisMortes::btn_MagicClick);
    connect(btnRemover, &QToolButton::clicked, this, &Tfrm_AnimaisMortes::btnRemoverClick);
    connect(GridNumeros, &DBGrid::rowDoubleClicked, this, &Tfrm_AnimaisMortes::GridNumerosDblClick);

    Caixas::ordemTab({edtSisbovInicial, edtSisbovFinal, btnAdicionar, btnExcluir, btn_Magic, GridNumeros, dtpComunicado,
                      edtDestino, chkData, edtDataMorte, chkCausa, BoxCausa, edtManejoInicial, edtManejoFinal,
                      btnAplicar, btnExcel, btnRemover, GridAnimais});
    resize(1200, 720);
}

// ------------------------------------------------------------------------------------------- opening

void Tfrm_AnimaisMortes::FormShow()
{
    // Runs each time the window opens. It sets both dates to today and fills the cause box from
    // LISTA_CAUSA_MORTE, with the type beside each cause and the rows ordered by type. It then
    // leaves a blank form or loads the notice selected in DM->QryPesquisa.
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
    // No cause is preselected after the list is filled.
    BoxCausa->setCurrentIndex(-1);
    // The form is reset before the choice between a new notice and an existing one.
    btnCancelarClick();
    Dataset* p = DM->QryPesquisa;
    // The ID is read only when the search query is open and on a real row; without an ID the
    // queries are closed and the form stays blank for a new notice.
    const Field* id = p->active() && !p->isEmpty() && p->row() >= 0 ? p->findField("ID") : nullptr;
    if (!id || id->isNull()) {
        DM->FecharQrys();
        return;
    }
    // When a notice cannot be loaded, the window closes. The reject is queued, so it runs after
    // FormShow has returned.
    if (!carregarNotificacao(id->asInteger()))
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// Loads notice idMorte for editing. It returns false, after showing the error, when the notice no
// longer exists, was sent to the digital protocol, or a query fails. On success the header is
// locked and the range group stays open, so more animals can be added.
bool Tfrm_AnimaisMortes::carregarNotificacao(int idMorte)
{
    QList<QVariantList> cab, linhas;
    try {
        cab = DM->Conexao->rows(
            "select m.ID, coalesce(m.ID_PROT, 0), m.DATA, m.DESTINO, pt.COD_PROPRIETARIO, trim(pt.CPF_CGC), "
            "pt.NOME_PRO, pr.COD_PROPRIEDADE, pr.ID_SISBOV, pr.RAZAO_SOCIAL from MORTES m "
            "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = m.COD_PROPRIETARIO "
            "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = m.COD_PROPRIEDADE where m.ID = :ID",
            {{"ID", idMorte}});
        if (cab.isEmpty())
            throw DbError(QString("A morte Nº %1 não existe mais: outra pessoa pode tê-la excluído.").arg(idMorte));
        // ID_PROT is read as 0 when null, so only a notice that holds a protocol code is refused.
        if (const int prot = cab.first().value(1).toInt(); prot != 0)
            throw DbError(QString("A morte Nº %1 já foi enviada ao Protocolo Digital (protocolo %2) e não "
                                  "pode ser alterada.\r\n\r\nRemova antes o vínculo com o protocolo.")
                              .arg(idMorte)
                              .arg(prot));
        // Animals without tag keep their sex and age in the row; tagged ones show the animal's data.
        linhas = DM->Conexao->rows(
            "select ma.NRO_SISBOV, a.DATA_NASC, a.DATA_IDENTIFICACAO, a.RACA, lr.DESCRICAO, "
            "case when ma.NRO_SISBOV < 9999 then ma.SEXO else substring(trim(a.SEXO) from 1 for 1) end, "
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
    // Columns follow the select: 1 protocol, 2 date, 3 destination, 4 to 6 producer code, CPF/CGC
    // and name, 7 to 9 farm code, SISBOV ID and farm name.
    const QVariantList& c = cab.first();
    m_idEdicao = idMorte;
    edtNMorte->setText(QString::number(idMorte));
    mostrarCodigo(true);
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
    // Loads the living animals of this producer and farm, so animals can be added to the loaded
    // notice.
    abrirNumeros();

    bool temSemBrinco = false;
    // While this is set, MemTableAnimaisBeforePost leaves dates unchecked, so the stored rows are
    // listed exactly as saved. They are checked once below instead.
    m_carregando = true;
    {
        TodasAsLinhas todas(MemTableAnimais);
        for (const QVariantList& l : linhas) {
            const qint64 numero = l.value(0).toLongLong();
            temSemBrinco = temSemBrinco || Mortes::semBrinco(numero);
            // Values follow the field order: number, management (none for a pseudo-number), birth,
            // identification, breed code and name, sex, death date, type, cause, and last the age.
            // The age is kept only for untagged rows.
            MemTableAnimais->appendRecord({qlonglong(numero),
                                           Mortes::semBrinco(numero) ? QVariant() : QVariant(Mortes::manejoDe(numero)),
                                           l.value(1), l.value(2), l.value(3), l.value(4), l.value(5),
                                           l.value(7), l.value(8), l.value(9),
                                           Mortes::semBrinco(numero) ? l.value(6) : QVariant()});
        }
    }
    m_carregando = false;
    // The layout follows the stored rows: a single untagged row is enough to open sex and age for
    // editing.
    definirSemBrinco(temSemBrinco);
    MemTableAnimais->first();
    painelAnimais->updateCount();

    // The stored rows stay in the list even when their dates no longer stand (a change batch made since):
    // dropping them would bring those animals back to life on the next save. The user is told instead.
    QStringList recusas;
    // Producer and farm are read back from the header fields just filled.
    const int proprietario = edtNProprietario->text().toInt();
    const int propriedade = edtNPropriedade->text().toInt();
    try {
        for (const QVariantList& l : linhas) {
            const qint64 numero = l.value(0).toLongLong();
            // Untagged animals have no ANIMAIS row to compare with, and a row without a valid date
            // has nothing to check.
            if (Mortes::semBrinco(numero) || !l.value(7).toDate().isValid())
                continue;
            const QStringList m = Mortes::conferirDatas(*DM->Conexao, proprietario, propriedade, numero, l.value(7).toDate());
            if (!m.isEmpty())
                recusas << QString::number(numero) + ": " + m.join("; ");
        }
    } catch (const DbError& e) {
        // A failing check stops the remaining checks, but the notice stays loaded and whatever was
        // gathered is still reported.
        Prompt::error(windowTitle(), e, this);
    }
    avisarRecusas("Revise a data de morte destes animais antes de salvar:", recusas);

    // Editing and saving are open only when the notice has rows. New and Cancel stay off while an
    // existing notice is shown.
    grpAnimaisEdicao->setEnabled(!MemTableAnimais->isEmpty());
    btnSalvar->setEnabled(grpAnimaisEdicao->isEnabled());
    btnCancelar->setEnabled(false);
    btnNovo->setEnabled(false);
    return true;
}

// Reopens QryNumeros on the living animals of the producer and farm in the header, in number
// order. An empty code reads as 0. Database errors are shown, not thrown.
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
    // Switches between the tagged and untagged layouts. m_semBrinco also tells
    // MemTableAnimaisBeforePost whether to check a typed sex. The grid columns are rebuilt on each
    // call, and the age column appears only in the untagged layout.
    m_semBrinco = sim;
    MemTableAnimais->fieldByName("SEXO").readOnly = !sim;
    MemTableAnimais->fieldByName("iDADE").readOnly = !sim;
    QList<DatasetModel::Column> colunas = {{"NRO_SISBOV", "Nº Sisbov", 130},
                                           {"MANEJO", "MANEJO", 60},
                                           {"NASCIMENTO", "Nascimento", 85},
                                           {"IDENTIFICACAO", "Identificação", 85},
                                           {"RACA", "Cód", 40},
                                           {"RACA_DESCRICAO", "Raça", 120},
                                           {"SEXO", "Sexo", 40}};
    if (sim)
        colunas << DatasetModel::Column("iDADE", "Idade", 39);
    colunas << DatasetModel::Column("Data_Morte", "Data", 85) << DatasetModel::Column("Tipo_Morte", "Tipo", 90)
            << DatasetModel::Column("Causa", "Causa", 260);
    GridAnimais->setColumns(colunas);
}

void Tfrm_AnimaisMortes::mostrarCodigo(bool sim)
{
    edtNMorte->setVisible(sim);
    m_rotuloCodigo->setVisible(sim);
}

// Also closes QryNumeros, so a cleared form offers no animals until produtorEscolhido reopens it
// for a chosen producer.
void Tfrm_AnimaisMortes::LimpaCampos()
{
    PadraoAnimais::LimpaCampos();
    chkData->setChecked(false);
    chkCausa->setChecked(false);
    edtDataMorte->setDate(Clock::today());
    BoxCausa->setCurrentIndex(-1);
    QryNumeros->close();
}

// Starts a new notice, whose kind is fixed by the answer to the question. Yes opens the range
// group for tagged animals. No closes the range group and lists the number of untagged animals the
// user types.
void Tfrm_AnimaisMortes::btnNovoClick()
{
    PadraoAnimais::btnNovoClick();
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
    pergunta.text = "Os Animais possuiam brinco de identificação para registrar a morte?";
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
    if (!Prompt::inputText(kTitulo, "Informe a quantidade de animais sem brincos de identificação que foram mortos",
                           quantidade, 4, this))
        return;
    quantidade = quantidade.trimmed();
    // A blank answer, or one that RotinasSisbov::SoNumeros does not return unchanged, ends the
    // step silently with no rows added.
    if (quantidade.isEmpty() || RotinasSisbov::SoNumeros(quantidade) != quantidade)
        return;
    const int n = quantidade.toInt();
    // Pseudo-numbers must stay below kLimiteSemBrinco, so at most kMaximoSemBrinco (9998) rows
    // fit; a count of 9999 or more is refused with a warning.
    if (n > Mortes::kMaximoSemBrinco) {
        Prompt::warning(windowTitle(),
                        QString("Informe no máximo %1 animais sem brinco numa mesma morte.").arg(Mortes::kMaximoSemBrinco),
                        this);
        return;
    }
    {
        TodasAsLinhas todas(MemTableAnimais);
        // Rows get the pseudo-numbers 1 to n. An answer of 3 lists 1, 2 and 3, with every other
        // field empty. An answer of 0 lists nothing but still switches to the untagged layout.
        for (int i = 1; i <= n; ++i)
            adicionarLinha(i, {}, {}, {}, {}, {}, {});
    }
    definirSemBrinco(true);
    MemTableAnimais->first();
    atualizarPainel();
}

// Once the header holds a producer and farm, their living animals are loaded; the choice is always
// accepted.
bool Tfrm_AnimaisMortes::produtorEscolhido()
{
    abrirNumeros();
    return true;
}

// ------------------------------------------------------------------------------------------- adding animals

void Tfrm_AnimaisMortes::adicionarLinha(qint64 numero, const QString& manejo, const QDate& nascimento,
                                         const QDate& identificacao, const QString& raca, const QString& racaDescricao,
                                         const QString& sexo)
{
    // Appends one row in the field order of MemTableAnimais. Empty texts and invalid dates go in
    // as null, and the death date, type, cause and age start null for the user to fill.
    auto nulo = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    MemTableAnimais->appendRecord({qlonglong(numero), nulo(manejo), nascimento.isValid() ? QVariant(nascimento) : QVariant(),
                                   identificacao.isValid() ? QVariant(identificacao) : QVariant(), nulo(raca),
                                   nulo(racaDescricao), nulo(sexo), QVariant(), QVariant(), QVariant(), QVariant()});
}

// Lists row r of QryNumeros unless its number is already in the death list, and returns whether it
// was added. With listados the check is a hash lookup, and the caller must insert each added
// number into it. Without listados, MemTableAnimais is searched. The sex is cut to its first
// letter in upper case.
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

// Adds the animal under the cursor of the living-animals grid, ignoring an empty or closed grid.
void Tfrm_AnimaisMortes::GridNumerosDblClick()
{
    if (!QryNumeros->active() || QryNumeros->isEmpty() || QryNumeros->row() < 0)
        return;
    // Posting a pending edit first runs its checks before the list changes.
    MemTableAnimais->post();
    {
        // An animal hidden by the search line is listed all the same.
        TodasAsLinhas todas(MemTableAnimais);
        adicionarDisponivel(QryNumeros->row());
    }
    atualizarPainel();
}

// Both buttons share one range routine: Adicionar lists the animals of the range, and the discard
// button removes them from the list.
void Tfrm_AnimaisMortes::btnAdicionarClick() { LancarFaixa(true); }
void Tfrm_AnimaisMortes::btnExcluirClick() { LancarFaixa(false); }

// Adds or removes the range typed in the SISBOV boxes. Both ends with 15 digits make a range of
// SISBOV numbers, and both ends with 6 digits make a range of management numbers. Any other input,
// including mixed lengths or non-digits, does nothing.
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
    QList<Mortes::AnimalDisponivel> achados;
    if (adicionar) {
        // The animals of the range come from the database, however wide the range is.
        try {
            const int p = edtNProprietario->text().toInt();
            const int f = edtNPropriedade->text().toInt();
            achados = porNumero ? Mortes::disponiveisDaFaixa(*DM->Conexao, p, f, ini.toLongLong(), fim.toLongLong())
                                : Mortes::disponiveisDoManejo(*DM->Conexao, p, f, ini, fim);
        } catch (const DbError& e) {
            Prompt::error(windowTitle(), e, this);
            return;
        }
    }
    {
        TodasAsLinhas todas(MemTableAnimais);
        if (adicionar) {
            // Numbers already listed are skipped. Each added number is put in the hash with -1,
            // since only its presence is looked up here, so a number returned twice is listed
            // once.
            QHash<qint64, int> listados = linhasPorNumero(MemTableAnimais);
            for (const Mortes::AnimalDisponivel& a : achados) {
                if (listados.contains(a.numero))
                    continue;
                listados.insert(a.numero, -1);
                adicionarLinha(a.numero, a.manejo, a.nascimento, a.identificacao, a.raca, a.racaDescricao, a.sexo);
            }
        } else {
            const int fNumero = MemTableAnimais->fieldByName("NRO_SISBOV").index();
            const int fManejo = MemTableAnimais->fieldByName("MANEJO").index();
            // Removal walks from the last row back, so deleting a row does not shift rows still to
            // be visited. The bounds are sorted, so a range typed backwards also works:
            // 105000000000010 to 105000000000005 removes every listed number from ...005 to
            // ...010.
            for (int r = MemTableAnimais->recordCount() - 1; r >= 0; --r) {
                bool dentro;
                if (porNumero) {
                    const qint64 n = MemTableAnimais->valueAt(r, fNumero).toLongLong();
                    dentro = n >= std::min(ini.toLongLong(), fim.toLongLong()) &&
                             n <= std::max(ini.toLongLong(), fim.toLongLong());
                } else {
                    const QString m = MemTableAnimais->valueAt(r, fManejo).toString();
                    // Management numbers are compared as text; with six digits on each side this
                    // matches numeric order, so "000120" lies between "000100" and "000200".
                    // Untagged rows have no management number and are never removed this way.
                    dentro = m.size() == 6 && m >= std::min(ini, fim) && m <= std::max(ini, fim);
                }
                if (dentro) {
                    MemTableAnimais->setRow(r);
                    MemTableAnimais->remove();
                }
            }
        }
    }
    MemTableAnimais->first();
    atualizarPainel();
}

// Adds animals from numbers pasted on the clipboard, one per line. A number is listed only when it
// is among the loaded rows of QryNumeros and not already listed; any other line is ignored
// silently.
void Tfrm_AnimaisMortes::btn_MagicClick()
{
    const QString texto = SystemInfo::clipboardText();
    if (texto.isEmpty() || !QryNumeros->active())
        return;
    MemTableAnimais->post();
    const QHash<qint64, int> disponiveis = linhasPorNumero(QryNumeros);
    {
        TodasAsLinhas todas(MemTableAnimais);
        QHash<qint64, int> listados = linhasPorNumero(MemTableAnimais);
        for (const QString& linha : texto.split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts)) {
            // The 15 digits that begin at the first "105" of the line; a date written after them is left alone.
            const QString digitos = RotinasSisbov::SoNumeros(linha);
            // For the line "105123456789012 10/03" the digits are 1051234567890121003, "105"
            // starts at 0, and 105123456789012 is taken. A line with fewer than 15 digits from its
            // first "105" is skipped.
            const int inicio = int(digitos.indexOf("105"));
            if (inicio < 0 || digitos.size() - inicio < 15)
                continue;
            const qint64 numero = digitos.mid(inicio, 15).toLongLong();
            const auto it = disponiveis.constFind(numero);
            // The added number goes into listados, so the same number pasted twice is listed once.
            if (it != disponiveis.constEnd() && adicionarDisponivel(*it, &listados))
                listados.insert(numero, -1);
        }
    }
    MemTableAnimais->first();
    atualizarPainel();
}

// Takes the current row out of the list. On an edited notice, saving then brings that animal back
// to life.
void Tfrm_AnimaisMortes::btnRemoverClick()
{
    if (MemTableAnimais->isEmpty() || MemTableAnimais->row() < 0)
        return;
    MemTableAnimais->remove();
    atualizarPainel();
}

// ------------------------------------------------------------------------------------------- applying values

void Tfrm_AnimaisMortes::MemTableAnimaisBeforePost(Dataset& d)
{
    // Runs before each death row is posted. In the untagged layout a sex other than M or F is
    // cleared, and any age outside 0 to 999 is cleared. Then, except while loading, a tagged row
    // with a death date is checked by conferirDatas, and a database error counts as a refusal
    // carrying its message.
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
    // Inside a bulk pass the refusal is gathered under the animal's number for one warning at the
    // end; otherwise it is shown at once, one sentence per line.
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

// Puts the checked date and cause into the current row. It does nothing unless the date box is
// checked or a cause past index 0 is chosen. The post runs MemTableAnimaisBeforePost, which may
// undo the date.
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
        // The text is split at its first ';': "A; B" gives type "A" and cause "B", with any later
        // ';' dropped from the cause, and each is cut to its column width. With no ';', sep is -1,
        // and both left(-1) and mid(0) return the whole text, so type and cause both receive it.
        const QString linha = BoxCausa->currentText();
        const int sep = int(linha.indexOf(';'));
        d->setValue("Tipo_Morte", linha.left(sep).trimmed().left(Mortes::kTamanhoTipo));
        d->setValue("Causa", linha.mid(sep + 1).remove(';').trimmed().left(Mortes::kTamanhoCausa));
    }
    d->post();
}

// Shows one warning headed by inicio when there are refusals. It lists at most 30 through
// listaLimitada, and the rest go into the "... e mais %1" line.
void Tfrm_AnimaisMortes::avisarRecusas(const QString& inicio, const QStringList& recusas)
{
    if (recusas.isEmpty())
        return;
    Prompt::warning(windowTitle(), inicio + "\r\n\r\n" + listaLimitada(recusas, 30, "... e mais %1"), this);
}

// Applies the checked date and cause to every listed row whose management number lies between the
// bounds from faixaDeManejos, both bounds included.
void Tfrm_AnimaisMortes::btnAplicarClick()
{
    if (!chkData->isChecked() && !chkCausa->isChecked())
        return;
    MemTableAnimais->post();
    const auto [inicial, final_] = faixaDeManejos(edtManejoInicial, edtManejoFinal);
    QStringList recusas;
    // While this is set, MemTableAnimaisBeforePost gathers refusals here instead of warning row by
    // row. It is cleared before the summary warning.
    m_recusas = &recusas;
    {
        // The rows are found and changed in the same order: a row found in number order and then
        // reached in storage order would be another animal.
        TodasAsLinhas todas(MemTableAnimais);
        // The rows of the list whose management number lies in the range, never the range number by number.
        const int fManejo = MemTableAnimais->fieldByName("MANEJO").index();
        for (int r = 0; r < MemTableAnimais->recordCount(); ++r) {
            bool ok = false;
            // Untagged rows have no management number, so toInt fails and they are skipped;
            // "000120" reads as 120.
            const int m = MemTableAnimais->valueAt(r, fManejo).toString().toInt(&ok);
            if (!ok || m < inicial || m > final_)
                continue;
            MemTableAnimais->setRow(r);
            aplicarValores();
        }
    }
    m_recusas = nullptr;
    MemTableAnimais->first();
    avisarRecusas("A data de morte não foi aplicada a estes animais:", recusas);
}

// ------------------------------------------------------------------------------------------- spreadsheet

void Tfrm_AnimaisMortes::ImportarPlanilha()
{
    // Reads a spreadsheet whose columns "Nº Sisbov", "Data", "Tipo" and "Causa" are found by their
    // headers in row 0, and sets the death values of the matching rows. A number not yet listed is
    // added when it is among the living animals of QryNumeros; otherwise the sheet row is skipped
    // without a message.
    const SpreadsheetTable& t = GridImportar;
    const int cNumero = coluna(t, "Nº Sisbov");
    const int cData = coluna(t, "Data");
    const int cTipo = coluna(t, "Tipo");
    const int cCausa = coluna(t, "Causa");
    if (!colunasSuficientes(this, cNumero + cData + cTipo + cCausa, 5))
        return;
    MemTableAnimais->post();
    QStringList recusas, cortadas;
    // Rows are read only when all four columns were found; otherwise nothing is imported.
    if (cNumero >= 0 && cData >= 0 && cTipo >= 0 && cCausa >= 0) {
        const QHash<qint64, int> disponiveis = linhasPorNumero(QryNumeros);
        Field& campoData = MemTableAnimais->fieldByName("Data_Morte");
        ModalProgress progresso(this, windowTitle(), "Importando a planilha...", false);
        m_recusas = &recusas;
        {
            TodasAsLinhas todas(MemTableAnimais);
            QHash<qint64, int> listados = linhasPorNumero(MemTableAnimais);
            for (int r = 1; r < t.rowCount(); ++r) {
                progresso.step(t.rowCount() - 1, r);
                const QString digitos = RotinasSisbov::SoNumeros(t.text(r, cNumero));
                // Blank numbers and numbers longer than 15 digits are skipped.
                if (digitos.isEmpty() || digitos.size() > 15)
                    continue;
                const qint64 numero = digitos.toLongLong();
                if (!listados.contains(numero)) {
                    const auto it = disponiveis.constFind(numero);
                    if (it == disponiveis.constEnd())
                        continue;
                    // In storage order while the sheet is read, so a new row is the last one.
                    adicionarDisponivel(*it, &listados);
                    // The new row's index is stored, so a later sheet line with the same number
                    // reaches it through setRow. Numbers listed before the import come with their
                    // row from linhasPorNumero.
                    listados.insert(numero, MemTableAnimais->recordCount() - 1);
                }
                QDate data;
                bool vazia = true;
                // When lerData cannot read the date cell, the whole line is refused and its type
                // and cause are left untouched. An empty cell is accepted but keeps the stored
                // date.
                if (!lerData(t.value(r, cData), campoData, data, vazia)) {
                    recusas << linhaRecusada(r, digitos, QString("data \"%1\" inválida").arg(t.text(r, cData)));
                    continue;
                }
                MemTableAnimais->setRow(listados.value(numero));
                MemTableAnimais->edit();
                if (!vazia)
                    MemTableAnimais->setValue("Data_Morte", data);
                const QString tipo = t.text(r, cTipo).trimmed();
                if (!tipo.isEmpty())
                    MemTableAnimais->setValue("Tipo_Morte", tipo.left(Mortes::kTamanhoTipo));
                const QString causa = t.text(r, cCausa).trimmed();
                if (!causa.isEmpty())
                    MemTableAnimais->setValue("Causa", causa.left(Mortes::kTamanhoCausa));
                if (tipo.size() > Mortes::kTamanhoTipo || causa.size() > Mortes::kTamanhoCausa)
                    cortadas << QString("Linha %1 (%2)").arg(r + 1).arg(digitos);
                // The post runs the date check, and its refusals reach recusas through m_recusas.
                MemTableAnimais->post();
            }
        }
        m_recusas = nullptr;
    }
    MemTableAnimais->first();
    atualizarPainel();
    QString observacao;
    if (!cortadas.isEmpty())
        observacao = QString("Tipo ou causa com mais letras do que cabem (%1 e %2) foram encurtados em:\r\n")
                         .arg(Mortes::kTamanhoTipo)
                         .arg(Mortes::kTamanhoCausa) +
                     listaLimitada(cortadas);
    avisarImportacao(this, recusas, observacao);
}

// ------------------------------------------------------------------------------------------- save

bool Tfrm_AnimaisMortes::apto(int row) const
{
    // A row is complete, and saved, only with a valid death date and a non-blank type and cause.
    const Dataset* d = MemTableAnimais;
    auto valor = [d, row](const char* campo) { return d->valueAt(row, d->fieldByName(campo).index()); };
    return valor("Data_Morte").toDate().isValid() && !valor("Tipo_Morte").toString().trimmed().isEmpty() &&
           !valor("Causa").toString().trimmed().isEmpty();
}

void Tfrm_AnimaisMortes::btnSalvarClick()
{
    // Posting first runs the checks on any pending edit.
    MemTableAnimais->post();
    // An edited notice saved with no animal left is still saved: its animals come back to life.
    if (semLinhas(MemTableAnimais) && !editando()) {
        btnCancelarClick();
        return;
    }
    // The count of complete rows is offered for confirmation, and Gravar runs only when
    // confirmarGravacao returns true.
    if (confirmarGravacao(this, contarLinhas(MemTableAnimais, [this](int r) { return apto(r); }),
                          "Não há registros aptos para o cadastro, revise e caso não queira continuar clique em "
                          "cancelar!",
                          "Há %1 Registro(s) apto(s) para cadastro, deseja continuar?"))
        Gravar();
}

// Builds the notice from the header and the complete rows, then saves it with one Mortes::gravar
// call. An incomplete row is not sent, so on an edited notice that animal counts as taken out and
// comes back to life.
void Tfrm_AnimaisMortes::Gravar()
{
    Mortes::Notificacao n;
    n.id = m_idEdicao;
    n.codProprietario = edtNProprietario->text().toInt();
    n.codPropriedade = edtNPropriedade->text().toInt();
    n.data = dtpComunicado->date();
    n.destino = edtDestino->text().trimmed();
    {
        // Every listed animal goes, whatever the grid's search line shows.
        TodasAsLinhas todas(MemTableAnimais);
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
            // Sex and age are sent only for untagged rows; tagged rows send neither.
            if (Mortes::semBrinco(a.numero)) {
                a.sexo = valor(r, "SEXO").toString();
                a.idade = valor(r, "iDADE");
            }
            n.animais << a;
        }
    }
    int id = 0;
    try {
        ModalProgress progresso(this, windowTitle(), "Gravando a morte dos animais...", false);
        id = Mortes::gravar(*DM->Conexao, n, [&progresso](int maximo, int posicao) {
            // The progress box moves every 50 animals and on the last one: for 120 animals it
            // moves at 50, 100 and 120.
            if (posicao % 50 == 0 || posicao == maximo)
                progresso.step(maximo, posicao);
        });
    } catch (const DbError& e) {
        // After an error nothing is reset, so the user can correct the list and save again.
        Prompt::error(windowTitle(), e, this);
        return;
    }
    Prompt::information(windowTitle(),
                        "Animais Mortos com Sucesso!\r\n\r\nNº do Lote de Morte de Animais = " + QString::number(id),
                        this);
    // editando() is read before the reset. An edited notice closes the window after saving; a new
    // one leaves the window cleared for the next notice.
    const bool fechar = editando();
    btnCancelarClick();
    if (fechar)
        accept();
}
