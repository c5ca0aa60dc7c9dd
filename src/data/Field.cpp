#include "Field.h"
#include "Dataset.h"
#include "DisplayFormat.h"
#include <cmath>

Field::Field(Dataset* owner, const QString& name, FieldType type, int size, int storage, bool calculated)
    : m_owner(owner), m_name(name), m_type(type), m_size(size), m_storage(storage), m_calculated(calculated)
{
}

int Field::index() const
{
    for (int i = 0; i < m_owner->fieldCount(); ++i)
        if (m_owner->field(i) == this)
            return i;
    return -1;
}

Qt::Alignment Field::alignment() const
{
    return isNumericType(m_type) ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
}

QVariant Field::value() const
{
    const Dataset::Row* r = m_owner->rowForRead();
    if (!r || m_storage >= r->size())
        return QVariant();
    return r->at(m_storage);
}

QVariant Field::oldValue() const
{
    if (m_owner->m_state == Dataset::State::Edit && m_storage < m_owner->m_old.size())
        return m_owner->m_old.at(m_storage);
    return value();
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

void Field::setValue(const QVariant& v)
{
    Dataset* ds = m_owner;
    QVariant c = coerce(v);
    if (ds->m_calcRow) {
        (*ds->m_calcRow)[m_storage] = std::move(c);
        return;
    }
    if (ds->m_state != Dataset::State::Edit && ds->m_state != Dataset::State::Insert)
        throw DbError(QString("O registro não está em edição (campo %1).").arg(m_name));
    ds->m_buffer[m_storage] = c;
    const int idx = index();
    if (idx >= 0 && size_t(idx) < ds->m_assigned.size())
        ds->m_assigned[size_t(idx)] = 1;
    ds->m_modified = true;
    if (onChange)
        onChange(*this);
    if (ds->m_cur >= 0)
        Q_EMIT ds->rowChanged(ds->m_cur);
}

QString valueText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString("dd/MM/yyyy");
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString("dd/MM/yyyy") : dt.toString("dd/MM/yyyy HH:mm:ss");
    }
    case QMetaType::QTime: return v.toTime().toString("HH:mm:ss");
    case QMetaType::Double:
    case QMetaType::Float: {
        QString s = QString::number(v.toDouble(), 'g', 15);
        s.replace('.', ',');
        return s;
    }
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

QString Field::asString() const { return valueText(value()); }
int Field::asInteger() const { return int(asLargeInt()); }

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(v.toDouble()));
    bool ok = false;
    qint64 r = v.toLongLong(&ok);
    if (!ok) {
        const QString t = v.toString().trimmed();
        r = t.toLongLong(&ok);
        if (!ok && !t.isEmpty())
            throw DbError(QString("\"%1\" não é um número inteiro válido (campo %2).").arg(t, displayLabel()));
    }
    return r;
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull() || !v.isValid())
        return 0.0;
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString().trimmed();
        t.replace(',', '.');
        bool ok = false;
        double r = t.toDouble(&ok);
        if (!ok && !t.isEmpty())
            throw DbError(QString("\"%1\" não é um número válido (campo %2).").arg(v.toString(), displayLabel()));
        return r;
    }
    return v.toDouble();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString)
        return QDate::fromString(v.toString().trimmed(), "dd/MM/yyyy");
    return v.toDate();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? QDateTime(v.toDate(), QTime(0, 0)) : QDateTime();
    return v.toDateTime();
}

QTime Field::asTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    return v.toTime();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toUpper();
        return t == "S" || t == "SIM" || t == "TRUE" || t == "1" || t == "VERDADEIRO";
    }
    return v.toBool();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

QString Field::displayTextOf(const QVariant& v) const
{
    if (onGetText)
        return onGetText(*this, v);
    if (!v.isValid() || v.isNull())
        return {};
    if (m_type == FieldType::Blob)
        return QStringLiteral("(BLOB)");
    if (!displayFormat.isEmpty())
        return DisplayFormat::format(displayFormat, v);
    return DisplayFormat::defaultText(v);
}

QString Field::displayText() const { return displayTextOf(value()); }

static QDateTime parseDateText(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    static const char* fmts[] = {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "d/M/yyyy",
                                 "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd", "dd/MM/yy"};
    for (const char* f : fmts) {
        const QString fs = QString::fromLatin1(f);
        QDateTime dt = QDateTime::fromString(t, fs);
        if (dt.isValid()) {
            *ok = true;
            return dt;
        }
        QDate d = QDate::fromString(t, fs);
        if (d.isValid()) {
            if (fs == "dd/MM/yy" && d.year() < 1950)
                d = d.addYears(100);
            *ok = true;
            return QDateTime(d, QTime(0, 0));
        }
    }
    *ok = false;
    return {};
}

