/*
 * Runs a USB export on the GUI thread behind a progress bar. SetInit picks the mode from
 * m_bFileLevel and its overload, sets the bar's range, starts the timer and blocks in the dialog
 * loop; the tick reaches OnTimer, which calls one of the four export methods. Each builds a
 * UsbExport that reports back through SetValue, and Done keeps the result and closes the dialog.
 * Set m_pDlgExportFile and m_bFileLevel before SetInit, and read Outcome after it returns.
 */
#include "filemanager/CDlgProgress.h"

#include "core/CtrlInfo.h"
#include "filemanager/CDlgExportFile.h"
#include "filemanager/FileTree.h"
#include "ui_common/CDlgMsgQuestion.h"
#include "ui_common/DialogRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

// CustomizeWindowHint drops the default title bar buttons, so the window has a title but no close
// button.
CDlgProgress::CDlgProgress(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CDlgProgress"));
    setWindowTitle(tr("导出进度"));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.ico")));
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    pBarProgress = new QProgressBar(this);
    pBarProgress->setObjectName(QStringLiteral("pBarProgress"));
    pBarProgress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pBarProgress->setMinimumWidth(350);
    pBarProgress->setValue(0);
    pBarProgress->setTextVisible(true);
    lbShow = new QLabel(tr("正在导出中，请稍等……"), this);
    lbShow->setObjectName(QStringLiteral("lbShow"));
    lbShow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    lbShow->setAlignment(Qt::AlignCenter);
    lbShow->setTextFormat(Qt::PlainText);   // project and pile names are the operator's
    lbShow->setWordWrap(true);
    verticalLayout->addWidget(pBarProgress);
    verticalLayout->addWidget(lbShow);
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(false);
    connect(m_pTimer, &QTimer::timeout, this, &CDlgProgress::OnTimer);
    setFont(gCtrlInfo.m_font[2]);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    setFixedSize(screen.width() - 40, screen.height() * 3 / 10);
}

CDlgProgress::~CDlgProgress() = default;

QString CDlgProgress::DataFolder() const
{
    return m_pDlgExportFile ? m_pDlgExportFile->DataFolder() : gCtrlInfo.m_strDataRoot;
}

// Reads m_strName, so that has to be set first, as SetInit(pi, path) does.
int CDlgProgress::CountProFiles()
{
    return UsbExport::countPiles(DataFolder() + QLatin1Char('/') + m_strName);
}

// Besides the sum it fills m_proFileCounts, from which ExportAllPro takes its projects, so it has
// to run before that export. The list is cleared first so that a second run does not name projects
// twice.
int CDlgProgress::CountAllFiles()
{
    m_proFileCounts.clear();
    int sum = 0;
    if (!m_pDlgExportFile)
        return 0;
    for (const QString &p : m_pDlgExportFile->m_proList) {
        ProFileCount c;
        c.strProName = p;
        c.nFileCount = UsbExport::countPiles(DataFolder() + QLatin1Char('/') + p);
        sum += c.nFileCount;
        m_proFileCounts << c;
    }
    return sum;
}

// Blocks until the dialog closes, so OnValue has to be called from within the event loop. OnValue
// closes it only on a value equal to the total given here.
void CDlgProgress::OnInit(int value)
{
    m_iTotal = value;
    pBarProgress->setRange(0, value);
    pBarProgress->setValue(0);
    DialogRunner::exec(this);
}

void CDlgProgress::OnValue(int value, QString str)
{
    if (!str.isEmpty())
        lbShow->setText(str);
    pBarProgress->setValue(value);
    if (value == m_iTotal)
        accept();
}

// The bar gets two steps per pile: projects with 4, 0 and 2 piles give a total of 6 and a range of
// 0 to 12.
void CDlgProgress::SetInit()
{
    if (m_bFileLevel) {
        m_iExportMode = 3;
        m_iTotal = m_pDlgExportFile ? int(m_pDlgExportFile->m_pileList.size()) : 0;
    } else {
        m_iExportMode = 1;
        m_iTotal = CountAllFiles();
    }
    pBarProgress->setRange(0, 2 * m_iTotal);
    pBarProgress->setValue(0);
    // Started before exec, which does not return until the dialog closes.
    m_pTimer->start(100);
    DialogRunner::exec(this);
}

// One pile gives a range of 0 to 2; a project with 5 piles gives 0 to 11. The path is used only
// for a single pile, as a project is found by its name.
void CDlgProgress::SetInit(QString pi, QString path)
{
    m_strName = pi;
    m_strPath = path;
    m_iTotal = 1;
    if (m_bFileLevel) {
        m_iExportMode = 4;
        pBarProgress->setRange(0, 2);
    } else {
        m_iExportMode = 2;
        m_iTotal = CountProFiles();
        pBarProgress->setRange(0, 2 * m_iTotal + 1);
    }
    pBarProgress->setValue(0);
    m_pTimer->start(100);
    DialogRunner::exec(this);
}

void CDlgProgress::SetValue(int value, QString str)
{
    if (!str.isEmpty())
        lbShow->setText(str);
    // A value outside the range leaves the bar where it is.
    if (value >= pBarProgress->minimum() && value <= pBarProgress->maximum())
        pBarProgress->setValue(value);
    // The export holds the GUI thread: each step is painted before the next copy starts.
    lbShow->repaint();
    pBarProgress->repaint();
    // Keys and clicks are held back so that the operator cannot close the dialog or start
    // something else in the middle of a copy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The step callback captures this dialog, so the export object must not outlive it; the callers
// keep it as a local. A question counts as yes only when its dialog returns 1, and closing it any
// other way is a no.
UsbExport CDlgProgress::MakeExport()
{
    UsbExport exp(DataFolder());
    exp.ask = [](const QString &question) {
        CDlgMsgQuestion q(question, true);
        return DialogRunner::exec(&q) == 1;
    };
    exp.step = [this](int value, const QString &text) { SetValue(value, text); };
    return exp;
}

// Accepts whether or not the export succeeded, so the dialog's return value says nothing about
// failures. The result is stored first, ready for Outcome.
void CDlgProgress::Done(const UsbExport::Result &result)
{
    m_result = result;
    accept();
}

// The project name comes from the file manager and is empty when none is set.
void CDlgProgress::ExportAFile()
{
    const QString project = m_pDlgExportFile ? m_pDlgExportFile->m_strProName : QString();
    UsbExport exp = MakeExport();
    Done(exp.exportPile(project, m_strPath, m_strName));
}

void CDlgProgress::ExportAllFile()
{
    const QString project = m_pDlgExportFile ? m_pDlgExportFile->m_strProName : QString();
    const QStringList piles = m_pDlgExportFile ? m_pDlgExportFile->m_pileList : QStringList();
    UsbExport exp = MakeExport();
    Done(exp.exportPiles(project, piles));
}

void CDlgProgress::ExportAPro()
{
    UsbExport exp = MakeExport();
    Done(exp.exportProject(m_strName));
}

void CDlgProgress::ExportAllPro()
{
    QStringList projects;
    // Projects with no piles are in this list too.
    for (const ProFileCount &c : m_proFileCounts)
        projects << c.strProName;
    UsbExport exp = MakeExport();
    Done(exp.exportAll(projects));
}

void CDlgProgress::OnTimer()
{
    // The timer repeats, and the export handles events in SetValue and in its question dialogs.
    // Without this stop a later tick would start a second export inside the first.
    m_pTimer->stop();
    switch (m_iExportMode) {
    case 1: ExportAllPro(); break;
    case 2: ExportAPro(); break;
    case 3: ExportAllFile(); break;
    case 4: ExportAFile(); break;
    default: break;
    }
}
