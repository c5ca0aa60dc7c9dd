#pragma once
#include "SpreadsheetWriter.h"

// A grid of texts filled cell by cell (report and extract screens build their sheets this way). Each cell
// is stored by what its text looks like: "dd/mm/yyyy" as a date, a 15-digit number as the text of its
// digits (a SISBOV number keeps its leading zeros), a 6-digit number as text (a management number keeps
// its zeros), any other whole number as a number, everything else as text.
class StringGridSource : public SpreadsheetMemorySource {
public:
    using SpreadsheetMemorySource::SpreadsheetMemorySource;

    // Rows are numbered as in the grid: row 1 is the title row, which is never formatted.
    static Kind cellFormat(int gridRow, const QString& value);

    Kind cellKind(int row, int column) const override { return cellFormat(row + 2, cell(row, column).toString()); }
};
