// The analysis window and its calculation dialog on the English screen: no Chinese in any text they
// show, widget or painted, before a file, with one loaded, in every tracing mode, analysed, and in
// the save's question and summary; the read-outs of the older wave view and the command row's
// file caption have their English forms.
#include "SavedRunFixture.h"

#include "analysis/AnaParam.h"
#include "analysis/ui/Widget.h"
#include "core/AppPaths.h"
#include "core/Globals.h"
#include "ui_common/DialogRunner.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEngine>
#include <QTemporaryDir>
#include <QTextItem>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Looks at single UTF-16 units in three ranges: the CJK blocks with their punctuation and kana,
// the compatibility ideographs, and the full-width forms, so a lone full-width colon (U+FF1A)
// counts too. Characters stored as surrogate pairs are not matched, and an empty string gives
// false.
bool hasCjk(const QString &s)
{
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// A paint device that keeps every text drawn on it.
class TextRecorder : public QPaintDevice
{
    // Claims all features so that QPainter hands its calls over directly instead of emulating
    // them, then drops everything but text.
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(QStringList &texts) : QPaintEngine(QPaintEngine::AllFeatures), m_texts(texts) {}
        // QPainter gives up when begin fails, and no text would be recorded.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawLines(const QLineF *, int) override {}
        void drawLines(const QLine *, int) override {}
        void drawRects(const QRectF *, int) override {}
        void drawRects(const QRect *, int) override {}
        void drawPoints(const QPointF *, int) override {}
        void drawPoints(const QPoint *, int) override {}
        void drawEllipse(const QRectF &) override {}
        void drawEllipse(const QRect &) override {}
        // Qt may split one drawn string into several items, by line or by font, so an entry can be
        // a fragment. That is enough for a search by character.
        void drawTextItem(const QPointF &, const QTextItem &item) override { m_texts << item.text(); }
        Type type() const override { return QPaintEngine::User; }

    private:
        QStringList &m_texts;
    };

public:
    // The engine holds a reference to texts, so texts is declared before m_engine and is
    // constructed first and destroyed last.
    explicit TextRecorder(QSize size) : m_size(size), m_engine(texts) {}
    // QPaintDevice declares this const but wants a mutable engine, hence the cast.
    QPaintEngine *paintEngine() const override { return const_cast<Engine *>(&m_engine); }
    QStringList texts;

protected:
    // Describes a 32-bit surface of 96 dots per inch at pixel ratio 1, so that fonts and layout
    // get usable sizes. The millimetres follow from the pixels: 1024 * 254 / 960 gives 270.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // Qt expects the ratio multiplied by this scale, so the bare scale means 1.0.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        }
        return 0;
    }

private:
    QSize m_size;
    Engine m_engine;
};

// The texts of a window with Chinese in them: its own, its widgets' and those it paints. The
// fixture's project name is the operator's own text and may be Chinese.
QStringList chinese(QWidget *w)
{
    // Gathers every text first and filters at the end. Widget texts are read from their properties
    // as well as from the painting, so a caption is found even if a style draws it in another way.
    QStringList all = {w->windowTitle()};
    for (QWidget *c : w->findChildren<QWidget *>()) {
        // Visibility relative to w leaves out hidden children, yet works even when w itself is not
        // on the screen.
        if (!c->isVisibleTo(w))
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(c))
            all << b->text();
        else if (auto *l = qobject_cast<QLabel *>(c))
            all << l->text();
        else if (auto *g = qobject_cast<QGroupBox *>(c))
            all << g->title();
        else if (auto *e = qobject_cast<QLineEdit *>(c))
            all << e->text();
    }
    TextRecorder painted(w->size());
    // render also draws the child widgets, and the paint handlers run inside this call, so
    // painted.texts is complete on the next line.
    w->render(&painted);
    all << painted.texts;
    QStringList out;
    // Taken by value because remove edits the string. The name is cut out before the test, so a
    // text made of the name alone passes, while one with other Chinese beside it is returned
    // without the name.
    for (QString t : all)
        if (hasCjk(t.remove(QStringLiteral("桥梁"))))
            out << t;
    return out;
}

} // namespace

