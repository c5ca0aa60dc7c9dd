// The animal search window driven through its widgets: searching, the status colours, the swapped range,
// the number list page, the export, the history on double-click and the breed registry's file.
#include "RebanhoPesquisa.h"
#include "registers/animals/Tfrm_AnimaisPesquisa.h"
#include "registers/PadraoConsulta.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/PlaceholderForm.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using R = RebanhoPesquisa;

class AnimaisPesquisa : public ::testing::Test {
protected:
    ProgramFixture p;
    // Bound to the fixture member declared above it: members are initialised in declaration order,
    // so this reference only works while the fixture's declaration comes first.
    FbConnection& c = p.conn();
    RebanhoPesquisa herd{c};
    QTemporaryDir dir;
    // Held by pointer so that SetUp can build the window after the clock and the certifier are in
    // place, and TearDown can destroy it before the clock is released.
    std::unique_ptr<Tfrm_AnimaisPesquisa> f;

    void SetUp() override
    {
        // Fixes the program clock at the herd's base day, at nine in the morning. Ages, the
        // base-date box's default and the suggested ABCZ file name then do not depend on when the
        // tests run. TearDown passes an empty QDateTime to release it.
        Clock::setFixed(QDateTime(RebanhoPesquisa::base(), QTime(9, 0)));
        // This certifier is the only row the certifier chooser of the ABCZ tests can select. Its
        // CNPJ reaches the file stripped to its fourteen digits, 12345678000195.
        c.execute("insert into lista_certificadoras (cnpj, nome) values ('12.345.678/0001-95', 'CERTIFICA')");
        f = std::make_unique<Tfrm_AnimaisPesquisa>();
        // The window is shown so that isVisible() on the ABCZ button and mouse clicks on the grid
        // act on a laid-out window.
        f->show();
    }
    void TearDown() override
    {
        f.reset();
        Clock::setFixed({});
    }
    // Clicks the search button as a user would, so the form's own handler gathers every filter
    // box.
    void buscar() { QTest::mouseClick(f->btnBuscar, Qt::LeftButton); }
    // Lists the animal number of each row of the shared search query, in the query's order. The
    // loop checks active() before every row, so a query that is not open gives an empty list.
    static QList<qint64> linhas()
    {
        QList<qint64> out;
        Dataset* q = DM->QryPesquisa;
        for (int r = 0; q->active() && r < q->recordCount(); ++r)
            out << q->valueAt(r, q->fieldByName("NRO_SISBOV").index()).toLongLong();
        return out;
    }
    // Reads one cell as the grid shows it. Locating the animal moves the query's current record,
    // and that record's row is used as the grid row. An animal that is not found gives an invalid
    // QVariant, and a call always leaves the query on the animal looked up.
    QVariant celula(qint64 animal, const QString& coluna, int role = Qt::DisplayRole)
    {
        if (!DM->QryPesquisa->locate("NRO_SISBOV", animal))
            return {};
        // The column is found by the dataset's field name, not by the grid's title, so renamed
        // titles do not affect these lookups.
        const int col = f->GridAnimais->datasetModel()->columnOfField(coluna);
        return f->GridAnimais->model()->index(DM->QryPesquisa->row(), col).data(role);
    }
    // Writes the bytes to a file of that name in the test's temporary folder and returns the full
    // path, for a file dialog script to hand to the window.
    QString escrever(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = dir.filePath(nome);
        QFile arq(caminho);
        arq.open(QIODevice::WriteOnly);
        arq.write(conteudo);
        return caminho;
    }
};

