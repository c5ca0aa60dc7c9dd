/*
 * Tests how CaixasUFMunicipio links a state box to a municipality box. Picking a state fills the
 * municipalities. Focus moves on only when the state is clicked from the open list. A stored city
 * missing from the list leaves no municipality chosen. The fixture lays both boxes and a line edit
 * out in a window that is shown and made active.
 */
#include "ProgramFixture.h"
#include "registers/CaixasUFMunicipio.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

class UFMunicipio : public ::testing::Test {
protected:
    ProgramFixture p;
    QWidget janela;
    QComboBox* uf = new QComboBox(&janela);
    QComboBox* mun = new QComboBox(&janela);
    QLineEdit* depois = new QLineEdit(&janela);
    // caixas is declared after uf and mun, so both exist when it is built; it is built before
    // SetUp, and the first test expects uf already holding 27 entries.
    CaixasUFMunicipio caixas{uf, mun};
    void SetUp() override
    {
        auto* l = new QVBoxLayout(&janela);
        l->addWidget(uf);
        l->addWidget(mun);
        l->addWidget(depois);
        janela.show();
        // The focus checks read janela.focusWidget(), and those checks rely on the window being
        // shown and active.
        QApplication::setActiveWindow(&janela);
    }
};

TEST_F(UFMunicipio, ChoosingFromTheListFillsMunicipalitiesAndMovesOn)
{
    EXPECT_EQ(uf->count(), 27);
    EXPECT_EQ(uf->currentIndex(), -1);
    uf->setFocus();
    uf->showPopup();
    QAbstractItemView* v = uf->view();
    const QModelIndex ms = v->model()->index(uf->findText("MS"), 0);
    // Clicks the centre of the MS row inside the open popup, as a user would, rather than setting
    // the index.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(ms).center());
    // The list takes the click once its popup has closed, and the focus moves on in an event of its own.
    EXPECT_TRUE(waitUntil([&] { return uf->currentText() == "MS" && janela.focusWidget() == mun; }));
    EXPECT_EQ(uf->currentText(), "MS");
    EXPECT_GT(mun->count(), 70);
    EXPECT_NE(mun->findText("DOURADOS"), -1);
    EXPECT_EQ(janela.focusWidget(), mun);
}

TEST_F(UFMunicipio, LettersTypedIntoTheClosedListKeepTheFocus)
{
    uf->setFocus();
    // Letters typed into the closed box select MS, but unlike the popup click they leave the focus
    // on uf.
    QTest::keyClicks(uf, "MS");
    EXPECT_TRUE(waitUntil([&] { return uf->currentText() == "MS" && mun->count() > 0; }));
    EXPECT_EQ(janela.focusWidget(), uf) << "the user goes on with Tab";
    EXPECT_NE(mun->findText("CAMPO GRANDE"), -1);
}

TEST_F(UFMunicipio, StoredCityNotInTheListLeavesNoChoice)
{
    // The state is set even though the city is unknown, and mun is left at index -1. The next call
    // shows that a real city is then found.
    caixas.definir("MS", "CIDADE QUE NAO EXISTE");
    EXPECT_EQ(uf->currentText(), "MS");
    EXPECT_EQ(mun->currentIndex(), -1);
    EXPECT_TRUE(mun->currentText().isEmpty());
    caixas.definir("SP", "SÃO PAULO");
    EXPECT_EQ(mun->currentText(), "SÃO PAULO");
}
