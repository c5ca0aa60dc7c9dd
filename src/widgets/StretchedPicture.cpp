#include "StretchedPicture.h"
#include <QPainter>

StretchedPicture::StretchedPicture(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void StretchedPicture::setPixmap(const QPixmap& p)
{
    m_pixmap = p;
    update();
}

void StretchedPicture::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_pixmap.isNull())
        g.drawPixmap(rect(), m_pixmap);
    else if (fallback)
        g.drawPixmap(rect(), fallback(size()));
}
