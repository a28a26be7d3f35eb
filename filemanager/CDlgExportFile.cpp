/*
 * Shows the data folder as pages of buttons, first the projects (level 0) and then the pile files
 * of one project (level 1), and opens, exports, deletes, prints or uploads the entry pressed.
 * RefreshList reads the current level from disk into m_proList or m_pileList, and ShowPage puts
 * one page of it on the buttons. A press reaches PressEntry through the event filter, which maps
 * the button back to the list and asks for the action. Level, project name and page together
 * decide what a button stands for, so a change of level or of the files is followed by
 * RefreshList.
 */
#include "filemanager/CDlgExportFile.h"

#include "core/AppPaths.h"
#include "core/CommomUtils.h"
#include "core/CtrlInfo.h"
#include "datafiles/DataPaths.h"
#include "filemanager/CDlgFileOpt.h"
#include "filemanager/CDlgProgress.h"
#include "filemanager/FileActions.h"
#include "filemanager/FileTree.h"
#include "filemanager/ReportPrinting.h"
#include "filemanager/UsbExport.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgMsgQuestion.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Path of the pile file last opened from this dialog. It is set before the host is asked to open
// the file, and the delete paths clear it once that file is gone.
QString gOpenFilePath;

// BuildForm comes first because everything after it uses the widgets. Page, level and project name
// must be set before RefreshList, which reads them to choose the folder and the page.
CDlgExportFile::CDlgExportFile(QWidget *parent, FileManagerHost host) : QDialog(parent), m_host(std::move(host))
{
    BuildForm();
    const QSize size = QVOKCommomUtils::IsSmallForm() ? QSize(800, 600) : QSize(1024, 768);
    QRect r(QPoint(0, 0), size);
    r.moveCenter(QVOKCommomUtils::GetScreenRect().center());
    setGeometry(r);
    QVOKCommomUtils::SetStyleSheet(this);
    BtnExportAll->hide();
    // Enter presses the harmless quit, never a delete: no button but it is a default one.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    BtnQuit->setDefault(true);
    BtnQuit->setFocus();
    m_iPageSize = FileTree::kPageSize;
    // The entry buttons act through eventFilter on the mouse press, not through a clicked slot.
    for (QPushButton *b : m_btnFiles)
        b->installEventFilter(this);
    m_iCurPage = 1;
    m_iProPage = 1;
    m_iLevel = 0;
    m_strProName.clear();
    RefreshList();
    // The casts give the braced list a single element type, as buttons and a group box are mixed.
    for (QWidget *w : {static_cast<QWidget *>(BtnByReserve), static_cast<QWidget *>(BtnBySize),
                       static_cast<QWidget *>(BtnByTime), static_cast<QWidget *>(BtnByTime_2),
                       static_cast<QWidget *>(groupBox_3)})
        w->hide();
}

CDlgExportFile::~CDlgExportFile() = default;

