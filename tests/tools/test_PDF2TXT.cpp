// "PDF para TXT": every page of a PDF in the layout chosen under "Tipo".
#include "Controles.h"
#include "FerramentasTeste.h"
#include "PdfFixture.h"
#include "ProgramFixture.h"
#include "core/PdfText.h"
#include "tools/TextoPdfOpcoes.h"
#include "tools/Tfrm_PDF2TXT.h"
#include "widgets/EditButton.h"
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One CSV row of the fixed layout: font, colour, size, eight corner values, text.
struct LinhaCsv {
    // The text is the quoted last field with doubled quotes turned back into one; cantos takes
    // every numeric field after the size, so a row of the fixed layout gives eight.
    QString fonte, cor, texto;
    double tamanho = 0;
    QList<double> cantos;
};

LinhaCsv lerCsv(const QString& linha)
{
    LinhaCsv r;
    // The text starts at the first `,"` after the first comma; the quoted font name ends before
    // that comma, and the empty colour field makes the next `,"` the one that opens the text.
    const qsizetype abre = linha.indexOf(QLatin1String(",\""), linha.indexOf(QLatin1Char(',')) + 1);
    // Skipping the two characters of `,"` and dropping the last one removes the closing quote. For
    // example, with abre 14 on a line of 20 characters, this takes the 3 characters from 16 to 18.
    r.texto = linha.mid(abre + 2, linha.size() - abre - 3).replace(QLatin1String("\"\""), QLatin1String("\""));
    const QStringList campos = linha.left(abre).split(QLatin1Char(','));
    // Drops the font name's surrounding quotes; value(0) yields an empty string when the field is
    // missing.
    r.fonte = campos.value(0).mid(1, campos.value(0).size() - 2);
    r.cor = campos.value(1);
    r.tamanho = campos.value(2).toDouble();
    for (int i = 3; i < campos.size(); ++i)
        r.cantos << campos.at(i).toDouble();
    return r;
}

} // namespace

class PDF2TXT : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    // pasta is declared first so it exists before pdf builds its path inside it.
    QString pdf = pasta.filePath("doc.pdf");
    void SetUp() override
    {
        // Two pages: two lines on the first and one on the second, seven words in all, which the
        // CSV test counts on.
        ASSERT_TRUE(PdfFixture().line("Fazenda São João").line("Nelore 105500000000003").pageBreak().line("Segunda página")
                        .write(pdf));
    }
    // Pages are joined by one newline with no separator row, so row counts below run across both
    // pages.
    QString texto(int opcao)
    {
        PdfText d;
        // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void.
        EXPECT_TRUE(d.open(pdf));
        QStringList paginas;
        for (int i = 0; i < d.pageCount(); ++i)
            paginas << TextoPdfOpcoes::pagina(d, i, opcao);
        return paginas.join(QLatin1Char('\n'));
    }
};

TEST_F(PDF2TXT, TextLayoutsGiveThePagesWords)
{
    // Reading layout: the lines as the registry's documents are read.
    EXPECT_EQ(texto(7).split('\n'), QStringList({QString::fromUtf8("Fazenda São João"), "Nelore 105500000000003",
                                                 QString::fromUtf8("Segunda página")}));
    // These layouts may pad lines or add blank ones, so blank lines are dropped and inner spacing
    // collapsed before comparing.
    for (int opcao : {0, 1, 8}) {
        QStringList linhas;
        for (const QString& l : texto(opcao).split('\n'))
            if (!l.trimmed().isEmpty())
                linhas << l.simplified();
        EXPECT_EQ(linhas, QStringList({QString::fromUtf8("Fazenda São João"), "Nelore 105500000000003",
                                       QString::fromUtf8("Segunda página")}))
            << opcao;
    }
    PdfText d;
    ASSERT_TRUE(d.open(pdf));
    // Options -1 and 9 sit just outside 0 to 8, the values exercised here, and both give an empty
    // page.
    EXPECT_TRUE(TextoPdfOpcoes::pagina(d, 0, -1).isEmpty());
    EXPECT_TRUE(TextoPdfOpcoes::pagina(d, 0, 9).isEmpty());
}

