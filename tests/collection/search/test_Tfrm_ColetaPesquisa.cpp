/*
 * Drives the collection search window and the merge and split window as a user would, through
 * QTest clicks and typing. Each dialog they open is answered in advance by a PromptScript,
 * FileDialogScript or FormScript declared before the click. Each test seeds a fixture database
 * through the coleta helpers and shows the window. It then checks the widgets, the shared DM
 * datasets and the tables. QryPesquisa holds the listed collections. QrySegunda holds the second
 * grid's rows: animals in the search window, collections in the merge and split window. Search
 * results are read in grid order, so the sort order is part of what is checked.
 */
#include "collection/ColetaTeste.h"
#include "PlanilhaTeste.h"
#include "reports/ReportPreview.h"
#include "registers/FaixaSisbov.h"
#include "widgets/MultiInputDialog.h"
#include "Seams.h"
#include "registers/EscolhaTeste.h"
#include "collection/search/Tfrm_ColetaPesquisa.h"
#include "collection/search/Tfrm_ColetaUnificarDividir.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "widgets/DBGrid.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Unlike the sorted list in the query checks, the ids come in the dataset's own order; an inactive
// dataset gives an empty list because the active check sits in the loop condition.
QList<int> coletasDaGrade()
{
    QList<int> l;
    const Dataset* q = DM->QryPesquisa;
    for (int i = 0; q->active() && i < q->recordCount(); ++i)
        l << q->valueAt(i, 0).toInt();
    return l;
}

// The merge and split window with producer 1 on farm 10 chosen by "Novo" and the operation `indice` picked
// ("Unificar" 1, "Dividir" 2).
void escolherOperacao(Tfrm_ColetaUnificarDividir& w, int indice)
{
    // The script is set before the click so the producer and farm chooser that btnNovo opens is
    // answered with farm 10 and producer 1.
    FormScript escolha;
    escolha.then(escolherProdutorPropriedade(10, 1));
    QTest::mouseClick(w.btnNovo, Qt::LeftButton);
    // A failed ASSERT here returns from this helper only; the calling test carries on.
    ASSERT_TRUE(w.cbbOperacao->isEnabled());
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted by hand.
    w.cbbOperacao->setCurrentIndex(indice);
    emit w.cbbOperacao->activated(indice);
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
    coleta::linha(c, a, 1, 400);
    coleta::linha(c, a, 2, 410);
    coleta::linha(c, b, 3, 300);

    Tfrm_ColetaPesquisa w;
    w.show();
    // On show the period ends on the newest collection's date, 1 Mar, and here starts on 1 Feb.
    EXPECT_EQ(w.dtpFim->date(), QDate(2024, 3, 1));
    EXPECT_EQ(w.dtpInicio->date(), QDate(2024, 2, 1));
    QTest::mouseClick(w.btnBuscar, Qt::LeftButton);
    EXPECT_EQ(coletasDaGrade(), (QList<int>{a, b}));   // newest first; the January one lies outside the period
    EXPECT_EQ(DM->QrySegunda->recordCount(), 2);      // the animals of the current collection

    // The package written by Exportar is kept in a temporary folder and read back by Importar
    // after the collection is deleted.
    QTemporaryDir pasta;
    const QString zip = pasta.filePath("c.zip");
    {
        FileDialogScript arquivos;
        arquivos.choose(zip);
        PromptScript p;
        p.autoOk();
        QTest::mouseClick(w.btnExportar, Qt::LeftButton);
        EXPECT_TRUE(p.sawText("Arquivo de Exportação Gerado com Sucesso!"));
    }
    {
        PromptScript p;
        // Deleting asks first; Yes goes on and the success message is then acknowledged.
        p.answer(Prompt::Yes, "Deseja apagar esta coleta?").autoOk();
        QTest::mouseClick(w.btnExcluir, Qt::LeftButton);
        EXPECT_TRUE(p.sawText("Coleta Excluída com Sucesso!"));
    }
    // The grid is refreshed after the delete, leaving only b.
    EXPECT_EQ(coletasDaGrade(), (QList<int>{b}));
    {
        FileDialogScript arquivos;
        arquivos.choose(zip);
        PromptScript p;
        p.autoOk();
        QTest::mouseClick(w.btnImportar, Qt::LeftButton);
        // The import result names the 2 animals of the package.
        EXPECT_TRUE(p.sawText("2 animais")) << p.texts().join(" / ").toStdString();
    }
    QTest::mouseClick(w.btnBuscar, Qt::LeftButton);
    ASSERT_EQ(coletasDaGrade().size(), 2);
    // The newest listed collection is the imported copy of a, and its weights add up to 400 + 410
    // = 810, so the lines came back with their weights.
    EXPECT_EQ(c.scalar("select sum(peso) from coleta_animais where id_coleta = :C", {{"C", coletasDaGrade().first()}})
                  .toInt(),
              810);

    // A range typed in different lengths stops the search with the message.
    w.edtSisbovInicial->setText("12345");
    w.edtSisbovFinal->setText("123456");
    PromptScript p;
    // The mismatch must reach the user as a prompt answered with Ok.
    p.answer(Prompt::Ok, "Tamanhos dos Números Sisbov são Diferentes, revise!");
    QTest::mouseClick(w.btnBuscar, Qt::LeftButton);
    p.expectAllUsed();
}

