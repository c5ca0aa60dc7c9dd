/*
 * Reads Sisbov numbers with an identification date, a release date and a chip from a text file, a
 * PDF or a workbook, has each row judged against the database, lists the rows with their verdicts,
 * and writes the accepted rows when "Salvar" is pressed. The file chooser picks one of three
 * readers by file extension. Each reader fills a DadosAdicionais::Leitura, and mostrar keeps its
 * rows in m_linhas, runs julgar on them and rebuilds the grid through preencherLista. m_linhas is
 * the state shared with the save, which goes ahead only if some row is aceita(), and with
 * "Limpar", which empties it along with the grid. "Modelo Excel" builds a sample workbook from the
 * database, and "Exportar Lista" passes the grid and its dataset to the data module's export.
 */
#include "Tfrm_ImportarDadosAdicionais.h"
#include "core/PdfText.h"
#include "core/SpreadsheetReader.h"
#include "core/SpreadsheetWriter.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "platform/SpecialFolders.h"
#include "registers/animals/ListaNumeros.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/ModalProgress.h"
#include "widgets/Prompt.h"
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Help text at the top of the window, rendered as rich text. Its sample lines show the
// fixed-column layout the text and PDF readers parse, where the chip column may be absent.
const QString kExplicacao = QStringLiteral(
    "<p>Esta ferramenta importa dados que o Extrato de Animais Vivos não traz: o <b>Nº Sisbov</b> (15 dígitos, sem "
    "pontos), a <b>Data de Liberação</b> para abate, necessária nas saídas para frigoríficos, a <b>Data de "
    "Identificação</b>, necessária para a Cota Hilton, e o número do <b>Chip</b> (opcional).</p>"
    "<p>Nos arquivos de texto (.txt) e PDF, cada linha traz o Nº Sisbov, a Data de Identificação, a Data de "
    "Liberação e o Chip em colunas fixas, separados por um espaço, como neste modelo:</p>"
    "<pre>105500000000011 25/08/2016 23/11/2016 982000000000011\n"
    "105500000000020 25/08/2016 23/11/2016 982000000000020\n"
    "105500000000038 25/08/2016 23/11/2016 982000000000038\n"
    "105500000000046 25/08/2016 23/11/2016 982000000000046\n"
    "105500000000054 26/08/2016 24/11/2016 982000000000054\n"
    "105500000000062 26/08/2016 24/11/2016 982000000000062\n"
    "105500000000070 26/08/2016 24/11/2016\n"
    "105500000000089 29/08/2016 27/11/2016\n"
    "105500000000097 29/08/2016 27/11/2016 982000000000097\n"
    "105500000000100 29/08/2016 27/11/2016 982000000000100</pre>"
    "<p>Numa planilha do Excel, mantenha os títulos das colunas \"Nº Sisbov\", \"Identificação\", \"Liberação\" e "
    "\"Chip\". O botão \"Modelo Excel\" gera uma planilha de exemplo com os primeiros animais vivos.</p>"
    "<p>Só são gravadas as linhas com Resultado \"SIM!\": animal cadastrado, vivo e com pelo menos uma das datas "
    "diferente da gravada; uma data em branco não apaga a gravada.</p>");

// Number of animals asked of DadosAdicionais::modelo for the sample workbook.
constexpr int kLinhasModelo = 10;

} // namespace

