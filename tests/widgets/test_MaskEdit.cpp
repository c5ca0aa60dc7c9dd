/*
 * Checks MaskEdit: how an edit mask turns into a Qt input mask, what text the box stores and
 * counts as empty, and how a wider mask takes texts too long for the box's own. Caixas helpers
 * read the box's emptiness and text.
 */
#include "widgets/Caixas.h"
#include "widgets/MaskEdit.h"
#include <gtest/gtest.h>

// In the table, a required 0 turns into Qt's 9 and an optional 9 into Qt's 0; a mask without its
// own blank gets "_".
TEST(MaskEdit, EditMasksTranslate)
{
    struct Case { const char* edit; const char* qt; };
    const Case cases[] = {
        {"(00)0000 - 0000;1;_", "(99)9999 - 9999;_"},
        {"(00)00000 - 0000;1;_", "(99)99999 - 9999;_"},
        {"00000 - 000;1;_", "99999 - 999;_"},
        {"000.000.000-00;1;_", "999.999.999-99;_"},
        {"00.000.000/0000-00;1;_", "99.999.999/9999-99;_"},
        {"!99/99/0000;1;_", "00/00/9999;_"},
        {"LLL-9999", "AAA-0000;_"},
        {"\\0#;1; ", "\\0\\#; "},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskEdit::toQtMask(QString::fromUtf8(c.edit)).toStdString(), c.qt) << c.edit;
}

TEST(MaskEdit, StoredTextKeepsLiteralsAndEmptyMeansNoDigit)
{
    MaskEdit e("000.000.000-00;1;_");
    EXPECT_TRUE(e.isBlank());
    EXPECT_EQ(e.maskedText(), "");
    EXPECT_TRUE(Caixas::vazia(&e));
    e.setMaskedText("111.444.777-35");
    EXPECT_EQ(e.maskedText(), "111.444.777-35");
    EXPECT_FALSE(Caixas::vazia(&e));
    e.setEditMask("00.000.000/0000-00;1;_");
    EXPECT_TRUE(e.isBlank()) << "changing the mask empties the box";
    // Bare digits fill the mask's places in order and the literals are put in between.
    e.setMaskedText("11222333000181");
    EXPECT_EQ(e.maskedText(), "11.222.333/0001-81");
    MaskEdit fone("(00)0000 - 0000;1;_");
    fone.setMaskedText("(67)3321 - 1234");
    EXPECT_EQ(Caixas::texto(&fone), "(67)3321 - 1234");
}

// A box showing telephones that may also hold a mobile number: the stored text picks the mask, and a
// ninth digit is never cut off.
TEST(MaskEdit, WiderMaskTakesTextsTheMaskCannotHold)
{
    EXPECT_EQ(MaskEdit::places(Mascaras::Telefone), 10);
    EXPECT_EQ(MaskEdit::places(Mascaras::Celular), 11);
    // The escaped 0 is a literal, so it is not counted as a place.
    EXPECT_EQ(MaskEdit::places("\\0#9;1; "), 1) << "an escaped character is a literal";
    MaskEdit e(Mascaras::Telefone);
    e.setWiderMask(Mascaras::Celular);
    struct Case { const char* stored; const char* shown; };
    const Case cases[] = {
        {"(67)3321 - 1234", "(67)3321 - 1234"},
        {"(67)99123 - 4567", "(67)99123 - 4567"},
        {"(67)3321 - 1234", "(67)3321 - 1234"},   // back to the telephone mask
        {"", ""},
        {"(67)99123 - 4567", "(67)99123 - 4567"},
    };
    for (const Case& c : cases) {
        e.setMaskedText(c.stored);
        EXPECT_EQ(e.maskedText().toStdString(), c.shown) << c.stored;
    }
    MaskEdit semLargura(Mascaras::Telefone);
    semLargura.setMaskedText("(67)99123 - 4567");
    // The 11 digits fill the 10 telephone places in order, so the last digit, 7, is dropped.
    EXPECT_EQ(semLargura.maskedText(), "(67)9912 - 3456") << "without a wider mask the box keeps its own";
}
