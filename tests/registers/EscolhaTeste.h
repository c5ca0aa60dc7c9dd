#pragma once
// Answering the choosers a screen opens, as the user does: the wanted row, then "Selecionar"; or Esc.
#include "Seams.h"
#include "core/TDM.h"
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// The next chooser closes on the row whose `coluna` holds `valor`; a null `valor` closes it with Esc.
inline FormScript::Action escolherLinha(const QString& coluna, const QVariant& valor)
{
    return [coluna, valor](QDialog* d) {
        if (valor.isNull()) {
            QTest::keyClick(d, Qt::Key_Escape);
            if (d->isVisible())
                d->reject();
            return;
        }
        if (!DM->QryConsulta->locate(coluna, valor)) {
            ADD_FAILURE() << "the chooser " << d->metaObject()->className() << " has no " << coluna.toStdString()
                          << " " << valor.toString().toStdString();
            d->reject();
            return;
        }
        QTest::mouseClick(d->findChild<QPushButton*>("btnSelecionar"), Qt::LeftButton);
    };
}
