// The transfer's markers are found in the byte stream wherever the reads split it; marker texts
// inside the file's bytes end or restart nothing unless the sender pauses right after them.
#include "acquisition/engine/UpdateFraming.h"
#include "core/UpdateSignature.h"

#include <QtTest>

namespace {
// Replays byte streams through UpdateFraming in chosen pieces and checks what comes out. Each data
// row gives cut offsets, and for the second test also the stream and the expected counts; run()
// feeds the pieces in order to a fresh UpdateFraming and folds the returned items into an Outcome,
// which the test then compares. signedFile() supplies a payload that ends in the signature tag, so
// its transfer closes without a pause, while the plain payloads depend on the pause run() can add
// after the last read.
struct Outcome {
    int starts = 0;
    int ends = 0;
    QByteArray file;   // the bytes of the last transfer, end marker removed
    bool waiting = false;
};

// Feeds the stream cut at the given offsets, then (when asked) one pause.
Outcome run(const QByteArray &stream, const QList<int> &cuts, bool pauseAtEnd)
{
    UpdateFraming f;
    Outcome o;
    QByteArray current;
    auto take = [&](const QList<UpdateFraming::Item> &items) {
        for (const auto &it : items) {
            if (it.event == UpdateFraming::Event::Start) {
                ++o.starts;
                current.clear();
            } else if (it.event == UpdateFraming::Event::Data) {
                current += it.data;
            } else {
                ++o.ends;
                // The end marker has already come through as Data when End arrives, so it is the
                // tail of current and is cut off here: "plain bytesVOKE" becomes "plain bytes".
                o.file = current.left(current.size() - UpdateFraming::kMarkerBytes);
            }
        }
    };
    int at = 0;
    for (int cut : cuts) {
        // Cuts are absolute offsets and must ascend: {4, 6} feeds bytes 0 to 3, then 4 and 5, then
        // the rest below.
        take(f.feed(stream.mid(at, cut - at)));
        at = cut;
    }
    take(f.feed(stream.mid(at)));
    // Sampled before the optional pause, so it shows the state the reads alone have left.
    o.waiting = f.waitsForPause();
    if (pauseAtEnd)
        take(f.pause());
    // Without an End nothing is stripped, so a marker text still at the tail shows up in the file.
    if (o.ends == 0)
        o.file = current;
    return o;
}

// A stand-in for a signed program: it holds the marker texts itself, as this program does.
QByteArray signedFile()
{
    // The literal is split after \x7f because the E would otherwise be read as another hex digit.
    QByteArray p("\x7f" "ELF...VOKS...VOKE...VOKS1...VOKE0...");
    // 37 is odd, so the first 256 steps give each byte value once, zero included.
    for (int i = 0; i < 300; ++i)
        p.append(char((i * 37 + 11) & 0xFF));
    p.append(QByteArray(64, 'g'));   // signature bytes
    p.append(UpdateSignature::kTag, UpdateSignature::kTagBytes);
    return p;
}
} // namespace

class TstUpdateFraming : public QObject
{
    Q_OBJECT

private slots:
    void splitPositions_data()
    {
        QTest::addColumn<QList<int>>("cuts");
        const QByteArray f = signedFile();
        const int fileAt = 4;
        const int tagAt = fileAt + int(f.size()) - UpdateSignature::kTagBytes;
        const int endAt = fileAt + int(f.size());
        QTest::newRow("one read") << QList<int>{};
        QTest::newRow("as the sender sends") << QList<int>{fileAt, endAt};
        QTest::newRow("start marker split 1|3") << QList<int>{1};
        QTest::newRow("start marker split 3|1") << QList<int>{3};
        // Both cuts fall after "VO", first in the file's VOKS at offset 7, then in its VOKE at 14.
        QTest::newRow("inside a marker text of the file") << QList<int>{fileAt + 9, fileAt + 16};
        QTest::newRow("tag split") << QList<int>{tagAt + 3};
        QTest::newRow("between tag and end marker") << QList<int>{endAt};
        QTest::newRow("end marker split 1|3") << QList<int>{endAt + 1};
        QTest::newRow("end marker split 2|2") << QList<int>{endAt + 2};
        QTest::newRow("end marker split 3|1") << QList<int>{endAt + 3};
        QTest::newRow("byte by byte over the end")
            << QList<int>{tagAt, tagAt + 1, tagAt + 5, tagAt + 8, endAt + 1, endAt + 2, endAt + 3};
        QList<int> every;
        for (int i = 1; i < endAt + 4; ++i)
            every << i;
        QTest::newRow("every byte its own read") << every;
    }
    // A signed file ends the transfer at once, with no pause and wherever the reads fall.
    void splitPositions()
    {
        QFETCH(QList<int>, cuts);
        const QByteArray f = signedFile();
        const Outcome o = run("VOKS" + f + "VOKE", cuts, false);
        QCOMPARE(o.starts, 1);
        QCOMPARE(o.ends, 1);
        QCOMPARE(o.file, f);
        QVERIFY(!o.waiting);
    }

