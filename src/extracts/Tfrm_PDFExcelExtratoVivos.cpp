/*
 * Converts a registry extract of living animals into an Excel workbook. The extract comes from a
 * chosen PDF file or is downloaded by the farm's ID Sisbov, as FonteExtrato::escolher decides.
 * converter has the data module parse it into DM->MemTableRelacoes (producers) and
 * DM->MemTableAnimais, which this form displays and edits. The user toggles each producer's
 * IMPORTAR flag by double-clicking it, and btnExcelClick writes only the flagged producers, in one
 * sheet or one sheet each. Bloquear and Desbloquear bracket each long step; Desbloquear enables
 * the Excel button only when some producer has animals.
 */
#include "Tfrm_PDFExcelExtratoVivos.h"
#include "FonteExtrato.h"
#include "PlanilhaExtratoVivos.h"
#include "core/TDM.h"
#include "platform/SpecialFolders.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Read-only boxes showing the current producer row, filled by mostrarRelacao.
QLineEdit* caixaLeitura(QWidget* pai, const QString& nome)
{
    QLineEdit* e = Caixas::novaCaixa(pai, nome);
    e->setReadOnly(true);
    return e;
}

} // namespace

Tfrm_PDFExcelExtratoVivos::Tfrm_PDFExcelExtratoVivos(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_PDFExcelExtratoVivos");
    setWindowTitle(QStringLiteral("Converter Extrato de Vivos para Excel"));

    grpOpcoes = new QGroupBox(QStringLiteral("Opções"), this);
    grpOpcoes->setObjectName("grpOpcoes");
    edtIDSisbov = new EditButton(grpOpcoes);
    edtIDSisbov->setObjectName("edtIDSisbov");
    Caixas::digitos(edtIDSisbov, 9);
    edtIDSisbov->setPlaceholderText(QStringLiteral("Número ID"));
    edtIDSisbov->setButtonHint(QStringLiteral("Informar ou Procurar"));
    edtArquivo = new EditButton(grpOpcoes);
    edtArquivo->setObjectName("edtArquivo");
    edtArquivo->setReadOnly(true);
    edtArquivo->setPlaceholderText(QStringLiteral("Clique no Botão para Pesquisar"));
    edtArquivo->setButtonHint(QStringLiteral("Procurar Arquivo"));
    // A double click empties the box instead of opening the dialog.
    edtArquivo->installEventFilter(this);
    BoxModeloExcel = Caixas::novaLista(grpOpcoes, "BoxModeloExcel",
                                       {QStringLiteral("Planilha Única - Animais ordenados por Produtor + Nº Sisbov"),
                                        QStringLiteral("Planilhas Separadas - Cada Produtor Tem sua Planilha")});
    // Index 1 selects separate sheets per producer; btnExcelClick maps index 0 to a single sheet
    // and any other index to separate sheets.
    BoxModeloExcel->setCurrentIndex(1);
    btnEditar = Caixas::novoBotao(grpOpcoes, "btnEditar", "Converter Dados");
    btnExcel = Caixas::novoBotao(grpOpcoes, "btnExcel", "Arquivo Excel");
    // Stays disabled until Desbloquear finds a producer with animals.
    btnExcel->setEnabled(false);
    btnCancelar = Caixas::novoBotao(this, "btnCancelar", "Cancelar");
    btnCancelar->setEnabled(false);
    auto* opcoes = new QGridLayout(grpOpcoes);
    Caixas::rotular(opcoes, QStringLiteral("ID Sisbov da Propriedade"), edtIDSisbov, 0, 0);
    Caixas::rotular(opcoes, QStringLiteral("Arquivo PDF"), edtArquivo, 0, 1, 2);
    Caixas::rotular(opcoes, QStringLiteral("Modelo do Excel"), BoxModeloExcel, 1, 0, 2);
    opcoes->addWidget(btnEditar, 3, 2);
    opcoes->addWidget(btnExcel, 3, 3);
    opcoes->setColumnStretch(1, 1);

    grpProdutores = new QGroupBox(QStringLiteral("Produtores Rurais"), this);
    grpProdutores->setObjectName("grpProdutores");
    edtCertificadora = caixaLeitura(grpProdutores, "edtCertificadora");
    edtMunicipio = caixaLeitura(grpProdutores, "edtMunicipio");
    edtUF = caixaLeitura(grpProdutores, "edtUF");
    edtIDPropriedade = caixaLeitura(grpProdutores, "edtIDPropriedade");
    edtPropriedade = caixaLeitura(grpProdutores, "edtPropriedade");
    edtNirf = caixaLeitura(grpProdutores, "edtNirf");
    GridRelacoes = new DBGrid(grpProdutores);
    GridRelacoes->setObjectName("GridRelacoes");
    GridRelacoes->setAccessibleName(QStringLiteral("Produtores Rurais"));
    GridRelacoes->setToolTip(QStringLiteral("Dê 2 cliques no produtor para marcar ou desmarcar a extração"));
    auto* produtores = new QGridLayout(grpProdutores);
    Caixas::rotular(produtores, QStringLiteral("Certificadora"), edtCertificadora, 0, 0, 2);
    Caixas::rotular(produtores, QStringLiteral("Município"), edtMunicipio, 0, 2);
    Caixas::rotular(produtores, QStringLiteral("UF"), edtUF, 0, 3);
    Caixas::rotular(produtores, QStringLiteral("ID Sisbov"), edtIDPropriedade, 1, 0);
    Caixas::rotular(produtores, QStringLiteral("Propriedade Rural"), edtPropriedade, 1, 1, 2);
    Caixas::rotular(produtores, QStringLiteral("NIRF"), edtNirf, 1, 3);
    produtores->addWidget(GridRelacoes, 4, 0, 1, 4);
    produtores->setRowStretch(4, 1);
    produtores->setColumnStretch(1, 1);

    grpAnimais = new QGroupBox(QStringLiteral("Animais"), this);
    grpAnimais->setObjectName("grpAnimais");
    GridAnimais = new DBGrid(grpAnimais);
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName(QStringLiteral("Animais do Produtor"));
    (new QVBoxLayout(grpAnimais))->addWidget(GridAnimais);

    // Without a data module the grids stay unbound, and mostrarRelacao leaves the detail boxes
    // empty.
    if (DM) {
        GridRelacoes->setDataset(DM->MemTableRelacoes);
        GridAnimais->setDataset(DM->MemTableAnimais);
        // Both signals refresh the detail boxes, so they follow cursor moves and also a reload or
        // emptying of the table.
        connect(DM->MemTableRelacoes, &Dataset::currentChanged, this, &Tfrm_PDFExcelExtratoVivos::mostrarRelacao);
        connect(DM->MemTableRelacoes, &Dataset::rowsReset, this, &Tfrm_PDFExcelExtratoVivos::mostrarRelacao);
    }
    GridRelacoes->setColumns({{"PROPRIETARIO_NOME", "Produtor Rural", 260},
                              {"PROPRIETARIO_CGC", "CPF/CNPJ", 130},
                              {"PDF_FEMEAS", QStringLiteral("Fêmeas"), 60},
                              {"PDF_MACHOS", "Machos", 60},
                              {"PDF_TOTAL", "Total", 60},
                              {"IMPORTAR", "Extrair", 50}});
    // Producers marked for extraction in the highlight colour.
    GridRelacoes->setCellStyle([](int row, const Field&, int role) -> QVariant {
        const Dataset* t = DM->MemTableRelacoes;
        // Only the background role is styled, and only in Browse state, so a row being edited gets
        // no highlight.
        if (role != Qt::BackgroundRole || t->state() != Dataset::State::Browse)
            return {};
        // A producer whose IMPORTAR is "S" gets the highlight colour; any other value keeps the
        // default background.
        return t->valueAt(row, t->fieldByName("IMPORTAR").index()).toString() == QLatin1String("S")
            ? QVariant(DM->Repasse.CorDestaque)
            : QVariant();
    });
    GridAnimais->setColumns({{"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 190},
                             {"NRO_MANEJO", "Manejo", 70},
                             {"DT_NASCIMENTO", "Nascimento", 85},
                             {"DT_INCLUSAO", QStringLiteral("Inclusão"), 85},
                             {"RACA", QStringLiteral("Raça"), 80},
                             {"SEXO", "Sexo", 60},
                             {"IMPORTOU", QStringLiteral("Extraído"), 60}});

    auto* meio = new QHBoxLayout;
    meio->addWidget(grpProdutores, 3);
    meio->addWidget(grpAnimais, 2);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(btnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grpOpcoes);
    lay->addLayout(meio, 1);
    lay->addLayout(rodape);

    connect(edtArquivo, &EditButton::buttonClicked, this, &Tfrm_PDFExcelExtratoVivos::edtArquivoClickBtn);
    connect(edtIDSisbov, &EditButton::buttonClicked, this, &Tfrm_PDFExcelExtratoVivos::edtIDSisbovClickBtn);
    connect(btnEditar, &QPushButton::clicked, this, &Tfrm_PDFExcelExtratoVivos::btnEditarClick);
    connect(GridRelacoes, &DBGrid::rowDoubleClicked, this, &Tfrm_PDFExcelExtratoVivos::GridRelacoesDblClick);
    connect(btnExcel, &QPushButton::clicked, this, &Tfrm_PDFExcelExtratoVivos::btnExcelClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_PDFExcelExtratoVivos::btnCancelarClick);
    // Fills the detail boxes and sets the Excel button for whatever the shared tables already hold
    // when the form opens.
    mostrarRelacao();
    Desbloquear();
    btnCancelar->setEnabled(false);
    resize(1200, 680);
}

bool Tfrm_PDFExcelExtratoVivos::eventFilter(QObject* objeto, QEvent* evento)
{
    // Returning true consumes the double click so the box never receives it.
    if (objeto == edtArquivo && evento->type() == QEvent::MouseButtonDblClick) {
        edtArquivo->clear();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void Tfrm_PDFExcelExtratoVivos::mostrarRelacao()
{
    const Dataset* t = DM ? DM->MemTableRelacoes : nullptr;
    // Each box gets an empty string when there is no data module, the table is closed or it has no
    // rows.
    const bool linha = t && t->active() && !t->isEmpty();
    auto texto = [&](const char* campo) { return linha ? t->value(QString::fromLatin1(campo)).toString() : QString(); };
    edtCertificadora->setText(texto("CERTIFICADORA"));
    edtMunicipio->setText(texto("CIDADE"));
    edtUF->setText(texto("UF"));
    edtIDPropriedade->setText(texto("PROPRIEDADE_IDSISBOV"));
    edtPropriedade->setText(texto("PROPRIEDADE_NOME"));
    edtNirf->setText(texto("PROPRIEDADE_NIRF"));
}

void Tfrm_PDFExcelExtratoVivos::edtArquivoClickBtn()
{
    // Clearing first means a dismissed dialog leaves the path empty.
    edtArquivo->clear();
    const QString arquivo =
        FileDialogs::openFile(QStringLiteral("Converter Extrato de Vivos em PDF para Excel"), SpecialFolders::desktop(),
                              QStringLiteral("Extrato de Vivos em PDF (*.pdf)"), this);
    if (arquivo.isEmpty())
        return;
    edtArquivo->setText(QDir::toNativeSeparators(arquivo));
    // A chosen file empties the ID box, so only the file remains filled in as a source.
    edtIDSisbov->clear();
}

void Tfrm_PDFExcelExtratoVivos::edtIDSisbovClickBtn()
{
    // Empties both boxes and both shared tables before a new lookup.
    LimparTudo();
    const bool aptas = Prompt::yesNo(windowTitle(), QStringLiteral("Pesquisar na Lista de Aptas?"), Prompt::Yes, this);
    // Closes the data module's queries before the lookup form opens.
    DM->FecharQrys();
    // The lookup form is created by registered name and deleted by the unique_ptr after its modal
    // run.
    std::unique_ptr<QDialog> escolha(FormRegistry::create(aptas ? QStringLiteral("Tfrm_ListaAptasConsulta")
                                                                : QStringLiteral("Tfrm_PropriedadesConsulta")));
    ModalForms::exec(escolha.get());
    // The selected ID is read from DM->QryConsulta after the form closes; the box is filled only
    // when that query is open, has a row and holds a non-null ID_SISBOV.
    const Dataset* q = DM->QryConsulta;
    if (q->active() && !q->isEmpty() && !q->value(QStringLiteral("ID_SISBOV")).isNull())
        edtIDSisbov->setText(QString::number(q->value(QStringLiteral("ID_SISBOV")).toLongLong()));
}

void Tfrm_PDFExcelExtratoVivos::btnEditarClick()
{
    // The path box shows native separators, so they are converted back before use.
    const QString arquivo = QDir::fromNativeSeparators(edtArquivo->text());
    const QString id = edtIDSisbov->text().trimmed();
    // Nenhuma ends the click; Arquivo converts the PDF path; any other choice downloads the
    // extract by ID.
    const FonteExtrato::Fonte fonte = FonteExtrato::escolher(this, windowTitle(), arquivo, id, edtIDSisbov);
    if (fonte == FonteExtrato::Fonte::Nenhuma)
        return;
    if (fonte == FonteExtrato::Fonte::Arquivo) {
        Bloquear();
        converter(arquivo);
        return;
    }
    Bloquear();
    // The flag is lowered before the download, and the lambda polls it, so "Cancelar" can abort
    // the transfer.
    DM->Repasse.CancelarConversao = false;
    const HttpDownload::Resultado r =
        DM->BaixarExtratoVivos(id.toLongLong(), false, [] { return DM->Repasse.CancelarConversao.load(); });
    if (!r.ok) {
        Desbloquear();
        // A cancelled download closes silently; other failures show the message and, as details,
        // the failure's detail text.
        if (r.falha.tipo != WebAccess::Falha::Tipo::Cancelada) {
            Prompt::Request q;
            q.kind = Prompt::Kind::Error;
            q.title = windowTitle();
            q.text = QStringLiteral("O extrato da propriedade %1 não pôde ser baixado.\r\n\r\n%2").arg(id, r.falha.mensagem);
            q.details = r.falha.detalhes;
            Prompt::show(q, this);
        }
        return;
    }
    // Bloquear is already in effect; converter calls Desbloquear.
    converter(r.arquivo);
}

void Tfrm_PDFExcelExtratoVivos::converter(const QString& arquivo)
{
    DM->ConverterExtratoVivosPDF(arquivo);
    // The import runs only when conversion left ErroDocumento empty; the message is read
    // afterwards, so an import error is shown too.
    if (DM->ErroDocumento.isEmpty())
        DM->ImportarBND();
    const QString erro = DM->ErroDocumento;
    Desbloquear();
    // After a conversion "Cancelar" clears everything.
    btnCancelar->setEnabled(true);
    if (!erro.isEmpty())
        Prompt::error(windowTitle(), erro, this);
}

void Tfrm_PDFExcelExtratoVivos::GridRelacoesDblClick()
{
    Dataset* t = DM->MemTableRelacoes;
    if (!t->active() || t->isEmpty())
        return;
    // Any value other than "S", including empty, becomes "S"; "S" becomes "N".
    t->edit();
    t->setValue(QStringLiteral("IMPORTAR"),
                t->value(QStringLiteral("IMPORTAR")).toString() == QLatin1String("S") ? QStringLiteral("N")
                                                                                       : QStringLiteral("S"));
    t->post();
}

void Tfrm_PDFExcelExtratoVivos::btnExcelClick()
{
    Dataset* relacoes = DM->MemTableRelacoes;
    // Refuses to write when no producer is flagged "S".
    if (PlanilhaExtratoVivos::marcados(*relacoes) == 0) {
        Prompt::warning(windowTitle(),
                        QStringLiteral("Nenhum Produtor foi marcado para extrair.\r\n\r\n"
                                       "Dê 2 Cliques no Produtor para marcá-lo e tente novamente."),
                        this);
        return;
    }
    const QString escolhido = FileDialogs::saveFile(windowTitle(), SpecialFolders::desktop(),
                                                    QStringLiteral("Extrato de Vivos Em Excel.xlsx"),
                                                    QStringLiteral("Extrato de Vivos em Excel (*.xlsx)"),
                                                    QStringLiteral("xlsx"), this);
    if (escolhido.isEmpty())
        return;
    // The chosen name is passed through SpreadsheetWriter::exportPath, and the success message
    // reports the resulting path.
    const QString arquivo = SpreadsheetWriter::exportPath(escolhido);
    Bloquear();
    // The producer cursor is saved here and restored once the sheets are written.
    const int atual = relacoes->row();
    const auto modelo = BoxModeloExcel->currentIndex() == 0 ? PlanilhaExtratoVivos::Modelo::Unica
                                                            : PlanilhaExtratoVivos::Modelo::Separadas;
    SpreadsheetWriteResult r;
    {
        // The guard on the animals table lasts only while the sheets are built and written.
        const ControlsDisabled suspenso(DM->MemTableAnimais);
        // Only the flagged producers' animals go into the sheets, arranged by the chosen model.
        const std::vector<PlanilhaExtratoVivos::Aba> abas =
            PlanilhaExtratoVivos::montar(*relacoes, *DM->MemTableAnimais, modelo);
        // The bar starts at 0 of 100, and the writer advances it through the callback.
        DM->ProgressoMaximoPosicao(100, 0);
        r = PlanilhaExtratoVivos::gravar(abas, arquivo, [](int p) { DM->ProgressoPosicao(p); });
        DM->ProgressoPosicao(0);
    }
    relacoes->setRow(atual);
    Desbloquear();
    if (!r.ok()) {
        Prompt::error(windowTitle(), r.error, this);
        return;
    }
    Prompt::information(windowTitle(),
                        QStringLiteral("Exportação em Excel Concluída com Sucesso!\r\n\r\nArquivo Salvo em:") +
                            QDir::toNativeSeparators(arquivo) + QStringLiteral("\r\n"),
                        this);
}

void Tfrm_PDFExcelExtratoVivos::btnCancelarClick()
{
    // The tables are emptied before the flags are raised, so the Desbloquear that follows finds no
    // animals and leaves Excel disabled.
    LimparTudo();
    DM->Repasse.CancelarConversao = true;
    DM->Repasse.CancelarImportacao = true;
    Desbloquear();
}

void Tfrm_PDFExcelExtratoVivos::Bloquear()
{
    btnCancelar->setEnabled(true);
    // Disabling the groups also disables every child control, leaving "Cancelar" as the only
    // active button.
    grpOpcoes->setEnabled(false);
    grpProdutores->setEnabled(false);
    grpAnimais->setEnabled(false);
    btnExcel->setEnabled(false);
}

void Tfrm_PDFExcelExtratoVivos::Desbloquear()
{
    btnCancelar->setEnabled(false);
    grpOpcoes->setEnabled(true);
    grpProdutores->setEnabled(true);
    grpAnimais->setEnabled(true);
    // Depends on the shared tables, so it must run after they change.
    btnExcel->setEnabled(temAnimais());
}

bool Tfrm_PDFExcelExtratoVivos::temAnimais() const
{
    // Any producer's animals, not only those of the producer shown: the workbook takes the marked ones.
    const Dataset* t = DM ? DM->MemTableRelacoes : nullptr;
    if (!t || !t->active())
        return false;
    const int total = t->fieldByName(QStringLiteral("TOTAL_ANIMAIS")).index();
    // For example, producers with totals 0, 0 and 5 give true once the third row is reached; an
    // empty or closed table gives false.
    for (int r = 0; r < t->recordCount(); ++r)
        if (t->valueAt(r, total).toInt() > 0)
            return true;
    return false;
}

void Tfrm_PDFExcelExtratoVivos::LimparTudo()
{
    edtIDSisbov->clear();
    edtArquivo->clear();
    // Each table's cancel() runs before its emptyTable(), discarding any edit in progress.
    DM->MemTableAnimais->cancel();
    DM->MemTableRelacoes->cancel();
    DM->MemTableAnimais->emptyTable();
    DM->MemTableRelacoes->emptyTable();
}