// Splitting through the window: the females of one collection into a new one, written only by "Salvar"; a
// collection numbered 0 (an older database's) is split like any other.
TEST(Tfrm_ColetaUnificarDividir, SplitByTheWindowWritesOnlyOnSave)
{
    // Runs twice, each time on a fresh fixture: once on a collection from its generator and once
    // on collection 0.
    for (const bool zero : {false, true}) {
        SCOPED_TRACE(zero ? "collection 0" : "a collection numbered by its generator");
        coleta::Fixture f;
        FbConnection& c = f.conn();
        // Odd animals are males and even ones females, so Fêmeas picks animals 2 and 4.
        for (int n = 1; n <= 4; ++n)
            coleta::animal(c, n, [n](coleta::Animal& a) { a.sexo = n % 2 ? "Macho" : "Fêmea"; });
        const int id = zero ? coleta::coletaZero(c, QDate(2024, 3, 1)) : coleta::novaColeta(c, QDate(2024, 3, 1));
        for (int n = 1; n <= 4; ++n)
            coleta::linha(c, id, n, 300 + n);
        // qtd is set to the four lines so the value after Salvar shows the split recounted it.
        c.execute("update coleta set qtd = 4");

        Tfrm_ColetaUnificarDividir w;
        w.show();
        escolherOperacao(w, 2);   // "Dividir"
        // Dividir lists the one collection; the double-click signal on its row loads its four
        // animals into GridOrigem.
        ASSERT_EQ(DM->QrySegunda->recordCount(), 1);
        emit w.GridColetas->rowDoubleClicked();
        EXPECT_EQ(w.GridOrigem->rowCount(), 4);
        const int antes = c.scalar("select count(*) from coleta").toInt();
        w.cbbDivisao->setCurrentIndex(2);   // "Fêmeas"
        QTest::mouseClick(w.btnSelecionar, Qt::LeftButton);
        EXPECT_EQ(w.GridDestino->rowCount(), 2);
        EXPECT_EQ(c.scalar("select count(*) from coleta").toInt(), antes);

        PromptScript p;
        p.autoOk();
        QTest::mouseClick(w.btnSalvar, Qt::LeftButton);
        EXPECT_TRUE(p.sawText("União/Divisão Concluída com Sucesso!"));
        // Salvar adds one collection and leaves the source with its two males, qtd recounted from
        // 4 to 2.
        EXPECT_EQ(c.scalar("select count(*) from coleta").toInt(), antes + 1);
        EXPECT_EQ(c.scalar("select qtd from coleta where id_coleta = :C", {{"C", id}}).toInt(), 2);
        EXPECT_EQ(c.scalar("select count(*) from coleta_animais where id_coleta = :C", {{"C", id}}).toInt(), 2);
    }
}

