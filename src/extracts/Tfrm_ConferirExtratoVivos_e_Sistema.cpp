/*
 * A dialog that checks a live-animal extract against the system. A chosen PDF is converted and
 * imported by the data module into its shared producer and animal tables, then copied out as
 * values into m_extrato. ConferenciaExtrato turns those values into m_resultado, either unchecked
 * or checked against the database connection. preencher rebuilds the window's own two tables from
 * m_resultado, with the animals as detail of the producers. Bloquear and Desbloquear frame each
 * long step, m_ocupado stops a second step from starting, and m_cancelar together with the data
 * module's cancel flags stops a running one. The result can then be written to an xlsx workbook.
 */
#include "Tfrm_ConferirExtratoVivos_e_Sistema.h"
#include "TabelasExtrato.h"
#include "core/SpreadsheetWriter.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "platform/SpecialFolders.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/Prompt.h"
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The window's table: the fields of the data module's table of the same kind, then its own.
Dataset* novaTabela(QObject* dono, const char* nome, const Dataset* modelo)
{
    // The table is owned by `dono`. Its fields copy the model's name, type, size and label; with
    // no model it starts with no fields, and only those the caller adds exist.
    auto* t = new Dataset(dono);
    t->name = QString::fromLatin1(nome);
    t->setObjectName(t->name);
    if (modelo)
        for (const Field* f : modelo->fields())
            t->addFieldDef(f->fieldName(), f->dataType(), f->size(), f->displayLabel());
    return t;
}

