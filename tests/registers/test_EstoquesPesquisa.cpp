/*
 * Tests the tag-stock search screen. SetUp loads a fixed set of rows into ANIMAIS and SOLICITACAO.
 * Each test then drives Tfrm_EstoquesPesquisa and reads back what the shared DM->QryPesquisa
 * holds. listadas turns the query's rows into offsets from kBase so expected lists stay short.
 * limpar empties every filter before a case, so no filter carries over from the case before. The
 * tests cover the filters, the animal columns and request header that follow the current row, the
 * producer chooser, and a search driven by key and mouse events.
 */
#include "test_EstoqueComum.h"
#include "ControlesTeste.h"
#include "registers/stock/Tfrm_EstoquesPesquisa.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace estoque;

class EstoquesPesquisa : public ::testing::Test {
protected:
    ProgramFixture p;
    // p is declared before c, so it is built first and its connection exists when c binds to it.
    FbConnection& c = p.conn();

    // Request 800 (farm 10, producer 1): tags 0-3 in stock, 4 in use by an animal that has since
    // moved to farm 20 and producer 2, 5 cancelled. Request 900 (farm 20, producer 2): tags 1000-1002
    // in stock. Tag 2000 belongs to request 950, which has no request row.
    void SetUp() override
    {
        cadastrarVinculos(c);
        // Inserts one ANIMAIS row for kBase + deslocamento. MANEJO is the six characters from
        // position 8 of the complete number's decimal text. Breed, sex, dates and status are
        // filled only when animal is true and are null otherwise.
        auto tag = [&](int deslocamento, int propriedade, int proprietario, const char* utilizado, int solicitacao,
                       bool animal = false) {
            const qint64 n = sisbovCompleto(kBase + deslocamento);
            c.execute("insert into ANIMAIS (NRO_SISBOV, MANEJO, COD_PROPRIEDADE, COD_PROPRIETARIO, UTILIZADO, "
                      "SOLICITACAO, RACA, SEXO, DATA_NASC, DATA_INCLUSAO, STATUS) values (:N, :M, :P, :O, :U, :S, :R, "
                      ":X, :D, :I, :ST)",
                      {{"N", n},
                       {"M", QString::number(n).mid(8, 6)},
                       {"P", propriedade},
                       {"O", proprietario},
                       {"U", utilizado},
                       {"S", solicitacao},
                       {"R", animal ? QVariant("AN") : QVariant()},
                       {"X", animal ? QVariant("Macho") : QVariant()},
                       {"D", animal ? QVariant(QDate(2020, 5, 1)) : QVariant()},
                       {"I", animal ? QVariant(QDate(2020, 9, 1)) : QVariant()},
                       {"ST", animal ? QVariant(1) : QVariant()}});
        };
        // Tag 0 carries animal data although in stock (left from a registration undone): not shown.
        tag(0, 10, 1, "CERT", 800, true);
        // Tags 1-3 are plain stock of request 800.
        for (int i = 1; i < 4; ++i)
            tag(i, 10, 1, "CERT", 800);
        // Tag 4's own row says farm 20 and producer 2, while its request 800 belongs to farm 10
        // and producer 1. The cases below show that the filters and the header go by the request.
        tag(4, 20, 2, "USO", 800, true);
        // Tag 5 is the only cancelled tag.
        tag(5, 10, 1, "CANC", 800);
        for (int i = 1000; i < 1003; ++i)
            tag(i, 20, 2, "CERT", 900);
        // Request 950 gets no SOLICITACAO row, so tag 2000 tests a missing request header.
        tag(2000, 10, 1, "CERT", 950);
        // Inserts a SOLICITACAO row whose range ends are stored as complete numbers, like the
        // tags.
        auto pedido = [&](int numero, int propriedade, int proprietario, int primeiro, int ultimo, int qtd, int uso,
                          int canc, int cert) {
            c.execute("insert into SOLICITACAO (SOLICITACAO, DATA_SOLICITACAO, COD_PROPRIEDADE, COD_PROPRIETARIO, "
                      "SISBOV_INICIAL, SISBOV_FINAL, QTD_AUTORIZADA, QTD_USO, QTD_CANCELADA, QTD_CERTIFICADORA) values "
                      "(:S, '2021-03-05', :P, :O, :I, :F, :Q, :U, :C, :CE)",
                      {{"S", numero},
                       {"P", propriedade},
                       {"O", proprietario},
                       {"I", sisbovCompleto(kBase + primeiro)},
                       {"F", sisbovCompleto(kBase + ultimo)},
                       {"Q", qtd},
                       {"U", uso},
                       {"C", canc},
                       {"CE", cert}});
        };
        // The counts match the tags: 6 authorised = 1 in use (tag 4) + 1 cancelled (tag 5) + 4
        // with the certifier (tags 0-3).
        pedido(800, 10, 1, 0, 5, 6, 1, 1, 4);
        pedido(900, 20, 2, 1000, 1002, 3, 0, 0, 3);
    }

