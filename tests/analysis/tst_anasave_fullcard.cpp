// An analysis save over an earlier set of results on a card with little room left, on a private
// small file system: every report that does not fit is cut at some byte on the way. Each cut report
// is listed as not written, the summary is not the success text, and the earlier report stays byte
// for byte; the reports that fit are whole. A data file that cannot be written names the card's
// cause before the file.
#include "AnaTestUtil.h"
#include "HoleFileBuilder.h"
#include "fakes/SmallFileSystem.h"

#include "analysis/AnaCalc.h"
#include "analysis/AnaParam.h"
#include "analysis/AnaReport.h"
#include "analysis/AnaSave.h"
#include "analysis/HoleDataFile.h"

#include <QDir>
#include <QGuiApplication>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {
const QString kSuccess = QStringLiteral("您成功另存了当前处理数据和图像！");
// Room kept well clear of each file's size: the new reports differ from the earlier ones by a few
// bytes, the card counts whole pages.
constexpr qint64 kClear = 16 << 10;
} // namespace

class TstAnaSaveFullCard : public QObject
{
    Q_OBJECT

    QString m_folder;
    QMap<QString, QByteArray> m_earlier;   // the first save's set, by name
    QStringList m_reports;                 // report names, in the order written
    QStringList m_dataFiles;

    QString path(const QString &name) const { return m_folder + QLatin1Char('/') + name; }

    qint64 largestDataFile() const
    {
        qint64 size = 0;
        for (const QString &name : m_dataFiles)
            size = std::max<qint64>(size, m_earlier.value(name).size());
        return size;
    }

    // The hole of both saves: the same run (so no replace question), another construct unit.
    bool load(CHoleDataFile &o, const QString &buildUnit)
    {
        HoleFileBuilder::Spec s;
        // Small data files, reports of rough pictures that take more room than they do.
        s.traces = 120;
        s.samples = 128;
        s.sample = [](int c, int t, int k) {
            const quint32 h = (quint32(c) * 7919u + quint32(t) * 104729u + quint32(k) * 15485863u) * 2654435761u;
            return int(h >> 21) - 1024;
        };
        s.hole = QStringLiteral("P2");
        s.buildUnit = buildUnit;
        s.depth = [](int, int t) { return 1.0f * t; };
        s.wall = [](int, int) { return 200.0f; };
        if (!writeFile(path(QStringLiteral("P2.1.LMO")), HoleFileBuilder::container(s)))
            return false;
        if (readBySuffix(o, path(QStringLiteral("P2.1.LMO"))) != 1)
            return false;
        gAnaParam.m_fMudVel = o.m_fMudVelocity;
        gAnaParam.m_nKBXMethod = 3;
        gAnaParam.m_nChannelPair = 0;
        return AnaCalc::ReAnalyse(o) == AnaCalc::Outcome::Analysed;
    }

    QMap<QString, QByteArray> onCard() const
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(m_folder).entryList({QStringLiteral("SP2*")}, QDir::Files | QDir::Hidden))
            files.insert(name, readFile(path(name)));
        return files;
    }

    // The earlier set back on the card, as the first save left it.
    bool restoreEarlier()
    {
        SmallFileSystem::release();
        for (auto it = m_earlier.cbegin(); it != m_earlier.cend(); ++it)
            if (!writeFile(path(it.key()), it.value()))
                return false;
        return onCard() == m_earlier;
    }

