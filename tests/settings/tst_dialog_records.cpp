// Every settings dialog that edits the record reads it into its fields and stores its fields back
// through one load/store pair: a record of values unlike the defaults survives record -> fields ->
// record, field by field.
#include "SettingsTestUtil.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "settings/CDlgModal.h"
#include "settings/CDlgParaAdjust.h"
#include "settings/CDlgQuickSet.h"
#include "settings/CDlgWheelpara.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {
// A case works in this order: distinct edits a default record, run passes it through a dialog, and
// fields lists the values to compare. A member named in fields but left alone by distinct would
// pass even if the dialog dropped it, so the two have to be kept in step.
struct RoundTrip {
    std::function<void(CCtrlInfo &)> distinct;             // values unlike the defaults
    std::function<QVariantList(const CCtrlInfo &)> fields;  // what the dialog edits
    std::function<void(const CCtrlInfo &, CCtrlInfo &)> run;
};

// The values go into one record and come out in another, so a member that load or store skips
// keeps the value that out had before.
template <typename Dialog> void loadStore(const CCtrlInfo &in, CCtrlInfo &out)
{
    Dialog dlg;
    dlg.LoadFromRecord(in);
    dlg.StoreToRecord(out);
}

// A name that matches none of the three tests gets the CDlgParaAdjust case, so a new dialog needs
// its own branch here as well as a row in the data function.
RoundTrip caseOf(const QString &name)
{
    if (name == QLatin1String("CDlgQuickSet"))
        return {[](CCtrlInfo &r) {
                    // Toggling makes the flag unlike its default whichever way the default stands.
                    r.m_bAutoZero = !r.m_bAutoZero;
                    r.m_bAdvanceDelay = !r.m_bAdvanceDelay;
                },
                [](const CCtrlInfo &r) { return QVariantList{r.m_bAutoZero, r.m_bAdvanceDelay}; },
                loadStore<CDlgQuickSet>};
    if (name == QLatin1String("CDlgWheelpara"))
        return {[](CCtrlInfo &r) {
                    r.wheelD = 71.5f;
                    r.m_fCableD = 12.5f;
                },
                [](const CCtrlInfo &r) { return QVariantList{r.wheelD, r.m_fCableD}; }, loadStore<CDlgWheelpara>};
    if (name == QLatin1String("CDlgModal"))
        return {[](CCtrlInfo &r) {
                    r.m_iDisplayMode = 3;
                    r.m_bWaveOption = !r.m_bWaveOption;
                    // The display-mode dialog edits this number through a check box, so only 0 and
                    // 1 can come back unchanged; 0.5 would return as 1.
                    r.m_fWaveOption = 1.0f;
                    r.m_iWavePoints = 2;
                },
                [](const CCtrlInfo &r) {
                    return QVariantList{r.m_iDisplayMode, r.m_bWaveOption, r.m_fWaveOption, r.m_iWavePoints};
                },
                loadStore<CDlgModal>};
    return {[](CCtrlInfo &r) {
                // The gain boxes list fixed steps, and a value such as 300 selects no entry, so
                // these five have to be steps from the list.
                const int gains[5] = {1, 40, 800, 8000, 4};
                for (int s = 0; s < 5; ++s) {
                    r.ctrlProInfo[s].gain = gains[s];
                    // This gives 7, 18, 29, 40 and 51, all within 0..80 and different for each
                    // section, so two swapped sections would show.
                    r.ctrlProInfo[s].noise = 7 + 11 * s;
                    // The delays run from -12.5 to 387.5 and need one decimal, which is what the
                    // delay field shows.
                    r.ctrlProInfo[s].delay = -12.5f + 100.0f * s;
                }
                r.m_iAmendDir = 270;
                r.m_iAmendDist = 35;
                r.m_bInWater = !r.m_bInWater;
                r.m_fMudSpeed = 1.234f;
            },
            [](const CCtrlInfo &r) {
                QVariantList v;
                for (const CtrlProInfo &p : r.ctrlProInfo)
                    v << p.gain << p.noise << p.delay;
                return v << r.m_iAmendDir << r.m_iAmendDist << r.m_bInWater << r.m_fMudSpeed;
            },
            loadStore<CDlgParaAdjust>};
}
} // namespace

class TestDialogRecords : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
    }
    void recordThroughTheFields_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char *d : {"CDlgQuickSet", "CDlgWheelpara", "CDlgModal", "CDlgParaAdjust"})
            QTest::newRow(d) << QString::fromLatin1(d);
    }
    void recordThroughTheFields()
    {
        QFETCH(QString, dialog);
        const RoundTrip c = caseOf(dialog);
        const CCtrlInfo defaults;
        CCtrlInfo in;
        c.distinct(in);
        // Without this check, a distinct that changed nothing would let a dialog that stores
        // nothing pass.
        QVERIFY(c.fields(in) != c.fields(defaults));
        CCtrlInfo out;
        c.run(in, out);
        QCOMPARE(c.fields(out), c.fields(in));
    }
};

QTEST_MAIN(TestDialogRecords)
#include "tst_dialog_records.moc"
