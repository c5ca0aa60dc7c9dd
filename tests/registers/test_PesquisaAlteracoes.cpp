/*
 * Tests the search windows for animal change batches and for re-identifications against a small
 * herd, driving them through their widgets. The fixture saves three change batches with
 * salvarAlteracao and writes two re-identifications straight into their tables, keeping each batch
 * key for later comparison. Each test fills filters or clicks buttons. It then reads the master
 * rows from DM->QryPesquisa and the animals of the current row from DM->QrySegunda, which follows
 * whichever master row is current. Prompts, dialogs, file choosers and report previews are
 * answered or captured by script objects created just before the action that opens them.
 */
#include "AlteracaoTeste.h"
#include "CertificadoraTeste.h"
#include "Controles.h"
#include "reports/RelatorioTeste.h"
#include "core/TDM_Certificadora.h"
#include "registers/animals/AlteracaoAnimais.h"
#include "registers/animals/DialogoMotivo.h"
#include "registers/animals/Tfrm_AnimaisPesquisaAlteracoes.h"
#include "registers/animals/Tfrm_AnimaisPesquisaReidentificacoes.h"
#include "registers/protocol/EscolhaCertificadora.h"
#include "registers/protocol/Tfrm_Prot_Login.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace AlteracaoAnimais;

// Three change batches: 1 (15/05/2024) and 2 (18/05/2024) of ANA on BOA VISTA, 3 of BRUNO on OUTRA; and two
// re-identifications of ANA.
class PesquisasDeOperacoes : public RebanhoAlteracao {
protected:
    // Keys returned by the save, so the tests compare results with these rather than with fixed
    // ids; they stay 0 until SetUp has run.
    int lote1 = 0, lote2 = 0, lote3 = 0;

    void SetUp() override
    {
        // The base fixture runs first: the connection c and the helpers animal, nro and manejo are
        // used by every step below.
        RebanhoAlteracao::SetUp();
        // Animals 1 to 6 take the helper's default arguments; animal 7 alone gets explicit ones
        // and is the only animal of batch 3.
        for (int i = 1; i <= 6; ++i)
            animal(i);
        animal(7, QString("Fêmea"), 1, 1, 11, 2);
        // Batch 1 is dated 15/05, batch 2 18/05 and batch 3 16/05, so an unfiltered search, newest
        // first, lists lote2, lote3, lote1.
        lote1 = alterar(10, 1, QDate(2024, 5, 15), {1, 2}, [](Mudanca& m) { m.sexo = "F"; });
        // Batch 2 changes only animal 3: a new birth date and breed code GI, which the detail
        // later shows as Gir against the old Nelore.
        lote2 = alterar(10, 1, QDate(2024, 5, 18), {3}, [](Mudanca& m) {
            m.nascimento = QDate(2022, 12, 24);
            m.raca = "GI";
        });
        lote3 = alterar(11, 2, QDate(2024, 5, 16), {7}, [](Mudanca& m) { m.sexo = "M"; });
        // Re-identifications: 4 -> 5, and 6 -> 2.
        c.execute("insert into reidentificacao (id, cod_propriedade, cod_proprietario, data, id_coleta) values "
                  "(1, 10, 1, '2024-05-10', 77)");
        // Unlike re-identification 1, this one has no collection id, so only row 1 is checked for
        // 77.
        c.execute("insert into reidentificacao (id, cod_propriedade, cod_proprietario, data) values (2, 10, 1, '2024-05-12')");
        // Re-identification 2 gives animal 6's old place to animal 2's number, so searching animal
        // 2's number finds it by its new number.
        reidentificar(1, 4, 5);
        reidentificar(2, 6, 2);
        // The old animal of re-identification 1 loses breed and sex, so its sheet row must show
        // empty cells.
        c.execute("update animais set raca = null, sexo = null where nro_sisbov = :n", {{"n", nro(4)}});
    }

