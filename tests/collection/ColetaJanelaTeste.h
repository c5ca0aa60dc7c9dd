#pragma once
// Driving the collection window as a user does: its pages by their tabs, its boxes and buttons by object name.
#include "ColetaTeste.h"
#include "Controles.h"
#include "Seams.h"
#include "collection/pages/GrupoOpcoes.h"
#include "collection/window/Tfrm_ColetaCompleta.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "registers/EscolhaTeste.h"
#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

namespace coleta {

// Clicks the tab of a page.
inline void irParaPagina(Tfrm_ColetaCompleta& w, int pagina)
{
    QTabBar* barra = w.Pages->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(pagina).center());
    QApplication::processEvents();
}

// Triggers an entry of one of the window's menus (enabled, as the user finds it).
inline void acionar(Tfrm_ColetaCompleta& w, const char* acao)
{
    QAction* a = w.findChild<QAction*>(QString::fromLatin1(acao));
    ASSERT_TRUE(a) << acao;
    ASSERT_TRUE(a->isEnabled()) << acao;
    a->trigger();
    QApplication::processEvents();
}

// Chooses an item of a group of choices by clicking it.
inline void escolher(QWidget* grupo, const QString& item)
{
    for (QRadioButton* r : grupo->findChildren<QRadioButton*>())
        if (r->text() == item) {
            QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2));
            return;
        }
    ADD_FAILURE() << "no choice " << item.toStdString() << " in " << grupo->objectName().toStdString();
}

// Clicks a check box on its box (its centre may lie past the end of a short caption).
inline void clicarCaixa(QCheckBox* caixa)
{
    if (caixa)
        QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(6, caixa->height() / 2));
}

// Types a number into a spin box over what it shows.
inline void digitarNumero(QSpinBox* s, int valor)
{
    s->setFocus(Qt::TabFocusReason);
    s->selectAll();
    QTest::keyClicks(s, QString::number(valor));
}

// The search positioned on a collection, as the collection search leaves it before opening the window.
inline void posicionarPesquisa(int idColeta)
{
    Dataset* q = DM->QryPesquisa;
    q->close();
    q->clearSql();
    q->setSql("select ID_COLETA from COLETA where ID_COLETA = :ID");
    q->setParam("ID", idColeta);
    q->open();
}

// A new collection of farm 10 and producer 1 started through "Novo!" and the producer x farm chooser.
inline int iniciarPelaJanela(Tfrm_ColetaCompleta& w)
{
    FormScript forms;
    forms.then(escolherProdutorPropriedade(10, 1));
    clicar(controle<QPushButton>(&w, "btnNovo"));
    return w.modulo()->idColeta();
}

} // namespace coleta
