/*
 * Tests the maker register form and its search screen. SetUp writes a small two-coloured bitmap
 * into a temporary directory for use as the logo. preencher fills the form's boxes, escolherLogo
 * picks a file through a scripted file dialog, and editar finds one maker by CNPJ and opens it in
 * the register form for a callback. The tests cover storing lines per page and the logo, a new
 * maker after a save, removing and refusing logos, duplicate CNPJs with blanks around the stored
 * one, the search filters, and a run driven through the widgets.
 */
#include "ProgramFixture.h"
#include "ControlesTeste.h"
#include "registers/stock/FiguraLogotipo.h"
#include "registers/stock/Tfrm_FabricantesCadastro.h"
#include "registers/stock/Tfrm_FabricantesPesquisa.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/MaskEdit.h"
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Lets googletest print QString values as quoted text in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class Fabricantes : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    // QTemporaryDir deletes itself and the files written into it when the fixture is destroyed.
    QTemporaryDir dir;
    QString logo;

    void SetUp() override
    {
        // A small picture with a colour in each half, so a stored copy can be told from another.
        QImage i(60, 30, QImage::Format_RGB32);
        // The left half is red and the right half blue. mesmaFigura samples one pixel from each
        // half to recognise a stored copy.
        i.fill(QColor(200, 30, 30));
        for (int x = 30; x < 60; ++x)
            for (int y = 0; y < 30; ++y)
                i.setPixelColor(x, y, QColor(20, 40, 220));
        logo = dir.filePath("logo.bmp");
        // BMP keeps colours exactly, so the pixel checks in mesmaFigura can compare for equality.
        ASSERT_TRUE(i.save(logo, "BMP"));
    }

    static void preencher(Tfrm_FabricantesCadastro& f, const QString& cnpj, const QString& nome)
    {
        // Masked boxes take the text with its punctuation through setMaskedText.
        f.edtCGC->setMaskedText(cnpj);
        f.edtFabricante->setText(nome);
        f.edtBairro->setText("CENTRO");
        f.edtEndereco->setText("RUA DAS FLORES, 10");
        f.BoxUF->setCurrentText("MS");
        f.BoxMunicipio->setCurrentText("CAMPO GRANDE");
        f.edtCEP->setMaskedText("79000-000");
        f.edtTelefone->setMaskedText("(67)3333-4444");
        f.edtEmail->setText("vendas@fabrica.com.br");
    }

    // Scripts the dialog to return arquivo and clicks the file button. It checks that exactly one
    // dialog appeared, with the logo caption.
    void escolherLogo(Tfrm_FabricantesCadastro& f, const QString& arquivo)
    {
        FileDialogScript arquivos;
        arquivos.choose(arquivo);
        f.edtArquivoClickBtn();
        ASSERT_EQ(arquivos.shown().size(), 1u);
        EXPECT_EQ(arquivos.shown()[0].caption, "Procurar Logomarca de Fabricante");
    }

    // Opens the maker found by the search with `cnpj` in the edit form and lets `acao` work on it.
    void editar(const QString& cnpj, const std::function<void(Tfrm_FabricantesCadastro&)>& acao)
    {
        Tfrm_FabricantesPesquisa s;
        s.show();
        s.edtCGC->setText(cnpj);
        s.btnBuscarClick();
        // Exactly one result must be listed, so the edit button opens that maker and no other.
        ASSERT_EQ(DM->QryPesquisa->recordCount(), 1);
        FormScript forms;
        // The handler runs when the edit form shows as a dialog. acao works on it and, if it is
        // still visible, reject closes it so btnEditarClick can return.
        forms.then([&](QDialog* d) {
            auto* f = qobject_cast<Tfrm_FabricantesCadastro*>(d);
            ASSERT_NE(f, nullptr);
            acao(*f);
            if (f->isVisible())
                f->reject();
        });
        s.btnEditarClick();
        // No pending script means the edit form really opened and the callback ran.
        EXPECT_EQ(forms.pending(), 0);
    }

    static bool mesmaFigura(const QImage& a)
    {
        // Checks the size and one pixel on each side of x = 30, the line where the colour changes.
        return a.size() == QSize(60, 30) && a.pixelColor(5, 5) == QColor(200, 30, 30) &&
               a.pixelColor(50, 20) == QColor(20, 40, 220);
    }
};