// Whether a value of this type is already of the field's kind.
static bool ownKind(int typeId, FieldType t)
{
    switch (typeId) {
    case QMetaType::Int: return t == FieldType::SmallInt || t == FieldType::Integer;
    case QMetaType::LongLong: return t == FieldType::BigInt;
    case QMetaType::Double: return t == FieldType::Double || t == FieldType::Numeric;
    case QMetaType::QDate: return t == FieldType::Date;
    case QMetaType::QDateTime: return t == FieldType::DateTime;
    case QMetaType::QString: return t == FieldType::String || t == FieldType::Memo;
    case QMetaType::Bool: return t == FieldType::Boolean;
    default: return false;
    }
}

QVariant Field::coerce(const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    // A value that already has this field's kind is kept as it is: rows read from the database and
    // computed columns come this way by the tens of thousands, and a date taken through a local date-time
    // would consult the time zone for every value.
    if (ownKind(v.typeId(), m_type)) {
        if (m_type == FieldType::Date && !v.toDate().isValid())
            return QVariant();
        if (m_type == FieldType::DateTime && !v.toDateTime().isValid())
            return QVariant();
        return v;
    }
    auto bad = [&](const char* what) -> DbError {
        return DbError(QString("O valor \"%1\" não é %2 válido para o campo %3.").arg(v.toString(), what, displayLabel()));
    };
    const bool isText = v.typeId() == QMetaType::QString;
    const QString text = isText ? v.toString().trimmed() : QString();
    switch (m_type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt: {
        if (isText) {
            if (text.isEmpty())
                return QVariant();
            bool ok = false;
            qint64 r = text.toLongLong(&ok);
            if (!ok) {
                QString t2 = text;
                t2.replace(',', '.');
                const double dv = t2.toDouble(&ok);
                if (!ok || dv != std::floor(dv))
                    throw bad("um número inteiro");
                r = qint64(dv);
            }
            return m_type == FieldType::BigInt ? QVariant(qlonglong(r)) : QVariant(int(r));
        }
        if (v.typeId() == QMetaType::Double)
            return m_type == FieldType::BigInt ? QVariant(qlonglong(std::llround(v.toDouble())))
                                               : QVariant(int(std::lround(v.toDouble())));
        bool ok = false;
        const qint64 r = v.toLongLong(&ok);
        if (!ok)
            throw bad("um número inteiro");
        return m_type == FieldType::BigInt ? QVariant(qlonglong(r)) : QVariant(int(r));
    }
    case FieldType::Numeric:
    case FieldType::Double: {
        if (isText) {
            if (text.isEmpty())
                return QVariant();
            QString t = text;
            if (t.contains(',') && t.contains('.'))
                t.remove('.');
            t.replace(',', '.');
            bool ok = false;
            const double r = t.toDouble(&ok);
            if (!ok)
                throw bad("um número");
            return r;
        }
        bool ok = false;
        const double r = v.toDouble(&ok);
        if (!ok)
            throw bad("um número");
        return r;
    }
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::Time: {
        QDateTime dt;
        if (v.typeId() == QMetaType::QDate)
            dt = v.toDate().isValid() ? QDateTime(v.toDate(), QTime(0, 0)) : QDateTime();
        else if (v.typeId() == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (v.typeId() == QMetaType::QTime)
            return m_type == FieldType::Time ? QVariant(v.toTime()) : QVariant();
        else {
            if (text.isEmpty() || text == "/  /" || text == "__/__/____")
                return QVariant();
            bool ok = false;
            dt = parseDateText(text, &ok);
            if (!ok)
                throw bad("uma data");
        }
        if (!dt.isValid())
            return QVariant();
        if (m_type == FieldType::Date)
            return dt.date();
        if (m_type == FieldType::Time)
            return dt.time();
        return dt;
    }
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo: {
        QString s;
        switch (v.typeId()) {
        case QMetaType::QDate:
        case QMetaType::QDateTime:
        case QMetaType::Double: s = valueText(v); break;
        default: s = v.toString(); break;
        }
        if (m_type == FieldType::FixedChar)
            while (s.endsWith(' '))
                s.chop(1);
        return s;
    }
    case FieldType::Boolean:
        if (isText)
            return text == "1" || text.compare("true", Qt::CaseInsensitive) == 0 ||
                   text.compare("S", Qt::CaseInsensitive) == 0;
        return v.toBool();
    case FieldType::Blob:
        if (isText)
            return v.toString().toUtf8();
        return v.toByteArray();
    default: return v;
    }
}
