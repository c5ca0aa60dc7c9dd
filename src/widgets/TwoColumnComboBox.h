#pragma once
#include <QComboBox>
#include <QStringList>

class QPainter;

// A drop-down list of lookup rows that cannot be typed into. Each item reads "code;text;" and is drawn as
// two columns (the code in a narrow one, the text beside it); the first item is a heading such as
// "Cód;Descrição;", and choosing it leaves the box with no choice.
class TwoColumnComboBox : public QComboBox {
    Q_OBJECT
public:
    // Where the two columns are drawn, in pixels from the item's left edge, and how wide the open list is.
    struct Bands {
        int codeLeft = 2, codeRight = 38;
        int textLeft = 42, textRight = 398;
        int listWidth = 400;
    };

    explicit TwoColumnComboBox(QWidget* parent = nullptr);
    // Other bands for a list whose first column holds words rather than short codes.
    void setBands(const Bands& bands);
    const Bands& bands() const { return m_bands; }

    // Replaces every item by the heading alone.
    void setHeading(const QString& code, const QString& text);
    void addRow(const QString& code, const QString& text);
    // Code of the chosen row; "" when there is no choice.
    QString code() const;
    // Chooses the row with this code; no choice (and false) when there is none.
    bool setCode(const QString& code);

    // The fields of an item text, each ended by ";" (a last field without ";" counts too).
    static QStringList fieldsOf(const QString& itemText);

    // Draws an item: fills the rectangle, then the first field clipped to the band from 2 to 38 pixels
    // and the second to the band from 42 to 398 pixels right of the rectangle's left edge, at its top.
    // A third field would start at 402, past the second band's edge, so it never shows.
    static void drawItem(QPainter* painter, const QRect& rect, const QString& itemText, const QPalette& palette,
                         bool selected, bool fill = true);
    static void drawItem(QPainter* painter, const QRect& rect, const QString& itemText, const QPalette& palette,
                         bool selected, bool fill, const Bands& bands);

    // A choice of the heading (index 0) becomes no choice (index -1); any other index stays.
    static void clearHeadingChoice(QComboBox* box);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Bands m_bands;
};
