#include "widgets/ModalProgress.h"
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// While a write runs, the screen behind the box takes no input, and "Cancelar" stops the routine at its
// next step.
TEST(ModalProgress, ScreenBehindTakesNoInputAndCancelStopsAtTheNextStep)
{
    QWidget tela;
    tela.show();
    ModalProgress progresso(&tela, "Cadastro de Animais", "Gravando...");
    auto* box = tela.findChild<QProgressDialog*>("ModalProgress");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);

    int passos = 0;
    for (int i = 0; i < 100 && !progresso.canceled(); ++i) {
        progresso.step(100, i);
        ++passos;
        if (i == 10) {
            // Input to the screen is blocked by the window system through the modal box.
            EXPECT_EQ(QApplication::activeModalWidget(), box);
            auto* cancelar = box->findChild<QPushButton*>("btnCancelarProgresso");
            ASSERT_NE(cancelar, nullptr);
            QTest::mouseClick(cancelar, Qt::LeftButton);
        }
    }
    EXPECT_EQ(passos, 11);
}
