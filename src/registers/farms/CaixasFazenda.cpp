#include "CaixasFazenda.h"
#include "widgets/Prompt.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <limits>

namespace CaixasFazenda {

bool inteiroCabe(QLineEdit* box, const QString& mensagem)
{
    const QString t = box->text().trimmed();
    if (t.isEmpty())
        return true;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (ok && v >= 0 && v <= std::numeric_limits<qint32>::max())
        return true;
    Prompt::error(box->window()->windowTitle(), mensagem, box->window());
    box->setFocus();
    return false;
}

void memoMaiusculas(QPlainTextEdit* memo)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        const QString t = memo->toPlainText();
        const QString u = t.toUpper();
        if (t == u)
            return;
        QTextCursor c = memo->textCursor();
        const int pos = c.position();
        // Replace the text through a cursor so the change stays one undo step.
        QTextCursor todo(memo->document());
        todo.select(QTextCursor::Document);
        todo.insertText(u);
        c = memo->textCursor();
        c.setPosition(qMin(pos, int(u.size())));
        memo->setTextCursor(c);
    });
}

void memoCarregar(QPlainTextEdit* memo, const QString& texto)
{
    QString t = texto;
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    memo->setPlainText(t);
}

QString memoTexto(const QPlainTextEdit* memo)
{
    QString t = memo->toPlainText();
    t.replace('\n', "\r\n");
    return t;
}

} // namespace CaixasFazenda
