#include "analysis/ui/Widget.h"

#include "analysis/AnaLayout.h"
#include "analysis/AnaParam.h"
#include "analysis/AnaSupport.h"
#include "core/Globals.h"
#include "core/Numeric.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/frmMessageBox.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Messages and questions of the back end as the window's message boxes.
class AnaWindowPrompter : public AnaSupport::Prompter
{
public:
    explicit AnaWindowPrompter(QWidget *w) : m_window(w) { m_previous = AnaSupport::SetPrompter(this); }
    ~AnaWindowPrompter() override { AnaSupport::SetPrompter(m_previous); }
    void Message(const QString &title, const QString &text) override
    {
        auto *box = new frmMessageBox(m_window);
        box->SetMessage(title + QLatin1Char('\n') + text, frmMessageBox::Error);
        DialogRunner::exec(box);
    }
    bool Ask(const QString &text) override
    {
        auto *box = new frmMessageBox(m_window);
        box->SetMessage(text, frmMessageBox::Question);
        return DialogRunner::exec(box) == 1;
    }

private:
    QWidget *m_window;
    AnaSupport::Prompter *m_previous = nullptr;
};

namespace {
const char *const kWorking[] = {"bntCutMudNoise", "bntDatProc", "bntCalAnaly", "bntOrgData", "bntCurData", "bntMapMode",
                                "bntAmpSmall", "bntAmpBig", "bntWaveDown", "bntWaveUp", "bntQuit",
                                "pushButtonSaveDataFile"};
const char *const kCommands[] = {"bntAmpBig", "bntAmpSmall", "bntWaveDown", "bntWaveUp", "bntMapMode", "bntCurData",
                                 "bntOrgData", "bntCalAnaly", "bntDatProc", "bntCutMudNoise", "bntManTracing",
                                 "bntAITracing", "bntAILocalTracing"};
// Every button of the strip but the open button.
const char *const kAllCommands[] = {"bntClear",   "bntDatProc", "bntAITracing", "bntAILocalTracing", "bntManTracing",
                                    "bntCutMudNoise", "bntCalAnaly", "bntMapMode", "bntOrgData", "bntCurData",
                                    "bntAmpBig",  "bntWaveUp",  "bntAmpSmall",  "bntWaveDown", "pushButtonSaveDataFile",
                                    "bntQuit"};

QString styleOf(const QColor &text, const QColor &ground, int fontPx)
{
    return QStringLiteral("QAbstractButton{border:none;border-radius:4px;font:bold %3px;color:%1;background-color:%2;}"
                          "QAbstractButton:disabled{color:rgb(225,225,225);background-color:rgb(205,205,205);}")
        .arg(text.name(), ground.name())
        .arg(fontPx);
}
} // namespace

