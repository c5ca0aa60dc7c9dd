/*
 * Registers a range of Sisbov tag numbers as animals. The user enters the first and last numbers
 * and the default sex, breed, age and dates, and btnAdicionarClick loads the range from the
 * database into MemTableAnimais: CERT rows get those defaults, and any other row shows what is
 * stored for its number. While adding is enabled, the grid colours each row by UTILIZADO.
 * aplicarValores, ImportarPlanilha and btnExcluirClick then edit or prune the rows. btnSalvarClick
 * and SalvarCadastro send the rows that pass apto to CadastroAnimais::salvarCadastro in one call,
 * and numbers that left stock meanwhile are re-marked so they turn red. The flags m_ajustandoDatas
 * and m_ajustandoRaca keep change handlers from running again on values the screen writes itself.
 */
#include "Tfrm_AnimaisCadastro.h"
#include "core/TDM.h"
#include "data/FbStatement.h"
#include "registers/FaixaSisbov.h"
#include "registers/lots/Tfrm_LoteConsulta.h"
#include "registers/stock/EstoqueBrincos.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/ModalForms.h"
#include "widgets/ModalProgress.h"
#include "widgets/Prompt.h"
#include "widgets/TwoColumnComboBox.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// UTILIZADO value of a number still in stock. Only rows with this value get the defaults, take
// edits and count as fit to save; any other value shows in red.
const QString kCert = QStringLiteral("CERT");

} // namespace

using namespace TelasAnimais;

// The groups are built first because criarTabelas and the connections below use the boxes, buttons
// and grid they create. The tab order can only be set once every listed widget exists.
Tfrm_AnimaisCadastro::Tfrm_AnimaisCadastro(QWidget* parent) : PadraoDadosAnimais(parent)
{
    setObjectName("frm_AnimaisCadastro");
    setWindowTitle("Cadastrar Animais");
    m_arquivoPlanilha = "Cadastro de Animais.xls";
    m_erroPlanilha = "Erro ao exportar lista Animais para Cadastro!";
    // Set before the layout is built, next to the spreadsheet name and error text that the shared
    // base uses.
    m_progressoSoNoTrabalho = true;
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(criarCabecalho());
    principal->addWidget(criarFaixaDados());
    principal->addWidget(criarGrade(), 1);
    principal->addWidget(criarBotoes("#_Toc818609"));
    criarTabelas();
    ligarComuns();
    connect(edtLote, &EditButton::buttonClicked, this, &Tfrm_AnimaisCadastro::edtLoteClickBtn);
    connect(btnExcluir, &QPushButton::clicked, this, &Tfrm_AnimaisCadastro::btnExcluirClick);
    // The month boxes follow what the user types; values the screen sets itself do not start a new round.
    connect(edtIdadeMeses, &QLineEdit::textEdited, this, &Tfrm_AnimaisCadastro::edtIdadeMesesChange);
    // Leaving the box runs the same calculation, so a value typed and then left also updates the
    // dates.
    connect(edtIdadeMeses, &QLineEdit::editingFinished, this, &Tfrm_AnimaisCadastro::edtIdadeMesesChange);
    connect(edtNascimento, &QDateEdit::editingFinished, this, &Tfrm_AnimaisCadastro::edtNascimentoExit);
    Caixas::ordemTab({edtSisbovInicial, edtSisbovFinal, BoxSexo, BoxRaca, edtIdadeMeses, edtNascimento,
                      edtIdentificacao, edtLote, BoxTipoEntrada, btnAdicionar});
    resize(1100, 720);
}

