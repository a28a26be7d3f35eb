// The phone choice and QR-code dialogs: the QR picture read back by a real decoder (zbarimg) from a
// grab of the dialog, on a light and on a dark window, and the choice the caller gets however the
// choice dialog closed.
#include "connectivity/QrCodeImage.h"
#include "connectivity/ui/PhoneDialogs.h"
#include "core/Globals.h"
#include "ui_common/DialogRunner.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStringListModel>
#include <QtTest>

namespace {
QString outputDir()
{
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    const QString dir = QStringLiteral("%1/connectivity/%2x%3")
                            .arg(qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()))
                            .arg(s.width())
                            .arg(s.height());
    QDir().mkpath(dir);
    return dir;
}

// What zbarimg reads from a picture file (its raw text, without the line end), or "" for nothing.
QString decode(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    if (!p.waitForFinished(30000))
        return QStringLiteral("<zbarimg did not finish>");
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

int darkPixels(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(img.pixel(x, y)) < 128;
    return n;
}
} // namespace

class TestPhoneDialogs : public QObject
{
    Q_OBJECT
private slots:
    void qrCodeDecodesToTheAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("style");
        for (int style : {0, 1}) {
            for (const char *a : {"192.168.43.1", "10.0.0.254", "127.0.0.1", "255.255.255.255", "192.168.1.100"})
                QTest::addRow("%s %s", a, style ? "dark" : "light") << QString::fromLatin1(a) << style;
        }
    }
    // The grab of the whole dialog decodes to exactly the address, also on the dark theme's window,
    // where a code without its light border is not found.
    void qrCodeDecodesToTheAddress()
    {
        QFETCH(QString, text);
        QFETCH(int, style);
        QRCodeDlg dlg(text);
        if (style == 1)
            dlg.setStyleSheet(QStringLiteral("QDialog, QFrame { background: #2B303F; } QLabel { color: #FFFFFF; }"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.IP_label->text(), QStringLiteral("IP:") + text);
        QCOMPARE(dlg.m_strText, text);
        const QPixmap code = dlg.QRCodeView->pixmap();
        QCOMPARE(code.size(), QSize(300, 300));
        const QString file = outputDir() + QStringLiteral("/QRCodeDlg-%1-%2.png").arg(text, style ? "black" : "white");
        QVERIFY(dlg.grab().save(file));
        QCOMPARE(decode(file), text);
    }

    // Version 2 (25 modules) and up: 300 pixels square, equal square modules, four light modules
    // all round; a different text gives a different picture.
    void qrPictureGeometry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("address, version 2") << "192.168.43.1" << 25;
        // Not case-sensitive: letters go upper case, in the alphanumeric mode (60 of them: version 3).
        QTest::newRow("longer text, larger version") << QString(60, QLatin1Char('a')) << 29;
        QTest::newRow("empty: no symbol") << QString() << 0;
        QTest::newRow("too long for any version") << QString(5000, QLatin1Char('x')) << 0;
    }
    void qrPictureGeometry()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QCOMPARE(QrCodeImage::SymbolWidth(text), width);
        const QImage img = QrCodeImage::Make(text);
        QRCodeDlg dlg(text);
        if (width == 0) {
            QVERIFY(img.isNull());
            QVERIFY(dlg.QRCodeView->pixmap().isNull());
            QCOMPARE(dlg.IP_label->text(), QStringLiteral("IP:") + text);
            return;
        }
        QCOMPARE(img.size(), QSize(300, 300));
        const int modules = width + 2 * QrCodeImage::kQuietZone;
        const int scale = 300 / modules;
        const int start = (300 - modules * scale) / 2 + QrCodeImage::kQuietZone * scale;
        // Light border: nothing dark outside the symbol.
        QCOMPARE(darkPixels(img, QRect(0, 0, 300, start)), 0);
        QCOMPARE(darkPixels(img, QRect(0, 0, start, 300)), 0);
        QCOMPARE(darkPixels(img, QRect(start + width * scale, 0, 300 - start - width * scale, 300)), 0);
        // The finder pattern's corner module is dark and fills exactly one module square.
        QCOMPARE(darkPixels(img, QRect(start, start, scale, scale)), scale * scale);
        QCOMPARE(darkPixels(img, QRect(start + scale, start + scale, scale, scale)), 0);
        QVERIFY(img != QrCodeImage::Make(text + QLatin1Char('1')));
    }

    // The choice: the first address unless a row was chosen and OK pressed.
    void choiceDialog_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<int>("row");        // -1: no row made current
        QTest::addColumn<bool>("ok");        // false: Escape
        QTest::addColumn<QString>("chosen");
        const QStringList three{"192.168.43.2", "192.168.43.3", "192.168.43.4"};
        QTest::newRow("OK without a row") << three << -1 << true << "192.168.43.2";
        QTest::newRow("Escape") << three << 2 << false << "192.168.43.2";
        QTest::newRow("third row, OK") << three << 2 << true << "192.168.43.4";
        QTest::newRow("empty list") << QStringList() << -1 << true << "";
    }
    void choiceDialog()
    {
        QFETCH(QStringList, addresses);
        QFETCH(int, row);
        QFETCH(bool, ok);
        SelectWifiServerDlg dlg(addresses);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("选择需要连接的设备"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        if (row >= 0)
            dlg.WifiServer_ListView->setCurrentIndex(dlg.WifiServer_ListView->model()->index(row, 0));
        if (ok)
            dlg.OK_BTN->click();
        else
            QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), ok ? 1 : 0);
        QTEST(dlg.m_strServerIP, "chosen");
        if (addresses.size() == 3 && row == 2 && ok) {
            // Pictures on the light and on the dark theme's window; they differ.
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            const QImage light = dlg.grab().toImage();
            dlg.setStyleSheet(QStringLiteral("QDialog, QFrame { background: #2B303F; } QListView { background: #495169; color: #FFFFFF; }"));
            const QImage dark = dlg.grab().toImage();
            QVERIFY(light != dark);
            QVERIFY(light.save(outputDir() + QStringLiteral("/SelectWifiServerDlg-white.png")));
            QVERIFY(dark.save(outputDir() + QStringLiteral("/SelectWifiServerDlg-black.png")));
        }
    }

    // One phone is taken without asking; several go through the choice dialog.
    void chooseAddress()
    {
        int shown = 0;
        DialogRunner::ScopedScript script([&shown](QDialog *d) {
            auto *dlg = qobject_cast<SelectWifiServerDlg *>(d);
            if (!dlg)
                return 0;
            ++shown;
            dlg->WifiServer_ListView->setCurrentIndex(dlg->WifiServer_ListView->model()->index(1, 0));
            dlg->OK_BTN->click();
            return 1;
        });
        QCOMPARE(ChoosePhoneAddress({}), QString());
        QCOMPARE(ChoosePhoneAddress({"192.168.43.9"}), QStringLiteral("192.168.43.9"));
        QCOMPARE(shown, 0);
        QCOMPARE(ChoosePhoneAddress({"192.168.43.9", "192.168.43.10"}), QStringLiteral("192.168.43.10"));
        QCOMPARE(shown, 1);
    }
};

QTEST_MAIN(TestPhoneDialogs)
#include "tst_phone_dialogs.moc"
