#pragma once
// The file manager: the projects under the data folder, then the pile files of the project chosen,
// fifteen to a page on fifteen buttons. A press on a button shows the entry in the action chooser
// and carries out the action chosen (open, export, delete, print, upload); delete-all empties the
// data folder or the open project. The main window hands it what it may do to the window.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QFileInfo;
class QGroupBox;
class QLabel;
class QPushButton;

// The path of the data file last opened from the file manager; empty before.
extern QString gOpenFilePath;

struct FileManagerHost {
    std::function<void(const QString &)> openFile;   // show a saved file in the main window
    std::function<void()> closeFile;                 // close the shown file (before it is deleted)
    std::function<QString()> openFilePath;           // the file the main window shows; empty: none
    // Upload of a saved test to the phone (the data file's real path); unset: nothing happens.
    std::function<void(QWidget *manager, const QString &dataFile)> upload;
};

class CDlgExportFile : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgExportFile(QWidget *parent = nullptr, FileManagerHost host = FileManagerHost());
    ~CDlgExportFile() override;

    void RefreshList();
    void ShowPage(int page);
    // Removes a file, or a folder with everything in it, and the parents it left empty up to the
    // folder that holds the data folder; links are removed as links. True when the entry is gone.
    bool DeleteDirectory(const QFileInfo &entry);
    // The press on list button `index` (0..14), as a mouse press on it does.
    void PressEntry(int index);

    QString DataFolder() const;

    // The .LMO files under root/<project>/, sorted, as full paths (only what resolves inside the root).
    static QStringList ListDataFiles(const QString &root);
    // Removes a data file and the files of its pile (FileTree::pileFiles); false when the path is
    // outside the root or the data file is still there.
    static bool DeleteDataFile(const QString &root, const QString &path);

    QVector<QPushButton *> m_btnFiles;
    QStringList m_pileList;
    QStringList m_proList;
    int m_iPageSize = 15;
    int m_iPageCount = 0;
    int m_iCurPage = 1;
    int m_iProPage = 1;
    int m_iLevel = 0;
    QString m_strProName;
    bool m_bSortByName = false, m_bSortByTime = true, m_bSortBySize = false, m_bSortReverse = false;

    QGroupBox *gbTitle = nullptr;
    QGroupBox *groupBox_3 = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QPushButton *BtnByTime_2 = nullptr, *BtnByTime = nullptr, *BtnBySize = nullptr, *BtnByReserve = nullptr;
    QPushButton *BtnPre = nullptr, *BtnNext = nullptr;
    QLabel *lbPageShow = nullptr;
    QPushButton *BtnDelAll = nullptr, *BtnExportAll = nullptr, *BtnReturn = nullptr, *BtnQuit = nullptr;

public slots:
    void on_BtnNext_clicked();
    void on_BtnPre_clicked();
    void on_BtnReturn_clicked();
    void on_BtnQuit_clicked();
    void on_BtnDelAll_clicked();
    void on_BtnExportAll_clicked();
    void on_BtnByTime_2_clicked();
    void on_BtnByTime_clicked();
    void on_BtnBySize_clicked();
    void on_BtnByReserve_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm();
    void ClearView();
    void EnterProject(const QString &name);
    void Export(const QString &name, const QString &path);
    void DeleteEntry(const QString &path);
    void Message(const QString &text);
    QString OpenFileShown() const;

    FileManagerHost m_host;
};
