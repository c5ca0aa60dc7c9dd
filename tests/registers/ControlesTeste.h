#pragma once
// Driving the register screens through their widgets, as a user would.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// Makes the screen the active window (the offscreen platform gives no activation back when a modal
// dialog closes).
inline void ativar(QWidget* tela)
{
    tela->show();
    tela->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(tela));
}

// Clicks the button inside a box (the choosers' and file boxes' button).
inline void clicarBotaoDaCaixa(QLineEdit* caixa)
{
    const QList<QToolButton*> botoes = caixa->findChildren<QToolButton*>();
    ASSERT_FALSE(botoes.isEmpty()) << caixa->objectName().toStdString();
    QTest::mouseClick(botoes.first(), Qt::LeftButton);
}

// Clicks the row's first cell in a grid.
template <class Grade>
void clicarLinha(Grade* grade, int linha)
{
    QApplication::processEvents();
    const QRect r = grade->visualRect(grade->model()->index(linha, 0));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
}
