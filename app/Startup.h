#pragma once
// The start-up sequence of the program, in its order, and its one shutdown path.
#include <QString>

class CAppModel;
class QTranslator;

// Application id of the single running instance, and the message a later start sends it.
inline constexpr char kSingleInstanceId[] = "ZEP[E]_MUR QtSingleApplication";
inline constexpr char kWakeUpMessage[] = "Wake up!";
inline constexpr int kWakeUpTimeoutMs = 5000;

// What the marker folders beside the program switched on.
struct MarkerResult {
    bool english = false;
    bool winchSimulator = false;
    bool fileSignalSource = false;
};

// Loads en.qm from the program's directory into the translator (the result is not needed: a
// missing file leaves it empty) and returns the path tried.
QString LoadTranslation(QTranslator *translator);
// The marker folders: "English.language" installs the translator and sets gLanguage and
// gKeyboardEnglish to 1; "VOK_Winch.Simulator" and "VOK_SampleFromFile" set the device model's
// switches. A plain file of such a name does nothing.
MarkerResult ApplyMarkerFolders(QTranslator *translator, CAppModel *model);
// The objects that were globals built before main: each control record's Wi-Fi worker (in the
// order the records were built) and the upload master, built now that the application object exists.
void StartGlobalWorkers();
// Stops every worker with a bounded wait; the one path for quit and window close.
bool ShutdownWorkers(int timeoutMs = 2000);
// The stamp of a test start ("-V <stamp>", as an installer starts a new program to see that it runs):
// true when the arguments ask for one; *stamp is then the stamp when it is digits only (it becomes a
// file name), else empty.
bool TrialStartStamp(int argc, char *argv[], QString *stamp);
// The answer of a test start: an empty "<stamp>.VOK" in the program's directory. False when it
// could not be made.
bool WriteTrialMarker(const QString &stamp);
// main(): a test start writes its marker and returns 0 (1 when it could not, 2 for a stamp that is no
// stamp) before anything else; otherwise returns 0 when another instance runs, else 0 after the
// main window's loop has ended.
int RunApplication(int argc, char *argv[]);
