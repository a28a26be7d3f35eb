/*
 * Builds the analysis window and turns its buttons into changes of the shared sample lists, the
 * shown flags or the views' own fields, followed by a redraw. SetCurNode is the central step: it
 * moves the shown lists to one index, clears the press point, recentres the section view in the
 * paged modes and refreshes all three views. Wave stepping and section switching both end in it.
 * Code here takes SampleListsLocker in a short block and leaves it before calling SetCurNode,
 * which takes the lock itself.
 */
#include "legacy/CDlgAnalysis.h"

#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "core/SampleDataList.h"
#include "datafiles/ui/SavePileFile.h"
#include "legacy/CAnaVAHeightShow.h"
#include "legacy/CAnalysisSegShow.h"
#include "legacy/CAnalysisWaveShow.h"
#include "legacy/LegacyRecord.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/DialogRunner.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Legacy;

namespace {
// One source for the whole program, created on first use, so it can be set before any dialog
// exists.
std::function<QString()> &openFileSource()
{
    static std::function<QString()> source;
    return source;
}
} // namespace

void CDlgAnalysis::SetOpenFileSource(std::function<QString()> source) { openFileSource() = std::move(source); }

QString CDlgAnalysis::NextModeCaption(int mode)
{
    // Captions run one mode ahead: mode 0 gives the name of mode 1, and mode 3 wraps round to the
    // name of mode 0. A value outside 0 to 3 gets the same caption as mode 0.
    switch (mode) {
    case 0:
        return tr("点画线");
    case 1:
        return tr("彩色影像图");
    case 2:
        return tr("灰度影像图");
    case 3:
        return tr("微缩波形");
    default:
        return tr("点画线");
    }
}

void CDlgAnalysis::BuildForm()
{
    setWindowTitle(tr("分析界面"));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.ico")));
    auto *verticalLayout_2 = new QVBoxLayout(this);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    auto *verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    ShowWave = new CAnalysisWaveShow(this);
    ShowWave->setObjectName(QStringLiteral("ShowWave"));
    SegShow = new CAnalysisSegShow(this);
    SegShow->setObjectName(QStringLiteral("SegShow"));
    VAHShow = new CAnaVAHeightShow(this);
    VAHShow->setObjectName(QStringLiteral("VAHShow"));
    verticalLayout->addWidget(ShowWave);
    verticalLayout->addWidget(SegShow);
    horizontalLayout->addLayout(verticalLayout);
    horizontalLayout->addWidget(VAHShow);
    verticalLayout_2->addLayout(horizontalLayout);
    auto *gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    // Each row ties a member pointer to its object name and caption, and the order of rows is the
    // order of columns. The name must match the on_<name>_clicked slot, or the button does
    // nothing.
    const struct {
        QPushButton **button;
        const char *name;
        QString caption;
    } buttons[] = {{&btnSection, "btnSection", tr("剖面")},     {&btnK, "btnK", QStringLiteral("K")},
                   {&btnEnlarge, "btnEnlarge", tr("放大1")},    {&btnMovePre, "btnMovePre", tr("前翻")},
                   {&btnMoveNext, "btnMoveNext", tr("后翻")},   {&btnWavePre, "btnWavePre", tr("前波")},
                   {&btnWaveNext, "btnWaveNext", tr("后波")},   {&btnMoveLeft, "btnMoveLeft", tr("左移")},
                   {&btnMoveRight, "btnMoveRight", tr("右移")}, {&btnReread, "btnReread", tr("重读")},
                   {&btnExit, "btnExit", tr("退出")}};
    QFont font = this->font();
    font.setPointSize(26);
    int column = 0;
    for (const auto &b : buttons) {
        auto *button = new QPushButton(b.caption, this);
        button->setObjectName(QLatin1String(b.name));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        button->setMaximumHeight(75);
        button->setFont(font);
        // Push buttons in a QDialog are auto-default otherwise, and the Enter key could then click
        // one of them.
        button->setAutoDefault(false);
        gridLayout->addWidget(button, 0, column++);
        *b.button = button;
    }
    verticalLayout_2->addLayout(gridLayout);
    // Has to follow the loop: it looks up existing children by object name, so a button created or
    // named later would stay unconnected.
    QMetaObject::connectSlotsByName(this);
}

CDlgAnalysis::CDlgAnalysis(QWidget *parent) : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CDlgAnalysis"));
    // Comes before the window is shown, because resizeEvent uses the three views and all the
    // buttons.
    BuildForm();
    showFullScreen();
    // Changing the flags of a visible window hides it, so whoever creates the dialog still has to
    // show or execute it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_fLaneRange = 2250.0f;
    SegShow->m_bDataLoaded = true;
    // The record supplies only the starting mode; on_btnK_clicked changes the view's copy and
    // leaves the record alone.
    SegShow->m_iShowMode = gCtrlInfo.m_iDisplayMode;
    UpdatePageButtons();
    btnK->setText(NextModeCaption(SegShow->m_iShowMode));
    ShowWave->InitLayout();
    SegShow->InitLayout();
    // The window and node indices are reset before the first Redraw, with -1 standing for no
    // current node.
    SegShow->m_iWinFirst = SegShow->m_iWinLast = SegShow->m_iLastNode = SegShow->m_iDrawNode = 0;
    SegShow->m_iCurNode = -1;
    ShowWave->m_bDataLoaded = true;
    ShowWave->ResetPressPoint();
    ShowWave->update();
    SegShow->Redraw(true);
    m_iEnlargeStep = 0;
    setFont(gCtrlInfo.m_font[1]);
}

