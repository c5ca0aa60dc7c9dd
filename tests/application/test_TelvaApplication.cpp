// The application object has a test program of its own: a process holds one application object, and every
// other test program makes a plain QApplication.
#include "ProgramFixture.h"
#include "shell/TelvaApplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

// Fails in its event handler, as a screen's slot may.
class Falha : public QObject {
public:
    std::function<void()> lancar;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        lancar();
        return true;
    }
};

} // namespace

// An error no screen caught reaches the data module's handler (shown with MostrarErros.txt) and the program
// goes on; running out of memory is said in Portuguese like the rest.
TEST(TelvaApplication, ErrorsNoScreenCaughtReachTheHandlerAndTheProgramGoesOn)
{
    ProgramFixture programa(false);
    QFile marca(programa.pasta() + "/MostrarErros.txt");
    ASSERT_TRUE(marca.open(QIODevice::WriteOnly));
    marca.close();

    struct Case {
        const char* what;
        std::function<void()> lancar;
        const char* texto;
    } cases[] = {
        {"memory ran out", [] { throw std::bad_alloc(); }, "Não há memória suficiente para concluir a operação."},
        {"any other error", [] { throw std::runtime_error("falhou"); }, "falhou"},
    };
    for (const Case& c : cases) {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, QString::fromUtf8(c.texto));
        Falha f;
        f.lancar = c.lancar;
        QEvent e(QEvent::User);
        EXPECT_FALSE(QCoreApplication::sendEvent(&f, &e)) << c.what;
        prompts.expectAllUsed(c.what);
    }
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TelvaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
