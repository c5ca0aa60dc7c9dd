// The collection chooser: its options, "Ocultar Vazias", the hand-over filters, the animals of the current
// collection, and choosing or cancelling through the keyboard.
#include "RebanhoPesquisa.h"
#include "registers/choosers/Tfrm_ColetaConsulta.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

using R = RebanhoPesquisa;

class ColetaConsulta : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    RebanhoPesquisa herd{c};
    // Both collections below share animal A3, so each filter case shows how one animal counts in
    // two collections.
    int c5 = 0, c6 = 0;   // farm 10: C5 with a dead and a living animal, C6 with the dead one only

    void SetUp() override
    {
        // Fixes the program clock at 10:00 on the herd's base date, so results that depend on the
        // date don't change from day to day. TearDown clears it.
        Clock::setFixed(QDateTime(RebanhoPesquisa::base(), QTime(10, 0)));
        // Inserts an open ('A') collection for farm 10 and producer 1, with qtd equal to the
        // number of animals given. It takes the new id from the returning clause and adds one
        // coleta_animais row per animal.
        auto coleta = [&](const char* data, QList<qint64> animais) {
            const int id = c.scalar("insert into coleta (data, cod_propriedade, cod_proprietario, status, qtd) "
                                    "values (:d, 10, 1, 'A', :q) returning id_coleta",
                                    {{"d", QDate::fromString(data, Qt::ISODate)}, {"q", int(animais.size())}})
                               .toInt();
            for (qint64 n : animais)
                c.execute("insert into coleta_animais (id_coleta, nro_sisbov) values (:c, :n)", {{"c", id}, {"n", n}});
            return id;
        };
        c5 = coleta("2023-12-01", {R::A3, R::A2});
        c6 = coleta("2023-11-01", {R::A3});
    }
    void TearDown() override
    {
        // The Repasse filters are program-wide state read by the chooser, so clearing them keeps
        // one test's hand-over from reaching the next.
        DM->Repasse.FiltroProprietario.clear();
        DM->Repasse.FiltroPropriedade.clear();
        DM->Repasse.FiltroColetaOpcoes.clear();
        Clock::setFixed({});
    }

    // Shows the chooser, lets `enquanto` look at it, and closes it choosing the current row.
    void mostrar(const std::function<void(Tfrm_ColetaConsulta&)>& enquanto = {})
    {
        Tfrm_ColetaConsulta d;
        FormScript forms;
        // The script runs once the modal dialog is in its loop. Pressing Select at the end closes
        // it with whatever row is current, so every call leaves a chosen collection behind.
        forms.then([&](QDialog*) {
            if (enquanto)
                enquanto(d);
            d.btnSelecionarClick();
        });
        ModalForms::exec(&d);
    }
    // Reads QryConsulta by field index in list order, and gives an empty list when the query is
    // not active, as after Esc.
    static QList<QPair<int, int>> coletas()   // (ID_COLETA, QTD_ANIMAIS) in the order listed
    {
        QList<QPair<int, int>> out;
        Dataset* q = DM->QryConsulta;
        for (int r = 0; q->active() && r < q->recordCount(); ++r)
            out << qMakePair(q->valueAt(r, q->fieldByName("ID_COLETA").index()).toInt(),
                             q->valueAt(r, q->fieldByName("QTD_ANIMAIS").index()).toInt());
        return out;
    }
    // Same for QrySegunda, the animals of the collection current in QryConsulta.
    static QList<qint64> animais()
    {
        QList<qint64> out;
        Dataset* q = DM->QrySegunda;
        for (int r = 0; q->active() && r < q->recordCount(); ++r)
            out << q->valueAt(r, q->fieldByName("NRO_SISBOV").index()).toLongLong();
        return out;
    }
};

