// Report printing with the real tools: Ghostscript renders a real PDF report and the printer filter
// writes the printer's stream into a file standing in for the printer device. The firmware send is
// recorded, not run (the firmware files exist only on the instrument).
#include "fakes/RecordingCommands.h"

#include "core/CtrlInfo.h"
#include "core/ReportPrint.h"
#include "filemanager/ReportPrinting.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogRunner.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {
// A file that cannot be opened reads as empty bytes, so a removed printer device and an untouched
// one look the same to the tests. The "no printer" row of printChoice relies on this.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Truncating means that writing an empty array empties an existing file or creates an empty one,
// which is how the tests reset the printer device.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A two-page report with text and lines.
void makeReport(const QString &path)
{
    // The painter is declared after the writer and so is destroyed first, which ends the painting
    // and leaves a complete PDF on return. A4 at 150 dpi is about 1240 by 1754 dots, so the box
    // from (100, 200) to (1000, 1400) fits.
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(150);
    QPainter p(&pdf);
    for (int page = 0; page < 2; ++page) {
        // The writer already starts on its first page; a newPage() for page 0 would put a blank
        // page in front.
        if (page)
            pdf.newPage();
        p.setFont(QFont(QStringLiteral("Sans"), 24));
        p.drawText(100, 150, QStringLiteral("Hole report page %1").arg(page + 1));
        p.drawRect(100, 200, 900, 1200);
        p.drawLine(100, 200, 1000, 1400);
    }
}

const QString kGs = QStringLiteral("/usr/bin/gs");
} // namespace

