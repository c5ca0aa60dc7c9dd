// The collection dialogs as the operator meets them: opened through the collection window, driven through their
// boxes, lists and buttons, and checked for what they write. The form registry does not open them (they need an
// open collection and an animal), so their controls' names and their layout are checked here.
#include "collection/ColetaEntradaTeste.h"
#include "ImagemTeste.h"
#include "collection/entry/CamposAnimalColeta.h"
#include "collection/pages/RotuloDuploClique.h"
#include "collection/operations/Tfrm_ColetaEditar.h"
#include "collection/operations/Tfrm_ColetaLoteTrocar.h"
#include "collection/entry/Tfrm_Coleta_ListagemEncontrados.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskEdit.h"
#include <QAction>
#include <QLabel>
#include <gtest/gtest.h>

using namespace coleta;

namespace {

bool controleDoUsuario(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// Names, size and placement of a dialog shown: every control named, the dialog within a 1366 x 768 laptop's
// screen, and no two controls drawn over each other.
void nomesELayout(QDialog* d)
{
    const QStringList faltam = controlesSemNome(d);
    EXPECT_TRUE(faltam.isEmpty()) << d->objectName().toStdString() << ": controls without an accessible name:\n  "
                                  << faltam.join("\n  ").toStdString();
    EXPECT_LE(d->minimumSizeHint().width(), 1366) << d->objectName().toStdString();
    EXPECT_LE(d->minimumSizeHint().height(), 720) << d->objectName().toStdString();
    QList<QWidget*> vistos;
    for (QWidget* w : d->findChildren<QWidget*>()) {
        if (!controleDoUsuario(w) || !w->isVisibleTo(d) || w->window() != d)
            continue;
        bool dentro = false;
        for (QWidget* p = w->parentWidget(); p && p != d && !dentro; p = p->parentWidget())
            dentro = controleDoUsuario(p);
        if (!dentro)
            vistos << w;
    }
    for (int i = 0; i < vistos.size(); ++i)
        for (int j = i + 1; j < vistos.size(); ++j) {
            const QRect a(vistos[i]->mapTo(d, QPoint()), vistos[i]->size());
            const QRect b(vistos[j]->mapTo(d, QPoint()), vistos[j]->size());
            EXPECT_FALSE(a.intersects(b)) << d->objectName().toStdString() << ": "
                                          << vistos[i]->objectName().toStdString() << " over "
                                          << vistos[j]->objectName().toStdString();
        }
}

class DialogosPelaJanela : public JanelaComColeta {
protected:
    void selecionar(int n) { ASSERT_TRUE(janela->modulo()->QryAnimaisColetaGrid->locate("NRO_SISBOV", numero(n))); }
    void acionar(const char* acao) { coleta::acionar(*janela, acao); }
    void lote(int idLote, const QString& numeroLote, int de, int ate)
    {
        c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
                  "values (:i, 10, 1, :n, 'Lote ' || :n, 'ENGORDA')",
                  {{"i", idLote}, {"n", numeroLote}});
        c.execute("insert into lote_faixapesos (id_lote, peso_inicial, peso_final) values (:i, :a, :b)",
                  {{"i", idLote}, {"a", de}, {"b", ate}});
    }
};

} // namespace

// Each collection dialog, opened as the window opens it, names its controls and lays them out apart.
TEST_F(DialogosPelaJanela, EveryDialogNamesItsControlsAndLaysThemOut)
{
    animal(c, 1, [](Animal& a) { a.anca = "ANCA077A"; });
    animal(c, 2, [](Animal& a) { a.anca = "ANCA077B"; });
    animais(c, 3, 3);
    lote(50, "1", 0, 500);
    Tfrm_ColetaCompleta& w = abrirCom(1, 3);
    c.execute("update coleta_animais set cadastrado = 'S' where nro_sisbov = :n", {{"n", numero(3)}});
    w.modulo()->RecarregarGrade();

    struct Caso {
        const char* classe;
        std::function<void()> abrirDialogo;
    };
    const std::vector<Caso> casos{
        {"Tfrm_ColetaDadosAnimal", [&] { selecionar(1); acionar("mniMaisInformaes1"); }},
        {"Tfrm_ColetaEditar", [&] { selecionar(1); acionar("mniAlterar1"); }},
        {"Tfrm_ColetaCadastro", [&] { selecionar(3); acionar("mniCorrigirCadastro1"); }},
        {"Tfrm_ColetaLoteTrocar",
         [&] {
             selecionar(2);
             QTest::mouseDClick(w.Page0Coleta->lblLote, Qt::LeftButton);
         }},
        {"Tfrm_Coleta_ListagemEncontrados", [&] { digitarNumeroSisbov(w, "anca077"); }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.classe);
        QString visto;
        FormScript forms;
        forms.then([&](QDialog* d) {
            visto = QString::fromLatin1(d->metaObject()->className());
            nomesELayout(d);
            d->reject();
        });
        k.abrirDialogo();
        EXPECT_EQ(visto, QString::fromLatin1(k.classe));
        EXPECT_EQ(forms.pending(), 0);
    }
}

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

// "Trocar Lote do Animal" through its grid and button: the lot clicked receives the animal.
TEST_F(DialogosPelaJanela, MovingAnAnimalToTheLotClicked)
{
    animais(c, 1, 1);
    lote(50, "1", 0, 200);
    lote(51, "2", 201, 400);
    Tfrm_ColetaCompleta& w = abrirCom(1, 1);
    selecionar(1);
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* t = qobject_cast<Tfrm_ColetaLoteTrocar*>(d);
        ASSERT_TRUE(t);
        clicarLinha(t->GridLotes, 1);
        clicar(t->btnSalvar);
    });
    PromptScript prompts;
    prompts.answer(Prompt::Yes, QStringLiteral("Deseja realmente trocar o Lote deste Animal pelo Selecionado?"));
    QTest::mouseDClick(w.Page0Coleta->lblLote, Qt::LeftButton);
    prompts.expectAllUsed();
    EXPECT_EQ(c.rows("select id_lote_origem, id_lote_destino, nro_sisbov, data, id_coleta from lote_animais"),
              (QList<QVariantList>{{QVariant(), 51, numero(1), QDate(2024, 3, 10), id}}));
    EXPECT_EQ(c.scalar("select id_lote from animais where nro_sisbov = :n", {{"n", numero(1)}}).toInt(), 51);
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
