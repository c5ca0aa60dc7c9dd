#pragma once
#include <QDialog>

// Stands in for a screen that this version does not have yet: says so and closes.
class PlaceholderForm : public QDialog {
    Q_OBJECT
public:
    PlaceholderForm(const QString& className, const QString& caption, QWidget* parent = nullptr);
    QString screenClass() const { return m_class; }

private:
    QString m_class;
};
