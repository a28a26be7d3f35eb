// The probe state view: geometry, indicator bars, the repaint threshold and the drawn picture.
#include "acquisition/AppModel.h"
#include "acquisition/ui/ProbeStateView.h"

#include <QDir>
#include <QTest>

namespace {
// The image has the widget's current size, so callers resize the view first. It starts black so
// that areas the view leaves unpainted have a known colour.
QImage render(ProbeStateView &v)
{
    QImage img(v.size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    v.render(&img);
    return img;
}

// Pictures are written only if PILE_TEST_OUTPUT is set and not empty. The result of the write is
// ignored, so a failed save does not fail a test.
void save(const QImage &img, const QString &name)
{
    const QString dir = qEnvironmentVariable("PILE_TEST_OUTPUT");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    img.save(dir + QStringLiteral("/") + name);
}
} // namespace

class TestProbeStateView : public QObject
{
    Q_OBJECT
private slots:
    // The model is one instance shared by the tests, and tiltTextOnlyInDebugMode leaves bDebug on,
    // so it is reset before each test.
    void init() { CAppModel::Instance()->m_ctrlParam.bDebug = false; }

    void geometry()
    {
        const ProbeStateLayout l = ProbeStateView::Layout(200, 300, 0.0f, 2, 2);
        // Coordinates are relative to the body's centre: 80 by 220 gives a top left corner of
        // (-40, -110). The cap, 26 wide, starts at -13 to sit on the same axis and ends two pixels
        // above the body.
        QCOMPARE(l.body.size(), QSize(80, 220));
        QCOMPARE(l.body.topLeft(), QPoint(-40, -110));
        QCOMPARE(l.cap.width(), 26);
        QCOMPARE(l.cap.left(), 0 - 13);
        QCOMPARE(l.cap.top(), -110 - 12);
        QCOMPARE(l.cap.height(), 10);
        QCOMPARE(l.arcs.size(), 6);
        // The first two arc boxes touch the body's left and right edges. Each is 20 high and
        // starts at y 90, so it ends level with the body's lower edge at 110.
        QCOMPARE(l.arcs[0].box, QRect(-40 - 10, 110 - 10 - 10, 10, 20));
        QCOMPARE(l.arcs[1].box, QRect(40, 110 - 10 - 10, 10, 20));
        QCOMPARE(l.arcs[1].startDeg, 315);
    }

    void bars_data()
    {
        QTest::addColumn<int>("s1");
        QTest::addColumn<int>("s2");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QColor>("c1");
        QTest::addColumn<QColor>("c2");
        QTest::addColumn<int>("h1");
        QTest::addColumn<int>("h2");
        QTest::newRow("switch 1 unused, switch 2 closed") << 3 << 1 << true << QColor(Qt::gray) << QColor(Qt::red) << 10 << 10;
        QTest::newRow("both open") << 2 << 2 << true << QColor(Qt::green) << QColor(Qt::green) << 7 << 7;
        // State 0 for both switches hides both bars; the colours and heights here are fillers that
        // bars() never compares.
        QTest::newRow("one drum") << 0 << 0 << false << QColor() << QColor() << 0 << 0;
    }
    void bars()
    {
        QFETCH(int, s1);
        QFETCH(int, s2);
        QFETCH(bool, shown);
        QFETCH(QColor, c1);
        QFETCH(QColor, c2);
        QFETCH(int, h1);
        QFETCH(int, h2);
        const ProbeStateLayout l = ProbeStateView::Layout(200, 300, 0.0f, s1, s2);
        QCOMPARE(l.bar1.shown, shown);
        QCOMPARE(l.bar2.shown, shown);
        if (!shown)
            return;
        QCOMPARE(l.bar1.colour, c1);
        QCOMPARE(l.bar2.colour, c2);
        // Both bars start at y 30. In a view 200 wide the left one begins at x 2 and the right one
        // at 177, which leaves three pixels beyond its 20.
        QCOMPARE(l.bar1.rect, QRect(2, 30, 20, h1));
        QCOMPARE(l.bar2.rect, QRect(177, 30, 20, h2));
    }

