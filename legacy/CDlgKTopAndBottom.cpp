/*
 * Lets the user set one end of the analysed node range as a height in metres. The constructor
 * builds the form for the upper or the lower end, and InitDlg then places it and takes the reset
 * value from the reference list. Height() picks the member that belongs to m_bTop, so keypad,
 * reset and OK all work on the same value. OK copies the node depths under the list lock, lets
 * Check turn the height into a node index, and writes that index to the lists of the sections in
 * use. A refused height leaves the lists unchanged and the dialog open.
 */
#include "legacy/CDlgKTopAndBottom.h"

#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogRunner.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// The standard heights of value fields and of buttons.
int fieldHeight() { return gCtrlInfo.m_iBigScreen ? 50 : 40; }
int buttonHeight() { return gCtrlInfo.m_iBigScreen ? 60 : 50; }
void message(const QString &text)
{
    CDlgMsgBox box(text, false);
    DialogRunner::exec(&box);
}
} // namespace

CDlgKTopAndBottom::CDlgKTopAndBottom(QWidget *parent, bool bTop)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_bTop(bTop)
{
    setObjectName(QStringLiteral("CDlgKTopAndBottom"));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.ico")));
    auto *verticalLayout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    lbShow = new QLabel(splitter);
    lbShow->setObjectName(QStringLiteral("lbShow"));
    // With the Ignored policy the long caption does not force the splitter wide; the label takes
    // what width is left.
    lbShow->setSizePolicy(QSizePolicy::Ignored, lbShow->sizePolicy().verticalPolicy());
    edValue = new QLineEdit(splitter);
    edValue->setObjectName(QStringLiteral("edValue"));
    verticalLayout->addWidget(splitter);
    auto *horizontalLayout = new QHBoxLayout;
    btnOK = new QPushButton(tr("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnReset = new QPushButton(tr("还原"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnCancel = new QPushButton(tr("退出"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnOK, btnReset, btnCancel}) {
        horizontalLayout->addWidget(b);
        b->setFixedHeight(buttonHeight());
        b->setFixedWidth(2 * buttonHeight());
        b->setFont(gCtrlInfo.m_font[1]);
    }
    verticalLayout->addLayout(horizontalLayout);
    // Connects the on_<name>_clicked slots by object name, so the buttons must already exist, be
    // named and be descendants of the dialog.
    QMetaObject::connectSlotsByName(this);
    edValue->setFixedHeight(fieldHeight());
    setWindowTitle(m_bTop ? tr("修改上截取范围") : tr("修改下截取范围"));
    lbShow->setText(m_bTop ? tr("请输入上滑块截取的高度(m)：") : tr("请输入下滑块截取的高度(m)："));
    edValue->installEventFilter(this);
    setFont(gCtrlInfo.m_font[0]);
}

CDlgKTopAndBottom::~CDlgKTopAndBottom() = default;

// Falls back to index 1 when no section is in use; the entry can be null, so callers test the
// result.
CSampleDataList *CDlgKTopAndBottom::ReferenceList()
{
    for (int s = 0; s < kSectionCount; ++s)
        if (gCtrlInfo.ctrlProInfo[s].bUse)
            return gSampleData[s];
    return gSampleData[1];
}

// Depths must fall from node 0 on. The tests run in order and the first failure returns its
// message; index is set only on success.
CDlgKTopAndBottom::Verdict CDlgKTopAndBottom::Check(bool top, float v, float pileLength, const QVector<float> &d,
                                                    int first, int last)
{
    Verdict r;
    if (v < 0.0f || v > pileLength) {
        r.message = tr("高度超出桩长范围！");
        return r;
    }
    // Without a node there is no range to cut.
    if (d.isEmpty() || v > d.first() || v < d.last()) {
        r.message = tr("请输入截取的有效高度值！");
        return r;
    }
    // Finds the last node at or below height v in the pile, that is, with depth >= v. With depths
    // 10.0, 9.5, 9.0 and v = 9.2, node 1 is taken, as 9.5 >= 9.2 and 9.0 < 9.2.
    int k = -1;
    for (int i = 0; i < d.size(); ++i) {
        if (d[i] >= v && (i == d.size() - 1 || d[i + 1] < v)) {
            k = i;
            break;
        }
    }
    if (top) {
        if (first > k) {
            r.message = tr("上滑块的高度值不能小于下滑块的高度值！");
            return r;
        }
        // The new upper end must lie at least ten nodes past first: with first = 5, node 14 is
        // refused and node 15 accepted.
        if (k - first < 10) {
            r.message = tr("请确定区间的间隔点不少于10个！");
            return r;
        }
    } else {
        if (last < k) {
            r.message = tr("下滑块的高度值不能大于上滑块的高度值！");
            return r;
        }
        // The same distance is kept below the existing upper end: with last = 50, node 40 is the
        // highest index accepted.
        if (last - k < 10) {
            r.message = tr("请确定区间的间隔点不少于10个！");
            return r;
        }
    }
    if (k > d.size() || k < 0) {
        r.message = tr("输入的高度值无效，请重新输入！");
        return r;
    }
    r.index = k;
    return r;
}

bool CDlgKTopAndBottom::InitDlg()
{
    const int b = buttonHeight();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int W = screen ? screen->geometry().width() : 1024;
    // Three buttons of width 2 * b need 6 * b, and 25 pixels are added for the spacing; the dialog
    // sits at the right screen edge.
    setGeometry(W - (6 * b + 25), m_iTop, 6 * b + 25, height());
    const CSampleDataList *list = ReferenceList();
    SampleListsLocker lock;
    if (list && list->SampleTotal > 0) {
        const SampleNode *last = const_cast<CSampleDataList *>(list)->GetNode(list->SampleTotal - 1);
        const SampleNode *head = list->GetHeadNode();
        // The last node is the shallowest and the head the deepest, so they give the widest range.
        // Only the reset value is set here; the height shown is the one already in Height().
        if (m_bTop && last)
            m_fTopHeightInit = last->Depth;
        if (!m_bTop && head)
            m_fBottomHeightInit = head->Depth;
    }
    ShowHeight();
    return true;
}

void CDlgKTopAndBottom::ShowHeight() { edValue->setText(QString::number(double(Height()), 'f', 1)); }

bool CDlgKTopAndBottom::eventFilter(QObject *obj, QEvent *event)
{
    if (obj != edValue || event->type() != QEvent::FocusIn)
        return QDialog::eventFilter(obj, event);
    // Moves the focus off the field before the keypad runs; otherwise the focus coming back to the
    // field when the keypad closes would open it again.
    setFocus(Qt::OtherFocusReason);
    CDlgNumKey pad(m_bTop ? tr("上滑块高度") : tr("下滑块高度"), edValue->text(), 0.1f, gCtrlInfo.m_fHoleDepth);
    if (DialogRunner::exec(&pad) == 1) {
        if (pad.m_fValue <= 0.0f) {
            message(tr("输入无效，请重新输入！"));
        } else {
            Height() = pad.m_fValue;
            ShowHeight();
        }
    }
    // The focus event is consumed here, so the field does not handle it itself.
    return true;
}

void CDlgKTopAndBottom::on_btnReset_clicked()
{
    // Changes just the value in the dialog; the lists follow when OK is pressed.
    Height() = m_bTop ? m_fTopHeightInit : m_fBottomHeightInit;
    ShowHeight();
}

void CDlgKTopAndBottom::on_btnCancel_clicked() { reject(); }

void CDlgKTopAndBottom::on_btnOK_clicked()
{
    Verdict v;
    {
        SampleListsLocker lock;
        CSampleDataList *list = ReferenceList();
        QVector<float> depths;
        if (list) {
            // The walk ends at the end of the chain or after SampleTotal nodes, whichever comes
            // first.
            for (const SampleNode *n = list->GetHeadNode(); n && depths.size() < list->SampleTotal; n = n->Next)
                depths << n->Depth;
        }
        v = Check(m_bTop, Height(), gCtrlInfo.m_fHoleDepth, depths, list ? int(list->FirstIndex) : 0,
                  list ? int(list->LastIndex) : 0);
        if (v.message.isEmpty()) {
            (m_bTop ? m_iTopIndex : m_iBottomIndex) = v.index;
            // The index found on the reference list is applied to the lists of all sections in
            // use, so their ranges share this end.
            for (int s = 0; s < kSectionCount; ++s) {
                if (!gCtrlInfo.ctrlProInfo[s].bUse || !gSampleData[s])
                    continue;
                if (m_bTop)
                    gSampleData[s]->LastIndex = v.index;
                else
                    gSampleData[s]->FirstIndex = v.index;
            }
        }
    }
    // The message box runs an event loop, so it is opened after the block above has released the
    // list lock.
    if (!v.message.isEmpty()) {
        message(v.message);
        return;
    }
    accept();
}
