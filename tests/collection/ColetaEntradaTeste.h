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
#include <memory>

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

// The window on a new collection of farm 10 and producer 1 started through "Novo!", with a recorder for the
// speech.
class JanelaComColeta : public ::testing::Test {
protected:
    Fixture f;
    FbConnection& c = f.conn();
    std::unique_ptr<Tfrm_ColetaCompleta> janela;
    Gravador voz;
    int id = 0;

    Tfrm_ColetaCompleta& abrir()
    {
        f.dm();
        janela = std::make_unique<Tfrm_ColetaCompleta>();
        janela->show();
        id = iniciarPelaJanela(*janela);
        return *janela;
    }
    // The window on a new collection holding animals de..ate, read through the number box.
    Tfrm_ColetaCompleta& abrirCom(int de, int ate)
    {
        abrir();
        for (int n = de; n <= ate; ++n)
            digitarNumeroSisbov(*janela, QString::number(numero(n)));
        return *janela;
    }
    // The numbers of the collection's rows in the order they were written.
    QList<qint64> numerosNaColeta()
    {
        QList<qint64> l;
        for (const QVariantList& r : c.rows("select nro_sisbov from coleta_animais where id_coleta = :i order by id",
                                            {{"i", id}}))
            l << r.value(0).toLongLong();
        return l;
    }
};

} // namespace coleta