// "Lançar": the range, the default values of its animals, the lot and the entry type.
QGroupBox* Tfrm_AnimaisCadastro::criarFaixaDados()
{
    grpFaixaDadosPrincipais = new QGroupBox("Lançar", this);
    grpFaixaDadosPrincipais->setObjectName("grpFaixaDadosPrincipais");
    QWidget* g = grpFaixaDadosPrincipais;
    auto* l = grade(grpFaixaDadosPrincipais);
    // Creates edtSisbovInicial and edtSisbovFinal, which the loop below and the later rows of the
    // layout use.
    criarFaixa(g, "0123456789 ", 130);
    for (QLineEdit* e : {edtSisbovInicial, edtSisbovFinal}) {
        // A full box moves the cursor on, as typing the next number starts in the next box.
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString& t) {
            // Only a full 15-character number with the cursor at its end moves focus, so editing
            // inside a full box does not jump away.
            if (t.size() == 15 && e->cursorPosition() == 15)
                focusNextChild();
        });
    }
    // The count is computed by conferirFaixa, never typed: it is read-only, and click-only focus
    // keeps it out of the tab order.
    edtQTD = Caixas::novaCaixa(g, "edtQTD");
    edtQTD->setText("0");
    edtQTD->setReadOnly(true);
    edtQTD->setFocusPolicy(Qt::ClickFocus);
    edtQTD->setMaximumWidth(70);
    BoxSexo = Caixas::novaLista(g, "BoxSexo", {"Macho", "Fêmea"});
    BoxRaca = new TwoColumnComboBox(g);
    BoxRaca->setObjectName("BoxRaca");
    BoxRaca->setMinimumWidth(180);
    edtIdadeMeses = Caixas::novaCaixa(g, "edtIdadeMeses");
    // Default age in months; digitos limits the box to three digits, so the largest age is 999.
    edtIdadeMeses->setText("9");
    Caixas::digitos(edtIdadeMeses, 3);
    edtIdadeMeses->setMaximumWidth(50);
    edtNascimento = Caixas::novaData(g, "edtNascimento");
    edtIdentificacao = Caixas::novaData(g, "edtIdentificacao");
    btnAdicionar = Caixas::novoBotao(g, "btnAdicionar", "Adicionar!");
    // The item order matters: SalvarCadastro sends currentIndex() + 1 as the entry type, so COMPRA
    // is sent as 2.
    BoxTipoEntrada = Caixas::novaLista(g, "BoxTipoEntrada", {"NASCIMENTO", "COMPRA", "REIDENTIFICAÇÃO", "ADESÃO"});
    Progresso = new QProgressBar(g);
    Progresso->setObjectName("Progresso");
    // Hidden until a load or an import shows progress through progressoInicio.
    Progresso->setVisible(false);
    Caixas::rotular(l, "Sisbov Inicial", edtSisbovInicial, 0, 0);
    Caixas::rotular(l, "Sisbov Final", edtSisbovFinal, 0, 1);
    Caixas::rotular(l, "QTD", edtQTD, 0, 2);
    Caixas::rotular(l, "Sexo", BoxSexo, 0, 3);
    Caixas::rotular(l, "Raça", BoxRaca, 0, 4, 2);
    Caixas::rotular(l, "Meses", edtIdadeMeses, 0, 6);
    Caixas::rotular(l, "DT Nascimento", edtNascimento, 0, 7);
    Caixas::rotular(l, "DT Identificação", edtIdentificacao, 0, 8);
    // The lot's code and its text share one caption.
    auto* caixaLote = new QWidget(g);
    auto* loteLinha = new QHBoxLayout(caixaLote);
    loteLinha->setContentsMargins(0, 0, 0, 0);
    // Holds the lot's ID_LOTE that SalvarCadastro sends, and it is disabled so only the lot lookup
    // fills it. edtLote beside it shows the number and notes.
    edtNLote = Caixas::novaCaixa(caixaLote, "edtNLote");
    edtNLote->setReadOnly(true);
    edtNLote->setEnabled(false);
    edtNLote->setMaximumWidth(60);
    edtLote = new EditButton(caixaLote);
    edtLote->setObjectName("edtLote");
    edtLote->setReadOnly(true);
    edtLote->setMinimumWidth(160);
    loteLinha->addWidget(edtNLote);
    loteLinha->addWidget(edtLote, 1);
    Caixas::rotular(l, "Lote", caixaLote, 1, 0, 3);
    edtNLote->setAccessibleName("Lote");
    edtLote->setAccessibleName("Lote");
    Caixas::rotular(l, "Tipo da Entrada", BoxTipoEntrada, 1, 3, 2);
    // The add button and the progress bar share row 3, below the lot and entry-type row.
    l->addWidget(btnAdicionar, 3, 5, 1, 2);
    l->addWidget(Progresso, 3, 7, 1, 2);
    return grpFaixaDadosPrincipais;
}

// "Cadastro de Animais": the grid and, beside it, the values applied to rows and ranges of management
// numbers, the spreadsheet and the removal of used numbers.
QGroupBox* Tfrm_AnimaisCadastro::criarGrade()
{
    grpAnimaisEdicao = new QGroupBox("Cadastro de Animais", this);
    grpAnimaisEdicao->setObjectName("grpAnimaisEdicao");
    QWidget* g = grpAnimaisEdicao;
    auto* lay = new QHBoxLayout(g);
    lay->addWidget(criarLista(g, "Cadastro de Animais"), 1);
    lblExplicacao = new QLabel("O tipo de Entrada se é Nascimento ou Compra é padrão para todos!\n\n"
                               "Será gerado uma nova coleta que será necessária para o uso no comunicado de "
                               "entrada.\n\n"
                               "O Lote também será padrão para todos conforme o escolhido.",
                               g);
    lblExplicacao->setObjectName("lblExplicacao");
    lblExplicacao->setWordWrap(true);
    btnExcluir = Caixas::novoBotao(g, "btnExcluir", "Retirar Usados");
    btnExcluir->setToolTip("Retirar Números já Utilizados");
    lay->addWidget(criarValores(g, lblExplicacao, "0", {}, btnExcluir));
    return grpAnimaisEdicao;
}

