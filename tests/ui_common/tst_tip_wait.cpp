// Tip view and wait view: the tip ends by itself after its time (counted from construction), the wait
// view's phases and show/hide states, and where both sit on the two screens.
#include "DialogTestUtil.h"

#include "core/AppPaths.h"
#include "ui_common/DialogGeometry.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/TipView.h"
#include "ui_common/WaitView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

using namespace DialogTest;

namespace {
// Pixels of the pure text green in a region of a picture.
int greenPixels(const QImage &img, const QRect &region)
{
    int n = 0;
    const QRect r = region.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.green() > 200 && c.red() < 80 && c.blue() < 80)
                ++n;
        }
    return n;
}

bool near(const QColor &a, const QColor &b, int tol = 3)
{
    return qAbs(a.red() - b.red()) <= tol && qAbs(a.green() - b.green()) <= tol && qAbs(a.blue() - b.blue()) <= tol
        && qAbs(a.alpha() - b.alpha()) <= tol;
}
} // namespace

class TestTipWait : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { gUseDesktopRect = 1; }
    void cleanup() { AppPaths::setProgramDir(QString()); }

    void tipGeometry_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("1024x768") << QSize(1024, 768) << QRect(256, 346, 512, 76);
        QTest::newRow("800x600") << QSize(800, 600) << QRect(200, 270, 400, 60);
    }
    void tipGeometry()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, expected);
        QCOMPARE(DialogGeometry::tipViewRect(QRect(QPoint(0, 0), screen)), expected);
        if (screenSize() != screen)
            return;
        TipView tip(800);
        QCOMPARE(tip.geometry(), expected);
        QVERIFY(tip.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(tip.isWindow());
        QVERIFY((tip.windowFlags() & Qt::WindowType_Mask) != Qt::Dialog); // frameless alone: no dialog type
        QVERIFY(tip.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(qAbs(tip.windowOpacity() - 0.95) < 0.005); // stored in 1/255 steps
        QCOMPARE(tip.m_strTip, QString("TipView"));
    }

    void tipGeometryOffsetArea()
    {
        // The band centres on the area, wherever it lies.
        QCOMPARE(DialogGeometry::tipViewRect(QRect(100, 100, 1024, 768)), QRect(356, 446, 512, 76));
    }

    void tipEndsAfterItsTime_data()
    {
        QTest::addColumn<int>("ms");
        QTest::newRow("0 ms") << 0;
        QTest::newRow("150 ms") << 150;
    }
    void tipEndsAfterItsTime()
    {
        QFETCH(int, ms);
        QElapsedTimer clock;
        clock.start();
        TipView tip(ms);
        tip.m_strTip = QStringLiteral("电机堵转");
        QCOMPARE(tip.exec(), 1);
        const qint64 took = clock.elapsed();
        QVERIFY2(took >= ms * 95 / 100, qPrintable(QString::number(took)));
        QVERIFY2(took < ms + 2000, qPrintable(QString::number(took)));
    }

    // The time runs from construction: work between construction and exec() shortens the tip.
    void tipTimeRunsFromConstruction()
    {
        // Seconds, not milliseconds: a busy machine's delays stay far below the tip's whole time.
        TipView tip(3000);
        QThread::msleep(3500);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(tip.exec(), 1);
        QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
    }

    // The dark band at alpha 210 and the green text; an empty text leaves only the band.
    void tipPicture()
    {
        TipView tip(10000);
        tip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tip));
        QImage withText = tip.grab().toImage();
        QVERIFY(near(withText.pixelColor(2, 2), QColor(60, 60, 60, 210)));
        QVERIFY(greenPixels(withText, withText.rect()) > 20);
        tip.m_strTip.clear();
        QImage empty = tip.grab().toImage();
        QCOMPARE(greenPixels(empty, empty.rect()), 0);
        QVERIFY(near(empty.pixelColor(empty.width() / 2, empty.height() / 2), QColor(60, 60, 60, 210)));
        tip.TimeOut();
        QCOMPARE(tip.result(), 1);
    }

    void tipThroughSeam()
    {
        int seen = 0;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            ++seen;
            return qobject_cast<TipView *>(d) ? 1 : 0;
        });
        TipView tip(3000);
        tip.m_strTip = QStringLiteral("探头已到达顶部");
        QCOMPARE(DialogRunner::exec(&tip), 1);
        QCOMPARE(seen, 1);
    }

    void waitRects_data()
    {
        QTest::addColumn<bool>("small");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QRect>("spin");
        QTest::newRow("1024x768 reference") << false << QRect(QPoint(282, 259), QPoint(741, 508))
                                            << QRect(QPoint(449, 291), QPoint(573, 415));
        QTest::newRow("8.4 folder") << true << QRect(QPoint(170, 175), QPoint(629, 424))
                                    << QRect(QPoint(337, 207), QPoint(461, 331));
    }
    // The reference screen comes from the "8.4" folder or from a screen under 1024 x 768.
    void waitRects()
    {
        QFETCH(bool, small);
        QFETCH(QRect, box);
        QFETCH(QRect, spin);
        QCOMPARE(DialogGeometry::waitBoxRect(small), box);
        QCOMPARE(DialogGeometry::waitSpinRect(box), spin);
        QCOMPARE(DialogGeometry::waitTextRect(spin, 1024), QRect(0, spin.bottom() + 5, 1024, 50));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (small)
            QVERIFY(QDir(dir.path()).mkdir("8.4"));
        AppPaths::setProgramDir(dir.path());
        QWidget window;
        window.resize(screenSize());
        WaitView view(&window);
        const bool smallScreen = screenSize().width() < 1024;
        const QRect want = small || !smallScreen ? box : DialogGeometry::waitBoxRect(true);
        QCOMPARE(view.boxRect(), want);
        QCOMPARE(view.spinRect(), DialogGeometry::waitSpinRect(want));
        QCOMPARE(view.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
        QVERIFY(!view.isWindow()); // laid over its parent
    }

    void waitWithoutParentIsInert()
    {
        WaitView view;
        QVERIFY(!view.isShowing());
        QVERIFY(view.boxRect().isNull());
        view.ShowWait(true);
        QVERIFY(!view.isVisible());
        QVERIFY(!view.isShowing());
        view.SetWaitText(QStringLiteral("请稍候"));
        QCOMPARE(view.waitText(), QString("请稍候"));
    }

    void waitPhases()
    {
        QWidget window;
        window.resize(screenSize());
        WaitView view(&window);
        QVERIFY(view.isShowing());
        QCOMPARE(view.phase(), 0);
        QList<int> seen;
        for (int i = 0; i < 26; ++i) {
            QMetaObject::invokeMethod(&view, "DoAnimate");
            seen << view.phase();
        }
        QList<int> expected;
        for (int i = 1; i <= 25; ++i)
            expected << (i * 40) % 1000;
        expected << 40;
        QCOMPARE(seen, expected);
        QCOMPARE(seen[23], 960);
        QCOMPARE(seen[24], 0);
    }

    void waitStates()
    {
        QWidget window;
        window.resize(screenSize());
        window.show();
        WaitView view(&window);
        QVERIFY(view.isVisible());
        // Animated by its own timer.
        QTRY_VERIFY_WITH_TIMEOUT(view.phase() > 0, 30000);
        view.ShowWait(false);
        QVERIFY(!view.isVisible());
        QVERIFY(!view.isShowing());
        QCOMPARE(view.phase(), 0);
        // Room for a tick that should not come: a busy machine may give it less, which can only let
        // a fault pass, never fail a stopped animation.
        QTest::qWait(120);
        QCOMPARE(view.phase(), 0); // stopped
        view.SetWaitText(QStringLiteral("正在保存"));
        QCOMPARE(view.waitText(), QString("正在保存"));
        view.ShowWait(true);
        QVERIFY(view.isVisible());
        QCOMPARE(view.phase(), 0);
    }

    // The text shows in its strip below the ring; without text the strip stays dark (control).
    void waitPicture()
    {
        QWidget window;
        window.resize(screenSize());
        window.show();
        WaitView view(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect strip = DialogGeometry::waitTextRect(view.spinRect(), view.width());
        QImage plain = view.grab().toImage();
        QCOMPARE(greenPixels(plain, strip), 0);
        QVERIFY(greenPixels(plain, view.spinRect()) > 0); // the ring's green head
        QVERIFY(near(plain.pixelColor(2, 2), QColor(60, 60, 60, 210)));
        view.SetWaitText(QStringLiteral("Loading"));
        QImage text = view.grab().toImage();
        QVERIFY(greenPixels(text, strip) > 20);
        QCOMPARE(greenPixels(text, QRect(0, 0, text.width(), view.spinRect().top())), 0);
    }
};

QTEST_MAIN(TestTipWait)
#include "tst_tip_wait.moc"