// Lines per page as chosen (none stores null, shown as 20 when the maker is opened again) and the
// logo stored in the bitmap layout and shown again.
TEST_F(Fabricantes, LinesPerPageAndLogoAreSavedAndShownAgain)
{
    struct Case {
        const char* cnpj;
        int escolha;          // index of BoxLinhas, -1 none
        QVariant gravado;     // LINHAS_PAGINA stored
        const char* mostrado;
    } cases[] = {
        {"11.222.333/0001-81", -1, QVariant(), "20"},
        {"11.444.777/0001-61", 0, 20, "20"},
        {"22.333.444/0001-81", 1, 25, "25"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cnpj);
        DM->FecharQrys();   // as the menu does before opening a screen
        Tfrm_FabricantesCadastro f;
        f.show();
        EXPECT_EQ(f.windowTitle(), "Cadastro de Fabricantes de Identificadores");
        f.btnNovoClick();
        EXPECT_EQ(f.focusWidget(), f.edtCGC);
        preencher(f, k.cnpj, QString("FABRICA ") + k.cnpj);
        // Index -1 clears the selection, which stores null.
        f.BoxLinhas->setCurrentIndex(k.escolha);
        escolherLogo(f, logo);
        EXPECT_EQ(f.edtArquivo->text(), QDir::toNativeSeparators(logo));
        PromptScript prompts;
        // The text given is the message's start; the maker's new ID follows "Código", as the check
        // after the query shows.
        prompts.answer(Prompt::Ok, "Fabricante Cadastrado com Sucesso!\r\rCódigo ");
        f.btnSalvarClick();
        prompts.expectAllUsed(k.cnpj);
        EXPECT_EQ(prompts.shown()[0].title, "Telva Tagmora Informa:");
        const auto r = c.rows("select ID, LINHAS_PAGINA, LOGOBMP, UF, CIDADE, TELEFONE from FABRICANTES where CPF_CGC = :C",
                              {{"C", k.cnpj}});
        ASSERT_EQ(r.size(), 1) << k.cnpj;
        EXPECT_TRUE(prompts.shown()[0].text.endsWith("Código " + r[0][0].toString()));
        EXPECT_EQ(r[0][1], k.gravado) << k.cnpj;
        const QByteArray bmp = r[0][2].toByteArray();
        // "BM" is the signature that begins a bitmap file.
        EXPECT_TRUE(bmp.startsWith("BM")) << "stored in the bitmap file layout";
        EXPECT_TRUE(mesmaFigura(QImage::fromData(bmp, "BMP")));
        // The phone typed as "(67)3333-4444" is stored with blanks around the dash.
        EXPECT_EQ(r[0].mid(3), (QVariantList{"MS", "CAMPO GRANDE", "(67)3333 - 4444"}));
        EXPECT_TRUE(f.LogoMarca->vazia()) << "the form returns to idle";

        // Reopens the maker through the search. A stored null is shown as "20".
        editar(k.cnpj, [&](Tfrm_FabricantesCadastro& e) {
            EXPECT_EQ(e.BoxLinhas->currentText(), k.mostrado) << k.cnpj;
            EXPECT_TRUE(mesmaFigura(e.LogoMarca->imagem())) << k.cnpj;
            EXPECT_EQ(e.edtCGC->maskedText(), k.cnpj);
            EXPECT_EQ(e.BoxMunicipio->currentText(), "CAMPO GRANDE");
        });
    }
}

// "Novo!" after a save keeps the lines per page of the maker just saved; everything else is empty.
TEST_F(Fabricantes, ANewMakerKeepsThePreviousLinesPerPage)
{
    Tfrm_FabricantesCadastro f;
    f.show();
    f.btnNovoClick();
    preencher(f, "11.222.333/0001-81", "ALLFLEX");
    f.BoxLinhas->setCurrentIndex(1);
    escolherLogo(f, logo);
    PromptScript prompts;
    prompts.autoOk();
    f.btnSalvarClick();
    // After the save, "Novo!" clears the boxes and the logo but keeps BoxLinhas at 25.
    f.btnNovoClick();
    EXPECT_EQ(f.BoxLinhas->currentText(), "25");
    EXPECT_TRUE(f.edtFabricante->text().isEmpty());
    EXPECT_TRUE(f.edtArquivo->text().isEmpty());
    EXPECT_TRUE(f.LogoMarca->vazia());
}

