#pragma once
#include <QPixmap>
#include <QWidget>
#include <functional>

// A picture stretched over the whole widget (or, when empty, whatever the fallback paints).
class StretchedPicture : public QWidget {
    Q_OBJECT
public:
    explicit StretchedPicture(QWidget* parent = nullptr);
    void setPixmap(const QPixmap& p);
    const QPixmap& pixmap() const { return m_pixmap; }
    bool hasPicture() const { return !m_pixmap.isNull(); }
    // Paints the picture shown when none is set.
    std::function<QPixmap(const QSize&)> fallback;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap m_pixmap;
};