    void streams_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<int>>("cuts");
        QTest::addColumn<bool>("pause");
        QTest::addColumn<int>("starts");
        QTest::addColumn<int>("ends");
        QTest::addColumn<QByteArray>("file");
        const QByteArray f = signedFile();
        QTest::newRow("end marker followed by more bytes")
            << QByteArray("VOKS" + f + "VOKE" + "trailing junk") << QList<int>{} << false << 1 << 1 << f;
        // The cut leaves "xxV" and "OVOKS...", so the search must drop the false start "VO" and
        // still catch the V that follows.
        QTest::newRow("noise before the start marker")
            << QByteArray("xxVOVOKS" + f + "VOKE") << QList<int>{3} << false << 1 << 1 << f;
        QTest::newRow("unsigned file ends at the pause after its marker")
            << QByteArray("VOKSplain bytesVOKE") << QList<int>{4, 6} << true << 1 << 1 << QByteArray("plain bytes");
        QTest::newRow("unsigned file without a pause is still open")
            << QByteArray("VOKSplain bytesVOKE") << QList<int>{4} << false << 1 << 0 << QByteArray("plain bytesVOKE");
        QTest::newRow("end marker text inside the data is data")
            << QByteArray("VOKSabVOKEcd") << QList<int>{8} << true << 1 << 0 << QByteArray("abVOKEcd");
        QTest::newRow("a read that ends in S is data")
            << QByteArray("VOKSabcdwxyS") << QList<int>{4, 8} << true << 1 << 0 << QByteArray("abcdwxyS");
        // The marker text is a read of its own here, yet "cd" follows with no pause between, so it
        // stays data.
        QTest::newRow("start marker text inside the data is data")
            << QByteArray("VOKSabVOKScd") << QList<int>{6, 10} << true << 1 << 0 << QByteArray("abVOKScd");
        // Offset 54 is 4 marker bytes plus 50 of data; the second Start clears the buffer, hence
        // the empty file.
        QTest::newRow("start marker before a pause starts again")
            << QByteArray("VOKS" + QByteArray(50, 'x') + "VOKS") << QList<int>{54} << true << 2 << 0 << QByteArray();
        // "second" stays in the open transfer's buffer, while file keeps what the first End
        // stored.
        QTest::newRow("a new transfer after an end")
            << QByteArray("VOKS" + f + "VOKE" + "VOKS" + "second") << QList<int>{} << false << 2 << 1 << f;
        QTest::newRow("no start marker") << QByteArray("VOKE plain VOKE") << QList<int>{} << true << 0 << 0
                                         << QByteArray();
    }
    void streams()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<int>, cuts);
        QFETCH(bool, pause);
        const Outcome o = run(stream, cuts, pause);
        QTEST(o.starts, "starts");
        QTEST(o.ends, "ends");
        if (o.ends > 0 || o.starts > 0)
            QTEST(o.file, "file");
    }
};

QTEST_GUILESS_MAIN(TstUpdateFraming)
#include "tst_updateframing.moc"