QVariant dataOuNula(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant textoOuNulo(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// History fields of the animal table. preencher appends their values in exactly this order after
// the fixed fields, so this array and the tail of its value list must stay in step.
const char* const kHistorias[] = {"Cadastros", "Reidentificados", "Reidentificacoes", "Coletas", "Comunicados",
                                  "Mortes", "Alteracoes", "Extratos_", "ReligarDesligar"};

} // namespace

Tfrm_ConferirExtratoVivos_e_Sistema::Tfrm_ConferirExtratoVivos_e_Sistema(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_ConferirExtratoVivos_e_Sistema");
    setWindowTitle(QStringLiteral("Conferir Base de Animais"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    // --- the window's tables
    MemTableRelacoes = novaTabela(this, "MemTableRelacoes", DM ? DM->MemTableRelacoes : nullptr);
    // These fields exist only in the window's table: the codes found by the check and an error
    // count per producer.
    MemTableRelacoes->addFieldDef("COD_PROPRIETARIO", FieldType::Integer);
    MemTableRelacoes->addFieldDef("COD_PROPRIEDADE", FieldType::Integer);
    MemTableRelacoes->addFieldDef("Erros", FieldType::Integer, 0, QStringLiteral("Erros"), 0);
    // Fields are all defined before open(); the index then keeps the producers ordered by name.
    MemTableRelacoes->open();
    MemTableRelacoes->setIndexFieldNames("PROPRIETARIO_NOME");
    MemTableAnimais = novaTabela(this, "MemTableAnimais", DM ? DM->MemTableAnimais : nullptr);
    MemTableAnimais->addFieldDef("Sistema_Situacao", FieldType::String, 1000, QStringLiteral("Situação"));
    MemTableAnimais->addFieldDef("Erros", FieldType::Integer, 0, QStringLiteral("Erros"), 0);
    for (const char* h : kHistorias)
        MemTableAnimais->addFieldDef(QString::fromLatin1(h), FieldType::String, 1000);
    MemTableAnimais->fieldByName("NRO_SISBOV").displayFormat = QStringLiteral("000  00  000  000 000 - 0");
    MemTableAnimais->fieldByName("NRO_MANEJO").displayFormat = QStringLiteral("000000");
    MemTableAnimais->open();
    MemTableAnimais->setIndexFieldNames("NRO_SISBOV");
    // The link pairs the producer's PROPRIEDADE_IDSISBOV and PROPRIETARIO_CGC with the animal's
    // IDSISBOV and CGC, so the animal grid shows only the current producer's animals. preencher
    // restores this same link after loading.
    MemTableAnimais->setMasterSource(MemTableRelacoes, "PROPRIEDADE_IDSISBOV;PROPRIETARIO_CGC", "IDSISBOV;CGC");

    // --- producers
    grpRelacoes = new QGroupBox(QStringLiteral("Produtores Rurais"), this);
    grpRelacoes->setObjectName("grpRelacoes");
    auto* g = new QGridLayout(grpRelacoes);
    edtArquivo = new EditButton(grpRelacoes);
    edtArquivo->setObjectName("edtArquivo");
    edtArquivo->setReadOnly(true);
    edtArquivo->setPlaceholderText(QStringLiteral("Clique no Botão para Pesquisar"));
    edtArquivo->setButtonHint(QStringLiteral("Procurar Arquivo"));
    edtIDSisbov = new EditButton(grpRelacoes);
    edtIDSisbov->setObjectName("edtIDSisbov");
    edtIDSisbov->setEnabled(false);   // the check starts from a PDF file
    edtIDSisbov->setMaximumWidth(120);
    btnEditar = Caixas::novoBotao(grpRelacoes, "btnEditar", QStringLiteral("Converter Dados"));
    btnConferir = Caixas::novoBotao(grpRelacoes, "btnConferir", QStringLiteral("Conferir com o Sistema"));
    btnExcel = Caixas::novoBotao(grpRelacoes, "btnExcel", QStringLiteral("Arquivo Excel"));
    // Excel stays off until Desbloquear finds animals or a result to export.
    btnExcel->setEnabled(false);
    Caixas::rotular(g, QStringLiteral("Local do Arquivo"), edtArquivo, 0, 0, 4);
    Caixas::rotular(g, QStringLiteral("ID Sisbov"), edtIDSisbov, 0, 4, 2);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnEditar);
    botoes->addWidget(btnConferir);
    botoes->addWidget(btnExcel);
    botoes->addStretch(1);
    g->addLayout(botoes, 2, 0, 1, 6);
    caixasRelacao = new TabelasExtrato::CaixasRelacao(grpRelacoes, g, 2, MemTableRelacoes);
    GridRelacoes = new DBGrid(grpRelacoes);
    GridRelacoes->setObjectName("GridRelacoes");
    GridRelacoes->setAccessibleName(QStringLiteral("Produtores do extrato"));
    GridRelacoes->setColumns({{"PROPRIETARIO_NOME", QStringLiteral("Produtor Rural"), 190},
                              {"PROPRIETARIO_CGC", QStringLiteral("CPF/CNPJ"), 120},
                              {"PDF_FEMEAS", QStringLiteral("Fêmeas"), 50},
                              {"PDF_MACHOS", QStringLiteral("Machos"), 50},
                              {"PDF_TOTAL", QStringLiteral("Total"), 45},
                              {"Erros", QStringLiteral("Erros"), 40}});
    GridRelacoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->addWidget(GridRelacoes, 8, 0, 1, 6);
    g->setRowStretch(8, 1);

    // --- animals
    grpAnimais = new QGroupBox(QStringLiteral("Animais"), this);
    grpAnimais->setObjectName("grpAnimais");
    // The animal group stays disabled until the first Desbloquear.
    grpAnimais->setEnabled(false);
    auto* ga = new QVBoxLayout(grpAnimais);
    GridAnimais = new DBGrid(grpAnimais);
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName(QStringLiteral("Animais do produtor"));
    GridAnimais->setColumns({{"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 170},
                             {"NRO_MANEJO", QStringLiteral("Nº Manejo"), 70},
                             {"DT_NASCIMENTO", QStringLiteral("Nascimento"), 80},
                             {"DT_INCLUSAO", QStringLiteral("Inclusão"), 80},
                             {"RACA", QStringLiteral("Raça"), 45},
                             {"SEXO", QStringLiteral("Sexo"), 55},
                             {"Erros", QStringLiteral("Erros"), 45}});
    MemoErros = new QPlainTextEdit(grpAnimais);
    MemoErros->setObjectName("MemoErros");
    MemoErros->setReadOnly(true);
    MemoErros->setAccessibleName(QStringLiteral("Situação do animal"));
    MemoErros->setMaximumHeight(140);
    ga->addWidget(GridAnimais, 1);
    ga->addWidget(MemoErros);

    btnCancelar = Caixas::novoBotao(this, "btnCancelar", QStringLiteral("Cancelar"));
    btnCancelar->setEnabled(false);

    auto* cima = new QHBoxLayout;
    cima->addWidget(grpRelacoes, 5);
    cima->addWidget(grpAnimais, 6);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(cima, 1);
    lay->addWidget(btnCancelar, 0, Qt::AlignRight);

    GridRelacoes->setDataset(MemTableRelacoes);
    GridAnimais->setDataset(MemTableAnimais);
    // Both a cursor move and a table reset refresh the memo, so its text follows the current
    // animal.
    connect(MemTableAnimais, &Dataset::currentChanged, this, &Tfrm_ConferirExtratoVivos_e_Sistema::mostrarSituacao);
    connect(MemTableAnimais, &Dataset::rowsReset, this, &Tfrm_ConferirExtratoVivos_e_Sistema::mostrarSituacao);
    connect(edtArquivo, &EditButton::buttonClicked, this, &Tfrm_ConferirExtratoVivos_e_Sistema::edtArquivoClickBtn);
    connect(btnEditar, &QPushButton::clicked, this, &Tfrm_ConferirExtratoVivos_e_Sistema::btnEditarClick);
    connect(btnConferir, &QPushButton::clicked, this, &Tfrm_ConferirExtratoVivos_e_Sistema::btnConferirClick);
    connect(btnExcel, &QPushButton::clicked, this, &Tfrm_ConferirExtratoVivos_e_Sistema::btnExcelClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_ConferirExtratoVivos_e_Sistema::btnCancelarClick);
    resize(1250, 700);
}

// Qt destroys child objects only after this body has run. Detaching the grids and dropping the
// link first means no grid or detail table still points at a table while the tables are destroyed.
Tfrm_ConferirExtratoVivos_e_Sistema::~Tfrm_ConferirExtratoVivos_e_Sistema()
{
    GridAnimais->setDataset(nullptr);
    GridRelacoes->setDataset(nullptr);
    MemTableAnimais->setMasterSource(nullptr);
}

// While a long step runs, Cancelar is the only control left enabled.
void Tfrm_ConferirExtratoVivos_e_Sistema::Bloquear()
{
    btnCancelar->setEnabled(true);
    grpRelacoes->setEnabled(false);
    grpAnimais->setEnabled(false);
    btnExcel->setEnabled(false);
}

void Tfrm_ConferirExtratoVivos_e_Sistema::Desbloquear()
{
    // "Cancelar" stays at hand while the window holds an extract: it is how the window is cleared.
    btnCancelar->setEnabled(!m_extrato.relacoes.empty());
    grpRelacoes->setEnabled(true);
    grpAnimais->setEnabled(true);
    // Excel is enabled by either the table or the values, but btnExcelClick still exports nothing
    // without producers.
    btnExcel->setEnabled(!MemTableAnimais->isEmpty() || !m_resultado.animais.empty());
}

// Empties the data module's shared tables, the held values and the window's tables, so nothing of
// the previous extract remains anywhere.
void Tfrm_ConferirExtratoVivos_e_Sistema::LimparTudo()
{
    edtArquivo->clear();
    edtIDSisbov->clear();
    if (DM) {
        DM->MemTableAnimais->emptyTable();
        DM->MemTableRelacoes->emptyTable();
    }
    m_extrato = {};
    m_resultado = {};
    MemTableAnimais->emptyTable();
    MemTableRelacoes->emptyTable();
}

void Tfrm_ConferirExtratoVivos_e_Sistema::edtArquivoClickBtn()
{
    // The box is cleared before the dialog opens, so cancelling the dialog leaves it empty.
    edtArquivo->clear();
    const QString arquivo = FileDialogs::openFile(windowTitle(), SpecialFolders::desktop(),
                                                  QStringLiteral("Extrato de Vivos em PDF (*.pdf)"), this);
    if (arquivo.isEmpty())
        return;
    edtArquivo->setText(arquivo);
    edtIDSisbov->clear();
}

void Tfrm_ConferirExtratoVivos_e_Sistema::btnEditarClick()
{
    // Ignored while another step runs, so a second click cannot start a nested conversion.
    if (!DM || m_ocupado)
        return;
    const QString arquivo = edtArquivo->text();
    if (arquivo.isEmpty()) {
        Prompt::error(windowTitle(), QStringLiteral("Nenhuma opção de Conversão foi informada."), this);
        return;
    }
    if (!QFileInfo(arquivo).isFile()) {
        Prompt::error(windowTitle(), QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(arquivo), this);
        return;
    }
    // Each conversion checks one extract: what an earlier one left goes first.
    m_extrato = {};
    m_resultado = {};
    MemTableAnimais->emptyTable();
    MemTableRelacoes->emptyTable();
    // Reset here, so that a Cancelar from an earlier run does not stop this one.
    m_cancelar = false;
    m_ocupado = true;
    Bloquear();
    // The conversion and import run inside these calls. The import is skipped once the user has
    // cancelled, or when the conversion left a message in ErroDocumento.
    DM->ConverterExtratoVivosPDF(arquivo);
    if (!m_cancelar && DM->ErroDocumento.isEmpty())
        DM->ImportarBND();
    m_ocupado = false;
    // Unlocked before the outcome is examined, so the window is usable again whatever happened.
    Desbloquear();
    // A cancel returns quietly; btnCancelarClick has already cleared the window.
    if (m_cancelar)
        return;
    if (!DM->ErroDocumento.isEmpty()) {
        Prompt::error(windowTitle(), DM->ErroDocumento, this);
        return;
    }
    // The values come out of the data module's tables; `ler` drops the animal link, so the animals
    // of all producers are included.
    m_extrato = TabelasExtrato::ler(*DM->MemTableRelacoes, *DM->MemTableAnimais);
    // Until a check runs, m_resultado holds the extract unchecked, so the grids and the workbook
    // already have data.
    m_resultado = ConferenciaExtrato::semConferencia(m_extrato);
    preencher();
    // Called again because Cancelar and Excel depend on m_extrato and m_resultado, which were
    // still empty at the first call.
    Desbloquear();
}

void Tfrm_ConferirExtratoVivos_e_Sistema::btnConferirClick()
{
    if (!DM || m_ocupado || m_extrato.relacoes.empty())
        return;
    m_cancelar = false;
    m_ocupado = true;
    Bloquear();
    ConferenciaExtrato::Resultado r;
    // The first callback forwards progress to the data module; the second lets the check read
    // m_cancelar.
    try {
        // Every check starts over from the extract's own rows.
        r = ConferenciaExtrato::conferir(
            *DM->Conexao, m_extrato, [](int maximo, int posicao) { DM->ProgressoMaximoPosicao(maximo, posicao); },
            [this] { return m_cancelar; });
    } catch (const DbError& e) {
        // A database error unlocks the window and reports the error; m_resultado keeps its earlier
        // values.
        m_ocupado = false;
        Desbloquear();
        Prompt::error(windowTitle(), e, this);
        return;
    }
    m_ocupado = false;
    // Progress goes back to 0 for both a finished and a cancelled check.
    DM->ProgressoPosicao(0);
    // A cancelled check leaves m_resultado as it was, unless Cancelar has already cleared it.
    if (r.cancelado || m_cancelar) {
        Desbloquear();
        return;
    }
    // Only a completed check replaces the result.
    m_resultado = std::move(r);
    preencher();
    Desbloquear();
}

void Tfrm_ConferirExtratoVivos_e_Sistema::preencher()
{
    {
        // Both guards are held for the whole refill and released at the end of this block, before
        // first() runs.
        const ControlsDisabled r1(MemTableRelacoes), r2(MemTableAnimais);
        MemTableAnimais->emptyTable();
        MemTableRelacoes->emptyTable();
        for (const ConferenciaExtrato::Produtor& p : m_resultado.produtores) {
            const ParserExtrato::RelacaoExtrato& x = p.relacao;
            // A missing PDF count is stored as null, so the grid shows a blank and not 0.
            auto opcional = [](const std::optional<qint32>& v) { return v ? QVariant(*v) : QVariant(); };
            MemTableRelacoes->append();
            const QList<std::pair<const char*, QVariant>> valores = {
                {"PROPRIEDADE_NOME", x.PROPRIEDADE_NOME}, {"CERTIFICADORA", x.CERTIFICADORA},
                {"PROPRIEDADE_NIRF", textoOuNulo(x.PROPRIEDADE_NIRF)}, {"PROPRIEDADE_IDSISBOV", x.PROPRIEDADE_IDSISBOV},
                {"PROPRIETARIO_NOME", x.PROPRIETARIO_NOME}, {"PROPRIETARIO_CGC", x.PROPRIETARIO_CGC},
                {"CIDADE", x.CIDADE}, {"UF", x.UF}, {"PDF_FEMEAS", opcional(x.PDF_FEMEAS)},
                {"PDF_MACHOS", opcional(x.PDF_MACHOS)}, {"PDF_TOTAL", opcional(x.PDF_TOTAL)},
                {"TOTAL_ANIMAIS", x.TOTAL_ANIMAIS}, {"TOTAL_FEMEAS", x.TOTAL_FEMEAS}, {"TOTAL_MACHOS", x.TOTAL_MACHOS},
                {"PROCESSADO", x.PROCESSADO}, {"IMPORTADO", x.IMPORTADO}, {"IMPORTAR", x.IMPORTAR},
                {"INSCRICAO", textoOuNulo(x.INSCRICAO)},
                {"COD_PROPRIETARIO", p.codProprietario ? QVariant(*p.codProprietario) : QVariant()},
                {"COD_PROPRIEDADE", p.codPropriedade ? QVariant(*p.codPropriedade) : QVariant()}, {"Erros", p.erros}};
            for (const auto& [campo, valor] : valores)
                MemTableRelacoes->setValue(QString::fromLatin1(campo), valor);
            MemTableRelacoes->post();
        }
        // Field positions found once: the table may hold tens of thousands of animals.
        QStringList nomes = {"IDSISBOV", "CGC", "NRO_SISBOV", "NRO_MANEJO", "DT_NASCIMENTO", "DT_INCLUSAO", "RACA",
                             "SEXO", "ON_DT_IDENTIFICACAO", "ON_DATA_LIBERACAO", "ONLINE", "IMPORTOU", "STATUS", "DIA",
                             "NUMERO", "TIPO_IDENTIFICACAO", "Sistema_Situacao", "Erros"};
        // History names go after the 18 fixed names, in kHistorias order, for 27 fields in all.
        for (const char* h : kHistorias)
            nomes << QString::fromLatin1(h);
        QList<Field*> campos;
        for (const QString& n : nomes)
            campos << &MemTableAnimais->fieldByName(n);
        // The link is dropped during the load and restored afterwards only if the table had one,
        // using the same fields the constructor set.
        const Dataset* mestre = MemTableAnimais->masterSource();
        MemTableAnimais->setMasterSource(nullptr);
        for (const ConferenciaExtrato::Animal& a : m_resultado.animais) {
            const ParserExtrato::AnimalExtrato& x = a.animal;
            // valores[i] goes to campos[i], so this list must keep the order of `nomes`: 16
            // extract fields, then situation and errors, then the 9 histories, for 27 in all.
            // NRO_SISBOV is stored as a qlonglong.
            const QVariantList valores = {x.IDSISBOV, x.CGC, qlonglong(x.NRO_SISBOV), x.NRO_MANEJO,
                                          dataOuNula(x.DT_NASCIMENTO), dataOuNula(x.DT_INCLUSAO), x.RACA, x.SEXO,
                                          dataOuNula(x.ON_DT_IDENTIFICACAO), dataOuNula(x.ON_DATA_LIBERACAO),
                                          textoOuNulo(x.ONLINE), textoOuNulo(x.IMPORTOU), textoOuNulo(x.STATUS),
                                          textoOuNulo(x.DIA), textoOuNulo(x.NUMERO), textoOuNulo(x.TIPO_IDENTIFICACAO),
                                          a.situacao, a.erros, a.cadastros, a.reidentificados, a.reidentificacoes,
                                          a.coletas, a.comunicados, a.mortes, a.alteracoes, a.extratos, a.religarDesligar};
            MemTableAnimais->append();
            for (int i = 0; i < campos.size(); ++i)
                campos[i]->setValue(valores[i]);
            MemTableAnimais->post();
        }
        if (mestre)
            MemTableAnimais->setMasterSource(MemTableRelacoes, "PROPRIEDADE_IDSISBOV;PROPRIETARIO_CGC", "IDSISBOV;CGC");
    }
    // The current rows are set once loading is over, then the memo is refreshed directly.
    MemTableRelacoes->first();
    MemTableAnimais->first();
    mostrarSituacao();
}

void Tfrm_ConferirExtratoVivos_e_Sistema::mostrarSituacao()
{
    // With no current animal, the memo is cleared.
    if (!MemTableAnimais->active() || MemTableAnimais->isEmpty() || MemTableAnimais->row() < 0) {
        MemoErros->clear();
        return;
    }
    // The situation comes first, then one "label: value" line per non-empty history. With an empty
    // situation and Coletas "2", the join gives "\nColetas: 2", and trimmed turns that into
    // "Coletas: 2".
    QStringList linhas = {MemTableAnimais->value("Sistema_Situacao").toString()};
    // The labels carry the accented spellings that the field names lack; they are read as UTF-8.
    const struct {
        const char* campo;
        const char* rotulo;
    } historias[] = {{"Cadastros", "Cadastros"},   {"Reidentificados", "Reidentificados"},
                     {"Reidentificacoes", "Reidentificações"}, {"Coletas", "Coletas"},
                     {"Comunicados", "Comunicados"}, {"Mortes", "Mortes"},
                     {"Alteracoes", "Alterações"}, {"Extratos_", "Extratos"},
                     {"ReligarDesligar", "ReligarDesligar"}};
    for (const auto& h : historias) {
        const QString v = MemTableAnimais->value(QString::fromLatin1(h.campo)).toString();
        if (!v.isEmpty())
            linhas << QString::fromUtf8(h.rotulo) + ": " + v;
    }
    MemoErros->setPlainText(linhas.join(QLatin1Char('\n')).trimmed());
}

void Tfrm_ConferirExtratoVivos_e_Sistema::btnExcelClick()
{
    // Nothing is exported before a conversion has produced producers.
    if (m_resultado.produtores.empty())
        return;
    const QString escolhido = FileDialogs::saveFile(
        windowTitle(), SpecialFolders::desktop(), QStringLiteral("Conferência Extrato de Vivos Em Excel.xlsx"),
        QStringLiteral("Conferência Extrato de Vivos em Excel (*.xlsx)"), QStringLiteral("xlsx"), this);
    if (escolhido.isEmpty())
        return;
    // The progress callback always returns true; the progress bar is reset afterwards whether or
    // not the write succeeded.
    const SpreadsheetWriteResult r = ConferenciaExtrato::gravarPlanilha(
        m_resultado, SpreadsheetWriter::exportPath(escolhido), [](int percent) {
            if (DM)
                DM->ProgressoMaximoPosicao(100, percent);
            return true;
        });
    if (DM)
        DM->ProgressoPosicao(0);
    if (!r.ok()) {
        Prompt::error(windowTitle(), r.error, this);
        return;
    }
    Prompt::information(windowTitle(), QStringLiteral("Exportação Concluída!"), this);
}

void Tfrm_ConferirExtratoVivos_e_Sistema::btnCancelarClick()
{
    // Everything is cleared first. The flags then make a running conversion, import or check stop,
    // and the step that was running finds m_cancelar set and returns without showing anything.
    LimparTudo();
    m_cancelar = true;
    if (DM) {
        DM->Repasse.CancelarConversao = true;
        DM->Repasse.CancelarImportacao = true;
    }
    Desbloquear();
}

void Tfrm_ConferirExtratoVivos_e_Sistema::done(int r)
{
    // Closing the window in any way raises the same cancel flags as Cancelar, so no running step
    // goes on filling a closed window.
    m_cancelar = true;
    if (DM) {
        DM->Repasse.CancelarConversao = true;
        DM->Repasse.CancelarImportacao = true;
        // The extract tables are shared: the next window finds them empty.
        DM->MemTableAnimais->emptyTable();
        DM->MemTableRelacoes->emptyTable();
    }
    QDialog::done(r);
}