// The grid's rows (MemTableAnimais) and how the grid shows and edits them.
void Tfrm_AnimaisCadastro::criarTabelas()
{
    camposDoAnimal();
    // Hidden stock state of each number, filled from the range lookup and later rewritten by
    // marcarForaDeEstoque. It decides colour, editing and saving.
    MemTableAnimais->addFieldDef("UTILIZADO", FieldType::String, 4, "UTILIZADO");
    // Indexed by number, so the grid keeps number order. Because edits never change NRO_SISBOV, a
    // row's position stays stable while other fields change.
    MemTableAnimais->setIndexFieldNames("NRO_SISBOV");
    MemTableAnimais->open();
    // The number and the management number identify the tag: they are never typed over.
    for (const char* f : {"NRO_SISBOV", "MANEJO", "RACA_DESCRICAO"})
        MemTableAnimais->fieldByName(f).readOnly = true;
    MemTableAnimais->fieldByName("UTILIZADO").visible = false;
    // Every post, including the ones made by loads and imports, passes through
    // MemTableAnimaisBeforePost.
    MemTableAnimais->beforePost = [this](Dataset& d) { MemTableAnimaisBeforePost(d); };
    MemTableAnimais->fieldByName("RACA").onChange = [this](Field&) { MemTableAnimaisRACAChange(); };

    // The columns flagged true are the three fields set read-only above.
    GridAnimais->setColumns({{"NRO_SISBOV", "Nº Sisbov", 140, {}, true},
                             {"MANEJO", "MANEJO", 70, {}, true},
                             {"NASCIMENTO", "Nascimento", 95},
                             {"IDENTIFICACAO", "Identificação", 95},
                             {"RACA", "Raça Cód", 65},
                             {"RACA_DESCRICAO", "Raça", 170, {}, true},
                             {"SEXO", "Sexo", 50}});
    ligarGrade();
    const int idxUtilizado = MemTableAnimais->fieldByName("UTILIZADO").index();
    // Cells are left uncoloured while the table is empty and while adding is disabled during a
    // load. Non-CERT rows are red. In CERT rows the fixed identity columns are sky blue and the
    // editable ones green.
    GridAnimais->setCellStyle([this, idxUtilizado](int row, const Field& f, int role) -> QVariant {
        if (role != Qt::BackgroundRole || MemTableAnimais->isEmpty() || !m_adicionarHabilitado)
            return {};
        if (MemTableAnimais->valueAt(row, idxUtilizado).toString() != kCert)
            return kVermelho;
        const QString n = f.fieldName();
        if (n == "NRO_SISBOV" || n == "MANEJO" || n == "RACA_DESCRICAO")
            return kAzulCeu;
        return kVerdeDinheiro;
    });
    // Built last, once the two range boxes and the count box exist.
    faixaSisbov = new CaixasFaixaSisbov(edtSisbovInicial, edtSisbovFinal, FaixaSisbov::Variante::B, edtQTD, this);
}

int Tfrm_AnimaisCadastro::mesesEntre(const QDate& a, const QDate& b) { return TelasAnimais::mesesEntre(a, b); }

// ------------------------------------------------------------------------------------------- opening

void Tfrm_AnimaisCadastro::FormShow()
{
    // Only edtNIdentificacao is blocked; the two main dates change quietly and are then brought in
    // line with the month box by edtIdadeMesesChange.
    const QDate hoje = Clock::today();
    {
        const QSignalBlocker b1(edtNIdentificacao);
        edtNascimento->setDate(hoje);
        edtIdentificacao->setDate(hoje);
        edtNIdentificacao->setDate(hoje);
    }
    edtIdadeMesesChange();

    // Queries are closed before the breed list is loaded into both breed boxes. The screen then
    // ends in the same state btnCancelarClick leaves after a save.
    DM->FecharQrys();
    carregarRacas(MemTableRacas, {BoxRaca, BoxNRaca});
    btnCancelarClick();
}

// ------------------------------------------------------------------------------------------- states

void Tfrm_AnimaisCadastro::LimpaCampos()
{
    // The base fields are cleared first; this screen then resets its own range, lot and default
    // boxes.
    PadraoDadosAnimais::LimpaCampos();
    edtNLote->clear();
    edtLote->clear();
    // The count of an empty range.
    edtQTD->setText("0");
    BoxSexo->setCurrentIndex(-1);
    BoxRaca->setCurrentIndex(-1);
    // Index 0 is NASCIMENTO, the first entry type.
    BoxTipoEntrada->setCurrentIndex(0);
    const QDate hoje = Clock::today();
    // The flag keeps date handlers that check it from recomputing months while these dates are
    // reset.
    m_ajustandoDatas = true;
    edtIdentificacao->setDate(hoje);
    edtNNascimento->setDate(hoje);
    edtNIdentificacao->setDate(hoje);
    m_ajustandoDatas = false;
}

