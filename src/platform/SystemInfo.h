#pragma once
#include <QString>

// Machine and user names, the clipboard text and memory housekeeping.
namespace SystemInfo {
QString computerName();
QString userName();
QString clipboardText();
void setClipboardText(const QString& text);
// Gives unused heap memory back to the system (the housekeeping timer calls it).
void trimMemory();
} // namespace SystemInfo
