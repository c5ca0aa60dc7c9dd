// Moving animals between two lots, driven through the screen's widgets.
#include "ControlesTeste.h"
#include "EscolhaTeste.h"
#include "ProgramFixture.h"
#include "RebanhoLotes.h"
#include "registers/lots/ListasLote.h"
#include "registers/lots/Tfrm_LoteMovimentar.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using R = RebanhoLotes;

class LoteMovimentar : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    RebanhoLotes herd{c};
    Tfrm_LoteMovimentar f;

    void SetUp() override
    {
        Clock::setFixed(QDateTime(R::base(), QTime(10, 0)));
        // L2 holds F1 and F2 besides L1's two animals in L1.
        for (qint64 n : {R::F1, R::F2})
            c.execute("update animais set id_lote = :l where nro_sisbov = :n", {{"l", herd.l2}, {"n", n}});
        ativar(&f);
    }
    void TearDown() override { Clock::setFixed({}); }

    void clicar(const char* nome) { QTest::mouseClick(f.findChild<QPushButton*>(nome), Qt::LeftButton); }
    void divisao(int i)
    {
        auto* rb = f.findChild<QRadioButton*>(QString("rbDivisao%1").arg(i));
        QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(6, rb->height() / 2));
    }
    // "Novo!": farm 10, then the origin and the destination lot, each announced first.
    void novo(const QVariant& origem, const QVariant& destino, PromptScript& prompts)
    {
        prompts.answer(Prompt::Ok, QString("Agora na próxima tela, escolhe o lote de ORIGEM dos animais."));
        if (!origem.isNull())
            prompts.answer(Prompt::Ok, QString("Agora na próxima tela, escolhe o lote de DESTINO dos animais."));
        FormScript forms;
        forms.then(escolherLinha("COD_PROPRIEDADE", 10)).then(escolherLinha("ID_LOTE", origem));
        if (!origem.isNull())
            forms.then([&](QDialog* d) {
                EXPECT_FALSE(DM->QryConsulta->locate("ID_LOTE", origem)) << "the origin lot is not offered again";
                EXPECT_FALSE(DM->QryConsulta->locate("ID_LOTE", herd.l9)) << "nor a lot of another farm";
                escolherLinha("ID_LOTE", destino)(d);
            });
        clicar("btnNovo");
        EXPECT_EQ(forms.pending(), 0);
        ativar(&f);
    }
    static QList<qint64> numeros(const Dataset* t)
    {
        QList<qint64> out;
        for (const Lotes::Animal& a : ListasLote::animais(*t))
            out << a.nroSisbov;
        return out;
    }
};

// Origin L1 and destination L2; one animal each way, then saved: each move names its former lot.
TEST_F(LoteMovimentar, MainRoadMovesAnimalsBothWays)
{
    PromptScript prompts;
    novo(herd.l1, herd.l2, prompts);
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].title, QString("Lotes - Movimentação"));
    EXPECT_EQ(f.lblLote1->text(), QString("%1 # L1 - PASTO DO RIO").arg(herd.l1));
    EXPECT_EQ(f.lblLote2->text(), QString("%1 # L2 - CURRAL NOVO").arg(herd.l2));
    EXPECT_EQ(numeros(f.MemTableLote1), (QList<qint64>{R::L1A, R::L1B}));
    EXPECT_EQ(numeros(f.MemTableLote2), (QList<qint64>{R::F1, R::F2}));
    EXPECT_TRUE(f.grpVincular->isEnabled());
    EXPECT_TRUE(f.btnSalvar->isEnabled()) << "active before any move";
    EXPECT_FALSE(f.grpCabecalho->isEnabled());

    clicarLinha(f.GridLote1, 1);
    clicar("btnSelecionar");
    clicarLinha(f.GridLote2, 0);
    clicar("btnVoltar");
    EXPECT_EQ(numeros(f.MemTableLote1), (QList<qint64>{R::L1A, R::F1}));
    EXPECT_EQ(numeros(f.MemTableLote2), (QList<qint64>{R::F2, R::L1B}));

    prompts.answer(Prompt::Ok, "Animais Alocados com Sucesso!");
    clicar("btnSalvar");
    prompts.expectAllUsed();
    EXPECT_EQ(R::movimentos(c), (QList<QVariantList>{
                                    {herd.l2, herd.l1, R::F1, QString::number(R::F1).mid(8, 6), R::base(), QVariant()},
                                    {herd.l1, herd.l2, R::L1B, QString::number(R::L1B).mid(8, 6), R::base(), QVariant()}}));
    EXPECT_EQ(R::loteDe(c, R::F1).toInt(), herd.l1);
    EXPECT_EQ(R::loteDe(c, R::L1B).toInt(), herd.l2);
    EXPECT_EQ(R::loteDe(c, R::L1A).toInt(), herd.l1);
    EXPECT_TRUE(f.btnNovo->isEnabled());
    EXPECT_TRUE(f.MemTableLote1->isEmpty());
}

