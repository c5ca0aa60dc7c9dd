/*
 * Builds a dialog that gathers SISBOV numbers from text and hands them out. Text reaches MemoTexto
 * by typing or pasting, or through edtArquivoClickBtn. That method reads a PDF or TXT file with
 * NumerosSisbovTexto::lerArquivo and appends its lines. btnExportarClick passes the memo's lines
 * and m_listados to NumerosSisbovTexto::detectar, then appends each number it returns, with its
 * manejo, to MemTableNumeros. btnLimparDetectadosClick clears the table and m_listados together.
 * The table's numbers can then be written to a text file, put on the clipboard or exported as a
 * spreadsheet through DM.
 */
#include "Tfrm_ExtrairPDFTXT.h"
#include "NumerosSisbovTexto.h"
#include "core/TDM.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemInfo.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/Prompt.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

Tfrm_ExtrairPDFTXT::Tfrm_ExtrairPDFTXT(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_ExtrairPDFTXT");
    setWindowTitle(QStringLiteral("Extrair Números de Arquivo PDF ou TXT"));

    MemTableNumeros = new Dataset(this);
    MemTableNumeros->name = "MemTableNumeros";
    // Only the display is grouped: the value is stored as a plain integer, and the format shows
    // its 15 digits in groups of 3, 2, 3, 3 and 3, with the last digit after a dash.
    MemTableNumeros->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, QStringLiteral("Nº Sisbov"))->displayFormat =
        "000  00  000  000 000 - 0";
    // Manejo is shown padded with zeros to six digits.
    MemTableNumeros->addFieldDef("Manejo", FieldType::BigInt, 0, "Manejo")->displayFormat = "000000";
    MemTableNumeros->open();
    MemTableNumeros->setIndexFieldNames("NRO_SISBOV");

    edtArquivo = new EditButton(this);
    edtArquivo->setObjectName("edtArquivo");
    // Read-only because the path comes only from the file dialog; ExtrairTexto reads the path back
    // from this box.
    edtArquivo->setReadOnly(true);
    edtArquivo->setButtonHint(QStringLiteral("Procurar Arquivo"));
    auto* rotuloArquivo = Caixas::novoRotulo(QStringLiteral("Local do Arquivo"), edtArquivo, this);
    Progresso = new QProgressBar(this);
    Progresso->setObjectName("Progresso");
    // A range of 0 to 1 at value 0 shows an empty bar, whereas a 0 to 0 range would make
    // QProgressBar show a busy indicator.
    Progresso->setRange(0, 1);
    Progresso->setValue(0);
    Progresso->setAccessibleName(QStringLiteral("Progresso"));

    auto* rotuloTexto = new QLabel(QStringLiteral("Texto"), this);
    MemoTexto = new QPlainTextEdit(this);
    MemoTexto->setObjectName("MemoTexto");
    MemoTexto->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoTexto->setTabChangesFocus(true);
    rotuloTexto->setBuddy(MemoTexto);
    Caixas::nomear(MemoTexto, QStringLiteral("Texto"));
    btnLimparEntrada = Caixas::novoBotao(this, "btnLimparEntrada", "Limpar");
    btnLimparEntrada->setAccessibleName(QStringLiteral("Limpar Texto"));
    btnExportar = Caixas::novoBotao(this, "btnExportar", "Exportar");
    btnExportar->setToolTip(QStringLiteral("Detectar os números Sisbov do texto"));

    grpNumeros = new QGroupBox(QStringLiteral("Números Detectados"), this);
    grpNumeros->setObjectName("grpNumeros");
    GridNumeros = new DBGrid(grpNumeros);
    GridNumeros->setObjectName("GridNumeros");
    GridNumeros->setAccessibleName(QStringLiteral("Números Detectados"));
    GridNumeros->setDataset(MemTableNumeros);
    GridNumeros->setColumns({{"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 190}, {"Manejo", "Manejo", 70}});
    btnLimparDetectados = Caixas::novoBotao(grpNumeros, "btnLimparDetectados", "Limpar");
    btnLimparDetectados->setAccessibleName(QStringLiteral("Limpar Números Detectados"));
    btnArquivoTXT = Caixas::novoBotao(grpNumeros, "btnArquivoTXT", "Arquivo TXT");
    btn_1 = Caixas::novoBotao(grpNumeros, "btn_1", "CTRL+C");
    btn_1->setToolTip(QStringLiteral("Copiar os números para a área de transferência"));
    btnExcelAnimais = Caixas::novoBotao(grpNumeros, "btnExcelAnimais", "Excel");
    btnExcelAnimais->setToolTip(QStringLiteral("Exportar para Excel"));
    btnExcelAnimais->setAccessibleName(btnExcelAnimais->toolTip());

    auto* linhaArquivo = new QHBoxLayout;
    linhaArquivo->addWidget(rotuloArquivo);
    linhaArquivo->addWidget(edtArquivo, 1);
    auto* botoesTexto = new QHBoxLayout;
    botoesTexto->addWidget(btnLimparEntrada);
    botoesTexto->addStretch(1);
    botoesTexto->addWidget(btnExportar);
    auto* esquerda = new QVBoxLayout;
    esquerda->addLayout(linhaArquivo);
    esquerda->addWidget(Progresso);
    esquerda->addWidget(rotuloTexto);
    esquerda->addWidget(MemoTexto, 1);
    esquerda->addLayout(botoesTexto);

    auto* botoesNumeros = new QHBoxLayout;
    botoesNumeros->addWidget(btnLimparDetectados);
    botoesNumeros->addStretch(1);
    botoesNumeros->addWidget(btnArquivoTXT);
    botoesNumeros->addWidget(btn_1);
    botoesNumeros->addWidget(btnExcelAnimais);
    auto* direita = new QVBoxLayout(grpNumeros);
    direita->addWidget(GridNumeros, 1);
    direita->addLayout(botoesNumeros);

    auto* lay = new QHBoxLayout(this);
    lay->addLayout(esquerda, 3);
    lay->addWidget(grpNumeros, 2);

    connect(edtArquivo, &EditButton::buttonClicked, this, &Tfrm_ExtrairPDFTXT::edtArquivoClickBtn);
    connect(btnExportar, &QPushButton::clicked, this, &Tfrm_ExtrairPDFTXT::btnExportarClick);
    // One slot serves both buttons, and the flag picks the clipboard or a file.
    connect(btnArquivoTXT, &QPushButton::clicked, this, [this] { btnArquivoTXTClick(false); });
    connect(btn_1, &QPushButton::clicked, this, [this] { btnArquivoTXTClick(true); });
    connect(btnExcelAnimais, &QPushButton::clicked, this, &Tfrm_ExtrairPDFTXT::btnExcelAnimaisClick);
    connect(btnLimparEntrada, &QPushButton::clicked, this, &Tfrm_ExtrairPDFTXT::btnLimparEntradaClick);
    connect(btnLimparDetectados, &QPushButton::clicked, this, &Tfrm_ExtrairPDFTXT::btnLimparDetectadosClick);
    resize(1000, 620);
}

void Tfrm_ExtrairPDFTXT::edtArquivoClickBtn()
{
    // Cleared first, so cancelling the file dialog leaves the box empty.
    edtArquivo->clear();
    const QString arquivo = FileDialogs::openFile(QStringLiteral("Extrair Números Sisbov do Arquivo"),
                                                  SpecialFolders::desktop(),
                                                  QStringLiteral("Arquivo PDF (*.pdf);;Arquivo TXT (*.txt)"), this);
    if (arquivo.isEmpty())
        return;
    // Shown with native separators; ExtrairTexto converts the path back before reading.
    edtArquivo->setText(QDir::toNativeSeparators(arquivo));
    // The memo cannot be edited while the file is being read and its lines appended.
    MemoTexto->setEnabled(false);
    ExtrairTexto();
    MemoTexto->setEnabled(true);
}

void Tfrm_ExtrairPDFTXT::ExtrairTexto()
{
    Progresso->setRange(0, 1);
    Progresso->setValue(0);
    const NumerosSisbovTexto::Leitura r =
        NumerosSisbovTexto::lerArquivo(QDir::fromNativeSeparators(edtArquivo->text()), [this](int maximo, int posicao) {
            // A reported maximum of 0 would give a 0 to 0 range, which QProgressBar shows as busy;
            // taking the larger of 1 and maximo avoids that.
            Progresso->setRange(0, std::max(1, maximo));
            Progresso->setValue(posicao);
            // Lets the bar repaint during a long read while keyboard and mouse events wait, so no
            // other button can be pressed mid-read.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    // On a read error no lines are added and the memo keeps what it held.
    if (!r.erro.isEmpty()) {
        Prompt::error(windowTitle(), r.erro, this);
        return;
    }
    // Each file read is added after what the box already holds.
    for (const QString& l : r.linhas)
        MemoTexto->appendPlainText(l);
}

void Tfrm_ExtrairPDFTXT::btnExportarClick()
{
    // Both areas are disabled while numbers are detected and appended.
    MemoTexto->setEnabled(false);
    grpNumeros->setEnabled(false);
    const QList<qint64> novos =
        NumerosSisbovTexto::detectar(MemoTexto->toPlainText().split(QLatin1Char('\n')), m_listados);
    {
        // The inner scope releases this guard before the widgets are re-enabled below.
        const ControlsDisabled suspenso(MemTableNumeros);
        for (qint64 n : novos)
            MemTableNumeros->appendRecord({n, NumerosSisbovTexto::manejo(n)});
        MemTableNumeros->first();
    }
    MemoTexto->setEnabled(true);
    grpNumeros->setEnabled(true);
}

void Tfrm_ExtrairPDFTXT::btnArquivoTXTClick(bool paraAreaTransferencia)
{
    // With an empty table nothing is written and no message appears.
    if (MemTableNumeros->isEmpty())
        return;
    QStringList linhas;
    // The field index is looked up once rather than once per row.
    const int campo = MemTableNumeros->fieldByName("NRO_SISBOV").index();
    for (int r = 0; r < MemTableNumeros->recordCount(); ++r)
        linhas << QString::number(MemTableNumeros->valueAt(r, campo).toLongLong());
    if (paraAreaTransferencia) {
        // The clipboard gets the lines with no trailing newline, and this path also ends in the
        // success message below.
        SystemInfo::setClipboardText(linhas.join(QLatin1Char('\n')));
    } else {
        const QString arquivo = FileDialogs::saveFile(QStringLiteral("Números Extraídos de PDF"), SpecialFolders::desktop(),
                                                      QString(), QStringLiteral("Arquivo TXT (*.txt)"),
                                                      QStringLiteral("txt"), this);
        if (arquivo.isEmpty())
            return;
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves an existing file untouched.
        QSaveFile f(arquivo);
        // The file is UTF-8 and ends with a newline after the last number.
        const QByteArray conteudo = (linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
        // A failed open, a short write and a failed commit all end here, with the reason taken
        // from errorString.
        if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit()) {
            Prompt::error(windowTitle(),
                          QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                              .arg(QDir::toNativeSeparators(arquivo), f.errorString()),
                          this);
            return;
        }
    }
    Prompt::information(windowTitle(), QStringLiteral("Arquivo Salvo com Sucesso!"), this);
}

void Tfrm_ExtrairPDFTXT::btnExcelAnimaisClick()
{
    DM->ExcelTable(btnExcelAnimais, QStringLiteral("Extração de Números"), QString(),
                   QStringLiteral("Erro ao exportar números extraídos!"), GridNumeros, MemTableNumeros);
}

void Tfrm_ExtrairPDFTXT::btnLimparEntradaClick()
{
    MemoTexto->clear();
    // Only the input is cleared; the detected numbers stay.
    edtArquivo->clear();
}

void Tfrm_ExtrairPDFTXT::btnLimparDetectadosClick()
{
    MemTableNumeros->emptyTable();
    // Clearing both keeps the rule that m_listados holds exactly the numbers in the table.
    m_listados.clear();
}
