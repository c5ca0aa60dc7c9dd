/*
 * Tests the lot registration form against a database seeded in SetUp with producer ANA linked to
 * two farms, BOA VISTA with registry id 1234 and SEM SISBOV with none. Each test builds its own
 * Tfrm_LoteCadastro and drives it through handler calls or simulated mouse and keyboard input,
 * then checks the widgets and the rows written. PromptScript and FormScript answer the message
 * boxes and dialogs the form opens, and expectAllUsed fails if a scripted answer was never
 * consumed. The novo helper runs the "Novo!" path that enables the data group, faixas reads the
 * in-memory range table, and faixasGravadas reads the stored ranges.
 */
#include "ProgramFixture.h"
#include "ControlesTeste.h"
#include "registers/choosers/Tfrm_ConsultaERASxProdutor.h"
#include "registers/lots/Tfrm_LoteCadastro.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

class LoteCadastro : public ::testing::Test {
protected:
    // Declared before c so that it is constructed first; c binds to its connection in member
    // declaration order.
    ProgramFixture p;
    FbConnection& c = p.conn();

    void SetUp() override
    {
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (10, 'BOA VISTA', 'PROPRIEDADE', 1234)");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (12, 'SEM SISBOV', 'PROPRIEDADE', null)");
        // Both inscriptions tie producer 1 to a farm, which is how the form later shows ANA as the
        // producer of whichever farm is chosen.
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '')");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (12, 1, '')");
    }

    // "Novo!": the certified-farms question, then the producer x farm chooser picking `propriedade`
    // (or closed with Esc when it is 0).
    void novo(Tfrm_LoteCadastro& f, Prompt::Button somenteCertificadas, int propriedade)
    {
        PromptScript prompts;
        prompts.answer(somenteCertificadas, "Somente Propriedades Certificadas?");
        FormScript forms;
        // Runs when btnNovoClick opens the chooser, while novo's frame is still alive, so
        // capturing propriedade by reference is valid; zero takes the Esc path through reject.
        forms.then([&](QDialog* d) {
            auto* ch = qobject_cast<Tfrm_ConsultaERASxProdutor*>(d);
            ASSERT_NE(ch, nullptr);
            if (propriedade == 0) {
                ch->reject();
                return;
            }
            // Moves the chooser's query to the wanted farm so the selection takes that row; a
            // failed ASSERT leaves only this lambda, not novo.
            ASSERT_TRUE(DM->QryConsulta->locate("COD_PROPRIEDADE", propriedade));
            ch->btnSelecionarClick();
        });
        f.btnNovoClick();
        prompts.expectAllUsed();
        // Index 0 is the certified-farms question, the first prompt the click raises.
        EXPECT_EQ(prompts.shown()[0].title, "Cadastro de Lotes");
    }

    static QList<QPair<int, int>> faixas(Tfrm_LoteCadastro& f)
    {
        QList<QPair<int, int>> out;
        Dataset* d = f.MemTableFaixas;
        for (int r = 0; r < d->recordCount(); ++r)
            out.append({d->valueAt(r, 0).toInt(), d->valueAt(r, 1).toInt()});
        return out;
    }
    static void inserirFaixa(Tfrm_LoteCadastro& f, int a, int b)
    {
        // The handler reads both spin boxes, and the first test shows it writes them back in
        // ascending order after inserting.
        f.edtFaixaInicial->setValue(a);
        f.edtFaixaFinal->setValue(b);
        f.btnInserirFaixaIdadeClick();
    }
    QList<QPair<int, int>> faixasGravadas(int lote)
    {
        QList<QPair<int, int>> out;
        // Ordering by start weight makes the result independent of insertion order, so ranges
        // typed as 300-200 and then 100-150 read back as {100,150},{200,300}.
        for (const QVariantList& r : c.rows("select peso_inicial, peso_final from lote_faixapesos where id_lote = :l "
                                            "order by peso_inicial",
                                            {{"l", lote}}))
            out.append({r[0].toInt(), r[1].toInt()});
        return out;
    }
};

