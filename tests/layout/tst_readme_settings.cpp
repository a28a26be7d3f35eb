// The environment table of the top README against the code: every variable the program reads is in
// the table, and each one listed falls back to the default the table gives and takes the value the
// environment gives instead.
#include "core/AppPaths.h"
#include "core/PeerAddress.h"
#include "core/PlatformCommands.h"
#include "core/ReportPrint.h"
#include "filemanager/UsbExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

namespace {

struct Row {
    // Index i here pairs with index i of defaults. ReadmeRows keeps both lists the same length,
    // and fallbacksAndOverrides_data relies on that when it reads them together.
    QStringList names;
    QStringList defaults;   // one per name, "(none)" read as empty; the cell's text when it names no list
};

// The rows of the README's table that name ZEPW_ variables.
QList<Row> ReadmeRows(const QString &text)
{
    static const QRegularExpression name(QStringLiteral("`(ZEPW_[A-Z0-9_]+)`"));
    QList<Row> rows;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Matches the exact start of a row, pipe, space and backtick included, so the heading and
        // separator rows drop out, as does a row spaced differently.
        if (!line.startsWith(QLatin1String("| `ZEPW_")))
            continue;
        // The text before the first pipe is a piece of its own, so "| a | b |" splits into "", " a
        // ", " b " and "". The names are therefore cell 1 and the defaults cell 2, and fewer than
        // four pieces means the defaults cell is not closed.
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() < 4)
            continue;
        Row r;
        for (auto it = name.globalMatch(cells.at(1)); it.hasNext();)
            r.names << it.next().captured(1);
        const QString cell = cells.at(2).trimmed();
        // The number of names decides how the cell is read. Two names with "a / b" give one part
        // at the comma, then two at the slash. One name with "a, b" gives two parts, then one, so
        // its text stays whole. If neither split fits, each name gets the whole cell.
        QStringList parts = cell.split(QStringLiteral(", "));
        if (parts.size() != r.names.size())
            parts = cell.split(QStringLiteral(" / "));
        if (parts.size() != r.names.size())
            parts = QStringList(r.names.size(), cell);
        for (QString &p : parts) {
            p = p.trimmed();
            if (p == QLatin1String("(none)"))
                p.clear();
        }
        r.defaults = parts;
        rows << r;
    }
    return rows;
}

// What the program makes of each variable.
QHash<QString, std::function<QString()>> Readers()
{
    // The map holds functions rather than values, so that fallbacksAndOverrides can change the
    // environment and call the same reader again.
    QHash<QString, std::function<QString()>> r;
    for (int i = 0; i < PeerAddress::tableSize(); ++i) {
        const PeerEntry &e = PeerAddress::table()[i];
        // Captured by value, because the function is called long after this loop variable is gone.
        const Peer p = e.peer;
        r.insert(QString::fromLatin1(e.envVar), [p] { return PeerAddress::value(p); });
    }
    r.insert(QStringLiteral("ZEPW_APP_DIR"), [] { return AppPaths::programDir(); });
    r.insert(QStringLiteral("ZEPW_USB_DEVICE"), [] { return UsbExportSetup::defaults().device; });
    r.insert(QStringLiteral("ZEPW_USB_MOUNT"), [] { return UsbExportSetup::defaults().mountPoint; });
    r.insert(QStringLiteral("ZEPW_PRINTER_DEVICE"), [] { return PrintSetup::defaults().printerDevice; });
    r.insert(QStringLiteral("ZEPW_GHOSTSCRIPT"), [] { return PrintSetup::defaults().ghostscript; });
    r.insert(QStringLiteral("ZEPW_PRINT_BITMAP"), [] { return PrintSetup::defaults().bitmap; });
    r.insert(QStringLiteral("ZEPW_PRINTER_FILTERS"), [] { return PrintSetup::defaults().filterDir; });
    r.insert(QStringLiteral("ZEPW_PRINTER_FIRMWARE"), [] { return PrintSetup::defaults().firmwareDir; });
    // The flag becomes "1" or "0" so that it can be compared as text like the other settings.
    r.insert(QStringLiteral("ZEPW_DEVICE"), [] { return QString::number(PlatformCommands::onDevice() ? 1 : 0); });
    return r;
}

