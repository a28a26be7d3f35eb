// The adjustment and display-mode dialogs as the operator sees them, on both screens, in both themes
// and both languages: every control inside the screen, none overlapping another or a group's title,
// finger-sized (40 px in the smaller side), its text not cut, no Chinese left on the English screen,
// the checked state of check boxes and radio buttons visible; PNGs under
// $PILE_TEST_OUTPUT/settings/<screen>/ (<dialog>-<theme>-<language>.png).
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "settings/CDlgModal.h"
#include "settings/CDlgParaAdjust.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

QSize screenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

QString outputDir()
{
    const QString base = qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath());
    const QSize s = screenSize();
    const QString dir = QStringLiteral("%1/settings/%2x%3").arg(base).arg(s.width()).arg(s.height());
    QDir().mkpath(dir);
    return dir;
}

bool hasChinese(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

QRect inDialog(const QWidget *w, const QWidget *dlg) { return QRect(w->mapTo(dlg, QPoint(0, 0)), w->size()); }

// The controls an operator touches: visible buttons, check boxes, radio buttons, combos and fields.
QList<QWidget *> touchTargets(QWidget *dlg)
{
    QList<QWidget *> out;
    for (QWidget *w : dlg->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(dlg))
            continue;
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w))
            out << w;
    }
    return out;
}

QString textOf(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items.join(QLatin1Char(' '));
    }
    return QString();
}

// Differing pixels between two equal-sized pieces of pictures.
int differing(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y)
        for (int x = 0; x < qMin(a.width(), b.width()); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The indicator of a check box or radio button, in the dialog's picture.
QImage indicator(const QImage &picture, QAbstractButton *b, QWidget *dlg)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    const bool radio = qobject_cast<QRadioButton *>(b) != nullptr;
    const QRect r = b->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                               &opt, b);
    return picture.copy(r.translated(b->mapTo(dlg, QPoint(0, 0))));
}

std::unique_ptr<QDialog> make(const QString &which)
{
    if (which == QLatin1String("CDlgParaAdjust"))
        return std::make_unique<CDlgParaAdjust>();
    auto dlg = std::make_unique<CDlgModal>();
    for (int i = 0; i < 4; ++i)
        dlg->m_bSectionShow[i] = true;
    dlg->InitDlg();
    return dlg;
}

} // namespace

class TestAdjustPictures : public QObject
{
    Q_OBJECT
    QTemporaryDir m_programDir;
    QTranslator m_english;

private slots:
    void initTestCase()
    {
        QApplication::setStyle(QStringLiteral("windows"));
        gUseDesktopRect = 1;
        QVERIFY(m_programDir.isValid());
        if (screenSize().width() < 1024)
            QVERIFY(QDir(m_programDir.path()).mkdir(QStringLiteral("8.4")));
        AppPaths::setProgramDir(m_programDir.path());
        QVERIFY(m_english.load(QStringLiteral(":/Language/English.qm")));
        gCtrlInfo.ctrlProInfo[1].noise = 12;
        gCtrlInfo.m_bInWater = true;
        gCtrlInfo.m_bWaveOption = true;
        gCtrlInfo.m_fWaveOption = 0.0f;
    }
    void cleanupTestCase()
    {
        gLanguage = 0;
        gStyle = 0;
        AppPaths::setProgramDir(QString());
    }

    void layout_data();
    void layout();
};

void TestAdjustPictures::layout_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("english");
    for (const char *dialog : {"CDlgParaAdjust", "CDlgModal"})
        for (int style : {0, 1})
            for (bool english : {false, true})
                QTest::addRow("%s %s %s", dialog, style ? "black" : "white", english ? "English" : "Chinese")
                    << QString::fromLatin1(dialog) << style << english;
}

