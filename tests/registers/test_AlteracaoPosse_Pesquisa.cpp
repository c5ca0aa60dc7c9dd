// The ownership change search and its edit screen driven through their own controls: a change built from
// the choosers, picked animals and a range, then edited, printed, deleted, searched and sent.
#include "CertificadoraTeste.h"
#include "EscolhaTeste.h"
#include "Controles.h"
#include "RebanhoTeste.h"
#include "reports/RelatorioTeste.h"
#include "registers/choosers/Tfrm_ConsultaERASxProdutor.h"
#include "registers/ownership/AlteracaoPosse.h"
#include "registers/ownership/Tfrm_AlteracaoPosse.h"
#include "registers/ownership/Tfrm_AlteracaoPosse_Pesquisa.h"
#include "registers/protocol/EscolhaCertificadora.h"
#include "registers/protocol/Tfrm_Prot_Login.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

using rebanho::numero;

class AlteracaoPossePesquisa : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();

    // Animals 1-6 alive of producer 1 on farm 10, 7 alive of producer 2 there.
    void SetUp() override
    {
        rebanho::cadastrar(c);
        for (int n = 1; n <= 6; ++n)
            rebanho::animal(c, n);
        // Animal 7 belongs to producer 2, so it never shows among producer 1's available animals.
        rebanho::animal(c, 7, 1, 10, 2);
    }

    // Picks the producer x farm pair in the chooser with its button.
    int gravar(int origem, int destino, std::initializer_list<int> ns)
    {
        // Saves straight through AlteracaoPosse::gravar, with no screen and a fixed time, and
        // returns the id of the new change. Header fields not set here keep their defaults.
        AlteracaoPosse::Cabecalho h;
        h.codPropriedade = 10;
        h.codProprietario = origem;
        h.codProprietarioDestino = destino;
        QList<qint64> l;
        for (int n : ns)
            l << numero(n);
        return AlteracaoPosse::gravar(c, h, l, QDateTime(QDate(2024, 6, 15), QTime(10, 0))).idAlteracaoPosse;
    }
    static QStringList coluna(DBGrid* g, int col)
    {
        QStringList r;
        for (int row = 0; row < g->model()->rowCount(); ++row)
            r << g->model()->index(row, col).data().toString();
        return r;
    }
    // Blanks and hyphens are stripped, so a grid number shown with separators compares with the
    // plain digits from n().
    static QStringList numerosDaGrade(DBGrid* g)
    {
        QStringList r;
        for (const QString& s : coluna(g, 0))
            r << QString(s).remove(' ').remove('-');
        return r;
    }
    // Gives animal i's full number as text, the form the grids and filters are compared with.
    static QString n(int i) { return QString::number(numero(i)); }
};