TEST_F(PDF2TXT, CsvLayoutsGiveFontSizeCornersAndText)
{
    // Every output line is parsed as a data row, which holds for layouts 3 to 6; layout 2 has
    // title rows and is only counted.
    auto linhas = [&](int opcao) {
        QList<LinhaCsv> out;
        for (const QString& l : texto(opcao).split('\n'))
            out << lerCsv(l);
        return out;
    };
    const QList<LinhaCsv> palavras = linhas(4);
    QStringList textos;
    for (const LinhaCsv& l : palavras) {
        textos << l.texto;
        EXPECT_FALSE(l.fonte.isEmpty());
        EXPECT_TRUE(l.cor.isEmpty());
        EXPECT_NEAR(l.tamanho, 9, 1);
        ASSERT_EQ(l.cantos.size(), 8);
        // Corners clockwise from the top left.
        EXPECT_LT(l.cantos[0], l.cantos[2]);
        EXPECT_EQ(l.cantos[1], l.cantos[3]);
        EXPECT_EQ(l.cantos[2], l.cantos[4]);
        EXPECT_LT(l.cantos[3], l.cantos[5]);
        EXPECT_EQ(l.cantos[0], l.cantos[6]);
    }
    EXPECT_EQ(textos, QStringList({"Fazenda", QString::fromUtf8("São"), QString::fromUtf8("João"), "Nelore",
                                   "105500000000003", "Segunda", QString::fromUtf8("página")}));

    // One run per line of one font; one row per character; the tight boxes lie inside the words' boxes.
    QStringList trechos;
    for (const LinhaCsv& l : linhas(3))
        trechos << l.texto;
    EXPECT_EQ(trechos, QStringList({QString::fromUtf8("Fazenda São João"), "Nelore 105500000000003",
                                    QString::fromUtf8("Segunda página")}));
    QString letras;
    for (const LinhaCsv& l : linhas(5))
        letras += l.texto;
    EXPECT_EQ(letras, QString::fromUtf8("FazendaSãoJoãoNelore105500000000003Segundapágina"));
    // Layout 6 gives one row per word like layout 4, so rows pair up by index.
    const QList<LinhaCsv> justas = linhas(6);
    ASSERT_EQ(justas.size(), palavras.size());
    for (qsizetype i = 0; i < justas.size(); ++i) {
        // The 0.01 allowance absorbs rounding in the printed coordinates.
        EXPECT_GE(justas[i].cantos[0], palavras[i].cantos[0] - 0.01);
        EXPECT_LE(justas[i].cantos[2], palavras[i].cantos[2] + 0.01);
    }
    // The full layout has a title row on each page, then a row per word.
    const QStringList completo = texto(2).split('\n');
    EXPECT_EQ(completo.filter(QRegularExpression("^Fonte,Cor,Tamanho,")).size(), 2);
    // Two title rows plus one row per word: 2 + 7 = 9 lines.
    EXPECT_EQ(completo.size(), 2 + palavras.size());
}

TEST_F(PDF2TXT, TheWindowConvertsEveryPageWithTheTypeChosen)
{
    ProgramFixture p;
    FileDialogScript dialogos;
    PromptScript prompts;
    Tfrm_PDF2TXT w;
    w.show();
    auto* resultado = controlePorNome<QPlainTextEdit>(&w, "Texto do PDF");
    auto* converter = controlePorNome<QPushButton>(&w, "1 - Converter Dados");

    // No file, then no type: each is asked for.
    prompts.answer(Prompt::Ok, "Escolha o Tipo");
    clicar(converter);
    escolherNaLista(controlePorNome<QComboBox>(&w, "Tipo"), "7");
    prompts.answer(Prompt::Ok, "Procurar Arquivo");
    clicar(converter);

    dialogos.choose(pdf);
    // The scripted dialog answers when the edit box's button opens it.
    clicarBotaoDaCaixa(controlePorNome<EditButton>(&w, "Local do Arquivo"));
    clicar(converter);
    EXPECT_EQ(resultado->toPlainText().split('\n'),
              QStringList({QString::fromUtf8("Fazenda São João"), "Nelore 105500000000003",
                           QString::fromUtf8("Segunda página")}));
    EXPECT_EQ(DM->progressoMaximo(), 100);

    // A file that is no PDF is explained and leaves the result empty.
    const QString falso = QDir(p.pasta()).filePath("falso.pdf");
    QFile f(falso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("texto");
    f.close();
    dialogos.choose(falso);
    clicarBotaoDaCaixa(controlePorNome<EditButton>(&w, "Local do Arquivo"));
    // The answer is matched against this fragment of the message, which must appear before the
    // result is checked as empty.
    prompts.answer(Prompt::Ok, "não é um documento PDF");
    clicar(converter);
    EXPECT_TRUE(resultado->toPlainText().isEmpty());
    // Every queued answer must have been used, so a missing message fails here.
    prompts.expectAllUsed();
}
