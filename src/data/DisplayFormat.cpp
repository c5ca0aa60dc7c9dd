#include "DisplayFormat.h"
#include <QLocale>
#include <cmath>

namespace DisplayFormat {

namespace {

// Splits "pos;neg;zero" sections outside quotes.
QStringList sections(const QString& f)
{
    QStringList out;
    QString cur;
    QChar q;
    for (QChar c : f) {
        if (!q.isNull()) {
            cur += c;
            if (c == q)
                q = QChar();
            continue;
        }
        if (c == '"' || c == '\'') {
            q = c;
            cur += c;
            continue;
        }
        if (c == ';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

struct Token {
    enum Kind { Digit0, DigitHash, Literal } kind;
    QString text;   // literal text
};

// Places the digits of the integer part into the mask from the right; literals stay where they are.
QString applyMask(const QString& mask, const QString& intDigits, const QString& fracDigits, bool negative)
{
    // Tokenise.
    QList<Token> intTokens, fracTokens;
    bool thousands = false;
    bool inFrac = false;
    QChar q;
    QString lit;
    auto pushLit = [&](QList<Token>& into) {
        if (!lit.isEmpty()) {
            into.append(Token{Token::Literal, lit});
            lit.clear();
        }
    };
    for (QChar c : mask) {
        QList<Token>& into = inFrac ? fracTokens : intTokens;
        if (!q.isNull()) {
            if (c == q)
                q = QChar();
            else
                lit += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            q = c;
            continue;
        }
        if (c == '0' || c == '#') {
            pushLit(into);
            into.append(Token{c == QLatin1Char('0') ? Token::Digit0 : Token::DigitHash, QString()});
        } else if (c == '.' && !inFrac) {
            pushLit(into);
            inFrac = true;
        } else if (c == ',') {
            thousands = true;
        } else {
            lit += c;
        }
    }
    pushLit(inFrac ? fracTokens : intTokens);

    // Integer part: fill from the right.
    int placeholders = 0, zeros = 0;
    for (const Token& t : intTokens) {
        if (t.kind != Token::Literal) {
            ++placeholders;
            if (t.kind == Token::Digit0)
                ++zeros;
        }
    }
    QString digits = intDigits;
    if (digits == "0" && zeros == 0)
        digits.clear();
    QString outInt;
    int di = int(digits.size()) - 1;
    int ph = 0;
    int written = 0;
    for (int i = int(intTokens.size()) - 1; i >= 0; --i) {
        const Token& t = intTokens[i];
        if (t.kind == Token::Literal) {
            outInt.prepend(t.text);
            continue;
        }
        ++ph;
        const bool last = ph == placeholders;
        QString put;
        if (last) {
            // The leftmost placeholder takes every remaining digit.
            while (di >= 0) {
                if (thousands && written > 0 && written % 3 == 0)
                    put.prepend('.');
                put.prepend(digits.at(di--));
                ++written;
            }
            if (put.isEmpty() && t.kind == Token::Digit0)
                put = "0";
        } else if (di >= 0) {
            if (thousands && written > 0 && written % 3 == 0)
                put.prepend('.');
            put.prepend(digits.at(di--));
            ++written;
        } else if (t.kind == Token::Digit0) {
            put = "0";
            ++written;
        }
        outInt.prepend(put);
    }
    if (placeholders == 0)
        outInt.prepend(digits);

    QString outFrac;
    int fi = 0;
    for (const Token& t : fracTokens) {
        if (t.kind == Token::Literal) {
            outFrac += t.text;
            continue;
        }
        if (fi < fracDigits.size())
            outFrac += fracDigits.at(fi);
        ++fi;
    }
    // Trailing '#' decimals drop their trailing zeros.
    int minFrac = 0;
    for (const Token& t : fracTokens)
        if (t.kind == Token::Digit0)
            ++minFrac;
    QString fracOnlyDigits;
    for (QChar c : outFrac)
        if (c.isDigit())
            fracOnlyDigits += c;
    while (fracOnlyDigits.size() > minFrac && fracOnlyDigits.endsWith('0')) {
        fracOnlyDigits.chop(1);
        const int pos = int(outFrac.lastIndexOf('0'));
        outFrac.remove(pos, 1);
    }
    QString result = outInt;
    if (!fracOnlyDigits.isEmpty() || (!fracTokens.isEmpty() && minFrac > 0))
        result += ',' + outFrac;
    else if (!outFrac.isEmpty())
        result += outFrac;
    if (negative)
        result.prepend('-');
    return result;
}

int decimalsOf(const QString& mask)
{
    int n = 0;
    bool inFrac = false;
    QChar q;
    for (QChar c : mask) {
        if (!q.isNull()) {
            if (c == q)
                q = QChar();
            continue;
        }
        if (c == '"' || c == '\'') {
            q = c;
            continue;
        }
        if (c == '.')
            inFrac = true;
        else if (inFrac && (c == '0' || c == '#'))
            ++n;
    }
    return n;
}

} // namespace

QString formatFloat(const QString& format, double value)
{
    if (format.isEmpty())
        return defaultText(value);
    const QStringList secs = sections(format);
    QString mask = secs.value(0);
    bool negative = value < 0;
    if (negative && secs.size() > 1 && !secs[1].isEmpty()) {
        mask = secs[1];
        negative = false;
    }
    const int dec = decimalsOf(mask);
    const double a = std::fabs(value);
    const QString fixed = QString::number(a, 'f', dec);
    if (value == 0 && secs.size() > 2 && !secs[2].isEmpty())
        mask = secs[2];
    const qsizetype dot = fixed.indexOf('.');
    const QString intDigits = dot < 0 ? fixed : fixed.left(dot);
    const QString fracDigits = dot < 0 ? QString() : fixed.mid(dot + 1);
    if (negative && fixed.count('0') + (dot < 0 ? 0 : 1) == fixed.size())
        negative = false;   // "-0,00" reads as zero
    return applyMask(mask, intDigits, fracDigits, negative);
}

QString formatInteger(const QString& format, qint64 value)
{
    if (format.isEmpty())
        return QString::number(value);
    if (decimalsOf(format) > 0 || format.contains(';'))
        return formatFloat(format, double(value));
    const bool negative = value < 0;
    const QString digits = negative ? QString::number(value).mid(1) : QString::number(value);
    return applyMask(format, digits, {}, negative);
}

QString formatDateTime(const QString& format, const QDateTime& value)
{
    if (!value.isValid())
        return {};
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    const QString f = format;
    const qsizetype n = f.size();
    bool lastWasHour = false;
    static const char* monthsShort[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
    static const char* monthsLong[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                                       "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
    static const char* daysShort[] = {"seg", "ter", "qua", "qui", "sex", "sáb", "dom"};
    static const char* daysLong[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                                     "sexta-feira", "sábado", "domingo"};
    for (qsizetype i = 0; i < n;) {
        const QChar c = f.at(i);
        const QChar lc = c.toLower();
        qsizetype run = 1;
        while (i + run < n && f.at(i + run).toLower() == lc)
            ++run;
        if (c == '"' || c == '\'') {
            const qsizetype end = f.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += f.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        switch (lc.unicode()) {
        case 'd':
            if (run == 1) out += QString::number(d.day());
            else if (run == 2) out += QString("%1").arg(d.day(), 2, 10, QChar('0'));
            else if (run == 3) out += QString::fromUtf8(daysShort[d.dayOfWeek() - 1]);
            else out += QString::fromUtf8(daysLong[d.dayOfWeek() - 1]);
            lastWasHour = false;
            break;
        case 'm':
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(t.minute()) : QString("%1").arg(t.minute(), 2, 10, QChar('0'));
            } else if (run == 1) out += QString::number(d.month());
            else if (run == 2) out += QString("%1").arg(d.month(), 2, 10, QChar('0'));
            else if (run == 3) out += QString::fromUtf8(monthsShort[d.month() - 1]);
            else out += QString::fromUtf8(monthsLong[d.month() - 1]);
            lastWasHour = false;
            break;
        case 'y':
            if (run <= 2) out += QString("%1").arg(d.year() % 100, 2, 10, QChar('0'));
            else out += QString::number(d.year());
            lastWasHour = false;
            break;
        case 'h':
            out += run == 1 ? QString::number(t.hour()) : QString("%1").arg(t.hour(), 2, 10, QChar('0'));
            lastWasHour = true;
            break;
        case 'n':
            out += run == 1 ? QString::number(t.minute()) : QString("%1").arg(t.minute(), 2, 10, QChar('0'));
            lastWasHour = false;
            break;
        case 's':
            out += run == 1 ? QString::number(t.second()) : QString("%1").arg(t.second(), 2, 10, QChar('0'));
            lastWasHour = false;
            break;
        case 'z':
            out += run == 1 ? QString::number(t.msec()) : QString("%1").arg(t.msec(), 3, 10, QChar('0'));
            lastWasHour = false;
            break;
        default:
            out += f.mid(i, run);
            // separators keep the "minutes after hours" reading
            if (!(c == ':' || c == ' '))
                lastWasHour = false;
            break;
        }
        i += run;
    }
    return out;
}

QString defaultText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString("dd/MM/yyyy");
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.toString("dd/MM/yyyy");
        return dt.toString("dd/MM/yyyy HH:mm:ss");
    }
    case QMetaType::QTime: return value.toTime().toString("HH:mm:ss");
    case QMetaType::Double:
    case QMetaType::Float: {
        QString s = QString::number(value.toDouble(), 'g', 15);
        s.replace('.', ',');
        return s;
    }
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    case QMetaType::QByteArray: return QStringLiteral("(BLOB)");
    default: return value.toString();
    }
}

QString format(const QString& fmt, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (fmt.isEmpty())
        return defaultText(value);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return formatInteger(fmt, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return formatFloat(fmt, value.toDouble());
    case QMetaType::QDate: return formatDateTime(fmt, QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime: return formatDateTime(fmt, value.toDateTime());
    case QMetaType::QTime: return formatDateTime(fmt, QDateTime(QDate(1899, 12, 30), value.toTime()));
    default: return value.toString();
    }
}

} // namespace DisplayFormat