TEST_F(LoteCadastro, WeightRangesThatShareAWeightWithAStoredOneAreRefused)
{
    struct Case {
        int a, b;
        bool aceita;
    };
    // Every case starts from a fresh form holding 200-300, and shared ends count as a clash, so
    // 100-200 is refused while 100-199 is accepted.
    const Case cases[] = {
        {100, 199, true},    // just below
        {301, 400, true},    // just above
        {100, 200, false},   // touches the start
        {300, 400, false},   // touches the end
        {220, 280, false},   // inside
        {150, 350, false},   // encloses it without either end inside
        {200, 300, false},   // the same range
        {250, 150, false},   // typed the other way round, overlapping
    };
    for (const Case& k : cases) {
        Tfrm_LoteCadastro f;
        f.show();
        inserirFaixa(f, 200, 300);
        PromptScript prompts;
        if (!k.aceita)
            prompts.answer(Prompt::Ok, QString("Esta faixa de peso conflita com uma Faixa já existente:\r\r200 a 300"));
        inserirFaixa(f, k.a, k.b);
        prompts.expectAllUsed();
        if (!k.aceita) {
            EXPECT_EQ(prompts.shown()[0].title, "Telva Informa:");
            EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
        }
        // Reversed input is normalised before comparing: 250,150 gives lo 150 and hi 250, which
        // overlaps 200-300.
        const int lo = std::min(k.a, k.b), hi = std::max(k.a, k.b);
        // An accepted range is expected before or after the stored one according to its start:
        // 100-199 comes first, 301-400 second.
        const QList<QPair<int, int>> esperado =
            k.aceita ? (lo < 200 ? QList<QPair<int, int>>{{lo, hi}, {200, 300}} : QList<QPair<int, int>>{{200, 300}, {lo, hi}})
                     : QList<QPair<int, int>>{{200, 300}};
        EXPECT_EQ(faixas(f), esperado) << k.a << "-" << k.b;
        EXPECT_EQ(f.edtFaixaInicial->value(), lo) << "the boxes show the range in order";
        EXPECT_EQ(f.edtFaixaFinal->value(), hi);
    }
}

TEST_F(LoteCadastro, NewLotIsActiveUnlessTheUserSaysOtherwiseAndKeepsItsRanges)
{
    struct Case {
        bool inativo;
        const char* ativo;
    };
    // Two passes: leaving the default gives ativo "S", choosing Inativo gives "N".
    for (const Case& k : {Case{false, "S"}, Case{true, "N"}}) {
        Tfrm_LoteCadastro f;
        f.show();
        // Before "Novo!" the data group is disabled and Ativo is already checked.
        EXPECT_FALSE(f.grpDados->isEnabled());
        EXPECT_TRUE(f.rbAtivo->isChecked());
        // Answering No stores "N" for the later chooser, and farm 12, which has no registry id, is
        // then picked.
        novo(f, Prompt::No, 12);
        EXPECT_EQ(DM->Repasse.SomenteCertificadas, "N");
        EXPECT_EQ(f.edtNPropriedade->text(), "12");
        EXPECT_EQ(f.edtProdutor->text(), "ANA");
        EXPECT_EQ(f.edtPropriedade->text(), "SEM SISBOV");
        EXPECT_TRUE(f.grpDados->isEnabled());
        f.edtLote->setText("L1");
        f.edtOBS->setText("PASTO DO RIO");
        f.rbPasto->setChecked(true);
        if (k.inativo)
            f.rbInativo->setChecked(true);
        // Typed reversed, this range is saved as 200-300.
        inserirFaixa(f, 300, 200);
        inserirFaixa(f, 100, 150);
        PromptScript prompts;
        // The generated code is unknown until the save, so the full text is checked by its ending
        // once the id has been read.
        prompts.answer(Prompt::Ok, QString("Lote Cadastrado com Sucesso!\r\rCódigo "));
        f.btnSalvarClick();
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].title, "Telva Tagmora Informa:");
        // In the second pass the first pass's lot is still in the table, so the highest id is
        // taken.
        const int id = c.scalar("select max(id_lote) from lote").toInt();
        EXPECT_TRUE(prompts.shown()[0].text.endsWith(QString("Código ") + QString::number(id)));
        const auto r = c.rows("select cod_propriedade, cod_proprietario, numero_lote, obs, tipo, ativo from lote "
                              "where id_lote = :id",
                              {{"id", id}});
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0][0].toInt(), 12);
        EXPECT_EQ(r[0][1].toInt(), 1);
        EXPECT_EQ(r[0][2].toString(), "L1");
        EXPECT_EQ(r[0][3].toString(), "PASTO DO RIO");
        // The Pasto radio button is stored as the text "Pasto".
        EXPECT_EQ(r[0][4].toString(), "Pasto");
        EXPECT_EQ(r[0][5].toString(), k.ativo);
        EXPECT_EQ(faixasGravadas(id), (QList<QPair<int, int>>{{100, 150}, {200, 300}}));
        // Ready for the next lot: boxes and ranges empty, the situation kept.
        EXPECT_FALSE(f.grpDados->isEnabled());
        EXPECT_TRUE(f.edtLote->text().isEmpty());
        EXPECT_TRUE(f.MemTableFaixas->isEmpty());
        EXPECT_EQ(f.rbInativo->isChecked(), k.inativo);
    }
}

