#pragma once
// What the data-file reader and the save prompt ask of the window that hosts them (the main window
// implements it). Kept here so that the data-file code does not depend on the screens.

class CDataFileHost
{
public:
    virtual ~CDataFileHost() = default;

    // Destroys and rebuilds the run lists (gSampleData, gOrgSampleData) with this wave length.
    virtual void InitSampleDataList(int sampleLen) = 0;
    // Progress of a file being read: before the records, once per record and at the end.
    virtual void OnReadFileProgress(int value, int maximum) = 0;
    // After a save (true: queue the saved test for upload) or a no-save (false: stop the upload).
    virtual void UploadSavedFile(bool saved) = 0;
    // Puts the acquisition thread back to the ready state.
    virtual void RestartQueryThread() = 0;
    // Restores the record, restarts and pauses the acquisition, rebuilds the lists, resets the views.
    virtual void ResetAfterSave() = 0;
};

// Receives the progress of a file being written (the save prompt's bar).
class CPileFileProgress
{
public:
    virtual ~CPileFileProgress() = default;
    virtual void SetProgress(int value) = 0;
};