Tfrm_ImportarDadosAdicionais::Tfrm_ImportarDadosAdicionais(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_ImportarDadosAdicionais");
    setWindowTitle(QStringLiteral("Importar Dados Adicionais"));
    auto* lay = new QVBoxLayout(this);

    // Rich text is forced so the paragraphs, bold words and the pre block of kExplicacao are
    // rendered instead of shown as tags.
    lblExplicativo = new QLabel(kExplicacao, this);
    lblExplicativo->setObjectName("lblExplicativo");
    lblExplicativo->setWordWrap(true);
    lblExplicativo->setTextFormat(Qt::RichText);
    lay->addWidget(lblExplicativo);

    auto* arquivo = new QHBoxLayout;
    edtArquivo = new EditButton(this);
    edtArquivo->setObjectName("edtArquivo");
    // The path can only come from the file dialog opened by this edit's button.
    edtArquivo->setReadOnly(true);
    edtArquivo->setPlaceholderText(QStringLiteral("Clique no Botão para Pesquisar"));
    edtArquivo->setButtonHint(QStringLiteral("Procurar Arquivo"));
    auto* rotulo = Caixas::novoRotulo(QStringLiteral("Local do Arquivo"), edtArquivo, this);
    arquivo->addWidget(rotulo);
    arquivo->addWidget(edtArquivo, 1);
    lay->addLayout(arquivo);

    Progresso = new QProgressBar(this);
    Progresso->setObjectName("Progresso");
    // Both the PDF reading and the save drive this bar through their progress callbacks, each
    // setting its maximum and value.
    Progresso->setValue(0);
    Progresso->setAccessibleName(QStringLiteral("Progresso"));
    lay->addWidget(Progresso);

    grpDados = new QGroupBox(QStringLiteral("Dados Importáveis"), this);
    grpDados->setObjectName("grpDados");
    auto* g = new QVBoxLayout(grpDados);
    // In-memory table filled only from m_linhas by preencherLista. It is what the grid shows and
    // what "Exportar Lista" exports. RESULTADO carries each row's verdict text.
    MemTableImportar = new Dataset(this);
    MemTableImportar->name = "MemTableImportar";
    MemTableImportar->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, QStringLiteral("Nº Sisbov"));
    MemTableImportar->addFieldDef("IDENTIFICACAO", FieldType::Date, 0, QStringLiteral("Identificação"));
    MemTableImportar->addFieldDef("LIBERACAO", FieldType::Date, 0, QStringLiteral("Liberação"));
    MemTableImportar->addFieldDef("CHIP", FieldType::String, 20, QStringLiteral("Chip"));
    MemTableImportar->addFieldDef("RESULTADO", FieldType::String, 80, QStringLiteral("Resultado"));
    MemTableImportar->open();
    MemTableImportar->fieldByName("IDENTIFICACAO").displayFormat = QStringLiteral("dd/mm/yyyy");
    MemTableImportar->fieldByName("LIBERACAO").displayFormat = QStringLiteral("dd/mm/yyyy");
    GridImportacao = new DBGrid(grpDados);
    GridImportacao->setObjectName("GridImportacao");
    GridImportacao->setAccessibleName(QStringLiteral("Dados Importáveis"));
    GridImportacao->setDataset(MemTableImportar);
    // RESULTADO gets the widest column because it holds the verdict message for each row.
    GridImportacao->setColumns({{"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 130},
                                {"IDENTIFICACAO", QStringLiteral("Identificação"), 95},
                                {"LIBERACAO", QStringLiteral("Liberação"), 95},
                                {"CHIP", QStringLiteral("Chip"), 130},
                                {"RESULTADO", QStringLiteral("Resultado"), 420}});
    g->addWidget(GridImportacao);
    lay->addWidget(grpDados, 1);

    auto* botoes = new QHBoxLayout;
    btnExcel = Caixas::novoBotao(this, "btnExcel", QStringLiteral("Modelo Excel"));
    btnExcelNumeros = Caixas::novoBotao(this, "btnExcelNumeros", QStringLiteral("Exportar Lista"));
    btnExcelNumeros->setAccessibleName(QStringLiteral("Exportar Lista para o Excel"));
    btnLimparDetectados = Caixas::novoBotao(this, "btnLimparDetectados", QStringLiteral("Limpar"));
    btnSalvar = Caixas::novoBotao(this, "btnSalvar", QStringLiteral("Salvar"));
    botoes->addWidget(btnExcel);
    botoes->addWidget(btnExcelNumeros);
    botoes->addStretch(1);
    botoes->addWidget(btnLimparDetectados);
    botoes->addWidget(btnSalvar);
    lay->addLayout(botoes);

    // Choosing a file is what reads and judges it; no separate load button exists.
    connect(edtArquivo, &EditButton::buttonClicked, this, &Tfrm_ImportarDadosAdicionais::edtArquivoClickBtn);
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_ImportarDadosAdicionais::btnSalvarClick);
    connect(btnLimparDetectados, &QPushButton::clicked, this, &Tfrm_ImportarDadosAdicionais::btnLimparDetectadosClick);
    connect(btnExcelNumeros, &QPushButton::clicked, this, &Tfrm_ImportarDadosAdicionais::btnExcelNumerosClick);
    connect(btnExcel, &QPushButton::clicked, this, &Tfrm_ImportarDadosAdicionais::btnExcelClick);
    resize(900, 720);
}

