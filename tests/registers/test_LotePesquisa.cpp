// The lot search: its filters, the details of the current lot, editing, export and making a lot inactive.
#include "ControlesTeste.h"
#include "EscolhaTeste.h"
#include "ProgramFixture.h"
#include "RebanhoLotes.h"
#include "core/SpreadsheetReader.h"
#include "registers/lots/Tfrm_LoteCadastro.h"
#include "registers/lots/Tfrm_LotePesquisa.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using R = RebanhoLotes;

// Each test works against the RebanhoLotes herd with the clock fixed at the herd's base date, on a
// search form built and activated once per test.
class LotePesquisa : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    RebanhoLotes herd{c};
    Tfrm_LotePesquisa f;

    void SetUp() override
    {
        Clock::setFixed(QDateTime(R::base(), QTime(10, 0)));
        // With L2 inactive, the default Ativos status lists only L9 and L1.
        c.execute("update lote set ativo = 'N' where id_lote = :l", {{"l", herd.l2}});
        ativar(&f);
    }
    void TearDown() override { Clock::setFixed({}); }

    void clicar(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    static QList<int> coluna(const Dataset* q, const char* campo)
    {
        QList<int> out;
        // Reads one column over all rows; a closed query gives an empty list.
        for (int r = 0; q->active() && r < q->recordCount(); ++r)
            out << q->valueAt(r, q->fieldByName(campo).index()).toInt();
        return out;
    }
    // QryTerceira holds the animals of the lot current in the result grid.
    static QList<qint64> animais()
    {
        QList<qint64> out;
        const Dataset* q = DM->QryTerceira;
        for (int r = 0; q->active() && r < q->recordCount(); ++r)
            out << q->valueAt(r, q->fieldByName("NRO_SISBOV").index()).toLongLong();
        return out;
    }
};

// The status box and each filter box narrow the lots; a number range keeps the lots that hold a living
// animal of their own in it.
TEST_F(LotePesquisa, FiltersChooseTheLots)
{
    const int l1 = herd.l1, l2 = herd.l2, l9 = herd.l9;
    struct Case {
        const char* nome;
        int status;   // 0 Todos, 1 Ativos, 2 Inativos
        QList<std::pair<QLineEdit*, QString>> caixas;
        QList<int> esperado;
    };
    // Cases run in order on the same form; the expected lists are in the order the search returns,
    // L9 before L1.
    const QList<Case> cases = {
        {"active, at first", 1, {}, {l9, l1}},
        {"all", 0, {}, {l9, l1, l2}},
        {"inactive", 2, {}, {l2}},
        {"producer code", 0, {{f.edtNProprietario, "1"}}, {l1, l2}},
        {"producer name, anywhere in it", 0, {{f.edtProprietario, "RUN"}}, {l9}},
        {"farm code", 0, {{f.edtNPropriedade, "10"}}, {l1, l2}},
        {"registry id", 0, {{f.edtIDSisbov, "555"}}, {l9}},
        {"farm name", 0, {{f.edtPropriedade, "VISTA"}}, {l1, l2}},
        {"whole numbers of L1's animals", 0,
         {{f.edtSisbovInicial, QString::number(R::L1A)}, {f.edtSisbovFinal, QString::number(R::L1B)}}, {l1}},
        {"management numbers", 0, {{f.edtSisbovInicial, "000018"}, {f.edtSisbovFinal, "000019"}}, {l1}},
        {"animals in no lot", 0, {{f.edtSisbovInicial, "000011"}, {f.edtSisbovFinal, "000016"}}, {}},
    };
    for (const Case& k : cases) {
        // Clearing every box keeps a previous case's filter from carrying into the next search.
        for (QLineEdit* e : f.findChildren<QLineEdit*>())
            e->clear();
        f.BoxStatus->setCurrentIndex(k.status);
        for (const auto& [caixa, texto] : k.caixas)
            QTest::keyClicks(caixa, texto);
        clicar(f.btnBuscar);
        EXPECT_EQ(coluna(DM->QryPesquisa, "ID_LOTE"), k.esperado) << k.nome;
    }
    // Ends given in reverse still find L1, and the boxes are rewritten in order.
    f.edtSisbovInicial->setText(QString::number(R::L1B));
    f.edtSisbovFinal->setText(QString::number(R::L1A));
    clicar(f.btnBuscar);
    EXPECT_EQ(coluna(DM->QryPesquisa, "ID_LOTE"), QList<int>{l1});
    EXPECT_EQ(f.edtSisbovInicial->text(), QString::number(R::L1A)) << "reversed ends are swapped";
    EXPECT_EQ(f.edtSisbovFinal->text(), QString::number(R::L1B));

    PromptScript prompts;
    // A six-digit management number against a full registry number is refused, and the list from
    // the previous search is kept.
    prompts.answer(Prompt::Ok, QString("Tamanhos dos Números Sisbov são Diferentes, revise!"));
    f.edtSisbovInicial->setText("000018");
    f.edtSisbovFinal->setText(QString::number(R::L1A));
    clicar(f.btnBuscar);
    prompts.expectAllUsed();
    EXPECT_EQ(coluna(DM->QryPesquisa, "ID_LOTE"), QList<int>{l1}) << "the earlier result stays";
}

