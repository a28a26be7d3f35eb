#pragma once
// The prompt that ends a test: Save (write the data files and start the next test), No save (drop the
// run after a confirmation) or Return (go back to the running test). While a save runs it shows the
// progress that the data-file writer reports.
//
// Use (main window): CDlgSaveMsg dlg(this); dlg.m_pQueryThread = control of the thread; dlg.m_bReturnAllowed = ...;
// dlg.ResetState(); DialogRunner::exec(&dlg); then read dlg.m_bReturned.
// The parent (or the host given) receives the host calls and the posted events 1005 and 1007.
//
// A save that fails keeps the run and the prompt: the operator can try again or choose not to save.
// No save removes only the files this prompt has written.
#include "datafiles/DataFileHost.h"

#include <QDialog>
#include <QStringList>

namespace Ui {
class CDlgSaveMsg;
}
class CAcqControl;

class CDlgSaveMsg : public QDialog, public CPileFileProgress
{
    Q_OBJECT
public:
    // Custom event posted to the main window after a save: views cleared, progress set to 0.
    static constexpr int EVT_RESET = 1007;

    explicit CDlgSaveMsg(QWidget *parent = nullptr, CDataFileHost *host = nullptr);
    ~CDlgSaveMsg() override;

    // The storage-service object whose signals and slots the prompt connects to (set once by the
    // main window after creating it; may stay null).
    static void SetStorageService(QObject *service);

    void ResetState();
    void SetProgress(int value) override;
    void FinishSave();

    // Files written by this prompt (the LMOT copy, the main file), for No save.
    QStringList WrittenFiles() const { return m_written; }

    // The acquisition thread, through its control seam (not owned).
    CAcqControl *m_pQueryThread = nullptr;
    bool m_bReturnAllowed = false;
    bool m_bSaving = false;
    bool m_bReturned = false;

signals:
    void saveLast();
    void closeFile();

public slots:
    void OnCurProg(int wparam, int lparam);

private slots:
    void on_BtnSave_clicked();
    void on_BtnNoSave_clicked();
    void on_BtnReturn_clicked();

private:
    // After a failed save: back to the three choices with the run as it was.
    void BackToChoice();
    void ShowProgress();
    void Post(int type);
    void WaitProcessing(int ms);
    // The control the loop's words go through: the thread's, or the words alone without one.
    CAcqControl &Words();

    Ui::CDlgSaveMsg *ui;
    CDataFileHost *m_host;
    QStringList m_written;
};