// Every test shares one saved run, one temporary directory and one installed translator.
// initTestCase sets them up, and the window test takes the translator out for its control part and
// puts it back, so the table test after it still finds the English texts.
class TstAnalysisEnglish : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    // A member, since the application keeps only a pointer to an installed translator and does not
    // own it.
    QTranslator m_translator;

    // Gives null when no button has that object name.
    static QAbstractButton *button(Widget &w, const char *name) { return w.findChild<QAbstractButton *>(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Points the program's paths at the temporary directory before the run is saved there. The
        // directory goes away with the test object.
        AppPaths::setProgramDir(m_dir.path());
        m_file = SavedRun::save(m_dir.path(), QStringLiteral("E7"));
        QVERIFY(!m_file.isEmpty());
        QVERIFY(m_translator.load(QStringLiteral(":/Language/English.qm")));
        QVERIFY(QCoreApplication::installTranslator(&m_translator));
        // Set together with the translator, and cleanupTestCase resets both.
        gLanguage = 1;
    }
    void cleanupTestCase()
    {
        QCoreApplication::removeTranslator(&m_translator);
        gLanguage = 0;
    }

    void analysisWindowInEveryState()
    {
        // Any other dialog the window opens (the display mode's) is read and closed.
        QStringList others;
        // Held by pointer so that it can be ended before the calculation dialog gets its own
        // script. The 0 it returns closes a dialog without accepting it.
        auto closeOthers = std::make_unique<DialogRunner::ScopedScript>([&](QDialog *d) {
            others << chinese(d);
            return 0;
        });
        Widget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The helper returns just the offending texts, so comparing with an empty list prints them
        // on failure.
        QCOMPARE(chinese(&w), QStringList());
        QCOMPARE(w.OpenDataFile(m_file), 1);
        QCOMPARE(chinese(&w), QStringList());
        // The first click starts a mode and the second ends it, so each mode is looked at alone
        // and the window is back in its normal state for the next.
        for (const char *mode : {"bntAITracing", "bntAILocalTracing", "bntManTracing"}) {
            button(w, mode)->click();
            QVERIFY2(chinese(&w).isEmpty(), qPrintable(QLatin1String(mode) + QLatin1Char(' ') + chinese(&w).join(QLatin1Char('|'))));
            button(w, mode)->click();
        }
        for (const char *view : {"bntMapMode", "bntCurData", "bntOrgData"}) {
            // A view button that is absent or disabled at this point is skipped, but the window's
            // texts are read all the same.
            if (button(w, view) && button(w, view)->isEnabled())
                button(w, view)->click();
            QVERIFY2(chinese(&w).isEmpty(), qPrintable(QLatin1String(view) + QLatin1Char(' ') + chinese(&w).join(QLatin1Char('|'))));
        }

        QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1Char('|'))));
        closeOthers.reset();

        // The calculation dialog, before and after its calculation, then the window analysed.
        QStringList dialogs;
        // The handler runs while the dialog is open: it reads the texts, presses the dialog's own
        // button to calculate, reads the texts again with the results in place, and accepts.
        DialogRunner::ScopedScript calc([&](QDialog *d) {
            dialogs << chinese(d);
            if (auto *ok = d->findChild<QAbstractButton *>(QStringLiteral("bntOk_2")))
                ok->click();
            dialogs << chinese(d);
            return 1;
        });
        QTest::mouseClick(button(w, "bntCalAnaly"), Qt::LeftButton);
        QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.join(QLatin1Char('|'))));
        QCOMPARE(chinese(&w), QStringList());

        // The save's question, declined, and a save's summary.
        QStringList boxes;
        // The handler sees this by reference, so one script serves both saves: 0 declines the
        // question in the first, 1 accepts it and the boxes after it in the second.
        int answer = 0;
        DialogRunner::ScopedScript save([&](QDialog *d) {
            boxes << chinese(d);
            return answer;
        });
        // Called by name through the meta-object, which works whatever the slot's access level.
        QMetaObject::invokeMethod(&w, "on_pushButtonSaveDataFile_clicked");
        answer = 1;
        QMetaObject::invokeMethod(&w, "on_pushButtonSaveDataFile_clicked");
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('|'))));
        QCOMPARE(chinese(&w), QStringList());

        // Control: without the translation the same window shows its Chinese texts, painted
        // read-outs among them.
        QCoreApplication::removeTranslator(&m_translator);
        Widget chineseWindow;
        chineseWindow.show();
        QCOMPARE(chineseWindow.OpenDataFile(m_file), 1);
        // Collected while the translator is out. This shows that the helper does find Chinese, so
        // the empty lists above mean something.
        const QStringList control = chinese(&chineseWindow);
        // Put back before the checks below, because a failing QVERIFY leaves the function at once
        // and the next test would run without the translation.
        QVERIFY(QCoreApplication::installTranslator(&m_translator));
        QVERIFY(control.contains(QStringLiteral("声速: ")));
        QVERIFY(control.contains(QStringLiteral("保存")));
    }

    // The sources are lookup keys and must match to the character, line breaks included. The
    // placeholders stay unfilled, since only the lookup is tested.
    void olderWaveViewAndCommandRow_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("english");
        QTest::newRow("time and depth") << "CAnalysisWaveShow" << "声时(us):%1\n深度(m):%2" << "Time(us):%1\nH(m):%2";
        QTest::newRow("span and gain") << "CAnalysisWaveShow" << "跨距(mm):%1\n增益:%2" << "Span(mm):%1\nGain:%2";
        // Differs from the row above just by the leading line break, which makes it a separate
        // entry.
        QTest::newRow("pressed span and gain") << "CAnalysisWaveShow" << "\n跨距(mm):%1\n增益:%2" << "\nSpan(mm):%1\nGain:%2";
        // The source ends with a line break and the English does not.
        QTest::newRow("metering")
            << "CAnalysisWaveShow" << "声时(us):%1\n波幅(mv):%2\n声速(km/s):%3\nVmax(mv):%4\nVmin(mv):%5\n"
            << "Time(us):%1\nAMP(mv):%2\nW-S(km/s):%3\nVmax(mv):%4\nVmin(mv):%5";
        // The two zeros are fixed text here, so %2 is absent. QString::arg fills the lowest number
        // left, so four successive calls fill %1, %3, %4 and %5. The pressed form below has real
        // places for both values and runs to %6.
        QTest::newRow("metering span") << "CAnalysisWaveShow" << "Vpp(mv):%1\nVamax:0.00,Vamin:0.00\n波幅(dB):%3\n跨距(mm):%4\n增益:%5"
                                       << "Vpp(mv):%1\nVamax:0.00,Vamin:0.00\nAMP(dB):%3\nSpan(mm):%4\nGain:%5";
        QTest::newRow("metering pressed") << "CAnalysisWaveShow" << "Vpp(mv):%1\nVamax:%2,Vamin:%3\n波幅(dB):%4\n跨距(mm):%5\n增益:%6"
                                          << "Vpp(mv):%1\nVamax:%2,Vamin:%3\nAMP(dB):%4\nSpan(mm):%5\nGain:%6";
        QTest::newRow("close file") << "CDlgMain" << "关闭文件(&G)" << "Close\nFile(&G)";
        QTest::newRow("close") << "CDlgMain" << "关闭(&G)" << "Close(&G)";
        QTest::newRow("finish") << "CDlgMain" << "完成(&W)" << "Finish(&W)";
    }
    void olderWaveViewAndCommandRow()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, english);
        // translate returns the source itself when it finds no entry, so a missing translation
        // fails here with the Chinese text in the message.
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), source.toUtf8().constData()), english);
    }
};

// Creates a full QApplication, which the widgets and dialogs need.
QTEST_MAIN(TstAnalysisEnglish)
#include "tst_analysis_english_widget.moc"