    // The tags listed, as offsets from the base, in the order shown.
    static QList<int> listadas()
    {
        QList<int> out;
        Dataset* q = DM->QryPesquisa;
        // An inactive query gives an empty list, so an expected {} also holds when the search
        // never opened the query.
        if (!q->active())
            return out;
        // Reads the tag number by column index instead of moving the current row, so the header
        // boxes are not changed while listing.
        const int col = q->fieldByName("NRO_SISBOV").index();
        for (int r = 0; r < q->recordCount(); ++r)
            out << int(q->valueAt(r, col).toLongLong() / 10 - kBase);
        return out;
    }

    static void limpar(Tfrm_EstoquesPesquisa& s)
    {
        // The cast gives the braced list a single element type, which the range-for needs to
        // deduce it.
        for (QLineEdit* e : {s.edtNProprietario, s.edtCGC, static_cast<QLineEdit*>(s.edtProprietario), s.edtNPropriedade,
                             s.edtIDSisbov, s.edtPropriedade, s.edtSisbovInicial, s.edtSisbovFinal, s.edtSolicitacao})
            e->clear();
        // Index 0 is the no-state choice, as the "no filter" case, which lists every tag, shows.
        s.BoxSituacao->setCurrentIndex(0);
    }
};

TEST_F(EstoquesPesquisa, FiltersByRequestProducerFarmRangeAndState)
{
    Tfrm_EstoquesPesquisa s;
    s.show();
    EXPECT_EQ(s.windowTitle(), "Pesquisa Estoque de Brincos");
    EXPECT_EQ(s.BoxSituacao->currentText(), "Todos");
    const QString n1 = QString::number(sisbovCompleto(kBase + 1));
    const QString n1001 = QString::number(sisbovCompleto(kBase + 1001));
    struct Case {
        const char* what;
        std::function<void(Tfrm_EstoquesPesquisa&)> filtrar;
        QList<int> tags;
    } cases[] = {
        {"no filter", [](auto&) {}, {0, 1, 2, 3, 4, 5, 1000, 1001, 1002, 2000}},
        {"producer code: the request's producer, the moved animal included",
         [](auto& s) { s.edtNProprietario->setText("1"); }, {0, 1, 2, 3, 4, 5}},
        {"CPF/CNPJ contains", [](auto& s) { s.edtCGC->setText("456.789"); }, {0, 1, 2, 3, 4, 5}},
        {"producer name: the moved animal's new owner does not bring it",
         [](auto& s) { s.edtProprietario->setText("MARIA"); }, {1000, 1001, 1002}},
        {"farm code", [](auto& s) { s.edtNPropriedade->setText("20"); }, {1000, 1001, 1002}},
        {"farm identifier", [](auto& s) { s.edtIDSisbov->setText("1234567"); }, {0, 1, 2, 3, 4, 5}},
        {"farm name contains", [](auto& s) { s.edtPropriedade->setText("SANTA"); }, {1000, 1001, 1002}},
        {"producer and farm of different requests", [](auto& s) {
             // Producer 1 owns request 800 and farm 20 holds request 900, so no request meets
             // both. Tag 4 stays out too, even though its own row has farm 20.
             s.edtNProprietario->setText("1");
             s.edtNPropriedade->setText("20");
         }, {}},
        {"whole numbers in reverse order",
         [&](auto& s) {
             s.edtSisbovInicial->setText(n1001);
             s.edtSisbovFinal->setText(n1);
         },
         {1, 2, 3, 4, 5, 1000, 1001}},
        {"management numbers", [](auto& s) {
             // Six-digit ends are matched as management numbers; here they pick tags 2-5.
             s.edtSisbovInicial->setText("001002");
             s.edtSisbovFinal->setText("001005");
         }, {2, 3, 4, 5}},
        {"eight digits before the check digit", [](auto& s) {
             // Eight-digit ends are matched against the digits before the check digit, so 1004 is
             // the last tag and 5 is left out.
             s.edtSisbovInicial->setText("00001002");
             s.edtSisbovFinal->setText("00001004");
         }, {2, 3, 4}},
        {"request", [](auto& s) { s.edtSolicitacao->setText("950"); }, {2000}},
        {"in use", [](auto& s) { s.BoxSituacao->setCurrentIndex(1); }, {4}},
        {"available", [](auto& s) { s.BoxSituacao->setCurrentIndex(2); }, {0, 1, 2, 3, 1000, 1001, 1002, 2000}},
        {"cancelled", [](auto& s) { s.BoxSituacao->setCurrentIndex(3); }, {5}},
        {"producer and available", [](auto& s) {
             s.edtNProprietario->setText("1");
             s.BoxSituacao->setCurrentIndex(2);
         }, {0, 1, 2, 3}},
    };
    for (const Case& k : cases) {
        // Resets every filter, so each case is judged on its own filter only.
        limpar(s);
        k.filtrar(s);
        PromptScript prompts;   // no message, not even for an empty result
        s.btnBuscarClick();
        EXPECT_EQ(listadas(), k.tags) << k.what;
    }

    // The swapped ends are shown in the boxes.
    limpar(s);
    s.edtSisbovInicial->setText(n1001);
    s.edtSisbovFinal->setText(n1);
    s.btnBuscarClick();
    EXPECT_EQ(s.edtSisbovInicial->text(), n1);
    EXPECT_EQ(s.edtSisbovFinal->text(), n1001);

    // Ends of different lengths stop the search before anything is opened.
    limpar(s);
    s.edtSisbovInicial->setText("001002");
    s.edtSisbovFinal->setText("00001004");
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Tamanhos dos Números Sisbov são Diferentes, revise!");
    s.btnBuscarClick();
    prompts.expectAllUsed();
    // The message's caption is the screen's title.
    EXPECT_EQ(prompts.shown()[0].title, "Pesquisa Estoque de Brincos");
    EXPECT_FALSE(DM->QryPesquisa->active());
}