TEST_F(AlteracaoPossePesquisa, ANewChangeIsBuiltFromTheChoosersAndSaved)
{
    Tfrm_AlteracaoPosse_Pesquisa s;
    s.show();
    PromptScript prompts;
    FormScript forms;
    // Dialogs are handled in the order they open. First comes the edit screen from the search's
    // Novo button, then the origin chooser and the destination chooser, both opened by the
    // screen's own Novo.
    forms.then([&](QDialog* d) {
        auto* f = qobject_cast<Tfrm_AlteracaoPosse*>(d);
        ASSERT_NE(f, nullptr);
        // Saving stays disabled until at least one animal is picked.
        EXPECT_FALSE(f->btn_Salvar->isEnabled());
        clicar(f->btn_Novo);   // the origin chooser, then the destination chooser
        EXPECT_EQ(f->edt_Proprietario->text(), "ANA MARIA");
        EXPECT_EQ(f->edt_Propriedade->text(), "FAZENDA BOA VISTA");
        EXPECT_EQ(f->edt_ProprietarioDestino->text(), "AGROPECUARIA BOI GORDO LTDA");
        EXPECT_EQ(f->edt_CGCDestino->text(), "12.345.678/0001-95");
        EXPECT_FALSE(f->grp_Cabecalho->isEnabled());
        // Only the origin producer's living animals on the farm are offered: 1 to 6, not producer
        // 2's animal 7.
        EXPECT_EQ(numerosDaGrade(f->GridNumeros), (QStringList{n(1), n(2), n(3), n(4), n(5), n(6)}));

        // A double-click moves animal 1 from the available grid to the picked grid, and this
        // enables Save.
        duploCliqueLinha(f->GridNumeros, 0);
        EXPECT_EQ(numerosDaGrade(f->GridAnimais), QStringList{n(1)});
        EXPECT_TRUE(f->btn_Salvar->isEnabled());
        // Management numbers 3 to 5, and 1 again (already taken).
        digitar(f->edt_SisbovInicial, "000001");
        digitar(f->edt_SisbovFinal, "000005");
        clicar(f->btn_Adicionar);
        EXPECT_EQ(numerosDaGrade(f->GridAnimais), (QStringList{n(1), n(2), n(3), n(4), n(5)}));
        EXPECT_EQ(numerosDaGrade(f->GridNumeros), QStringList{n(6)});
        // Choosing by the prefix "Ven" selects the reason stored as "Venda". The justification
        // typed in lower case is stored as "VENDA DO LOTE".
        escolherNaLista(f->Box_Justificativa, "Ven");
        digitar(f->edt_Justificativa, "venda do lote");
        clicar(f->btn_Salvar);
        EXPECT_FALSE(f->isVisible()) << "the screen closes after the save";
    });
    forms.then(escolherProdutorPropriedade(10, 1)).then(escolherProdutorPropriedade(10, 2));
    // The confirmation counts the five picked animals, and its default button must be No, as
    // checked below.
    prompts.answer(Prompt::Yes, QString("Há 5 Registro(s) apto(s) para Transferir, deseja continuar?"));
    prompts.answer(Prompt::Ok, QString("Animais Salvos com Sucesso!\r\n\r\nNº do Lote de Alteração de Posse de Animais = "));
    clicar(s.btn_Novo);
    prompts.expectAllUsed();
    EXPECT_EQ(forms.pending(), 0);
    EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);

    const QList<QVariantList> h = c.rows("select id_alteracaoposse, motivo, justificativa from alteracaoposse");
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0][1].toString(), "Venda");
    EXPECT_EQ(h[0][2].toString(), "VENDA DO LOTE");
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(rebanho::proprietarioDe(c, i), 1) << i << ": the change is a record; the animals stay";
    // The search shows the new change with its animals.
    EXPECT_EQ(coluna(s.GridResultado, 0), QStringList{h[0][0].toString()});
    EXPECT_EQ(coluna(s.GridResultado, 9), QStringList{"AGROPECUARIA BOI GORDO LTDA"});
    EXPECT_EQ(numerosDaGrade(s.GridAnimais).size(), 5);
}

TEST_F(AlteracaoPossePesquisa, ADestinationOnAnotherFarmOrTheOriginAgainStartsOver)
{
    // The shared mode is set to "Adicionar" before the edit screen is built on its own, without
    // the search screen.
    DM->PesquisaModo = "Adicionar";
    // One destination is on another farm (producer 3 on farm 11) and the other is the origin
    // itself (producer 1 on farm 10). Both must bring the same warning and the same reset.
    for (const auto& [farm, producer] : {std::pair{11, 3}, std::pair{10, 1}}) {
        Tfrm_AlteracaoPosse f;
        f.show();
        PromptScript prompts;
        FormScript forms;
        forms.then(escolherProdutorPropriedade(10, 1)).then(escolherProdutorPropriedade(farm, producer));
        prompts.answer(Prompt::Ok, QString("Você deve selecionar uma PROPRIEDADE IGUAL a da origem, \rmas um "
                                                     "PRODUTOR DIFERENTE de destino!"));
        clicar(f.btn_Novo);
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].title, "Telva");
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Warning);
        EXPECT_TRUE(f.edt_Proprietario->text().isEmpty()) << "everything typed so far is discarded";
        EXPECT_EQ(f.GridNumeros->model()->rowCount(), 0);
        EXPECT_TRUE(f.btn_Novo->isEnabled());
        EXPECT_FALSE(f.btn_Salvar->isEnabled());
    }
}

