#pragma once
// Paths of data files under the data root. Project, project-folder and hole names come from the
// operator or from files on a USB disk; each must be a single path component so that no name can
// reach outside the data root. Chinese names are kept as they are.
#include <QString>

namespace DataPaths {
// True when the name passes the one name rule of core/FileNames.h.
bool isValidName(const QString &name);

// root/project, or an empty string when the project name is not a valid component.
QString projectFolder(const QString &root, const QString &project);

// root/project/fileName (fileName may carry its extension), or empty when a name is not valid.
QString dataFilePath(const QString &root, const QString &project, const QString &fileName);

// root/fileName for a file directly in the data root, or empty when the name is not valid.
QString fileInRoot(const QString &root, const QString &fileName);

// The absolute path with every link of its existing part resolved (the part that does not exist yet
// is appended as it stands).
QString resolvedPath(const QString &path);

// True when the path, once cleaned and resolved, lies inside the resolved root folder (not the root
// itself).
bool isUnderRoot(const QString &root, const QString &path);

// Creates root/project, and the root too when it is missing. False when the name is not valid or
// the folder cannot be made.
bool makeProjectFolder(const QString &root, const QString &project);
} // namespace DataPaths
