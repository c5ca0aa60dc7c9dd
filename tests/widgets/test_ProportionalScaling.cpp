#include "data/Dataset.h"
#include "widgets/DBGrid.h"
#include "widgets/ProportionalScaling.h"
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window laid out for 400 x 200: a label with a font of its own, a button with a minimum height, a grid.
struct Janela {
    QWidget w;
    QLabel* grande = new QLabel("Peso", &w);
    QPushButton* botao = new QPushButton("Balança", &w);
    DBGrid* grade = new DBGrid(&w);
    QVBoxLayout* lay = new QVBoxLayout(&w);
    Janela()
    {
        QFont f = grande->font();
        f.setPointSizeF(20);
        grande->setFont(f);
        botao->setMinimumHeight(30);
        lay->setSpacing(6);
        lay->setContentsMargins(10, 10, 10, 10);
        lay->addWidget(grande);
        lay->addWidget(botao);
        lay->addWidget(grade);
    }
};

} // namespace

TEST(ProportionalScaling, ScalesFontsControlsAndLayoutsFromTheDesignedSizes)
{
    Janela j;
    const qreal base = j.w.font().pointSizeF();
    const int linha = j.grade->verticalHeader()->defaultSectionSize();
    ProportionalScaling s(&j.w, QSize(400, 200));
    EXPECT_DOUBLE_EQ(s.factorFor(QSize(800, 600)), 2.0) << "the smaller ratio";
    EXPECT_DOUBLE_EQ(s.factorFor(QSize(600, 100)), 0.5);

    for (qreal k : {2.0, 1.5, 1.0}) {
        SCOPED_TRACE(k);
        s.apply(k);   // each scaling starts from the designed sizes, not from the last one
        EXPECT_NEAR(j.w.font().pointSizeF(), base * k, 0.01);
        EXPECT_NEAR(j.grande->font().pointSizeF(), 20 * k, 0.01);
        EXPECT_EQ(j.botao->minimumHeight(), qRound(30 * k));
        EXPECT_EQ(j.lay->spacing(), qRound(6 * k));
        EXPECT_EQ(j.lay->contentsMargins().left(), qRound(10 * k));
        EXPECT_EQ(j.grade->verticalHeader()->defaultSectionSize(), qRound(linha * k));
        EXPECT_DOUBLE_EQ(j.grade->widthScale(), k);
    }

    // The window's size sets the factor, but never past what the screen holds.
    j.w.show();
    j.w.resize(600, 300);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(s.factor(), 1.5);
    EXPECT_EQ(j.botao->minimumHeight(), 45);
    const qreal tela = s.factorFor(j.w.screen()->availableGeometry().size());
    j.w.resize(j.w.screen()->availableGeometry().size() * 3);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(s.factor(), tela);
}