CDlgAnalysis::~CDlgAnalysis() = default;

void CDlgAnalysis::UpdatePageButtons()
{
    // Paging applies to modes 0 and 1 only. SetCurNode makes the same test, so a change to the
    // paged modes has to be made in both places.
    const bool paged = SegShow->m_iShowMode == 0 || SegShow->m_iShowMode == 1;
    btnMoveNext->setEnabled(paged);
    btnMovePre->setEnabled(paged);
}

void CDlgAnalysis::resizeEvent(QResizeEvent *)
{
    showFullScreen();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect g = screen ? screen->geometry() : rect();
    // Sizes come from the primary screen, not from the event. On 1200 by 900 the wave view gets
    // 800 by 300, the section view 800 by 500, the height view 400 by 800 and the buttons a height
    // of 100, which adds up to the full screen.
    const double W = g.width(), H = g.height();
    ShowWave->setFixedWidth(int(2 * W / 3));
    SegShow->setFixedWidth(int(2 * W / 3));
    VAHShow->setFixedWidth(int(W / 3));
    ShowWave->setFixedHeight(int(H / 3));
    SegShow->setFixedHeight(int(5 * H / 9));
    VAHShow->setFixedHeight(int(5 * H / 9 + H / 3));
    VAHShow->setGeometry(int(2 * W / 3), 0, int(W / 3), int(5 * H / 9 + H / 3));
    for (QPushButton *b : {btnSection, btnK, btnEnlarge, btnMovePre, btnMoveNext, btnWavePre, btnWaveNext,
                           btnMoveLeft, btnMoveRight, btnReread, btnExit})
        b->setFixedHeight(int(H / 9));
    // InitLayout computes from the views' width and height, so it follows the new sizes.
    ShowWave->InitLayout();
    SegShow->InitLayout();
}

void CDlgAnalysis::SetCurNode(int iNode)
{
    {
        SampleListsLocker lock;
        for (int s = 0; s < kSections; ++s)
            if (Shown(s) && gSampleData[s])
                gSampleData[s]->CurToIndex(iNode);
    }
    // A press belongs to the node that was shown; without the reset the new node would be painted
    // with the read-outs of a press.
    ShowWave->ResetPressPoint();
    const bool paged = SegShow->m_iShowMode == 0 || SegShow->m_iShowMode == 1;
    if (paged) {
        // Recentring works on the view's first and last index together, so both are written back
        // before Redraw uses them.
        const Legacy::Window w =
            Legacy::RecentreOn({SegShow->m_iWinFirst, SegShow->m_iWinLast}, iNode, SegShow->m_iLastNode);
        SegShow->m_iWinFirst = w.first;
        SegShow->m_iWinLast = w.last;
    }
    SegShow->m_iCurNode = iNode;
    SegShow->Redraw(paged);
    ShowWave->update();
    VAHShow->update();
}

void CDlgAnalysis::RefreshViews(bool bWave, bool bSeg, bool bHeight)
{
    if (bWave)
        ShowWave->update();
    if (bSeg)
        SegShow->Redraw(true);
    if (bHeight)
        VAHShow->update();
}

void CDlgAnalysis::EnableButtons(bool enable)
{
    for (QPushButton *b : {btnSection, btnK, btnEnlarge, btnMovePre, btnMoveNext, btnWavePre, btnWaveNext,
                           btnMoveLeft, btnMoveRight, btnReread, btnExit})
        b->setEnabled(enable);
}

void CDlgAnalysis::StepWaves(bool towardTail)
{
    int index = 0;
    {
        SampleListsLocker lock;
        for (int s = 0; s < kSections; ++s) {
            CSampleDataList *list = gSampleData[s];
            if (!Shown(s) || !list)
                continue;
            if (towardTail)
                list->CurNext();
            else
                list->CurPrev();
            // The last shown section decides the common index. With lists at 7 and 9, a step to
            // the tail gives 8 and 10, and SetCurNode then sends both to 10. With no section shown
            // the index stays 0.
            index = list->GetCurIndex();
        }
    }
    SetCurNode(index);
}

// "Pre" walks towards the tail of the lists with CurNext and "Next" walks back with CurPrev, so
// the button names run against the list order.
void CDlgAnalysis::on_btnWavePre_clicked() { StepWaves(true); }
void CDlgAnalysis::on_btnWaveNext_clicked() { StepWaves(false); }

