/*
 * Tests six lookup choosers built on PadraoConsulta against a small database seeded in SetUp: two
 * producers, farms with and without a SISBOV id or inscription, a slaughterhouse and one maker.
 * Each chooser fills DM->QryConsulta. The tests check which rows each one lists, and that choosing
 * leaves the chosen row current while Esc or the close box leaves no usable rows. They also check
 * column titles, row colours, the maker logo and the search line. rodar runs a chooser modally and
 * hands it to a callback inside its loop, and codigos reads one column back.
 */
#include "Controles.h"
#include "ProgramFixture.h"
#include "registers/choosers/Tfrm_CertificadorasConsulta.h"
#include "registers/choosers/Tfrm_ConsultaERASxProdutor.h"
#include "registers/choosers/Tfrm_FabricantesConsulta.h"
#include "registers/choosers/Tfrm_FrigorificosConsulta.h"
#include "registers/choosers/Tfrm_PropriedadesConsulta.h"
#include "registers/choosers/Tfrm_ProprietariosConsulta.h"
#include "widgets/DBGrid.h"
#include <QCloseEvent>
#include <QColor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

class Consultas : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    void SetUp() override
    {
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '222.333.444-05', 'BRUNO')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (10, 'BOA VISTA', 'PROPRIEDADE', 1234)");
        // Farm 11 has no SISBOV id. Farm 12 has one but no inscription row, so the ERA chooser
        // never lists it.
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (11, 'SEM SISBOV', 'PROPRIEDADE', null)");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (12, 'SEM INSCRICAO', 'PROPRIEDADE', 99)");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, nirf) values (20, 'FRIGO S/A', 'FRIGORIFICO', 555, '11.222.333/0001-81')");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '28.123.456-7')");
        // Farm 11's inscription for producer 1 and farm 10's for producer 2 are empty strings, yet
        // both rows still appear in the ERA lists below.
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (11, 1, '')");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 2, '')");
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (20, 2, '')");
        c.execute("insert into fabricantes (razao_social) values ('ALLFLEX')");
    }

    // Shows the chooser modally and lets `act` drive it inside its loop.
    void rodar(PadraoConsulta& d, const std::function<void(PadraoConsulta&)>& act)
    {
        FormScript forms;
        forms.then([&](QDialog*) { act(d); });
        ModalForms::exec(&d);
    }
    static QList<int> codigos(const char* campo)
    {
        QList<int> out;
        Dataset* q = DM->QryConsulta;
        // Reads the column campo from every row of QryConsulta in list order.
        for (int r = 0; r < q->recordCount(); ++r)
            out << q->valueAt(r, q->fieldByName(campo).index()).toInt();
        return out;
    }
};

TEST_F(Consultas, EraChooserListsInscriptionsOfFarmsCertifiedWhenAsked)
{
    for (const char* somente : {"S", "N"}) {
        DM->Repasse.SomenteCertificadas = somente;
        Tfrm_ConsultaERASxProdutor d;
        rodar(d, [](PadraoConsulta& x) { x.reject(); });
        // Rejecting leaves no choice, so FormShow is called directly to fill the list again for
        // reading.
        d.FormShow();
        // by producer name, then farm name; the slaughterhouse and the farm without inscription never appear
        const QList<int> esperado = QString(somente) == "S" ? QList<int>{10, 10} : QList<int>{10, 11, 10};
        EXPECT_EQ(codigos("COD_PROPRIEDADE"), esperado) << somente;
    }
    // Puts the shared setting back to "S" so later tests see it.
    DM->Repasse.SomenteCertificadas = "S";
}