TEST_F(LoteCadastro, RequiredBoxesAndACancelledChoice)
{
    Tfrm_LoteCadastro f;
    f.show();
    // Answering Yes stores "S" even though the chooser is then cancelled.
    novo(f, Prompt::Yes, 0);
    EXPECT_EQ(DM->Repasse.SomenteCertificadas, "S");
    EXPECT_FALSE(f.grpDados->isEnabled()) << "no producer chosen: back to idle";
    EXPECT_TRUE(f.btnNovo->isEnabled());

    novo(f, Prompt::Yes, 10);
    PromptScript prompts;   // validation says nothing
    struct Case {
        const char* lote;
        const char* obs;
        bool tipo;
        QWidget* foco;
    };
    // Each case lacks one required item, and the cases share one form; rbCurral stays checked once
    // set, so the missing-type case must come first.
    const Case cases[] = {
        {"L1", "OBS", false, f.rbCurral},   // the type starts without choice
        {"", "OBS", true, f.edtLote},
        {"L1", "", true, f.edtOBS},
    };
    for (const Case& k : cases) {
        f.edtLote->setText(k.lote);
        f.edtOBS->setText(k.obs);
        if (k.tipo)
            f.rbCurral->setChecked(true);
        f.btnSalvarClick();
        EXPECT_EQ(f.focusWidget(), k.foco) << k.lote << "/" << k.obs;
    }
    // None of the three refused saves wrote a lot.
    EXPECT_EQ(c.scalar("select count(*) from lote").toInt(), 0);
}

TEST_F(LoteCadastro, EditingFromTheSearchRewritesTheRangesAndCloses)
{
    // An inactive lot on farm 10 of type Curral, with two ranges, to be opened for editing.
    const int id = c.scalar("insert into lote (cod_propriedade, cod_proprietario, numero_lote, obs, tipo, ativo) "
                            "values (10, 1, 'L7', 'CURRAL 7', 'Curral', 'N') returning id_lote")
                       .toInt();
    c.execute("insert into lote_faixapesos (id_lote, peso_inicial, peso_final) values (:l, 200, 300)", {{"l", id}});
    c.execute("insert into lote_faixapesos (id_lote, peso_inicial, peso_final) values (:l, 400, 500)", {{"l", id}});
    // Another lot's ranges are left alone.
    const int outro = c.scalar("insert into lote (cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
                               "values (10, 1, 'L8', 'X', 'Pasto') returning id_lote")
                          .toInt();
    // Range 1-2 of the other lot must survive the rewrite of the edited lot's ranges.
    c.execute("insert into lote_faixapesos (id_lote, peso_inicial, peso_final) values (:l, 1, 2)", {{"l", outro}});
    Dataset* pesquisa = DM->QryPesquisa;
    // An open QryPesquisa on one lot before the form is built makes it open in edit mode: Novo and
    // Fechar hidden, boxes loaded from that lot.
    pesquisa->setSql("select l.ID_LOTE, l.NUMERO_LOTE from LOTE l where l.ID_LOTE = :id");
    pesquisa->setParam("id", id);
    pesquisa->open();

    Tfrm_LoteCadastro f;
    f.show();
    EXPECT_FALSE(f.btnNovo->isVisible());
    EXPECT_FALSE(f.btnFechar->isVisible());
    EXPECT_EQ(f.edtIDLote->text(), QString::number(id));
    EXPECT_EQ(f.edtProdutor->text(), "ANA");
    EXPECT_EQ(f.edtPropriedade->text(), "BOA VISTA");
    EXPECT_EQ(f.edtLote->text(), "L7");
    EXPECT_TRUE(f.rbCurral->isChecked());
    EXPECT_TRUE(f.rbInativo->isChecked());
    // In edit mode the producer cannot be changed.
    EXPECT_FALSE(f.edtProdutor->button()->isEnabled());
    EXPECT_EQ(faixas(f), (QList<QPair<int, int>>{{200, 300}, {400, 500}}));

    PromptScript prompts;
    // Two answers for two clicks: No keeps both ranges, Yes removes the current one.
    prompts.answer(Prompt::No, "Tem certeza que deseja remover esta faixa de pesos do filtro?");
    prompts.answer(Prompt::Yes, "Tem certeza que deseja remover esta faixa de pesos do filtro?");
    // Makes 400-500 the current range, so the deletion removes it.
    ASSERT_TRUE(f.MemTableFaixas->locate("Inicio", 400));
    f.btnExcluirFaixaIdadeClick();
    EXPECT_EQ(f.MemTableFaixas->recordCount(), 2);
    f.btnExcluirFaixaIdadeClick();
    EXPECT_EQ(faixas(f), (QList<QPair<int, int>>{{200, 300}}));
    inserirFaixa(f, 50, 60);
    f.rbAtivo->setChecked(true);
    f.edtOBS->setText("CURRAL SETE");
    prompts.answer(Prompt::Ok, QString("Lote Atualizado com Sucesso!\r\rCódigo ") + QString::number(id));
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_FALSE(f.isVisible()) << "an edited lot closes after saving";
    // The stored ranges become the edited set: 400-500 gone, 50-60 added.
    EXPECT_EQ(faixasGravadas(id), (QList<QPair<int, int>>{{50, 60}, {200, 300}}));
    EXPECT_EQ(faixasGravadas(outro), (QList<QPair<int, int>>{{1, 2}}));
    // obs and ativo are concatenated, so "CURRAL SETE" plus "S" checks both in one value.
    EXPECT_EQ(c.scalar("select obs || ativo from lote where id_lote = :l", {{"l", id}}).toString(), "CURRAL SETES");
    EXPECT_EQ(c.scalar("select count(*) from lote").toInt(), 2);
}

