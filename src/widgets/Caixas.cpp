/*
 * Gives forms one way to build, read, write, clear and label their input boxes, whatever the
 * widget's class. The validators installed by aplicar force case and limit characters as the user
 * types. texto, definirTexto, vazia and limpar pick their behaviour with qobject_cast, in a fixed
 * order. The labelling functions make a QLabel the box's buddy and copy the label's text, without
 * its & markers or trailing colon, into the box's accessible name, which rotuloDe and
 * nomearSeFaltar read back.
 */
#include "Caixas.h"
#include "EditButton.h"
#include "MaskEdit.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QValidator>

namespace {

// Changes the case of the typed text in place, then rejects the whole edit if any character is
// outside m_allowed. An empty m_allowed lets everything through. Invalid makes the line edit
// refuse the keystroke or paste.
class CaseValidator : public QValidator {
public:
    CaseValidator(int mode, const QString& allowed, QObject* parent) : QValidator(parent), m_mode(mode), m_allowed(allowed) {}
    State validate(QString& input, int&) const override
    {
        if (m_mode == 1)
            input = input.toUpper();
        else if (m_mode == 2)
            input = input.toLower();
        if (!m_allowed.isEmpty())
            for (QChar c : input)
                if (!m_allowed.contains(c))
                    return Invalid;
        return Acceptable;
    }

private:
    int m_mode;   // 0 as typed, 1 upper, 2 lower
    QString m_allowed;
};

void aplicar(QLineEdit* e, int mode, const QString& allowed, int maxLength)
{
    // The validator is parented to the edit, so it is deleted along with it. A maxLength of 0 or
    // less keeps the edit's current limit.
    e->setValidator(new CaseValidator(mode, allowed, e));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
}

} // namespace

namespace Caixas {

void maiusculas(QLineEdit* e, int maxLength) { aplicar(e, 1, {}, maxLength); }
void minusculas(QLineEdit* e, int maxLength) { aplicar(e, 2, {}, maxLength); }
void digitos(QLineEdit* e, int maxLength) { aplicar(e, 0, QStringLiteral("0123456789"), maxLength); }
void permitidos(QLineEdit* e, const QString& chars, int maxLength, bool upper)
{
    // The allowed set is checked after the case change, so with upper set it must list upper-case
    // letters: "abc" would reject every letter.
    aplicar(e, upper ? 1 : 0, chars, maxLength);
}

void maiusculas(QComboBox* b, int maxLength)
{
    // The box must be editable before lineEdit() exists. NoInsert stops Enter from adding the
    // typed text as a new item.
    b->setEditable(true);
    b->setInsertPolicy(QComboBox::NoInsert);
    aplicar(b->lineEdit(), 1, {}, maxLength);
    // The typing line is new: it carries the name the box already has.
    b->lineEdit()->setAccessibleName(b->accessibleName());
}

QString texto(const QWidget* box)
{
    // The first class that matches decides, so MaskEdit is tried before QLineEdit. Dates come out
    // as dd/MM/yyyy, the format definirTexto parses. An unknown widget gives an empty string.
    if (auto* m = qobject_cast<const MaskEdit*>(box))
        return m->maskedText();
    if (auto* e = qobject_cast<const QLineEdit*>(box))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(box))
        return c->currentText();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(box))
        return t->toPlainText();
    if (auto* d = qobject_cast<const QDateEdit*>(box))
        return d->date().toString("dd/MM/yyyy");
    if (auto* s = qobject_cast<const QSpinBox*>(box))
        return QString::number(s->value());
    return {};
}

void definirTexto(QWidget* box, const QString& text)
{
    if (auto* m = qobject_cast<MaskEdit*>(box)) {
        m->setMaskedText(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(box)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(box)) {
        // Selects an exact match. Otherwise an editable box shows the text, and a fixed box is
        // left with nothing selected (index -1).
        const int i = c->findText(text, Qt::MatchExactly);
        if (i >= 0)
            c->setCurrentIndex(i);
        else if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(-1);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(box)) {
        t->setPlainText(text);
    } else if (auto* d = qobject_cast<QDateEdit*>(box)) {
        d->setDate(QDate::fromString(text, "dd/MM/yyyy"));
    } else if (auto* s = qobject_cast<QSpinBox*>(box)) {
        // Text that is not a number sets 0.
        s->setValue(text.toInt());
    }
}

bool vazia(const QWidget* box)
{
    // A MaskEdit answers through isBlank. Any other box counts as empty when its text is only
    // whitespace.
    if (auto* m = qobject_cast<const MaskEdit*>(box))
        return m->isBlank();
    return texto(box).trimmed().isEmpty();
}

void limpar(QWidget* box)
{
    if (auto* m = qobject_cast<MaskEdit*>(box))
        m->clear();
    else if (auto* e = qobject_cast<QLineEdit*>(box))
        e->clear();
    else if (auto* c = qobject_cast<QComboBox*>(box)) {
        // Index -1 clears the selection. An editable box also has its typed text cleared.
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->setEditText({});
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(box))
        t->clear();
    else if (auto* s = qobject_cast<QSpinBox*>(box))
        s->setValue(s->minimum());
}

QLineEdit* novaCaixa(QWidget* pai, const QString& nome, int maxLength)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QLineEdit* novaMaiuscula(QWidget* pai, const QString& nome, int maxLength)
{
    QLineEdit* e = novaCaixa(pai, nome);
    maiusculas(e, maxLength);
    return e;
}

QLineEdit* novaMinuscula(QWidget* pai, const QString& nome, int maxLength)
{
    QLineEdit* e = novaCaixa(pai, nome);
    minusculas(e, maxLength);
    return e;
}

MaskEdit* novaMascara(QWidget* pai, const QString& nome, const QString& mascara)
{
    auto* m = new MaskEdit(mascara, pai);
    m->setObjectName(nome);
    return m;
}

QDateEdit* novaData(QWidget* pai, const QString& nome)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(nome);
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
    return d;
}