TEST_F(AnimaisPesquisa, OpensReadyAndSearchesAFarmsLivingAnimals)
{
    EXPECT_EQ(f->windowTitle(), "Pesquisa de Animais");
    EXPECT_EQ(f->PageControl->currentIndex(), 0);
    // A fatal assertion, so that itemText(0) below does not run against a list shorter than
    // expected.
    ASSERT_GE(f->BoxStatus->count(), 6);
    EXPECT_EQ(f->BoxStatus->itemText(0), "Indiferente");
    // Searches start limited to living animals. Tests that need dead ones set index 0,
    // "Indiferente".
    EXPECT_EQ(f->BoxStatus->currentText(), "VIVO");
    EXPECT_EQ(f->BoxTipoEntrada->currentText(), "Indiferente");
    EXPECT_EQ(f->BoxTipoEntrada->count(), 5);
    EXPECT_EQ(f->BoxRaca->count(), 110);
    // Index -1 means no age bracket is chosen, so the search does not filter by age.
    EXPECT_EQ(f->BoxERAS->currentIndex(), -1);
    EXPECT_EQ(f->edtDataBase->date(), RebanhoPesquisa::base());
    EXPECT_FALSE(f->btnABCZ->isVisible());

    // On farm 10 under the default VIVO status, A3 is left out. The colours test shows that A3 is
    // on this farm but is dead.
    QTest::keyClicks(f->edtNPropriedade, "10");
    buscar();
    EXPECT_EQ(linhas(), (QList<qint64>{R::A1, R::A2}));
    const QStringList titulos = f->GridAnimais->visibleTitles();
    EXPECT_EQ(titulos.size(), 51);
    EXPECT_EQ(titulos.mid(0, 9), (QStringList{"Nº Sisbov", "Manejo", "ANCA", "CHIP", "Registro", "Raça", "Sexo",
                                              "Status", "1º Peso A"}));
    EXPECT_EQ(titulos.last(), "Linha");
    EXPECT_EQ(celula(R::A1, "ERAS").toString(), "0 a 12 Meses");
    EXPECT_EQ(celula(R::A1, "ULTIMO_PESO_DATA").toString(), "12/03/2024");
    // The daily gain is shown with a decimal comma.
    EXPECT_EQ(celula(R::A1, "GANHO_DIARIO").toString(), "0,97");
    EXPECT_EQ(celula(R::A2, "NOVENTENA").toString(), "BLOQUEADA");

    // A later base date, typed in its box, moves the computed values.
    f->edtDataBase->setDate(QDate(2024, 7, 1));
    buscar();
    // The bracket follows the box's date at search time, not the fixed clock, so A1 moves into the
    // next bracket.
    EXPECT_EQ(celula(R::A1, "ERAS").toString(), "13 a 24 Meses");

    // A breed chosen by its name searches by its code.
    f->edtNPropriedade->clear();
    f->BoxRaca->setCurrentText("Guzerá");
    buscar();
    EXPECT_EQ(linhas(), (QList<qint64>{R::A4}));
    f->BoxRaca->setCurrentText("Gir");
    buscar();
    EXPECT_EQ(linhas(), (QList<qint64>{R::A2})) << "Gir, not Gir Leiteiro or Gir Mocho";
}

