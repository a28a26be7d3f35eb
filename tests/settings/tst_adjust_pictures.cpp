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
#include "ui_common/GeometryChecks.h"
#include "ui_common/ScreenCases.h"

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
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

QSize screenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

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
        QVERIFY(m_programDir.isValid());
        QVERIFY(ScreenCases::setUpProgram(m_programDir.path(), m_english));
        gCtrlInfo.ctrlProInfo[1].noise = 12;
        gCtrlInfo.m_bInWater = true;
        gCtrlInfo.m_bWaveOption = true;
        gCtrlInfo.m_fWaveOption = 0.0f;
    }
    void cleanupTestCase() { ScreenCases::tearDownProgram(); }

    void layout_data();
    void layout();
};

void TestAdjustPictures::layout_data()
{
    ScreenCases::addRows({QStringLiteral("CDlgParaAdjust"), QStringLiteral("CDlgModal")});
}

void TestAdjustPictures::layout()
{
    QFETCH(QString, dialog);
    QFETCH(int, style);
    QFETCH(bool, english);
    const ScreenCases::Apply screenCase(style, english, m_english);

    std::unique_ptr<QDialog> dlg = make(dialog);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    const QImage picture = dlg->grab().toImage();
    const QString name = ScreenCases::pictureName(dialog, style, english);
    QVERIFY(picture.save(GeometryChecks::pictureFolder(QStringLiteral("settings")) + QLatin1Char('/') + name + QStringLiteral(".png")));

    const QRect screen(QPoint(0, 0), screenSize());
    QCOMPARE(dlg->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    const QRect box = GeometryChecks::rectIn(dlg->findChild<QWidget *>(QStringLiteral("DlgWidget")), dlg.get());
    QVERIFY2(screen.contains(box), qPrintable(QStringLiteral("box %1,%2 %3x%4").arg(box.x()).arg(box.y())
                                                  .arg(box.width()).arg(box.height())));

    const QList<QWidget *> targets = GeometryChecks::touchTargets(dlg.get());
    QVERIFY(targets.size() > 10);
    for (QWidget *w : targets) {
        const QRect r = GeometryChecks::rectIn(w, dlg.get());
        QVERIFY2(box.contains(r), qPrintable(w->objectName() + QStringLiteral(" outside its box")));
    }
    GeometryChecks::Options options;
    options.english = english;
    options.wholeSizeHint = true;
    const QStringList failures = GeometryChecks::check(dlg.get(), options);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));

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
    QVERIFY2(GeometryChecks::differingPixels(checked, indicator(after, toggle, dlg.get())) > 40, qPrintable(toggle->objectName()));
    const QRect okRect = GeometryChecks::rectIn(ok, dlg.get());
    QCOMPARE(GeometryChecks::differingPixels(picture.copy(okRect), after.copy(okRect)), 0);
}

QTEST_MAIN(TestAdjustPictures)
#include "tst_adjust_pictures.moc"