void TestAdjustPictures::layout()
{
    QFETCH(QString, dialog);
    QFETCH(int, style);
    QFETCH(bool, english);
    gStyle = style;
    gLanguage = english ? 1 : 0;
    if (english)
        QCoreApplication::installTranslator(&m_english);
    auto restore = qScopeGuard([this] { QCoreApplication::removeTranslator(&m_english); });

    std::unique_ptr<QDialog> dlg = make(dialog);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    const QImage picture = dlg->grab().toImage();
    const QString name = QStringLiteral("%1-%2-%3").arg(dialog, style ? "black" : "white", english ? "en" : "zh");
    QVERIFY(picture.save(outputDir() + QLatin1Char('/') + name + QStringLiteral(".png")));

    const QRect screen(QPoint(0, 0), screenSize());
    QCOMPARE(dlg->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    const QRect box = inDialog(dlg->findChild<QWidget *>(QStringLiteral("DlgWidget")), dlg.get());
    QVERIFY2(screen.contains(box), qPrintable(QStringLiteral("box %1,%2 %3x%4").arg(box.x()).arg(box.y())
                                                  .arg(box.width()).arg(box.height())));

    const QList<QWidget *> targets = touchTargets(dlg.get());
    QVERIFY(targets.size() > 10);
    for (QWidget *w : targets) {
        const QRect r = inDialog(w, dlg.get());
        const QString what = w->objectName();
        QVERIFY2(box.contains(r), qPrintable(what + QStringLiteral(" outside its box")));
        QVERIFY2(qMin(r.width(), r.height()) >= 40,
                 qPrintable(QStringLiteral("%1 is %2x%3").arg(what).arg(r.width()).arg(r.height())));
        // Nothing of the text cut: the control is at least as large as it asks to be.
        if (!textOf(w).isEmpty() && !qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w)) {
            QVERIFY2(w->sizeHint().width() <= r.width() && w->minimumSizeHint().height() <= r.height(),
                     qPrintable(QStringLiteral("%1 cut: wants %2x%3, has %4x%5").arg(what)
                                    .arg(w->sizeHint().width()).arg(w->sizeHint().height())
                                    .arg(r.width()).arg(r.height())));
        }
        for (QWidget *o : targets) {
            if (o != w && !o->isAncestorOf(w) && !w->isAncestorOf(o))
                QVERIFY2(!r.intersects(inDialog(o, dlg.get())), qPrintable(what + " overlaps " + o->objectName()));
        }
    }
    // Labels and group titles: whole, and no control over a title.
    for (QLabel *l : dlg->findChildren<QLabel *>()) {
        if (l->isVisibleTo(dlg.get()) && !l->wordWrap())
            QVERIFY2(l->sizeHint().width() <= l->width(), qPrintable(l->objectName() + QStringLiteral(" cut")));
    }
    for (QGroupBox *g : dlg->findChildren<QGroupBox *>()) {
        if (!g->isVisibleTo(dlg.get()))
            continue;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel;
        opt.lineWidth = 1;
        const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        QVERIFY2(title.width() >= g->fontMetrics().horizontalAdvance(g->title()),
                 qPrintable(g->objectName() + QStringLiteral(" title cut")));
        for (QWidget *c : g->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (c->isVisibleTo(dlg.get()))
                QVERIFY2(!title.intersects(c->geometry()),
                         qPrintable(c->objectName() + QStringLiteral(" over the title of ") + g->objectName()));
        }
    }
    if (english) {
        for (QWidget *w : dlg->findChildren<QWidget *>()) {
            if (w->isVisibleTo(dlg.get()))
                QVERIFY2(!hasChinese(textOf(w)), qPrintable(w->objectName() + ": " + textOf(w)));
        }
    }

    // A toggle shows its state: its indicator differs once it is unchecked, while the OK button
    // beside it (the control) stays alike.
    QAbstractButton *toggle = nullptr;
    for (QWidget *w : targets) {
        auto *b = qobject_cast<QAbstractButton *>(w);
        if (!toggle && b && b->isChecked() && b->isEnabled() && (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)))
            toggle = b;
    }
    QVERIFY(toggle);
    QWidget *ok = dlg->findChild<QWidget *>(QStringLiteral("BtnOK"));
    const QImage checked = indicator(picture, toggle, dlg.get());
    QCOMPARE(checked.size(), QSize(24, 24));
    toggle->setAutoExclusive(false);
    toggle->setChecked(false);
    const QImage after = dlg->grab().toImage();
    QVERIFY2(differing(checked, indicator(after, toggle, dlg.get())) > 40, qPrintable(toggle->objectName()));
    const QRect okRect = inDialog(ok, dlg.get());
    QCOMPARE(differing(picture.copy(okRect), after.copy(okRect)), 0);
}

QTEST_MAIN(TestAdjustPictures)
#include "tst_adjust_pictures.moc"
