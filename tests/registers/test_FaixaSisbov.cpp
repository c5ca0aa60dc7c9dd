/*
 * Tests two things. FaixaSisbov::condicao turns the two typed ends of a number range into one SQL
 * filter line plus its FAIXA_INI and FAIXA_FIM parameters. CaixasFaixaSisbov checks a pair of line
 * edits as the user leaves each one. The table test feeds end pairs to condicao and compares the
 * ok flag, the line, both bound values and the swap flag. Pairs that fail must give one fixed
 * message. The widget tests queue each expected message box on a PromptScript, then check the
 * return of sairInicial or sairFinal and what the boxes hold afterwards.
 */
#include "Seams.h"
#include "registers/FaixaSisbov.h"
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

TEST(FaixaSisbov, RangeConditionTable)
{
    struct Case {
        const char* ini;
        const char* fim;
        bool ok;
        const char* linha;
        QVariant pIni, pFim;
        bool trocou;
    };
    // The rows show three layouts. Six-digit ends filter MANEJO with string values and are never
    // swapped, even when reversed. Fifteen-digit ends filter NRO_SISBOV with qlonglong values put
    // low first. For example, 105000000000028 then 105000000000010 binds FAIXA_INI 105000000000010
    // and FAIXA_FIM 105000000000028, with trocou true. Eight-digit ends use a Substring of
    // NRO_SISBOV. Ends with different digit counts fail.
    const Case cases[] = {
        {"000123", "000456", true, "      and a.MANEJO BETWEEN :FAIXA_INI and :FAIXA_FIM", "000123", "000456", false},
        {"000456", "000123", true, "      and a.MANEJO BETWEEN :FAIXA_INI and :FAIXA_FIM", "000456", "000123", false},
        {"105000000000028", "105000000000010", true, "      and a.NRO_SISBOV BETWEEN :FAIXA_INI and :FAIXA_FIM",
         qlonglong(105000000000010LL), qlonglong(105000000000028LL), true},
        {"105000000000010", "105000000000010", true, "      and a.NRO_SISBOV BETWEEN :FAIXA_INI and :FAIXA_FIM",
         qlonglong(105000000000010LL), qlonglong(105000000000010LL), false},
        {"00012345", "00012399", true, "      and Substring(a.NRO_SISBOV from 7 for 8) BETWEEN  :FAIXA_INI and :FAIXA_FIM",
         "00012345", "00012399", false},
        // One end laid out as the boxes show it, the other as typed: only the digits count.
        {"105 00 000  000.002 - 8", "105000000000010", true, "      and a.NRO_SISBOV BETWEEN :FAIXA_INI and :FAIXA_FIM",
         qlonglong(105000000000010LL), qlonglong(105000000000028LL), true},
        {"000123", "105000000000010", false, "", {}, {}, false},
        {"12", "123", false, "", {}, {}, false},
    };
    for (const Case& c : cases) {
        // The alias "a" comes back as the "a." prefix in every expected line.
        const auto r = FaixaSisbov::condicao("a", c.ini, c.fim);
        EXPECT_EQ(r.ok, c.ok) << c.ini << " " << c.fim;
        // A failing pair has no line or parameters to compare, so only its message is checked.
        if (!c.ok) {
            EXPECT_EQ(r.erro, QString("Tamanhos dos Números Sisbov são Diferentes, revise!"));
            continue;
        }
        EXPECT_EQ(r.linha.toStdString(), c.linha);
        EXPECT_EQ(r.params.value("FAIXA_INI"), c.pIni) << c.ini;
        EXPECT_EQ(r.params.value("FAIXA_FIM"), c.pFim) << c.ini;
        EXPECT_EQ(r.trocou, c.trocou);
    }
}

// The edits are children of janela, which frees them. The window title is what the error prompts
// are expected to carry.
class CaixasFaixa : public ::testing::Test {
protected:
    QWidget janela;
    QLineEdit* ini = new QLineEdit(&janela);
    QLineEdit* fim = new QLineEdit(&janela);
    QLineEdit* qtd = new QLineEdit(&janela);
    void SetUp() override { janela.setWindowTitle("Cadastrar Animais"); }
};

TEST_F(CaixasFaixa, VariantBSwapsAndCounts)
{
    // The optional fourth argument is the box that receives the count.
    CaixasFaixaSisbov f(ini, fim, FaixaSisbov::Variante::B, qtd);
    PromptScript prompts;
    ini->setText("105000000000028");
    EXPECT_TRUE(f.sairInicial());
    fim->setText("105000000000010");
    // Leaving the end box with a lower value than the start swaps the texts of both boxes before
    // the count is written.
    EXPECT_TRUE(f.sairFinal());
    EXPECT_EQ(ini->text(), "105000000000010");
    EXPECT_EQ(fim->text(), "105000000000028");
    EXPECT_EQ(qtd->text(), "2");
    // The answer is queued before the failing call, so the error box it raises finds its Ok.
    prompts.answer(Prompt::Ok, "Nº Sisbov Incorreto!");
    fim->setText("105000000000029");
    EXPECT_FALSE(f.sairFinal());
    EXPECT_EQ(fim->text(), "105000000000029") << "the box keeps its text";
    EXPECT_EQ(prompts.shown().back().title, "Cadastrar Animais");
    EXPECT_EQ(prompts.shown().back().kind, Prompt::Kind::Error);
    fim->setText("000123");
    EXPECT_TRUE(f.sairFinal()) << "short entries pass untested";
}

TEST_F(CaixasFaixa, VariantsOnFailure)
{
    // The typed text goes only into the end box. A null message means no prompt is expected for
    // that row.
    struct Case {
        FaixaSisbov::Variante v;
        const char* typed;
        bool passes;
        const char* after;
        const char* message;
    };
    // Variants differ in wording and in what happens to a rejected box: A, C, F and G keep the
    // text, while D and E clear it. A lays out a passing number in boxed form. D rejects a
    // six-digit entry and E accepts it.
    const Case cases[] = {
        {FaixaSisbov::Variante::A, "105000000000028", true, "105 00 000  000.002 - 8", nullptr},
        {FaixaSisbov::Variante::A, "105000000000029", false, "105000000000029", "Número Sisbov Inválido!"},
        {FaixaSisbov::Variante::C, "105000000000029", false, "105000000000029", "Nº Sisbov Incorreto!"},
        {FaixaSisbov::Variante::D, "000123", false, "", "Número Sisbov Inválido!"},
        {FaixaSisbov::Variante::D, "105000000000028", true, "105000000000028", nullptr},
        {FaixaSisbov::Variante::E, "105000000000029", false, "", "Número Sisbov Inválido!"},
        {FaixaSisbov::Variante::E, "000123", true, "000123", nullptr},
        {FaixaSisbov::Variante::F, "105000000000029", false, "105000000000029", "Nº Sisbov Incorreto!"},
        {FaixaSisbov::Variante::G, "105000000000029", false, "105000000000029", "Número Sisbov Incorreto!"},
    };
    for (const Case& c : cases) {
        // Fresh edits and a fresh guard for each row keep one variant's state out of the next.
        QLineEdit a(&janela), b(&janela);
        CaixasFaixaSisbov f(&a, &b, c.v);
        PromptScript prompts;
        if (c.message)
            prompts.answer(Prompt::Ok, QString::fromUtf8(c.message));
        b.setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(f.sairFinal(), c.passes) << c.typed;
        EXPECT_EQ(b.text().toStdString(), c.after) << c.typed;
        // Fails the row if a queued message was never shown.
        prompts.expectAllUsed(c.typed);
    }
}
