/*
 * Tests the lot chooser Tfrm_LoteConsulta, which takes its filters from DM->Repasse, lists lots in
 * DM->QryConsulta, and leaves that query open on the chosen lot or closed after Esc. SetUp seeds
 * two producers on two farms, three lots, and three animals in A2, one of them dead; TearDown
 * clears the three filter strings so a later test starts unfiltered.
 */
#include "ProgramFixture.h"
#include "registers/lots/Tfrm_LoteConsulta.h"
#include "widgets/DBGrid.h"
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

class LoteConsulta : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    // Filled in SetUp from the ids each insert returns.
    int a1 = 0, a2 = 0, b1 = 0;   // producer 1 on farm 10 (a1 inactive), producer 2 on farm 11

    void SetUp() override
    {
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '222.333.444-05', 'BRUNO')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (10, 'BOA VISTA', 'PROPRIEDADE', 1234)");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (11, 'AGUA FRIA', 'PROPRIEDADE', 555)");
        auto lote = [&](int prop, int pt, const char* numero, const char* ativo) {
            return c.scalar("insert into lote (cod_propriedade, cod_proprietario, numero_lote, obs, tipo, ativo) "
                            "values (:pr, :pt, :n, 'OBS', 'Curral', :a) returning id_lote",
                            {{"pr", prop}, {"pt", pt}, {"n", numero}, {"a", ativo}})
                .toInt();
        };
        a1 = lote(10, 1, "A1", "N");
        a2 = lote(10, 1, "A2", "S");
        b1 = lote(11, 2, "B1", "S");
        // Living animals count; dead ones (status 3) do not.
        int i = 0;
        // The pre-increment gives distinct numbers ending in 11, 12 and 13; only the last has
        // status 3.
        for (int status : {1, 1, 3})
            c.execute("insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, status, id_lote) "
                      "values (:n, 1, 10, :s, :l)",
                      {{"n", 105000000000010LL + ++i}, {"s", status}, {"l", a2}});
    }
    void TearDown() override
    {
        DM->Repasse.FiltroProprietario.clear();
        DM->Repasse.FiltroPropriedade.clear();
        DM->Repasse.FiltroLoteExcluir.clear();
    }
    static QList<int> lotes()
    {
        QList<int> out;
        Dataset* q = DM->QryConsulta;
        // A closed query, as after Esc, yields an empty list instead of reading rows.
        for (int r = 0; q->active() && r < q->recordCount(); ++r)
            out << q->valueAt(r, q->fieldByName("ID_LOTE").index()).toInt();
        return out;
    }
};

TEST_F(LoteConsulta, FiltersHandedOverNarrowTheList)
{
    struct Case {
        QString proprietario, propriedade, excluir;
        QList<int> esperado;
    };
    // Ordered by farm name: AGUA FRIA before BOA VISTA; inactive lots are listed.
    const Case cases[] = {
        {"", "", "", {b1, a1, a2}},
        {"1", "", "", {a1, a2}},
        {"", "11", "", {b1}},
        {"1", "10", QString::number(a1), {a2}},
        {"2", "10", "", {}},
        {"1 or 1=1", "", "", {}},   // not a code: nothing, and never part of the SQL text
    };
    for (const Case& k : cases) {
        DM->Repasse.FiltroProprietario = k.proprietario;
        DM->Repasse.FiltroPropriedade = k.propriedade;
        DM->Repasse.FiltroLoteExcluir = k.excluir;
        Tfrm_LoteConsulta d;
        FormScript forms;
        // Selecting at once keeps the query open on the listed rows for lotes to read.
        forms.then([](QDialog* f) { qobject_cast<PadraoConsulta*>(f)->btnSelecionarClick(); });
        ModalForms::exec(&d);
        EXPECT_EQ(lotes(), k.esperado) << k.proprietario.toStdString() << "/" << k.propriedade.toStdString() << "/"
                                       << k.excluir.toStdString();
        // The non-numeric producer filter matches nothing and is never pasted into the query text.
        EXPECT_FALSE(DM->QryConsulta->sqlText().contains("1=1"));
    }
}

TEST_F(LoteConsulta, ShowsTheLotWithItsLivingAnimalsAndEscChoosesNothing)
{
    Tfrm_LoteConsulta d;
    EXPECT_EQ(d.windowTitle(), "Consulta Lotes");
    FormScript forms;
    forms.then([&](QDialog* f) {
        ASSERT_TRUE(DM->QryConsulta->locate("ID_LOTE", a2));
        // QTD is 2 for A2 because the dead animal is not counted.
        EXPECT_EQ(DM->QryConsulta->fieldByName("QTD").asInteger(), 2);
        EXPECT_EQ(DM->QryConsulta->fieldByName("RAZAO_SOCIAL").asString(), "BOA VISTA");
        EXPECT_EQ(d.Grid->visibleTitles(),
                  (QStringList{QString("Cód Lote"), "#", "Propriedade", "ID Sisbov", "#",
                               QString("Proprietário"), "CPF/CNPJ", QString("Nº Lote"),
                               QString("Observação"), "Tipo", "Qtd"}));
        // Return on the grid chooses the current record.
        QTest::keyClick(d.Grid, Qt::Key_Return);
    });
    ModalForms::exec(&d);
    ASSERT_TRUE(DM->QryConsulta->active());
    EXPECT_EQ(DM->QryConsulta->fieldByName("ID_LOTE").asInteger(), a2) << "Enter chooses the current lot";

    Tfrm_LoteConsulta esc;
    // A new step for the second dialog: Esc closes it and leaves the query closed.
    forms.then([](QDialog* f) { QTest::keyClick(f, Qt::Key_Escape); });
    ModalForms::exec(&esc);
    EXPECT_FALSE(DM->QryConsulta->active()) << "Esc leaves no choice";
}