// QTD counts the living animals of the lot's own producer and farm; the details follow the lot chosen in
// the list.
TEST_F(LotePesquisa, CountAndDetailsOfTheCurrentLot)
{
    // D1 and X1 are put in L1, yet its count below stays 2.
    c.execute("update animais set id_lote = :l where nro_sisbov in (:a, :b)", {{"l", herd.l1}, {"a", R::D1}, {"b", R::X1}});
    c.execute("insert into lote_faixapesos (id_lote, peso_inicial, peso_final) values (:l, 200, 300)", {{"l", herd.l1}});
    c.execute("insert into lote_faixapesos (id_lote, peso_inicial, peso_final) values (:l, 100, 150)", {{"l", herd.l1}});
    clicar(f.btnBuscar);
    // One count per listed lot: 0 for L9, 2 for L1.
    EXPECT_EQ(coluna(DM->QryPesquisa, "QTD"), (QList<int>{0, 2})) << "the dead and the other farm's do not count";
    clicarLinha(f.GridResultado, 1);
    EXPECT_EQ(DM->QryPesquisa->fieldByName("ID_LOTE").asInteger(), herd.l1);
    EXPECT_EQ(coluna(DM->QrySegunda, "PESO_INICIAL"), (QList<int>{100, 200}));
    EXPECT_EQ(animais(), (QList<qint64>{R::L1A, R::L1B}));
    const Dataset* q = DM->QryTerceira;
    // These values follow from the herd data and the fixed clock.
    EXPECT_EQ(q->fieldByName("IDADE").asInteger(), 17);
    EXPECT_EQ(q->fieldByName("NOVENTENA").asString(), QString("IMPOSSÍVEL"));
    EXPECT_EQ(q->fieldByName("HILTON").asString(), "HILTON");
    EXPECT_EQ(q->fieldByName("STATUS").asString(), "VIVO");
    EXPECT_EQ(q->fieldByName("ULTIMO_PESO_KG").asInteger(), 210);
    EXPECT_EQ(q->fieldByName("ULTIMO_PESO_AB").asInteger(), 7);
    const QModelIndex i = f.GridAnimais->model()->index(0, 0);
    // The grid shows the number split into groups of 2, 2, 4 and 6 digits, then a dash and the
    // last digit.
    EXPECT_EQ(i.data().toString(), QString::number(R::L1A).replace(QRegularExpression("^(..)(..)(....)(......)(.)$"),
                                                                    "\\1  \\2  \\3  \\4 - \\5"));
    clicarLinha(f.GridResultado, 0);
    EXPECT_TRUE(animais().isEmpty()) << "L9 has no living animal of farm 11";
    EXPECT_TRUE(DM->QrySegunda->isEmpty());
}