Widget::Widget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget"));
    setWindowTitle(tr("分析"));
    gAnaParam.m_nCodecFlag = 1;
    AnaSupport::SelectCodecs(1, true);
    // Inside the main window it takes the window's area (the window sits below the system's title
    // bar), alone the whole screen: the button strip at the bottom stays on the screen.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    const QSize area = parent ? parent->size() : screen.size();
    AnaLayout::SetScreen(gAnaParam, area.width(), area.height());
    resize(area);
    move(0, 0);
    gAnaParam.m_nDarkTheme = gStyle != 0 ? 1 : 0;
    const bool dark = gAnaParam.m_nDarkTheme != 0;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, dark ? QColor(36, 70, 107) : QColor(191, 223, 253));
    setPalette(pal);

    auto *v = new QVBoxLayout(this);
    v->setSpacing(6);
    v->setContentsMargins(11, 11, 11, 11);
    v->addItem(new QSpacerItem(20, 482, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("progressBar1"));
    m_pProgress->setRange(0, 4999);
    m_pProgress->setValue(0);
    m_pProgress->setStyleSheet(QStringLiteral("background-color: rgb( 98, 90,255);"));
    m_pProgress->hide();
    v->addWidget(m_pProgress);
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("labelBlank"));
    // The strip sits in the button band at the bottom of the screen, below the gap band.
    strip->setFixedHeight(std::max(gAnaParam.nPixBottom - 11, 40));
    strip->setStyleSheet(dark ? QStringLiteral("background-color: rgb(35,48,60);")
                              : QStringLiteral("background-color: rgb(236,238,242);"));
    v->addWidget(strip);
    auto *row = new QHBoxLayout(strip);
    // Every button at least a finger high: the three pairs stand two by two where the band holds
    // two rows of 40 px, else all in the one row, in a smaller type that fits their width.
    const int rim = 2;
    const bool stacked = strip->height() - 2 * rim >= 2 * 40 + 4;
    row->setSpacing(stacked ? 4 : 2);
    row->setContentsMargins(stacked ? 8 : 4, rim, stacked ? 8 : 4, rim);
    const int fontPx = stacked ? 18 : 12;
    const QString tool = styleOf(dark ? Qt::white : Qt::black, dark ? QColor(51, 58, 77) : Qt::white, fontPx);
    const QString step = styleOf(Qt::white, QColor(98, 90, 255), fontPx);
    const QString blue = styleOf(Qt::white, QColor(35, 146, 248), fontPx);
    const auto add = [&](QAbstractButton *b, const char *name, const QString &text, const QString &style) {
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setStyleSheet(style);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The strip shares the screen's width; a long caption is clipped, never widens the window.
        b->setMinimumWidth(20);
        row->addWidget(b, 1);
        return b;
    };
    add(new QToolButton(strip), "pushButtonOpenDataFile", tr("打开"), tool)->hide();
    add(new QToolButton(strip), "bntClear", tr("←\n清除"), tool);
    add(new QPushButton(strip), "bntDatProc", tr("1背景\n去噪"), step);
    add(new QPushButton(strip), "bntAITracing", tr("2自动\n追踪"), step);
    add(new QPushButton(strip), "bntAILocalTracing", tr("3局部\n追踪"), step);
    add(new QPushButton(strip), "bntManTracing", tr("4手工\n追踪"), step);
    add(new QPushButton(strip), "bntCutMudNoise", tr("5噪音\n压制"), step);
    add(new QPushButton(strip), "bntCalAnaly", tr("6计算\n分析"), step);
    add(new QToolButton(strip), "bntMapMode", tr("模式"), tool);
    // Translated for every window: the language may have changed since the last one.
    const QHash<QString, QString> texts = {
        {"bntOrgData", tr("原始")}, {"bntCurData", tr("处理")}, {"bntAmpBig", tr("振幅+")},
        {"bntWaveUp", tr("上翻↑")}, {"bntAmpSmall", tr("振幅-")}, {"bntWaveDown", tr("下翻↓")}};
    for (const auto &pair : {std::pair{"bntOrgData", "bntCurData"}, {"bntAmpBig", "bntWaveUp"}, {"bntAmpSmall", "bntWaveDown"}}) {
        auto *col = new QBoxLayout(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        col->setSpacing(row->spacing());
        row->addLayout(col, stacked ? 1 : 2);   // side by side, a pair takes two buttons' room
        for (const char *name : {pair.first, pair.second}) {
            auto *b = new QPushButton(strip);
            b->setObjectName(QLatin1String(name));
            b->setText(texts.value(QLatin1String(name)));
            b->setStyleSheet(blue);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            b->setMinimumWidth(20);
            col->addWidget(b);
        }
    }
    add(new QToolButton(strip), "pushButtonSaveDataFile", tr("保存"), tool)->hide();
    add(new QToolButton(strip), "bntQuit", tr("退出"), tool)->setMaximumWidth(50);
    // The icons come with the program's resources (the main window links them).
    const auto iconOver = [this](const char *name, const QString &icon) {
        auto *b = findChild<QToolButton *>(QLatin1String(name));
        b->setIcon(QIcon(QStringLiteral(":/btn-icon/ui-images/btn/") + icon));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    };
    iconOver("bntMapMode", dark ? QStringLiteral("BtnModal-white.png") : QStringLiteral("BtnModal-purple.png"));
    iconOver("pushButtonSaveDataFile", dark ? QStringLiteral("BtnSave-white.png") : QStringLiteral("BtnSave-purple.png"));
    iconOver("bntQuit", dark ? QStringLiteral("BtnBack-white.png") : QStringLiteral("BtnBack-black.png"));
    QMetaObject::connectSlotsByName(this);

    button("pushButtonSaveDataFile")->setEnabled(false);
    button("pushButtonOpenDataFile")->show();
    for (const char *name : kCommands)
        button(name)->setEnabled(false);
    // The display record outlives the window: a box or read-out left up by a closed window would
    // stay on this one with no timer or release to take it down.
    gAnaParam.m_nShowInfo = 0;
    gAnaParam.m_nShowInfoMs = 0;
    gAnaParam.m_nDragPane = 0;
    m_prompter = std::make_unique<AnaWindowPrompter>(this);
    m_strInfo = tr("正在分析中，请稍等...");
}

Widget::~Widget()
{
    // The next window's first paint takes these pictures instead of new ones.
    SpareLayers::keep(std::move(m_ground.picture));
    SpareLayers::keep(std::move(m_groundAndWaves.picture));
}

