/*
 * Reads a PDF extract of slaughtered animals into three in-memory datasets (slaughterhouses,
 * animals and a per-date summary), shows them in grids, exports them to Excel and can mark the
 * extract's animals as slaughtered in the database. Picking a file runs lerExtrato between
 * Bloquear and Desbloquear: PDF to text, text to animal rows, completion from the database, then
 * filling, sex counts and the summary. The numbers gathered there are kept in m_numeros for the
 * marking step. Cancellation goes through two flags on DM->Repasse: btnCancelarClick raises them,
 * the stages poll them, and ZerarCancelamento lowers them between stages.
 */
#include "Tfrm_PDFExcelAnimaisAbatidos.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "platform/SpecialFolders.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/Prompt.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Routes parser progress and status text to the data module's status bar.
ParserComum::Progresso barraDeStatus()
{
    ParserComum::Progresso p;
    // A maximum of zero or less is raised to 1, so the bar always gets a range of at least one
    // step.
    p.maximoPosicao = [](int maximo, int posicao) { DM->ProgressoMaximoPosicao(std::max(1, maximo), posicao); };
    p.posicao = [](int posicao) { DM->ProgressoPosicao(posicao); };
    p.texto = [](const QString& t) { DM->TextoStatus(t); };
    return p;
}

// The grid is created as a child of pai, so the group box owns and deletes it.
DBGrid* novaGrade(QWidget* pai, const QString& nome, const QString& leitura, Dataset* tabela)
{
    auto* g = new DBGrid(pai);
    g->setObjectName(nome);
    g->setAccessibleName(leitura);
    g->setDataset(tabela);
    return g;
}

} // namespace

