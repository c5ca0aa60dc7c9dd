#pragma once
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSize>

class QLayout;
class QWidget;

// Proportional scaling of a window laid out for one screen size: its fonts, the sizes its controls were given
// (minimum, maximum and fixed sizes), the spacing of its layouts, the row heights and column widths of its grids
// grow or shrink by the ratio of the window's size to the size it was designed at (the smaller of the two
// ratios, so that nothing is pushed out of the window). Once switched on, the window is scaled again whenever
// its size changes, never past the factor of its screen's size (larger fonts make a larger window, which would
// otherwise ask for larger fonts without end). Each scaling starts from the sizes the window had when the
// scaling was switched on.
class ProportionalScaling : public QObject {
    Q_OBJECT
public:
    ProportionalScaling(QWidget* window, const QSize& designSize);

    // The factor the window's present size asks for.
    qreal factorFor(const QSize& size) const;
    qreal factor() const { return m_factor; }
    // Scales the window by `factor` (1: as designed).
    void apply(qreal factor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Widget {
        QPointer<QWidget> widget;
        qreal pointSize = -1;     // an explicitly set font (-1: inherited from the parent)
        int pixelSize = -1;
        QSize minimum, maximum;
        int rowHeight = -1;       // grids: the default row height
        int minimumRowHeight = -1;
    };
    struct Layout {
        QPointer<QLayout> layout;
        QMargins margins;
        int spacing = -1;
        int horizontalSpacing = -1, verticalSpacing = -1;
    };
    QWidget* m_window;
    QSize m_design;
    qreal m_factor = 1.0;
    QList<Widget> m_widgets;
    QList<Layout> m_layouts;
    void remember();
};
