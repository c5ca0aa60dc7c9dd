// The program itself in a child process on a private X display, where the window system shows what the
// user reads in title bars.
#include "CaminhosTeste.h"
#include "Seams.h"
#include "TestDatabase.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TelaPrivada {
public:
    // Without Xvfb or xwininfo the display stays empty and the test skips.
    TelaPrivada()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xwininfo").isEmpty())
            return;
        // Display numbers start at 150 plus the process id modulo 200, so runs in parallel tend to
        // try different numbers; any number with an X lock file is skipped.
        for (int n = 150 + int(QCoreApplication::applicationPid() % 200); n < 400; ++n) {
            if (QFile::exists(QString("/tmp/.X%1-lock").arg(n)))
                continue;
            m_display = QString(":%1").arg(n);
            m_xvfb.start("Xvfb", {m_display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
            // A server counts as ready only once xwininfo lists its root window; otherwise it is
            // killed and the next number is tried.
            if (m_xvfb.waitForStarted() && waitUntil([&] { return janelas().contains("root window"); }))
                return;
            m_xvfb.kill();
            m_xvfb.waitForFinished();
        }
        // With no number working up to 399, the display is cleared so the test skips.
        m_display.clear();
    }
    ~TelaPrivada()
    {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(3000);
    }
    QString display() const { return m_display; }
    // The names of the windows as the window system has them.
    QString janelas() const
    {
        // xwininfo prints the root's window tree with each name in quotes, which the test matches
        // against the caption.
        QProcess x;
        x.start("xwininfo", {"-display", m_display, "-root", "-tree"});
        x.waitForFinished(3000);
        return QString::fromUtf8(x.readAllStandardOutput());
    }

private:
    QProcess m_xvfb;
    QString m_display;
};

} // namespace

TEST(ProgramaReal, TheMainWindowsTitleIsItsCaptionAlone)
{
    TelaPrivada tela;
    if (tela.display().isEmpty())
        GTEST_SKIP() << "no Xvfb or xwininfo on this machine";
    QTemporaryDir pasta;
    QDir().mkpath(pasta.path() + "/Banco");
    { TestDatabase modelo; }
    ASSERT_TRUE(QFile::copy(TestDatabase::templatePath(), pasta.path() + "/Banco/Banco.fdb"));
    QProcess telva;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VARNEL_HOME", pasta.path());
    env.insert("DISPLAY", tela.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    telva.setProcessEnvironment(env);
    telva.start(TELVA_EXECUTABLE, {});
    ASSERT_TRUE(telva.waitForStarted());
    QString titulo;
    static const QRegularExpression linha("\"(Telva - Versão ERAs[^\"]*)\"");
    // The result of waitUntil is not checked: if the window never appears the title stays empty
    // and the comparison below fails.
    waitUntil([&] {
        const auto m = linha.match(tela.janelas());
        if (m.hasMatch())
            titulo = m.captured(1);
        return m.hasMatch();
    }, 120000);
    // Only the title matters; the program is ended whether or not it was found.
    telva.terminate();
    telva.waitForFinished(10000);
    EXPECT_EQ(titulo.toStdString(), "Telva - Versão ERAs");
}
