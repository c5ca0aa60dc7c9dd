// The treatment search driven as the user does: the period it opens on, its filters, the counts of each event,
// an event edited in the treatment form and an event deleted.
#include "Controles.h"
#include "ProgramFixture.h"
#include "TratoTeste.h"
#include "treatments/Tfrm_TratoCadastro.h"
#include "treatments/Tfrm_TratoPesquisa.h"
#include "treatments/TratamentoAnimais.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/FormRegistry.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using TratoTeste::kBase;
using TratoTeste::n;

namespace {

const QDate kHoje(2024, 3, 20);

} // namespace

class TratoPesquisa : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    qint64 vermifugo = 0, vacina = 0;
    qint64 recente = 0, antigo = 0, outraFazenda = 0;
    std::unique_ptr<Tfrm_TratoPesquisa> s;

    void SetUp() override
    {
        Clock::setFixed(QDateTime(kHoje, QTime(10, 0)));
        TratoTeste::produtoresEFazendas(c);
        TratoTeste::animais(c, kBase, 6);
        TratoTeste::animais(c, kBase + 50, 1, 1, 2, 11);
        vermifugo = TratoTeste::produto(c, "VERMIFUGO", 30);
        vacina = TratoTeste::produto(c, "VACINA", 5);
        // Three animals with two products, 10 days ago; one animal a year ago; one animal of the other farm.
        recente = salvar(10, 1, kHoje.addDays(-10), {n(0), n(1), n(2)}, {vermifugo, vacina});
        antigo = salvar(10, 1, QDate(2023, 3, 1), {n(4)}, {vermifugo});
        outraFazenda = salvar(11, 2, QDate(2024, 2, 1), {sisbovCompleto(kBase + 50)}, {vacina});
    }
    void TearDown() override { Clock::setFixed({}); }

    qint64 salvar(int propriedade, int produtor, const QDate& data, const QList<qint64>& animais,
                  const QList<qint64>& produtos)
    {
        return TratamentoAnimais::salvar(c, TratoTeste::evento(animais, produtos, data, propriedade, produtor));
    }

    void abrir()
    {
        DM->FecharQrys();
        s.reset(qobject_cast<Tfrm_TratoPesquisa*>(FormRegistry::create("Tfrm_TratoPesquisa")));
        ASSERT_TRUE(s);
        s->show();
        s->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    }

    QList<qint64> eventos() const
    {
        QList<qint64> out;
        const Dataset* q = DM->QryPesquisa;
        if (q->active())
            for (int i = 0; i < q->recordCount(); ++i)
                out << q->valueAt(i, q->fieldByName("ID").index()).toLongLong();
        return out;
    }
};

