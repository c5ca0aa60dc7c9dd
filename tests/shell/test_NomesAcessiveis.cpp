// Every screen the menu can open names each control a user acts on: screen readers read the name, and
// tests and the user-road driver find controls by it.
#include "Controles.h"
#include "ProgramFixture.h"
#include "widgets/FormRegistry.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Screens that other hands are reworking at this moment (animals, stock, lots, the shell): their unnamed
// controls are listed in the test's output instead of failing it. Empty this list once their names are in.
const QStringList kAindaSemNomes = {};

// Not a registered class: the registry opens its "not available yet" screen for it.
const char* const kTelaIndisponivel = "TelaIndisponivel";

std::vector<std::string> telas()
{
    registrarTodosFormularios();
    QStringList t = FormRegistry::registered();
    t.sort();
    std::vector<std::string> out;
    for (const QString& c : t)
        out.push_back(c.toStdString());
    out.push_back(kTelaIndisponivel);
    return out;
}

bool controleDoUsuario(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// Controls inside another control that speaks for them: a grid's headers and corner button, the typing
// line of a spin or date box. Drop-down lists and calendars are windows of their own. The typing line of
// an editable list is different: the user types into it, and a screen reader lands on it.
bool parteDeOutroControle(const QWidget* w, const QWidget* tela)
{
    if (w->window() != tela)
        return true;
    for (const QWidget* p = w->parentWidget(); p && p != tela; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
            return true;
        if (auto* c = qobject_cast<const QComboBox*>(p))
            return w != c->lineEdit();
    }
    return false;
}

QString descrever(const QWidget* w, const QWidget* tela)
{
    QStringList caminho;
    for (const QWidget* p = w->parentWidget(); p && p != tela; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            caminho.prepend(p->objectName());
    QString d = QString::fromLatin1(w->metaObject()->className()) + " \"" + w->objectName() + "\"";
    if (!caminho.isEmpty())
        d += " in " + caminho.join('/');
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->toolTip().isEmpty())
        d += " (tooltip \"" + b->toolTip() + "\")";
    return d;
}

QStringList semNome(const QWidget* tela)
{
    QStringList out;
    for (const QWidget* w : tela->findChildren<QWidget*>())
        if (controleDoUsuario(w) && !parteDeOutroControle(w, tela) && nomeLido(w).isEmpty())
            out << descrever(w, tela);
    return out;
}

} // namespace

class NomesAcessiveis : public ::testing::TestWithParam<std::string> {};

// The screen is opened as the menu opens it (shared queries closed, modal), looked at inside its
// modal loop, then closed; a chooser it opens on its own is cancelled and a question gets its default.
TEST_P(NomesAcessiveis, EveryControlOfTheScreenHasAName)
{
    ProgramFixture p;
    DM->FecharQrys();
    const QString classe = QString::fromStdString(GetParam());
    std::unique_ptr<QDialog> tela(FormRegistry::create(classe, QStringLiteral("Tela")));
    Prompt::setHandler([](Prompt::Request& r) { return r.defaultButton; });
    bool visto = false;
    QStringList faltam;
    ModalForms::setHandler([&](QDialog* f) {
        if (f == tela.get()) {
            visto = true;
            faltam = semNome(f);
        }
        f->reject();
    });
    ModalForms::exec(tela.get());
    ModalForms::setHandler({});
    Prompt::setHandler({});
    ASSERT_TRUE(visto);
    if (kAindaSemNomes.contains(classe) && !faltam.isEmpty())
        GTEST_SKIP() << "still without names:\n  " << faltam.join("\n  ").toStdString();
    EXPECT_TRUE(faltam.isEmpty()) << "controls without an accessible name:\n  " << faltam.join("\n  ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Telas, NomesAcessiveis, ::testing::ValuesIn(telas()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });
