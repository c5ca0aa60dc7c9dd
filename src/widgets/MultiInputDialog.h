#pragma once
#include <QDialog>
#include <QList>
#include <QVariantMap>

class QLineEdit;

// A dialog of several named values, one labelled box each, with OK and Cancel.
class MultiInputDialog : public QDialog {
    Q_OBJECT
public:
    struct Item {
        QString name;
        QString label;
        QString value;        // default text
        QString hint;
        QString allowed;      // characters that may be typed (empty: any)
    };
    MultiInputDialog(const QString& caption, const QList<Item>& items, QWidget* parent = nullptr);
    QString value(const QString& name) const;
    QVariantMap values() const;
    void setValue(const QString& name, const QString& value);

private:
    QList<Item> m_items;
    QList<QLineEdit*> m_edits;
};