// ------------------------------------------------------------------------------------------- dates

void Tfrm_AnimaisCadastro::edtIdadeMesesChange()
{
    mesesDigitados(edtNascimento, edtIdentificacao, edtIdadeMeses, m_ajustandoDatas);
}

void Tfrm_AnimaisCadastro::edtNascimentoExit()
{
    datasMudaram(edtNascimento, edtIdentificacao, edtIdadeMeses, m_ajustandoDatas);
}

// ------------------------------------------------------------------------------------------- lot

void Tfrm_AnimaisCadastro::edtLoteClickBtn()
{
    // The owner and property filters reach the lot window through DM->Repasse. They are cleared
    // right after, so later lookups are not filtered.
    DM->Repasse.FiltroProprietario = edtNProprietario->text();
    DM->Repasse.FiltroPropriedade = edtNPropriedade->text();
    {
        // The window is destroyed at the end of this block, before the chosen lot is read from
        // DM->QryConsulta.
        Tfrm_LoteConsulta consulta;
        ModalForms::exec(&consulta);
    }
    DM->Repasse.FiltroProprietario.clear();
    DM->Repasse.FiltroPropriedade.clear();
    Dataset* q = DM->QryConsulta;
    // An inactive or empty result, as when no lot was chosen, clears both lot boxes instead of
    // keeping an old lot.
    if (!q->active() || q->isEmpty()) {
        edtNLote->clear();
        edtLote->clear();
        return;
    }
    edtNLote->setText(q->fieldByName("ID_LOTE").asString());
    // Shown as "number - notes", while the hidden box keeps the id.
    edtLote->setText(q->fieldByName("NUMERO_LOTE").asString() + " - " + q->fieldByName("OBS").asString());
}

// ------------------------------------------------------------------------------------------- loading a range

bool Tfrm_AnimaisCadastro::conferirFaixa()
{
    // The ends are checked again here: a box never left after typing, or a count from an earlier range,
    // must not decide which numbers are loaded.
    if (!conferirFaixaSisbov(this, edtSisbovInicial, edtSisbovFinal))
        return false;
    // Only the first 14 digits are compared. If the ends' first 14 digits finish in 0100 and 0149,
    // the count is 0149 - 0100 + 1 = 50.
    const qlonglong n = edtSisbovFinal->text().left(14).toLongLong() - edtSisbovInicial->text().left(14).toLongLong() + 1;
    edtQTD->setText(QString::number(n));
    return true;
}

bool Tfrm_AnimaisCadastro::ValidaCampos()
{
    // Checks run in field order and stop at the first failure, focusing that field without a
    // message. A zero count means conferirFaixa set no range.
    if (edtQTD->text().trimmed().toLongLong() == 0) {
        edtSisbovInicial->setFocus();
        return false;
    }
    if (BoxSexo->currentIndex() < 0) {
        BoxSexo->setFocus();
        return false;
    }
    // Index 0 is treated as no breed chosen, the same as -1.
    if (BoxRaca->currentIndex() <= 0) {
        BoxRaca->setFocus();
        return false;
    }
    if (edtIdadeMeses->text().trimmed().isEmpty() || edtIdadeMeses->text().toInt() == 0) {
        edtIdadeMeses->setFocus();
        return false;
    }
    // Identification must be strictly after birth; two equal dates fail and send focus to the
    // birth date.
    if (!(edtIdentificacao->date() > edtNascimento->date())) {
        edtNascimento->setFocus();
        return false;
    }
    return true;
}

// The grid is repainted because its cell colours read m_adicionarHabilitado.
void Tfrm_AnimaisCadastro::definirAdicionarHabilitado(bool on)
{
    m_adicionarHabilitado = on;
    btnAdicionar->setEnabled(on);
    GridAnimais->viewport()->update();
}

QString Tfrm_AnimaisCadastro::descricaoRaca(const QString& codigo) const
{
    // A code missing from MemTableRacas gives an empty description.
    const int r = linhaDaRaca(MemTableRacas, codigo);
    if (r < 0)
        return {};
    return MemTableRacas->valueAt(r, MemTableRacas->fieldByName("Descricao").index()).toString();
}