// A lot with living animals is refused, also when they came after the search; an empty one becomes
// inactive and leaves the list of active lots; nothing happens without a current lot.
TEST_F(LotePesquisa, MakingALotInactive)
{
    const QString recusa = QString("Não é possível remover um lote com Animais!");
    clicar(f.btnBuscar);
    clicarLinha(f.GridResultado, 1);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, recusa);
        clicar(f.btnExcluir);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
    }
    EXPECT_EQ(c.scalar("select ativo from lote where id_lote = :l", {{"l", herd.l1}}).toString(), "S");

    // L9 looked empty at the search; an animal joins it before the click.
    clicarLinha(f.GridResultado, 0);
    // The animal joins after the search, so the refusal must come from a fresh check, not the
    // listed count of 0.
    c.execute("update animais set id_lote = :l where nro_sisbov = :n", {{"l", herd.l9}, {"n", R::X1}});
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, recusa);
        clicar(f.btnExcluir);
        prompts.expectAllUsed();
    }
    EXPECT_EQ(c.scalar("select ativo from lote where id_lote = :l", {{"l", herd.l9}}).toString(), "S");

    // After the refusal the list is reloaded and shows L9's new count of 1.
    EXPECT_EQ(coluna(DM->QryPesquisa, "QTD"), (QList<int>{1, 2})) << "the list shows the count it was refused on";
    c.execute("update animais set id_lote = null where nro_sisbov = :n", {{"n", R::X1}});
    clicar(f.btnBuscar);
    clicarLinha(f.GridResultado, 0);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Lote Inativado com Sucesso!");
        clicar(f.btnExcluir);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].title, "Pesquisa de Lotes");
    }
    EXPECT_EQ(c.scalar("select ativo from lote where id_lote = :l", {{"l", herd.l9}}).toString(), "N");
    // Once inactive, L9 drops out of the active list, leaving only L1.
    EXPECT_EQ(coluna(DM->QryPesquisa, "ID_LOTE"), QList<int>{herd.l1});

    // Farm 99 gives an empty list, and with no current lot deleting and editing raise no prompt.
    f.edtNPropriedade->setText("99");
    clicar(f.btnBuscar);
    PromptScript nada;
    clicar(f.btnExcluir);
    clicar(f.btnEditar);
    EXPECT_TRUE(nada.shown().empty());
}

// The producer button fills the filter boxes; a double-click edits the lot, and the list shows the change.
TEST_F(LotePesquisa, ChoosingTheProducerAndEditingALot)
{
    {
        PromptScript prompts;
        prompts.answer(Prompt::No, "Somente Propriedades Certificadas?");
        FormScript forms;
        forms.then(escolherLinha("COD_PROPRIEDADE", 10));
        // The box's button asks the certified question, then the farm chooser; the chosen farm
        // fills producer, registry id and farm name.
        clicarBotaoDaCaixa(f.edtProprietario);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].title, "Pesquisa de Lotes");
        EXPECT_EQ(DM->Repasse.SomenteCertificadas, "N");
    }
    ativar(&f);
    EXPECT_EQ(f.edtProprietario->text(), "ANA");
    EXPECT_EQ(f.edtIDSisbov->text(), "1234");
    EXPECT_EQ(f.edtPropriedade->text(), "BOA VISTA");
    clicar(f.btnBuscar);
    EXPECT_EQ(coluna(DM->QryPesquisa, "ID_LOTE"), QList<int>{herd.l1});

    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Lote Atualizado com Sucesso!");
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* cad = qobject_cast<Tfrm_LoteCadastro*>(d);
        ASSERT_NE(cad, nullptr);
        EXPECT_EQ(cad->edtIDLote->text(), QString::number(herd.l1));
        cad->edtOBS->setText("PASTO DA SERRA");
        QTest::mouseClick(cad->btnSalvar, Qt::LeftButton);
    });
    // Double-clicking the first row opens Tfrm_LoteCadastro on that lot, and the scripted step
    // changes OBS and saves it.
    QTest::mouseDClick(f.GridResultado->viewport(), Qt::LeftButton, {},
                       f.GridResultado->visualRect(f.GridResultado->model()->index(0, 0)).center());
    prompts.expectAllUsed();
    EXPECT_EQ(forms.pending(), 0);
    // The current row of the list shows the saved OBS.
    EXPECT_EQ(DM->QryPesquisa->fieldByName("OBS").asString(), "PASTO DA SERRA");
}

// The animals of the current lot go to a spreadsheet named after the lot.
TEST_F(LotePesquisa, ExportingTheAnimalsOfALot)
{
    clicar(f.btnBuscar);
    clicarLinha(f.GridResultado, 1);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("animais.xlsx");
    FileDialogScript files;
    files.choose(arquivo);
    PromptScript prompts;
    // Any message box is answered Ok.
    prompts.autoOk();
    clicar(f.btnExcelAnimais);
    ASSERT_EQ(files.shown().size(), 1u);
    // The suggested file name begins with the lot's id.
    EXPECT_TRUE(files.shown()[0].fileName.startsWith(QString("Animais do Lote %1").arg(herd.l1)));
    const SpreadsheetReadResult lido = SpreadsheetReader::read(arquivo);
    ASSERT_TRUE(lido.ok) << lido.error.toStdString();
    // One header row plus L1's two animals.
    EXPECT_EQ(lido.table.rowCount(), 3);
    EXPECT_EQ(lido.table.text(0, 0), QString("Nº Sisbov"));
    EXPECT_EQ(lido.table.text(0, 17), "Hilton");
}