// The period opens on the first and last treatment dates; each filter keeps the events it names, and numbers
// find the events holding them (SISBOV numbers typed backwards are put in order, management numbers are not).
TEST_F(TratoPesquisa, EachFilterKeepsTheEventsItNames)
{
    abrir();
    EXPECT_EQ(s->windowTitle(), "Trato Sanitário - Pesquisa");
    EXPECT_EQ(s->edtDataInicio->date(), QDate(2023, 3, 1));
    EXPECT_EQ(s->edtDataFim->date(), kHoje.addDays(-10));
    const QDate inicio = s->edtDataInicio->date();
    const QDate fimTodos(2024, 12, 31);
    struct Caso {
        const char* nome;
        std::function<void()> filtrar;
        QList<qint64> esperado;
    };
    const Caso casos[] = {
        {"no filter", [] {}, {recente, outraFazenda, antigo}},
        {"producer code", [&] { digitar(s->edtNProprietario, "2"); }, {outraFazenda}},
        {"part of the producer's name", [&] { digitar(s->edtProprietario, "AN"); }, {recente, antigo}},
        {"farm code", [&] { digitar(s->edtNPropriedade, "10"); }, {recente, antigo}},
        {"farm identifier", [&] { digitar(s->edtIDSisbov, "555"); }, {outraFazenda}},
        {"part of the farm's name", [&] { digitar(s->edtPropriedade, "OUT"); }, {outraFazenda}},
        {"a period", [&] { s->edtDataInicio->setDate(QDate(2024, 1, 1)); }, {recente, outraFazenda}},
        {"SISBOV numbers",
         [&] { digitar(s->edtSisbovInicial, QString::number(n(2))); digitar(s->edtSisbovFinal, QString::number(n(4))); },
         {recente, antigo}},
        {"SISBOV numbers backwards",
         [&] { digitar(s->edtSisbovInicial, QString::number(n(4))); digitar(s->edtSisbovFinal, QString::number(n(3))); },
         {antigo}},
        {"management numbers", [&] { digitar(s->edtSisbovInicial, "000104"); digitar(s->edtSisbovFinal, "000150"); },
         {outraFazenda, antigo}},
        {"management numbers backwards",
         [&] { digitar(s->edtSisbovInicial, "000150"); digitar(s->edtSisbovFinal, "000104"); }, {}},
        {"part of the numbers", [&] { digitar(s->edtSisbovInicial, "0100"); digitar(s->edtSisbovFinal, "0104"); },
         {recente, antigo}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        for (QLineEdit* e : {s->edtNProprietario, static_cast<QLineEdit*>(s->edtProprietario), s->edtNPropriedade,
                             s->edtIDSisbov, s->edtPropriedade, s->edtSisbovInicial, s->edtSisbovFinal})
            e->clear();
        s->edtDataInicio->setDate(inicio);
        s->edtDataFim->setDate(fimTodos);
        k.filtrar();
        clicar(s->btnBuscar);
        EXPECT_EQ(eventos(), k.esperado);
    }
    const QList<qint64> ultimo = eventos();
    ASSERT_FALSE(ultimo.isEmpty());

    // Ends of different lengths: said, and the last result stays.
    s->edtSisbovInicial->clear();
    s->edtSisbovFinal->clear();
    digitar(s->edtSisbovInicial, "000150");
    digitar(s->edtSisbovFinal, "00010");
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Tamanhos dos Números Sisbov são Diferentes, revise!");
    clicar(s->btnBuscar);
    prompts.expectAllUsed();
    EXPECT_EQ(eventos(), ultimo);
    // Management numbers backwards stay as typed.
    s->edtSisbovFinal->clear();
    digitar(s->edtSisbovFinal, "000104");
    clicar(s->btnBuscar);
    EXPECT_TRUE(eventos().isEmpty());
    EXPECT_EQ(s->edtSisbovInicial->text(), "000150");
}

// Per event: the animals it treated, its latest end of withdrawal and the animal-and-product rows still under
// withdrawal today; below, its rows with their own ends.
TEST_F(TratoPesquisa, EachEventCountsItsAnimalsAndPendingRows)
{
    abrir();
    clicar(s->btnBuscar);
    ASSERT_TRUE(DM->QryPesquisa->locate("ID", recente));
    const Dataset* q = DM->QryPesquisa;
    EXPECT_EQ(q->fieldByName("QTD_TRATADOS").asInteger(), 3);
    EXPECT_EQ(q->fieldByName("FIM_TRATO").asDate(), kHoje.addDays(20)) << "the longest of the products";
    EXPECT_EQ(q->fieldByName("TRATOS_PENDENTES").asInteger(), 3) << "only the 30-day rows are still pending";
    EXPECT_EQ(q->fieldByName("NOME_PRO").asString(), "ANA");
    const Dataset* a = DM->QrySegunda;
    ASSERT_EQ(a->recordCount(), 6);
    EXPECT_EQ(a->fieldByName("NRO_SISBOV").asLargeInt(), n(0));
    EXPECT_EQ(a->fieldByName("NOME").asString(), "VACINA");
    EXPECT_EQ(a->fieldByName("FIM_TRATO").asDate(), kHoje.addDays(-5));
    ASSERT_TRUE(DM->QryPesquisa->locate("ID", antigo));
    EXPECT_EQ(DM->QryPesquisa->fieldByName("TRATOS_PENDENTES").asInteger(), 0);
    EXPECT_EQ(a->recordCount(), 1) << "the rows follow the selected event";
    EXPECT_EQ(s->GridTratos->visibleTitles().value(9), "Nº Total");
    EXPECT_EQ(s->GridTratos->visibleTitles().value(11), "Pendentes");
}

// "Editar" opens the event in the treatment form: its header, date and animals with their products; removing
// an animal and saving rewrites the rows under the same number, and the search shows the new count.
TEST_F(TratoPesquisa, AnEventIsEditedInTheTreatmentForm)
{
    abrir();
    clicar(s->btnBuscar);
    ASSERT_TRUE(DM->QryPesquisa->locate("ID", recente));
    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Deseja Editar o Lote de Trato Sanitário selecionado?");
    prompts.answer(Prompt::Yes, "Deseja Excluir o Animal Tratato e os Tratos que recebeu?");
    prompts.answer(Prompt::Ok, "Animal e tratamentos removidos com Sucesso!");
    prompts.answer(Prompt::Yes, "Deseja Salvar os Tratos Listados?");
    prompts.answer(Prompt::Ok, QString("no Lote de Trato Santiário Nº %1!").arg(recente));
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* f = qobject_cast<Tfrm_TratoCadastro*>(d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->edtNLote->text(), QString::number(recente));
        EXPECT_EQ(f->edtPropriedade->text(), "BOA VISTA");
        EXPECT_EQ(f->edtDataTrato->date(), kHoje.addDays(-10));
        EXPECT_FALSE(f->btnNovo->isVisible());
        EXPECT_TRUE(f->btnSalvar->isEnabled());
        EXPECT_EQ(f->MemTableAnimais->recordCount(), 3);
        EXPECT_EQ(f->MemTableTratos->recordCount(), 0) << "the product list starts empty";
        EXPECT_EQ(f->QryNumeros->recordCount(), 6);
        ASSERT_TRUE(f->MemTableAnimais->locate("NRO_SISBOV", n(1)));
        EXPECT_EQ(f->MemTableAnimaisTratos->recordCount(), 2);
        clicar(f->btnRemover);
        clicar(f->btnSalvar);
        EXPECT_FALSE(f->isVisible()) << "a saved edit closes the form";
    });
    clicar(s->btnEditar);
    prompts.expectAllUsed();
    EXPECT_EQ(forms.pending(), 0);
    const auto r = TratoTeste::linhas(c, recente);
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].value(0).toLongLong(), n(0));
    EXPECT_EQ(r[3].value(0).toLongLong(), n(2));
    ASSERT_TRUE(DM->QryPesquisa->locate("ID", recente)) << "the search ran again";
    EXPECT_EQ(DM->QryPesquisa->fieldByName("QTD_TRATADOS").asInteger(), 2);
}