// Removing the logo stores null, and the search then shows no picture for that maker.
TEST_F(Fabricantes, RemovedLogoIsStoredAsNull)
{
    {
        // The inner scope destroys the register form before the search screen opens.
        Tfrm_FabricantesCadastro f;
        f.show();
        f.btnNovoClick();
        preencher(f, "11.222.333/0001-81", "ALLFLEX");
        escolherLogo(f, logo);
        PromptScript prompts;
        prompts.autoOk();
        f.btnSalvarClick();
    }
    Tfrm_FabricantesPesquisa s;
    s.show();
    s.btnBuscarClick();
    // The search shows the logo of the current maker.
    EXPECT_TRUE(mesmaFigura(s.LogoMarca->imagem()));
    // "11.222" begins the only maker's CNPJ, so editar finds exactly one row.
    editar("11.222", [](Tfrm_FabricantesCadastro& e) {
        e.btnExcluirClick();
        EXPECT_TRUE(e.edtArquivo->text().isEmpty());
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Fabricante Cadastrado com Sucesso!");
        e.btnSalvarClick();
        prompts.expectAllUsed();
        EXPECT_FALSE(e.isVisible()) << "an edit form closes after saving";
    });
    // Only one maker exists, so the unfiltered scalar reads its logo.
    EXPECT_TRUE(c.scalar("select LOGOBMP from FABRICANTES").isNull());
    // Searches again so the picture reflects the stored null.
    s.btnBuscarClick();
    EXPECT_TRUE(s.LogoMarca->vazia());
}

// A file that holds no picture is refused with its reason; the logo shown stays.
TEST_F(Fabricantes, UnreadablePictureIsRefused)
{
    // Writes plain text under a .bmp name, so the picture is refused on its content, not its name.
    const QString ruim = dir.filePath("ruim.bmp");
    QFile arquivo(ruim);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("isto não é uma figura");
    arquivo.close();
    Tfrm_FabricantesCadastro f;
    f.show();
    f.btnNovoClick();
    // A good logo is loaded first, so the refusal can be shown to leave it in place.
    escolherLogo(f, logo);
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "O arquivo não traz uma figura que possa ser lida");
    escolherLogo(f, ruim);
    prompts.expectAllUsed();
    // The refusal's caption is the register form's title.
    EXPECT_EQ(prompts.shown()[0].title, "Cadastro de Fabricantes de Identificadores");
    EXPECT_TRUE(mesmaFigura(f.LogoMarca->imagem()));
    EXPECT_EQ(f.edtArquivo->text(), QDir::toNativeSeparators(logo));

    FileDialogScript arquivos;
    // A cancelled dialog must leave both the picture and the file box as they were.
    arquivos.cancel();
    f.edtArquivoClickBtn();
    EXPECT_TRUE(mesmaFigura(f.LogoMarca->imagem())) << "cancelling changes nothing";
}

// A lines-per-page value the list does not offer survives an edit that leaves the box alone.
TEST_F(Fabricantes, StoredLinesOutsideTheListAreKept)
{
    // 30 is a value BoxLinhas does not offer. The CEP is written with the blanks the form itself
    // stores.
    c.execute("insert into FABRICANTES (RAZAO_SOCIAL, CPF_CGC, BAIRRO, ENDERECO, UF, CIDADE, CEP, LINHAS_PAGINA) values "
              "('ANTIGO', '11.222.333/0001-81', 'CENTRO', 'RUA A', 'MS', 'CAMPO GRANDE', '79000 - 000', 30)");
    struct Case {
        // -2 marks "don't touch", because -1 already means no selection.
        int escolha;   // -2: leave the box alone
        int gravado;
    } cases[] = {{-2, 30}, {1, 25}};
    for (const Case& k : cases) {
        editar("11.222", [&](Tfrm_FabricantesCadastro& e) {
            if (k.escolha != -2)
                e.BoxLinhas->setCurrentIndex(k.escolha);
            PromptScript prompts;
            prompts.autoOk();
            e.btnSalvarClick();
        });
        // The table holds one maker, so the scalar reads it: 30 is kept when the box is left
        // alone, 25 when index 1 is chosen.
        EXPECT_EQ(c.scalar("select LINHAS_PAGINA from FABRICANTES").toInt(), k.gravado) << k.escolha;
    }
}