void Tfrm_AnimaisCadastro::btnAdicionarClick()
{
    // Resets Adicionando on every return, including the two early ones below.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{Adicionando};
    Adicionando = true;
    // conferirFaixa runs first because ValidaCampos reads the count it writes.
    if (!conferirFaixa() || !ValidaCampos())
        return;
    // Posts any pending grid edit before rows are appended.
    MemTableAnimais->post();
    definirAdicionarHabilitado(false);

    // Unlike the count, the lookup gets the full 15-character numbers.
    const QList<CadastroAnimais::NumeroDaFaixa> linhas = CadastroAnimais::numerosDaFaixa(
        *DM->Conexao, edtSisbovInicial->text().toLongLong(), edtSisbovFinal->text().toLongLong(),
        edtNPropriedade->text().toLongLong(), edtNProprietario->text().toLongLong());
    int emEstoque = 0;
    for (const CadastroAnimais::NumeroDaFaixa& l : linhas)
        if (l.utilizado == kCert)
            ++emEstoque;

    bool carregar = true;
    // If the range counts 50 but 3 of its numbers are used, 47 ≠ 50 and the user must confirm. No
    // is the default, and refusing loads nothing while the screen still resets the buttons below.
    if (emEstoque != edtQTD->text().toLongLong()) {
        Prompt::Request r;
        r.kind = Prompt::Kind::Warning;
        r.title = windowTitle();
        r.text = QString("A quantidade de animais da sequência diverge do total de números disponíveis "
                                   "para uso.\r\n\r\nContinuar mesmo assim?");
        r.buttons = Prompt::Yes | Prompt::No;
        r.defaultButton = Prompt::No;
        carregar = Prompt::show(r, this) == Prompt::Yes;
    }

    if (carregar) {
        // The header, grid and data groups take no input while rows are appended.
        Ocupado ocupado({grpCabecalho, grpAnimaisEdicao, grpDB});
        // Numbers hidden by the search line are listed too: they must not be added a second time.
        TodasAsLinhas todas(MemTableAnimais);
        // Maps each listed number to its row. New numbers are inserted with -1 so a number
        // repeated within linhas is added only once.
        QHash<qint64, int> listados = linhasPorNumero(MemTableAnimais);
        const QDate nascimento = edtNascimento->date();
        const QDate identificacao = edtIdentificacao->date();
        const QString raca = BoxRaca->code();
        // The breed description is the second field of the combo's two-column text.
        const QString racaDescricao = TwoColumnComboBox::fieldsOf(BoxRaca->currentText()).value(1);
        // Stored as one letter, M or F, which is all MemTableAnimaisBeforePost accepts.
        const QString sexo = BoxSexo->currentText().left(1);
        progressoInicio(int(linhas.size()));
        int i = 0;
        for (const CadastroAnimais::NumeroDaFaixa& l : linhas) {
            // The counter moves for skipped numbers too, so the bar still reaches linhas.size().
            ++i;
            if (listados.contains(l.nroSisbov))
                continue;
            listados.insert(l.nroSisbov, -1);
            MemTableAnimais->append();
            MemTableAnimais->setValue("UTILIZADO", l.utilizado);
            MemTableAnimais->setValue("NRO_SISBOV", qlonglong(l.nroSisbov));
            MemTableAnimais->setValue("MANEJO", EstoqueBrincos::manejo(l.nroSisbov));
            if (l.utilizado != kCert) {
                // A number already used or cancelled shows what is stored for it.
                if (!l.raca.isEmpty()) {
                    MemTableAnimais->setValue("RACA", l.raca);
                    MemTableAnimais->setValue("RACA_DESCRICAO", descricaoRaca(l.raca));
                }
                if (l.nascimento.isValid())
                    MemTableAnimais->setValue("NASCIMENTO", l.nascimento);
                if (l.identificacao.isValid())
                    MemTableAnimais->setValue("IDENTIFICACAO", l.identificacao);
                if (!l.sexo.isEmpty())
                    MemTableAnimais->setValue("SEXO", l.sexo.left(1).toUpper());
            } else {
                MemTableAnimais->setValue("NASCIMENTO", nascimento);
                MemTableAnimais->setValue("IDENTIFICACAO", identificacao);
                MemTableAnimais->setValue("RACA", raca);
                MemTableAnimais->setValue("RACA_DESCRICAO", racaDescricao);
                MemTableAnimais->setValue("SEXO", sexo);
            }
            MemTableAnimais->post();
            progressoPasso(i);
        }
        progressoFim();
    }
    // The cursor goes back to the first row only when something was loaded.
    if (carregar)
        MemTableAnimais->first();
    painelAnimais->updateCount();

    // The grid group stays disabled when the range produced no rows.
    grpAnimaisEdicao->setEnabled(!MemTableAnimais->isEmpty());
    definirAdicionarHabilitado(true);
    btnSalvar->setEnabled(true);
    // The defaults are copied into the value boxes used for rows. The flag stops their handlers,
    // and the month handler then runs once explicitly.
    m_ajustandoDatas = true;
    edtNNascimento->setDate(edtNascimento->date());
    edtNIdentificacao->setDate(edtIdentificacao->date());
    edtNMesesNascimento->setText(edtIdadeMeses->text());
    m_ajustandoDatas = false;
    edtNMesesNascimentoChange();
    BoxNSexo->setCurrentIndex(BoxSexo->currentIndex());
    BoxNRaca->setCurrentIndex(BoxRaca->currentIndex());
}

// ------------------------------------------------------------------------------------------- grid rules