TEST_F(AlteracaoPossePesquisa, EditingAddsAnimalsAndRewritesTheChange)
{
    const int id = gravar(1, 2, {1, 2});
    // Animal 1 died after the change was saved: the change still keeps it and can be saved again.
    c.execute("update animais set status = 3 where nro_sisbov = :n", {{"n", numero(1)}});
    Tfrm_AlteracaoPosse_Pesquisa s;
    s.show();
    // Searching fills the result grid, so Editar opens the only stored change.
    clicar(s.btn_Buscar);
    PromptScript prompts;
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* f = qobject_cast<Tfrm_AlteracaoPosse*>(d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->edt_NProprietario->text(), "1");
        EXPECT_EQ(f->edt_NProprietarioDestino->text(), "2");
        EXPECT_FALSE(f->grp_Cabecalho->isEnabled()) << "the header of a stored change is locked";
        EXPECT_EQ(numerosDaGrade(f->GridAnimais), (QStringList{n(1), n(2)}));
        // Animals already in the change are left out of the available grid, and the dead animal 1
        // appears only among the picked ones.
        EXPECT_EQ(numerosDaGrade(f->GridNumeros), (QStringList{n(3), n(4), n(5), n(6)}));
        // A 15-digit range whose check digits are wrong still takes the animals inside it.
        QString ate = n(3);
        // Index 14 is the last of the 15 digits. Shifting it by 5 modulo 10 turns a 7 into a 2, so
        // the range ends differ only there and cover animal 3 alone.
        ate[14] = QChar('0' + (ate.at(14).digitValue() + 5) % 10);
        digitar(f->edt_SisbovInicial, n(3));
        digitar(f->edt_SisbovFinal, ate);
        clicar(f->btn_Adicionar);
        clicar(f->btn_Salvar);
    });
    // Three animals means the two stored (dead 1 included) plus 3. The success message then shows
    // the same id, because the edit keeps its lot number.
    prompts.answer(Prompt::Yes, QString("Há 3 Registro(s)"));
    prompts.answer(Prompt::Ok, QString("= %1").arg(id));
    clicar(s.btn_Editar);
    prompts.expectAllUsed();
    EXPECT_EQ(rebanho::contar(c, "alteracaoposse"), 1);
    EXPECT_EQ(c.scalar("select count(*) from alteracaoposse_animais where id_alteracaoposse = :i", {{"i", id}}).toInt(), 3);
    EXPECT_EQ(rebanho::proprietarioDe(c, 3), 1);
    EXPECT_EQ(numerosDaGrade(s.GridAnimais), (QStringList{n(1), n(2), n(3)}));
    EXPECT_EQ(rebanho::statusDe(c, 1), 3) << "the change records; it revives nobody";
}