namespace {

// Types into a box and leaves it for another, as the user does.
void digitarESair(QLineEdit* caixa, const QString& texto, QWidget* proxima)
{
    // selectAll makes the typed text replace what the box held. Moving focus to the next widget
    // sets off the box's check on leaving. processEvents lets the focus events and any prompt run
    // before the caller looks.
    caixa->setFocus();
    caixa->selectAll();
    QTest::keyClicks(caixa, texto);
    proxima->setFocus();
    QApplication::processEvents();
}

// Returns the number with its fifteenth digit raised by one, wrapping 9 to 0, so it no longer
// passes the check; the number must have at least 15 digits.
QString errado(qint64 numero)
{
    QString s = QString::number(numero);
    s[14] = QChar('0' + (s.at(14).digitValue() + 1) % 10);
    return s;
}

} // namespace

// The two number boxes of the search lay a whole number out and check its digit on leaving, as the other searches
// do; they used to take anything until "Buscar...".
TEST(Tfrm_ColetaPesquisa, NumberBoxesTakeTheMaskAndTheCheckDigitOnLeaving)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 3);
    const int a = coleta::novaColeta(c, QDate(2024, 3, 1));
    const int b = coleta::novaColeta(c, QDate(2024, 2, 25));
    coleta::linha(c, a, 2, 300);
    coleta::linha(c, b, 3, 310);

    Tfrm_ColetaPesquisa w;
    w.show();
    // The window must be active for the focus moves in digitarESair to leave the boxes and run
    // their checks.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QString n1 = QString::number(coleta::numero(1)), n2 = QString::number(coleta::numero(2));
    digitarESair(w.edtSisbovInicial, n1, w.edtSisbovFinal);
    // A full number is laid out by the same formatting FaixaSisbov::formatarFaixa gives.
    EXPECT_EQ(w.edtSisbovInicial->text(), FaixaSisbov::formatarFaixa(n1));
    {
        PromptScript p;
        // A wrong number is answered by one prompt, titled after the window.
        p.answer(Prompt::Ok, "Número Sisbov Inválido!");
        digitarESair(w.edtSisbovFinal, errado(coleta::numero(2)), w.dtpInicio);
        p.expectAllUsed();
        EXPECT_EQ(p.shown().at(0).title, QString("Pesquisa de Coletas"));
    }
    EXPECT_EQ(w.edtSisbovFinal->text(), errado(coleta::numero(2)));   // the bare digits, to be mended
    EXPECT_EQ(QApplication::focusWidget(), w.edtSisbovFinal);
    digitarESair(w.edtSisbovFinal, n2, w.dtpInicio);
    EXPECT_EQ(w.edtSisbovFinal->text(), FaixaSisbov::formatarFaixa(n2));
    // Shorter numbers are left as typed.
    digitarESair(w.edtSisbovFinal, "000002", w.dtpInicio);
    EXPECT_EQ(w.edtSisbovFinal->text(), "000002");
    // n2 is typed again so the search runs on the range n1 to n2.
    digitarESair(w.edtSisbovFinal, n2, w.dtpInicio);

    // The laid-out range searches by its digits: animals 1 to 2 are in the first collection only.
    QTest::mouseClick(w.btnBuscar, Qt::LeftButton);
    EXPECT_EQ(coletasDaGrade(), QList<int>{a});
}

