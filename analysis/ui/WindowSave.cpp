// The save and quit commands of the analysis window.
#include "analysis/AnaParam.h"
#include "analysis/AnaSave.h"
#include "analysis/ui/Widget.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/frmMessageBox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>

namespace {
// Saving locks the buttons named here, blocks the pointer and asks for confirmation before AnaSave
// writes the files. During the write a 500 ms timer moves a progress window, and a summary with
// the elapsed time follows. The timer, the progress window and m_bSaving are shared between the
// save and its tick or the pointer code, so they must be set up and taken down in order. Quitting
// just asks and closes.
const char *const kSaveLocked[] = {"bntClear",    "bntDatProc", "bntAITracing", "bntAILocalTracing", "bntManTracing",
                                   "bntCutMudNoise", "bntCalAnaly", "bntMapMode", "bntOrgData",     "bntCurData",
                                   "bntAmpBig",   "bntWaveUp",  "bntAmpSmall",  "bntWaveDown",       "bntQuit"};
QString trQ(const char *s) { return QCoreApplication::translate("QObject", s); }

// While the files are written, events run for the progress tick: a press, drag or release on the
// window could start a re-trace or the corner gesture that reloads the very object being written.
class PointerBlock : public QObject
{
public:
    // The filter lasts as long as this object, so a local variable covers exactly one scope. The
    // target must outlive it, as the destructor uses the pointer.
    explicit PointerBlock(QObject *target) : m_target(target) { target->installEventFilter(this); }
    ~PointerBlock() override { m_target->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        // By default Qt treats a double click as another press, so it has to be stopped as well.
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            // True ends the event here. Paint and timer events take the default branch, so the
            // progress display keeps working.
            return true;
        default:
            return false;
        }
    }

private:
    QObject *m_target;
};

int ask(QWidget *parent, const QString &text, int type)
{
    auto *box = new frmMessageBox(parent);
    box->SetMessage(text, type);
    return DialogRunner::exec(box);
}
} // namespace

void Widget::on_pushButtonSaveDataFile_clicked()
{
    // The second test refuses a new save while one is running, since events are handled during the
    // write.
    if (m_HoleFile.m_nLoaded != 1 || m_bSaving == 1)
        return;
    for (const char *name : kSaveLocked)
        button(name)->setEnabled(false);
    m_bSaving = 1;
    // Blocks the window's own pointer events until this function returns, the question and the
    // summary included. Child buttons get their events directly, which is why they are disabled
    // separately.
    PointerBlock block(this);
    const bool analysed = m_HoleFile.m_nAnalysed == 1;
    // A copy taken before the write, so the question and the summary show the same name.
    const QString B = m_HoleFile.m_strBaseName;
    const QString question = AnaSave::ConfirmText(analysed, m_HoleFile.m_strFileName, B);
    m_pProgress->setRange(0, 2);
    m_pProgress->setValue(1);
    m_pProgress->show();
    if (ask(this, question, frmMessageBox::Question) == 1) {
        m_pSaveDlg = new QProgressDialog(this, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        m_pSaveDlg->setObjectName(QStringLiteral("SaveProgress"));
        m_pSaveDlg->setFont(gAnaParam.m_fontLarge);
        m_pSaveDlg->setWindowTitle(trQ("正在保存文件请等待..."));
        gAnaParam.m_strSaveInfo = trQ("写入中...");
        m_pSaveDlg->setLabelText(gAnaParam.m_strSaveInfo);
        // A null button removes Cancel, so the write offers no way to stop it halfway.
        m_pSaveDlg->setCancelButton(nullptr);
        m_pSaveDlg->setGeometry(0, 0, gAnaParam.nPixWidthScreen, 2 * gAnaParam.nPixHeightWave);
        m_pSaveDlg->setAutoFillBackground(true);
        m_pSaveDlg->setRange(0, 100);
        // Without this, QProgressDialog waits before showing itself, and a short save might never
        // display it.
        m_pSaveDlg->setMinimumDuration(0);
        m_SaveTime.start();
        gAnaParam.m_nSaveCount = 0;
        m_pSaveDlg->setValue(0);
        m_pSaveDlg->show();
        gAnaParam.m_pTimerSave = new QTimer(this);
        connect(gAnaParam.m_pTimerSave, &QTimer::timeout, this, &Widget::son_Timer3SaveFileInfo);
        gAnaParam.m_pTimerSave->start(500);

        const AnaSave::Outcome outcome = AnaSave::SaveAll(m_HoleFile, m_AnaReport);

        // The timer goes before the progress window, so no tick can reach a deleted window.
        gAnaParam.m_pTimerSave->stop();
        delete gAnaParam.m_pTimerSave;
        gAnaParam.m_pTimerSave = nullptr;
        gAnaParam.m_nSaveCount = 100;
        m_pSaveDlg->setValue(100);
        delete m_pSaveDlg;
        m_pSaveDlg = nullptr;
        // Needs the analysed state both before and after the write, so a state that changed during
        // SaveAll does not count.
        const bool lmd = analysed && m_HoleFile.m_nAnalysed == 1;
        const QString summary = AnaSave::SummaryText(outcome, lmd, B, double(m_SaveTime.elapsed()) / 1000.0);
        ask(this, summary, outcome.failed.isEmpty() ? frmMessageBox::Notice : frmMessageBox::Error);
    }
    // Reached after a refusal as well as after a save, so the buttons and m_bSaving are restored
    // either way.
    m_pProgress->hide();
    for (const char *name : kSaveLocked)
        button(name)->setEnabled(true);
    m_bSaving = 0;
    repaint();
}

// One tick of the save display: advances the count and shows the elapsed seconds with one decimal,
// so 2350 ms reads as about 2.4.
void Widget::son_Timer3SaveFileInfo()
{
    if (!m_pSaveDlg)
        return;
    gAnaParam.m_nSaveCount = AnaSave::NextSaveCount(gAnaParam.m_nSaveCount);
    m_pSaveDlg->setValue(gAnaParam.m_nSaveCount);
    m_pSaveDlg->setLabelText(gAnaParam.m_strSaveInfo + QString::number(double(m_SaveTime.elapsed()) / 1000.0, 'f', 1)
                             + trQ(" 秒"));
    QCoreApplication::processEvents();
    // The pointer is tested again because processEvents can run other handlers, and the progress
    // window may be gone when it returns.
    if (m_pSaveDlg && m_pSaveDlg->wasCanceled())
        m_pSaveDlg->hide();
    if (m_pSaveDlg)
        m_pSaveDlg->update();
}

void Widget::on_bntQuit_clicked()
{
    // Unsaved processing and wall corrections go with the window.
    if (ask(this, trQ("您确定要退出吗?"), frmMessageBox::Question) == 1)
        CloseWin();
}