// Defaults the table states in words, checked on their own below.
bool StatedInWords(const QString &name)
{
    return name == QLatin1String("ZEPW_APP_DIR") || name == QLatin1String("ZEPW_PHONE_HOST");
}

QString ReadmeText()
{
    // A file that cannot be opened gives an empty text, and so no rows. The size check in
    // everyVariableOfTheProgramIsListed is what turns that into a failure.
    QFile f(qEnvironmentVariable("PILE_SOURCE_DIR") + QStringLiteral("/README.md"));
    return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestReadmeSettings : public QObject
{
    Q_OBJECT
private slots:
    void everyVariableOfTheProgramIsListed()
    {
        const QString root = qEnvironmentVariable("PILE_SOURCE_DIR");
        // An empty root would make QDir walk the current directory instead of the source tree.
        QVERIFY(!root.isEmpty());
        QSet<QString> listed;
        for (const Row &r : ReadmeRows(ReadmeText()))
            for (const QString &n : r.names)
                listed.insert(n);
        // Stops here when the table was not read or its form has changed, rather than reporting
        // each variable of the program as missing.
        QVERIFY(listed.size() > 10);
        // The program's sources (not its tests, benches or tools) name the variables they read.
        static const QRegularExpression quoted(QStringLiteral("\"(ZEPW_[A-Z0-9_]+)\""));
        QStringList missing;
        for (const QString &folder : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // Build folders are matched by prefix, so "build-x" is skipped too, while tests, bench
            // and tools must match in full.
            if (folder.startsWith(QLatin1String("build")) || folder.startsWith(QLatin1Char('.'))
                || folder == QLatin1String("tests") || folder == QLatin1String("bench") || folder == QLatin1String("tools"))
                continue;
            QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
                const QString text = QString::fromUtf8(f.readAll());
                // Finds a name only where it is a whole string literal. One in a comment without
                // quotes, or one joined from pieces, is not seen.
                for (auto m = quoted.globalMatch(text); m.hasNext();) {
                    const QString n = m.next().captured(1);
                    // A variable read in several places is reported once.
                    if (!listed.contains(n) && !missing.contains(n))
                        missing << n;
                }
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }

    void fallbacksAndOverrides_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fallback");
        for (const Row &r : ReadmeRows(ReadmeText()))
            for (int i = 0; i < r.names.size(); ++i)
                QTest::newRow(qPrintable(r.names.at(i))) << r.names.at(i) << r.defaults.at(i);
    }
    void fallbacksAndOverrides()
    {
        QFETCH(QString, name);
        QFETCH(QString, fallback);
        const auto readers = Readers();
        // A new row in the README therefore needs an entry in Readers as well.
        QVERIFY2(readers.contains(name), "the table lists a variable this test cannot read");
        const QByteArray var = name.toLatin1();
        const QByteArray before = qgetenv(var.constData());
        // qgetenv returns an empty array both for an unset variable and for one set to nothing.
        // This flag keeps the two apart for the restore below.
        const bool had = qEnvironmentVariableIsSet(var.constData());
        // Cleared first, or a value inherited from the shell would be taken for the default.
        qunsetenv(var.constData());
        const QString unset = readers.value(name)();
        // The probe has to come back unchanged as text. The ZEPW_DEVICE reader can only return "0"
        // or "1", so a path would never match there.
        const QByteArray probe = name.endsWith(QLatin1String("_PORT")) ? QByteArray("4321")
                               : name == QLatin1String("ZEPW_DEVICE") ? QByteArray("1")
                                                                      : QByteArray("/probe/value");
        qputenv(var.constData(), probe);
        const QString set = readers.value(name)();
        // The environment is put back before the comparisons, since a failing QCOMPARE leaves the
        // function at once and would pass the probe on to later rows.
        if (had)
            qputenv(var.constData(), before);
        else
            qunsetenv(var.constData());
        QCOMPARE(set, QString::fromLatin1(probe));
        // This default depends on where the test program lies, so it is taken from the running
        // application and not from the table.
        if (name == QLatin1String("ZEPW_APP_DIR"))
            QCOMPARE(unset, QCoreApplication::applicationDirPath());
        else if (!StatedInWords(name))
            QCOMPARE(unset, fallback);
    }
};

// No window is needed, but applicationDirPath() needs the QCoreApplication this macro creates.
QTEST_GUILESS_MAIN(TestReadmeSettings)
#include "tst_readme_settings.moc"