    // Builds one Alteracao for the farm, producer and date, with one Mudanca per animal index
    // whose new values the callback fills. A failed save is recorded as a test failure but the id
    // is still returned, so later assertions fail on the key.
    int alterar(int propriedade, int proprietario, const QDate& data, const QList<int>& animais,
                const std::function<void(Mudanca&)>& mudar)
    {
        Alteracao a;
        a.codPropriedade = propriedade;
        a.codProprietario = proprietario;
        a.data = data;
        for (int i : animais) {
            Mudanca m;
            m.nroSisbov = nro(i);
            mudar(m);
            a.animais << m;
        }
        const Resultado r = salvarAlteracao(c, a);
        EXPECT_TRUE(r.gravado);
        return int(r.idAlteracao);
    }
    void reidentificar(int id, int antigo, int novo)
    {
        // Every pair is dated 10/05/2024 whatever its header says, and carries both numbers and
        // both management numbers of the two animals.
        c.execute("insert into reidentificacao_animais (reidentificacao_id, data_reidentificacao, sisbov_antigo, "
                  "sisbov_novo, manejo_antigo, manejo_novo) values (:id, '2024-05-10', :a, :n, :ma, :mn)",
                  {{"id", id}, {"a", nro(antigo)}, {"n", nro(novo)}, {"ma", manejo(antigo)}, {"mn", manejo(novo)}});
    }

    // Reads one column of every row of DM->QryPesquisa in dataset order, so comparisons check the
    // order of the result as well as its content. Batch searches key on ID_ALTERACAO;
    // re-identification searches pass "ID".
    static QList<int> chaves(const QString& campo = "ID_ALTERACAO")
    {
        QList<int> out;
        Dataset* q = DM->QryPesquisa;
        for (int r = 0; r < q->recordCount(); ++r)
            out << q->valueAt(r, q->fieldByName(campo).index()).toInt();
        return out;
    }
    // Uses the displayed text, so numbers are compared with texto(nro(i)) as the grid shows them,
    // not as stored integers.
    static QStringList textos(Dataset* q, const QString& campo)
    {
        QStringList out;
        for (int r = 0; r < q->recordCount(); ++r)
            out << q->displayTextAt(r, q->fieldByName(campo).index());
        return out;
    }
};

TEST_F(PesquisasDeOperacoes, ChangeSearchMainRoadAndItsSheet)
{
    Tfrm_AnimaisPesquisaAlteracoes f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QString("Pesquisa de Alterações de Animais"));
    // Typed in lower case; the box holds it in upper case, and the name part matches only ANA's
    // batches.
    digitar(controlePorNome<QLineEdit>(&f, QString("Proprietário")), "an");
    EXPECT_EQ(f.edtProprietario->text(), "AN");
    clicar(controle<QPushButton>(&f, "btnBuscar"));
    EXPECT_EQ(chaves(), (QList<int>{lote2, lote1})) << "ANA's batches, newest first";
    // The first row, lote2, is current after the search: it has one animal (3), hence a count of
    // 1.
    EXPECT_EQ(DM->QryPesquisa->value("QTD_ANIMAIS").toInt(), 1);
    EXPECT_EQ(DM->QryPesquisa->value("INSCRICAO_ESTADUAL").toString(), "28.123.456-7");
    EXPECT_EQ(f.GridResultado->visibleTitles().mid(0, 4),
              (QStringList{QString("Nº"), QString("Nº Prot"), "Data", "QTD"}));
    // The animals follow the current batch, with their old and new values.
    EXPECT_EQ(textos(DM->QrySegunda, "NRO_SISBOV"), QStringList{texto(nro(3))});
    // Old and new breed descriptions both come from breed codes: Nelore as stored, Gir for the GI
    // that batch 2 saved.
    EXPECT_EQ(DM->QrySegunda->value("RACA_DESCRICAO").toString(), "Nelore");
    EXPECT_EQ(DM->QrySegunda->value("N_RACA_DESCRICAO").toString(), "Gir");
    EXPECT_EQ(DM->QrySegunda->value("N_DATA_NASC").toDate(), QDate(2022, 12, 24));
    // Row index 1 is the second row, lote1; the detail switches to its two animals, both changed
    // to sex F.
    clicarLinha(f.GridResultado, 1);
    EXPECT_EQ(textos(DM->QrySegunda, "NRO_SISBOV"), (QStringList{texto(nro(1)), texto(nro(2))}));
    EXPECT_EQ(textos(DM->QrySegunda, "N_SEXO"), (QStringList{"F", "F"}));

    // The change sheet of the current batch, read back from its PDF.
    PromptScript prompts;
    // Captures the preview the print opens; its title carries lote1 because that row became
    // current through the click above.
    Visualizacoes vis;
    clicar(controle<QPushButton>(&f, "btn_Imprimir"));
    ASSERT_EQ(vis.titulos.size(), 1);
    EXPECT_EQ(vis.titulos[0], QString("Animais do Lote de Alteração Nº %1").arg(lote1));
    const QStringList linhas = vis.texto();
    // The sheet text must list exactly batch 1's two numbers and show its farm and producer names.
    EXPECT_EQ(numerosDe(linhas), (QStringList{texto(nro(1)), texto(nro(2))}));
    EXPECT_TRUE(temLinha(linhas, "BOA VISTA")) << linhas.join("\n").toStdString();
    EXPECT_TRUE(temLinha(linhas, "ANA")) << linhas.join("\n").toStdString();
}

