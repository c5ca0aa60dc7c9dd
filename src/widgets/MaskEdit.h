#pragma once
#include <QLineEdit>

// A box with an edit mask written the way the screens write it: "(00)0000 - 0000;1;_", where "0" is a
// required digit, "9" an optional digit, "L"/"l" a letter, "A"/"a" a letter or digit, "C"/"c" any character,
// "!", ">" and "<" as usual, "\" a literal, then ";1" (literals kept in the text) and ";_" (the blank).
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);
    explicit MaskEdit(const QString& mask, QWidget* parent = nullptr);

    // Sets the mask; the box is emptied, as when the mask of a box is changed.
    void setEditMask(const QString& editMask);
    QString editMask() const { return m_mask; }
    // The text as stored: the typed characters with the mask's literals; "" when no digit or letter was typed.
    QString maskedText() const;
    // Puts a stored (formatted) text back into the box.
    void setMaskedText(const QString& text);
    bool isBlank() const;   // nothing typed (no digit)
    void clearMask() { setEditMask({}); }
    // A stored text with more characters than the mask holds is put back in this wider mask instead of
    // being cut short (a box that shows telephones and mobile numbers alike).
    void setWiderMask(const QString& editMask) { m_wider = editMask; }

    // The mask in the form the widget library takes.
    static QString toQtMask(const QString& editMask);
    // How many characters a mask takes (its digit, letter and character places).
    static int places(const QString& editMask);

private:
    QString m_mask;
    QString m_wider;
    QString m_inForce;   // the mask shown: m_mask, or m_wider while a longer text is shown
    void showMask(const QString& editMask);
};

// The masks the screens use.
namespace Mascaras {
inline const QString Telefone = QStringLiteral("(00)0000 - 0000;1;_");
inline const QString Celular = QStringLiteral("(00)00000 - 0000;1;_");
inline const QString Cep = QStringLiteral("00000 - 000;1;_");
inline const QString Cpf = QStringLiteral("000.000.000-00;1;_");
inline const QString Cnpj = QStringLiteral("00.000.000/0000-00;1;_");
inline const QString Data = QStringLiteral("!99/99/0000;1;_");
} // namespace Mascaras
