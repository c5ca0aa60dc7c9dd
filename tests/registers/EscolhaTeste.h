#pragma once
// Answering the choosers a screen opens, as the user does: the wanted row, then "Selecionar"; or Esc.
#include "Seams.h"
#include "core/TDM.h"
#include "registers/choosers/Tfrm_ConsultaERASxProdutor.h"
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// The next chooser closes on the row whose `coluna` holds `valor` (columns "A;B" take a list of values); a null
// `valor` closes it with Esc.
inline FormScript::Action escolherLinha(const QString& coluna, const QVariant& valor)
{
    return [coluna, valor](QDialog* d) {
        if (valor.isNull()) {
            QTest::keyClick(d, Qt::Key_Escape);
            if (d->isVisible())
                d->reject();
            return;
        }
        const QVariantList valores = valor.typeId() == QMetaType::QVariantList ? valor.toList() : QVariantList{valor};
        if (!DM->QryConsulta->locate(coluna, valores)) {
            ADD_FAILURE() << "the chooser " << d->metaObject()->className() << " has no " << coluna.toStdString()
                          << " " << valor.toString().toStdString();
            d->reject();
            return;
        }
        QTest::mouseClick(d->findChild<QPushButton*>("btnSelecionar"), Qt::LeftButton);
    };
}

// The next dialog must be the producer x farm chooser; it closes on the given pair.
inline FormScript::Action escolherProdutorPropriedade(int propriedade, int proprietario)
{
    return [propriedade, proprietario](QDialog* d) {
        ASSERT_NE(qobject_cast<Tfrm_ConsultaERASxProdutor*>(d), nullptr) << d->metaObject()->className();
        escolherLinha("COD_PROPRIEDADE;COD_PROPRIETARIO", QVariantList{propriedade, proprietario})(d);
    };
}
