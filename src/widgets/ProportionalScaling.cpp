#include "ProportionalScaling.h"
#include "DBGrid.h"
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxSize = QWIDGETSIZE_MAX;

int scaled(int v, qreal f) { return v <= 0 || v >= kMaxSize ? v : std::max(1, int(std::lround(v * f))); }

QSize scaled(const QSize& s, qreal f) { return {scaled(s.width(), f), scaled(s.height(), f)}; }

} // namespace

ProportionalScaling::ProportionalScaling(QWidget* window, const QSize& designSize)
    : QObject(window), m_window(window), m_design(designSize)
{
    remember();
    window->installEventFilter(this);
}

void ProportionalScaling::remember()
{
    QList<QWidget*> widgets = m_window->findChildren<QWidget*>();
    widgets.prepend(m_window);
    for (QWidget* w : widgets) {
        Widget o;
        o.widget = w;
        // The window's own font is the base the others inherit; any other widget keeps its own only when set.
        if (w == m_window || w->testAttribute(Qt::WA_SetFont)) {
            o.pointSize = w->font().pointSizeF();
            o.pixelSize = w->font().pixelSize();
        }
        o.minimum = w->minimumSize();
        o.maximum = w->maximumSize();
        if (auto* t = qobject_cast<QTableView*>(w)) {
            o.rowHeight = t->verticalHeader()->defaultSectionSize();
            o.minimumRowHeight = t->verticalHeader()->minimumSectionSize();
        }
        m_widgets << o;
        if (QLayout* l = w->layout()) {
            QList<QLayout*> layouts = l->findChildren<QLayout*>();
            layouts.prepend(l);
            for (QLayout* x : std::as_const(layouts)) {
                Layout k;
                k.layout = x;
                k.margins = x->contentsMargins();
                k.spacing = x->spacing();
                if (auto* g = qobject_cast<QGridLayout*>(x)) {
                    k.horizontalSpacing = g->horizontalSpacing();
                    k.verticalSpacing = g->verticalSpacing();
                } else if (auto* fl = qobject_cast<QFormLayout*>(x)) {
                    k.horizontalSpacing = fl->horizontalSpacing();
                    k.verticalSpacing = fl->verticalSpacing();
                }
                m_layouts << k;
            }
        }
    }
}

qreal ProportionalScaling::factorFor(const QSize& size) const
{
    if (m_design.isEmpty() || size.isEmpty())
        return 1.0;
    return std::min(qreal(size.width()) / m_design.width(), qreal(size.height()) / m_design.height());
}

void ProportionalScaling::apply(qreal factor)
{
    if (factor <= 0)
        return;
    m_factor = factor;
    for (const Widget& o : std::as_const(m_widgets)) {
        QWidget* w = o.widget;
        if (!w)
            continue;
        if (o.pointSize > 0 || o.pixelSize > 0) {
            QFont f = w->font();
            if (o.pointSize > 0)
                f.setPointSizeF(std::max(1.0, o.pointSize * factor));
            else
                f.setPixelSize(scaled(o.pixelSize, factor));
            w->setFont(f);
        } else if (!w->styleSheet().isEmpty() && w->parentWidget()) {
            // A widget with a style sheet of its own keeps the font it was polished with: it is given its
            // parent's new one (parents come before their children here).
            w->setFont(w->parentWidget()->font());
        }
        if (w != m_window) {
            w->setMinimumSize(scaled(o.minimum, factor));
            w->setMaximumSize(scaled(o.maximum, factor));
        }
        if (auto* t = qobject_cast<QTableView*>(w)) {
            t->verticalHeader()->setMinimumSectionSize(scaled(o.minimumRowHeight, factor));
            t->verticalHeader()->setDefaultSectionSize(scaled(o.rowHeight, factor));
        }
        if (auto* g = qobject_cast<DBGrid*>(w))
            g->setWidthScale(factor);
    }
    for (const Layout& k : std::as_const(m_layouts)) {
        QLayout* l = k.layout;
        if (!l)
            continue;
        const QMargins& m = k.margins;
        l->setContentsMargins(scaled(m.left(), factor), scaled(m.top(), factor), scaled(m.right(), factor),
                              scaled(m.bottom(), factor));
        if (auto* g = qobject_cast<QGridLayout*>(l)) {
            g->setHorizontalSpacing(scaled(k.horizontalSpacing, factor));
            g->setVerticalSpacing(scaled(k.verticalSpacing, factor));
        } else if (auto* fl = qobject_cast<QFormLayout*>(l)) {
            fl->setHorizontalSpacing(scaled(k.horizontalSpacing, factor));
            fl->setVerticalSpacing(scaled(k.verticalSpacing, factor));
        } else {
            l->setSpacing(scaled(k.spacing, factor));
        }
    }
}

bool ProportionalScaling::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        // Never past what the screen holds: larger fonts make a larger window, which would ask for larger fonts.
        qreal f = factorFor(m_window->size());
        if (const QScreen* tela = m_window->screen())
            f = std::min(f, factorFor(tela->availableGeometry().size()));
        // Small changes are left alone: a font a point larger or smaller only makes the layout hesitate.
        if (std::abs(f - m_factor) > 0.02)
            apply(f);
    }
    return QObject::eventFilter(watched, event);
}
