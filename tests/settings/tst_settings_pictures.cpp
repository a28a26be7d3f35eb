// Pictures of the test-parameters dialog and the dialogs it opens, in both themes on the screen the
// test runs at: every button on the screen, the themes' colours in the grab (each theme the other's
// control), PNGs under $PILE_TEST_OUTPUT/settings/<screen>/. And the pipe picture: its geometry,
// and its marks in the pixels, with an offset that must move them.
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "settings/CDlgQuickSet.h"
#include "settings/CDlgSet.h"
#include "settings/CDlgSetForm.h"
#include "settings/CDlgWheelpara.h"
#include "settings/CShowPic.h"
#include "settings/TestParaRules.h"
#include "settings/TimeDateDlg.h"
#include "ui_common/DialogRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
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

QDialog *make(const QString &kind)
{
    if (kind == "CDlgSet")
        return new CDlgSet;
    if (kind == "CDlgQuickSet")
        return new CDlgQuickSet;
    if (kind == "CDlgWheelpara")
        return new CDlgWheelpara;
    return new TimeDateDlg;
}

int distance(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}
} // namespace

class TestSettingsPictures : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        AppPaths::setProgramDir(m_dir.path());
        gUseDesktopRect = 1;
    }
    void cleanup() { gStyle = 0; }

    void dialogsOnTheScreen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("style");
        for (const char *k : {"CDlgSet", "CDlgQuickSet", "CDlgWheelpara", "TimeDateDlg"})
            for (int style : {0, 1})
                QTest::newRow(QStringLiteral("%1 %2").arg(k, style ? "black" : "white").toLatin1()) << k << style;
    }
    void dialogsOnTheScreen()
    {
        QFETCH(QString, kind);
        QFETCH(int, style);
        gStyle = style;
        std::unique_ptr<QDialog> dlg(make(kind));
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY2(screen.contains(dlg->frameGeometry()) || kind == "CDlgQuickSet",
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(kind).arg(dlg->x()).arg(dlg->y())
                                .arg(dlg->width()).arg(dlg->height())));
        int buttons = 0;
        for (QPushButton *b : dlg->findChildren<QPushButton *>()) {
            if (!b->isVisibleTo(dlg.get()) || b->width() == 0 || b->height() == 0 || b->visibleRegion().isEmpty())
                continue;
            ++buttons;
            const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
            QVERIFY2(screen.contains(r), qPrintable(QStringLiteral("%1 %2 at %3,%4 %5x%6").arg(kind, b->objectName())
                                                        .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        }
        QVERIFY(buttons > 0);
        const QImage grab = dlg->grab().toImage();
        QVERIFY(grab.save(QStringLiteral("%1/%2-%3.png").arg(outputDir(), kind, style ? "black" : "white")));
        if (kind == "CDlgSet") {
            // The bar behind the buttons takes the theme's colour; the other theme's is the control.
            auto *set = static_cast<CDlgSet *>(dlg.get());
            const QColor bar = grab.pixelColor(set->ui->btns_widget->mapTo(set, QPoint(2, 2)));
            const QColor mine = style ? QColor(0x25, 0x2D, 0x3E) : QColor(0xEC, 0xEE, 0xF2);
            const QColor other = style ? QColor(0xEC, 0xEE, 0xF2) : QColor(0x25, 0x2D, 0x3E);
            QVERIFY2(distance(bar, mine) < 12, qPrintable(bar.name()));
            QVERIFY(distance(bar, other) > 100);
            // The only visible way out is Save, and the visible bar buttons are the four of the form.
            QVERIFY(set->ui->BtnSaveAndBack->isVisible());
            QVERIFY(!set->ui->BtnCancle->isVisible());
        }
    }

    void pipeGeometry_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QList<int>>("centre");          // cx, cy, r, p
        QTest::addColumn<QList<QRect>>("boxes");
        QTest::addColumn<QList<QPoint>>("points");
        QTest::newRow("200x150, four") << 200 << 150 << 4 << 0 << QList<int>{114, 74, 59, 39}
                                       << QList<QRect>{QRect(124, 1, 134, 16), QRect(182, 74, 192, 89),
                                                       QRect(94, 133, 114, 148), QRect(36, 59, 46, 74)}
                                       << QList<QPoint>{{114, 16}, {172, 74}, {114, 133}, {56, 74}};
        QTest::newRow("160x160 branch") << 160 << 160 << 4 << 0 << QList<int>{94, 79, 51, 49} << QList<QRect>()
                                        << QList<QPoint>();
        QTest::newRow("offset 45") << 200 << 150 << 4 << 45 << QList<int>{114, 74, 59, 39}
                                   << QList<QRect>{QRect(165, 18, 175, 33)} << QList<QPoint>{{155, 33}};
        QTest::newRow("offset -90 puts X left") << 200 << 150 << 4 << -90 << QList<int>{114, 74, 59, 39}
                                                << QList<QRect>() << QList<QPoint>{{56, 74}};
        QTest::newRow("two pipes") << 200 << 150 << 2 << 0 << QList<int>{114, 74, 59, 39} << QList<QRect>()
                                   << QList<QPoint>{{114, 16}, {114, 133}};
        QTest::newRow("no pipes for 0") << 200 << 150 << 0 << 0 << QList<int>{114, 74, 59, 39} << QList<QRect>()
                                        << QList<QPoint>();
    }
    void pipeGeometry()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, n);
        QFETCH(int, offset);
        QFETCH(QList<int>, centre);
        QFETCH(QList<QRect>, boxes);
        QFETCH(QList<QPoint>, points);
        const TestPara::PipePicture g = TestPara::PipePictureGeometry(w, h, n, offset);
        QCOMPARE((QList<int>{g.cx, g.cy, g.r, g.p}), centre);
        QCOMPARE(g.labels.size(), (n >= 1 && n <= 5) ? n : 0);
        for (int i = 0; i < boxes.size(); ++i)
            QCOMPARE(g.labels.at(i).box, boxes.at(i));
        for (int i = 0; i < points.size(); ++i)
            QCOMPARE(g.labels.at(i).point, points.at(i));
        static const char *texts[] = {"X", "Y'", "X'", "Y", "H"};
        for (int i = 0; i < g.labels.size(); ++i)
            QCOMPARE(g.labels.at(i).text, QString::fromLatin1(texts[i]));
    }

    // Two pipes with offset 0 sit top and bottom; offset 90 moves them right and left. The pixel
    // just inside the circle at the right is a mark only in the second picture.
    void pipeMarksInThePixels_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("markRight");
        QTest::addColumn<bool>("markTop");
        QTest::newRow("offset 0") << 0 << false << true;
        QTest::newRow("offset 90") << 90 << true << false;
    }
    void pipeMarksInThePixels()
    {
        QFETCH(int, offset);
        QFETCH(bool, markRight);
        QFETCH(bool, markTop);
        CShowPic pic;
        pic.resize(200, 150);
        pic.SetValues(2, offset);
        const QImage img = pic.grab().toImage();
        img.save(QStringLiteral("%1/CShowPic-offset%2.png").arg(outputDir()).arg(offset));
        const TestPara::PipePicture g = TestPara::PipePictureGeometry(200, 150, 2, offset);
        const QColor line(50, 124, 255);
        // Points inside a mark's dot, clear of the chords and radii of the other picture.
        const QColor right = img.pixelColor(g.cx + g.r - 3, g.cy - 2);
        const QColor top = img.pixelColor(g.cx - 2, g.cy - g.r + 3);
        QCOMPARE(distance(right, line) < 40, markRight);
        QCOMPARE(distance(top, line) < 40, markTop);
        // Inside the circle, off every line: the circle's own fill; outside it the background.
        QVERIFY(distance(img.pixelColor(g.cx + g.r / 3, g.cy - g.r / 2), QColor(255, 255, 255)) < 12);
        QVERIFY(distance(img.pixelColor(g.cx + g.r + 10, g.cy + g.r), QColor(236, 238, 242)) < 12);
        // The north arrow stays at the left whatever the offset.
        QVERIFY(distance(img.pixelColor(20, g.cy), line) < 60);
    }

    // The lifting mode right after a choice, with the focus on its box, in the program's widget
    // style: the chosen text stays readable in both themes (the focus look of that style paints the
    // text in the selection colours, which the dialog's own sheet keeps those of the box).
    void liftModeKeepsItsTextWithFocus_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("white") << 0;
        QTest::newRow("black") << 1;
    }
    void liftModeKeepsItsTextWithFocus()
    {
        QFETCH(int, style);
        QApplication::setStyle(QStringLiteral("windows"));
        gStyle = style;
        CDlgSet dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QComboBox *mode = dlg.ui->CBSampleMode;
        mode->setCurrentIndex(1);
        // Pixels of the box's text field (left of the arrow) that stand out from its ground.
        auto textPixels = [&](const QImage &img) {
            const QRect field(mode->mapTo(&dlg, QPoint(0, 0)), mode->size());
            const QColor bg = img.pixelColor(field.left() + 3, field.top() + 3);
            int n = 0;
            for (int y = field.top() + 4; y < field.bottom() - 3; ++y)
                for (int x = field.left() + 4; x < field.right() - 24; ++x)
                    n += distance(img.pixelColor(x, y), bg) > 150;
            return n;
        };
        mode->clearFocus();
        QTRY_VERIFY(!mode->hasFocus());
        const int without = textPixels(dlg.grab().toImage());
        mode->setFocus();
        QTRY_VERIFY(mode->hasFocus());
        const QImage focused = dlg.grab().toImage();
        focused.save(outputDir() + QStringLiteral("/CDlgSet-liftmode-focus-%1.png").arg(style ? "black" : "white"));
        const int with = textPixels(focused);
        QVERIFY2(without > 40, qPrintable(QString::number(without)));
        QVERIFY2(with > without / 2, qPrintable(QStringLiteral("%1 / %2").arg(with).arg(without)));
        // Control: with no text the same count finds nothing.
        mode->setCurrentIndex(-1);
        QVERIFY2(textPixels(dlg.grab().toImage()) < 5, "the empty box has text pixels");
    }

    void pulleyDialogThenSaveOpensNoPad_data();
    void pulleyDialogThenSaveOpensNoPad();
};

