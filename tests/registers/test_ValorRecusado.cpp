#include "ProgramFixture.h"
#include "registers/producers/Tfrm_ProprietariosCadastro.h"
#include "widgets/MaskEdit.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Text pasted from elsewhere can hold characters the database cannot keep: the message names the box
// by its caption and lists every such character, and nothing is saved.
TEST(ValorRecusado, TheEditFormNamesTheBoxByItsCaptionAndEveryRefusedCharacter)
{
    ProgramFixture p;
    Tfrm_ProprietariosCadastro f;
    f.show();
    QTest::mouseClick(f.btnNovo, Qt::LeftButton);
    f.edtCGC->setMaskedText("111.444.777-35");
    f.edtProprietario->setText("JOSÉ → SILVA ✓ 😀");
    f.edtEndereco->setText("RUA A, 1");
    f.edtBairro->setText("CENTRO");
    f.BoxUF->setCurrentText("MS");
    f.BoxMunicipio->setCurrentText("CAMPO GRANDE");
    f.edtCEP->setMaskedText("79000-000");
    PromptScript prompts;
    prompts.answer(Prompt::Ok);
    QTest::mouseClick(f.btnSalvar, Qt::LeftButton);
    prompts.expectAllUsed();
    ASSERT_EQ(prompts.shown().size(), 1u);
    const QString texto = prompts.shown()[0].text;
    EXPECT_TRUE(texto.contains("\"Proprietário\"")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("NOME_PRO")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("os caracteres \"→\", \"✓\" e \"😀\"")) << texto.toStdString();
    EXPECT_EQ(p.conn().scalar("select count(*) from proprietarios").toInt(), 0);
    EXPECT_TRUE(f.btnSalvar->isEnabled()) << "the form stays open for the correction";
}
