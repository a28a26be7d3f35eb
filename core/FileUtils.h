#pragma once
// Small file and time helpers.
#include <QString>

// True when a file (not a folder) exists at the path.
bool IsFileExist(const QString &path);
// Removes the file when it exists; nothing otherwise.
void DeleteFileIfExists(const QString &path);
// The current local date and time as "yyyyMMddhhmmss".
QString GetCurTimeString();
