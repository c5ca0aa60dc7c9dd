#include "DatasetSpreadsheetSource.h"
#include "data/Dataset.h"
#include <algorithm>

namespace {

// A display format Excel reads the same way: digit places, thousands comma, decimal point.
bool isNumberFormat(const QString& f)
{
    if (f.isEmpty() || !f.contains(QLatin1Char('0')))
        return false;
    return std::all_of(f.begin(), f.end(), [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
    });
}

QString scaledFormat(int scale)
{
    return scale > 0 ? QStringLiteral("#,##0.") + QString(scale, QLatin1Char('0')) : QStringLiteral("#,##0");
}

} // namespace

DatasetSpreadsheetSource::DatasetSpreadsheetSource(const Dataset& dataset, const QStringList& fields,
                                                   const QStringList& titles)
    : m_ds(dataset)
{
    for (int i = 0; i < fields.size(); ++i) {
        const Field* f = dataset.findField(fields.at(i));
        if (!f)
            continue;
        Column c;
        c.field = f->index();
        c.title = i < titles.size() ? titles.at(i) : f->displayLabel();
        c.kind = kindOf(*f, &c.format);
        c.displayText = bool(f->onGetText) || (c.kind == Kind::Text && !isTextType(f->dataType()));
        m_columns.append(c);
    }
}

SpreadsheetSource::Kind DatasetSpreadsheetSource::kindOf(const Field& field, QString* format)
{
    QString fmt;
    Kind kind = Kind::Text;
    const FieldType t = field.dataType();
    const QString df = field.displayFormat.trimmed();
    const bool sisbovName = field.fieldName().contains(QLatin1String("SISBOV"), Qt::CaseInsensitive);
    if (field.onGetText) {
        kind = Kind::Text;
    } else if (sisbovName && (isIntegerType(t) || isTextType(t))) {
        kind = Kind::Sisbov;
    } else if (isIntegerType(t)) {
        if (df.isEmpty())
            kind = t == FieldType::BigInt ? Kind::BigInteger : Kind::Integer;
        else if (isNumberFormat(df))
            kind = Kind::Decimal, fmt = df;
        else if (t == FieldType::BigInt)
            kind = Kind::Sisbov;   // the number layouts with blanks and a dash are SISBOV numbers
        else
            kind = Kind::Text;
    } else if (t == FieldType::Numeric) {
        kind = Kind::Decimal;
        fmt = isNumberFormat(df) ? df : scaledFormat(field.scale());
    } else if (t == FieldType::Double) {
        kind = Kind::Decimal;
        fmt = isNumberFormat(df) ? df : QStringLiteral("General");
    } else if (t == FieldType::Date) {
        kind = Kind::Date;
    } else if (t == FieldType::DateTime) {
        const bool showsTime = df.isEmpty() || df.contains(QLatin1Char('h'), Qt::CaseInsensitive) ||
                               df.contains(QLatin1Char('n'), Qt::CaseInsensitive);
        kind = showsTime ? Kind::DateTime : Kind::Date;
    } else if (t == FieldType::Time) {
        kind = Kind::Time;
    } else if (t == FieldType::Boolean) {
        kind = Kind::Boolean;
    }
    if (format)
        *format = fmt;
    return kind;
}

int DatasetSpreadsheetSource::rowCount() const { return m_ds.active() ? m_ds.recordCount() : 0; }

QVariant DatasetSpreadsheetSource::cell(int row, int column) const
{
    const Column& c = m_columns.at(column);
    const Field* f = m_ds.field(c.field);
    if (f->dataType() == FieldType::Blob)
        return {};
    if (c.displayText)
        return m_ds.displayTextAt(row, c.field);
    return m_ds.valueAt(row, c.field);
}
