// The death search driven as a user does: filters, the animals of the current notice, editing, deleting,
// the refusal for a notice filed with the protocol, both prints read back from PDF, the exports and the
// ear-tag photo dialog with a picture file and with a camera.
#include "MortesFixture.h"
#include "registers/deaths/CameraBrinco.h"
#include "registers/deaths/Tfrm_AnimaisMortes.h"
#include "registers/deaths/Tfrm_AnimaisMortesPesquisa.h"
#include "registers/deaths/Tfrm_AnimaisMortes_FotoBrinco.h"
#include "reports/RelatorioTeste.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/StretchedPicture.h"
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// A camera that hands out the frames a test gives it.
class CameraDeTeste : public CameraBrinco {
public:
    // The names that `entradas()` reports. A test clears this list to stand for a computer with no
    // camera, and then every `ligar` call fails.
    QStringList nomes{"Camera USB"};
    QImage quadro;
    // Counts only the shutdowns of a camera that was running, so a test can tell whether the
    // dialog stopped a live camera rather than calling `desligar` on an idle one.
    int desligamentos = 0;
    bool m_ligada = false;
    QStringList entradas() const override { return nomes; }
    bool ligar(int indice) override
    {
        // Only an index inside the name list turns the camera on. With the single default name,
        // index 0 succeeds and -1 or 1 fail.
        m_ligada = indice >= 0 && indice < nomes.size();
        return m_ligada;
    }
    void desligar() override
    {
        if (m_ligada)
            ++desligamentos;
        m_ligada = false;
    }
    bool ligada() const override { return m_ligada; }
    // Returns the same frame that the test set on every call, so any capture stores that one
    // picture.
    QImage quadroAtual() const override { return quadro; }
};

} // namespace

// Three notices: A (10 x 1, 03/05/2024: n0, n1, n2, a photo on n0), B (10 x 1, 10/06/2024: two animals
// without tag) and C (11 x 2, 01/04/2024: the other farm's animal).
class AnimaisMortesPesquisa : public MortesFixture {
protected:
    // IDs that `Mortes::gravar` returns for notices A, B and C. The tests use them to compare
    // search order and to locate rows.
    int a = 0, b = 0, cc = 0;
    // A 200 x 150 picture stored on n0's row of notice A, so A starts with one photo.
    QByteArray foto = imagemDeTeste(200, 150, "JPG", Qt::darkGreen);

    void SetUp() override
    {
        MortesFixture::SetUp();
        // Fixes the clock for every test in this fixture. TearDown undoes it with a null
        // date-time.
        Clock::setFixed(QDateTime(QDate(2024, 6, 20), QTime(9, 0)));
        // Notice A keeps the default date from `notificacao`, which is 03/05/2024 per the fixture
        // comment.
        a = Mortes::gravar(c, notificacao({morto(n[0]), morto(n[1]), morto(n[2])}));
        // The photo goes on n0's row only. This is why A's QTD_FOTOS is 1 before any dialog runs.
        Mortes::gravarFoto(c, idLinha(a, n[0]), foto);
        // Animals without a tag get a pseudo-number, a sex and an age in months. The test reads
        // back 1/F/4 and 2/M/30.
        Mortes::Notificacao nb = notificacao({semBrinco(1, "F", 4), semBrinco(2, "M", 30)});
        nb.data = QDate(2024, 6, 10);
        b = Mortes::gravar(c, nb);
        Mortes::Notificacao nc = notificacao({morto(outraFazenda)});
        // Notice C belongs to producer 2 and farm 11, and its date 01/04/2024 is the oldest. That
        // date becomes the default start of the period.
        nc.codProprietario = 2;
        nc.codPropriedade = 11;
        nc.data = QDate(2024, 4, 1);
        cc = Mortes::gravar(c, nc);
    }
    void TearDown() override { Clock::setFixed(QDateTime()); }

    // Reads the ID column in row order, so comparisons also check how the search sorts.
    static QList<int> ids()
    {
        QList<int> r;
        Dataset* q = DM->QryPesquisa;
        for (int i = 0; i < q->recordCount(); ++i)
            r << q->valueAt(i, q->fieldByName("ID").index()).toInt();
        return r;
    }
    // Uses display text, so dates and registry numbers come back formatted as the grid shows them.
    static QStringList coluna(Dataset* q, const char* campo)
    {
        QStringList r;
        for (int i = 0; i < q->recordCount(); ++i)
            r << q->displayTextAt(i, q->fieldByName(campo).index());
        return r;
    }
};

