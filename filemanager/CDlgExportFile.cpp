#include "filemanager/CDlgExportFile.h"

#include "core/CtrlInfo.h"
#include "datafiles/DataPaths.h"
#include "filemanager/FileTree.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/OverlaySkeleton.h"
#include "ui_common/CDlgMsgQuestion.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

QString gOpenFilePath;

CDlgExportFile::CDlgExportFile(QWidget *parent, FileManagerHost host)
    : QDialog(parent, Qt::FramelessWindowHint), m_host(std::move(host))
{
    setObjectName(QStringLiteral("CDlgExportFile"));
    setModal(true);
    QWidget *client = OverlaySkeleton::Build(this, tr("文件"), 820);
    listFiles = new QListWidget(client);
    listFiles->setObjectName(QStringLiteral("listFiles"));
    BtnOpen = new QPushButton(tr("打开"), client);
    BtnOpen->setObjectName(QStringLiteral("BtnOpen"));
    BtnDel = new QPushButton(tr("删除"), client);
    BtnDel->setObjectName(QStringLiteral("BtnDel"));
    BtnReturn = new QPushButton(tr("返回"), client);
    BtnReturn->setObjectName(QStringLiteral("BtnReturn"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnOpen);
    buttons->addWidget(BtnDel);
    buttons->addWidget(BtnReturn);
    auto *layout = new QVBoxLayout(client);
    layout->addWidget(listFiles, 1);
    layout->addLayout(buttons);
    QMetaObject::connectSlotsByName(this);
    DialogFrame::applyOverlay(this);
    Reload();
}

CDlgExportFile::~CDlgExportFile() = default;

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

bool CDlgExportFile::DeleteDataFile(const QString &root, const QString &path)
{
    if (!DataPaths::isUnderRoot(root, path))
        return false;
    // The pile's own files only, each checked like the data file: a link is removed as a link.
    bool gone = true;
    for (const QString &file : FileTree::pileFiles(path)) {
        if (DataPaths::isUnderRoot(root, file) || QFileInfo(file).isSymLink())
            gone = FileTree::removeEntry(file, QFileInfo(path).absolutePath()) && gone;
    }
    return gone && !QFileInfo::exists(path);
}

void CDlgExportFile::Reload()
{
    m_paths = ListDataFiles(gCtrlInfo.m_strDataRoot);
    listFiles->clear();
    const QDir root(gCtrlInfo.m_strDataRoot);
    for (const QString &p : m_paths)
        listFiles->addItem(root.relativeFilePath(p));
}

QString CDlgExportFile::SelectedPath() const
{
    const int row = listFiles->currentRow();
    return row >= 0 && row < m_paths.size() ? m_paths.at(row) : QString();
}

void CDlgExportFile::on_BtnOpen_clicked()
{
    const QString path = SelectedPath();
    if (path.isEmpty())
        return;
    gOpenFilePath = path;
    if (m_host.openFile)
        m_host.openFile(path);
    accept();
}

void CDlgExportFile::on_BtnDel_clicked()
{
    const QString path = SelectedPath();
    if (path.isEmpty())
        return;
    CDlgMsgQuestion q(tr("确定要删除该文件吗?"), false);
    if (DialogRunner::exec(&q) != 1)
        return;
    if (m_host.closeFile)
        m_host.closeFile();
    if (!DeleteDataFile(gCtrlInfo.m_strDataRoot, path)) {
        CDlgMsgBox box(tr("删除失败！"), false);
        DialogRunner::exec(&box);
    }
    if (gOpenFilePath == path)
        gOpenFilePath.clear();
    Reload();
}

void CDlgExportFile::on_BtnReturn_clicked() { reject(); }
