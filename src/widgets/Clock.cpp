#include "Clock.h"

namespace Clock {

static QDateTime& fixed()
{
    static QDateTime f;
    return f;
}

void setFixed(const QDateTime& moment) { fixed() = moment; }
QDateTime now() { return fixed().isValid() ? fixed() : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }

} // namespace Clock