// A maker stored with blanks around its CNPJ (an older database, a row typed in the database tool) is the maker of
// that CNPJ: typing it asks before a second maker is made, and "Sim" updates that one with the CNPJ as typed.
TEST_F(Fabricantes, DuplicateCnpjAsksBeforeOverwritingWhateverBlanksStandAroundTheStoredOne)
{
    // The same CNPJ with no blank, a leading blank, a trailing blank and both. Each is tried with
    // both answers.
    for (const char* guardado : {"11.222.333/0001-81", " 11.222.333/0001-81", "11.222.333/0001-81 ",
                                 " 11.222.333/0001-81 "}) {
        for (Prompt::Button resposta : {Prompt::No, Prompt::Yes}) {
            SCOPED_TRACE(QString("'%1', %2").arg(guardado, resposta == Prompt::Yes ? "Sim" : "Não").toStdString());
            // Each combination starts from an empty table.
            c.execute("delete from FABRICANTES");
            // A maker with another CNPJ is present, to show that only the matching maker is asked
            // about and changed.
            c.execute("insert into FABRICANTES (RAZAO_SOCIAL, CPF_CGC) values ('OUTRO', '22.333.444/0001-90')");
            c.execute("insert into FABRICANTES (RAZAO_SOCIAL, CPF_CGC) values ('ANTIGO', :C)", {{"C", guardado}});
            Tfrm_FabricantesCadastro f;
            f.show();
            f.btnNovoClick();
            preencher(f, "11.222.333/0001-81", "NOVO");
            PromptScript prompts;
            prompts.answer(resposta, "Já existe um Fabricante com Este CNPJ. Deseja Atualizar com estes Dados?");
            if (resposta == Prompt::Yes)
                prompts.answer(Prompt::Ok, "Fabricante Cadastrado com Sucesso!");
            f.btnSalvarClick();
            prompts.expectAllUsed();
            ASSERT_FALSE(prompts.shown().empty());
            // "Não" is the default button, so pressing Enter keeps the stored maker.
            EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
            // "Não" leaves the old row with its blanks. "Sim" updates it in place, so there is
            // still one row, now with the CNPJ as typed.
            EXPECT_EQ(c.rows("select RAZAO_SOCIAL, CPF_CGC from FABRICANTES where RAZAO_SOCIAL <> 'OUTRO'"),
                      (QList<QVariantList>{resposta == Prompt::Yes ? QVariantList{"NOVO", "11.222.333/0001-81"}
                                                                   : QVariantList{"ANTIGO", guardado}}));
        }
    }
}

TEST_F(Fabricantes, SearchFilters)
{
    c.execute("insert into FABRICANTES (RAZAO_SOCIAL, CPF_CGC, CIDADE, UF, LINHAS_PAGINA, EMAIL) values "
              "('ALLFLEX DO BRASIL', '11.222.333/0001-81', 'JOINVILLE', 'SC', 25, 'a@allflex.com')");
    c.execute("insert into FABRICANTES (RAZAO_SOCIAL, CPF_CGC, CIDADE, UF) values "
              "('BRINCOS SANT''ANA', ' 22.333.444/0001-81', 'CAMPO GRANDE', 'MS')");   // an older database's blank
    Tfrm_FabricantesPesquisa s;
    s.show();
    EXPECT_EQ(s.windowTitle(), "Pesquisa de Fabricantes");
    struct Case {
        const char* cgc;
        const char* nome;
        const char* cidade;
        QStringList fabricantes;
    } cases[] = {
        {"", "", "", {"ALLFLEX DO BRASIL", "BRINCOS SANT'ANA"}},
        {"11.", "", "", {"ALLFLEX DO BRASIL"}},
        {"222", "", "", {}},   // begins with
        {"22.", "", "", {"BRINCOS SANT'ANA"}},   // whatever blanks stand before the stored CNPJ
        {"", "SANT'ANA", "", {"BRINCOS SANT'ANA"}},
        {"", "", "VILLE", {"ALLFLEX DO BRASIL"}},
    };
    for (const Case& k : cases) {
        s.edtCGC->setText(k.cgc);
        s.edtFabricante->setText(k.nome);
        s.edtCidade->setText(k.cidade);
        PromptScript prompts;
        // Only an empty result expects the "nothing found" message.
        if (k.fabricantes.isEmpty())
            prompts.answer(Prompt::Ok, "Nenhum Fabricante Encontrado com os Filtros Selecionados!");
        s.btnBuscarClick();
        // Passes the CNPJ filter as the trace text, so a failure names the case.
        prompts.expectAllUsed(k.cgc);
        QStringList achados;
        Dataset* q = DM->QryPesquisa;
        for (int r = 0; r < q->recordCount(); ++r)
            achados << q->valueAt(r, q->fieldByName("RAZAO_SOCIAL").index()).toString();
        EXPECT_EQ(achados, k.fabricantes) << k.cgc << "/" << k.nome << "/" << k.cidade;
        if (k.fabricantes.isEmpty()) {
            // After an empty search, focus returns to the CNPJ box.
            EXPECT_EQ(s.focusWidget(), s.edtCGC);
        }
    }
    s.edtCGC->clear();
    s.edtFabricante->clear();
    s.edtCidade->clear();
    s.btnBuscarClick();
    // Moves the current row. The "det" boxes show that maker's lines per page and e-mail.
    ASSERT_TRUE(DM->QryPesquisa->locate("RAZAO_SOCIAL", "ALLFLEX DO BRASIL"));
    EXPECT_EQ(s.findChild<QLineEdit*>("detLINHAS_PAGINA")->text(), "25");
    EXPECT_EQ(s.findChild<QLineEdit*>("detEMAIL")->text(), "a@allflex.com");
}