// Builds the form in code. The object names are part of its function: connectSlotsByName at the
// end links each on_<name>_clicked slot to the child of that name.
void CDlgExportFile::BuildForm()
{
    setObjectName(QStringLiteral("CDlgExportFile"));
    setModal(true);
    setWindowTitle(tr("文件"));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.ico")));
    auto button = [](QWidget *parent, const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(60);
        return b;
    };
    auto *root = new QVBoxLayout(this);
    gbTitle = new QGroupBox(tr("孔号列表"), this);
    gbTitle->setObjectName(QStringLiteral("gbTitle"));
    root->addWidget(gbTitle, 1);
    auto *titleLayout = new QVBoxLayout(gbTitle);
    groupBox_3 = new QGroupBox(tr("排序"), gbTitle);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    auto *sortRow = new QHBoxLayout(groupBox_3);
    BtnByTime_2 = button(groupBox_3, "BtnByTime_2", tr("按名称排列"));
    BtnByTime = button(groupBox_3, "BtnByTime", tr("按修改时间排列"));
    BtnBySize = button(groupBox_3, "BtnBySize", tr("按大小排列"));
    BtnByReserve = button(groupBox_3, "BtnByReserve", tr("逆序"));
    for (QPushButton *b : {BtnByTime_2, BtnByTime, BtnBySize, BtnByReserve})
        sortRow->addWidget(b);
    sortRow->addStretch(1);
    titleLayout->addWidget(groupBox_3);

    auto *listRow = new QHBoxLayout;
    auto *grid = new QGridLayout;
    for (int i = 0; i < 15; ++i) {
        // The first button has no number and the rest count from 2, so the names run from BtnFile
        // and BtnFile_2 to BtnFile_15.
        const QString name = i == 0 ? QStringLiteral("BtnFile") : QStringLiteral("BtnFile_%1").arg(i + 1);
        auto *b = new QPushButton(i == 1 ? tr("文件2") : tr("文件1"), gbTitle);
        b->setObjectName(name);
        if (i == 14)
            b->setMinimumHeight(60);
        else
            b->setMinimumSize(120, 60);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        // The entry buttons take no keyboard focus, so Enter and Space cannot reach them.
        b->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(b, i % 5, i / 5);   // five rows, filled column by column
        m_btnFiles << b;
    }
    listRow->addLayout(grid, 1);
    auto *pageColumn = new QVBoxLayout;
    // The page buttons keep the width their style asks for (a finger, not the form's 30 px strip).
    BtnPre = button(gbTitle, "BtnPre", tr("上\n一\n页"));
    lbPageShow = new QLabel(QStringLiteral("2/3"), gbTitle);
    lbPageShow->setObjectName(QStringLiteral("lbPageShow"));
    lbPageShow->setAlignment(Qt::AlignCenter);
    BtnNext = button(gbTitle, "BtnNext", tr("下\n一\n页"));
    pageColumn->addWidget(BtnPre);
    pageColumn->addWidget(lbPageShow);
    pageColumn->addWidget(BtnNext);
    listRow->addLayout(pageColumn);
    titleLayout->addLayout(listRow, 1);

    groupBox_2 = new QGroupBox(tr("操作"), this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto *commands = new QHBoxLayout(groupBox_2);
    BtnDelAll = button(groupBox_2, "BtnDelAll", tr("删除所有孔文件"));
    BtnExportAll = button(groupBox_2, "BtnExportAll", tr("导出所有孔文件"));
    BtnReturn = button(groupBox_2, "BtnReturn", tr("返回工程列表"));
    BtnQuit = button(groupBox_2, "BtnQuit", tr("退出"));
    for (QPushButton *b : {BtnDelAll, BtnExportAll, BtnReturn, BtnQuit})
        commands->addWidget(b);
    root->addWidget(groupBox_2);
    // Must stay last, as it finds only children that already exist and are named. A renamed object
    // would lose its slot without a compile error.
    QMetaObject::connectSlotsByName(this);
}

// Looks exactly one folder deep: files lying directly in the root or in deeper folders are not
// listed. The result is ordered by project name and then by file name.
QStringList CDlgExportFile::ListDataFiles(const QString &root)
{
    QStringList paths;
    const QDir dir(root);
    for (const QString &project : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // A linked folder or file that resolves outside the data root is not ours to show or delete.
        if (!DataPaths::isUnderRoot(root, dir.filePath(project)))
            continue;
        const QDir pd(dir.filePath(project));
        for (const QString &f : pd.entryList(QDir::Files, QDir::Name)) {
            if (FileTree::isPileFileName(f) && DataPaths::isUnderRoot(root, pd.filePath(f)))
                paths << pd.filePath(f);
        }
    }
    return paths;
}

// Removes a pile with the files that belong to it and returns true only if each attempted removal
// worked and the data file no longer exists. A path outside the root is refused before anything is
// touched.
bool CDlgExportFile::DeleteDataFile(const QString &root, const QString &path)
{
    if (!DataPaths::isUnderRoot(root, path))
        return false;
    // The pile's own files only, each checked like the data file: a link is removed as a link.
    bool gone = true;
    for (const QString &file : FileTree::pileFiles(path)) {
        // A link that points outside the root fails the first test, yet may go because only the
        // link itself is removed. removeEntry stands to the left of &&, so one failure does not
        // keep the remaining files from being tried.
        if (DataPaths::isUnderRoot(root, file) || QFileInfo(file).isSymLink())
            gone = FileTree::removeEntry(file, QFileInfo(path).absolutePath()) && gone;
    }
    return gone && !QFileInfo::exists(path);
}

QString CDlgExportFile::DataFolder() const { return gCtrlInfo.m_strDataRoot; }

// Gives an empty string when the host supplied no callback, so callers treat empty as no file
// shown.
QString CDlgExportFile::OpenFileShown() const { return m_host.openFilePath ? m_host.openFilePath() : QString(); }

// Leaves no entry or list command that can be pressed. ShowPage enables again what the page needs;
// Return and Quit are not touched.
void CDlgExportFile::ClearView()
{
    for (QPushButton *b : m_btnFiles) {
        b->setText(QString());
        b->setEnabled(false);
    }
    lbPageShow->setText(QStringLiteral("0/0"));
    for (QPushButton *b : {BtnPre, BtnNext, BtnExportAll, BtnDelAll})
        b->setEnabled(false);
}

// Reads the current level from disk again, so it must follow each change of level or of the files.
// Both lists are emptied first, and only the one of the current level is filled.
void CDlgExportFile::RefreshList()
{
    if (m_iLevel == 0) {
        BtnReturn->setEnabled(false);
        BtnDelAll->setText(tr("删除所有工程文件"));
        BtnExportAll->setText(tr("导出所有工程文件"));
        gbTitle->setTitle(tr("工程列表"));
    } else {
        BtnReturn->setEnabled(true);
        BtnDelAll->setText(tr("删除当前工程文件"));
        BtnExportAll->setText(tr("导出当前工程文件"));
        gbTitle->setTitle(m_strProName + tr("工程桩号列表"));
    }
    ClearView();
    m_proList.clear();
    m_pileList.clear();
    // Entries that resolve outside the data folder (links) are not ours to show or act on.
    const QString folder = m_iLevel == 0 ? DataFolder() : DataFolder() + QLatin1Char('/') + m_strProName;
    const QStringList names = m_iLevel == 0 ? FileTree::listProjects(folder) : FileTree::listPileFiles(folder);
    QStringList &target = m_iLevel == 0 ? m_proList : m_pileList;
    for (const QString &n : names)
        if (DataPaths::isUnderRoot(DataFolder(), folder + QLatin1Char('/') + n))
            target << n;
    const QStringList &list = m_iLevel == 0 ? m_proList : m_pileList;
    m_iPageCount = FileTree::pageCount(int(list.size()), m_iPageSize);
    if (m_iCurPage <= 0)
        return;
    // After a deletion the page shown may no longer exist: on page 3 with only 2 pages left, this
    // steps back to page 2.
    while (m_iCurPage > m_iPageCount && m_iCurPage > 0)
        --m_iCurPage;
    if (m_iCurPage > 0)
        ShowPage(m_iCurPage);
}

// Fills the buttons from the list in memory without reading the disk. Buttons past the end of a
// short last page are blanked and disabled, which also makes eventFilter and PressEntry ignore
// them.
void CDlgExportFile::ShowPage(int page)
{
    const QStringList &list = m_iLevel == 0 ? m_proList : m_pileList;
    if (list.isEmpty()) {
        ClearView();
        return;
    }
    if (page > m_iPageCount)
        return;
    const QStringList entries = FileTree::pageOf(list, page, m_iPageSize);
    for (int i = 0; i < m_btnFiles.size(); ++i) {
        QPushButton *b = m_btnFiles.at(i);
        if (i < entries.size()) {
            const QString &e = entries.at(i);
            // Pile names are shown without their last four characters, so "A12.LMO" reads "A12".
            // qMax matters for shorter names, because left() with a negative count returns the
            // whole string.
            b->setText(m_iLevel == 0 ? e : e.left(qMax(0, int(e.size()) - 4)));
            b->setEnabled(true);
        } else {
            b->setText(QString());
            b->setEnabled(false);
        }
    }
    lbPageShow->setText(QStringLiteral("%1/%2").arg(page).arg(m_iPageCount));
    BtnNext->setEnabled(page != m_iPageCount);
    BtnPre->setEnabled(m_iPageCount >= 2);
    BtnExportAll->setEnabled(true);
    BtnDelAll->setEnabled(true);
}

void CDlgExportFile::on_BtnNext_clicked()
{
    if (m_iCurPage < m_iPageCount) {
        ++m_iCurPage;
        ShowPage(m_iCurPage);
    }
}

void CDlgExportFile::on_BtnPre_clicked()
{
    if (m_iCurPage > 1) {
        --m_iCurPage;
        ShowPage(m_iCurPage);
    }
}

// Goes back to the page of the project list from which the project was entered, as kept by
// PressEntry in m_iProPage.
void CDlgExportFile::on_BtnReturn_clicked()
{
    m_iCurPage = m_iProPage;
    m_iLevel = 0;
    RefreshList();
}

void CDlgExportFile::on_BtnQuit_clicked() { reject(); }

// The three sort keys exclude each other: each slot sets its own and clears the other two. The
// reverse flag is independent of them.
void CDlgExportFile::on_BtnByTime_2_clicked()
{
    m_bSortByName = true;
    m_bSortByTime = m_bSortBySize = false;
    RefreshList();
}

void CDlgExportFile::on_BtnByTime_clicked()
{
    m_bSortByTime = true;
    m_bSortByName = m_bSortBySize = false;
    RefreshList();
}

void CDlgExportFile::on_BtnBySize_clicked()
{
    m_bSortBySize = true;
    m_bSortByName = m_bSortByTime = false;
    RefreshList();
}

void CDlgExportFile::on_BtnByReserve_clicked()
{
    m_bSortReverse = !m_bSortReverse;
    RefreshList();
}

void CDlgExportFile::Message(const QString &text)
{
    CDlgMsgBox box(text, false);
    DialogRunner::exec(&box);
}

bool CDlgExportFile::DeleteDirectory(const QFileInfo &entry)
{
    // Never above the folder that holds the data folder: an emptied data folder goes, its parent
    // (the program's folder) never.
    const QString stop = QFileInfo(DataFolder()).absolutePath();
    return FileTree::removeEntry(entry.absoluteFilePath(), stop);
}

// Deletes the whole data folder at level 0 or the current project's folder at level 1, after a
// confirmation. The host closes a shown file from that folder before the removal starts.
void CDlgExportFile::on_BtnDelAll_clicked()
{
    CDlgMsgQuestion q(m_iLevel == 0 ? tr("确定要删除所有工程及其桩文件?") : tr("确定要删除当前工程下的所有桩文件?"), false);
    if (DialogRunner::exec(&q) != 1)
        return;
    const QString folder = m_iLevel == 0 ? DataFolder() : DataFolder() + QLatin1Char('/') + m_strProName;
    // Kept from before closeFile, because the check after the removal still needs the path that
    // was shown.
    const QString shown = OpenFileShown();
    if (!shown.isEmpty() && shown.contains(folder) && m_host.closeFile)
        m_host.closeFile();
    bool gone = DeleteDirectory(QFileInfo(folder));
    if (m_iLevel == 0) {
        // The data folder itself stays (empty); what could not be removed keeps it from being empty.
        if (!QFileInfo::exists(DataFolder()))
            QDir().mkdir(DataFolder());
        gone = gone && QDir(DataFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
    // The remembered path is dropped only if the file is really gone; after a failed removal it
    // stays valid.
    if (!shown.isEmpty() && !QFileInfo::exists(shown) && gOpenFilePath == shown)
        gOpenFilePath.clear();
    RefreshList();
    Message(gone ? tr("删除成功!") : tr("删除失败！"));
    // The project's folder was the target, so the view goes back to the project list.
    if (m_iLevel != 0)
        on_BtnReturn_clicked();
}

// Exports everything at the current level: SetInit without arguments names no single entry. The
// device is checked first so that no progress dialog opens without one, and the outcome is read
// once SetInit has returned.
void CDlgExportFile::on_BtnExportAll_clicked()
{
    if (!QFileInfo::exists(UsbExportSetup::current().device)) {
        Message(tr("导出数据失败, 找不到设备!"));
        return;
    }
    CDlgProgress dlg(this);
    dlg.m_pDlgExportFile = this;
    dlg.m_bFileLevel = m_iLevel != 0;
    dlg.SetInit();
    Message(dlg.Outcome().ok ? tr("导出完成!") : dlg.Outcome().message);
}

// The press is consumed here, so the button itself never sees it and emits no clicked signal.
// Disabled buttons fall through to the base class.
bool CDlgExportFile::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < m_btnFiles.size() && i < m_iPageSize; ++i) {
            if (watched == m_btnFiles.at(i) && m_btnFiles.at(i)->isEnabled()) {
                PressEntry(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The list starts at page 1 of the project. m_iProPage is left alone, since it holds the way back.
void CDlgExportFile::EnterProject(const QString &name)
{
    m_iCurPage = 1;
    m_iLevel = 1;
    m_strProName = name;
    RefreshList();
}

// Carries out one entry's action from start to end: find the entry, show its details, ask for the
// action and run it. Index and list position are both checked, so a blank button or an outdated
// index does nothing.
void CDlgExportFile::PressEntry(int index)
{
    if (index < 0 || index >= m_btnFiles.size() || !m_btnFiles.at(index)->isEnabled())
        return;
    const QStringList &list = m_iLevel == 0 ? m_proList : m_pileList;
    // Pages count from 1 and buttons from 0: with a page size of 15, button 4 on page 3 is list
    // position 34.
    const int at = (m_iCurPage - 1) * m_iPageSize + index;
    if (at < 0 || at >= list.size())
        return;
    const QString caption = m_btnFiles.at(index)->text();
    const QString entry = list.at(at);   // the real name, whatever the case of its extension
    const QString project = DataFolder() + QLatin1Char('/') + (m_iLevel == 0 ? entry : m_strProName);
    const QString path = m_iLevel == 0 ? project : project + QLatin1Char('/') + entry;

    CDlgFileOpt opt(nullptr);
    const FileActions::EntryInfo info =
        m_iLevel == 0 ? FileActions::projectInfo(path, caption) : FileActions::pileInfo(path, caption);
    // Remembered before the choice is known, because open, print and upload can each enter the
    // project.
    if (m_iLevel == 0)
        m_iProPage = m_iCurPage;
    opt.m_strName = info.name;
    opt.m_strSize = info.size;
    opt.m_strTime = info.time;
    opt.m_bIsPile = m_iLevel != 0;
    opt.SetFileInfo();
    // Closing the options without a choice ends here, with nothing changed.
    if (DialogRunner::exec(&opt) != 1 || opt.m_iOpt < 0)
        return;

    switch (opt.m_iOpt) {
    case 0:   // open
        if (m_iLevel == 0) {
            EnterProject(entry);
        } else {
            gOpenFilePath = path;
            if (m_host.openFile)
                m_host.openFile(path);
            accept();
        }
        break;
    case 1:   // export
        // A project is exported under its folder name, a pile under its caption, which lacks the
        // extension.
        Export(m_iLevel == 0 ? entry : caption, path);
        break;
    case 2:   // delete
        DeleteEntry(path);
        break;
    case 3:   // print
        // Printing works on a single pile, so for a project this opens its pile list instead;
        // upload below does the same.
        if (m_iLevel == 0) {
            EnterProject(entry);
        } else {
            const QString message = PrintReport(FileActions::printReportOf(path), &gCtrlInfo);
            // An empty message means there is nothing to report. The dialog closes either way.
            if (!message.isEmpty())
                Message(message);
            accept();
        }
        break;
    case 4:   // upload
        if (m_iLevel == 0)
            EnterProject(entry);
        else if (m_host.upload)
            m_host.upload(this, path);
        break;
    default:
        break;
    }
}

void CDlgExportFile::Export(const QString &name, const QString &path)
{
    if (!QFileInfo::exists(UsbExportSetup::current().device)) {
        Message(tr("导出数据失败, 找不到设备!"));
        return;
    }
    CDlgProgress dlg(this);
    dlg.m_pDlgExportFile = this;
    dlg.m_bFileLevel = m_iLevel != 0;
    dlg.SetInit(name, path);
    Message(dlg.Outcome().ok ? tr("导出完成!") : dlg.Outcome().message);
}

// Deletes a single pile or a whole project after a confirmation. As in on_BtnDelAll_clicked, the
// shown path is read and the file closed before anything is removed.
void CDlgExportFile::DeleteEntry(const QString &path)
{
    CDlgMsgQuestion q(tr("确定要删除吗?"), false);
    if (DialogRunner::exec(&q) != 1)
        return;
    const QString shown = OpenFileShown();
    const bool showsIt = m_iLevel == 0 ? (!shown.isEmpty() && shown.contains(path)) : shown == path;
    if (showsIt && m_host.closeFile)
        m_host.closeFile();
    // A pile goes with its whole set, so that a later test of the same name starts clean.
    const bool gone = m_iLevel != 0 ? DeleteDataFile(DataFolder(), path) : DeleteDirectory(QFileInfo(path));
    // The added slash keeps project "P1" from matching a file in "P10". The existence test then
    // keeps the path if the deletion failed.
    if (gOpenFilePath == path || (m_iLevel == 0 && gOpenFilePath.startsWith(path + QLatin1Char('/'))))
        if (!QFileInfo::exists(gOpenFilePath))
            gOpenFilePath.clear();
    // The list is refreshed before the message, so the view behind it already matches the disk,
    // after a partial failure too.
    RefreshList();
    if (!gone)
        Message(tr("删除失败！"));
    else
        Message(m_iLevel != 0 ? tr("删除文件成功!") : tr("删除工程成功!"));
}
