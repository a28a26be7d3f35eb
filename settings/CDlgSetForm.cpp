/*
 * Builds the widget tree of the parameters dialog in code, sets its texts and tightens its spacing
 * for a small screen. setupUi creates each widget through the small helpers in the unnamed
 * namespace, keeps the pointers in the form's members, stacks the parts in one vertical layout,
 * then calls retranslateUi for the texts and connects the dialog's slots by object name. Object
 * names are therefore part of the working code: the slots depend on them, and so does
 * setSmallForm, which finds the layouts it changes by name. setSmallForm works on what setupUi
 * left behind, so it has to run after it.
 */
#include "settings/CDlgSetForm.h"

#include "settings/CShowPic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Looks the text up under the context "CDlgSet", since this code is outside that class and can't
// use its own tr. A text without a translation comes back unchanged, so the source strings double
// as the default wording.
QString tr(const char *text) { return QCoreApplication::translate("CDlgSet", text); }

// The parent owns the new widget and deletes it, so callers keep plain pointers. The name must be
// plain Latin-1 and match what slots and lookups expect: a button named "btnTimeSet" is what ties
// on_btnTimeSet_clicked to its press.
template <class T>
T *make(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// The 40 pixel height is a minimum only. With both policies Expanding, the field grows with its
// grid cell, so the rows share out spare height in the taller form.
QLineEdit *field(QWidget *parent, const char *name, int minWidth = 0)
{
    auto *e = make<QLineEdit>(parent, name);
    e->setMinimumSize(minWidth, 40);
    e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return e;
}

// A field for a short number ("10.000" at most) in its font, so that it gives the rest of its row
// to its caption.
void fitDigits(QLineEdit *e)
{
    // minimumSizeHint covers the frame and margins, and the six characters of "00.000" add the
    // room for the digits. The result is a fixed pixel count measured in the font of this moment,
    // so a later font change needs another call.
    e->setMaximumWidth(e->minimumSizeHint().width() + e->fontMetrics().horizontalAdvance(QStringLiteral("00.000")));
}

// The larger of minHeight and 40 wins: 50 stays 50, while 35 or the default 0 becomes 40. Without
// focus, a press on the box leaves the focus where it was. The font is changed on a copy and set
// back, because font() gives no access for changing it in place.
QCheckBox *check(QWidget *parent, const char *name, int minHeight = 0)
{
    auto *c = make<QCheckBox>(parent, name);
    c->setMinimumHeight(qMax(minHeight, 40));   // a finger's height at least
    QFont f = c->font();
    f.setBold(false);
    c->setFont(f);
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

// A separator is a plain widget held to one pixel across its direction and left free along it, so
// the layout stretches it to full length. WA_StyledBackground lets a style sheet give it its
// colour.
QWidget *line(QWidget *parent, const char *name, bool vertical)
{
    auto *w = make<QWidget>(parent, name);
    if (vertical)
        w->setFixedWidth(1);
    else
        w->setFixedHeight(1);
    w->setAttribute(Qt::WA_StyledBackground);
    return w;
}

// Passing the box to the constructor installs the grid as the box's layout, so the box owns it.
// The name matters: setSmallForm looks for "gridLayout_6" and "gridLayout_4" to close up the 12
// pixel row gap.
QGridLayout *infoGrid(QGroupBox *box, const char *name)
{
    auto *g = new QGridLayout(box);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalSpacing(3);
    g->setVerticalSpacing(12);
    g->setContentsMargins(9, 2, 9, 4);
    return g;
}
} // namespace

// Meant to run once on a dialog that has no layout yet. Widgets come first, then the outer layout,
// then texts and connections, since the last two steps need every widget to exist.
void Ui_CDlgSet::setupUi(QDialog *dlg)
{
    // A name the caller has already given is kept, so style sheet rules or lookups that use it go
    // on working.
    if (dlg->objectName().isEmpty())
        dlg->setObjectName(QStringLiteral("CDlgSet"));
    dlg->setModal(true);
    dlg->setSizeGripEnabled(true);
    dlg->resize(1074, 810);
    dlg->setMinimumSize(800, 560);
    dlg->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Set before any child is made, so the children inherit this font. fitDigits and the bold or
    // plain font copies below all start from it; a font set after them would leave the measured
    // width behind.
    dlg->setFont(QFont(QStringLiteral("Loma"), 18));
    dlg->setFocusPolicy(Qt::ClickFocus);

    auto *v11 = new QVBoxLayout(dlg);
    v11->setObjectName(QStringLiteral("verticalLayout_11"));
    v11->setSpacing(0);
    v11->setContentsMargins(0, 20, 0, 0);

    // ---- top row: basic information, hole, pipe picture ----
    auto *h3 = new QHBoxLayout;
    h3->setObjectName(QStringLiteral("horizontalLayout_3"));
    h3->setContentsMargins(30, 0, 30, 0);
    groupBox = make<QGroupBox>(dlg, "groupBox");
    QGridLayout *g6 = infoGrid(groupBox, "gridLayout_6");
    label = make<QLabel>(groupBox, "label");
    label_12 = make<QLabel>(groupBox, "label_12");
    label_2 = make<QLabel>(groupBox, "label_2");
    label_9 = make<QLabel>(groupBox, "label_9");
    label_3 = make<QLabel>(groupBox, "label_3");
    editGCMC = field(groupBox, "editGCMC");
    editGCLJ = field(groupBox, "editGCLJ");
    editJCDW = field(groupBox, "editJCDW");
    editSGDW = field(groupBox, "editSGDW");
    editJCRY = field(groupBox, "editJCRY");
    g6->addWidget(label, 0, 0);
    g6->addWidget(editGCMC, 0, 1);
    g6->addWidget(label_12, 2, 0);
    g6->addWidget(editGCLJ, 2, 1);
    g6->addWidget(label_2, 3, 0);
    g6->addWidget(editJCDW, 3, 1);
    g6->addWidget(label_9, 4, 0);
    g6->addWidget(editSGDW, 4, 1);
    g6->addWidget(label_3, 5, 0);
    g6->addWidget(editJCRY, 5, 1);
    // A fixed 10 pixel strip below the last field keeps it off the bottom edge of the group, also
    // when the rows above stretch.
    g6->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 6, 0);
    widget_seperater_1 = line(dlg, "widget_seperater_1", true);
    gbPile = make<QGroupBox>(dlg, "gbPile");
    QGridLayout *g4 = infoGrid(gbPile, "gridLayout_4");
    label_4 = make<QLabel>(gbPile, "label_4");
    label_7 = make<QLabel>(gbPile, "label_7");
    label_13 = make<QLabel>(gbPile, "label_13");
    label_8 = make<QLabel>(gbPile, "label_8");
    label_10 = make<QLabel>(gbPile, "label_10");
    // The minimum width of 75 keeps the four short hole fields usable when the captions beside
    // them are long; editAngle goes without it but shares their column and so their width.
    editPileName = field(gbPile, "editPileName", 75);
    editPileLen = field(gbPile, "editPileLen", 75);
    editPileBG = field(gbPile, "editPileBG", 75);
    editPileD = field(gbPile, "editPileD", 75);
    editAngle = field(gbPile, "editAngle");
    g4->addWidget(label_4, 0, 0);
    g4->addWidget(editPileName, 0, 1);
    g4->addWidget(label_7, 1, 0);
    g4->addWidget(editPileLen, 1, 1);
    g4->addWidget(label_13, 2, 0);
    g4->addWidget(editPileBG, 2, 1);
    g4->addWidget(label_8, 4, 0);
    g4->addWidget(editPileD, 4, 1);
    g4->addWidget(label_10, 6, 0);
    g4->addWidget(editAngle, 6, 1);
    g4->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 7, 0);
    gbPic = make<QGroupBox>(dlg, "gbPic");
    auto *g7 = new QGridLayout(gbPic);
    g7->setObjectName(QStringLiteral("gridLayout_7"));
    g7->setVerticalSpacing(12);
    g7->setContentsMargins(9, 8, 9, 5);   // the picture clear of the group's title
    showPic = new CShowPic(gbPic);
    g7->addWidget(showPic, 2, 0);
    g7->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 0);
    h3->addWidget(groupBox, 1);
    h3->addWidget(widget_seperater_1, 0);
    h3->addWidget(gbPile, 1);
    h3->addWidget(gbPic, 1);

    // ---- middle row: sections, parameters, switches ----
    widget_seperater_3 = line(dlg, "widget_seperater_3", false);
    auto *h6 = new QHBoxLayout;
    h6->setObjectName(QStringLiteral("horizontalLayout_6"));
    h6->setContentsMargins(30, 10, 30, 0);
    gbPro = make<QGroupBox>(dlg, "gbPro");
    // One grid, so that the rows of the five columns stay level whatever their heads hold.
    auto *hPro = new QGridLayout(gbPro);
    hPro->setObjectName(QStringLiteral("horizontalLayout"));
    hPro->setVerticalSpacing(6);
    // The pointer is taken by reference, so the call fills the form's own member as well as
    // placing the label in row 0. Later lines can then adjust that same label.
    const auto head = [&](QLabel *&label, const char *name, int column) {
        label = make<QLabel>(gbPro, name);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumHeight(36);
        hPro->addWidget(label, 0, column);
    };
    head(label1, "label1", 0);
    // The first column holds only check boxes, so its head overrides what the lambda has just set:
    // a minimum width of 32 and left alignment instead of centred.
    label1->setMinimumSize(32, 36);
    label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    head(label2, "label2", 1);
    head(label4, "label4", 2);
    head(label5, "label5", 3);
    head(label5_2, "label5_2", 4);
    label5_2->setMinimumWidth(110);
    // Arrays count from 0, object names from 1, and the grid has its heads in row 0. For r = 2 the
    // widgets are named "chShow3", "comboGain3" and so on and sit in grid row 3, while
    // on_chShow3_clicked passes 2 to ApplyRowRule. Shifting any one of these numberings would tie
    // a check box to the wrong row.
    for (int r = 0; r < 5; ++r) {
        const QByteArray n = QByteArray::number(r + 1);
        // The joined name is a temporary that lives until the end of this statement. That is long
        // enough, because make copies it into a QString before returning.
        chShow[r] = make<QCheckBox>(gbPro, ("chShow" + n).constData());
        chShow[r]->setMinimumSize(40, 40);
        chShow[r]->setFocusPolicy(Qt::NoFocus);
        lbShow[r] = make<QLabel>(gbPro, ("lbShow" + n).constData());
        lbShow[r]->setAlignment(Qt::AlignCenter);
        comboGain[r] = make<QComboBox>(gbPro, ("comboGain" + n).constData());
        comboGain[r]->setEditable(false);
        comboGain[r]->setMinimumSize(75, 40);
        editDelay[r] = make<QLineEdit>(gbPro, ("editDelay" + n).constData());
        // Read-only stops typing and pasting, but setText still works, so the dialog's editors can
        // write the value. The field also stays enabled and can still receive presses.
        editDelay[r]->setReadOnly(true);
        editDelay[r]->setMinimumSize(50, 40);
        ESys[r] = make<QLineEdit>(gbPro, ("ESys" + n).constData());
        ESys[r]->setReadOnly(true);
        ESys[r]->setMinimumSize(50, 40);
        hPro->addWidget(chShow[r], r + 1, 0);
        hPro->addWidget(lbShow[r], r + 1, 1);
        hPro->addWidget(comboGain[r], r + 1, 2);
        hPro->addWidget(editDelay[r], r + 1, 3);
        hPro->addWidget(ESys[r], r + 1, 4);
    }
    // The fifth row starts disabled except for its gain box, comboGain[4]. The casts are needed
    // because a braced list in a range-for must hold a single type.
    for (QWidget *w : {static_cast<QWidget *>(chShow[4]), static_cast<QWidget *>(lbShow[4]),
                       static_cast<QWidget *>(editDelay[4]), static_cast<QWidget *>(ESys[4])})
        w->setEnabled(false);
    widget_seperater_2 = line(dlg, "widget_seperater_2", true);

    gbPara = make<QGroupBox>(dlg, "gbPara");
    auto *g2 = new QGridLayout(gbPara);
    g2->setObjectName(QStringLiteral("gridLayout_2"));
    g2->setHorizontalSpacing(3);
    g2->setContentsMargins(9, 2, 9, 9);
    label_11 = make<QLabel>(gbPara, "label_11");
    label_6 = make<QLabel>(gbPara, "label_6");
    label_21 = make<QLabel>(gbPara, "label_21");
    label_5 = make<QLabel>(gbPara, "label_5");
    label_20 = make<QLabel>(gbPara, "label_20");
    label_14 = make<QLabel>(gbPara, "label_14");
    CBSampleMode = make<QComboBox>(gbPara, "CBSampleMode");
    CBMove = make<QComboBox>(gbPara, "CBMove");
    cBAlgo = make<QComboBox>(gbPara, "cBAlgo");
    cBAlgo->setMinimumWidth(50);
    CBPipeNum = make<QComboBox>(gbPara, "CBPipeNum");
    cBStandard = make<QComboBox>(gbPara, "cBStandard");
    editWaterV = make<QLineEdit>(gbPara, "editWaterV");
    const std::pair<QLabel *, QWidget *> paraRows[] = {{label_11, CBSampleMode}, {label_6, CBMove},
                                                       {label_21, cBAlgo},       {label_5, CBPipeNum},
                                                       {label_20, cBStandard},   {label_14, editWaterV}};
    // Grid row for each entry of paraRows, in the same order. Row 4 is left out between the first
    // three and the last three, so entry 3, CBPipeNum, goes to row 5. The two arrays must keep the
    // same length and order.
    const int paraRowIndex[] = {1, 2, 3, 5, 6, 7};
    // Captions wrap where a translation is longer than their column.
    for (QLabel *l : {label_11, label_6, label_21, label_5, label_20, label5_2, label4, label5})
        l->setWordWrap(true);
    for (int i = 0; i < 6; ++i)
        paraRows[i].second->setFixedHeight(40);
    // Stops at five on purpose: these rows have the caption in column 0 and the control across
    // columns 1 and 2. The sixth, editWaterV, splits the same three columns the other way and is
    // placed separately below.
    for (int i = 0; i < 5; ++i) {
        g2->addWidget(paraRows[i].first, paraRowIndex[i], 0);
        g2->addWidget(paraRows[i].second, paraRowIndex[i], 1, 1, 2);
    }
    // The sound speed holds a few digits: its field gives up the width its caption needs to stand
    // on one line, in both languages.
    g2->addWidget(label_14, paraRowIndex[5], 0, 1, 2);
    g2->addWidget(editWaterV, paraRowIndex[5], 2);
    fitDigits(editWaterV);

    auto *v9 = new QVBoxLayout;
    v9->setObjectName(QStringLiteral("verticalLayout_9"));
    auto *v12 = new QVBoxLayout;
    v12->setObjectName(QStringLiteral("verticalLayout_12"));
    v12->setSpacing(6);
    v12->setContentsMargins(9, 16, 0, 0);
    bDoubleWind = check(dlg, "bDoubleWind", 50);
    CBZeroDepthSample = check(dlg, "CBZeroDepthSample", 50);
    CBAmendCompass = check(dlg, "CBAmendCompass", 50);
    isBiaoDing = check(dlg, "isBiaoDing", 50);
    for (QCheckBox *c : {bDoubleWind, CBZeroDepthSample, CBAmendCompass, isBiaoDing})
        v12->addWidget(c);
    gbPara_2 = make<QGroupBox>(dlg, "gbPara_2");
    auto *v13 = new QVBoxLayout(gbPara_2);
    v13->setObjectName(QStringLiteral("verticalLayout_13"));
    v13->setSpacing(16);
    v13->setContentsMargins(9, 2, 9, 9);
    CBBandFilter = check(gbPara_2, "CBBandFilter", 35);
    CBFilt = check(gbPara_2, "CBFilt");
    cUploadInSample = check(gbPara_2, "cUploadInSample");
    CBFilt->setChecked(true);
    for (QCheckBox *c : {CBBandFilter, CBFilt, cUploadInSample})
        v13->addWidget(c);
    v9->addLayout(v12);
    v9->addWidget(gbPara_2);
    // Takes up the spare height below the filter group, so the switches stay together at the top
    // of the column.
    v9->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *h5 = new QHBoxLayout;
    h5->setObjectName(QStringLiteral("horizontalLayout_5"));
    h5->addWidget(gbPara);
    h5->addLayout(v9);
    auto *v10 = new QVBoxLayout;
    v10->setObjectName(QStringLiteral("verticalLayout_10"));
    v10->addLayout(h5);
    h6->addWidget(gbPro, 1);
    h6->addItem(new QSpacerItem(13, 13, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h6->addWidget(widget_seperater_2, 0);
    h6->addItem(new QSpacerItem(13, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h6->addLayout(v10, 1);
    // Indices count spacers too: 0 is gbPro, 2 the separator, 4 the parameters and switches. These
    // calls replace the factors given on adding, so the separator goes from 0 to 1, yet its fixed
    // width still holds it to one pixel. An item inserted earlier in the row would shift the
    // indices.
    h6->setStretch(0, 1);
    h6->setStretch(2, 1);
    h6->setStretch(4, 1);

    // ---- button bar ----
    btns_widget = make<QWidget>(dlg, "btns_widget");
    btns_widget->setAttribute(Qt::WA_StyledBackground);
    auto *h2 = new QHBoxLayout(btns_widget);
    h2->setObjectName(QStringLiteral("horizontalLayout_2"));
    // Buttons take no focus, so a press on the bar doesn't move it away from a field. The height
    // of 60 is a minimum, and the Expanding policies let the buttons share the width and fill the
    // bar.
    const auto barButton = [&](const char *name) {
        auto *b = make<QPushButton>(btns_widget, name);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setMinimumHeight(60);
        return b;
    };
    btnUploadSet = barButton("btnUploadSet");
    // Lifts the minimum of 60 that barButton has just set, for this button only; its height then
    // follows the bar, whose other buttons keep theirs.
    btnUploadSet->setMinimumHeight(0);
    btnUploadSet->setIcon(QIcon(QStringLiteral(":/btn-icon/ui-images/btn/BtnSet-blue.png")));
    BtnApparatusPara = barButton("BtnApparatusPara");
    BtnWheelPara = barButton("BtnWheelPara");
    BtnUpdateSampleBox = barButton("BtnUpdateSampleBox");
    BtnSaveAndBack = barButton("BtnSaveAndBack");
    h2->addWidget(btnUploadSet);
    h2->addWidget(BtnApparatusPara);
    h2->addWidget(BtnWheelPara);
    h2->addWidget(BtnUpdateSampleBox);
    h2->addItem(new QSpacerItem(241, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h2->addWidget(BtnSaveAndBack);

    // ---- parked widgets: set and read by the dialog, never seen ----
    widget_need_del = make<QWidget>(dlg, "widget_need_del");
    widget_need_del->setFixedHeight(0);
    widget_need_del->hide();   // nothing in it takes a press
    const auto parked = [&](const char *name) { return make<QPushButton>(widget_need_del, name); };
    btnTimeSet = parked("btnTimeSet");
    CBPrintReport = check(widget_need_del, "CBPrintReport", 50);
    CBPrintReport->setEnabled(false);
    btnQuickSet = parked("btnQuickSet");
    CBFiltT = check(widget_need_del, "CBFiltT", 50);
    BtnSysAdjust = parked("BtnSysAdjust");
    BtnWinchPara = parked("BtnWinchPara");
    BtnColor = parked("BtnColor");
    btnDisplaySet = parked("btnDisplaySet");
    btnBiaoDing = parked("btnBiaoDing");
    BtnCancle = parked("BtnCancle");
    gbPic_2 = make<QGroupBox>(widget_need_del, "gbPic_2");
    lbPic = make<QLabel>(gbPic_2, "lbPic");
    lbPic->setScaledContents(true);
    lbVar = make<QLabel>(gbPic_2, "lbVar");
    lbVar->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); font: 14pt \"Sans Serif\";"));
    lbVar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Language_Btn = make<QPushButton>(gbPic_2, "Language_Btn");
    gbPic_3 = make<QGroupBox>(widget_need_del, "gbPic_3");
    lbPingBao = make<QLabel>(gbPic_3, "lbPingBao");
    lbLiangDu = make<QLabel>(gbPic_3, "lbLiangDu");
    btnPingBaoAdd = make<QPushButton>(gbPic_3, "btnPingBaoAdd");
    btnPingBaoMinus = make<QPushButton>(gbPic_3, "btnPingBaoMinus");
    btnAdd = make<QPushButton>(gbPic_3, "btnAdd");
    btnMinus = make<QPushButton>(gbPic_3, "btnMinus");
    label6 = make<QLabel>(widget_need_del, "label6");
    label7 = make<QLabel>(widget_need_del, "label7");
    comboHPass1 = make<QComboBox>(widget_need_del, "comboHPass1");
    comboLPass1 = make<QComboBox>(widget_need_del, "comboLPass1");
    label3 = make<QLabel>(widget_need_del, "label3");
    // Same numbering as the visible rows: editSpan[0] is named "editSpan1". The fifth is disabled,
    // in line with the other fields of its row.
    for (int r = 0; r < 5; ++r) {
        editSpan[r] = make<QLineEdit>(widget_need_del, ("editSpan" + QByteArray::number(r + 1)).constData());
        editSpan[r]->setReadOnly(true);
    }
    editSpan[4]->setEnabled(false);

    v11->addLayout(h3, 5);
    v11->addItem(new QSpacerItem(4, 4, QSizePolicy::Minimum, QSizePolicy::Expanding));
    v11->addWidget(widget_seperater_3, 0);
    v11->addItem(new QSpacerItem(4, 4, QSizePolicy::Minimum, QSizePolicy::Expanding));
    v11->addLayout(h6, 5);
    v11->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    v11->addWidget(btns_widget, 1);
    v11->addWidget(widget_need_del, 0);
    // One factor for each item of verticalLayout_11, in the order added above, replacing the
    // factors given there. The two main rows at index 0 and 4 get 5 each and the button bar at
    // index 6 gets 1. Adding or removing an item means changing this array and the loop bound with
    // it.
    const int stretch[8] = {5, 0, 1, 0, 5, 0, 1, 0};
    for (int i = 0; i < 8; ++i)
        v11->setStretch(i, stretch[i]);

    retranslateUi(dlg);
    QObject::connect(BtnCancle, &QPushButton::clicked, dlg, &QDialog::close);
    // Must come after every widget is created and named, because it searches the dialog's existing
    // children for names that fit slots of the form on_name_signal. A widget renamed on one side
    // only still compiles, but its slot no longer runs.
    QMetaObject::connectSlotsByName(dlg);
}

// Sets texts only and leaves values, checks and layout alone, so it can be called again after a
// change of language. Each call also puts back the fixed texts of btnTimeSet, lbVar, lbPingBao and
// lbLiangDu, whatever they showed before.
void Ui_CDlgSet::retranslateUi(QDialog *dlg)
{
    dlg->setWindowTitle(tr("设置"));
    groupBox->setTitle(tr("基本信息"));
    gbPile->setTitle(tr("孔信息"));
    gbPic->setTitle(tr("管位图"));
    gbPro->setTitle(tr("剖面信息"));
    gbPara->setTitle(tr("基本参数"));
    gbPara_2->setTitle(tr("滤波参数"));
    gbPic_2->setTitle(tr("版本信息"));
    gbPic_3->setTitle(tr("屏幕"));
    label->setText(tr("工程名称："));
    label_12->setText(tr("工程路径："));
    label_2->setText(tr("检测单位："));
    label_9->setText(tr("施工单位："));
    label_3->setText(tr("检测人员："));
    // The whole string is the translation key, including the padding spaces and the full-width
    // colon. Changing even one space here loses the match in the translation until that is changed
    // as well.
    label_4->setText(tr("孔  号  ："));
    label_7->setText(tr("孔深(m) ："));
    label_13->setText(tr("液面标高(m) ："));
    label_8->setText(tr("孔径(mm)："));
    label_10->setText(tr("偏 移 角："));
    label1->setText(QString());
    label2->setText(tr("剖面"));
    label4->setText(tr("增益"));
    label5->setText(tr("延时(us)"));
    label5_2->setText(tr("校零延时(us)"));
    static const char *const kNames[5] = {"X", "X'", "Y", "Y'", "Z"};
    for (int r = 0; r < 5; ++r) {
        // A single wide space serves as the label: it looks empty but widens the area that takes a
        // press beyond the small indicator.
        chShow[r]->setText(QStringLiteral("\u3000"));
        lbShow[r]->setText(QString::fromLatin1(kNames[r]));
    }
    label_11->setText(tr("提升方式： "));
    label_6->setText(tr("移距(mm)："));
    label_21->setText(tr("判读算法："));
    label_5->setText(tr("管    数："));
    label_20->setText(tr("规    范："));
    label_14->setText(tr("泥浆声速(km/s)："));
    bDoubleWind->setText(tr("双线绞车"));
    CBZeroDepthSample->setText(tr("下放时采集"));
    CBAmendCompass->setText(tr("罗盘修正"));
    isBiaoDing->setText(tr("计量模式"));
    CBBandFilter->setText(tr("带通滤波"));
    CBFilt->setText(tr("数字滤波"));
    cUploadInSample->setText(tr("实时上传"));
    // The letter after the ampersand becomes the button's Alt shortcut, here Alt+U. The letters U,
    // Y, H, G and C differ across the bar; two equal ones would make the shortcut ambiguous.
    btnUploadSet->setText(tr("上传设置(&U)"));
    BtnApparatusPara->setText(tr("仪器参数(&Y)"));
    BtnWheelPara->setText(tr("滑轮参数(&H)"));
    BtnUpdateSampleBox->setText(tr("更新数据盒(&G)"));
    BtnSaveAndBack->setText(tr("保存并退出(&C)"));
    btnTimeSet->setText(QStringLiteral("2012/02/16\n22:22:22"));
    CBPrintReport->setText(tr("打印PDF报告"));
    btnQuickSet->setText(tr("快速设置"));
    CBFiltT->setText(tr("泥浆密度补偿"));
    BtnSysAdjust->setText(tr("系统校零与修正"));
    BtnWinchPara->setText(tr("绞车参数"));
    BtnColor->setText(tr("颜色"));
    btnDisplaySet->setText(tr("界面显示设置"));
    btnBiaoDing->setText(tr("启动计量"));
    BtnCancle->setText(tr("不保存并退出"));
    lbPic->setText(QString());
    lbVar->setText(QStringLiteral("Korvanta 成孔质量检测仪 软件 V1.0\n硬件 V1.0\nKorvanta\n-"));
    Language_Btn->setText(QStringLiteral("English"));
    lbPingBao->setText(tr("屏保  60s"));
    lbLiangDu->setText(tr("亮度  5"));
    btnPingBaoAdd->setText(QStringLiteral("+"));
    btnPingBaoMinus->setText(QStringLiteral("-"));
    btnAdd->setText(QStringLiteral("+"));
    btnMinus->setText(QStringLiteral("-"));
    label6->setText(tr("高通(kHz)："));
    label7->setText(tr("低通(kHz)："));
    label3->setText(QStringLiteral("中心距\n(mm)"));
}

// Changes only spacing, margins, minimum heights and one field width, and nothing here undoes it.
// A layout whose name doesn't match is skipped silently, so a renamed layout in setupUi simply
// keeps its large spacing.
void Ui_CDlgSet::setSmallForm(QDialog *dlg)
{
    for (QGridLayout *g : dlg->findChildren<QGridLayout *>()) {
        if (g->objectName() == QLatin1String("gridLayout_6") || g->objectName() == QLatin1String("gridLayout_4"))
            g->setVerticalSpacing(0);
        // This name belongs to the section grid, which is a QGridLayout despite it. That is why it
        // is handled in this loop and not among the horizontal layouts below.
        if (g->objectName() == QLatin1String("horizontalLayout"))
            g->setVerticalSpacing(2);
        if (g->objectName() == QLatin1String("gridLayout_2"))
            g->setContentsMargins(2, 2, 2, 9);
    }
    if (QLayout *top = dlg->layout())
        top->setContentsMargins(0, 4, 0, 0);
    for (QHBoxLayout *h : dlg->findChildren<QHBoxLayout *>())
        if (h->objectName() == QLatin1String("horizontalLayout_6")) {
            // The middle row's captions need every pixel of the small screen in English.
            h->setContentsMargins(6, 0, 6, 0);
            h->setSpacing(2);
        }
    for (QVBoxLayout *v : dlg->findChildren<QVBoxLayout *>()) {
        if (v->objectName() == QLatin1String("verticalLayout_9"))
            v->setSpacing(0);
        // Together with the lower check boxes further down, this saves 70 pixels of minimum height
        // in the switch column: 12 from the top margin (16 to 4), 18 from three gaps of 6, and 40
        // from four boxes going from 50 to 40.
        if (v->objectName() == QLatin1String("verticalLayout_12")) {
            v->setSpacing(0);
            v->setContentsMargins(4, 4, 0, 0);
        }
        if (v->objectName() == QLatin1String("verticalLayout_13")) {
            v->setSpacing(0);
            v->setContentsMargins(9, 14, 9, 0);   // below the group's title
        }
    }
    // Only the first four boxes really shrink, from 50 to 40. CBBandFilter and CBFilt already have
    // 40 from check, as does cUploadInSample, which isn't listed.
    for (QCheckBox *c : {bDoubleWind, CBZeroDepthSample, CBAmendCompass, isBiaoDing, CBBandFilter, CBFilt})
        c->setMinimumHeight(40);
    // The width set in setupUi is in pixels and doesn't follow the font. No font is set in this
    // function, so the caller must have applied the smaller one before, or the old width is just
    // measured again.
    fitDigits(editWaterV);   // in the smaller type
}