TEST_F(PesquisasDeOperacoes, ChangeSearchFilters)
{
    Tfrm_AnimaisPesquisaAlteracoes f;
    f.show();
    struct Case {
        const char* caso;
        std::function<void()> preencher;
        QList<int> esperados;
    };
    const Case cases[] = {
        {"no filter", [] {}, {lote2, lote3, lote1}},
        {"producer code", [&] { f.edtNProprietario->setText("2"); }, {lote3}},
        {"farm code", [&] { f.edtNPropriedade->setText("10"); }, {lote2, lote1}},
        {"registry identifier", [&] { f.edtIDSisbov->setText("555"); }, {lote3}},
        {"farm name, anywhere in it", [&] { f.edtPropriedade->setText("VIST"); }, {lote2, lote1}},
        {"whole numbers", [&] {
             // Full numbers of animals 2 and 3 span batch 1 (animals 1 and 2) and batch 2 (animal
             // 3); batch 3 does not match.
             f.edtSisbovInicial->setText(texto(nro(2)));
             f.edtSisbovFinal->setText(texto(nro(3)));
         }, {lote2, lote1}},
        {"management numbers", [&] {
             // Management numbers 3 to 7 take in animal 3 (batch 2) and animal 7 (batch 3), but
             // not animals 1 and 2.
             f.edtSisbovInicial->setText(manejo(3));
             f.edtSisbovFinal->setText(manejo(7));
         }, {lote2, lote3}},
        {"the digits before the check digit", [&] {
             // mid(6, 8) keeps the 8 characters from index 6, digits 7 to 14 of the number, and a
             // range of that one value finds animal 7's batch only.
             f.edtSisbovInicial->setText(texto(nro(7)).mid(6, 8));
             f.edtSisbovFinal->setText(texto(nro(7)).mid(6, 8));
         }, {lote3}},
        {"a filter that finds nothing", [&] { f.edtProprietario->setText("ZÉ"); }, {}},
    };
    // Every edit in the filter group is cleared before each case, so no filter of one case carries
    // into the next.
    for (const Case& k : cases) {
        for (QLineEdit* e : f.grpFiltros->findChildren<QLineEdit*>())
            e->clear();
        k.preencher();
        PromptScript prompts;   // an empty result says nothing
        f.btnBuscarClick();
        EXPECT_EQ(chaves(), k.esperados) << k.caso;
    }

    // A reversed range is searched in order and the boxes show it so.
    f.edtProprietario->clear();
    // Final below initial: the search swaps them, writes the swapped ends back into the boxes and
    // finds the same batches as the ascending management range 3 to 7.
    f.edtSisbovInicial->setText(texto(nro(7)));
    f.edtSisbovFinal->setText(texto(nro(3)));
    f.btnBuscarClick();
    EXPECT_EQ(f.edtSisbovInicial->text(), texto(nro(3)));
    EXPECT_EQ(f.edtSisbovFinal->text(), texto(nro(7)));
    EXPECT_EQ(chaves(), (QList<int>{lote2, lote3}));
    // Ends of different lengths: the message, and nothing is searched.
    f.edtSisbovFinal->setText(manejo(7));
    // A management number against a full number: the error prompt is answered and checked as the
    // error kind, and the previous result stays loaded.
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QString("Tamanhos dos Números Sisbov são Diferentes, revise!"));
    f.btnBuscarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
    EXPECT_EQ(chaves(), (QList<int>{lote2, lote3})) << "the last result stays";
}

