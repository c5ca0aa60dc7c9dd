/*
 * Shows the text of each page of a chosen PDF in a read-only memo, extracted in the layout picked
 * in Box_Tipo. The file chooser only stores the path. The convert button checks the type and the
 * path, opens the PDF, and walks its pages while reporting progress through the data module,
 * stopping early once DM->Repasse.CancelarConversao is set.
 */
#include "Tfrm_PDF2TXT.h"
#include "TextoPdfOpcoes.h"
#include "core/PdfText.h"
#include "core/TDM.h"
#include "platform/SpecialFolders.h"
#include "widgets/Caixas.h"
#include "widgets/EditButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/Prompt.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_PDF2TXT::Tfrm_PDF2TXT(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_PDF2TXT");
    setWindowTitle(QStringLiteral("PDF para TXT"));

    edtArquivo = new EditButton(this);
    edtArquivo->setObjectName("edtArquivo");
    edtArquivo->setReadOnly(true);
    edtArquivo->setButtonHint(QStringLiteral("Procurar Arquivo"));
    Box_Tipo = Caixas::novaLista(this, "Box_Tipo", TextoPdfOpcoes::itens());
    // Index -1 leaves no type selected, so a type must be picked before converting.
    Box_Tipo->setCurrentIndex(-1);
    // Shown as the original window had it; nothing reads it.
    Box_Funcoes = Caixas::novaLista(this, "Box_Funcoes", {"20", "25"});
    btn1Converter = Caixas::novoBotao(this, "btn1Converter", "1 - Converter Dados");
    MemoLinhas = new QPlainTextEdit(this);
    MemoLinhas->setObjectName("MemoLinhas");
    MemoLinhas->setReadOnly(true);
    MemoLinhas->setLineWrapMode(QPlainTextEdit::NoWrap);
    Caixas::nomear(MemoLinhas, QStringLiteral("Texto do PDF"));

    auto* grade = new QGridLayout;
    Caixas::rotular(grade, QStringLiteral("Local do Arquivo"), edtArquivo, 0, 0, 3);
    Caixas::rotular(grade, QStringLiteral("Tipo"), Box_Tipo, 1, 0);
    Caixas::rotular(grade, QStringLiteral("Funções"), Box_Funcoes, 1, 1);
    grade->addWidget(btn1Converter, 3, 2);
    grade->setColumnStretch(0, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grade);
    lay->addWidget(MemoLinhas, 1);

    connect(edtArquivo, &EditButton::buttonClicked, this, &Tfrm_PDF2TXT::edtArquivoClickBtn);
    connect(btn1Converter, &QPushButton::clicked, this, &Tfrm_PDF2TXT::btn1ConverterClick);
    resize(1000, 640);
}

void Tfrm_PDF2TXT::edtArquivoClickBtn()
{
    edtArquivo->clear();
    // The previous path is cleared first, so cancelling this dialog leaves the field empty.
    const QString arquivo =
        FileDialogs::openFile(QStringLiteral("Converter Extrato de Vivos em PDF para Excel"), SpecialFolders::desktop(),
                              QStringLiteral("Arquivo PDF (*.pdf)"), this);
    if (!arquivo.isEmpty())
        edtArquivo->setText(QDir::toNativeSeparators(arquivo));
}

void Tfrm_PDF2TXT::btn1ConverterClick()
{
    const int opcao = Box_Tipo->currentIndex();
    // Rejects the empty selection (-1) and any index beyond the options TextoPdfOpcoes offers.
    if (opcao < 0 || opcao >= TextoPdfOpcoes::kOpcoes) {
        Box_Tipo->setFocus();
        Prompt::warning(windowTitle(), QStringLiteral("Escolha o Tipo de extração do texto."), this);
        return;
    }
    // The memo is cleared before the path check, so a missing path leaves it empty.
    MemoLinhas->clear();
    if (edtArquivo->text().isEmpty()) {
        Prompt::warning(windowTitle(), QStringLiteral("Clique no botão Procurar Arquivo para escolher o PDF."), this);
        return;
    }
    // Reset before the loop so a cancel from an earlier run does not stop this one. The loop
    // checks the flag before each page.
    DM->Repasse.CancelarConversao = false;
    PdfText pdf;
    if (!pdf.open(QDir::fromNativeSeparators(edtArquivo->text()))) {
        Prompt::error(windowTitle(), pdf.errorMessage(), this);
        return;
    }
    const int paginas = pdf.pageCount();
    DM->ProgressoMaximoPosicao(paginas, 0);
    QStringList texto;
    for (int i = 0; i < paginas && !DM->Repasse.CancelarConversao; ++i) {
        QString t = TextoPdfOpcoes::pagina(pdf, i, opcao);
        // Drops one trailing newline per page so the join puts exactly one break between pages;
        // for example, pages "a\n" and "b\n" become "a\nb".
        if (t.endsWith(QLatin1Char('\n')))
            t.chop(1);
        texto << t;
        DM->ProgressoMaximoPosicao(paginas, i + 1);
    }
    MemoLinhas->setPlainText(texto.join(QLatin1Char('\n')));
    // Returns the shared progress display to 0 of 100 once the pages are done.
    DM->ProgressoMaximoPosicao(100, 0);
}
