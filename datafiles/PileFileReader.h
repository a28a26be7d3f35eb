#pragma once
// Reader of the pile data file (.LMO, and .LMD of the analysis back end) and the head check.
// Every count, offset and size in a file is outside input: a field is read only when it lies inside
// the file, sizes are worked out in 64 bits, and a file whose wave length or sample interval cannot
// be right is refused before anything is changed.
#include <QString>

class CCtrlInfo;
class CDataFileHost;

namespace PileFile {
// Path the reader opens: ".LMO" is appended unless the path ends in ".LMO" or ".LMD".
QString ReadFileName(const QString &path);

// The parts of a file's id ("VOK-LM-2.0.1-20150715").
struct IdParts {
    QString brand, model, version, date;
};
// False when the first 40 bytes do not begin with the brand "VOK" or "vok".
bool ParseId(const char *data, qint64 size, IdParts *parts);
// True when the reader accepts the id: brand "VOK" or "vok", model "LM", "lm" or containing "ZEP".
bool IdAccepted(const char *data, qint64 size);
} // namespace PileFile

// Loads a data file into the record (always the live one), gSampleData and gFileSampleData (whose
// nodes share each wave until one side writes into it). With a host, the host rebuilds the run lists
// and receives the progress. True when the records were read
// to their end; false when the file is refused or has no test-data section.
bool ReadPileFile(CCtrlInfo &info, const QString &strPath, CDataFileHost *pMain);

// Reads project name and hole number of a file whose second id field is "AP" or "ap". The record
// is changed only on success.
bool CheckPileFileHead(CCtrlInfo &info, const QString &strPath);