// Importing a package whose collection is already here asks first; "Não" writes nothing, "Sim" makes the copy,
// and the result tells the animals written over.
TEST(Tfrm_ColetaPesquisa, ImportingACollectionAlreadyHereAsksFirst)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 2);
    const int a = coleta::novaColeta(c, QDate(2024, 3, 1));
    coleta::linha(c, a, 1, 400);
    coleta::linha(c, a, 2, 410);

    Tfrm_ColetaPesquisa w;
    w.show();
    QTest::mouseClick(w.btnBuscar, Qt::LeftButton);
    ASSERT_EQ(coletasDaGrade(), QList<int>{a});
    QTemporaryDir pasta;
    const QString zip = pasta.filePath("c.zip");
    {
        FileDialogScript arquivos;
        arquivos.choose(zip);
        PromptScript p;
        p.autoOk();
        QTest::mouseClick(w.btnExportar, Qt::LeftButton);
    }
    // Counted after exporting, so each import is measured against the same base.
    const int antes = c.scalar("select count(*) from coleta").toInt();
    {
        FileDialogScript arquivos;
        arquivos.choose(zip);
        PromptScript p;
        // The question names the collection, its date and its animal count; No writes nothing.
        p.answer(Prompt::No, QString("coleta Nº %1 de 01/03/2024, com 2 animais").arg(a));
        QTest::mouseClick(w.btnImportar, Qt::LeftButton);
        p.expectAllUsed();
        EXPECT_EQ(p.shown().at(0).defaultButton, Prompt::No);
    }
    EXPECT_EQ(c.scalar("select count(*) from coleta").toInt(), antes);
    {
        FileDialogScript arquivos;
        arquivos.choose(zip);
        PromptScript p;
        // Yes to the second question imports a copy; both animals already exist here, so none are
        // new and both are counted as updated.
        p.answer(Prompt::Yes, "Deseja importar mesmo assim?").autoOk();
        QTest::mouseClick(w.btnImportar, Qt::LeftButton);
        EXPECT_TRUE(p.sawText("Animais novos nesta base: 0.")) << p.texts().join(" / ").toStdString();
        EXPECT_TRUE(p.sawText("atualizados: 2 (0 mudaram de propriedade ou produtor; 0 mudaram de status)"))
            << p.texts().join(" / ").toStdString();
    }
    EXPECT_EQ(c.scalar("select count(*) from coleta").toInt(), antes + 1);
}

// Each print choice of the search, through "Tipo de Relatório/Arquivo" and "Imprimir": the reports open their
// preview on the current collection, the summaries are written as spreadsheets.
TEST(Tfrm_ColetaPesquisa, EachPrintChoiceShowsItsReportOfTheCollection)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 3);
    // An earlier weighing of animal 1 at 370 kg gives the analytic report a previous weight and a
    // gain of 400 - 370 = +30.
    const int anterior = coleta::novaColeta(c, QDate(2024, 1, 10));
    coleta::linha(c, anterior, 1, 370);
    const int id = coleta::novaColeta(c, QDate(2024, 3, 1));
    // Both lines carry the category 13 a 24 Meses for the ERAS report, and idade is set to 20 for
    // the age summary.
    coleta::linha(c, id, 1, 400, "13 a 24 Meses");
    coleta::linha(c, id, 2, 455, "13 a 24 Meses");
    c.execute("update coleta_animais set idade = 20 where id_coleta = :C", {{"C", id}});

    Tfrm_ColetaPesquisa w;
    w.show();
    QTest::mouseClick(w.btnBuscar, Qt::LeftButton);
    ASSERT_EQ(coletasDaGrade(), QList<int>{id});
    // Six digits of animal 1's number from position 8, as the sample report is expected to show
    // them.
    const QString m1 = QString::number(coleta::numero(1)).mid(8, 6);

    struct Caso {
        const char* escolha;
        QString previa;       // the preview's name; empty: a spreadsheet
        QStringList textos;   // what the pages or the sheet hold
    };
    // Reports are identified by their preview's name, which carries the collection id; summaries
    // leave previa empty and are checked in the sheet they write.
    const QList<Caso> casos = {
        {"Imprimir Anexo XI", QString("Anexo XI - Coleta %1").arg(id), {QString::number(coleta::numero(2))}},
        {"Imprimir Amostra da Coleta", QString("Amostra da Coleta%1").arg(id), {m1}},
        {"Imprimir Pesagens Sintética", QString("Pesagem Sintética da Coleta Nº %1").arg(id), {"455"}},
        {"Imprimir Pesagens Analítica", QString("Pesagem Analítica da Coleta Nº %1").arg(id), {"370", "+30"}},
        {"Gerar ERAS da Coleta", QString("ERAS da Coleta Nº %1").arg(id), {"13 a 24"}},
        {"Sumário da Coleta por Peso", {}, {"400"}},
        {"Sumário da Coleta por Idade", {}, {"20"}},
    };
    QTemporaryDir pasta;
    for (const Caso& k : casos) {
        const int i = w.cbbTipoRelatorio->findText(QString::fromUtf8(k.escolha));
        // ASSERT_GE ends the whole test if a choice is missing from the combo.
        ASSERT_GE(i, 0) << k.escolha;
        w.cbbTipoRelatorio->setCurrentIndex(i);
        FormScript forms;
        FileDialogScript arquivos;
        PromptScript avisos;
        avisos.autoOk();
        QString nome, texto;
        // Each summary writes to its own file, named by its combo index.
        const QString planilha = pasta.filePath(QString("sumario%1.xlsx").arg(i));
        if (!k.previa.isEmpty()) {
            // Every item of every page is joined into one text, then the preview is rejected to
            // close it; an ASSERT failing inside this lambda returns from the lambda only.
            forms.then([&](QDialog* d) {
                auto* previa = qobject_cast<ReportPreview*>(d);
                ASSERT_NE(previa, nullptr) << d->metaObject()->className();
                nome = previa->report().name;
                QStringList itens;
                for (const PreparedPage& pagina : previa->report().pages)
                    for (const PreparedItem& item : pagina.items)
                        itens << item.text;
                texto = itens.join("\n");
                d->reject();
            });
        } else {
            // Only the weight summary asks for its bands first, answered with a start of 300 and a
            // step of 50.
            if (QString::fromUtf8(k.escolha).contains("Peso"))
                forms.then([](QDialog* d) {
                    auto* dados = qobject_cast<MultiInputDialog*>(d);
                    ASSERT_NE(dados, nullptr) << d->metaObject()->className();
                    dados->setValue("inicio", "300");
                    dados->setValue("faixa", "50");
                    d->accept();
                });
            arquivos.choose(planilha);
        }
        QTest::mouseClick(w.btnImprimir, Qt::LeftButton);
        // No scripted form may be left waiting after the click.
        EXPECT_EQ(forms.pending(), 0) << k.escolha;
        if (!k.previa.isEmpty()) {
            EXPECT_EQ(nome, k.previa) << k.escolha;
        } else {
            EXPECT_TRUE(avisos.sawText("Arquivo Exportado com Sucesso!")) << k.escolha;
            texto = linhasPlanilha(planilha).join("\n");
        }
        for (const QString& t : k.textos)
            EXPECT_TRUE(texto.contains(t)) << k.escolha << ": no " << t.toStdString() << " in\n" << texto.toStdString();
    }
}