// Reads the file as lines and parses them with DadosAdicionais::lerTexto. It returns false, after
// showing the error, only when the file itself cannot be read. Problems found while parsing come
// back in leitura.erro, and mostrar shows them.
bool Tfrm_ImportarDadosAdicionais::lerTexto(const QString& caminho, DadosAdicionais::Leitura& leitura)
{
    const ListaNumeros::Leitura arquivo = ListaNumeros::lerArquivo(caminho);
    if (!arquivo.ok) {
        Prompt::error(windowTitle(), arquivo.erro, this);
        return false;
    }
    leitura = DadosAdicionais::lerTexto(arquivo.linhas);
    return true;
}

// Extracts the PDF's text lines and parses them with the same text parser as .txt files. The
// maximum is kept at least 1, because a QProgressBar whose minimum and maximum are both 0 shows a
// busy indicator instead of a value.
bool Tfrm_ImportarDadosAdicionais::lerPdf(const QString& caminho, DadosAdicionais::Leitura& leitura)
{
    const PdfText::Document pdf = PdfText::read(caminho, [this](int maximo, int posicao) {
        Progresso->setMaximum(std::max(1, maximo));
        Progresso->setValue(posicao);
    });
    if (!pdf.error.isEmpty()) {
        Prompt::error(windowTitle(), pdf.error, this);
        return false;
    }
    leitura = DadosAdicionais::lerTexto(pdf.lines);
    return true;
}

// Can fail in two ways: the workbook cannot be read, or the expected column titles are missing
// (semColunas). Both show the error and return false. Any other leitura.erro is left for mostrar
// to show after the list is filled.
bool Tfrm_ImportarDadosAdicionais::lerPlanilha(const QString& caminho, DadosAdicionais::Leitura& leitura)
{
    const SpreadsheetReadResult planilha = SpreadsheetReader::read(caminho);
    if (!planilha.ok) {
        Prompt::error(windowTitle(), planilha.error, this);
        return false;
    }
    leitura = DadosAdicionais::lerPlanilha(planilha.table);
    if (leitura.semColunas) {
        Prompt::error(windowTitle(), leitura.erro, this);
        return false;
    }
    return true;
}

// Cancelling the dialog leaves the path, m_linhas and the grid untouched. An unsupported extension
// clears the path and returns without reading. When a reader returns false, mostrar is skipped, so
// m_linhas and the grid keep the previous reading while the path shows the new file.
void Tfrm_ImportarDadosAdicionais::edtArquivoClickBtn()
{
    const QString caminho = FileDialogs::openFile(
        QStringLiteral("Extrair Números Sisbov do Arquivo"), SpecialFolders::desktop(),
        QStringLiteral("Arquivo PDF (*.pdf);;Arquivo TXT (*.txt);;Arquivo XLS do Excel (*.xls *.xlsx)"), this);
    if (caminho.isEmpty())
        return;
    edtArquivo->setText(caminho);
    // Case-insensitive comparison key with a leading dot, for example "dados.xlsx" gives ".XLSX"
    // and "extrato.Pdf" gives ".PDF".
    const QString extensao = QStringLiteral(".") + QFileInfo(caminho).suffix().toUpper();
    DadosAdicionais::Leitura leitura;
    bool lido = false;
    if (extensao == QLatin1String(".XLS") || extensao == QLatin1String(".XLSX")) {
        lido = lerPlanilha(caminho, leitura);
    } else if (extensao == QLatin1String(".TXT")) {
        lido = lerTexto(caminho, leitura);
    } else if (extensao == QLatin1String(".PDF")) {
        lido = lerPdf(caminho, leitura);
    } else {
        Prompt::error(windowTitle(),
                      QStringLiteral("Formato de Arquivo não Suportado, tente estes modelos:\r\n\r\nArquivo de Texto "
                                     ".txt\r\nArquivo PDF .pdf\r\nArquivo Excel do Office 97 a 2003 .xls"),
                      this);
        edtArquivo->clear();
        return;
    }
    if (lido)
        mostrar(leitura);
    // Runs whether or not a new reading was shown, so the grid cursor always returns to the first
    // record.
    MemTableImportar->first();
}