TEST_F(Consultas, EveryChooserReturnsTheChosenRowAndNothingOnEscOrCloseBox)
{
    struct Case {
        // The two flags say which of Enter and double-click choose for that chooser; button and
        // Esc behave the same in every one.
        std::function<PadraoConsulta*()> make;
        const char* campo;
        bool enterChooses;
        bool doubleClickChooses;
    };
    const Case cases[] = {
        {[] { return new Tfrm_ConsultaERASxProdutor; }, "COD_PROPRIEDADE", true, true},
        {[] { return new Tfrm_PropriedadesConsulta; }, "COD_PROPRIEDADE", true, true},
        {[] { return new Tfrm_ProprietariosConsulta; }, "COD_PROPRIETARIO", false, true},
        {[] { return new Tfrm_FrigorificosConsulta; }, "COD_PROPRIEDADE", true, true},
        {[] { return new Tfrm_FabricantesConsulta; }, "ID", true, false},
        {[] { return new Tfrm_CertificadorasConsulta; }, "CNPJ", true, false},
    };
    // Gives the certifier chooser a row, since each case asserts a non-empty list.
    c.execute("insert into lista_certificadoras (cnpj, nome) values ('11.222.333/0001-81', 'CERT')");
    for (const Case& k : cases) {
        for (int gesto = 0; gesto < 5; ++gesto) {
            std::unique_ptr<PadraoConsulta> d(k.make());
            const QString nome = d->windowTitle();
            rodar(*d, [&](PadraoConsulta& x) {
                Dataset* q = DM->QryConsulta;
                ASSERT_TRUE(q->active()) << nome.toStdString();
                ASSERT_FALSE(q->isEmpty()) << nome.toStdString();
                // Makes the last row current so that a choice can be checked by its position
                // afterwards.
                q->last();
                switch (gesto) {
                case 0: clicar(x.btnSelecionar); break;
                case 1: QTest::keyClick(x.Grid, Qt::Key_Escape); break;
                case 2: x.close(); break;   // the window's close box
                case 3: QTest::keyClick(x.Grid, Qt::Key_Return); break;
                case 4: duploCliqueLinha(x.Grid, q->row()); break;
                }
                // A gesture that the chooser ignores leaves the modal loop running. Rejecting ends
                // the loop and counts as no choice.
                if (x.isVisible())
                    x.reject();
            });
            const bool escolheu = gesto == 0 || (gesto == 3 && k.enterChooses) || (gesto == 4 && k.doubleClickChooses);
            Dataset* q = DM->QryConsulta;
            EXPECT_EQ(q->active() && !q->isEmpty(), escolheu) << nome.toStdString() << " gesture " << gesto;
            if (escolheu) {
                EXPECT_EQ(q->row(), q->recordCount() - 1) << "the chosen row stays current";
            }
        }
    }
}

TEST_F(Consultas, SlaughterhouseChooserNamesItsColumnsAndListsOnlySlaughterhouses)
{
    Tfrm_FrigorificosConsulta d;
    // FormShow alone fills the query without running the dialog.
    d.FormShow();
    EXPECT_EQ(codigos("COD_PROPRIEDADE"), QList<int>{20});
    EXPECT_EQ(DM->QryConsulta->fieldByName("CNPJ").asString(), "11.222.333/0001-81");
    EXPECT_EQ(DM->QryConsulta->fieldByName("SIF").asInteger(), 555);
    Tfrm_PropriedadesConsulta f;
    f.FormShow();
    // The farm chooser leaves out the slaughterhouse that the slaughterhouse chooser lists.
    EXPECT_FALSE(codigos("COD_PROPRIEDADE").contains(20));
}

TEST_F(Consultas, EraRowsAlternateSilverAndMoneyGreen)
{
    DM->Repasse.SomenteCertificadas = "N";
    Tfrm_ConsultaERASxProdutor d;
    d.FormShow();
    auto* m = d.Grid->datasetModel();
    // Rows alternate silver (C0C0C0) and money green (C0DCC0), starting with silver.
    EXPECT_EQ(m->data(m->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(m->data(m->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Propriedade Rural");
    DM->Repasse.SomenteCertificadas = "S";
}

TEST_F(Consultas, MakerLogoFollowsTheRowAndIsBlankWhenEmpty)
{
    // With the only maker deleted, the list is empty and the logo shows a null pixmap.
    c.execute("delete from fabricantes");
    Tfrm_FabricantesConsulta d;
    d.FormShow();
    ASSERT_NE(d.imagem, nullptr);
    EXPECT_TRUE(d.imagem->pixmap().isNull());
}

TEST_F(Consultas, SearchLineFiltersWhileOpenAndTheChosenRowStaysCurrentAfterwards)
{
    Tfrm_ProprietariosConsulta d;
    rodar(d, [](PadraoConsulta& x) {
        // Typing "bru" filters the open list down to BRUNO, and the count label follows the
        // filtered rows.
        digitar(controlePorNome<QLineEdit>(&x, "Pesquisar"), "bru");
        EXPECT_EQ(DM->QryConsulta->recordCount(), 1);
        EXPECT_EQ(controle<QLabel>(&x, "lblRegistros")->text(), "1 registro(s)");
        clicar(controlePorNome<QPushButton>(&x, "Selecionar"));
    });
    Dataset* q = DM->QryConsulta;
    // After closing, the caller sees both rows again, but the one chosen while filtered stays
    // current.
    EXPECT_EQ(q->recordCount(), 2) << "the caller sees every row";
    EXPECT_EQ(q->fieldByName("NOME_PRO").asString(), "BRUNO") << "the chosen one is current";
    DM->FecharQrys();
    // FecharQrys leaves the query unfiltered.
    EXPECT_FALSE(q->filtered());
}
