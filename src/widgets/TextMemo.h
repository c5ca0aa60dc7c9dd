#pragma once
#include <QStringList>

// A text buffer of lines, like the hidden memos the document conversions fill
// (no word wrap; trailing blanks of each line dropped when added).
struct TextMemo {
    QStringList Lines;
    void Clear() { Lines.clear(); }
    void Add(const QString& line)
    {
        qsizetype n = line.size();
        while (n > 0 && line.at(n - 1).isSpace())
            --n;
        Lines << line.left(n);
    }
    int Count() const { return int(Lines.size()); }
    QString Text() const { return Lines.join("\r\n"); }
};