// Breed, sex, dates and status show for tags in use only; the request's header follows the current tag
// and is empty for a tag whose request has no request row.
TEST_F(EstoquesPesquisa, AnimalColumnsForTagsInUseAndTheRequestHeader)
{
    Tfrm_EstoquesPesquisa s;
    s.show();
    // With no filter every tag is listed, so each case below can be located.
    s.btnBuscarClick();
    Dataset* q = DM->QryPesquisa;
    // The header boxes are named "cab" plus the column and sit inside grpSolicitacao.
    auto cabecalho = [&](const char* coluna) {
        return s.grpSolicitacao->findChild<QLineEdit*>(QString("cab") + coluna)->text();
    };
    struct Case {
        int tag;
        QVariantList animal;   // RACA, RACA_NOME, SEXO, DATA_NASC, DATA_INCLUSAO, STATUS
        const char* solicitacao;
        const char* produtor;
        const char* total;
    } cases[] = {
        {0, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, "800", "JOSE DA SILVA", "6"},
        {4, {"AN", "Aberdeen Angus", "Macho", QDate(2020, 5, 1), QDate(2020, 9, 1), "VIVO"}, "800", "JOSE DA SILVA", "6"},
        {1001, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, "900", "MARIA SOUZA", "3"},
        {2000, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, "", "", ""},
    };
    for (const Case& k : cases) {
        // locate moves the current row, and the header is expected to follow it.
        ASSERT_TRUE(q->locate("NRO_SISBOV", sisbovCompleto(kBase + k.tag))) << k.tag;
        QVariantList animal;
        for (const char* f : {"RACA", "RACA_NOME", "SEXO", "DATA_NASC", "DATA_INCLUSAO", "STATUS"})
            animal << q->fieldByName(f).value();
        EXPECT_EQ(animal, k.animal) << k.tag;
        EXPECT_EQ(cabecalho("SOLICITACAO"), k.solicitacao) << k.tag;
        EXPECT_EQ(cabecalho("NOME_PRO"), k.produtor) << k.tag;
        EXPECT_EQ(cabecalho("QTD_AUTORIZADA"), k.total) << k.tag;
    }
    ASSERT_TRUE(q->locate("NRO_SISBOV", sisbovCompleto(kBase + 4)));
    EXPECT_EQ(cabecalho("RAZAO_SOCIAL"), "BOA VISTA") << "the request's farm, not the animal's";
    // Stored as '2021-03-05' and shown as day/month/year.
    EXPECT_EQ(cabecalho("DATA_SOLICITACAO"), "05/03/2021");
}