void Tfrm_AnimaisCadastro::MemTableAnimaisBeforePost(Dataset& d)
{
    // A breed code with no description, or longer than two characters, is dropped. The row still
    // posts, and apto will then refuse it.
    Field& raca = d.fieldByName("RACA");
    if (d.fieldByName("RACA_DESCRICAO").asString().trimmed().isEmpty() || raca.asString().trimmed().size() > 2)
        raca.clear();
    Field& sexo = d.fieldByName("SEXO");
    const QString s = sexo.asString();
    // Only exactly F or M is kept: lowercase "f" or a blank is cleared.
    if (s != "F" && s != "M")
        sexo.clear();
}

void Tfrm_AnimaisCadastro::MemTableAnimaisRACAChange()
{
    // Setting RACA below would start this handler again, so m_ajustandoRaca stops that. It also
    // does nothing while adding is disabled, when loads write breeds.
    if (m_ajustandoRaca || !m_adicionarHabilitado)
        return;
    Dataset* d = MemTableAnimais;
    const QString codigo = d->fieldByName("RACA").asString();
    // Waits for a full two-character code, so a partly typed code is left alone.
    if (codigo.size() != 2)
        return;
    m_ajustandoRaca = true;
    const int r = linhaDaRaca(MemTableRacas, codigo);
    // A found code is rewritten from column 0 of the breed table with its description from column
    // 1. An unknown code clears both.
    if (r >= 0) {
        d->setValue("RACA", MemTableRacas->valueAt(r, 0).toString());
        d->setValue("RACA_DESCRICAO", MemTableRacas->valueAt(r, 1).toString());
    } else {
        d->fieldByName("RACA").clear();
        d->fieldByName("RACA_DESCRICAO").clear();
    }
    m_ajustandoRaca = false;
}

void Tfrm_AnimaisCadastro::aplicarValores()
{
    Dataset* d = MemTableAnimais;
    // Acts only on the current row, and only when it is CERT and at least one value box is
    // checked.
    if (d->fieldByName("UTILIZADO").asString() != kCert)
        return;
    if (!algumValorMarcado())
        return;
    d->edit();
    if (chkSexo->isChecked())
        d->setValue("SEXO", BoxNSexo->currentText().left(1));
    if (chkNascimento->isChecked())
        d->setValue("NASCIMENTO", edtNNascimento->date());
    if (chkIdentificacao->isChecked())
        d->setValue("IDENTIFICACAO", edtNIdentificacao->date());
    // Code and description are written together so MemTableAnimaisBeforePost keeps the code.
    if (chkRaca->isChecked()) {
        d->setValue("RACA", BoxNRaca->code());
        d->setValue("RACA_DESCRICAO", TwoColumnComboBox::fieldsOf(BoxNRaca->currentText()).value(1));
    }
    d->post();
}

void Tfrm_AnimaisCadastro::btnExcluirClick()
{
    // The pending edit is posted first so the row being edited is judged by its saved state.
    MemTableAnimais->post();
    {
        TodasAsLinhas todas(MemTableAnimais);
        const int fUtil = MemTableAnimais->fieldByName("UTILIZADO").index();
        // Walks backwards so a removal does not shift rows not yet visited; TodasAsLinhas includes
        // rows hidden by the search.
        for (int r = MemTableAnimais->recordCount() - 1; r >= 0; --r)
            if (MemTableAnimais->valueAt(r, fUtil).toString() != kCert) {
                MemTableAnimais->setRow(r);
                MemTableAnimais->remove();
            }
    }
    MemTableAnimais->first();
    painelAnimais->updateCount();
}

// ------------------------------------------------------------------------------------------- spreadsheet