// The operator's taps through the windows: the pulley dialog opened and closed (by its × or by
// OK), the settings given back their activation by the window system (which may place the focus
// in their first field, as the toolkit does for a window without a focus of its own), then
// 保存并退出. No pad or keyboard opens on the way: a pad opens only on a tap on its field.
void TestSettingsPictures::pulleyDialogThenSaveOpensNoPad_data()
{
    QTest::addColumn<QString>("close");
    QTest::addColumn<bool>("focusInField");
    for (const char *c : {"DlgTitleBarCloseBtn", "BtnOK"})
        for (bool field : {false, true})
            QTest::addRow("%s, focus %s", c, field ? "in the first field" : "as it was")
                << QString::fromLatin1(c) << field;
}

void TestSettingsPictures::pulleyDialogThenSaveOpensNoPad()
{
    QFETCH(QString, close);
    QFETCH(bool, focusInField);
    const auto tap = [](QWidget *w) {
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          w->mapTo(w->window(), w->rect().center()));
    };
    QStringList opened;
    bool pulleyClosed = false;
    DialogRunner::ScopedScript operatorScript([&](QDialog *d) -> int {
        if (auto *pulley = qobject_cast<CDlgWheelpara *>(d)) {
            // Shown for real, so that closing it hands the focus back as on the device.
            QTimer::singleShot(0, pulley, [&, pulley] {
                if (QTest::qWaitForWindowExposed(pulley))
                    tap(pulley->findChild<QPushButton *>(close));
                pulleyClosed = true;
            });
            return pulley->exec();
        }
        opened << QString::fromLatin1(d->metaObject()->className());
        return 0;
    });
    CDlgSet dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    tap(dlg.ui->BtnWheelPara);
    QVERIFY(pulleyClosed);
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    if (focusInField)
        dlg.ui->editGCMC->setFocus(Qt::ActiveWindowFocusReason);
    QCoreApplication::processEvents();
    QVERIFY2(opened.isEmpty(), qPrintable(opened.join(QLatin1Char(' '))));
    tap(dlg.ui->BtnSaveAndBack);
    QTRY_VERIFY(dlg.isHidden());
    QCoreApplication::processEvents();
    QVERIFY2(opened.isEmpty(), qPrintable(opened.join(QLatin1Char(' '))));
    // Control: a tap on a field opens its keyboard.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    opened.clear();
    tap(dlg.ui->editGCMC);
    QCOMPARE(opened, QStringList{QStringLiteral("keyboard")});
}

QTEST_MAIN(TestSettingsPictures)
#include "tst_settings_pictures.moc"