TEST_F(AnimaisPesquisa, RowsTakeTheirStatusColours)
{
    // Index 0 is "Indiferente", so the dead A3 is listed next to the living A1.
    f->BoxStatus->setCurrentIndex(0);
    QTest::keyClicks(f->edtNPropriedade, "10");
    buscar();
    // MORTO: red letters struck through; VIVO: black on white.
    EXPECT_EQ(celula(R::A3, "NRO_SISBOV", Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // Strike-out comes through the font role. Checking the MANEJO column shows that it covers more
    // than the number column.
    EXPECT_TRUE(celula(R::A3, "MANEJO", Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_EQ(celula(R::A1, "NRO_SISBOV", Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 255));
    // A living animal's cell has no font role at all, so the grid's default font is used.
    EXPECT_FALSE(celula(R::A1, "NRO_SISBOV", Qt::FontRole).isValid());
    EXPECT_FALSE(celula(R::E1, "NRO_SISBOV", Qt::ForegroundRole).isValid()) << "a tag in stock has no status";
}

TEST_F(AnimaisPesquisa, ABackwardRangeIsSwappedInItsBoxes)
{
    // A3 is typed as the start and A1 as the end, which is a backward range.
    QTest::keyClicks(f->edtSisbovInicial, QString::number(R::A3));
    QTest::keyClicks(f->edtSisbovFinal, QString::number(R::A1));
    f->BoxStatus->setCurrentIndex(0);
    buscar();
    // The result comes back in ascending order. It includes the dead A3 because status is
    // "Indiferente".
    EXPECT_EQ(linhas(), (QList<qint64>{R::A1, R::A2, R::A3}));
    EXPECT_EQ(f->edtSisbovInicial->text(), QString::number(R::A1));
    EXPECT_EQ(f->edtSisbovFinal->text(), QString::number(R::A3));

    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Tamanhos dos Números Sisbov são Diferentes, revise!");
    // A six-digit management number against a full-length end: the lengths differ, so the search
    // stops with the message.
    f->edtSisbovInicial->setText("000101");
    buscar();
    prompts.expectAllUsed();
}

TEST_F(AnimaisPesquisa, TheNumberListFiltersTheSearchUntilCleared)
{
    // The sentence's digits would make 000777 again: it is named, not searched.
    const QString arquivo = escrever(
        "lista.txt", QString("%1\r\n\r\n%2\r\n000777\r\nBrinco 00-07-77 perdido\r\n\r\n").arg(R::A2).arg(R::E1).toUtf8());
    // The number list lives on the second tab, where the import button is.
    f->PageControl->setCurrentIndex(1);
    FileDialogScript dialogos;
    // The dialog script answers the import's file dialog with this path instead of asking.
    dialogos.choose(arquivo);
    {
        PromptScript aviso;
        // Six lines are read. The two blank ones are skipped without being counted, three are
        // accepted, and the sentence is the one line left out.
        aviso.answer(Prompt::Ok, "Linhas do arquivo que não são Nº Sisbov, Manejo, Chip ou parte de um número, deixadas de "
                                 "fora: 1");
        QTest::mouseClick(f->btnArquivoTXT, Qt::LeftButton);
        aviso.expectAllUsed();
        ASSERT_EQ(aviso.shown().size(), 1u);
        EXPECT_EQ(aviso.shown()[0].kind, Prompt::Kind::Warning);
        // The warning's details carry the text of the refused line.
        EXPECT_EQ(aviso.shown()[0].details, "Brinco 00-07-77 perdido");
    }
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.shown()[0].caption, "Importar Filtro por Arquivo de Texto");
    EXPECT_TRUE(f->btnArquivoTXT->isEnabled());
    EXPECT_TRUE(f->MemoLista->toPlainText().startsWith(QString::number(R::A2)));
    // A2 in use, E1 in stock, and 000777 on three tags: five rows, two in use.
    EXPECT_EQ(f->MemTableLista->recordCount(), 5);
    EXPECT_EQ(f->GridLista->visibleTitles(), (QStringList{"Nº Sisbov", "MANEJO", "Nº Chip", "Resultado"}));

    f->PageControl->setCurrentIndex(0);
    buscar();
    // Only the numbers in use come back: M1, one of the 000777 tags, and A2. E1 and the other two
    // 000777 tags are not in use.
    EXPECT_EQ(linhas(), (QList<qint64>{R::M1, R::A2}));

    f->PageControl->setCurrentIndex(1);
    // Clearing empties both the imported table and the text box, so the next search is unfiltered.
    QTest::mouseClick(f->btnLimparFiltros, Qt::LeftButton);
    EXPECT_EQ(f->MemTableLista->recordCount(), 0);
    EXPECT_TRUE(f->MemoLista->toPlainText().isEmpty());
    buscar();
    // With no farm and no list, the four living animals of the herd are found, in the query's
    // order.
    EXPECT_EQ(linhas(), (QList<qint64>{R::A4, R::M1, R::A1, R::A2}));

    // A file too big is refused with the reason, and the list stays as it was.
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Erro ao importar o TXT como filtro!");
    const QString grande = dir.filePath("grande.txt");
    {
        QFile g(grande);
        g.open(QIODevice::WriteOnly);
        // Resizing grows the empty file to 9 MiB without writing its bytes, which is large enough
        // for the import to refuse it.
        g.resize(9 * 1024 * 1024);
    }
    dialogos.choose(grande);
    QTest::mouseClick(f->btnArquivoTXT, Qt::LeftButton);
    prompts.expectAllUsed();
    // The wording is checked only for its mention of the maximum.
    EXPECT_TRUE(prompts.shown()[0].text.contains("máximo"));
}

TEST_F(AnimaisPesquisa, ExportsTheResultAndOpensTheHistoryOnDoubleClick)
{
    QTest::keyClicks(f->edtNPropriedade, "10");
    buscar();
    FileDialogScript dialogos;
    PromptScript prompts;
    // Any message box the export raises is answered with Ok, so it does not hold up the test.
    prompts.autoOk();
    const QString destino = dir.filePath("animais.xlsx");
    dialogos.choose(destino);
    QTest::mouseClick(f->btnExcelAnimais, Qt::LeftButton);
    ASSERT_EQ(dialogos.shown().size(), 1u);
    // "Consulta de Animais" is nineteen characters long, and only that start of the suggested name
    // is compared.
    EXPECT_EQ(dialogos.shown()[0].fileName.left(19), "Consulta de Animais");
    EXPECT_GT(QFileInfo(destino).size(), 0);

    FormScript forms;
    QString aberta;
    // Records which screen the double-click opened. A PlaceholderForm reports the screen it stands
    // for through screenClass(); any other dialog reports its meta-object's class. Rejecting the
    // dialog closes it so the test can go on.
    forms.then([&](QDialog* d) {
        auto* ph = qobject_cast<PlaceholderForm*>(d);
        aberta = ph ? ph->screenClass() : QString::fromLatin1(d->metaObject()->className());
        d->reject();
    });
    // Row 1 is A2, because farm 10 lists A1 and then A2.
    f->GridAnimais->setCurrentIndex(f->GridAnimais->model()->index(1, 0));
    const QRect r = f->GridAnimais->visualRect(f->GridAnimais->model()->index(1, 0));
    QTest::mouseDClick(f->GridAnimais->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(aberta, "Tfrm_AnimaisHistoricoIndividual");
    // Once the history closes, the query is still on the clicked row, which shows the history was
    // built from it.
    EXPECT_EQ(DM->QryPesquisa->fieldByName("NRO_SISBOV").asLargeInt(), R::A2) << "the history reads the row clicked";
    // Its summary, two collections and a treatment.
    Dataset* h = DM->MemTableHistorico;
    // Four rows, and the loop checks that every one of them belongs to A2.
    ASSERT_EQ(h->recordCount(), 4);
    for (int linha = 0; linha < 4; ++linha)
        EXPECT_EQ(h->valueAt(linha, h->fieldByName("NRO_SISBOV").index()).toLongLong(), R::A2);
}

TEST_F(AnimaisPesquisa, AnAnimalWithNothingRecordedSaysSoInsteadOfOpeningTheHistory)
{
    // Farm 11 is where A4 is.
    QTest::keyClicks(f->edtNPropriedade, "11");
    buscar();
    // The row comes from locate(), so the double-click hits A4 wherever the query sorts it.
    ASSERT_TRUE(DM->QryPesquisa->locate("NRO_SISBOV", R::A4));
    const int linha = DM->QryPesquisa->row();
    FormScript forms;   // a window opened here would fail the test
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QString("Animal sem histórico lançado!"));
    const QRect r = f->GridAnimais->visualRect(f->GridAnimais->model()->index(linha, 0));
    QTest::mouseDClick(f->GridAnimais->viewport(), Qt::LeftButton, {}, r.center());
    prompts.expectAllUsed();
    // The message replaces the window entirely: no screen class was recorded.
    EXPECT_TRUE(forms.shownClasses().isEmpty());
}

TEST_F(AnimaisPesquisa, BreedRegistryFileOfRegisteredLivingAnimals)
{
    // The button shows only for registered living animals.
    f->BoxRegistrados->setCurrentIndex(1);
    // Index 1 of the registered box limits the search to registered animals. With the default VIVO
    // status, this is when the button appears.
    EXPECT_TRUE(f->btnABCZ->isVisible());
    f->BoxStatus->setCurrentIndex(0);
    EXPECT_FALSE(f->btnABCZ->isVisible());
    f->BoxStatus->setCurrentIndex(1);
    // Setting index 1 brings the button back, so index 1 of the status list is VIVO.
    EXPECT_TRUE(f->btnABCZ->isVisible());

    QTest::keyClicks(f->edtNPropriedade, "10");
    buscar();
    // Only A1 is both registered and living on farm 10.
    ASSERT_EQ(linhas(), (QList<qint64>{R::A1}));

    PromptScript prompts;
    // A farm alone is not enough; the producer must be filtered too.
    prompts.answer(Prompt::Ok, "Filtre Primeiro o produtor e a propriedade!");
    QTest::mouseClick(f->btnABCZ, Qt::LeftButton);
    prompts.expectAllUsed();

    QTest::keyClicks(f->edtNProprietario, "1");
    FormScript forms;
    forms.then([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Consulta de Certificadoras");
        // Selects the chooser's current row, the one certifier inserted in SetUp.
        qobject_cast<PadraoConsulta*>(d)->btnSelecionarClick();
    });
    FileDialogScript dialogos;
    const QString destino = dir.filePath("abcz.txt");
    dialogos.choose(destino);
    prompts.answer(Prompt::Ok, "Arquivo gerado com sucesso!");
    QTest::mouseClick(f->btnABCZ, Qt::LeftButton);
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown().back().title, "Telva. Informa!!!");
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.shown()[0].caption, "Salvar Arquivo ABCZ");
    // The suggested name carries the fixed clock's day as dd-MM-yyyy.
    EXPECT_EQ(dialogos.shown()[0].fileName, "Arquivo ABCZ Dia 15-06-2024.txt");
    QFile arq(destino);
    ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
    // Worked layout: "AB" padded to six places, "1234" padded to seven, M at index 13, the birth
    // date as ddMMyyyy, breed code 005, the animal number, the certifier's fourteen digits, "PO",
    // and then CR LF.
    EXPECT_EQ(arq.readAll(), "AB    1234   M30062023005" + QByteArray::number(R::A1) + "12345678000195PO\r\n");

    // Choosing no certifier writes nothing.
    forms.then([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    // The earlier file is removed so that exists() reports only what this click writes.
    QFile::remove(destino);
    QTest::mouseClick(f->btnABCZ, Qt::LeftButton);
    // Escape closes the certifier chooser with no choice made, and no file is written.
    EXPECT_FALSE(QFile::exists(destino));
}

// A sex an older database stored with blanks around it is shown as its word and filed as its letter, and the
// file is written as for any other animal.
TEST_F(AnimaisPesquisa, ASexStoredWithBlanksAroundItIsShownAndFiledAsItsWord)
{
    // Each case gives the text stored in the database, the text the grid must show, and the letter
    // the file must carry.
    const struct {
        const char* gravado;
        const char* mostrado;
        char letra;
    } casos[] = {{"Macho", "Macho", 'M'}, {"Fêmea", "Fêmea", 'F'}, {" Macho", "Macho", 'M'},
                 {"Macho ", "Macho", 'M'}, {" Fêmea", "Fêmea", 'F'}};
    // Registered animals, farm and producer are set once outside the loop. That leaves the ABCZ
    // button ready to write on every pass.
    f->BoxRegistrados->setCurrentIndex(1);
    QTest::keyClicks(f->edtNPropriedade, "10");
    QTest::keyClicks(f->edtNProprietario, "1");
    const QString destino = dir.filePath("abcz.txt");
    for (const auto& k : casos) {
        SCOPED_TRACE(k.gravado);
        // A1's sex is rewritten straight in the database before each search, so the window reads
        // the stored text as given.
        c.execute("update animais set sexo = :s where nro_sisbov = :n",
                  {{"s", QString::fromUtf8(k.gravado)}, {"n", R::A1}});
        buscar();
        ASSERT_EQ(linhas(), (QList<qint64>{R::A1}));
        EXPECT_EQ(celula(R::A1, "SEXO").toString(), QString::fromUtf8(k.mostrado));

        // The scripts are created inside the loop, so each pass queues its own chooser answer,
        // save path and message.
        FormScript forms;
        forms.then([](QDialog* d) { qobject_cast<PadraoConsulta*>(d)->btnSelecionarClick(); });
        FileDialogScript dialogos;
        // The same path is used on every pass, so each file replaces the one before it.
        dialogos.choose(destino);
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Arquivo gerado com sucesso!");
        QTest::mouseClick(f->btnABCZ, Qt::LeftButton);
        prompts.expectAllUsed();
        QFile arq(destino);
        ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
        const QByteArray linha = arq.readAll();
        // 58 bytes are one 56-character line plus CR LF, so the blanks around the sex neither
        // widen nor shorten the line.
        ASSERT_EQ(linha.size(), 58);
        // Index 13 comes after six registration-letter places and seven registration-digit places.
        EXPECT_EQ(linha.at(13), k.letra);
    }
}

TEST_F(AnimaisPesquisa, ChoosersFillTheProducerLotAndCollectionBoxes)
{
    PromptScript prompts;
    FormScript forms;
    // Picks the chooser's current row, as a user would by pressing its select button.
    auto escolher = [](QDialog* d) { qobject_cast<PadraoConsulta*>(d)->btnSelecionarClick(); };

    // Producer and farm: certified farms only, then the first pair by producer name (ANA on BOA VISTA).
    prompts.answer(Prompt::Yes, "Somente Propriedades Certificadas?");
    forms.then([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Selecionar ERA x Produtor");
        // Accepting the dialog takes the row it starts on, which is the first pair by producer
        // name.
        d->accept();
    });
    f->edtProprietario->clickButton();
    prompts.expectAllUsed();
    // The Yes answer is handed to the chooser as "S".
    EXPECT_EQ(DM->Repasse.SomenteCertificadas, "S");
    EXPECT_EQ(f->edtNProprietario->text(), "1");
    EXPECT_EQ(f->edtCGC->text(), "111.444.777-35");
    EXPECT_EQ(f->edtProprietario->text(), "ANA");
    EXPECT_EQ(f->edtNPropriedade->text(), "10");
    EXPECT_EQ(f->edtIDSisbov->text(), "1234");
    EXPECT_EQ(f->edtPropriedade->text(), "BOA VISTA");

    // The lot chooser gets the producer and farm chosen.
    forms.then([&](QDialog* d) {
        EXPECT_EQ(DM->Repasse.FiltroProprietario, "1");
        EXPECT_EQ(DM->Repasse.FiltroPropriedade, "10");
        escolher(d);
    });
    f->edtLote->clickButton();
    EXPECT_TRUE(DM->Repasse.FiltroProprietario.isEmpty()) << "the hand-over lasts only while the chooser shows";
    // The lot number is the id of the lot the herd builder created.
    EXPECT_EQ(f->edtNLote->text(), QString::number(herd.lote));
    EXPECT_EQ(f->edtLote->text(), "L1 - PASTO");
    QTest::mouseDClick(f->edtLote, Qt::LeftButton);
    // The double-click clears both the lot's name and its number.
    EXPECT_TRUE(f->edtLote->text().isEmpty()) << "a double-click clears the lot";
    EXPECT_TRUE(f->edtNLote->text().isEmpty());

    // The collection chooser: the newest open collection of the farm.
    forms.then(escolher);
    f->edtDataColeta->clickButton();
    EXPECT_EQ(f->edtNColeta->text(), QString::number(herd.c2));
    EXPECT_EQ(f->edtDataColeta->text(), "10/03/2024");
    // The collection holds one animal.
    EXPECT_EQ(f->edtQTDColeta->text(), "1");
    f->BoxStatus->setCurrentIndex(0);
    buscar();
    // With status "Indiferente", the collection filter alone gives A1 and A2.
    EXPECT_EQ(linhas(), (QList<qint64>{R::A1, R::A2}));
    // Cancelling the chooser clears the collection.
    forms.then([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    f->edtDataColeta->clickButton();
    EXPECT_TRUE(f->edtNColeta->text().isEmpty());
    EXPECT_TRUE(f->edtQTDColeta->text().isEmpty());
}
