#pragma once
#include "FieldType.h"
#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <functional>

class Dataset;

// One column of a Dataset: its kind, how it is shown, and its value on the current row
// (or on the row being edited).
class Field {
public:
    Field(Dataset* owner, const QString& name, FieldType type, int size, int storage, bool calculated);

    const QString& fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    int size() const { return m_size; }
    int scale() const { return m_scale; }
    void setScale(int s) { m_scale = s; }
    bool isCalculated() const { return m_calculated; }
    int index() const;                     // position among the dataset's fields
    int storage() const { return m_storage; }
    Dataset* dataset() const { return m_owner; }

    // Where the value comes from (empty for expressions and in-memory tables).
    QString originTable;
    QString originColumn;

    // Presentation.
    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString& l) { m_label = l; }
    QString displayFormat;
    QString editMask;
    int displayWidth = 0;
    bool visible = true;
    bool readOnly = false;
    bool required = false;
    QVariant defaultValue;                  // put into new rows (in-memory tables)
    Qt::Alignment alignment() const;
    // Optional text of a value for display (the grids' and displayText's).
    std::function<QString(const Field&, const QVariant&)> onGetText;
    // Called after the value changed through setValue.
    std::function<void(Field&)> onChange;

    // Value on the current row (or the edit buffer while editing).
    QVariant value() const;
    void setValue(const QVariant& v);       // converts to the field's kind; needs edit or insert state
    QVariant oldValue() const;              // value before the edit began
    bool isNull() const;
    void clear() { setValue(QVariant()); }

    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QTime asTime() const;
    bool asBoolean() const;
    QByteArray asBytes() const;
    void setAsString(const QString& s) { setValue(s.isEmpty() && !isTextType(m_type) ? QVariant() : QVariant(s)); }

    QString displayText() const;
    QString displayTextOf(const QVariant& v) const;

    // Converts a value to this field's kind; throws DbError naming the field when it cannot.
    QVariant coerce(const QVariant& v) const;

private:
    Dataset* m_owner;
    QString m_name;
    QString m_label;
    FieldType m_type;
    int m_size;
    int m_scale = 0;
    int m_storage;
    bool m_calculated;
};

// Text of any value as the program writes it ("" for null, dates dd/mm/yyyy, decimals with a comma).
QString valueText(const QVariant& v);