TEST_F(AlteracaoPossePesquisa, DeletingLeavesTheAnimalsAsTheyWereAndASentChangeOnlyOffersItsUnlinking)
{
    const QList<QStringList> antes = rebanho::animais(c);
    const int enviada = gravar(1, 2, {1});
    const int outra = gravar(1, 2, {2, 3});
    c.execute("update alteracaoposse set id_prot = 88 where id_alteracaoposse = :i", {{"i", enviada}});
    Tfrm_AlteracaoPosse_Pesquisa s;
    s.show();
    clicar(s.btn_Buscar);
    // The newest change comes first, and column 1 shows each change's protocol code, 0 when
    // unsent.
    EXPECT_EQ(coluna(s.GridResultado, 0), (QStringList{QString::number(outra), QString::number(enviada)}));
    EXPECT_EQ(coluna(s.GridResultado, 1), (QStringList{"0", "88"}));

    PromptScript prompts;
    prompts.answer(Prompt::Yes, QString("Deseja excluir a alteração de posse?Deseja continuar?"));
    prompts.answer(Prompt::Ok, QString("Alteração Nº%1\rFoi removida com sucesso!").arg(outra));
    // The delete acts on the current row, which is the newest, unsent change.
    clicar(s.btn_Excluir);
    prompts.expectAllUsed("delete");
    EXPECT_EQ(prompts.shown()[0].title, "Excluir");
    EXPECT_EQ(prompts.shown()[1].title, "Telva");
    EXPECT_EQ(rebanho::proprietarioDe(c, 2), 1);
    EXPECT_EQ(rebanho::proprietarioDe(c, 3), 1);
    EXPECT_EQ(coluna(s.GridResultado, 0), QStringList{QString::number(enviada)});

    // The sent change: neither edited nor deleted; its delete button offers to remove the link.
    prompts.answer(Prompt::Ok, QString("já foi enviada ao Protocolo Digital"));
    FormScript forms;
    // Editing a sent change only shows the message, and no form opens at all.
    clicar(s.btn_Editar);
    prompts.answer(Prompt::No, QString("Quer Remover Este Protocolo?"));
    // Answering No to the unlinking question keeps both the protocol code and the change.
    clicar(s.btn_Excluir);
    prompts.expectAllUsed("sent");
    EXPECT_EQ(forms.shownClasses(), QStringList{});
    EXPECT_EQ(rebanho::contar(c, "alteracaoposse"), 1);
    EXPECT_EQ(rebanho::proprietarioDe(c, 1), 1);

    // Unsent again, it deletes: the herd is as it was before both changes.
    c.execute("update alteracaoposse set id_prot = 0");
    clicar(s.btn_Buscar);
    // Both answers are queued without texts: one confirms the delete and one acknowledges its
    // message.
    prompts.answer(Prompt::Yes).answer(Prompt::Ok);
    clicar(s.btn_Excluir);
    // The snapshot was taken before either save, so this covers both changes.
    EXPECT_EQ(rebanho::animais(c), antes);
}

TEST_F(AlteracaoPossePesquisa, FiltersFindTheChangesOfAProducerAFarmOrAnAnimal)
{
    const int primeira = gravar(1, 2, {1, 2});
    // The second change goes the other way: producer 2 gives animal 7 back to producer 1.
    const int volta = gravar(2, 1, {7});
    Tfrm_AlteracaoPosse_Pesquisa s;
    s.show();
    struct Caso {
        const char* nome;
        std::initializer_list<std::pair<QLineEdit*, QString>> caixas;
        QList<int> esperadas;
    };
    // "boi" matches producer 2's name, so it finds only the change whose origin is producer 2. The
    // code "1" finds only producer 1's change, and "4321" matches the shared farm and so finds
    // both.
    const Caso casos[] = {
        {"none: newest first", {}, {volta, primeira}},
        {"origin producer's name", {{s.edt_Proprietario, "boi"}}, {volta}},
        {"origin producer's code", {{s.edt_NProprietario, "1"}}, {primeira}},
        {"farm's identifier", {{s.edt_IDSisbov, "4321"}}, {volta, primeira}},
        {"another farm", {{s.edt_NPropriedade, "11"}}, {}},
        {"a management number", {{s.edt_SisbovInicial, "000002"}, {s.edt_SisbovFinal, "000002"}}, {primeira}},
        {"a range of numbers given backwards", {{s.edt_SisbovInicial, n(9)}, {s.edt_SisbovFinal, n(7)}}, {volta}},
    };
    for (const Caso& k : casos) {
        // Every filter box is cleared first, so no case inherits the text of the one before.
        for (QLineEdit* e : {s.edt_NProprietario, s.edt_Proprietario, s.edt_NPropriedade, s.edt_IDSisbov,
                             s.edt_Propriedade, s.edt_SisbovInicial, s.edt_SisbovFinal})
            e->clear();
        for (const auto& [caixa, texto] : k.caixas)
            digitar(caixa, texto);
        clicar(s.btn_Buscar);
        QList<int> achadas;
        for (const QString& id : coluna(s.GridResultado, 0))
            achadas << id.toInt();
        EXPECT_EQ(achadas, k.esperadas) << k.nome;
    }
    EXPECT_EQ(s.edt_SisbovInicial->text(), n(7)) << "the range is put in order";

    PromptScript prompts;
    // The start box still holds the 15-digit number n(7) and the end gets six digits, so the
    // search refuses lengths that differ.
    prompts.answer(Prompt::Ok, QString("Tamanhos dos Números Sisbov são Diferentes, revise!"));
    s.edt_SisbovFinal->clear();
    digitar(s.edt_SisbovFinal, "000002");
    clicar(s.btn_Buscar);
    prompts.expectAllUsed();
}

