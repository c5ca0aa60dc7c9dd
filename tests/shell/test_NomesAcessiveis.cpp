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
            faltam = controlesSemNome(f);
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