// A new lot typed in through the widgets: "Novo!", the question and the chooser, the boxes, a weight
// range through its spin boxes and "Inserir", "Salvar".
TEST_F(LoteCadastro, MainRoadThroughTheWidgets)
{
    Tfrm_LoteCadastro f;
    ativar(&f);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Somente Propriedades Certificadas?");
        FormScript forms;
        forms.then([](QDialog* d) {
            ASSERT_TRUE(DM->QryConsulta->locate("COD_PROPRIEDADE", 10));
            // Clicks the chooser's own button instead of calling its handler.
            QTest::mouseClick(d->findChild<QPushButton*>("btnSelecionar"), Qt::LeftButton);
        });
        QTest::mouseClick(f.findChild<QPushButton*>("btnNovo"), Qt::LeftButton);
        prompts.expectAllUsed();
    }
    ativar(&f);
    // Typed in lower case; the saved row has "L-7" and "PASTO DA SERRA".
    QTest::keyClicks(f.findChild<QLineEdit*>("edtLote"), "l-7");
    QTest::keyClicks(f.findChild<QLineEdit*>("edtOBS"), "pasto da serra");
    // The click lands 6 pixels from the left edge at mid height, inside the radio button.
    QTest::mouseClick(f.rbPasto, Qt::LeftButton, {}, QPoint(6, f.rbPasto->height() / 2));
    for (auto [nome, valor] : {std::pair{"edtFaixaInicial", "180"}, std::pair{"edtFaixaFinal", "240"}}) {
        auto* caixa = f.findChild<QSpinBox*>(nome);
        // Selecting the current text first makes the typed digits replace the spin box value
        // instead of adding to it.
        caixa->selectAll();
        QTest::keyClicks(caixa, valor);
    }
    QTest::mouseClick(f.findChild<QPushButton*>("btnInserirFaixaIdade"), Qt::LeftButton);
    EXPECT_EQ(faixas(f), (QList<QPair<int, int>>{{180, 240}}));
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Lote Cadastrado com Sucesso!");
    QTest::mouseClick(f.findChild<QPushButton*>("btnSalvar"), Qt::LeftButton);
    prompts.expectAllUsed();
    const auto lote = c.rows("select ID_LOTE, NUMERO_LOTE, OBS, TIPO, ATIVO, COD_PROPRIEDADE from LOTE");
    ASSERT_EQ(lote.size(), 1);
    // mid(1) skips the generated ID_LOTE, which is checked through the saved ranges instead.
    EXPECT_EQ(lote[0].mid(1), (QVariantList{"L-7", "PASTO DA SERRA", "Pasto", "S", 10}));
    EXPECT_EQ(faixasGravadas(lote[0][0].toInt()), (QList<QPair<int, int>>{{180, 240}}));
    EXPECT_TRUE(f.findChild<QPushButton*>("btnNovo")->isEnabled()) << "ready for the next lot";
}