TEST_F(ColetaConsulta, OptionsAndFiltersChooseTheCollectionsListed)
{
    struct Caso {
        const char* nome;
        QString proprietario, propriedade, opcoes;
        QList<QPair<int, int>> esperado;   // newest first
    };
    // Worked reading of the cases: with no options, C3 and C4 are absent, as the next test
    // explains. ";Vivos;" counts only living animals: C5 drops from 2 to 1, C6 vanishes because
    // its one animal is dead, and herd.c2 rises to 2. "Vivos;" without the leading semicolon still
    // counts the living but hides nothing, so C6 stays with 0. A producer code that is not a
    // number gives an empty list, not a wider one.
    const Caso casos[] = {
        {"open and not empty, every farm", "", "", "",
         {{herd.c2, 1}, {herd.c1, 2}, {c5, 2}, {c6, 1}}},
        {"none of its animals communicated", "", "", ";SemComunicado;", {{herd.c2, 1}, {c5, 2}, {c6, 1}}},
        {"with a living animal, counting the living", "", "", ";Vivos;", {{herd.c2, 2}, {herd.c1, 2}, {c5, 1}}},
        {"both, among other words", "", "", ";Entradas;SemComunicado;Vivos;", {{herd.c2, 2}, {c5, 1}}},
        {"'Vivos;' alone counts the living without hiding any", "", "", "Vivos;",
         {{herd.c2, 2}, {herd.c1, 2}, {c5, 1}, {c6, 0}}},
        {"unknown words do nothing", "", "", ";Saidas;", {{herd.c2, 1}, {herd.c1, 2}, {c5, 2}, {c6, 1}}},
        {"producer handed over", "2", "", "", {}},
        {"farm handed over", "", "10", ";SemComunicado;", {{herd.c2, 1}, {c5, 2}, {c6, 1}}},
        {"a code that is no number lists nothing", "1 or 1=1", "", "", {}},
    };
    for (const Caso& k : casos) {
        DM->Repasse.FiltroProprietario = k.proprietario;
        DM->Repasse.FiltroPropriedade = k.propriedade;
        DM->Repasse.FiltroColetaOpcoes = k.opcoes;
        // Each case opens and closes a fresh chooser, so the filters set just above are read on
        // show.
        mostrar();
        EXPECT_EQ(coletas(), k.esperado) << k.nome;
    }
}

TEST_F(ColetaConsulta, OcultarVaziasHidesEmptyCollectionsUntilUnticked)
{
    // The empty C4 and the cancelled C3 are not offered; unticking the box brings C4 (never C3).
    mostrar([&](Tfrm_ColetaConsulta& d) {
        EXPECT_TRUE(d.chkOcultarVazias->isChecked());
        EXPECT_FALSE(DM->QryConsulta->locate("ID_COLETA", herd.c4));
        // Clicking 5 pixels in at mid-height hits the box's indicator, so the tick changes through
        // the widget and its handler requeries.
        QTest::mouseClick(d.chkOcultarVazias, Qt::LeftButton, {}, QPoint(5, d.chkOcultarVazias->height() / 2));
        EXPECT_FALSE(d.chkOcultarVazias->isChecked());
        EXPECT_TRUE(DM->QryConsulta->locate("ID_COLETA", herd.c4));
        EXPECT_FALSE(DM->QryConsulta->locate("ID_COLETA", herd.c3));
    });
}

