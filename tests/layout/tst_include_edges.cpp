// Every project #include of the tree against the allowed-edges table beside this test, so that a
// folder's README rule cannot drift silently. The rule itself (resolving a path to its folder, what a
// line allows) is checked on a small table first.
#include <QDir>
#include <QDirIterator>
#include <QFile>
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

// Empty when the file may include the header; else why not.
QString Verdict(const EdgeTable &t, const QString &file, const QString &include)
{
    const QString from = FolderOf(t, file);
    if (from.isEmpty())
        return QStringLiteral("%1: its folder has no line in the table").arg(file);
    const QString to = FolderOf(t, include);
    if (to.isEmpty() || to == from)
        return {};   // not a project folder, or the folder's own file
    // A sub-folder's line adds to its parent's: it may use its parent and whatever the parent may.
    for (QString f = from; !f.isEmpty(); f = FolderOf(t, f)) {
        if (f != from && (to == f || include.startsWith(f + QLatin1Char('/'))))
            return {};
        for (const QString &entry : t.allowed.value(f)) {
            if (entry == QLatin1String("*") || entry == to || entry == include)
                return {};
        }
    }
    return QStringLiteral("%1 includes %2: %3 may not use %4").arg(file, include, from, to);
}

const char kRuleTable[] = "# a comment\n"
                          "core:\n"
                          "acq: core\n"
                          "acq/engine:\n"
                          "files/ui: acq/engine/Seam.h\n"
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
        QTest::newRow("sub-folder with a line of its own") << "acq/engine/E.cpp" << "acq/A.h" << true;
        QTest::newRow("parent into its sub-folder") << "acq/A.cpp" << "acq/engine/E.h" << false;
        QTest::newRow("sub-folder without a line counts as its parent") << "acq/more/M.cpp" << "acq/A.h" << true;
        QTest::newRow("parent into a sub-folder without a line") << "acq/A.cpp" << "acq/more/M.h" << true;
        QTest::newRow("the one header allowed") << "files/ui/U.cpp" << "acq/engine/Seam.h" << true;
        QTest::newRow("another header of that folder") << "files/ui/U.cpp" << "acq/engine/Thread.h" << false;
        QTest::newRow("a sub-folder uses its parent") << "files/ui/U.cpp" << "files/F.h" << true;
        QTest::newRow("and what its parent may") << "acq/engine/E.cpp" << "core/C.h" << true;
        QTest::newRow("but nothing past both lines") << "files/ui/U.cpp" << "acq/A.h" << false;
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

        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
        const QDir top(root);
        QStringList violations;
        int files = 0, edges = 0;
        for (const QString &folder : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // Build trees and hidden folders hold no sources of the project.
            if (folder.startsWith(QLatin1String("build")) || folder.startsWith(QLatin1Char('.')))
                continue;
            QDirIterator it(top.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString rel = top.relativeFilePath(path);
                QFile f(path);
                QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(rel));
                ++files;
                QTextStream in(&f);
                while (!in.atEnd()) {
                    const QRegularExpressionMatch m = include.match(in.readLine());
                    if (!m.hasMatch() || !m.captured(1).contains(QLatin1Char('/')))
                        continue;
                    if (FolderOf(t, m.captured(1)).isEmpty())
                        continue;
                    ++edges;
                    const QString why = Verdict(t, rel, m.captured(1));
                    if (!why.isEmpty())
                        violations << why;
                }
            }
        }
        // A walk that saw nothing would pass anything.
        QVERIFY2(files > 100 && edges > 100, qPrintable(QStringLiteral("%1 files, %2 edges").arg(files).arg(edges)));
        QVERIFY2(violations.isEmpty(), qPrintable(QStringLiteral("\n") + violations.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestIncludeEdges)
#include "tst_include_edges.moc"
