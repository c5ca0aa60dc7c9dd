// The collection dialogs as the operator meets them: opened through the collection window, driven through their
// boxes, lists and buttons, and checked for what they write.
#include "ColetaEntradaTeste.h"
#include "ImagemTeste.h"
#include "collection/CamposAnimalColeta.h"
#include "collection/Tfrm_ColetaEditar.h"
#include "collection/Tfrm_Coleta_ListagemEncontrados.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskEdit.h"
#include <QAction>
#include <QLabel>
#include <gtest/gtest.h>

using namespace coleta;

namespace {

class DialogosPelaJanela : public JanelaComColeta {
protected:
    void selecionar(int n) { ASSERT_TRUE(janela->modulo()->QryAnimaisColetaGrid->locate("NRO_SISBOV", numero(n))); }
    void acionar(const char* acao)
    {
        QAction* a = janela->findChild<QAction*>(QString::fromLatin1(acao));
        ASSERT_TRUE(a) << acao;
        ASSERT_TRUE(a->isEnabled()) << acao;
        a->trigger();
        QApplication::processEvents();
    }
};

} // namespace

// "Editar Animal" through its boxes: the new values typed and chosen, each breed shown with its picture, and
// the change recorded with the values from before.
TEST_F(DialogosPelaJanela, EditingAnAnimalThroughItsBoxes)
{
    c.execute("update lista_raca set foto = :f where codigo = 'NE'", {{"f", png(40, 30)}});
    animais(c, 1, 2);
    Tfrm_ColetaCompleta& w = abrirCom(1, 2);
    selecionar(2);
    QString racaEscolhida;
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* e = qobject_cast<Tfrm_ColetaEditar*>(d);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->antigos->cbRaca->currentText(), QString("Nelore"));
        EXPECT_FALSE(e->imgRacaNovo->pixmap().isNull()) << "the breed's picture";
        EXPECT_FALSE(e->imgRacaAntigo->pixmap().isNull());
        e->novos->edtNascimento->selectAll();
        digitar(e->novos->edtNascimento, "10052022");
        // Enter finishes the box as leaving it does (an offscreen window moves no focus on Tab).
        QTest::keyClick(e->novos->edtNascimento, Qt::Key_Return);
        EXPECT_EQ(e->novos->edtIdade->text(), QString("22")) << "the age follows the birth date";
        escolherNaLista(e->novos->cbSexo, QStringLiteral("F"));
        escolherNaLista(e->novos->cbRaca, QStringLiteral("Gir"));
        racaEscolhida = e->novos->cbRaca->currentText();
        EXPECT_TRUE(e->imgRacaNovo->pixmap().isNull()) << "a breed without a picture shows none";
        EXPECT_EQ(e->imgRacaNovo->text(), QString("Raça sem foto"));
        EXPECT_FALSE(e->imgRacaAntigo->pixmap().isNull()) << "the old breed keeps its picture";
        clicar(e->btnSalvar);
    });
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QStringLiteral("Dados Atualizados Com Sucesso!"));
    acionar("mniAlterar1");
    prompts.expectAllUsed();
    ASSERT_TRUE(racaEscolhida.startsWith("Gir"));
    const QString codigo =
        c.scalar("select codigo from lista_raca where descricao = :d", {{"d", racaEscolhida}}).toString();
    EXPECT_EQ(c.rows("select nro_sisbov, data_nasc, n_data_nasc, sexo, n_sexo, raca, n_raca from alteracoes_animais"),
              (QList<QVariantList>{{numero(2), QDate(2022, 1, 10), QDate(2022, 5, 10), "Macho", QStringLiteral("Fêmea"),
                                    "NE", codigo}}));
    EXPECT_EQ(c.rows("select data_nasc, sexo, raca from animais where nro_sisbov = :n", {{"n", numero(2)}}),
              (QList<QVariantList>{{QDate(2022, 5, 10), QStringLiteral("Fêmea"), codigo}}));
    EXPECT_EQ(w.modulo()->QryAnimaisColetaGrid->value("ALTERADO").toString(), QString("S"));
}

// The chooser of the animals a text search found: counted and summed up, narrowed by its search line, and the
// animal left on Enter is the one inserted.
TEST_F(DialogosPelaJanela, ChoosingAmongTheAnimalsFoundThroughTheSearchLine)
{
    animal(c, 1, [](Animal& a) { a.anca = "ANCA077A"; });
    animal(c, 2, [](Animal& a) {
        a.anca = "ANCA077B";
        a.sexo = QStringLiteral("Fêmea");
    });
    animal(c, 3, [](Animal& a) { a.anca = "ANCA077C"; });
    Tfrm_ColetaCompleta& w = abrirCom(1, 0);
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* l = qobject_cast<Tfrm_Coleta_ListagemEncontrados*>(d);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->Painel->countLabel()->text(), QString("3 registro(s)"));
        EXPECT_EQ(l->lblResumo->text(), QStringLiteral("Machos: 2   Fêmeas: 1   Propriedades: 1"));
        digitar(l->Painel->searchLine(), QStringLiteral("mea"));
        EXPECT_EQ(l->Painel->countLabel()->text(), QString("1 registro(s)"));
        EXPECT_EQ(l->lblResumo->text(), QStringLiteral("Machos: 0   Fêmeas: 1   Propriedades: 1"));
        clicarLinha(l->Grid, 0);
        QTest::keyClick(l->Grid, Qt::Key_Return);
    });
    digitarNumeroSisbov(w, "anca077");
    EXPECT_EQ(forms.pending(), 0);
    EXPECT_EQ(numerosNaColeta(), (QList<qint64>{numero(2)}));
}
