#include "TwoColumnComboBox.h"
#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

class TwoColumnDelegate : public QStyledItemDelegate {
public:
    explicit TwoColumnDelegate(TwoColumnComboBox* box) : QStyledItemDelegate(box), m_box(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TwoColumnComboBox::drawItem(painter, option.rect, index.data(Qt::DisplayRole).toString(), option.palette,
                                    option.state & QStyle::State_Selected, true, m_box->bands());
    }

private:
    TwoColumnComboBox* m_box;
};

} // namespace

TwoColumnComboBox::TwoColumnComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setItemDelegate(new TwoColumnDelegate(this));
    view()->setMinimumWidth(m_bands.listWidth);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { clearHeadingChoice(this); });
}

void TwoColumnComboBox::setBands(const Bands& bands)
{
    m_bands = bands;
    view()->setMinimumWidth(bands.listWidth);
    update();
}

void TwoColumnComboBox::setHeading(const QString& code, const QString& text)
{
    clear();
    addRow(code, text);
    setCurrentIndex(-1);
}

void TwoColumnComboBox::addRow(const QString& code, const QString& text)
{
    addItem(code + QLatin1Char(';') + text + QLatin1Char(';'));
    // A screen reader reads the two columns as words, not the stored "code;text;".
    setItemData(count() - 1, QString(code + QLatin1Char(' ') + text).trimmed(), Qt::AccessibleTextRole);
}

QString TwoColumnComboBox::code() const
{
    if (currentIndex() <= 0)
        return {};
    return fieldsOf(itemText(currentIndex())).value(0);
}

bool TwoColumnComboBox::setCode(const QString& code)
{
    for (int i = 1; i < count(); ++i)
        if (fieldsOf(itemText(i)).value(0) == code) {
            setCurrentIndex(i);
            return true;
        }
    setCurrentIndex(-1);
    return false;
}

QStringList TwoColumnComboBox::fieldsOf(const QString& itemText)
{
    QStringList f = itemText.split(QLatin1Char(';'));
    if (!f.isEmpty() && f.last().isEmpty())
        f.removeLast();
    return f;
}

void TwoColumnComboBox::drawItem(QPainter* painter, const QRect& rect, const QString& itemText,
                                 const QPalette& palette, bool selected, bool fill)
{
    drawItem(painter, rect, itemText, palette, selected, fill, Bands());
}

void TwoColumnComboBox::drawItem(QPainter* painter, const QRect& rect, const QString& itemText,
                                 const QPalette& palette, bool selected, bool fill, const Bands& b)
{
    painter->save();
    if (fill)
        painter->fillRect(rect, palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QStringList f = fieldsOf(itemText);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    const QRect codeCell(rect.left() + b.codeLeft, rect.top(), b.codeRight - b.codeLeft, rect.height());
    const QRect textCell(rect.left() + b.textLeft, rect.top(), b.textRight - b.textLeft, rect.height());
    if (f.size() > 0) {
        painter->setClipRect(codeCell.intersected(rect));
        painter->drawText(codeCell, flags, f.at(0));
    }
    if (f.size() > 1) {
        painter->setClipRect(textCell.intersected(rect));
        painter->drawText(textCell, flags, f.at(1));
    }
    painter->restore();
}

void TwoColumnComboBox::clearHeadingChoice(QComboBox* box)
{
    if (box && box->currentIndex() == 0)
        box->setCurrentIndex(-1);
}

void TwoColumnComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QString text = opt.currentText;
    opt.currentText.clear();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    if (currentIndex() < 0)
        return;
    QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    drawItem(&p, edit, text, palette(), false, false, m_bands);
}
