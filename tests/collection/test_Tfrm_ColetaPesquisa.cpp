/*
 * Tests drive the collection search window and the unify/split window through their buttons,
 * against the database a `coleta::Fixture` fills. The windows read their rows into the shared `DM`
 * queries, and the tests check those queries or the grids. Modal questions and file dialogs are
 * answered by `PromptScript`, `FileDialogScript` and `FormScript` objects. These are set up before
 * the click that opens the dialog and end with their block.
 */
#include "ColetaTeste.h"
#include "Seams.h"
#include "registers/EscolhaTeste.h"
#include "collection/Tfrm_ColetaPesquisa.h"
#include "collection/Tfrm_ColetaUnificarDividir.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "widgets/DBGrid.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Reads the first column of each search-query record, in grid order. Because `active()` is tested
// first, a closed query gives an empty list.
QList<int> coletasDaGrade()
{
    QList<int> l;
    const Dataset* q = DM->QryPesquisa;
    for (int i = 0; q->active() && i < q->recordCount(); ++i)
        l << q->valueAt(i, 0).toInt();
    return l;
}

} // namespace

// The search as a user drives it: the period follows the newest collection, "Buscar..." lists the collections
// with their animals, the red button deletes the current one, "Exportar" and "Importar" carry it as a package.
TEST(Tfrm_ColetaPesquisa, SearchDeleteExportAndImportThroughTheButtons)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 3);
    const int velha = coleta::novaColeta(c, QDate(2024, 1, 5));
    const int a = coleta::novaColeta(c, QDate(2024, 3, 1));
    const int b = coleta::novaColeta(c, QDate(2024, 2, 20));
    coleta::linha(c, velha, 3);
    // Collection `a` weighs 400 + 410 = 810 in all, the sum its imported copy must carry at the
    // end.
    coleta::linha(c, a, 1, 400);
    coleta::linha(c, a, 2, 410);
    coleta::linha(c, b, 3, 300);

    Tfrm_ColetaPesquisa w;
    w.show();
    EXPECT_EQ(w.dtpFim->date(), QDate(2024, 3, 1));
    // With the newest collection on 2024-03-01, the period starts on 2024-02-01, so the January
    // collection `velha` falls outside it.
    EXPECT_EQ(w.dtpInicio->date(), QDate(2024, 2, 1));
    QTest::mouseClick(w.btnBuscar, Qt::LeftButton);
    EXPECT_EQ(coletasDaGrade(), (QList<int>{a, b}));   // newest first; the January one lies outside the period
    EXPECT_EQ(DM->QrySegunda->recordCount(), 2);      // the animals of the current collection

    QTemporaryDir pasta;
    const QString zip = pasta.filePath("c.zip");
    {
        // The chosen file is reused by the import below, after the original is deleted.
        FileDialogScript arquivos;
        arquivos.choose(zip);
        PromptScript p;
        p.autoOk();
        QTest::mouseClick(w.btnExportar, Qt::LeftButton);
        EXPECT_TRUE(p.sawText("Arquivo de Exportação Gerado com Sucesso!"));
    }
    {
        PromptScript p;
        // Yes answers the confirmation and `autoOk` accepts the success message that follows it.
        p.answer(Prompt::Yes, "Deseja apagar esta coleta?").autoOk();
        QTest::mouseClick(w.btnExcluir, Qt::LeftButton);
        EXPECT_TRUE(p.sawText("Coleta Excluída com Sucesso!"));
    }
    EXPECT_EQ(coletasDaGrade(), (QList<int>{b}));
    {
        FileDialogScript arquivos;
        arquivos.choose(zip);
        PromptScript p;
        p.autoOk();
        QTest::mouseClick(w.btnImportar, Qt::LeftButton);
        // On failure, every text the prompts showed is printed, joined by slashes.
        EXPECT_TRUE(p.sawText("2 animais")) << p.texts().join(" / ").toStdString();
    }
    QTest::mouseClick(w.btnBuscar, Qt::LeftButton);
    // `b` and the imported copy of `a` are listed; the 810 check expects the copy first.
    ASSERT_EQ(coletasDaGrade().size(), 2);
    EXPECT_EQ(c.scalar("select sum(peso) from coleta_animais where id_coleta = :C", {{"C", coletasDaGrade().first()}})
                  .toInt(),
              810);

    // A range typed in different lengths stops the search with the message.
    w.edtSisbovInicial->setText("12345");
    w.edtSisbovFinal->setText("123456");
    PromptScript p;
    p.answer(Prompt::Ok, "Tamanhos dos Números Sisbov são Diferentes, revise!");
    QTest::mouseClick(w.btnBuscar, Qt::LeftButton);
    // Fails unless the message about different lengths was shown.
    p.expectAllUsed();
}

// Splitting through the window: the females of one collection into a new one, written only by "Salvar".
TEST(Tfrm_ColetaUnificarDividir, SplitByTheWindowWritesOnlyOnSave)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    // Odd numbers become males and even numbers females, so animals 2 and 4 are the two females.
    for (int n = 1; n <= 4; ++n)
        coleta::animal(c, n, [n](coleta::Animal& a) { a.sexo = n % 2 ? "Macho" : "Fêmea"; });
    const int id = coleta::novaColeta(c, QDate(2024, 3, 1));
    for (int n = 1; n <= 4; ++n)
        coleta::linha(c, id, n, 300 + n);
    // `qtd` starts at 4, so the final 2 proves the origin lost the females moved out.
    c.execute("update coleta set qtd = 4");

    Tfrm_ColetaUnificarDividir w;
    w.show();
    FormScript escolha;
    escolha.then(escolherProdutorPropriedade(10, 1));
    QTest::mouseClick(w.btnNovo, Qt::LeftButton);
    ASSERT_TRUE(w.cbbOperacao->isEnabled());
    w.cbbOperacao->setCurrentIndex(2);
    // `setCurrentIndex` does not emit `activated`, so it is emitted here to run the window's
    // reaction to a user choice.
    emit w.cbbOperacao->activated(2);
    ASSERT_EQ(DM->QrySegunda->recordCount(), 1);
    emit w.GridColetas->rowDoubleClicked();
    EXPECT_EQ(w.GridOrigem->rowCount(), 4);
    // Counted before selecting, to show that `btnSelecionar` writes no collection.
    const int antes = c.scalar("select count(*) from coleta").toInt();
    w.cbbDivisao->setCurrentIndex(2);   // "Fêmeas"
    QTest::mouseClick(w.btnSelecionar, Qt::LeftButton);
    EXPECT_EQ(w.GridDestino->rowCount(), 2);
    EXPECT_EQ(c.scalar("select count(*) from coleta").toInt(), antes);

    PromptScript p;
    p.autoOk();
    QTest::mouseClick(w.btnSalvar, Qt::LeftButton);
    EXPECT_TRUE(p.sawText("União/Divisão Concluída com Sucesso!"));
    EXPECT_EQ(c.scalar("select count(*) from coleta").toInt(), antes + 1);
    EXPECT_EQ(c.scalar("select qtd from coleta where id_coleta = :C", {{"C", id}}).toInt(), 2);
}
