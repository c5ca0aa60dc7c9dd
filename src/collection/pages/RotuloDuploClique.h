#pragma once
#include <QLabel>

// A label of the animal panel that runs an action on a double click.
class RotuloDuploClique : public QLabel {
    Q_OBJECT
public:
    explicit RotuloDuploClique(const QString& texto, QWidget* pai = nullptr);

Q_SIGNALS:
    void duploClique();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};