void Tfrm_AnimaisCadastro::ImportarPlanilha()
{
    const SpreadsheetTable& t = GridImportar;
    // A missing heading gives an index that fails the cSisbov >= 0 test below.
    const int cSisbov = coluna(t, QString("Nº Sisbov"));
    const int cNascimento = coluna(t, "Nascimento");
    const int cIdentificacao = coluna(t, QString("Identificação"));
    const int cRacaCod = coluna(t, QString("Raça Cód"));
    const int cRaca = coluna(t, QString("Raça"));
    const int cSexo = coluna(t, "Sexo");
    if (!colunasSuficientes(this, cSisbov + cNascimento + cIdentificacao + cRaca + cSexo, 15))
        return;
    MemTableAnimais->post();
    MemTableAnimais->first();
    QStringList recusadas;
    {
        Ocupado ocupado({grpCabecalho, grpFaixaDadosPrincipais, grpAnimaisEdicao, grpDB});
        TodasAsLinhas todas(MemTableAnimais);
        // Row 0 holds the headings, so rowCount() - 1 data rows are stepped.
        progressoInicio(t.rowCount() - 1);
        if (cSisbov >= 0) {
            const int fUtil = MemTableAnimais->fieldByName("UTILIZADO").index();
            // Built once: edits keep numbers, so each number's row stays where it was.
            const QHash<qint64, int> linhaDoNumero = linhasPorNumero(MemTableAnimais);
            Field& campoData = MemTableAnimais->fieldByName("NASCIMENTO");
            for (int r = 1; r < t.rowCount(); ++r) {
                progressoPasso(r);
                const QString digitos = RotinasSisbov::SoNumeros(t.text(r, cSisbov));
                // The number's cell is reduced to its digits. Empty cells are skipped, and so are
                // numbers not in the grid or not CERT, silently and without a refusal line.
                if (digitos.isEmpty())
                    continue;
                const auto it = linhaDoNumero.constFind(digitos.toLongLong());
                if (it == linhaDoNumero.constEnd() || MemTableAnimais->valueAt(*it, fUtil).toString() != kCert)
                    continue;
                // Both dates are read before anything is written: a row with a bad date is left as it was.
                QStringList erros;
                const auto nascimento = dataCelula(t, r, cNascimento, campoData, "Nascimento", erros);
                const auto identificacao = dataCelula(t, r, cIdentificacao, campoData, QString("Identificação"), erros);
                if (!erros.isEmpty()) {
                    recusadas << linhaRecusada(r, digitos, QString("data inválida em ") + erros.join(", "));
                    continue;
                }
                // Each field is written only from a non-empty cell, so blank cells keep the grid's
                // value. The post then runs MemTableAnimaisBeforePost, which clears bad breed
                // codes and sexes.
                MemTableAnimais->setRow(*it);
                MemTableAnimais->edit();
                if (nascimento)
                    MemTableAnimais->setValue("NASCIMENTO", *nascimento);
                if (identificacao)
                    MemTableAnimais->setValue("IDENTIFICACAO", *identificacao);
                const QString racaCod = textoCelula(t, r, cRacaCod);
                if (!racaCod.isEmpty())
                    MemTableAnimais->setValue("RACA", racaCod);
                const QString raca = textoCelula(t, r, cRaca);
                if (!raca.isEmpty())
                    MemTableAnimais->setValue("RACA_DESCRICAO", raca);
                const QString sexo = textoCelula(t, r, cSexo);
                if (!sexo.isEmpty())
                    MemTableAnimais->setValue("SEXO", sexo.left(1).toUpper());
                MemTableAnimais->post();
            }
        }
        progressoFim();
    }
    MemTableAnimais->first();
    // Every refused row, each with its row, number and bad date fields, is reported together at
    // the end.
    avisarImportacao(this, recusadas);
}

// ------------------------------------------------------------------------------------------- save

bool Tfrm_AnimaisCadastro::apto(int row) const
{
    // A row is fit only when it is CERT and has birth and identification dates, breed code, sex
    // and breed description.
    const Dataset* d = MemTableAnimais;
    auto valor = [d, row](const char* campo) { return d->valueAt(row, d->fieldByName(campo).index()); };
    // Invalid, null and whitespace-only values all count as empty.
    auto vazio = [](const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty(); };
    return valor("UTILIZADO").toString() == kCert && !vazio(valor("NASCIMENTO")) && !vazio(valor("IDENTIFICACAO")) &&
           !vazio(valor("RACA")) && !vazio(valor("SEXO")) && !vazio(valor("RACA_DESCRICAO"));
}

int Tfrm_AnimaisCadastro::contarAptos()
{
    return contarLinhas(MemTableAnimais, [this](int r) { return apto(r); });
}

void Tfrm_AnimaisCadastro::btnSalvarClick()
{
    MemTableAnimais->post();
    // With no rows there is nothing to confirm, and the screen just resets.
    if (semLinhas(MemTableAnimais)) {
        btnCancelarClick();
        return;
    }
    // Shows the number of fit rows, or the no-rows text when it is zero, before SalvarCadastro
    // runs.
    if (confirmarGravacao(this, contarAptos(),
                          "Não há registros aptos para o cadastro, revise e caso não queira continuar clique em "
                          "cancelar!",
                          "Há %1 Registro(s) apto(s) para cadastro, deseja continuar?"))
        SalvarCadastro();
}