// The rows are stored before julgar runs, so if julgar throws a database error they are still
// listed, carrying whatever results they already had. The reading's own error is shown only after
// the list is filled.
void Tfrm_ImportarDadosAdicionais::mostrar(const DadosAdicionais::Leitura& leitura)
{
    m_linhas = leitura.linhas;
    try {
        // julgar works on m_linhas in place. The resultado each row carries afterwards is what the
        // Resultado column shows, and what aceita() is checked against at save time.
        DadosAdicionais::julgar(*DM->Conexao, m_linhas);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
    preencherLista();
    if (!leitura.erro.isEmpty())
        Prompt::error(windowTitle(), leitura.erro, this);
}

void Tfrm_ImportarDadosAdicionais::preencherLista()
{
    // The guard keeps the dataset's attached controls off during the rebuild and releases them
    // when it goes out of scope.
    ControlsDisabled suspensa(MemTableImportar);
    MemTableImportar->emptyTable();
    // Invalid dates become null values, so their cells stay blank. The chip cell shows chip, and
    // falls back to chipLido, the text read from the file, when chip is empty.
    for (const DadosAdicionais::Linha& l : m_linhas)
        MemTableImportar->appendRecord({qlonglong(l.nroSisbov),
                                        l.identificacao.isValid() ? QVariant(l.identificacao) : QVariant(),
                                        l.liberacao.isValid() ? QVariant(l.liberacao) : QVariant(),
                                        l.chip.isEmpty() ? l.chipLido : l.chip, l.resultado});
    MemTableImportar->first();
}

void Tfrm_ImportarDadosAdicionais::btnSalvarClick()
{
    const QString titulo = windowTitle();
    // This check runs before anything is disabled. If no row is aceita(), the database is not
    // touched at all.
    if (std::none_of(m_linhas.begin(), m_linhas.end(), [](const DadosAdicionais::Linha& l) { return l.aceita(); })) {
        Prompt::information(titulo, QStringLiteral("Não há linhas com Resultado \"SIM!\" para salvar."), this);
        return;
    }
    // The button and the grid are re-enabled on both exits, after a database error and after a
    // normal return, so a failed save leaves the window usable.
    btnSalvar->setEnabled(false);
    GridImportacao->setEnabled(false);
    DadosAdicionais::Gravacao g;
    try {
        // The modal progress dialog lives only inside the try block, so it is gone before any
        // message below. The progress callback feeds both the window's bar and the modal dialog.
        // The cancel callback lets gravar stop, and it then reports cancelada.
        ModalProgress progresso(this, titulo, QStringLiteral("Gravando os dados adicionais..."));
        g = DadosAdicionais::gravar(
            *DM->Conexao, m_linhas,
            [&](int maximo, int posicao) {
                Progresso->setMaximum(std::max(1, maximo));
                Progresso->setValue(posicao);
                progresso.step(maximo, posicao);
            },
            [&] { return progresso.canceled(); });
    } catch (const DbError& e) {
        btnSalvar->setEnabled(true);
        GridImportacao->setEnabled(true);
        Prompt::error(titulo, e, this);
        return;
    }
    btnSalvar->setEnabled(true);
    GridImportacao->setEnabled(true);
    // A cancelled save is reported as having written nothing.
    if (g.cancelada) {
        Prompt::information(titulo, QStringLiteral("Gravação cancelada: nada foi gravado."), this);
        return;
    }
    // Collects the reasons rows were skipped at write time. ignoradas counts animals no longer
    // alive and in use, and semMudanca counts rows whose values already matched what was stored.
    // For example, 3 ignored and 0 unchanged gives a single extra line. The text is appended to
    // both the warning and the success message.
    QString porque;
    if (g.ignoradas > 0)
        porque += QStringLiteral("\r\nLinhas não gravadas (o animal já não está vivo e em uso): %1").arg(g.ignoradas);
    if (g.semMudanca > 0)
        porque += QStringLiteral("\r\nLinhas não gravadas (as datas e o chip já estavam gravados assim, alterados "
                                 "depois da leitura do arquivo): %1")
                      .arg(g.semMudanca);
    // When gravou() is false, the result is a warning plus the reasons instead of the success
    // message.
    if (!g.gravou()) {
        Prompt::warning(titulo, QStringLiteral("Nada foi gravado: nenhuma linha com Resultado \"SIM!\" alterou um animal "
                                               "ou um chip.\r\n") + porque,
                        this);
        return;
    }
    // For example, 5 animals updated, 4 with identification, 2 with release and 3 chips gives
    // "Animais atualizados: 5 (identificação: 4, liberação: 2)" followed by "Chips vinculados: 3".
    const QString texto = QStringLiteral("Importação de Dados Adicionais Concluída com Sucesso!\r\n\r\nAnimais "
                                         "atualizados: %1 (identificação: %2, liberação: %3)\r\nChips vinculados: %4")
                              .arg(g.animais)
                              .arg(g.identificacoes)
                              .arg(g.liberacoes)
                              .arg(g.chips) +
                          porque;
    Prompt::information(titulo, texto, this);
}

// Resets the path, the rows, the grid and the bar. A later "Salvar" then finds no accepted rows
// and stops at its first check.
void Tfrm_ImportarDadosAdicionais::btnLimparDetectadosClick()
{
    edtArquivo->clear();
    m_linhas.clear();
    MemTableImportar->emptyTable();
    Progresso->setValue(0);
}

// The export is left to the data module, which receives the button, the grid and the dataset
// behind it.
void Tfrm_ImportarDadosAdicionais::btnExcelNumerosClick()
{
    DM->ExcelTable(btnExcelNumeros, QStringLiteral("Dados Adicionais"), QString(),
                   QStringLiteral("Erro ao exportar dados Adicionais!"), GridImportacao, MemTableImportar);
}

// The animals are fetched before any file dialog opens, so a database error ends the action before
// the user picks a file. The column titles are the ones the help text asks a workbook to keep. The
// Sisbov number is written as text in a column of the Sisbov kind.
void Tfrm_ImportarDadosAdicionais::btnExcelClick()
{
    QList<DadosAdicionais::Modelo> linhas;
    try {
        linhas = DadosAdicionais::modelo(*DM->Conexao, kLinhasModelo);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    SpreadsheetMemorySource fonte;
    fonte.addColumn(QStringLiteral("Nº Sisbov"), SpreadsheetSource::Kind::Sisbov);
    fonte.addColumn(QStringLiteral("Identificação"), SpreadsheetSource::Kind::Date);
    fonte.addColumn(QStringLiteral("Liberação"), SpreadsheetSource::Kind::Date);
    fonte.addColumn(QStringLiteral("Chip"), SpreadsheetSource::Kind::Text);
    for (const DadosAdicionais::Modelo& m : linhas)
        fonte.addRow({QString::number(m.nroSisbov), m.identificacao.isValid() ? QVariant(m.identificacao) : QVariant(),
                      m.liberacao.isValid() ? QVariant(m.liberacao) : QVariant(), m.chip});
    const QString caminho = FileDialogs::saveFile(QStringLiteral("Modelo Excel"), SpecialFolders::desktop(),
                                                  QStringLiteral("Modelo Dados Adicionais.xlsx"),
                                                  QStringLiteral("Arquivo Excel (*.xlsx)"), QStringLiteral("xlsx"), this);
    // Cancelling the save dialog writes nothing.
    if (caminho.isEmpty())
        return;
    const SpreadsheetWriteResult r = DM->ExportarPlanilha(fonte, caminho);
    // Only the Failed status shows an error. Any other status that is not ok ends without a
    // message.
    if (r.ok())
        Prompt::information(QStringLiteral("Telva Informa:"), QStringLiteral("Arquivo Exportado com Sucesso!"), this);
    else if (r.status == SpreadsheetWriteResult::Status::Failed)
        Prompt::error(windowTitle(), r.error, this);
}
