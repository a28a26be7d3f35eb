#pragma once
// Where the program keeps its files: the program's directory (SysBaseConfig.INI, ZEPW_MUR.ini,
// VOK_ZEPW_CONFIG.INI, the marker folders, en.qm, the data folder). Tests and the desktop run point
// it at a folder of their own with ZEPW_APP_DIR or setProgramDir().
#include <QString>

namespace AppPaths {
// The program's directory, without a trailing '/'.
QString programDir();
// Overrides the program's directory (tests). Empty restores the default.
void setProgramDir(const QString &dir);
// programDir() + "/" + name.
QString inProgramDir(const QString &name);
// True when a folder of that name exists in the program's directory (a plain file does not count).
bool hasMarkerFolder(const QString &name);
} // namespace AppPaths