// Moves the first arrival of the current node in every shown section by one sample. It stops at 0
// and at the record's last sample; a section already at its limit stays put while the others still
// move.
void CDlgAnalysis::MoveCursor(int delta)
{
    SampleListsLocker lock;
    for (int s = 0; s < kSections; ++s) {
        CSampleDataList *list = gSampleData[s];
        SampleNode *node = Shown(s) && list ? list->GetCurNode() : nullptr;
        if (!node)
            continue;
        if (delta < 0 && node->ArrivalIndex > 0)
            --node->ArrivalIndex;
        else if (delta > 0 && node->ArrivalIndex < gCtrlInfo.m_iWaveLen - 1)
            ++node->ArrivalIndex;
        else
            continue;
        // update() only queues a paint, so paintEvent takes the lock later, after this one has
        // been released.
        ShowWave->update();
    }
}

void CDlgAnalysis::on_btnMoveLeft_clicked() { MoveCursor(-1); }
void CDlgAnalysis::on_btnMoveRight_clicked() { MoveCursor(1); }

void CDlgAnalysis::on_btnSection_clicked()
{
    // The shown flags are live words of the record.
    WithAcquisitionLock([] {
        CtrlProInfo *e = gCtrlInfo.ctrlProInfo;
        // Swaps the pair 0 and 1 with the pair 2 and 3. If all four are shown the first branch
        // wins and leaves 2 and 3; if neither pair is complete, the flags stay as they are.
        if (e[0].bShow && e[1].bShow) {
            e[0].bShow = e[1].bShow = false;
            e[2].bShow = e[3].bShow = true;
        } else if (e[2].bShow && e[3].bShow) {
            e[2].bShow = e[3].bShow = false;
            e[0].bShow = e[1].bShow = true;
        }
    });
    // The last index of each list is copied under the lock for use after it; a missing or empty
    // list gives -1.
    int last[kSections];
    {
        SampleListsLocker lock;
        for (int s = 0; s < kSections; ++s)
            last[s] = gSampleData[s] ? gSampleData[s]->SampleTotal - 1 : -1;
    }
    // Each call moves all shown lists, so the last shown section wins: with 40 and 38 nodes, the
    // final call asks for index 37.
    for (int s = 0; s < kSections; ++s)
        if (Shown(s))
            SetCurNode(last[s]);
    // The number of lanes may have changed, and lane positions and widths depend on it.
    ShowWave->InitLayout();
    SegShow->InitLayout();
    SegShow->Redraw(true);
    ShowWave->update();
    VAHShow->update();
}

void CDlgAnalysis::on_btnEnlarge_clicked()
{
    // The steps run 0, 1, 2, 3 and then back to 1, for zooms 1, 2, 4, 1 and 2. Steps 0 and 3 look
    // the same on screen; 0 occurs only before the first press.
    switch (m_iEnlargeStep) {
    case 0:
    case 3:
        m_iEnlargeStep = 1;
        ShowWave->m_iZoom = 2;
        btnEnlarge->setText(tr("放大2"));
        break;
    case 1:
        m_iEnlargeStep = 2;
        ShowWave->m_iZoom = 4;
        btnEnlarge->setText(tr("放大4"));
        break;
    case 2:
        m_iEnlargeStep = 3;
        ShowWave->m_iZoom = 1;
        btnEnlarge->setText(tr("放大1"));
        break;
    default:
        return;
    }
    ShowWave->update();
}

void CDlgAnalysis::on_btnK_clicked()
{
    // Cycles through modes 0 to 3, so mode 3 is followed by 0. Layouts are rebuilt before the
    // redraws, and the page buttons follow the new mode.
    int mode = SegShow->m_iShowMode + 1;
    if (mode > 3)
        mode = 0;
    SegShow->m_iShowMode = mode;
    btnK->setText(NextModeCaption(mode));
    ShowWave->InitLayout();
    SegShow->InitLayout();
    ShowWave->update();
    SegShow->Redraw(true);
    VAHShow->update();
    UpdatePageButtons();
}

void CDlgAnalysis::on_btnMovePre_clicked() { SegShow->MovePrePage(); }
void CDlgAnalysis::on_btnMoveNext_clicked() { SegShow->MoveNextPage(); }

void CDlgAnalysis::on_btnReread_clicked()
{
    // The buttons stay disabled through the save and a possible message box.
    EnableButtons(false);
    // An unset source counts as an empty path, and then nothing is written.
    const QString path = openFileSource() ? openFileSource()() : QString();
    if (!path.isEmpty()) {
        // Declared outside the block so that the lock is gone before the message box opens; the
        // box runs an event loop in which the wave view may paint and ask for the same lock.
        bool saved;
        {
            SampleListsLocker lock;
            // With the file-system flushes: the operator is told the file is saved, and the card
            // may be pulled at once.
            saved = SavePileFile(gCtrlInfo, path, false, nullptr, false, 3);
        }
        // The checked writer keeps the older file when this fails; the operator must know.
        if (!saved) {
            CDlgMsgBox box(tr("文件保存失败!"), false);
            DialogRunner::exec(&box);
        }
    }
    EnableButtons(true);
}

void CDlgAnalysis::on_btnExit_clicked() { reject(); }