// A maker typed in through the widgets, found by the search and opened from the list by a double-click.
TEST_F(Fabricantes, MainRoadThroughTheWidgets)
{
    {
        // Closes the shared queries, as the menu does before opening a screen.
        DM->FecharQrys();
        Tfrm_FabricantesCadastro f;
        ativar(&f);
        QTest::mouseClick(f.findChild<QPushButton*>("btnNovo"), Qt::LeftButton);
        // Only digits are typed; the mask adds the punctuation, and the CNPJ is stored formatted.
        QTest::keyClicks(f.findChild<MaskEdit*>("edtCGC"), "11222333000181");
        // Typed in lower case, the name is stored in capitals, as the check below the block shows.
        QTest::keyClicks(f.findChild<QLineEdit*>("edtFabricante"), "brincos do sul");
        QTest::keyClicks(f.findChild<QLineEdit*>("edtBairro"), "centro");
        QTest::keyClicks(f.findChild<QLineEdit*>("edtEndereco"), "rua um, 1");
        f.findChild<QComboBox*>("BoxUF")->setCurrentText("MS");
        f.findChild<QComboBox*>("BoxMunicipio")->setCurrentText("DOURADOS");
        QTest::keyClicks(f.findChild<MaskEdit*>("edtCEP"), "79800000");
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Fabricante Cadastrado com Sucesso!");
        QTest::mouseClick(f.findChild<QPushButton*>("btnSalvar"), Qt::LeftButton);
        prompts.expectAllUsed();
    }
    EXPECT_EQ(c.rows("select CPF_CGC, RAZAO_SOCIAL, BAIRRO, CIDADE, CEP from FABRICANTES"),
              (QList<QVariantList>{{"11.222.333/0001-81", "BRINCOS DO SUL", "CENTRO", "DOURADOS", "79800 - 000"}}));

    Tfrm_FabricantesPesquisa s;
    ativar(&s);
    QTest::keyClicks(s.findChild<QLineEdit*>("edtFabricante"), "sul");
    QTest::mouseClick(s.findChild<QPushButton*>("btnBuscar"), Qt::LeftButton);
    auto* grade = s.findChild<DBGrid*>("GridResultado");
    ASSERT_EQ(grade->model()->rowCount(), 1);
    EXPECT_EQ(s.findChild<QLineEdit*>("detBAIRRO")->text(), "CENTRO");
    FormScript forms;
    QString aberto;
    forms.then([&](QDialog* d) {
        aberto = d->findChild<QLineEdit*>("edtFabricante")->text();
        QTest::mouseClick(d->findChild<QPushButton*>("btnCancelar"), Qt::LeftButton);
    });
    // Lets the grid lay out its rows, so visualRect gives the cell's real place on screen.
    QApplication::processEvents();
    const QRect r = grade->visualRect(grade->model()->index(0, 0));
    // The single click selects the row, and the double click opens it in the register form. The
    // handler records the maker's name and cancels the form.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(forms.pending(), 0);
    EXPECT_EQ(aberto, "BRINCOS DO SUL");
}
