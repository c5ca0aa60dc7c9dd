#pragma once
// Reading animals through the collection window: a recorder in place of the speaker, and typing a number.
#include "ColetaJanelaTeste.h"
#include "collection/entry/CamposAnimalColeta.h"
#include "collection/pages/ComponentesColeta.h"
#include "collection/pages/PaginaColeta.h"
#include "collection/pages/PaginaConfiguracoes.h"
#include "collection/entry/Speaker.h"
#include "collection/entry/Tfrm_ColetaCadastro.h"
#include "widgets/MaskEdit.h"
#include <QComboBox>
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

// The registration dialog filled in as the operator does: born 10/01/2023, identified 01/03/2024, a male.
inline void preencherCadastro(Tfrm_ColetaCadastro* f)
{
    ASSERT_NE(f, nullptr);
    f->campos->edtNascimento->setMaskedText("10/01/2023");
    f->campos->SincronizarIdade("Data");
    f->campos->definirIdentificacao(QDate(2024, 3, 1));
    f->campos->cbSexo->setCurrentIndex(0);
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
    QList<qint64> numerosNaColeta() { return coleta::numerosNaColeta(c, id); }
};

} // namespace coleta