QComboBox* novaLista(QWidget* pai, const QString& nome, const QStringList& itens)
{
    auto* b = new QComboBox(pai);
    b->setObjectName(nome);
    b->addItems(itens);
    return b;
}

QPushButton* novoBotao(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // Not autoDefault, so focusing the button inside a dialog does not make it the one Enter
    // presses.
    b->setAutoDefault(false);
    return b;
}

void rotular(QGridLayout* grade, const QString& rotulo, QWidget* caixa, int linha, int coluna, int colunas)
{
    // Each logical row takes two grid rows, with the label above the box: linha 3 puts the label
    // in row 6 and the box in row 7, both spanning colunas columns.
    grade->addWidget(novoRotulo(rotulo, caixa, grade->parentWidget()), linha * 2, coluna, 1, colunas);
    grade->addWidget(caixa, linha * 2 + 1, coluna, 1, colunas);
}

QLabel* novoRotulo(const QString& texto, QWidget* caixa, QWidget* pai)
{
    // With no pai, the label goes to the box's parent.
    auto* l = new QLabel(texto, pai ? pai : caixa->parentWidget());
    l->setBuddy(caixa);
    nomear(caixa, texto);
    return l;
}

QString textoDoRotulo(const QString& rotulo)
{
    // "&&" shows one "&"; a single "&" only marks the shortcut letter.
    QString nome;
    for (qsizetype i = 0; i < rotulo.size(); ++i) {
        if (rotulo.at(i) == QLatin1Char('&')) {
            if (i + 1 < rotulo.size() && rotulo.at(i + 1) == QLatin1Char('&'))
                nome += rotulo.at(++i);
            continue;
        }
        nome += rotulo.at(i);
    }
    // "&Nome:" becomes "Nome" and "P&&D" becomes "P&D". Only one trailing colon is removed.
    nome = nome.trimmed();
    if (nome.endsWith(QLatin1Char(':')))
        nome = nome.chopped(1).trimmed();
    return nome;
}

void nomear(QWidget* caixa, const QString& rotulo)
{
    const QString nome = textoDoRotulo(rotulo);
    caixa->setAccessibleName(nome);
    // A combo box's inner line edit and an EditButton's button get the same name, so each
    // focusable part is named.
    if (auto* c = qobject_cast<QComboBox*>(caixa); c && c->lineEdit())
        c->lineEdit()->setAccessibleName(nome);
    if (auto* e = qobject_cast<EditButton*>(caixa))
        e->nomearBotaoPelaCaixa(nome);
}

// The raw text of the label whose buddy is this box ("" when no label points at it).
static QString textoDoCompanheiro(const QWidget* caixa)
{
    // Searches every QLabel in the window, and the first whose buddy is this box wins.
    for (const QLabel* l : caixa->window()->findChildren<QLabel*>())
        if (l->buddy() == caixa)
            return l->text();
    return {};
}

QString rotuloDe(const QWidget* caixa)
{
    if (!caixa)
        return {};
    const QString t = textoDoCompanheiro(caixa);
    // The label's text takes priority over the accessible name. With neither, the result is empty.
    return t.isEmpty() ? caixa->accessibleName() : textoDoRotulo(t);
}

void nomearSeFaltar(QWidget* caixa, const QString& padrao)
{
    // A box that already has a name keeps it. Otherwise it is named from its buddy label's text,
    // or from padrao when there is none.
    if (!caixa || !caixa->accessibleName().isEmpty())
        return;
    const QString rotulo = textoDoCompanheiro(caixa);
    nomear(caixa, rotulo.isEmpty() ? padrao : rotulo);
}

// Chains each widget after the one before it, so Tab moves through them in list order. A single
// widget changes nothing.
void ordemTab(std::initializer_list<QWidget*> caixas)
{
    QWidget* antes = nullptr;
    for (QWidget* w : caixas) {
        if (antes)
            QWidget::setTabOrder(antes, w);
        antes = w;
    }
}

} // namespace Caixas