TEST_F(PesquisasDeOperacoes, EveryAnimalOfABatchIsListedEvenWithABreedMissingFromTheList)
{
    // A fourth animal is added to lote1 directly, with new breed code ZZ, which is not among the
    // breeds.
    c.execute("insert into alteracoes_animais (id_alteracao, nro_sisbov, manejo, data_nasc, n_data_nasc, "
              "data_identificacao, n_data_identificacao, raca, n_raca, sexo, n_sexo) values (:a, :n, :m, '2023-01-10', "
              "'2023-01-10', '2023-06-01', '2023-06-01', 'NE', 'ZZ', 'M', 'M')",
              {{"a", lote1}, {"n", nro(5)}, {"m", manejo(5)}});
    Tfrm_AnimaisPesquisaAlteracoes f;
    f.show();
    f.btnBuscarClick();
    ASSERT_TRUE(DM->QryPesquisa->locate("ID_ALTERACAO", lote1));
    // Still 3: the unknown breed must not drop the animal from the count or from the detail, and
    // its description reads as the bare code.
    EXPECT_EQ(DM->QryPesquisa->value("QTD_ANIMAIS").toInt(), 3);
    EXPECT_EQ(textos(DM->QrySegunda, "NRO_SISBOV").size(), 3);
    EXPECT_EQ(textos(DM->QrySegunda, "N_RACA_DESCRICAO").last(), "ZZ");
}

TEST_F(PesquisasDeOperacoes, AReasonIsRecordedAndASentBatchKeepsItsOwn)
{
    Tfrm_AnimaisPesquisaAlteracoes f;
    f.show();
    f.btnBuscarClick();
    // locate makes lote1 the current row, the one the reason menu works on.
    ASSERT_TRUE(DM->QryPesquisa->locate("ID_ALTERACAO", lote1));
    {
        FormScript forms;
        // The reason dialog opens empty; picking the list entry containing "Anim" and pressing OK
        // stores that entry's full text.
        forms.then([](QDialog* d) {
            auto* m = qobject_cast<DialogoMotivo*>(d);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->windowTitle(), "Informe o Motivo");
            EXPECT_TRUE(m->motivo().isEmpty());
            escolherNaLista(m->boxMotivo, "Anim");
            clicar(m->btnOk);
        });
        f.mni_I1->trigger();
    }
    EXPECT_EQ(f.chaveAtual(), lote1) << "the same batch stays current";
    EXPECT_EQ(DM->QryPesquisa->value("MOTIVO").toString(), "Animais inseridos no SISBOV erroneamente");
    {
        FormScript forms;
        // Cancelling the dialog leaves the stored reason as it was.
        forms.then([](QDialog* d) { clicar(qobject_cast<DialogoMotivo*>(d)->btnCancelar); });
        f.mni_I1->trigger();
        EXPECT_EQ(DM->QryPesquisa->value("MOTIVO").toString(), "Animais inseridos no SISBOV erroneamente");
    }
    // Sent to the certifier: the reason is not changed and the user is told why.
    c.execute("update alteracoes set id_prot = 4321 where id_alteracao = :a", {{"a", lote1}});
    // Searched again so the grid picks up the protocol id written outside it; the menu then shows
    // a message naming protocol 4321 instead of the dialog, and the table keeps the old reason.
    f.btnBuscarClick();
    ASSERT_TRUE(DM->QryPesquisa->locate("ID_ALTERACAO", lote1));
    PromptScript prompts;
    prompts.answer(Prompt::Ok, QString("protocolo Nº 4321"));
    f.mni_I1->trigger();
    prompts.expectAllUsed();
    EXPECT_EQ(c.scalar("select motivo from alteracoes where id_alteracao = :a", {{"a", lote1}}).toString(),
              "Animais inseridos no SISBOV erroneamente");
}

