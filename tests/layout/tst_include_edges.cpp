// Every project #include of the tree against the allowed-edges table beside this test, so that a
// folder's README rule cannot drift silently: each include is granted by its folder's line, each
// widget header is included only where the line says QtWidgets, each grant is used, and every folder
// with a README has a line. The rule itself (resolving a path to its folder, what a line allows) is
// checked on a small table first.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <QtTest>

namespace {

struct EdgeTable {
    QHash<QString, QStringList> allowed;   // folder -> folders or headers it may include
    QStringList errors;                    // lines that could not be read
};

EdgeTable ParseTable(const QString &text)
{
    EdgeTable t;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0) {
            t.errors << QStringLiteral("line %1: no \"folder:\"").arg(n + 1);
            continue;
        }
        const QString folder = line.left(colon).trimmed();
        if (t.allowed.contains(folder))
            t.errors << QStringLiteral("line %1: %2 twice").arg(n + 1).arg(folder);
        t.allowed[folder] = line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return t;
}

// The longest folder of the table that holds the path; empty when none does.
QString FolderOf(const EdgeTable &t, const QString &path)
{
    QString best;
    for (auto it = t.allowed.constBegin(); it != t.allowed.constEnd(); ++it) {
        const QString &f = it.key();
        if (path.startsWith(f + QLatin1Char('/')) && f.size() > best.size())
            best = f;
    }
    return best;
}

// The token of a line that lets its folder include the toolkit's widget headers.
const QString kWidgets = QStringLiteral("QtWidgets");

// Empty when the file may include the header; else why not. A folder's line says all it may use:
// a sub-folder with a line of its own takes nothing from its parent's line.
QString Verdict(const EdgeTable &t, const QString &file, const QString &include)
{
    const QString from = FolderOf(t, file);
    if (from.isEmpty())
        return QStringLiteral("%1: its folder has no line in the table").arg(file);
    const QString to = FolderOf(t, include);
    if (to.isEmpty() || to == from)
        return {};   // not a project folder, or the folder's own file
    for (const QString &entry : t.allowed.value(from)) {
        if (entry == QLatin1String("*") || entry == to || entry == include)
            return {};
    }
    return QStringLiteral("%1 includes %2: %3 may not use %4").arg(file, include, from, to);
}

// Empty when the file may include a widget header of the toolkit; else why not.
QString WidgetVerdict(const EdgeTable &t, const QString &file, const QString &header)
{
    const QString from = FolderOf(t, file);
    const QStringList &entries = t.allowed.value(from);
    if (entries.contains(kWidgets) || entries.contains(QStringLiteral("*")))
        return {};
    return QStringLiteral("%1 includes <%2>: %3 is not a widget folder").arg(file, header, from);
}

const char kRuleTable[] = "# a comment\n"
                          "core:\n"
                          "acq: core\n"
                          "acq/engine: acq\n"
                          "files/ui: acq/engine/Seam.h files QtWidgets\n"
                          "files: core\n"
                          "tests: *\n";

} // namespace