TEST_F(AlteracaoPossePesquisa, PrintShowsTheSheetOfTheCurrentChange)
{
    gravar(1, 2, {1, 2});
    const int segunda = gravar(1, 2, {3});
    Tfrm_AlteracaoPosse_Pesquisa s;
    s.show();
    clicar(s.btn_Buscar);
    // Report previews are captured with their titles and text for the checks below.
    Visualizacoes vis;
    // Row 0 is the newest change, which holds only animal 3.
    clicarLinha(s.GridResultado, 0);
    clicar(s.btn_Imprimir);
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], QStringLiteral("Alteração de Posse de Animais Nº %1").arg(segunda));
    EXPECT_EQ(numerosDe(vis.texto()), QStringList{n(3)});
}

TEST_F(AlteracaoPossePesquisa, SendToTheProtocolKeepsTheCodeShownInTheGrid)
{
    TELVA_EXIGE_MYSQL();
    BancoCertificadoraTeste banco("posse");
    banco.configurar("Moruvela");
    // The login's CPF is typed below as bare digits, without the dots and dash.
    banco.adicionarLogin("111.444.777-35", "senha", "ANA MARIA");
    const int id = gravar(1, 2, {1, 2});
    Tfrm_AlteracaoPosse_Pesquisa s;
    s.show();
    clicar(s.btn_Buscar);

    PromptScript prompts;
    FormScript forms;
    // The certifier chooser opens first, then the protocol login, which is submitted with Return.
    forms.then([](QDialog* d) {
             auto* e = qobject_cast<EscolhaCertificadora*>(d);
             ASSERT_NE(e, nullptr);
             e->boxCertificadora->setCurrentIndex(e->boxCertificadora->findText("Moruvela"));
             clicar(e->btnOk);
         })
        .then([](QDialog* d) {
            auto* l = qobject_cast<Tfrm_Prot_Login*>(d);
            ASSERT_NE(l, nullptr);
            digitar(l->edt_CPF, "11144477735");
            digitar(l->edt_Senha, "senha");
            QTest::keyClick(l->edt_Senha, Qt::Key_Return);
            // If the login stays open after Return, it is rejected so the test cannot wait on it
            // forever.
            if (l->isVisible())
                l->reject();
        });
    prompts.answer(Prompt::Ok, QString("Alteração de Posse de Animais Protocolada com Sucesso!"));
    clicar(s.btn_EnviarProtocolo);
    prompts.expectAllUsed();
    const int codigo = c.scalar("select id_prot from alteracaoposse where id_alteracaoposse = :i", {{"i", id}}).toInt();
    EXPECT_GT(codigo, 0);
    // The grid shows the code the send stored, without another search.
    EXPECT_EQ(coluna(s.GridResultado, 1), QStringList{QString::number(codigo)});
    // One protocol row is written for each of the two animals in the change.
    EXPECT_EQ(banco.contar("prot_digital_alteracaoposse_animais"), 2);
    if (DM_Certificadora)
        DM_Certificadora->desconectar();
}