    void tiltRepaintThreshold()
    {
        ProbeStateView v;
        QCOMPARE(v.Tilt(), 0.0f);
        // A new tilt is kept only if it is far enough from the last kept one, not from the last
        // one passed in: 2.5 is just 1.0 from the ignored 1.5 but 2.5 from the kept 0. Then 4.4 is
        // 1.9 away and ignored, while -0.1 is 2.6 away and kept.
        v.UpdateTilt(1.5f);
        QCOMPARE(v.Tilt(), 0.0f);
        v.UpdateTilt(2.5f);
        QCOMPARE(v.Tilt(), 2.5f);
        v.UpdateTilt(4.4f);
        QCOMPARE(v.Tilt(), 2.5f);
        v.UpdateTilt(-0.1f);
        QCOMPARE(v.Tilt(), -0.1f);
    }

    void tiltIsClampedForTheDrawingOnly()
    {
        const ProbeStateLayout l = ProbeStateView::Layout(200, 300, 120.0f, 2, 2);
        // The rotation stops at 90 degrees either way, while the text still gives the tilt as
        // passed in.
        QCOMPARE(l.rotationDeg, 90.0f);
        QCOMPARE(l.text, QStringLiteral("120") + QChar(0x00B0));
        QCOMPARE(ProbeStateView::Layout(200, 300, -95.0f, 2, 2).rotationDeg, -90.0f);
        QCOMPARE(l.textPos, QPoint(100, 22));
    }

    void initialStates()
    {
        ProbeStateView v;
        QCOMPARE(v.TopState1(), 2);
        QCOMPARE(v.TopState2(), 2);
        // Despite its name, SetAngles takes the two switch states, as SetTopSwitchStates does.
        v.SetAngles(3, 1);
        QCOMPARE(v.TopState1(), 3);
        QCOMPARE(v.TopState2(), 1);
        v.SetTopSwitchStates(0, 2);
        QCOMPARE(v.TopState1(), 0);
        QCOMPARE(v.TopState2(), 2);
    }

    void picture()
    {
        ProbeStateView v;
        // The same size as in the layout tests, so their bar rectangles tell which pixels to
        // sample.
        v.resize(200, 300);
        v.SetAngles(3, 1);
        const QImage upright = render(v);
        save(upright, QStringLiteral("probe_state_upright.png"));
        QCOMPARE(upright.pixelColor(10, 35).rgb(), QColor(Qt::gray).rgb());
        QCOMPARE(upright.pixelColor(190, 38).rgb(), QColor(Qt::red).rgb());
        v.SetAngles(2, 2);
        const QImage open = render(v);
        // An open bar is 7 high and covers rows 30 to 36, so row 33 is green and row 38 is already
        // outside it.
        QCOMPARE(open.pixelColor(10, 33).rgb(), QColor(Qt::green).rgb());
        QVERIFY(open.pixelColor(10, 38).rgb() != QColor(Qt::green).rgb());

        // Left of the upright body lies the panel; a probe lying at 90 degrees covers it.
        const QColor panel = upright.pixelColor(35, 150);
        QVERIFY(qAbs(panel.blue() - panel.red()) < 20);   // whitish
        // The tilt is drawn as 90 degrees, so the body's 220 length lies across the 200 wide view
        // and reaches x 35.
        v.UpdateTilt(120.0f);
        const QImage lying = render(v);
        save(lying, QStringLiteral("probe_state_lying.png"));
        const QColor body = lying.pixelColor(35, 150);
        QVERIFY2(body.blue() > body.red() + 60, qPrintable(body.name()));
    }

    void tiltTextOnlyInDebugMode()
    {
        ProbeStateView v;
        v.resize(200, 300);
        v.UpdateTilt(33.0f);
        // Only bDebug changes between the two renders, so differing pixels come from the debug
        // mode alone.
        const QImage plain = render(v);
        CAppModel::Instance()->m_ctrlParam.bDebug = true;
        const QImage debug = render(v);
        save(debug, QStringLiteral("probe_state_debug.png"));
        int differing = 0;
        // The area scanned surrounds the text position (100, 22) from the layout. A count of
        // differing pixels, not an exact picture, keeps the test independent of the font.
        for (int y = 8; y < 26; ++y)
            for (int x = 100; x < 140; ++x)
                differing += plain.pixel(x, y) != debug.pixel(x, y) ? 1 : 0;
        QVERIFY(differing > 5);
    }
};

QTEST_MAIN(TestProbeStateView)
#include "tst_probe_state_view.moc"