TEST_F(EstoquesPesquisa, ProducerButtonFillsTheSixBoxes)
{
    Tfrm_EstoquesPesquisa s;
    s.show();
    s.btnBuscarClick();
    FormScript forms;
    // Scripts the chooser that the button opens to pick farm 20 and producer 2, the pair behind
    // request 900.
    escolherVinculo(forms, 20, 2);
    s.edtProprietarioClickBtn();
    EXPECT_FALSE(DM->QryPesquisa->active()) << "the shared queries are reset before the chooser";
    EXPECT_EQ((QStringList{s.edtNProprietario->text(), s.edtCGC->text(), s.edtProprietario->text(),
                           s.edtNPropriedade->text(), s.edtIDSisbov->text(), s.edtPropriedade->text()}),
              (QStringList{"2", "987.654.321-00", "MARIA SOUZA", "20", "7654321", "SANTA RITA"}));
    // The six filled boxes narrow the search to request 900's tags.
    s.btnBuscarClick();
    EXPECT_EQ(listadas(), (QList<int>{1000, 1001, 1002}));

    // Esc in the chooser leaves the boxes as they were.
    escolherVinculo(forms, 0, 0);
    s.edtProprietarioClickBtn();
    EXPECT_EQ(s.edtProprietario->text(), "MARIA SOUZA");
}

// Searched as a user would: the producer's name typed, the state chosen from the list, "Buscar..."
// clicked, then a click on a number shows the header of its request.
TEST_F(EstoquesPesquisa, MainRoadThroughTheWidgets)
{
    Tfrm_EstoquesPesquisa s;
    ativar(&s);
    // Typed in lower case, yet JOSE's requests are found.
    QTest::keyClicks(s.findChild<QLineEdit*>("edtProprietario"), "jose");
    auto* situacao = s.findChild<QComboBox*>("BoxSituacao");
    situacao->setFocus();
    QTest::keyClick(situacao, Qt::Key_Down);
    QTest::keyClick(situacao, Qt::Key_Down);
    EXPECT_EQ(situacao->currentText(), "Disponíveis");
    PromptScript prompts;
    QTest::mouseClick(s.findChild<QPushButton*>("btnBuscar"), Qt::LeftButton);
    // The available filter drops tag 4 (in use) and tag 5 (cancelled).
    EXPECT_EQ(listadas(), (QList<int>{0, 1, 2, 3})) << "typed in capitals: the stock of JOSE's requests";
    auto* grade = s.findChild<DBGrid*>("GridEstoque");
    // A click on the third row makes it current, and the header shows request 800.
    clicarLinha(grade, 2);
    EXPECT_EQ(DM->QryPesquisa->row(), 2);
    EXPECT_EQ(s.findChild<QLineEdit*>("cabSOLICITACAO")->text(), "800");
    EXPECT_EQ(s.findChild<QLineEdit*>("cabQTD_AUTORIZADA")->text(), "6");
}