// A CPF/CNPJ an older database stored with blanks around it is listed without them, and the treatment form opened
// on the event shows it so; another producer's, stored without, is listed as it is.
TEST_F(TratoPesquisa, TheCpfCnpjAndTheNirfAreShownWithoutTheBlanksAroundThem)
{
    c.execute("update PROPRIETARIOS set CPF_CGC = ' 111.444.777-35 ' where COD_PROPRIETARIO = 1");
    c.execute("update PROPRIEDADES set NIRF = ' 12345679 '");
    abrir();
    clicar(s->btnBuscar);
    const Dataset* q = DM->QryPesquisa;
    ASSERT_TRUE(DM->QryPesquisa->locate("ID", outraFazenda));
    EXPECT_EQ(q->fieldByName("CPF_CGC").asString(), "222.333.444-05");
    ASSERT_TRUE(DM->QryPesquisa->locate("ID", recente));
    EXPECT_EQ(q->fieldByName("CPF_CGC").asString(), "111.444.777-35");
    EXPECT_EQ(q->fieldByName("NIRF").asString(), "12345679");
    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Deseja Editar o Lote de Trato Sanitário selecionado?");
    FormScript forms;
    forms.then([&](QDialog* d) {
        auto* f = qobject_cast<Tfrm_TratoCadastro*>(d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->edtCGC->text(), "111.444.777-35");
        d->reject();
    });
    clicar(s->btnEditar);
    EXPECT_EQ(forms.pending(), 0);
}