QAbstractButton *Widget::button(const char *name) const { return findChild<QAbstractButton *>(QLatin1String(name)); }

int Widget::OpenDataFile(const QString &path)
{
    m_strInfo = tr("正在分析中，请稍等...");
    for (const char *name : {"pushButtonOpenDataFile", "bntQuit", "bntClear"})
        button(name)->setEnabled(false);
    m_pProgress->setRange(0, 2);
    m_pProgress->setValue(1);
    m_pProgress->show();
    const QString name = QFileInfo(path).fileName();
    ReadBySuffix(path);
    SetButtonsByLoaded();
    if (!m_HoleFile.m_nLoaded)
        m_strInfo = tr("文件格式错误!") + name;
    ClearStrokes();
    m_pProgress->hide();
    // What the reading freed goes back to the system once the file is on the screen.
    m_bGiveHeapBackAfterPaint = true;
    update();
    return m_HoleFile.m_nLoaded == 1 ? 1 : 0;
}

int Widget::ReadBySuffix(const QString &path)
{
    // Every opening, read or refused, starts without a tracing mode.
    EndTracingModes();
    const QString before = m_HoleFile.m_strFilePath;
    const auto takePath = [this](const QString &to) {
        m_HoleFile.SetPath(to);
        m_strFilePath = m_HoleFile.m_strFilePath;
        m_strFolder = m_HoleFile.m_strFileDir;
        m_strFileName = m_HoleFile.m_strFileName;
        m_strBaseName = m_HoleFile.m_strBaseName;
        m_strSuffix = m_HoleFile.m_strSuffix;
    };
    takePath(path);
    const QString s = m_strSuffix;
    const int type = m_HoleFile.m_nFileType;
    int ok = 0;
    if (s == QLatin1String("lms") || s == QLatin1String("LMS")) {
        m_HoleFile.m_nFileType = 0;
        ok = m_HoleFile.ReadLMSFile();
    } else if (s == QLatin1String("lmo") || s == QLatin1String("LMO")) {
        m_HoleFile.m_nFileType = 1;
        ok = m_HoleFile.ReadLMOFile();
    } else if (s == QLatin1String("lmd") || s == QLatin1String("LMD")) {
        m_HoleFile.m_nFileType = 2;
        ok = m_HoleFile.ReadLMDFile();
    }
    if (ok != 1) {
        // The panes still hold the file that was loaded: so do the names a save writes under.
        if (m_HoleFile.m_nLoaded == 1) {
            takePath(before);
            m_HoleFile.m_nFileType = type;
        }
        return 0;
    }
    m_HoleFile.m_nLoaded = 1;
    gAnaParam.m_nShowMode = 0;
    gAnaParam.m_nProfForm = 0;
    gAnaParam.m_nChannelSel = 0;
    m_nFirstTrace = 0;
    SetLayout();
    RebuildImages();
    return 1;
}

void Widget::CloseWin() { close(); }

void Widget::SetButtonsByLoaded()
{
    const bool loaded = m_HoleFile.m_nLoaded == 1;
    if (loaded) {
        button("bntQuit")->setEnabled(true);
        button("bntClear")->setEnabled(true);
    }
    button("pushButtonOpenDataFile")->setVisible(!loaded);
    button("pushButtonOpenDataFile")->setEnabled(!loaded);
    button("pushButtonSaveDataFile")->setVisible(loaded);
    button("pushButtonSaveDataFile")->setEnabled(loaded);
    for (const char *name : kCommands)
        button(name)->setEnabled(loaded);
}

void Widget::EndTracingModes()
{
    gAnaParam.m_nAutoTracing = 0;
    gAnaParam.m_nLocalTracing = 0;
    gAnaParam.m_nManTracing = 0;
    button("bntAITracing")->setText(tr("2自动\n追踪"));
    button("bntAILocalTracing")->setText(tr("3局部\n追踪"));
    button("bntManTracing")->setText(tr("4手工\n追踪"));
}

void Widget::SetLayout()
{
    if (m_HoleFile.m_nLoaded != 1)
        return;
    AnaLayout::Apply(AnaLayout::Compute(gAnaParam), gAnaParam, m_HoleFile.m_pPanes);
}

void Widget::RebuildImages()
{
    for (CChannelPane &p : m_HoleFile.m_pPanes)
        p.MakeImage();
}

void Widget::resizeEvent(QResizeEvent *event)
{
    qCDebug(lcAnalysis) << "Widget::resizeEvent:" << size();
    QWidget::resizeEvent(event);
    update();
}