TEST_F(AnimaisMortesPesquisa, MainRoadFindsTheNoticesAndShowsTheAnimalsOfTheCurrentOne)
{
    Tfrm_AnimaisMortesPesquisa f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Pesquisa de Mortes");
    // The default period runs from the oldest notice (C, 01/04) to the newest (B, 10/06).
    EXPECT_EQ(f.edtDataInicio->date(), QDate(2024, 4, 1));
    EXPECT_EQ(f.edtDataFim->date(), QDate(2024, 6, 10));
    EXPECT_FALSE(DM->QryPesquisa->active()) << "no search before Buscar";
    clicar(f.btnBuscar);
    // Newest first: B on 10/06, A on 03/05, C on 01/04.
    EXPECT_EQ(ids(), QList<int>({b, a, cc})) << "newest first";
    Dataset* q = DM->QryPesquisa;
    // Moving the current search row also moves QrySegunda to that notice's animals, as the checks
    // after each locate show.
    ASSERT_TRUE(q->locate("ID", a));
    EXPECT_EQ(q->value("QTD").toInt(), 3);
    EXPECT_EQ(q->value("QTD_FOTOS").toInt(), 1);
    EXPECT_EQ(q->value("INSCRICAO_ESTADUAL").toString(), "28.123.456-7");
    Dataset* animais = DM->QrySegunda;
    EXPECT_EQ(coluna(animais, "RACA"), QStringList({"NE", "NE", "NE"}));
    EXPECT_EQ(coluna(animais, "DATA_NASC"), QStringList({"10/01/2023", "10/01/2023", "10/01/2023"}));
    // Born 10/01/2023 with A dated 03/05/2024: only 15 whole months have passed, but counting
    // month boundaries from January 2023 to May 2024 gives 16.
    EXPECT_EQ(coluna(animais, "IDADE"), QStringList({"16", "16", "16"})) << "the database's month difference";
    EXPECT_EQ(coluna(animais, "ERAS").value(0), "13 a 24 Meses");
    EXPECT_EQ(coluna(animais, "NRO_SISBOV").value(0), "10  50  0000  000101 - 6");
    guardarTela(&f, "pesquisa_de_mortes");

    ASSERT_TRUE(q->locate("ID", b));
    // B's animals have no registry number, so the column shows their pseudo-numbers unformatted.
    EXPECT_EQ(coluna(animais, "NRO_SISBOV"), QStringList({"1", "2"})) << "pseudo-numbers read as they are";
    EXPECT_EQ(coluna(animais, "SEXO"), QStringList({"F", "M"}));
    EXPECT_EQ(coluna(animais, "IDADE"), QStringList({"4", "30"}));
    // Ages 4 and 30 fall into the bands 0-12 and 25-36 months.
    EXPECT_EQ(coluna(animais, "ERAS"), QStringList({"0 a 12 Meses", "25 a 36 Meses"}));
    EXPECT_EQ(coluna(animais, "RACA"), QStringList({"", ""}));
}