// "Excluir" removes the selected event with its rows, after asking with No as the default.
TEST_F(TratoPesquisa, AnEventIsDeletedWithItsRows)
{
    abrir();
    clicar(s->btnBuscar);
    ASSERT_TRUE(DM->QryPesquisa->locate("ID", recente));
    {
        PromptScript prompts;
        prompts.answer(Prompt::No, "Deseja Excluir o Lote de Trato Sanitário?");
        clicar(s->btnExcluir);
        EXPECT_EQ(prompts.shown().at(0).defaultButton, Prompt::No);
    }
    EXPECT_EQ(eventos().size(), 3);
    {
        PromptScript prompts;
        prompts.answer(Prompt::Yes, "Deseja Excluir o Lote de Trato Sanitário?");
        prompts.answer(Prompt::Ok, "Lote de Trato Sanitário Excluído com Sucesso!");
        clicar(s->btnExcluir);
        prompts.expectAllUsed();
        // What was done: the event's number and its rows.
        EXPECT_EQ(prompts.shown().at(1).text,
                  QString("Lote de Trato Sanitário Excluído com Sucesso!\r\n\r\nLote Nº %1\r\nTratos excluídos: 6\r\n"
                          "Animais tratados no lote: 3")
                      .arg(recente));
        EXPECT_EQ(prompts.shown().at(1).kind, Prompt::Kind::Information);
    }
    EXPECT_EQ(eventos(), (QList<qint64>{outraFazenda, antigo}));
    EXPECT_EQ(c.scalar("select count(*) from TRAT_LOTES_ANIMAIS where ID_LOTE_TRATAMENTO = :e", {{"e", recente}}).toInt(), 0);
}

// An event another user deleted while the list showed it: nothing is deleted, the user is told so and why (no
// success), and the list drops it. The other events keep their rows.
TEST_F(TratoPesquisa, AnEventAnotherUserDeletedFirstIsNotReportedAsDeleted)
{
    abrir();
    clicar(s->btnBuscar);
    ASSERT_TRUE(DM->QryPesquisa->locate("ID", recente));
    {
        FbConnection outro;
        outro.setParams(c.params());
        outro.open();
        TratamentoAnimais::excluir(outro, recente);
    }
    PromptScript prompts;
    prompts.answer(Prompt::Yes, "Deseja Excluir o Lote de Trato Sanitário?");
    prompts.answer(Prompt::Ok, QString("Nada foi excluído: o Lote de Trato Sanitário Nº %1 não existe mais, outro "
                                       "usuário já o excluiu.")
                                   .arg(recente));
    clicar(s->btnExcluir);
    prompts.expectAllUsed();
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[1].kind, Prompt::Kind::Warning);
    EXPECT_FALSE(prompts.shown()[1].text.contains("Sucesso"));
    EXPECT_EQ(eventos(), (QList<qint64>{outraFazenda, antigo}));
    EXPECT_EQ(c.scalar("select count(*) from TRAT_LOTES_ANIMAIS").toInt(), 2);
}

// With no event at all the period boxes show the engine's day zero, and a search finds nothing.
TEST(TratoPesquisaVazia, NoEventsOpenOnDayZero)
{
    ProgramFixture p;
    DM->FecharQrys();
    std::unique_ptr<QDialog> d(FormRegistry::create("Tfrm_TratoPesquisa"));
    auto* s = qobject_cast<Tfrm_TratoPesquisa*>(d.get());
    ASSERT_NE(s, nullptr);
    s->show();
    EXPECT_EQ(s->edtDataInicio->date(), QDate(1899, 12, 30));
    EXPECT_EQ(s->edtDataFim->date(), QDate(1899, 12, 30));
    clicar(s->btnBuscar);
    EXPECT_TRUE(DM->QryPesquisa->isEmpty());
}