void Widget::LockCommands(const char *except, bool enabled, bool pagingToo)
{
    for (const char *name : kAllCommands)
        if (!except || qstrcmp(name, except) != 0)
            if (pagingToo || (qstrcmp(name, "bntWaveUp") != 0 && qstrcmp(name, "bntWaveDown") != 0))
                button(name)->setEnabled(enabled);
}

void Widget::RunOnPanes(const std::function<void(CChannelPane &)> &step, const char *self, bool announce,
                        bool pagingStaysLocked)
{
    if (m_HoleFile.m_nLoaded != 1)
        return;
    LockCommands(self, false, true);
    m_pProgress->setRange(0, int(m_HoleFile.m_pPanes.size()) + 1);
    m_pProgress->show();
    if (announce) {
        // The locked buttons and the bar are on screen before the work starts.
        m_pProgress->setValue(0);
        repaint();
    }
    int i = 0;
    for (CChannelPane &p : m_HoleFile.m_pPanes) {
        m_pProgress->setValue(++i);
        step(p);
        p.MakeImage();
    }
    m_pProgress->hide();
    LockCommands(self, true, !pagingStaysLocked);
    repaint();
    TracePages::giveFreeHeapBack();
}

void Widget::on_bntDatProc_clicked()
{
    // As the step has always done, it leaves the paging locked until another command ends.
    RunOnPanes(
        [](CChannelPane &p) {
            p.BalanceWaves();
            p.RemoveBackground();
            p.BalanceWaves();
            p.NormalizeWaves();
        },
        "bntDatProc", true, true);
}

void Widget::on_bntCutMudNoise_clicked()
{
    RunOnPanes(
        [](CChannelPane &p) {
            p.BalanceWaves();
            p.CutMudNoise();
            p.CutMudNoise();
            p.BalanceWaves();
            p.NormalizeWaves();
        },
        "bntCutMudNoise", true);
}

// A restore that has to read the traces as loaded again and cannot has told the operator why;
// the panes after it are left as they are (their file is the same one).
void Widget::on_bntOrgData_clicked()
{
    bool ok = true;
    RunOnPanes([&ok](CChannelPane &p) { ok = ok && p.RestoreOrgData(); }, "bntOrgData", true);
}

void Widget::on_bntCurData_clicked()
{
    bool ok = true;
    RunOnPanes([&ok](CChannelPane &p) { ok = ok && p.RestoreProcData(); }, "bntCurData", true);
}

void Widget::on_bntAmpBig_clicked()
{
    if (m_HoleFile.m_nLoaded != 1)
        return;
    m_HoleFile.m_fDisplayGain = float(double(m_HoleFile.m_fDisplayGain) * 1.2);
    const float g = m_HoleFile.m_fDisplayGain;
    RunOnPanes([g](CChannelPane &p) { p.m_fGain = g; }, nullptr, false);
}

void Widget::on_bntAmpSmall_clicked()
{
    if (m_HoleFile.m_nLoaded != 1)
        return;
    m_HoleFile.m_fDisplayGain = float(double(m_HoleFile.m_fDisplayGain) / 1.2);
    const float g = m_HoleFile.m_fDisplayGain;
    RunOnPanes([g](CChannelPane &p) { p.m_fGain = g; }, nullptr, false);
}

int Widget::RowsThatFit() const
{
    // One page of wiggle rows of 15 pixels, five rows of the old page kept in sight.
    const CAnaParam &a = gAnaParam;
    int A = a.nPixHeightScreen - a.nPixTop - a.nPixBottom - a.nPixHeightGap;
    if (a.m_nShowMode == 0)
        A -= 2 * a.nPixHeightWave + 1;
    return TruncToInt(A / 15.0) - 5;
}

void Widget::Page(int direction)
{
    if (m_HoleFile.m_nLoaded != 1)
        return;
    LockCommands(nullptr, false, true);
    repaint();
    if (gAnaParam.m_nShowMode == 0 || gAnaParam.m_nShowMode == 2) {
        const int P = RowsThatFit();
        if (direction < 0) {
            m_nFirstTrace = std::max(m_nFirstTrace - P, 0);
        } else {
            m_nFirstTrace = std::min(m_nFirstTrace + P, m_HoleFile.m_nTraceCount - P);
            m_nFirstTrace = std::max(m_nFirstTrace, 0);
        }
    }
    LockCommands(nullptr, true, true);
    repaint();
}

void Widget::on_bntWaveUp_clicked() { Page(-1); }

void Widget::on_bntWaveDown_clicked() { Page(1); }

void Widget::SetWorkingButtons(bool enabled)
{
    for (const char *name : kWorking)
        button(name)->setEnabled(enabled);
}