TEST_F(PesquisasDeOperacoes, ExportsProposeTheirNames)
{
    // Both windows are PesquisaOperacoes, so one table drives the same steps on each; the factory
    // builds a fresh window per case.
    struct Case {
        std::function<PesquisaOperacoes*()> tela;
        int chave;
        QString resultado, animais;
    };
    const Case cases[] = {
        {[] { return new Tfrm_AnimaisPesquisaAlteracoes; }, lote2,
         QString("Pesquisa de Lotes de Alterações de Animais.xlsx"),
         QString("Animais do Lote de Alterações %1.xlsx").arg(lote2)},
        {[] { return new Tfrm_AnimaisPesquisaReidentificacoes; }, 2, QString("Reidentificação de Animais.xlsx"),
         QString("Animais da Reidentificação2.xlsx")},
    };
    for (const Case& k : cases) {
        // The unique_ptr deletes each window at the end of its case.
        std::unique_ptr<PesquisaOperacoes> f(k.tela());
        f->show();
        f->btnBuscarClick();
        // The current row after a search is the newest one: lote2, or re-identification 2.
        ASSERT_EQ(f->chaveAtual(), k.chave);
        FileDialogScript files;
        // Two cancels answer the two save dialogs, so nothing is written and only the proposed
        // names and caption are checked; the re-identification name has no blank before its
        // number.
        files.cancel().cancel();
        f->btnExcelResultadoListaClick();
        f->btnExcelAnimaisClick();
        ASSERT_EQ(files.shown().size(), 2u);
        EXPECT_EQ(files.shown()[0].fileName.toStdString(), k.resultado.toStdString());
        EXPECT_EQ(files.shown()[1].fileName.toStdString(), k.animais.toStdString());
        EXPECT_EQ(files.shown()[1].caption, f->windowTitle());
    }
}

TEST_F(PesquisasDeOperacoes, ReidentificationSearchAndItsSheet)
{
    Tfrm_AnimaisPesquisaReidentificacoes f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QString("Pesquisa de Reidentificações de Animais"));
    clicar(controle<QPushButton>(&f, "btnBuscar"));
    // Newest first: re-identification 2 before 1.
    EXPECT_EQ(chaves("ID"), (QList<int>{2, 1}));
    // By old number and by new number alike.
    struct Case {
        QString inicial, final_;
        QList<int> esperados;
    };
    const Case cases[] = {
        {texto(nro(4)), texto(nro(4)), {1}},   // old number of 1
        {texto(nro(2)), texto(nro(2)), {2}},   // new number of 2
        {manejo(5), manejo(6), {2, 1}},
        {manejo(1), manejo(1), {}},
    };
    // Old and new numbers of a pair both match: management 5 to 6 covers animal 5 (new in 1) and
    // animal 6 (old in 2), while animal 1 is in neither.
    for (const Case& k : cases) {
        f.edtSisbovInicial->setText(k.inicial);
        f.edtSisbovFinal->setText(k.final_);
        f.btnBuscarClick();
        EXPECT_EQ(chaves("ID"), k.esperados) << k.inicial.toStdString();
    }
    f.edtSisbovInicial->clear();
    f.edtSisbovFinal->clear();
    f.btnBuscarClick();
    // With the boxes cleared the full list returns; locate makes re-identification 1 current, so
    // QrySegunda shows its pair, 4 to 5.
    ASSERT_TRUE(DM->QryPesquisa->locate("ID", 1));
    EXPECT_EQ(DM->QryPesquisa->value("ID_COLETA").toInt(), 77);
    // The old number's animal has no breed or sex stored any more: those cells are empty.
    EXPECT_TRUE(DM->QrySegunda->value("ANTIGO_RACA").isNull());
    EXPECT_TRUE(DM->QrySegunda->value("ANTIGO_SEXO").isNull());
    // The new animal, 5, kept breed Nelore; both its description and its code are read from the
    // same detail row.
    EXPECT_EQ(DM->QrySegunda->value("NOVO_RACA").toString(), "Nelore");
    EXPECT_EQ(DM->QrySegunda->value("NOVO_RACA_CODIGO").toString(), "NE");
    EXPECT_EQ(DM->QrySegunda->value("SISBOV_NOVO").toLongLong(), nro(5));

    PromptScript prompts;
    Visualizacoes vis;
    // The sheet of re-identification 1 must list both its old and new numbers and its farm name.
    clicar(controle<QPushButton>(&f, "btn_Imprimir"));
    ASSERT_EQ(vis.titulos.size(), 1);
    EXPECT_EQ(vis.titulos[0], QString("Reidentificação de Animais Nº 1"));
    const QStringList linhas = vis.texto();
    EXPECT_EQ(numerosDe(linhas), (QStringList{texto(nro(4)), texto(nro(5))})) << linhas.join("\n").toStdString();
    EXPECT_TRUE(temLinha(linhas, "BOA VISTA"));
}

// ---- the send to the protocol and the removal of its link, against the test server -----------------------

