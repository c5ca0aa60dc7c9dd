#pragma once
#include <QDate>
#include <QDateTime>

// Today and now for the whole program; tests fix them.
namespace Clock {
QDate today();
QDateTime now();
void setFixed(const QDateTime& moment);   // an invalid moment returns to the real clock
} // namespace Clock
