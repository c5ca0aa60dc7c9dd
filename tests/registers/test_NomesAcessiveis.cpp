#include "ProgramFixture.h"
#include "widgets/FormRegistry.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Widgets a user acts on: boxes, buttons, lists and grids (not the parts Qt builds inside them).
bool atuavel(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QLineEdit*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
            qobject_cast<QAbstractItemView*>(p))
            return false;
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractSpinBox*>(w);
}

// What a screen reader announces for the widget.
QString nomeLido(QWidget* w)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name).trimmed() : QString();
}

} // namespace

// Every box, button, list and grid of the register screens of the stock, the animals and the lots is
// announced by a name: its label's text, or its hint for a button without text.
TEST(NomesAcessiveis, EveryWidgetAUserActsOnHasAName)
{
    ProgramFixture p;
    const char* const telas[] = {"Tfrm_AnimaisCadastro",  "Tfrm_EstoquesCadastro",   "Tfrm_EstoquesPesquisa",
                                 "Tfrm_EstoqueEditarSolicitacao", "Tfrm_FabricantesCadastro", "Tfrm_FabricantesPesquisa",
                                 "Tfrm_LoteCadastro",     "Tfrm_LoteConsulta"};
    for (const char* classe : telas) {
        std::unique_ptr<QDialog> tela(FormRegistry::create(classe));
        QStringList semNome;
        for (QWidget* w : tela->findChildren<QWidget*>())
            if (atuavel(w) && nomeLido(w).isEmpty())
                semNome << QStringLiteral("%1 (%2)").arg(w->objectName(), w->metaObject()->className());
        EXPECT_TRUE(semNome.isEmpty()) << classe << ": " << semNome.join(", ").toStdString();
    }
}
