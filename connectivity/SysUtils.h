#pragma once
// File, time and version helpers of the connectivity code, and the version check against the web
// service. Existence, removal and the time stamp reuse core/FileUtils.
#include "connectivity/WbsService.h"

#include <QString>

class CFileUtils
{
public:
    CFileUtils() = default;
    ~CFileUtils() = default;

    // An existing file or folder.
    static bool FileExists(const QString &path);
    // True only when the file existed and is gone.
    static bool RemoveFile(const QString &path);
    // One text of a version-7 data stream; empty when the file does not open.
    static QString ReadStringFile(const QString &path);
    // The file replaced by one text in a version-7 data stream; false when that did not happen.
    static bool WriteStringFile(const QString &path, const QString &text);
};

class CSysUtils
{
public:
    CSysUtils() = default;
    ~CSysUtils() = default;

    static bool SleepMs(int ms);
    static QString GetCurTimeString();
    static QString GetCurDateTimeString();
    static bool IsFileExist(const QString &path);
    static void DeleteFileIfExists(const QString &path);
    // name + ".VOK" in the program's folder ("/opt" when that is blank); the write's result.
    static bool WriteAppStringFile(const QString &name, const QString &text);
    // The digits and dots of a version text, at most nine characters (for showing).
    static QString GetVersionDigits(const QString &text);
    // Compares two version texts the same way: the digits and dots of each, as dot-separated
    // numbers (missing parts are 0). -1, 0 or 1.
    static int CompareVersions(const QString &a, const QString &b);
    // A version text the service may hand out: 1-32 characters of digits and dots.
    static bool IsAcceptableVersion(const QString &text);
    static UploadAddrReply QueryUploadAddr(const QString &name);
    // Runs the software update dialog modally (defined with the dialog, in pile_connectivity_ui).
    static void ShowVersionDialog(const QString &strSoftName, const QString &strCurVersion,
                                  const QString &strInstallPath, bool bReboot, const QString &strDeleteFile);
    // The reply with nUpdateState: -1 no entry obtained (or an unusable version text), 1 the
    // service's version is newer, 0 otherwise.
    static UploadAddrReply CheckVersion(const QString &name, const QString &current);
    static qint8 HasNewVersion(const QString &name, const QString &current);
};