class TestIncludeEdges : public QObject
{
    Q_OBJECT
private slots:
    void rule_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("own folder") << "core/A.cpp" << "core/B.h" << true;
        QTest::newRow("down the layers") << "acq/A.cpp" << "core/B.h" << true;
        QTest::newRow("up the layers") << "core/A.cpp" << "acq/B.h" << false;
        QTest::newRow("sub-folder into its parent, as its line says") << "acq/engine/E.cpp" << "acq/A.h" << true;
        QTest::newRow("parent into its sub-folder") << "acq/A.cpp" << "acq/engine/E.h" << false;
        QTest::newRow("sub-folder without a line counts as its parent") << "acq/more/M.cpp" << "acq/A.h" << true;
        QTest::newRow("parent into a sub-folder without a line") << "acq/A.cpp" << "acq/more/M.h" << true;
        QTest::newRow("the one header allowed") << "files/ui/U.cpp" << "acq/engine/Seam.h" << true;
        QTest::newRow("another header of that folder") << "files/ui/U.cpp" << "acq/engine/Thread.h" << false;
        QTest::newRow("a sub-folder uses its parent where its line says so") << "files/ui/U.cpp" << "files/F.h" << true;
        QTest::newRow("a sub-folder's line is all it may") << "acq/engine/E.cpp" << "core/C.h" << false;
        QTest::newRow("nor what its parent's parent may") << "files/ui/U.cpp" << "core/C.h" << false;
        QTest::newRow("wildcard") << "tests/t/T.cpp" << "acq/engine/Thread.h" << true;
        QTest::newRow("not a project folder") << "core/A.cpp" << "fakes/Fake.h" << true;
        QTest::newRow("folder without a line") << "elsewhere/X.cpp" << "core/A.h" << false;
    }
    void rule()
    {
        QFETCH(QString, file);
        QFETCH(QString, include);
        const EdgeTable t = ParseTable(QString::fromLatin1(kRuleTable));
        QVERIFY(t.errors.isEmpty());
        QTEST(Verdict(t, file, include).isEmpty(), "allowed");
    }

    void widgetRule_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("a widget folder") << "files/ui/U.cpp" << true;
        QTest::newRow("its parent is not one") << "files/F.cpp" << false;
        QTest::newRow("a plain folder") << "acq/engine/E.cpp" << false;
        QTest::newRow("wildcard") << "tests/t/T.cpp" << true;
    }
    void widgetRule()
    {
        QFETCH(QString, file);
        const EdgeTable t = ParseTable(QString::fromLatin1(kRuleTable));
        QTEST(WidgetVerdict(t, file, QStringLiteral("QWidget")).isEmpty(), "allowed");
    }

    void badTableLinesAreReported()
    {
        const EdgeTable t = ParseTable(QStringLiteral("core:\nno colon here\ncore: acq\n"));
        QCOMPARE(t.errors.size(), 2);
    }

    void everyIncludeOfTheTreeIsAllowed()
    {
        const QString root = qEnvironmentVariable("PILE_SOURCE_DIR");
        QVERIFY2(!root.isEmpty(), "PILE_SOURCE_DIR is not set");
        QFile tableFile(root + QStringLiteral("/tests/layout/allowed-edges.txt"));
        QVERIFY(tableFile.open(QIODevice::ReadOnly | QIODevice::Text));
        const EdgeTable t = ParseTable(QString::fromUtf8(tableFile.readAll()));
        QVERIFY2(t.errors.isEmpty(), qPrintable(t.errors.join(QLatin1Char('\n'))));

        // The toolkit's widget headers, by the names a file includes them with (<QWidget>).
        const QString widgetDir = qEnvironmentVariable("PILE_QT_WIDGETS_DIR");
        QVERIFY2(QFileInfo(widgetDir).isDir(), "PILE_QT_WIDGETS_DIR is not a folder");
        const QStringList widgetNames = QDir(widgetDir).entryList({QStringLiteral("Q*")}, QDir::Files);
        const QSet<QString> widgetHeaders(widgetNames.cbegin(), widgetNames.cend());
        QVERIFY(widgetHeaders.contains(QStringLiteral("QWidget")));

        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
        static const QRegularExpression system(QStringLiteral("^\\s*#\\s*include\\s+<(\\w+)>"));
        const QDir top(root);
        QStringList violations;
        QHash<QString, QSet<QString>> used;   // folder -> entries of its line that a file used
        int files = 0, edges = 0;
        for (const QString &folder : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // Build trees and hidden folders hold no sources of the project.
            if (folder.startsWith(QLatin1String("build")) || folder.startsWith(QLatin1Char('.')))
                continue;
            QDirIterator it(top.filePath(folder), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString rel = top.relativeFilePath(path);
                if (it.fileName() == QLatin1String("README.md")) {
                    // Every folder that explains itself has a line, unless a wildcard folder holds it.
                    const QString dir = QFileInfo(rel).path();
                    const QString holder = FolderOf(t, rel);
                    if (!t.allowed.contains(dir) && !t.allowed.value(holder).contains(QStringLiteral("*")))
                        violations << QStringLiteral("%1 has a README but no line").arg(dir);
                    continue;
                }
                if (!rel.endsWith(QLatin1String(".cpp")) && !rel.endsWith(QLatin1String(".h")))
                    continue;
                QFile f(path);
                QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(rel));
                ++files;
                const QString from = FolderOf(t, rel);
                QTextStream in(&f);
                while (!in.atEnd()) {
                    const QString line = in.readLine();
                    const QRegularExpressionMatch w = system.match(line);
                    if (w.hasMatch() && widgetHeaders.contains(w.captured(1))) {
                        used[from].insert(kWidgets);
                        const QString why = WidgetVerdict(t, rel, w.captured(1));
                        if (!why.isEmpty())
                            violations << why;
                        continue;
                    }
                    const QRegularExpressionMatch m = include.match(line);
                    if (!m.hasMatch() || !m.captured(1).contains(QLatin1Char('/')))
                        continue;
                    const QString to = FolderOf(t, m.captured(1));
                    if (to.isEmpty())
                        continue;
                    ++edges;
                    used[from].insert(to);
                    used[from].insert(m.captured(1));
                    const QString why = Verdict(t, rel, m.captured(1));
                    if (!why.isEmpty())
                        violations << why;
                }
            }
        }
        // A walk that saw nothing would pass anything.
        QVERIFY2(files > 100 && edges > 100, qPrintable(QStringLiteral("%1 files, %2 edges").arg(files).arg(edges)));
        // A grant nothing uses promises a rule that is not kept: the table says what the code does.
        for (auto it = t.allowed.constBegin(); it != t.allowed.constEnd(); ++it)
            for (const QString &entry : it.value())
                if (entry != QLatin1String("*") && !used.value(it.key()).contains(entry))
                    violations << QStringLiteral("%1 is granted %2, which none of its files uses").arg(it.key(), entry);
        QVERIFY2(violations.isEmpty(), qPrintable(QStringLiteral("\n") + violations.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestIncludeEdges)
#include "tst_include_edges.moc"