TEST_F(PesquisasDeOperacoes, ABatchSentToTheProtocolIsUnlinkedBeforeItCanChange)
{
    // Everything below talks to the certifier database, so this guard comes first.
    TELVA_EXIGE_MYSQL();
    // A certifier database with one login; the CPF typed in the login dialog is that login's
    // digits without punctuation.
    BancoCertificadoraTeste banco("moruvela_alteracoes");
    banco.configurar("Moruvela");
    banco.adicionarLogin("529.982.247-25", "senha", "MARIA");
    // Answers the certifier choice by picking the configured name.
    auto escolher = [](QDialog* d) {
        auto* e = qobject_cast<EscolhaCertificadora*>(d);
        ASSERT_NE(e, nullptr);
        e->boxCertificadora->setCurrentIndex(e->boxCertificadora->findText("Moruvela"));
        clicar(e->btnOk);
    };
    // Fills CPF and password, and Return submits the login.
    auto logar = [](QDialog* d) {
        auto* l = qobject_cast<Tfrm_Prot_Login*>(d);
        ASSERT_NE(l, nullptr);
        QTest::keyClicks(l->edt_CPF, "52998224725");
        QTest::keyClicks(l->edt_Senha, "senha");
        QTest::keyClick(l->edt_Senha, Qt::Key_Return);
    };
    Tfrm_AnimaisPesquisaAlteracoes f;
    f.show();
    f.btnBuscarClick();
    ASSERT_TRUE(DM->QryPesquisa->locate("ID_ALTERACAO", lote1));
    int codigo = 0;
    {
        PromptScript prompts;
        FormScript forms;
        // The send opens the certifier choice, then the login, so the form answers are queued in
        // that order.
        forms.then(escolher).then(logar);
        prompts.answer(Prompt::Ok, QString("Alteração de Animais Protocolada com Sucesso!"));
        clicar(controle<QPushButton>(&f, "btn_EnviarProtocolo"));
        prompts.expectAllUsed();
        // The batch now holds the protocol id the send stored, and the grid must show that same
        // value.
        codigo = c.scalar("select id_prot from alteracoes where id_alteracao = :a", {{"a", lote1}}).toInt();
        ASSERT_GT(codigo, 0);
    }
    EXPECT_EQ(f.chaveAtual(), lote1);
    EXPECT_EQ(DM->QryPesquisa->value("ID_PROT").toInt(), codigo) << "the grid shows the protocol";
    // Two rows on the certifier side, as many as lote1 has animals.
    EXPECT_EQ(banco.contar("prot_digital_alteracoes_animais"), 2);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, QString("remova antes o vínculo com o protocolo"));
        // While the batch is linked, the reason menu refuses and tells the user to remove the link
        // first.
        f.mni_I1->trigger();
        prompts.expectAllUsed();
    }
    // The certifier drops the protocol: the link is removed and the reason can be given again.
    banco.executar("delete from prot_digital_listagem");
    {
        // Removing the protocol asks again for certifier and login, then for a confirmation
        // answered Yes.
        PromptScript prompts;
        FormScript forms;
        forms.then(escolher).then(logar);
        prompts.answer(Prompt::Yes, "Quer Remover Este Protocolo?").answer(Prompt::Ok, "Protocolo Removido!");
        clicar(controle<QToolButton>(&f, "btn_Excluir"));
        prompts.expectAllUsed();
    }
    // The link is cleared (id_prot reads 0), the batch stays current and no batch row was deleted.
    EXPECT_EQ(c.scalar("select id_prot from alteracoes where id_alteracao = :a", {{"a", lote1}}).toInt(), 0);
    EXPECT_EQ(f.chaveAtual(), lote1);
    EXPECT_EQ(c.scalar("select count(*) from alteracoes").toInt(), 3) << "the batch itself is never deleted here";
    // With the link gone the reason dialog opens again and saves a new reason.
    FormScript forms;
    forms.then([](QDialog* d) {
        escolherNaLista(qobject_cast<DialogoMotivo*>(d)->boxMotivo, "Plan");
        clicar(qobject_cast<DialogoMotivo*>(d)->btnOk);
    });
    f.mni_I1->trigger();
    EXPECT_EQ(DM->QryPesquisa->value("MOTIVO").toString(), "Planilhas preenchidas erroneamente");
}