// Only animals that end up on the other side are moves: there and back again is none, and a save with
// none writes nothing and still reports success.
TEST_F(LoteMovimentar, OnlyAnimalsThatChangedSideAreWritten)
{
    PromptScript prompts;
    novo(herd.l1, herd.l2, prompts);
    divisao(2);   // Fêmeas, every age: the two of L2 over to L1 and back
    clicar("btnVoltar");
    EXPECT_EQ(numeros(f.MemTableLote1), (QList<qint64>{R::L1A, R::L1B, R::F1, R::F2}));
    clicar("btnSelecionar");   // L1B is a female as well
    EXPECT_EQ(numeros(f.MemTableLote1), QList<qint64>{R::L1A});
    EXPECT_EQ(numeros(f.MemTableLote2), (QList<qint64>{R::L1B, R::F1, R::F2}));
    EXPECT_EQ(f.movimentos().size(), 1);
    EXPECT_EQ(f.movimentos()[0].nroSisbov, R::L1B);
    divisao(0);
    clicarLinha(f.GridLote2, 0);
    clicar("btnVoltar");
    EXPECT_TRUE(f.movimentos().isEmpty());
    prompts.answer(Prompt::Ok, "Animais Alocados com Sucesso!");
    clicar("btnSalvar");
    prompts.expectAllUsed();
    EXPECT_TRUE(R::movimentos(c).isEmpty());
}

// A failure in the middle of the save leaves every animal in its lot and the lists on the screen.
TEST_F(LoteMovimentar, AFailureInTheMiddleLeavesEveryAnimalInItsLot)
{
    PromptScript prompts;
    novo(herd.l1, herd.l2, prompts);
    divisao(1);
    clicar("btnSelecionar");   // L1A is the only male
    divisao(2);
    clicar("btnVoltar");
    R::falharNoMovimentoDe(c, R::F2);
    prompts.answer(Prompt::Ok);
    clicar("btnSalvar");
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown().back().kind, Prompt::Kind::Error);
    EXPECT_TRUE(R::movimentos(c).isEmpty());
    for (qint64 n : {R::L1A, R::L1B})
        EXPECT_EQ(R::loteDe(c, n).toInt(), herd.l1);
    for (qint64 n : {R::F1, R::F2})
        EXPECT_EQ(R::loteDe(c, n).toInt(), herd.l2);
    EXPECT_EQ(f.movimentos().size(), 3);
    EXPECT_TRUE(f.btnSalvar->isEnabled());
}

// Cancelling either lot choice returns to idle.
TEST_F(LoteMovimentar, CancellingALotChoiceReturnsToIdle)
{
    for (bool naOrigem : {true, false}) {
        PromptScript prompts;
        if (naOrigem)
            novo({}, {}, prompts);
        else
            novo(herd.l1, QVariant(), prompts);
        prompts.expectAllUsed();
        EXPECT_TRUE(f.btnNovo->isEnabled()) << naOrigem;
        EXPECT_FALSE(f.btnSalvar->isEnabled()) << naOrigem;
        EXPECT_FALSE(f.grpVincular->isEnabled()) << naOrigem;
        EXPECT_TRUE(f.MemTableLote1->isEmpty()) << naOrigem;
        EXPECT_TRUE(f.lblLote1->text().isEmpty()) << naOrigem;
    }
}