private slots:
    void initTestCase()
    {
        qInfo() << (SmallFileSystem::real() ? "a private tmpfs" : "a file size limit") << SmallFileSystem::dir();
        gAnaParam.m_nCodecFlag = 1;
        m_folder = SmallFileSystem::dir() + QStringLiteral("/card");
        QVERIFY(QDir().mkpath(m_folder));
        CHoleDataFile first;
        QVERIFY(load(first, QStringLiteral("一队")));
        CAnaReport r;
        const AnaSave::Outcome out = AnaSave::SaveAll(first, r);
        QVERIFY2(out.failed.isEmpty(), qPrintable(out.failed.join(QLatin1Char(' '))));
        m_dataFiles = out.written.mid(0, 2);
        m_reports = out.written.mid(2);
        QCOMPARE(m_dataFiles, (QStringList{"SP2.LMO", "SP2.LMD"}));
        QCOMPARE(m_reports, (QStringList{"SP2.PDF", "SP2+2.PDF", "SP2BW.PDF", "SP2BW+2.PDF"}));
        m_earlier = onCard();
        QCOMPARE(m_earlier.size(), 6);
        for (const QString &name : m_reports)
            qInfo().noquote() << name << m_earlier.value(name).size() << "bytes";
        for (const QString &name : m_dataFiles)
            qInfo().noquote() << name << m_earlier.value(name).size() << "bytes";
        // There is a card size with room for the data files and none of the reports.
        qint64 report = std::numeric_limits<qint64>::max();
        for (const QString &name : m_reports)
            report = std::min<qint64>(report, m_earlier.value(name).size());
        QVERIFY(report > largestDataFile() + 2 * kClear);
    }
    void cleanup() { SmallFileSystem::release(); }

    // Rows from no room for any report to room for all: the room left lies between the sizes of
    // the reports (and above the data files), so each row cuts the reports larger than it.
    void reportsCutOnTheWay_data()
    {
        QTest::addColumn<qint64>("room");
        QList<qint64> sizes;
        for (const QString &name : m_reports)
            sizes << m_earlier.value(name).size();
        std::sort(sizes.begin(), sizes.end());
        sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
        const auto fitting = [this](qint64 room) {
            QStringList names;
            for (const QString &name : m_reports)
                if (m_earlier.value(name).size() <= room)
                    names << name;
            return names.isEmpty() ? QStringLiteral("no report") : names.join(QLatin1Char(' '));
        };
        qint64 below = largestDataFile() + kClear;
        for (qint64 size : sizes) {
            if (size - kClear > below)
                QTest::newRow(qPrintable(QStringLiteral("room for ") + fitting(below + kClear))) << below + kClear;
            below = std::max(below, size + kClear);
        }
        QTest::newRow("room for every report") << below + kClear;
    }
    void reportsCutOnTheWay()
    {
        QFETCH(qint64, room);
        QVERIFY(restoreEarlier());
        CHoleDataFile second;
        QVERIFY(load(second, QStringLiteral("二队")));
        RecordingPrompter prompter;
        CAnaReport r;
        SmallFileSystem::leaveFree(room);
        const AnaSave::Outcome out = AnaSave::SaveAll(second, r);
        SmallFileSystem::release();

        QStringList cut;
        for (const QString &name : m_reports)
            if (m_earlier.value(name).size() > room)
                cut << name;
        QCOMPARE(out.failed, cut);
        QStringList written = m_dataFiles;
        for (const QString &name : m_reports)
            if (!cut.contains(name))
                written << name;
        QCOMPARE(out.written, written);
        const QString summary = AnaSave::SummaryText(out, true, QStringLiteral("P2"), 1.0);
        QCOMPARE(summary.contains(kSuccess), cut.isEmpty());
        for (const QString &name : cut)
            QVERIFY2(summary.contains(name), qPrintable(summary));
        QVERIFY2(prompter.texts.isEmpty(), qPrintable(prompter.texts.join('|')));

        // The earlier report where the new one did not fit; elsewhere a whole new one; nothing else.
        const QMap<QString, QByteArray> now = onCard();
        QCOMPARE(now.keys(), m_earlier.keys());
        for (const QString &name : m_reports) {
            const QByteArray &bytes = now.value(name);
            if (cut.contains(name)) {
                QVERIFY2(bytes == m_earlier.value(name), qPrintable(name));
            } else {
                QVERIFY2(bytes != m_earlier.value(name), qPrintable(name));
                QVERIFY2(bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF"), qPrintable(name));
            }
        }
    }

    // No room for the data file, and a card mounted read-only: the message gives the cause, then
    // the file; every file of the earlier set stays.
    void dataFileCause_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("cause");
        QTest::newRow("card full") << false << ENOSPC;
        QTest::newRow("read-only") << true << EROFS;
    }
    void dataFileCause()
    {
        QFETCH(bool, readOnly);
        QFETCH(int, cause);
        QVERIFY(restoreEarlier());
        CHoleDataFile second;
        QVERIFY(load(second, QStringLiteral("二队")));
        RecordingPrompter prompter;
        CAnaReport r;
        if (readOnly)
            SmallFileSystem::setReadOnly(true);
        else
            SmallFileSystem::leaveFree(64 << 10);
        const AnaSave::Outcome out = AnaSave::SaveAll(second, r);
        SmallFileSystem::release();
        QCOMPARE(out.written, QStringList());
        QCOMPARE(out.failed.size(), 6);
        QCOMPARE(prompter.texts.size(), 1);
        const QString text = prompter.texts.first();
        const QString where = QStringLiteral("\n不能写到数据文件：") + path(QStringLiteral("SP2.LMO"));
        QVERIFY2(text.endsWith(where), qPrintable(text));
        // Without a real card the room left is a file size limit, whose cause is the file's own.
        if (SmallFileSystem::real() || readOnly)
            QVERIFY2(text.startsWith(qt_error_string(cause)), qPrintable(text));
        else
            QVERIFY2(text.size() > where.size(), qPrintable(text));
        QCOMPARE(onCard(), m_earlier);
    }
};

int main(int argc, char **argv)
{
    // Before the toolkit starts any thread: the mount namespace is the process's own.
    SmallFileSystem::begin(16 << 10);
    QGuiApplication app(argc, argv);
    TstAnaSaveFullCard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_anasave_fullcard.moc"
