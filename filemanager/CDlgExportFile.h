#pragma once
// The file manager, in the short form the acquisition screen needs: the data files of every project
// under the data root, opened in the main window or deleted. The main window hands it what it may
// do to the window (open a file, close the shown one).
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QListWidget;
class QPushButton;

// The path of the data file last opened from the file manager; empty before.
extern QString gOpenFilePath;

struct FileManagerHost {
    std::function<void(const QString &)> openFile;   // show a saved file in the main window
    std::function<void()> closeFile;                 // close the shown file before it is deleted
};

class CDlgExportFile : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgExportFile(QWidget *parent = nullptr, FileManagerHost host = FileManagerHost());
    ~CDlgExportFile() override;

    // The .LMO files under root/<project>/, sorted, as full paths.
    static QStringList ListDataFiles(const QString &root);
    // Removes a data file and the files of its pile (FileTree::pileFiles); false when the path is
    // outside the root or the data file is still there.
    static bool DeleteDataFile(const QString &root, const QString &path);

    void Reload();
    QString SelectedPath() const;

    QListWidget *listFiles = nullptr;
    QPushButton *BtnOpen = nullptr;
    QPushButton *BtnDel = nullptr;
    QPushButton *BtnReturn = nullptr;

private slots:
    void on_BtnOpen_clicked();
    void on_BtnDel_clicked();
    void on_BtnReturn_clicked();

private:
    FileManagerHost m_host;
    QStringList m_paths;
};
