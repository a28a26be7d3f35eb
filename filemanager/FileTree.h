#pragma once
// What the file manager does with the folders of the data root, without its window: the pile-file
// rule, the two listings (projects, pile files of a project) in the manager's order, the paging, the
// files that belong to one pile, and the removal of a file or folder tree.
#include <QString>
#include <QStringList>

namespace FileTree {

constexpr int kPageSize = 15;

// A pile data file: the name's last three characters are exactly "LMO" or exactly "lmo".
bool isPileFileName(const QString &name);

// Project folders of the data root, or pile files (names with extension) of a project folder: most
// recently modified first, in whole seconds, equal times by name. Missing folder: empty.
QStringList listProjects(const QString &dataRoot);
QStringList listPileFiles(const QString &projectFolder);

// Pages for a list of `entries` (0 for none), and the entries of page `page` (from 1).
int pageCount(int entries, int pageSize = kPageSize);
QStringList pageOf(const QStringList &list, int page, int pageSize = kPageSize);

// The files of the pile whose data file is `dataFile` (its real name, whatever its case), itself
// first: the copy (LMOT), the processed file (LMD), the reports (PDF, BW.PDF and their "+2"
// companions), the section pictures, the older pictures and the winch log. The companions take the
// case of the data file's extension.
QStringList pileFiles(const QString &dataFile);

// Removes an entry: a link as the link (never what it points to), a file, or a folder with all it
// holds; then each parent folder the removal left empty, going up but never to `stopAt` or above
// it. True when the entry no longer exists.
bool removeEntry(const QString &path, const QString &stopAt);

} // namespace FileTree
