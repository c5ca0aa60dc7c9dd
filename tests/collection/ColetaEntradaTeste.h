#pragma once
// Reading animals through the collection window: a recorder in place of the speaker, and typing a number.
#include "ColetaJanelaTeste.h"
#include "collection/ComponentesColeta.h"
#include "collection/PaginaColeta.h"
#include "collection/PaginaConfiguracoes.h"
#include "collection/Speaker.h"
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <QTest>

namespace coleta {

// Lists every text spoken while it lives.
class Gravador : public Speaker {
public:
    Gravador() { Speaker::instalar(this); }
    ~Gravador() override { Speaker::instalar(nullptr); }
    void falar(const QString& texto) override { falados << texto; }
    QStringList falados;
};

// Ticks or unticks a check box by clicking it when it is not as wanted.
inline void marcar(QCheckBox* caixa, bool on)
{
    ASSERT_NE(caixa, nullptr);
    if (caixa->isChecked() != on)
        clicarCaixa(caixa);
    ASSERT_EQ(caixa->isChecked(), on) << caixa->objectName().toStdString();
}

// Types the text into the number box and presses Enter.
inline void digitarNumeroSisbov(Tfrm_ColetaCompleta& w, const QString& texto)
{
    QLineEdit* e = w.Page0Coleta->edtNumeroSisbov;
    e->setFocus();
    e->clear();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Return);
}

inline int linhasDaColeta(FbConnection& c, int id)
{
    return c.scalar("select count(*) from coleta_animais where id_coleta = :i", {{"i", id}}).toInt();
}

} // namespace coleta