// "Mudar/Informar a Finalidade" and "Alterar Data de Identificação destes Animais" from the collections' menu:
// what each writes, and the search shown again on the same collection.
TEST(Tfrm_ColetaPesquisa, PurposeAndDateChangedThroughTheMenu)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 3);
    const int a = coleta::novaColeta(c, QDate(2024, 3, 1));
    const int b = coleta::novaColeta(c, QDate(2024, 2, 28));
    coleta::linha(c, a, 1);
    coleta::linha(c, a, 2);
    coleta::linha(c, b, 3);

    Tfrm_ColetaPesquisa w;
    w.show();
    QTest::mouseClick(w.btnBuscar, Qt::LeftButton);
    ASSERT_EQ(coletasDaGrade(), (QList<int>{a, b}));
    // locate makes b the current row, which the menu actions act on.
    DM->QryPesquisa->locate("ID_COLETA", b);
    auto* finalidade = w.popMenuColetas->findChild<QAction*>("mniFinalidade");
    auto* data = w.popMenuColetas->findChild<QAction*>("mniAlterarData");
    ASSERT_NE(finalidade, nullptr);
    ASSERT_NE(data, nullptr);
    {
        PromptScript p;
        // The input prompt titled Finalidade da Coleta is answered with Pesagem final.
        p.input("Pesagem final", "Finalidade da Coleta");
        finalidade->trigger();
        p.expectAllUsed();
    }
    EXPECT_EQ(c.scalar("select finalidade from coleta where id_coleta = :C", {{"C", b}}).toString(), "Pesagem final");
    EXPECT_TRUE(c.scalar("select finalidade from coleta where id_coleta = :C", {{"C", a}}).isNull());
    // After the change b stays current and the listed row carries the new purpose.
    EXPECT_EQ(w.coletaAtual(), b);
    EXPECT_EQ(DM->QryPesquisa->value("FINALIDADE").toString(), "Pesagem final");

    DM->QryPesquisa->locate("ID_COLETA", a);
    {
        // Declining the backup still goes on: a warning, then the success message.
        PromptScript p;
        p.answer(Prompt::No, "Deseja Fazer um Backup Antes?")
            .answer(Prompt::Ok, "Tudo por sua conta e risco!")
            .answer(Prompt::Ok, "Data da Coleta Alterado com Sucesso!");
        FormScript forms;
        // The date dialog is checked by its dtpData editor and title; the new date is set and
        // accepted.
        forms.then([](QDialog* d) {
            auto* caixa = d->findChild<QDateEdit*>("dtpData");
            ASSERT_NE(caixa, nullptr);
            EXPECT_EQ(d->windowTitle(), "Mudar Data de Identificação");
            caixa->setDate(QDate(2024, 2, 20));
            d->accept();
        });
        data->trigger();
        p.expectAllUsed();
    }
    const QVariantMap pa{{"C", a}};
    EXPECT_EQ(c.scalar("select data from coleta where id_coleta = :C", pa).toDate(), QDate(2024, 2, 20));
    EXPECT_EQ(c.scalar("select count(*) from coleta_animais where id_coleta = :C and data_hora = '2024-02-20 00:00'", pa)
                  .toInt(),
              2);
    // Only animals 1 and 2, the lines of a, get the new identification date, and b keeps 28 Feb.
    EXPECT_EQ(c.scalar("select count(*) from animais where data_identificacao = '2024-02-20'").toInt(), 2);
    EXPECT_EQ(c.scalar("select data from coleta where id_coleta = :C", {{"C", b}}).toDate(), QDate(2024, 2, 28));
    EXPECT_EQ(w.coletaAtual(), a);
}

