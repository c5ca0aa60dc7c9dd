#pragma once
// Driving a screen as a user does: controls found by object name or by the name a screen reader reads,
// text typed key by key, buttons and grid rows clicked with the mouse.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

// The control with this object name; the test fails (and gets null) when the screen has none.
template <class T = QWidget>
T* controle(const QWidget* tela, const QString& objeto)
{
    T* w = tela->findChild<T*>(objeto);
    if (!w)
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " named \"" << objeto.toStdString() << "\"";
    return w;
}

// The name a screen reader reads for a control: its accessible name, or a button's caption. (A name it
// would borrow from the titled frame around a box says nothing about the box, so it does not count.)
inline QString nomeLido(const QWidget* w)
{
    QString n = w->accessibleName();
    if (n.isEmpty())
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            n = QString(b->text()).remove(QLatin1Char('&'));
    return n.trimmed();
}

// Every control of this kind read by this name.
template <class T = QWidget>
QList<T*> todosPorNome(const QWidget* tela, const QString& nome)
{
    QList<T*> achados;
    for (T* w : tela->findChildren<T*>())
        if (nomeLido(w) == nome)
            achados << w;
    return achados;
}

// The only control of this kind with this name, as a screen reader user finds it.
template <class T = QWidget>
T* controlePorNome(const QWidget* tela, const QString& nome)
{
    const QList<T*> achados = todosPorNome<T>(tela, nome);
    if (achados.size() != 1) {
        ADD_FAILURE() << achados.size() << " " << T::staticMetaObject.className() << " read as \"" << nome.toStdString()
                      << "\"";
        return nullptr;
    }
    return achados.first();
}

// Puts the focus in the box and types the text; a masked box takes it from its first place.
inline void digitar(QWidget* caixa, const QString& texto)
{
    if (!caixa)
        return;
    caixa->setFocus(Qt::TabFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(caixa))
        e->home(false);
    QTest::keyClicks(caixa, texto);
}

inline void clicar(QWidget* botao)
{
    if (botao)
        QTest::mouseClick(botao, Qt::LeftButton);
}

// The button drawn inside a box (a chooser's search button).
inline void clicarBotaoDaCaixa(QLineEdit* caixa)
{
    const auto botoes = caixa ? caixa->findChildren<QToolButton*>() : QList<QToolButton*>();
    if (botoes.size() != 1) {
        ADD_FAILURE() << "the box has " << botoes.size() << " buttons inside";
        return;
    }
    clicar(botoes.first());
}

// Chooses an item of a closed drop-down list by typing its first letters, as the keyboard does.
inline void escolherNaLista(QComboBox* lista, const QString& texto)
{
    if (!lista)
        return;
    lista->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(lista, texto);
    QApplication::processEvents();
}

// Fills a screen as a user does, box by box in the order given, each found by the name it is read by:
// text is typed key by key; a closed drop-down list gets the first letters of its item.
inline void preencherPorNome(const QWidget* tela, std::initializer_list<std::pair<QString, QString>> valores)
{
    for (const auto& [nome, valor] : valores) {
        // An editable list and its typing line share the name: the list decides how it is filled.
        const QList<QComboBox*> listas = todosPorNome<QComboBox>(tela, nome);
        if (listas.size() == 1 && !listas.first()->isEditable())
            escolherNaLista(listas.first(), valor);
        else if (listas.size() == 1)
            digitar(listas.first()->lineEdit(), valor);
        else
            digitar(controlePorNome(tela, nome), valor);
    }
}

// A row read from the database, each value as text.
inline QStringList emTexto(const QVariantList& linha)
{
    QStringList out;
    for (const QVariant& v : linha)
        out << v.toString();
    return out;
}

// A click and a double-click on a row of a grid.
inline void clicarLinha(QAbstractItemView* grade, int linha)
{
    const QPoint p = grade->visualRect(grade->model()->index(linha, 0)).center();
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, p);
}

inline void duploCliqueLinha(QAbstractItemView* grade, int linha)
{
    const QPoint p = grade->visualRect(grade->model()->index(linha, 0)).center();
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, p);
}

// The controls of a screen that a user acts on and a screen reader cannot name, each described with its class,
// object name, the named widgets it sits in and its tooltip. Controls inside another control that speaks for
// them (a grid's headers, the typing line of a spin or date box) and those of other windows (drop-down lists,
// calendars) are left out; the typing line of an editable list is not: the user types into it.
inline QStringList controlesSemNome(const QWidget* tela)
{
    auto doUsuario = [](const QWidget* w) {
        return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
               qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
               qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
               qobject_cast<const QTextEdit*>(w);
    };
    auto dentroDeOutro = [tela](const QWidget* w) {
        if (w->window() != tela)
            return true;
        for (const QWidget* p = w->parentWidget(); p && p != tela; p = p->parentWidget()) {
            if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
                return true;
            if (auto* c = qobject_cast<const QComboBox*>(p))
                return w != c->lineEdit();
        }
        return false;
    };
    auto descrever = [tela](const QWidget* w) {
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
    };
    QStringList out;
    for (const QWidget* w : tela->findChildren<QWidget*>())
        if (doUsuario(w) && !dentroDeOutro(w) && nomeLido(w).isEmpty())
            out << descrever(w);
    return out;
}