TEST_F(AnimaisMortesPesquisa, FiltersAndTheirEdgeCases)
{
    Tfrm_AnimaisMortesPesquisa f;
    f.show();
    // Each case fills some filters and gives the IDs the search should return, in result order.
    struct Caso {
        const char* nome;
        std::function<void()> preencher;
        QList<int> esperado;
    };
    const QString dn0 = QString::number(n[0]), dn2 = QString::number(n[2]);
    const QList<Caso> casos = {
        {"producer code", [&] { f.edtNProprietario->setText("2"); }, {cc}},
        {"producer name", [&] { f.edtProprietario->setText("AN"); }, {b, a}},
        {"farm code", [&] { f.edtNPropriedade->setText("11"); }, {cc}},
        {"registry identifier", [&] { f.edtIDSisbov->setText("1234"); }, {b, a}},
        {"farm name", [&] { f.edtPropriedade->setText("OUT"); }, {cc}},
        {"management numbers", [&] { f.edtSisbovInicial->setText("000102"); f.edtSisbovFinal->setText("000102"); }, {a}},
        {"numbers backwards", [&] { f.edtSisbovInicial->setText(dn2); f.edtSisbovFinal->setText(dn0); }, {a}},
        {"four digits before the check digit", [&] { f.edtSisbovInicial->setText("0201"); f.edtSisbovFinal->setText("0201"); }, {cc}},
        {"period backwards", [&] { f.edtDataInicio->setDate(QDate(2024, 5, 31)); f.edtDataFim->setDate(QDate(2024, 4, 1)); }, {a, cc}},
    };
    for (const Caso& caso : casos) {
        // Every text filter is cleared before each case so only that case narrows the search. The
        // cast is needed because a braced list must hold a single pointer type.
        for (QLineEdit* e : {f.edtNProprietario, static_cast<QLineEdit*>(f.edtProprietario), f.edtNPropriedade,
                             f.edtIDSisbov, f.edtPropriedade, f.edtSisbovInicial, f.edtSisbovFinal})
            e->clear();
        // A period covering all of 2024 keeps the dates from excluding any notice unless the case
        // changes them.
        f.edtDataInicio->setDate(QDate(2024, 1, 1));
        f.edtDataFim->setDate(QDate(2024, 12, 31));
        caso.preencher();
        EXPECT_TRUE(f.btnBuscarClick()) << caso.nome;
        EXPECT_EQ(ids(), caso.esperado) << caso.nome;
    }
    // The last case entered its period backwards; the search swapped the two pickers and both
    // still show that swap.
    EXPECT_EQ(f.edtDataInicio->date(), QDate(2024, 4, 1)) << "the pickers show the exchanged dates";
    EXPECT_EQ(f.edtDataFim->date(), QDate(2024, 5, 31));
    f.edtDataInicio->setDate(QDate(2024, 1, 1));
    // The start date is reset so only the number range is backwards this time.
    f.edtSisbovInicial->setText(dn2);
    f.edtSisbovFinal->setText(dn0);
    f.btnBuscarClick();
    EXPECT_EQ(f.edtSisbovInicial->text(), dn0) << "the range boxes show the exchanged numbers";

    // The two range boxes now hold texts of different lengths, which the search refuses with an
    // error prompt.
    f.edtSisbovInicial->setText("000102");
    f.edtSisbovFinal->setText(dn0);
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QString("Tamanhos dos Números Sisbov são Diferentes, revise!"));
    EXPECT_FALSE(f.btnBuscarClick());
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
    // The refused search leaves the result closed, even though the earlier cases had opened it.
    EXPECT_FALSE(DM->QryPesquisa->active());
}

TEST_F(AnimaisMortesPesquisa, WithNoNoticeThePeriodStartsFromDayZero)
{
    // With every notice deleted, there is no oldest or newest date to propose.
    for (int id : {a, b, cc})
        Mortes::excluir(c, id);
    Tfrm_AnimaisMortesPesquisa f;
    f.show();
    // Both pickers fall back to 30/12/1899, the zero day of the date scale.
    EXPECT_EQ(f.edtDataInicio->date(), QDate(1899, 12, 30));
    EXPECT_EQ(f.edtDataFim->date(), QDate(1899, 12, 30));
}

TEST_F(AnimaisMortesPesquisa, DeletingANoticeBringsItsAnimalsBack)
{
    Tfrm_AnimaisMortesPesquisa f;
    f.show();
    f.btnBuscarClick();
    ASSERT_TRUE(DM->QryPesquisa->locate("ID", a));
    {
        // The first confirmation is refused. It must be a warning whose default button is No.
        PromptScript prompts;
        prompts.answer(Prompt::No, "Tem certeza que deseja excluir o registro de morte Selecionado?");
        clicar(f.btnExcluir);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Warning);
        EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
    }
    // Refusing changes nothing: the animal keeps status 3.
    EXPECT_EQ(status(n[0]), 3);
    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Tem certeza que deseja excluir o registro de morte Selecionado?");
    prompts.answer(Prompt::Ok, QString("Morte Excluída com Sucesso!\r\n\r\nAnimais foram reativados!"));
    clicar(f.btnExcluir);
    prompts.expectAllUsed();
    // Confirming the delete reactivates all three animals of A to status 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(status(n[i]), 1);
    // The search runs again after the delete, so A disappears from the list.
    EXPECT_EQ(ids(), QList<int>({b, cc})) << "searched again";
    EXPECT_EQ(contar("select count(*) from mortes_animais where id_morte = :id", {{"id", a}}), 0);
}