// "Unificar" through its window: the second collection's males moved into the first by ">>> Selecionar >>>",
// one of them taken back by "<<< Voltar <<<", and both collections recounted on "Salvar".
TEST(Tfrm_ColetaUnificarDividir, MergeByTheWindowMovesTheRowsChosen)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    // Animals 1 to 4 are males and 5 a female; the destination holds animal 1 at 300 kg, the
    // origin animals 2 to 5 at 302 to 305.
    for (int n = 1; n <= 5; ++n)
        coleta::animal(c, n, [n](coleta::Animal& a) { a.sexo = n == 5 ? "Fêmea" : "Macho"; });
    const int destino = coleta::novaColeta(c, QDate(2024, 3, 1));
    const int origem = coleta::novaColeta(c, QDate(2024, 2, 1));
    coleta::linha(c, destino, 1, 300);
    for (int n = 2; n <= 5; ++n)
        coleta::linha(c, origem, n, 300 + n);
    // qtd is recounted so both collections start with their true counts.
    c.execute("update coleta set qtd = (select count(*) from coleta_animais ca where ca.id_coleta = coleta.id_coleta)");

    Tfrm_ColetaUnificarDividir w;
    w.show();
    escolherOperacao(w, 1);   // "Unificar"
    ASSERT_EQ(DM->QrySegunda->recordCount(), 2);
    // The first row double-clicked becomes the origin and the second the destination, as the
    // labels show; with both chosen grpMover is enabled.
    DM->QrySegunda->locate("ID_COLETA", origem);
    emit w.GridColetas->rowDoubleClicked();
    DM->QrySegunda->locate("ID_COLETA", destino);
    emit w.GridColetas->rowDoubleClicked();
    EXPECT_EQ(w.lblOrigem->text(), QString::number(origem));
    EXPECT_EQ(w.lblDestino->text(), QString::number(destino));
    ASSERT_TRUE(w.grpMover->isEnabled());
    EXPECT_EQ(w.GridOrigem->rowCount(), 4);
    EXPECT_EQ(w.GridDestino->rowCount(), 1);

    w.cbbDivisao->setCurrentIndex(1);   // "Machos"
    // Machos moves the three males 2, 3 and 4, leaving the female 5 in the origin.
    QTest::mouseClick(w.btnSelecionar, Qt::LeftButton);
    EXPECT_EQ(w.GridOrigem->rowCount(), 1);
    EXPECT_EQ(w.GridDestino->rowCount(), 4);
    w.cbbDivisao->setCurrentIndex(0);   // "Manual": the row chosen goes back
    const QString volta = QString::number(coleta::numero(3));
    // The row holding animal 3's number is made current for Voltar.
    for (int i = 0; i < w.GridDestino->rowCount(); ++i)
        if (w.GridDestino->item(i, 0)->text() == volta)
            w.GridDestino->setCurrentCell(i, 0);
    QTest::mouseClick(w.btnVoltar, Qt::LeftButton);
    EXPECT_EQ(w.GridOrigem->rowCount(), 2);

    PromptScript p;
    p.autoOk();
    QTest::mouseClick(w.btnSalvar, Qt::LeftButton);
    EXPECT_TRUE(p.sawText("União/Divisão Concluída com Sucesso!"));
    auto numeros = [&](int id) {
        QList<qint64> l;
        for (const QVariantList& r : c.rows("select nro_sisbov from coleta_animais where id_coleta = :C order by nro_sisbov",
                                            {{"C", id}}))
            l << r.at(0).toLongLong();
        return l;
    };
    EXPECT_EQ(numeros(destino), (QList<qint64>{coleta::numero(1), coleta::numero(2), coleta::numero(4)}));
    EXPECT_EQ(numeros(origem), (QList<qint64>{coleta::numero(3), coleta::numero(5)}));
    // Worked totals: the destination keeps 1, 2 and 4, so qtd is 3 and the weight is 300 + 302 +
    // 304 = 906. The origin keeps 3 and 5, so qtd is 2 and the weight is 303 + 305 = 608.
    EXPECT_EQ(c.rows("select qtd, pesototal from coleta where id_coleta = :C", {{"C", destino}}),
              (QList<QVariantList>{{3, 300 + 302 + 304}}));
    EXPECT_EQ(c.rows("select qtd, pesototal from coleta where id_coleta = :C", {{"C", origem}}),
              (QList<QVariantList>{{2, 303 + 305}}));
    EXPECT_TRUE(w.btnNovo->isEnabled());
}

