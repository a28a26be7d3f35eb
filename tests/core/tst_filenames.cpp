// The one rule for names that become files and folders (pile names, project folders).
#include "core/FileNames.h"

#include <QDir>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// Feeds a table of names to CheckFileName and compares the single NameFault each one gets, then
// checks the texts FileNameFaultText makes of those faults, in Chinese and in English. The last
// slot ties the rule to the disk by saving files under the longest names the rule accepts. The
// slots share no state; the byte limit comes from kMaxNameBytes, so most of the limit rows move
// with it.
class TstFileNames : public QObject
{
    Q_OBJECT

private slots:
    // A name can break several rules but gets one fault, so many rows also fix the order of the
    // checks. Keep that order in mind when adding a row: the expected value is the fault reported
    // first, not just one that applies.
    void rule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fault");
        const int ok = int(NameFault::None);
        QTest::newRow("plain") << "P7" << ok;
        QTest::newRow("chinese") << "桩7#" << ok;
        QTest::newRow("dots inside a word") << "A.1" << ok;
        QTest::newRow("two dots inside") << "x..y" << ok;
        QTest::newRow("inner blank") << "桩 1" << ok;
        // These four UTF-8 bytes become two UTF-16 units, a valid surrogate pair. It must pass,
        // while the unpaired or reversed surrogates below are refused.
        QTest::newRow("character outside the first plane") << QString::fromUtf8("P\xF0\x9F\x98\x80") << ok;
        QTest::newRow("empty") << "" << int(NameFault::Empty);
        QTest::newRow("blank") << "   " << int(NameFault::Empty);
        QTest::newRow("slash") << "a/b" << int(NameFault::Separator);
        QTest::newRow("backslash") << "a\\b" << int(NameFault::Separator);
        // Also starts with a dot, but the separator is reported first.
        QTest::newRow("climbing") << "../../etc/passwd" << int(NameFault::Separator);
        QTest::newRow("dot") << "." << int(NameFault::LeadingDot);
        // Starts and ends with a dot; the leading one is reported.
        QTest::newRow("parent") << ".." << int(NameFault::LeadingDot);
        QTest::newRow("hidden") << ".x" << int(NameFault::LeadingDot);
        QTest::newRow("trailing dot") << "P7." << int(NameFault::TrailingDotOrBlank);
        QTest::newRow("trailing blank") << "P7 " << int(NameFault::TrailingDotOrBlank);
        QTest::newRow("trailing ideographic blank") << QStringLiteral("P7\u3000") << int(NameFault::TrailingDotOrBlank);
        QTest::newRow("newline") << "a\nb" << int(NameFault::Control);
        QTest::newRow("tab") << "a\tb" << int(NameFault::Control);
        // Built from a QChar because a C string literal would end at the NUL and leave an empty
        // name.
        QTest::newRow("nul") << QString(QChar(0)) + "a" << int(NameFault::Control);
        QTest::newRow("DEL") << QString("a") + QChar(0x7F) << int(NameFault::Control);
        QTest::newRow("C1 control") << QString("a") + QChar(0x85) << int(NameFault::Control);
        QTest::newRow("byte-order mark") << QString(QChar(0xFEFF)) + "P1" << int(NameFault::Control);
        // U+202E shows the text after it from right to left, so POML.exe would appear as Pexe.LMO,
        // a program looking like a data file.
        QTest::newRow("direction override") << QString("P") + QChar(0x202E) + "OML.exe" << int(NameFault::Control);
        QTest::newRow("lone surrogate") << QString("a") + QChar(0xD800) << int(NameFault::Control);
        QTest::newRow("reversed surrogates") << QString("a") + QChar(0xDC00) + QChar(0xD800) << int(NameFault::Control);
        // The escape takes exactly four hex digits, so this is P, U+2028 and the digit 1.
        QTest::newRow("line separator") << QStringLiteral("P\u20281") << int(NameFault::Control);
        QTest::newRow("only a line separator") << QStringLiteral("\u2028") << int(NameFault::Control);
        QTest::newRow("only a paragraph separator") << QStringLiteral("\u2029") << int(NameFault::Control);
        // A tab is blank too, yet Control comes before Empty. The ideographic blank below is no
        // control character and counts as Empty.
        QTest::newRow("only a tab") << "\t" << int(NameFault::Control);
        QTest::newRow("only an ideographic blank") << QStringLiteral("\u3000") << int(NameFault::Empty);
        QTest::newRow("byte-order mark alone") << QString(QChar(0xFEFF)) << int(NameFault::Control);
        QTest::newRow("byte-order mark after a blank") << QString(" ") + QChar(0xFEFF) + "P1" << int(NameFault::Control);
        QTest::newRow("paragraph separator") << QStringLiteral("P1\u2029") << int(NameFault::Control);
        QTest::newRow("lone combining mark") << QStringLiteral("\u0301") << int(NameFault::Control);
        // A combining mark needs a character before it to sit on. At the start of a name it is
        // refused; after a letter or a Chinese character, as in the next two rows, it is accepted.
        QTest::newRow("combining mark before the name") << QStringLiteral("\u20DDP1") << int(NameFault::Control);
        QTest::newRow("combining mark on a letter") << QStringLiteral("Pe\u03011") << ok;
        QTest::newRow("combining mark on a Chinese character") << QStringLiteral("桩\u0300") << ok;
        // Device names of the PCs that read the exported disk, in any case, with or without an
        // extension; names that only begin like them stay.
        for (const char *device : {"CON", "PRN", "AUX", "NUL", "con", "Nul", "CON.LMO", "nul.txt", "aux.1.2", "CON .x"})
            QTest::addRow("device %s", device) << QString::fromLatin1(device) << int(NameFault::Reserved);
        // Each digit is tried as a bare upper-case COM name and as a lower-case LPT name with an
        // extension, so both device families, both cases and both forms are covered.
        for (int n = 1; n <= 9; ++n) {
            QTest::addRow("COM%d", n) << QStringLiteral("COM%1").arg(n) << int(NameFault::Reserved);
            QTest::addRow("lpt%d.LMO", n) << QStringLiteral("lpt%1.LMO").arg(n) << int(NameFault::Reserved);
        }
        // Zero counts as a device digit too, and the console and clock names include their dollar
        // sign.
        for (const char *device : {"COM0", "lpt0.LMO", "CONIN$", "conout$.x", "CLOCK$", "Clock$.LMO"})
            QTest::addRow("device %s", device) << QString::fromLatin1(device) << int(NameFault::Reserved);
        // The superscript digits one to three count as digits there.
        for (const QChar digit : {QChar(0x00B9), QChar(0x00B2), QChar(0x00B3)}) {
            // The row is labelled with the character's code, 185 for superscript one, which keeps
            // the label plain ASCII.
            QTest::addRow("COM superscript %d", digit.unicode()) << QStringLiteral("COM") + digit << int(NameFault::Reserved);
            QTest::addRow("lpt superscript %d.PDF", digit.unicode())
                << QStringLiteral("lpt") + digit + QStringLiteral(".PDF") << int(NameFault::Reserved);
        }
        // Near misses that must pass: a longer word, COM with two digits, LPT without one, a blank
        // inside, or the device name standing only after the dot.
        for (const char *name : {"CONE", "NULL", "AUX1", "COM10", "LPT", "CO N", "XCON", "桩CON", "P.CON", "CONIN",
                                 "CONIN$$", "CLOCK", "COM$"})
            QTest::addRow("not a device: %s", name) << QString::fromLatin1(name) << ok;
        // The letter in front leaves the forbidden character as the only fault. Slash and
        // backslash are not in this list because they have the Separator fault.
        for (const char *c : {":", "*", "?", "\"", "<", ">", "|"})
            QTest::addRow("fat %s", c) << QStringLiteral("P%1").arg(QLatin1String(c)) << int(NameFault::Forbidden);
        // The byte limit counts UTF-8 bytes: a Chinese character takes three.
        QTest::newRow("ascii at the limit") << QString(kMaxNameBytes, 'a') << ok;
        QTest::newRow("ascii one byte over") << QString(kMaxNameBytes + 1, 'a') << int(NameFault::TooLong);
        // Integer division rounds down, so this many three-byte characters fit and one more does
        // not. With a limit of 100, for example, 33 characters take 99 bytes and 34 take 102.
        QTest::newRow("chinese at the limit") << QString(kMaxNameBytes / 3, QChar(0x6869)) << ok;
        QTest::newRow("chinese one character over")
            << QString(kMaxNameBytes / 3 + 1, QChar(0x6869)) << int(NameFault::TooLong);
        QTest::newRow("251 bytes of the field trial") << QString(251, 'p') << int(NameFault::TooLong);
        // Room for "S" + name + "BW+2.PDF" and its save's temporary: 240 bytes lost one report, 243 three.
        QTest::newRow("240 bytes") << QString(240, 'p') << int(NameFault::TooLong);
        // With the seven characters QSaveFile adds for its temporary, 240 bytes give 1 + 240 + 8 +
        // 7 = 256, one more than the 255 a file name may have on common Linux disks; 243 give 259.
        // Both rows use fixed numbers, so the limit has to stay below 240.
        QTest::newRow("243 bytes") << QString(243, 'p') << int(NameFault::TooLong);
    }
    void rule()
    {
        QFETCH(QString, name);
        // Compares with the row's fault column. Both sides are plain ints, so the enum need not be
        // registered as a meta type.
        QTEST(int(CheckFileName(name)), "fault");
    }

    // Every refusal has its own message naming the field; an accepted name has none.
    void messages()
    {
        QVERIFY(FileNameFaultText(NameFault::None, QStringLiteral("桩号")).isEmpty());
        // Collects the texts; eight different entries for eight faults prove that no two faults
        // share a message.
        QSet<QString> seen;
        for (NameFault f : {NameFault::Empty, NameFault::Separator, NameFault::Control, NameFault::Forbidden,
                            NameFault::LeadingDot, NameFault::TrailingDotOrBlank, NameFault::TooLong,
                            NameFault::Reserved}) {
            const QString t = FileNameFaultText(f, QStringLiteral("桩号"));
            QVERIFY2(t.startsWith(QStringLiteral("桩号")), qPrintable(t));
            // A percent sign left in the text would be a placeholder that was not filled in.
            QVERIFY(!t.contains(QLatin1Char('%')));
            seen.insert(t);
        }
        QCOMPARE(seen.size(), 8);
        QVERIFY(FileNameFaultText(NameFault::TooLong, QStringLiteral("桩号")).contains(QString::number(kMaxNameBytes)));
    }

    // Each message has its English, with the field's name and the byte limit filled in.
    void messagesInEnglish()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/Language/English.qm")));
        QCoreApplication::installTranslator(&translator);
        // Declared after the translator, so it runs first on leaving the slot, also when a check
        // fails, and the translator is uninstalled before it is destroyed.
        auto guard = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
        for (NameFault f : {NameFault::Empty, NameFault::Separator, NameFault::Control, NameFault::Forbidden,
                            NameFault::LeadingDot, NameFault::TrailingDotOrBlank, NameFault::TooLong,
                            NameFault::Reserved}) {
            const QString t = FileNameFaultText(f, QStringLiteral("Pile ID"));
            // The blank after the field name shows that the name was put into an English sentence;
            // the Chinese character would betray source text left untranslated.
            QVERIFY2(t.startsWith(QStringLiteral("Pile ID ")) && !t.contains(QStringLiteral("请")), qPrintable(t));
        }
        QVERIFY(FileNameFaultText(NameFault::Reserved, QStringLiteral("x")).contains(QStringLiteral("CONOUT$")));
        QVERIFY(FileNameFaultText(NameFault::TooLong, QStringLiteral("x")).contains(QString::number(kMaxNameBytes)));
    }

    // A name the rule takes still leaves room for the longest companion and the save's temporary:
    // both the data file and its copy can be saved under it on this disk.
    void longestAcceptedNameCanBeSavedWithItsCopy()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // One name fills the limit with single-byte letters, the other with a third as many
        // three-byte characters: the disk counts bytes, not characters.
        for (const QString &name : {QString(kMaxNameBytes, 'a'), QString(kMaxNameBytes / 3, QChar(0x6869))}) {
            QCOMPARE(CheckFileName(name), NameFault::None);
            for (const char *suffix : {".LMO", ".LMOT", ".CSV"}) {
                // QSaveFile writes to a temporary with a longer name beside the target and renames
                // it on commit. Opening therefore tests the temporary's length, and commit tests
                // the final name.
                QSaveFile f(QDir(dir.path()).filePath(name + QLatin1String(suffix)));
                QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.errorString()));
                QCOMPARE(f.write("x", 1), qint64(1));
                QVERIFY2(f.commit(), qPrintable(f.errorString()));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstFileNames)
#include "tst_filenames.moc"
