#include "MaskEdit.h"

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

MaskEdit::MaskEdit(const QString& mask, QWidget* parent) : QLineEdit(parent) { setEditMask(mask); }

QString MaskEdit::toQtMask(const QString& editMask)
{
    if (editMask.isEmpty())
        return {};
    const QStringList parts = editMask.split(';');
    const QString body = parts.value(0);
    const QString blank = parts.size() >= 3 && !parts[2].isEmpty() ? parts[2].left(1) : QStringLiteral("_");
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        switch (c.unicode()) {
        case '0': out += '9'; break;          // required digit
        case '9': out += '0'; break;          // optional digit
        case 'L': out += 'A'; break;          // required letter
        case 'l': out += 'a'; break;
        case 'A': out += 'N'; break;          // required letter or digit
        case 'a': out += 'n'; break;
        case 'C': out += 'X'; break;          // required character
        case 'c': out += 'x'; break;
        case '>': out += '>'; break;
        case '<': out += '<'; break;
        case '!': break;                      // blank trimming: not needed here
        case '\\':
            if (i + 1 < body.size()) {
                const QChar n = body.at(++i);
                if (qtSpecial.contains(n))
                    out += '\\';
                out += n;
            }
            break;
        default:
            if (qtSpecial.contains(c))
                out += '\\';
            out += c;
            break;
        }
    }
    return out + ";" + blank;
}

int MaskEdit::places(const QString& editMask)
{
    const QString body = editMask.split(';').value(0);
    int n = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body.at(i) == QLatin1Char('\\'))
            ++i;   // the next character is a literal
        else if (QStringLiteral("09LlAaCc").contains(body.at(i)))
            ++n;
    }
    return n;
}

void MaskEdit::showMask(const QString& editMask)
{
    m_inForce = editMask;
    setInputMask(toQtMask(editMask));
}

void MaskEdit::setEditMask(const QString& editMask)
{
    m_mask = editMask;
    showMask(editMask);
    clear();
}

bool MaskEdit::isBlank() const
{
    for (QChar c : text())
        if (c.isLetterOrNumber())
            return false;
    return true;
}

QString MaskEdit::maskedText() const
{
    if (m_inForce.isEmpty())
        return text();
    if (isBlank())
        return {};
    // The typed characters in their places, literals kept, untyped places as blanks.
    QString shown = displayText();
    const QStringList parts = m_inForce.split(';');
    const QChar blank = parts.size() >= 3 && !parts[2].isEmpty() ? parts[2].at(0) : QChar('_');
    shown.replace(blank, ' ');
    return shown.trimmed().isEmpty() ? QString() : shown;
}

void MaskEdit::setMaskedText(const QString& text)
{
    if (m_mask.isEmpty()) {
        setText(text);
        return;
    }
    // Only the typed characters go in; the mask puts its literals back.
    QString typed;
    for (QChar c : text)
        if (c.isLetterOrNumber())
            typed += c;
    const bool longer = !m_wider.isEmpty() && typed.size() > places(m_mask);
    const QString& mask = longer ? m_wider : m_mask;
    if (mask != m_inForce)
        showMask(mask);
    setText(typed);
}