// A collection numbered 0 (an older database's) listed by the search is acted on like any other: each action of
// the search on its row asks its question instead of doing nothing. Every question is declined: nothing changes.
TEST(Tfrm_ColetaPesquisa, ACollectionNumberedZeroIsActedOnLikeAnyOther)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 1);
    coleta::coletaZero(c, QDate(2024, 3, 1));
    // The line is added to collection 0 by its literal id.
    coleta::linha(c, 0, 1, 300);

    Tfrm_ColetaPesquisa w;
    w.show();
    QTest::mouseClick(w.btnBuscar, Qt::LeftButton);
    ASSERT_EQ(coletasDaGrade(), QList<int>{0});
    ASSERT_EQ(DM->QrySegunda->recordCount(), 1);
    auto* finalidade = w.popMenuColetas->findChild<QAction*>("mniFinalidade");
    ASSERT_NE(finalidade, nullptr);

    // Each case scripts the decline of the question its action should ask, then runs the action.
    const struct {
        const char* nome;
        std::function<void(PromptScript&)> recusa;
        std::function<void()> acao;
    } casos[] = {
        {"Editar", [](PromptScript& p) { p.answer(Prompt::No, "Deseja Realmente Editar esta Coleta?"); },
         [&] { QTest::mouseClick(w.btnEditar, Qt::LeftButton); }},
        {"Excluir", [](PromptScript& p) { p.answer(Prompt::No, "Deseja apagar esta coleta?"); },
         [&] { QTest::mouseClick(w.btnExcluir, Qt::LeftButton); }},
        {"Finalidade", [](PromptScript& p) { p.cancelInput("Finalidade da Coleta"); }, [&] { finalidade->trigger(); }},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        PromptScript p;
        k.recusa(p);
        k.acao();
        // The scripted decline is expected to have been used, which tells an action that asks from
        // one that does nothing.
        p.expectAllUsed(k.nome);
    }
    // With every question declined, the collection keeps its one line.
    EXPECT_EQ(c.scalar("select count(*) from coleta_animais where id_coleta = 0").toInt(), 1);
}