// Qt Test runs init, one test or data row, then cleanup. The command log and print setup are fresh
// each time, but the temporary folder lasts for the whole class, so files of earlier rows stay
// unless a test or init removes them.
class TstReportPrinting : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingCommands *m_commands = nullptr;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString device() const { return path("lp0"); }

    // Names come without their folder and in call order, so /usr/bin/gs is compared as "gs".
    // Programs that are recorded but not run are listed too.
    QStringList programs() const
    {
        QStringList out;
        for (const RecordingCommands::Call &c : m_commands->calls())
            out << QFileInfo(c.program).fileName();
        return out;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_commands = new RecordingCommands;
        m_commands->passThrough({kGs, QStringLiteral("/usr/bin/foo2zjs"), QStringLiteral("/usr/bin/foo2xqx")});
        // This is a reference to the shared setup, so the changes stay in force until cleanup
        // assigns the defaults back.
        PrintSetup &s = PrintSetup::current();
        s.printerDevice = device();
        s.ghostscript = kGs;
        s.bitmap = path("test.pbm");
        s.filterDir = QStringLiteral("/usr/bin");
        s.firmwareDir = m_dir.path();
        // Written anew each time because refusals deletes this file. HP-P1008 and HP-P1108 both
        // need it, while HP-1020 needs the other one.
        writeAll(path("sihpP1008.dl"), "firmware P1008");
        writeAll(path("sihp1020.dl"), "firmware 1020");
        // An empty device ensures that what a test finds in it was printed by that test. It also
        // brings back the device that the "no printer" row deletes.
        writeAll(device(), QByteArray());
        QFile::remove(s.bitmap);
    }
    void cleanup()
    {
        delete m_commands;
        m_commands = nullptr;
        PrintSetup::current() = PrintSetup::defaults();
    }

    // A real report reaches the printer device as the model's stream: firmware, then the filter.
    void printsTheStream_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("HP-P1008") << "HP-P1008" << "sihpP1008.dl" << "foo2xqx" << QByteArray(",XQX");
        // HP-P1108 shares its firmware with HP-P1008 but its filter with HP-1020, so neither can
        // be worked out from the other.
        QTest::newRow("HP-P1108") << "HP-P1108" << "sihpP1008.dl" << "foo2zjs" << QByteArray("JZJZ");
        QTest::newRow("HP-1020") << "HP-1020" << "sihp1020.dl" << "foo2zjs" << QByteArray("JZJZ");
    }
    void printsTheStream()
    {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(QString, filter);
        QFETCH(QByteArray, magic);
        makeReport(path("P 1#.PDF"));   // a name with a blank and a '#': one argument
        QCOMPARE(PrintPdfReport(path("P 1#.PDF"), model), QStringLiteral("打印完成！"));
        QCOMPARE(programs(), QStringList({"gs", "cp", filter}));
        QCOMPARE(m_commands->calls().at(0).args.last(), path("P 1#.PDF"));
        // The firmware goes to the device as a plain copy with exactly two arguments, source and
        // target.
        QCOMPARE(m_commands->calls().at(1).args, QStringList({path(firmware), device()}));
        const QByteArray stream = readAll(device());
        QVERIFY2(stream.size() > 1000, qPrintable(QString::number(stream.size())));
        // The cp is only recorded, so the file begins with the filter's own PJL header and not
        // with the firmware text.
        QVERIFY(stream.startsWith("\x1b%-12345X@PJL"));
        QVERIFY(stream.contains(magic));
    }

    // A report Ghostscript cannot render: the failure is said, nothing reaches the printer, and a
    // bitmap left by the print before is not printed again.
    void corruptReportPrintsNothing()
    {
        // The good print comes first so that a bitmap really exists when the corrupt report is
        // tried.
        makeReport(path("good.PDF"));
        QCOMPARE(PrintPdfReport(path("good.PDF"), QStringLiteral("HP-1020")), QStringLiteral("打印完成！"));
        QVERIFY(QFileInfo(path("test.pbm")).size() > 0);
        writeAll(device(), QByteArray());
        m_commands->clear();

        writeAll(path("bad.PDF"), "%PDF-1.4\nnot a report\n");
        const QString message = PrintPdfReport(path("bad.PDF"), QStringLiteral("HP-1020"));
        QVERIFY2(message.startsWith(QStringLiteral("打印失败")), qPrintable(message));
        // The printing stops after the failed render: neither the firmware copy nor the filter is
        // called.
        QCOMPARE(programs(), QStringList{"gs"});
        QVERIFY(readAll(device()).isEmpty());
        QVERIFY(!QFile::exists(path("test.pbm")));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("reportThere");
        QTest::addColumn<QString>("message");
        // This row must stay first: the other rows create r.PDF in the shared folder, where it
        // remains.
        QTest::newRow("no report") << "HP-1020" << false << QStringLiteral("打印失败，没找到对应的PDF报告文件！");
        // An unknown model is refused with an empty message, even though the report exists.
        QTest::newRow("unknown model") << "HP-9" << true << QString();
        QTest::newRow("no firmware") << "HP-P1108" << true << QStringLiteral("NO HP-P1108 drive.");
    }
    void refusals()
    {
        QFETCH(QString, model);
        QFETCH(bool, reportThere);
        QFETCH(QString, message);
        // Removed for every row, but only the HP-P1108 row depends on it.
        QFile::remove(path("sihpP1008.dl"));
        if (reportThere)
            makeReport(path("r.PDF"));
        QCOMPARE(PrintPdfReport(path("r.PDF"), model), message);
        // Each refusal comes before any command is started, Ghostscript included.
        QVERIFY(m_commands->calls().isEmpty());
        QVERIFY(readAll(device()).isEmpty());
    }

    // The print choice: its checks in order, the model pad, the report and its "+2" companion.
    void printChoice_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("printer");
        QTest::addColumn<QString>("answer");   // pad answer: a model, or empty for Cancel
        QTest::addColumn<int>("report");      // 1 a report, 2 not a report
        QTest::addColumn<int>("companion");   // 0 missing, 1 a report, 2 not a report
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("renders");
        const QString done = QStringLiteral("打印完成！");
        // Both the option and the printer are missing here; the expected text shows that the
        // option is checked first.
        QTest::newRow("option off, no printer") << false << "X.PDF" << false << "HP-1020" << 1 << 0
                                                << QStringLiteral("打印失败，请您在设置界面勾选打印PDF报告！") << 0;
        // Only the mixed-case ending is refused; .PDF and .pdf are both accepted in other rows.
        QTest::newRow(".Pdf") << true << "X.Pdf" << true << "HP-1020" << 1 << 0
                              << QStringLiteral("%1\n.Pdf\n打印失败，报告文件的扩展名错误！") << 0;
        QTest::newRow("no printer") << true << "X.PDF" << false << "HP-1020" << 1 << 0
                                    << QStringLiteral("打印失败，没找到打印机！") << 0;
        QTest::newRow("cancelled") << true << "X.PDF" << true << "" << 1 << 0 << QString() << 0;
        // A missing companion costs no Ghostscript call, hence 1 render; a corrupt one is tried
        // and fails, hence 2 in the next row.
        QTest::newRow("companion missing")
            << true << "X.PDF" << true << "HP-1020" << 1 << 0
            << QStringLiteral("报告 X.PDF 已打印，其附页报告 X+2.PDF 未打印：打印失败，没找到对应的PDF报告文件！") << 1;
        QTest::newRow("companion corrupt")
            << true << "X.PDF" << true << "HP-1020" << 1 << 2
            << QStringLiteral("报告 X.PDF 已打印，其附页报告 X+2.PDF 未打印：打印失败，无法生成打印数据！") << 2;
        // A failed report does not hold back its companion, and the message names the outcome of
        // each. When both fail, as in the next row, one plain failure text is returned.
        QTest::newRow("report corrupt, companion good")
            << true << "X.PDF" << true << "HP-1020" << 2 << 1
            << QStringLiteral("报告 X.PDF 未打印：打印失败，无法生成打印数据！\n其附页报告 X+2.PDF 已打印") << 2;
        QTest::newRow("report and companion corrupt") << true << "X.PDF" << true << "HP-1020" << 2 << 2
                                                      << QStringLiteral("打印失败，无法生成打印数据！") << 2;
        QTest::newRow("report and companion") << true << "X.pdf" << true << "HP-P1108" << 1 << 1 << done << 2;
    }
    void printChoice()
    {
        QFETCH(bool, option);
        QFETCH(QString, name);
        QFETCH(bool, printer);
        QFETCH(QString, answer);
        QFETCH(int, report);
        QFETCH(int, companion);
        QFETCH(QString, message);
        QFETCH(int, renders);
        if (report == 1)
            makeReport(path(name));
        else
            writeAll(path(name), "%PDF-1.4\nnot a report\n");
        // Clears a companion left by an earlier row, so that 0 really means missing.
        QFile::remove(CompanionReportPath(path(name)));
        if (companion == 1)
            makeReport(CompanionReportPath(path(name)));
        if (companion == 2)
            writeAll(CompanionReportPath(path(name)), "%PDF-1.4\nnot a report\n");
        if (!printer)
            QFile::remove(device());
        CCtrlInfo record;
        record.m_bPrintReport = option;
        QStringList offered;
        // The script answers the model pad in place of the operator: it notes the enabled models,
        // stores the answer and returns 1, or 0 for Cancel when the answer is empty.
        DialogRunner::ScopedScript script([&](QDialog *d) {
            auto *pad = qobject_cast<CDlgSelKey *>(d);
            if (!pad)
                return 0;
            for (int i = 1; i <= 16; ++i)
                if (pad->button(i)->isEnabled())
                    offered << pad->m_strItem[i];
            pad->m_strResult = answer;
            return answer.isEmpty() ? 0 : 1;
        });
        // Only the extension message has a place for the path; calling arg() on a text without one
        // would make Qt print a warning.
        QCOMPARE(PrintReport(path(name), &record), message.contains("%1") ? message.arg(path(name)) : message);
        QCOMPARE(programs().count("gs"), renders);
        // Whatever printed reached the printer; nothing did when neither printed.
        const bool printed = message.contains(QStringLiteral("已打印")) || message == QStringLiteral("打印完成！");
        QCOMPARE(!readAll(device()).isEmpty(), printed);
        // A render proves that the pad was shown. Only the first three offers are compared, so
        // further enabled models would not fail the test.
        if (renders > 0)
            QCOMPARE(offered.mid(0, 3), QStringList({"HP-P1008", "HP-P1108", "HP-1020"}));
    }

    // The same outcome on the English screen.
    void bothOutcomesInEnglish()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/Language/English.qm")));
        QCoreApplication::installTranslator(&english);
        // Same case as the row "report corrupt, companion good": the report fails and its
        // companion prints.
        writeAll(path("E.PDF"), "%PDF-1.4\nnot a report\n");
        makeReport(path("E+2.PDF"));
        CCtrlInfo record;
        record.m_bPrintReport = true;
        DialogRunner::ScopedScript script([](QDialog *d) {
            auto *pad = qobject_cast<CDlgSelKey *>(d);
            if (pad)
                pad->m_strResult = QStringLiteral("HP-1020");
            return pad ? 1 : 0;
        });
        const QString message = PrintReport(path("E.PDF"), &record);
        // Taken out before the comparison, because a failing QCOMPARE leaves the function at once;
        // message already holds the translated text.
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(message, QStringLiteral("Report E.PDF did not print: Printing failed, the report could not be rendered "
                                         "for the printer!\nIts companion report E+2.PDF printed"));
    }
};

QTEST_MAIN(TstReportPrinting)
#include "tst_report_printing.moc"