TEST_F(AnimaisMortesPesquisa, ANoticeFiledWithTheProtocolLeadsToItsUnlinkingInsteadOfDeletionOrEditing)
{
    // Giving A a protocol id makes the delete button offer to remove the protocol instead of
    // deleting.
    c.execute("update mortes set id_prot = 31 where id = :id", {{"id", a}});
    Tfrm_AnimaisMortesPesquisa f;
    f.show();
    f.btnBuscarClick();
    ASSERT_TRUE(DM->QryPesquisa->locate("ID", a));
    {
        PromptScript prompts;
        // Unlinking is refused here, so A's three rows and their status 3 stay, as checked below.
        prompts.answer(Prompt::No, "Quer Remover Este Protocolo?");
        clicar(f.btnExcluir);
        prompts.expectAllUsed();
    }
    {
        // Records every dialog that opens. None may open for a notice already filed.
        FormScript forms;   // no edit window may open
        PromptScript prompts;
        // Only part of the message is matched. It must name protocol 31.
        prompts.answer(Prompt::Ok, QString("já foi enviada ao Protocolo Digital (protocolo 31) e não pode ser alterada"));
        clicar(f.btnEditar);
        prompts.expectAllUsed();
        EXPECT_TRUE(forms.shownClasses().isEmpty());
    }
    EXPECT_EQ(contar("select count(*) from mortes_animais where id_morte = :id", {{"id", a}}), 3);
    EXPECT_EQ(status(n[0]), 3);
}

TEST_F(AnimaisMortesPesquisa, EditingFromTheSearchReturnsToTheSameNoticeWithItsNewCount)
{
    Tfrm_AnimaisMortesPesquisa f;
    f.show();
    f.btnBuscarClick();
    ASSERT_TRUE(DM->QryPesquisa->locate("ID", a));
    FormScript forms;
    // Runs when the edit dialog opens modally: it checks the notice number and removes n1's row
    // before saving.
    forms.then([&](QDialog* d) {
        auto* e = qobject_cast<Tfrm_AnimaisMortes*>(d);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->edtNMorte->text(), QString::number(a));
        ASSERT_TRUE(e->MemTableAnimais->locate("NRO_SISBOV", qlonglong(n[1])));
        clicar(e->btnRemover);
        PromptScript prompts;
        // After the removal, the confirmation counts 2 rows ready to save.
        prompts.answer(Prompt::Yes, "Há 2 Registro(s) apto(s)");
        prompts.answer(Prompt::Ok, "Animais Mortos com Sucesso!");
        clicar(e->btnSalvar);
        prompts.expectAllUsed();
    });
    clicar(f.btnEditar);
    // Zero pending means the edit dialog really opened and the script ran.
    EXPECT_EQ(forms.pending(), 0);
    // After editing, the search is back on notice A with QTD refreshed from 3 to 2.
    EXPECT_EQ(f.idAtual(), a);
    EXPECT_EQ(DM->QryPesquisa->value("QTD").toInt(), 2);
    EXPECT_EQ(DM->QryPesquisa->value("QTD_FOTOS").toInt(), 1) << "the photo stayed";
    // The animal removed from the notice returns to status 1.
    EXPECT_EQ(status(n[1]), 1);
}

TEST_F(AnimaisMortesPesquisa, BothPrintsAreReadBackFromPdfAndThePhotoPageCarriesThePicture)
{
    Tfrm_AnimaisMortesPesquisa f;
    f.show();
    f.btnBuscarClick();
    ASSERT_TRUE(DM->QryPesquisa->locate("ID", a));
    Visualizacoes vis;
    vis.via("btnViaCertificadora");
    {
        PromptScript prompts;
        // Yes selects the report of registered deaths; No on the second print selects the photo
        // report.
        prompts.answer(Prompt::Yes, QString("Sim : Para Relatório de Registro de Mortes"));
        clicar(f.btnImprimir);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].title, "Telva");
    }
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], QString("Morte de Animais Nº %1").arg(a));
    const QStringList lista = vis.texto();
    EXPECT_TRUE(lista.contains(QString("COMUNICADO DE SACRIFÍCIO, MORTE NATURAL OU ACIDENTAL")));
    // The tag numbers read from the PDF text must be A's three animals in order.
    EXPECT_EQ(numerosDe(lista), QStringList({QString::number(n[0]), QString::number(n[1]), QString::number(n[2])}));
    EXPECT_TRUE(temLinha(lista, "Septicemia"));
    EXPECT_TRUE(temLinha(lista, "ENTERRADO"));

    {
        PromptScript prompts;
        prompts.answer(Prompt::No, QString("Sim : Para Relatório de Registro de Mortes"));
        clicar(f.btnImprimir);
        prompts.expectAllUsed();
    }
    ASSERT_EQ(vis.relatorios.size(), 2u);
    // The photo report's title has no "Nº", which tells it apart from the first print.
    EXPECT_EQ(vis.titulos[1], QString("Morte de Animais %1").arg(a));
    EXPECT_TRUE(temLinha(vis.texto(), QString("Nº SISBOV: %1").arg(n[0])));
    // The PDF holds the ear-tag photo as an image of the page.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("fotos.pdf");
    QString erro;
    // Writes the photo report to a temporary PDF so the pdfimages tool from poppler can inspect
    // it.
    ASSERT_TRUE(ReportOutput::writePdf(vis.relatorios[1], pdf, &erro)) << erro.toStdString();
    QProcess p;
    p.start("pdfimages", {"-list", pdf});
    // Waits up to 30 seconds for pdfimages to finish.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(linhas.size(), 3) << "pdfimages lists the page's images under two heading lines";
    // The first data line begins with the page number, so an image must sit on page 1.
    EXPECT_TRUE(linhas[2].trimmed().startsWith("1 ")) << linhas.join("\n").toStdString();
}