bool Tfrm_AnimaisCadastro::SalvarCadastro()
{
    CadastroAnimais::Cadastro cadastro;
    cadastro.codProprietario = edtNProprietario->text().toLongLong();
    cadastro.codPropriedade = edtNPropriedade->text().toLongLong();
    cadastro.data = Clock::today();
    // Index plus one, so NASCIMENTO is sent as 1.
    cadastro.tipoEntrada = BoxTipoEntrada->currentIndex() + 1;
    // An empty lot box leaves cadastro.lote unset.
    if (!edtNLote->text().trimmed().isEmpty())
        cadastro.lote = edtNLote->text().toLongLong();
    {
        TodasAsLinhas todas(MemTableAnimais);
        const Dataset* d = MemTableAnimais;
        const int fNro = d->fieldByName("NRO_SISBOV").index();
        const int fNasc = d->fieldByName("NASCIMENTO").index();
        const int fIdent = d->fieldByName("IDENTIFICACAO").index();
        const int fRaca = d->fieldByName("RACA").index();
        const int fSexo = d->fieldByName("SEXO").index();
        // Rows that are not fit are left out without comment; all rows are scanned, hidden ones
        // included.
        for (int r = 0; r < d->recordCount(); ++r)
            if (apto(r))
                cadastro.animais.append({d->valueAt(r, fNro).toLongLong(), d->valueAt(r, fNasc).toDate(),
                                         d->valueAt(r, fIdent).toDate(), d->valueAt(r, fRaca).toString(),
                                         d->valueAt(r, fSexo).toString()});
    }

    DM->FecharQrys();
    CadastroAnimais::Resultado r;
    try {
        // The window takes no input while the transaction is open; its messages still pass.
        ModalProgress progresso(this, windowTitle(), "Cadastrando os animais...", false);
        r = CadastroAnimais::salvarCadastro(*DM->Conexao, cadastro,
                                            [&progresso](int maximo, int posicao) { progresso.step(maximo, posicao); });
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return false;
    }
    // A failed save returns false and marks the numbers that left stock through avisarNaoGravado.
    if (!r.gravado) {
        avisarNaoGravado(r);
        return false;
    }
    Prompt::information(windowTitle(),
                        "Animais Salvos com Sucesso!\r\n\r\nNº da Coleta de Cadastro = " + QString::number(r.idColeta) +
                            "\r\n\r\nNº do Lote de Cadastro de Animais = " + QString::number(r.idCadastro),
                        this);
    // Only a successful save resets the screen.
    btnCancelarClick();
    return true;
}

void Tfrm_AnimaisCadastro::avisarNaoGravado(const CadastroAnimais::Resultado& r)
{
    // The numbers another user or screen took are shown in red; one another user is still saving is not
    // taken yet and stays as it is.
    QList<qint64> tomados, emGravacao;
    // A number still CERT is one another user is saving; any other state means it was already
    // taken.
    for (auto it = r.foraDeEstoque.cbegin(); it != r.foraDeEstoque.cend(); ++it)
        (it.value() == kCert ? emGravacao : tomados) << it.key();
    // The rows are marked before the message, so the red rows are already visible when the user
    // reads it.
    marcarForaDeEstoque(r.foraDeEstoque);
    auto lista = [](const QList<qint64>& numeros) {
        QStringList l;
        for (qint64 n : numeros)
            l << QString::number(n);
        // At most 30 numbers are listed, and the rest are summed up as a count.
        return listaLimitada(l, 30, "... e mais %1 número(s)");
    };
    Prompt::Request m;
    m.kind = Prompt::Kind::Error;
    m.title = windowTitle();
    if (r.conflito)
        m.details = r.conflito->details();
    const QString revise = "\r\n\r\nEles agora aparecem em vermelho na lista; revise e salve novamente.";
    // No conflict means the numbers left stock between listing and saving. A conflict with taken
    // numbers means another user saved them. A conflict with none taken means another user is
    // still saving.
    if (!r.conflito)
        m.text = "Nenhum animal foi cadastrado: os números abaixo saíram do estoque depois de listados.\r\n\r\n" +
                 lista(tomados) + revise;
    else if (!tomados.isEmpty())
        m.text = "Outro usuário cadastrou os mesmos números neste mesmo momento: nenhum animal foi "
                 "cadastrado.\r\n\r\nNúmeros gravados pelo outro usuário:\r\n" +
                 lista(tomados) + revise;
    else
        m.text = "Outro usuário está gravando os mesmos números neste momento: nenhum animal foi "
                 "cadastrado.\r\n\r\nNúmero que o outro usuário está gravando:\r\n" +
                 lista(emGravacao) + "\r\n\r\nAguarde um instante e salve novamente.";
    Prompt::show(m, this);
}

// Rewrites the UTILIZADO of the given numbers so apto refuses them and the grid paints them red.
void Tfrm_AnimaisCadastro::marcarForaDeEstoque(const QMap<qint64, QString>& estados)
{
    {
        TodasAsLinhas todas(MemTableAnimais);
        Dataset* d = MemTableAnimais;
        for (auto it = estados.cbegin(); it != estados.cend(); ++it) {
            // CERT numbers stay loadable and are not touched.
            if (it.value() == kCert)
                continue;
            if (d->locate("NRO_SISBOV", qlonglong(it.key()))) {
                d->edit();
                // A number with no state is marked USO so it still leaves CERT.
                d->setValue("UTILIZADO", it.value().isEmpty() ? QStringLiteral("USO") : it.value());
                d->post();
            }
        }
    }
    // Repainted so the new colours show at once.
    GridAnimais->viewport()->update();
}
