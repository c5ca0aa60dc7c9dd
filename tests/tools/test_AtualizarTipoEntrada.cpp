// The entry-type window driven as a user does: the range boxes checked and counted as they are left, the
// type list, and the save.
#include "Controles.h"
#include "registers/RebanhoTeste.h"
#include "tools/Tfrm_AtualizarTipoEntrada.h"
#include <QGroupBox>
#include <QPushButton>

using rebanho::numero;

class AtualizarTipoEntradaTela : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    Tfrm_AtualizarTipoEntrada f;

    void SetUp() override
    {
        rebanho::cadastrar(c);
        for (int i = 1; i <= 12; ++i)
            rebanho::animal(c, i);
        f.show();
    }
    QString n(int i) const { return QString::number(numero(i)); }
    void sair(QLineEdit* caixa) { QTest::keyClick(caixa, Qt::Key_Return); }
    int comTipo(int tipo) { return c.scalar("select count(*) from animais where id_tipo_entrada = :t", {{"t", tipo}}).toInt(); }
};

TEST_F(AtualizarTipoEntradaTela, RangeTypedBackwardsIsCountedSwappedAndSaved)
{
    EXPECT_TRUE(f.btnNovo->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_FALSE(f.grpFaixaDadosPrincipais->isEnabled());
    EXPECT_EQ(f.edtQTD->text(), "0");
    EXPECT_EQ(f.BoxTipoEntrada->currentIndex(), -1);

    clicar(f.btnNovo);
    EXPECT_TRUE(f.grpFaixaDadosPrincipais->isEnabled());
    // The final number first: no count until the final box is left again.
    digitar(f.edtSisbovFinal, n(2));
    sair(f.edtSisbovFinal);
    EXPECT_EQ(f.edtQTD->text(), "0");
    digitar(f.edtSisbovInicial, n(11));
    sair(f.edtSisbovInicial);
    f.edtSisbovFinal->setFocus();
    sair(f.edtSisbovFinal);
    EXPECT_EQ(f.edtSisbovInicial->text(), n(2));
    EXPECT_EQ(f.edtSisbovFinal->text(), n(11));
    EXPECT_EQ(f.edtQTD->text(), "10");

    // Without a type the focus goes to the list and nothing changes.
    clicar(f.btnSalvar);
    EXPECT_EQ(f.focusWidget(), f.BoxTipoEntrada);
    EXPECT_EQ(comTipo(2), 0);

    escolherNaLista(f.BoxTipoEntrada, "COMPRA");
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Animais Atualizados com Sucesso, Favor Conferir!");
    clicar(f.btnSalvar);
    prompts.expectAllUsed("saved");
    EXPECT_TRUE(prompts.sawText("Animais atualizados: 10"));
    EXPECT_EQ(prompts.shown().back().kind, Prompt::Kind::Plain);
    EXPECT_EQ(comTipo(2), 10);
    EXPECT_FALSE(f.grpFaixaDadosPrincipais->isEnabled());
    EXPECT_TRUE(f.edtSisbovInicial->text().isEmpty());
    EXPECT_EQ(f.BoxTipoEntrada->currentText(), "COMPRA");
}

TEST_F(AtualizarTipoEntradaTela, WrongCheckDigitAndABoxChangedAfterTheCountAreRefused)
{
    clicar(f.btnNovo);
    QString errado = n(3);
    errado[14] = QChar('0' + (errado.at(14).digitValue() + 1) % 10);
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Nº Sisbov Incorreto!");
    digitar(f.edtSisbovInicial, errado);
    sair(f.edtSisbovInicial);
    prompts.expectAllUsed("check digit");

    f.edtSisbovInicial->clear();
    digitar(f.edtSisbovInicial, n(3));
    digitar(f.edtSisbovFinal, n(5));
    sair(f.edtSisbovFinal);
    EXPECT_EQ(f.edtQTD->text(), "3");
    escolherNaLista(f.BoxTipoEntrada, "ADES");
    // A blank typed into the final box after the count.
    f.edtSisbovFinal->setText(n(5).left(7) + " " + n(5).mid(8));
    prompts.answer(Prompt::Ok, "Nº Sisbov Incorreto!");
    f.btnSalvarClick();
    prompts.expectAllUsed("changed after the count");
    EXPECT_EQ(comTipo(4), 0);
    // Leaving the box as the window closes would check it again.
    f.edtSisbovFinal->clear();
}

TEST_F(AtualizarTipoEntradaTela, RangeWithoutAnimalsSaysNothingChanged)
{
    clicar(f.btnNovo);
    digitar(f.edtSisbovInicial, n(40));
    digitar(f.edtSisbovFinal, n(45));
    sair(f.edtSisbovFinal);
    escolherNaLista(f.BoxTipoEntrada, "NASC");
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Nenhum animal cadastrado na faixa informada");
    clicar(f.btnSalvar);
    prompts.expectAllUsed("empty range");
}