TEST_F(AnimaisMortesPesquisa, ExportsProposeTheirNames)
{
    Tfrm_AnimaisMortesPesquisa f;
    f.show();
    f.btnBuscarClick();
    ASSERT_TRUE(DM->QryPesquisa->locate("ID", a));
    FileDialogScript files;
    // Queues one cancellation for each export. The proposed file names are recorded even though
    // nothing is saved.
    files.cancel().cancel();
    clicar(f.btnExcelMortes);
    clicar(f.btnExcelAnimais);
    ASSERT_EQ(files.shown().size(), 2u);
    EXPECT_TRUE(files.shown()[0].fileName.startsWith("Morte de Animais"));
    EXPECT_TRUE(files.shown()[1].fileName.startsWith(QString("Animais da Morte Nº %1").arg(a)))
        << files.shown()[1].fileName.toStdString();
}

TEST_F(AnimaisMortesPesquisa, PhotosFromAFileAndFromTheCameraAreStoredAndCounted)
{
    // The test keeps this plain pointer to read the counters, while the factory hands the object
    // out as a unique_ptr.
    auto* camera = new CameraDeTeste;
    camera->quadro = QImage(64, 48, QImage::Format_RGB32);
    camera->quadro.fill(Qt::blue);
    CameraBrinco::definirFabrica([camera] { return std::unique_ptr<CameraBrinco>(camera); });
    // Restores the default camera factory when the test ends, including when an ASSERT returns
    // early.
    struct Restaura {
        ~Restaura() { CameraBrinco::definirFabrica({}); }
    } restaura;

    QTemporaryDir dir;
    const QString arquivo = dir.filePath("brinco.jpg");
    // These exact bytes must come back from the database unchanged after the file is chosen.
    const QByteArray jpg = imagemDeTeste(80, 60, "JPG", Qt::red);
    {
        QFile arq(arquivo);
        ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
        arq.write(jpg);
    }
    Tfrm_AnimaisMortesPesquisa f;
    f.show();
    f.btnBuscarClick();
    ASSERT_TRUE(DM->QryPesquisa->locate("ID", a));
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* fotos = qobject_cast<Tfrm_AnimaisMortes_FotoBrinco*>(d);
        ASSERT_NE(fotos, nullptr);
        EXPECT_EQ(fotos->windowTitle(), "Foto de Brinco");
        // The photo dialog lists A's three animals, and its first row shows the photo stored in
        // SetUp.
        EXPECT_EQ(fotos->QryMortes_->recordCount(), 3);
        EXPECT_TRUE(fotos->img_Brinco->hasPicture()) << "the stored photo of the first row";
        EXPECT_EQ(fotos->btn_WebCam->toolTip(), "Ligar a WebCam");

        // The second row from a picture file: its bytes unchanged.
        clicarLinha(fotos->GridAnimais, 1);
        FileDialogScript files;
        files.choose(arquivo);
        clicar(fotos->btn_Fotos);
        EXPECT_EQ(files.shown()[0].caption, "Foto do Brinco");
        EXPECT_EQ(c.scalar("select foto_brinco from mortes_animais where id = :id", {{"id", idLinha(a, n[1])}})
                      .toByteArray(),
                  jpg);
        EXPECT_TRUE(fotos->img_Brinco->hasPicture());

        // The third row from the camera: F9 keeps the frame as a BMP.
        clicarLinha(fotos->GridAnimais, 2);
        // F9 while the camera is off must not store anything for n2's row.
        QTest::keyClick(fotos, Qt::Key_F9);
        EXPECT_TRUE(c.scalar("select foto_brinco from mortes_animais where id = :id", {{"id", idLinha(a, n[2])}}).isNull())
            << "no frame is stored while the camera is off";
        FormScript escolha;
        // Accepts the camera chooser, which holds the single "Camera USB" entry, so the camera
        // turns on.
        escolha.then([](QDialog* e) {
            EXPECT_EQ(e->windowTitle(), "Selecionar WebCam");
            e->accept();
        });
        clicar(fotos->btn_WebCam);
        EXPECT_TRUE(fotos->ImageEnView1->isVisible());
        clicarLinha(fotos->GridAnimais, 2);
        // With the camera running, F9 stores the current frame. It is a BMP, so the bytes begin
        // with "BM".
        QTest::keyClick(fotos->GridAnimais, Qt::Key_F9);
        const QByteArray bmp =
            c.scalar("select foto_brinco from mortes_animais where id = :id", {{"id", idLinha(a, n[2])}}).toByteArray();
        EXPECT_TRUE(bmp.startsWith("BM"));
        // Decoding the stored bytes gives back the 64 x 48 frame the camera handed out.
        EXPECT_EQ(Mortes::imagemDaFoto(bmp).size(), QSize(64, 48));
        guardarTela(fotos, "foto_de_brinco");

        // Pressing the camera button while it runs stops it before the chooser; cancelling leaves it off.
        FormScript cancela;
        // The chooser is cancelled. The button has already stopped the running camera, so the
        // shutdown count reaches exactly 1.
        cancela.reject();
        clicar(fotos->btn_WebCam);
        EXPECT_EQ(camera->desligamentos, 1);
        EXPECT_FALSE(camera->ligada());

        // "Excluir" on the first row takes its photo away; on a row without one it changes nothing.
        clicarLinha(fotos->GridAnimais, 0);
        // Deletes n0's photo. The second trigger acts on the same row, which now has no photo, and
        // changes nothing.
        fotos->mni_Excluir->trigger();
        EXPECT_TRUE(c.scalar("select foto_brinco from mortes_animais where id = :id", {{"id", idLinha(a, n[0])}}).isNull());
        EXPECT_FALSE(fotos->img_Brinco->hasPicture());
        fotos->mni_Excluir->trigger();
        d->accept();
    });
    clicarLinha(f.GridAnimais, 0);
    clicar(f.btn_Fotos);
    EXPECT_EQ(forms.pending(), 0);
    EXPECT_EQ(f.idAtual(), a);
    // Photos go from 1 to 2: n0 lost its photo, while n1 (file) and n2 (camera) gained one.
    EXPECT_EQ(DM->QryPesquisa->value("QTD_FOTOS").toInt(), 2) << "the count follows the photos";
}

TEST_F(AnimaisMortesPesquisa, WithoutACameraTheCameraButtonSaysSo)
{
    // The factory hands out a camera with no input names, which stands for a computer with no
    // camera.
    CameraBrinco::definirFabrica([] {
        auto cam = std::make_unique<CameraDeTeste>();
        cam->nomes.clear();
        return std::unique_ptr<CameraBrinco>(std::move(cam));
    });
    struct Restaura {
        ~Restaura() { CameraBrinco::definirFabrica({}); }
    } restaura;
    // The photo dialog is opened without the search form, so the search query is opened by hand on
    // notice A only.
    DM->QryPesquisa->setSql("select m.ID from MORTES m where m.ID = " + QString::number(a));
    DM->QryPesquisa->open();
    Tfrm_AnimaisMortes_FotoBrinco fotos;
    fotos.show();
    EXPECT_EQ(fotos.btn_WebCam->toolTip(), QString("Nenhuma WebCam encontrada neste computador"));
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QString("Nenhuma WebCam encontrada neste computador."));
    clicar(fotos.btn_WebCam);
    prompts.expectAllUsed();
    // With no camera, the live view stays hidden after the message.
    EXPECT_FALSE(fotos.ImageEnView1->isVisible());
}