Tfrm_PDFExcelAnimaisAbatidos::Tfrm_PDFExcelAnimaisAbatidos(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_PDFExcelAnimaisAbatidos");
    setWindowTitle(QStringLiteral("Converter Extrato de Abatidos em Excel"));

    MemTableFrigorifico = new Dataset(this);
    MemTableFrigorifico->name = "MemTableFrigorifico";
    MemTableAnimais = new Dataset(this);
    MemTableAnimais->name = "MemTableAnimais";
    MemTableLog = new Dataset(this);
    MemTableLog->name = "MemTableLog";
    // Field definitions are applied to the three datasets before any grid is bound to them below.
    TabelasAbatidos::definir(tabelas());

    edtArquivo = new EditButton(this);
    edtArquivo->setObjectName("edtArquivo");
    edtArquivo->setReadOnly(true);
    edtArquivo->setPlaceholderText(QStringLiteral("Clique no Botão para Pesquisar"));
    edtArquivo->setButtonHint(QStringLiteral("Procurar Arquivo"));
    auto* rotulo = Caixas::novoRotulo(QStringLiteral("Local do Arquivo"), edtArquivo, this);
    btnCancelar = Caixas::novoBotao(this, "btnCancelar", "Cancelar");
    // Enabled only while Bloquear holds the form.
    btnCancelar->setEnabled(false);
    btnSelecionar = Caixas::novoBotao(this, "btnSelecionar", "Ajustar Animais");
    btnSelecionar->setToolTip(QStringLiteral("Marcar os animais do extrato como abatidos"));

    auto* grpFrigorificos = new QGroupBox(QStringLiteral("Frigoríficos"), this);
    GridFrigorifico = novaGrade(grpFrigorificos, "GridFrigorifico", QStringLiteral("Frigoríficos"), MemTableFrigorifico);
    GridFrigorifico->setColumns({{"Codigo", QStringLiteral("Código"), 60},
                                 {"Frigorifico", QStringLiteral("Frigorífico"), 260},
                                 {"Cidade", "Cidade", 140},
                                 {"UF", "UF", 35},
                                 {"Machos", "Machos", 60},
                                 {"Femeas", QStringLiteral("Fêmeas"), 60},
                                 {"Total", "Total", 60}});
    (new QVBoxLayout(grpFrigorificos))->addWidget(GridFrigorifico);

    auto* grpAnimais = new QGroupBox(QStringLiteral("Animais do Frigorífico"), this);
    GridExtrato = novaGrade(grpAnimais, "GridExtrato", QStringLiteral("Animais do Frigorífico"), MemTableAnimais);
    GridExtrato->setColumns({{"Data_Abate", "Data", 80},
                             {"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 180},
                             {"RACA", QStringLiteral("Raça"), 45},
                             {"RACA_DESCRICAO", QStringLiteral("Raça Descrição"), 150},
                             {"SEXO", "Sexo", 60},
                             {"NASCIMENTO", "Nascimento", 80},
                             {"Idade", "Idade", 45},
                             {"ERA", "ERA", 100},
                             {"Peso", "Peso", 60}});
    btnExcelAnimais = Caixas::novoBotao(grpAnimais, "btnExcelAnimais", "Excel");
    btnExcelAnimais->setToolTip(QStringLiteral("Exportar os animais para o Excel"));
    btnExcelAnimais->setAccessibleName(btnExcelAnimais->toolTip());
    auto* la = new QVBoxLayout(grpAnimais);
    la->addWidget(GridExtrato, 1);
    la->addWidget(btnExcelAnimais, 0, Qt::AlignRight);

    auto* grpResumo = new QGroupBox(QStringLiteral("Resumo do Abate"), this);
    GridBase = novaGrade(grpResumo, "GridBase", QStringLiteral("Resumo do Abate"), MemTableLog);
    GridBase->setColumns({{"Data", "Data", 80}, {"Sexo", "Sexo", 70}, {"Total", "Total", 60}});
    btnExcelBase = Caixas::novoBotao(grpResumo, "btnExcelBase", "Excel");
    btnExcelBase->setToolTip(QStringLiteral("Exportar o resumo do abate para o Excel"));
    btnExcelBase->setAccessibleName(btnExcelBase->toolTip());
    auto* lr = new QVBoxLayout(grpResumo);
    lr->addWidget(GridBase, 1);
    lr->addWidget(btnExcelBase, 0, Qt::AlignRight);

    auto* topo = new QHBoxLayout;
    topo->addWidget(rotulo);
    topo->addWidget(edtArquivo, 1);
    topo->addWidget(btnCancelar);
    topo->addWidget(btnSelecionar);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(grpAnimais, 3);
    baixo->addWidget(grpResumo, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(topo);
    lay->addWidget(grpFrigorificos, 2);
    lay->addLayout(baixo, 3);

    connect(edtArquivo, &EditButton::buttonClicked, this, &Tfrm_PDFExcelAnimaisAbatidos::edtArquivoClickBtn);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_PDFExcelAnimaisAbatidos::btnCancelarClick);
    connect(btnSelecionar, &QPushButton::clicked, this, &Tfrm_PDFExcelAnimaisAbatidos::btnSelecionarClick);
    connect(btnExcelAnimais, &QPushButton::clicked, this, &Tfrm_PDFExcelAnimaisAbatidos::btnExcelAnimaisClick);
    connect(btnExcelBase, &QPushButton::clicked, this, &Tfrm_PDFExcelAnimaisAbatidos::btnExcelBaseClick);
    resize(1150, 700);
}

// If the dialog is dismissed, the path box is cleared but the tables keep the previous extract.
void Tfrm_PDFExcelAnimaisAbatidos::edtArquivoClickBtn()
{
    const QString arquivo = FileDialogs::openFile(QStringLiteral("Converter Extrato de Abatidos em PDF para Excel"),
                                                  SpecialFolders::desktop(),
                                                  QStringLiteral("Extrato de Abatidos em PDF (*.pdf)"), this);
    if (arquivo.isEmpty()) {
        edtArquivo->clear();
        return;
    }
    edtArquivo->setText(QDir::toNativeSeparators(arquivo));
    Bloquear();
    lerExtrato(arquivo);
    Desbloquear();
}

void Tfrm_PDFExcelAnimaisAbatidos::lerExtrato(const QString& arquivo)
{
    // "Cancelar" stops the stage under way; the later stages run on what was gathered so far.
    ZerarCancelamento();
    // The conversion polls CancelarConversao through this pointer and reports progress through the
    // status-bar callbacks.
    const ExtratoAbatidos::Texto texto =
        ExtratoAbatidos::converterPdf(arquivo, barraDeStatus(), &DM->Repasse.CancelarConversao);
    ZerarCancelamento();
    // The PDF path is stored for the data module only when conversion succeeded; otherwise it is
    // emptied.
    DM->Repasse.ArquivoPDF = texto.erro.isEmpty() ? arquivo : QString();
    ExtratoAbatidos::Leitura leitura = ExtratoAbatidos::lerLinhas(texto.linhas, &DM->Repasse.CancelarImportacao);
    // A conversion error takes precedence over a line-reading error.
    QString erro = texto.erro.isEmpty() ? leitura.erro : texto.erro;
    // The database lookup runs only when reading was neither cancelled nor failed; a DbError is
    // turned into a message with an explanatory first line.
    if (!leitura.cancelado && erro.isEmpty()) {
        try {
            ExtratoAbatidos::completar(
                *DM->Conexao, leitura.animais, [](int feitos, int total) { DM->ProgressoMaximoPosicao(total, feitos); },
                &DM->Repasse.CancelarImportacao);
        } catch (const DbError& e) {
            erro = QStringLiteral("Os dados dos animais não puderam ser lidos do banco:\r\n%1").arg(e.userText());
        }
    }
    // This is read before the flags are cleared on the next line; CancelarImportacao still carries
    // a cancel pressed during completar.
    const bool cancelado = texto.cancelado || leitura.cancelado || DM->Repasse.CancelarImportacao;
    ZerarCancelamento();
    // Resets the progress bar to an empty 0 of 100.
    DM->ProgressoMaximoPosicao(100, 0);
    // Recomputed even after an error or cancel, so the marking step works on whatever animals were
    // read, possibly none.
    m_numeros = ExtratoAbatidos::numeros(leitura.animais);
    // The tables are refilled from the partial reading even when an earlier error was recorded; a
    // DbError here replaces that error.
    try {
        TabelasAbatidos::preencher(tabelas(), leitura);
        TabelasAbatidos::contarSexos(tabelas());
        TabelasAbatidos::resumirAbates(tabelas());
    } catch (const DbError& e) {
        erro = e.userText();
    }
    // An error is always shown first; the "no animals" warning appears only when the reading was
    // not cancelled, so a cancelled empty result stays silent.
    if (!erro.isEmpty())
        Prompt::error(windowTitle(), erro, this);
    else if (leitura.animais.empty() && !cancelado)
        Prompt::warning(windowTitle(),
                        QStringLiteral("Nenhum animal foi encontrado no arquivo. Verifique se ele é um Extrato de "
                                       "Animais Abatidos."),
                        this);
}

// Only raises the flags; the running stage stops when it next polls them.
void Tfrm_PDFExcelAnimaisAbatidos::btnCancelarClick()
{
    DM->Repasse.CancelarConversao = true;
    DM->Repasse.CancelarImportacao = true;
}

void Tfrm_PDFExcelAnimaisAbatidos::btnSelecionarClick()
{
    // Does nothing until an extract with at least one slaughterhouse and one number has been read.
    if (MemTableFrigorifico->isEmpty() || m_numeros.isEmpty())
        return;
    Bloquear();
    try {
        // Counts how many of the numbers still need the slaughtered mark; zero ends the step with
        // an information message.
        const int pendentes = ExtratoAbatidos::contarParaAbater(*DM->Conexao, m_numeros);
        if (pendentes == 0) {
            // Each exit path, including the exception handler, calls Desbloquear before showing a
            // prompt.
            Desbloquear();
            Prompt::information(windowTitle(),
                                QStringLiteral("Nenhum animal do extrato precisa ser ajustado: os que estão no "
                                               "sistema já constam como abatidos."),
                                this);
            return;
        }
        // "No" is the default button, so pressing Enter does not change the database.
        if (!Prompt::yesNo(windowTitle(),
                           QStringLiteral("%1 animal(is) do extrato será(ão) marcado(s) como ABATIDO(S) no sistema.\r\n\r\n"
                                          "Deseja continuar?")
                               .arg(pendentes),
                           Prompt::No, this)) {
            Desbloquear();
            return;
        }
        // The count shown comes from marcarAbatidos itself, not from the earlier pendentes.
        const int alterados = ExtratoAbatidos::marcarAbatidos(*DM->Conexao, m_numeros);
        Desbloquear();
        Prompt::information(windowTitle(),
                            QStringLiteral("%1 animal(is) marcado(s) como abatido(s) com sucesso!").arg(alterados), this);
    } catch (const DbError& e) {
        Desbloquear();
        Prompt::error(windowTitle(), e, this);
    }
}

void Tfrm_PDFExcelAnimaisAbatidos::btnExcelAnimaisClick()
{
    // "Cancel" is the default answer; "Yes" exports the grid as shown, "No" writes a workbook
    // split into sheets.
    if (MemTableAnimais->isEmpty())
        return;
    const Prompt::Button resposta = Prompt::yesNoCancel(
        windowTitle(),
        QStringLiteral("Clique Sim para Salvar da forma natural, como está abaixo!\r\n\r\nClique Não para Salvar de "
                       "Forma Avançada, separando em planilhas os resultados!"),
        Prompt::Cancel, this);
    if (resposta == Prompt::Cancel)
        return;
    Bloquear();
    if (resposta == Prompt::Yes) {
        DM->ExcelTable(nullptr, QStringLiteral("Extrato de Abatidos"), QString(),
                       QStringLiteral("Erro ao exportar lista de animais Abatidos!"), GridExtrato, MemTableAnimais);
        Desbloquear();
        return;
    }
    const QString escolhido = FileDialogs::saveFile(QStringLiteral("Extrato de Animais Desligados"),
                                                    SpecialFolders::desktop(),
                                                    QStringLiteral("Extrato de Animais Desligados.xlsx"),
                                                    QStringLiteral("Arquivo Excel (*.xlsx)"), QStringLiteral("xlsx"), this);
    if (escolhido.isEmpty()) {
        Desbloquear();
        return;
    }
    // The chosen name is passed through SpreadsheetWriter::exportPath, and the result is what gets
    // written.
    const QString arquivo = SpreadsheetWriter::exportPath(escolhido);
    GridExtrato->setEnabled(false);
    // The slaughterhouse cursor is saved here and restored after the workbook is built.
    const int atual = MemTableFrigorifico->row();
    SpreadsheetWriteResult r;
    {
        // The guard lasts only until the closing brace, before the cursor is restored.
        const ControlsDisabled suspenso(MemTableAnimais);
        const auto abas = TabelasAbatidos::planilhas(tabelas());
        DM->ProgressoMaximoPosicao(100, 0);
        // The writer reports progress as a position on the 0–100 range set just above.
        r = PlanilhaExtratoVivos::gravar(abas, arquivo, [](int p) { DM->ProgressoPosicao(p); });
        DM->ProgressoPosicao(0);
    }
    MemTableFrigorifico->setRow(atual);
    GridExtrato->setEnabled(true);
    Desbloquear();
    if (!r.ok())
        Prompt::error(windowTitle(), r.error, this);
    else
        Prompt::information(QStringLiteral("Telva Informa:"), QStringLiteral("Arquivo Exportado com Sucesso!"), this);
}

// Unlike the animals export, this has no empty check and does not call Bloquear.
void Tfrm_PDFExcelAnimaisAbatidos::btnExcelBaseClick()
{
    DM->ExcelTable(btnExcelBase, QStringLiteral("Resumo do Abate"), QString(),
                   QStringLiteral("Erro ao exportar o resumo do Abate!"), GridBase, MemTableLog);
}

// Leaves "Cancelar" as the only active control among those listed; the summary export button is
// not touched.
void Tfrm_PDFExcelAnimaisAbatidos::Bloquear()
{
    btnCancelar->setEnabled(true);
    edtArquivo->setEnabled(false);
    btnExcelAnimais->setEnabled(false);
    btnSelecionar->setEnabled(false);
}

// Re-enables the controls regardless of data; the click handlers check for empty tables
// themselves.
void Tfrm_PDFExcelAnimaisAbatidos::Desbloquear()
{
    btnCancelar->setEnabled(false);
    edtArquivo->setEnabled(true);
    btnExcelAnimais->setEnabled(true);
    btnSelecionar->setEnabled(true);
}

// Must run before each stage that polls the flags, or a cancel left from an earlier run would stop
// it at once.
void Tfrm_PDFExcelAnimaisAbatidos::ZerarCancelamento()
{
    DM->Repasse.CancelarConversao = false;
    DM->Repasse.CancelarImportacao = false;
}
