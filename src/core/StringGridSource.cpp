#include "StringGridSource.h"
#include "RotinasSisbov.h"

SpreadsheetSource::Kind StringGridSource::cellFormat(int gridRow, const QString& value)
{
    if (gridRow <= 1)
        return Kind::Text;
    if (value.size() >= 6 && value.at(2) == QLatin1Char('/') && value.at(5) == QLatin1Char('/'))
        return Kind::Date;
    if (RotinasSisbov::EhNumero(value)) {
        if (value.size() == 15)
            return Kind::Sisbov;
        if (value.size() == 6)
            return Kind::Text;
        return Kind::Integer;
    }
    return Kind::Text;
}