TEST_F(ColetaConsulta, AnimalsOfTheCurrentCollectionNotYetCommunicatedThere)
{
    mostrar([&](Tfrm_ColetaConsulta& d) {
        // Moving the master row makes QrySegunda follow it, so animais() reads the collection just
        // located.
        ASSERT_TRUE(DM->QryConsulta->locate("ID_COLETA", herd.c1));
        EXPECT_EQ(animais(), (QList<qint64>{R::A2})) << "A1 is in a communication of C1";
        ASSERT_TRUE(DM->QryConsulta->locate("ID_COLETA", herd.c2));
        EXPECT_EQ(animais(), (QList<qint64>{R::A1, R::A2})) << "A1's communication was of another collection";
        EXPECT_EQ(d.GridAnimais->visibleTitles(),
                  (QStringList{"Coleta", "Nº Sisbov", "Raça", "Sexo", "Cadastrado", "Nascimento", "Idade", "Peso"}));
        ASSERT_TRUE(DM->QrySegunda->locate("NRO_SISBOV", R::A2));
        // IDADE is computed by the query in months, which is why the clock is pinned in SetUp.
        EXPECT_EQ(DM->QrySegunda->fieldByName("IDADE").asInteger(), 13) << "months to today, as the database counts";
        const QModelIndex i = d.GridAnimais->model()->index(DM->QrySegunda->row(), 1);
        // Each insert shifts later positions, so the digits come out grouped 2, 2, 4 and 6 with
        // two spaces between groups, then " - " and the rest.
        EXPECT_EQ(i.data().toString(), QString::number(R::A2).insert(2, "  ").insert(6, "  ").insert(12, "  ").insert(20, " - "))
            << "the number shown grouped";
    });
    // After the dialog the chosen collection's animals stay, no longer following the list.
    EXPECT_EQ(DM->QryConsulta->fieldByName("ID_COLETA").asInteger(), herd.c2);
    // Once the dialog closes, the detail is cut from the master, so moving QryConsulta to its
    // first row below leaves C2's animals in place.
    EXPECT_EQ(DM->QrySegunda->masterSource(), nullptr);
    DM->QryConsulta->first();
    EXPECT_EQ(animais(), (QList<qint64>{R::A1, R::A2}));
}

// An animal's sex an older database stored with blanks around it is listed as its word.
TEST_F(ColetaConsulta, AnimalsShowASexStoredWithBlanksAroundItAsItsWord)
{
    // Stores the sex with a blank on each side, the way an older database might.
    c.execute("update animais set sexo = ' Fêmea ' where nro_sisbov = :n", {{"n", R::A2}});
    mostrar([&](Tfrm_ColetaConsulta&) {
        ASSERT_TRUE(DM->QryConsulta->locate("ID_COLETA", herd.c2));
        const Dataset* q = DM->QrySegunda;
        ASSERT_TRUE(q->active());
        QStringList sexos;
        for (int r = 0; r < q->recordCount(); ++r)
            sexos << q->valueAt(r, q->fieldByName("SEXO").index()).toString();
        EXPECT_EQ(sexos, (QStringList{"Macho", QStringLiteral("Fêmea")}));   // A1 as stored, A2 without the blanks
    });
}

TEST_F(ColetaConsulta, EnterChoosesAndEscapeCancels)
{
    Tfrm_ColetaConsulta d;
    EXPECT_EQ(d.windowTitle(), "Consulta de Coletas");
    FormScript forms;
    forms.then([&](QDialog*) {
        EXPECT_EQ(d.Grid->visibleTitles(),
                  (QStringList{"Coleta", "#", "Propriedade", "ID Sisbov", "#", "Proprietário", "Data", "QTD"}));
        // The list opens on the newest collection, so Down then Return chooses the second newest,
        // herd.c1.
        QTest::keyClick(d.Grid, Qt::Key_Down);
        QTest::keyClick(d.Grid, Qt::Key_Return);
    });
    ModalForms::exec(&d);
    ASSERT_TRUE(DM->QryConsulta->active());
    EXPECT_EQ(DM->QryConsulta->fieldByName("ID_COLETA").asInteger(), herd.c1) << "the second newest";

    Tfrm_ColetaConsulta esc;
    // The same script object queues the next step, here for the second dialog.
    forms.then([](QDialog* f) { QTest::keyClick(f, Qt::Key_Escape); });
    ModalForms::exec(&esc);
    EXPECT_FALSE(DM->QryConsulta->active()) << "Esc leaves no choice";
    // Escape also leaves the detail unlinked, the same as after a choice.
    EXPECT_EQ(DM->QrySegunda->masterSource(), nullptr);
}
