/*
 * Runs one save as a chain of gates and words the dialogs around it. SaveAll puts the replace
 * question first, then writes the .LMO, the .LMD when m_nAnalysed is 1, and the reports; a failure
 * at one stage lists the later files as failed instead of trying them. SummaryText builds its text
 * from the Outcome that results, so every path through SaveAll has to account for its files there.
 */
#include "analysis/AnaSave.h"

#include "analysis/AnaCalc.h"
#include "analysis/AnaReport.h"
#include "analysis/HoleDataFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
QString trQ(const char *s) { return QCoreApplication::translate("QObject", s); }
QString seconds(double s) { return QString::number(s, 'f', 1); }
} // namespace

AnaSave::Outcome AnaSave::SaveAll(CHoleDataFile &f, CAnaReport &report)
{
    Outcome o;
    const auto name = [](const QString &path) { return QFileInfo(path).fileName(); };
    const auto note = [&](bool ok, const QString &path) { (ok ? o.written : o.failed) << name(path); };
    // One save is one set: the data files and the reports that describe them. One question covers
    // the whole set, and the reports follow only data files that were written.
    const bool analysed = f.m_nAnalysed == 1;
    QStringList data = {f.ResultPath("LMO")};
    if (analysed)
        data << f.ResultPath("LMD");
    QStringList reports;
    for (const QString &suffix : report.ReportSuffixes())
        reports << f.m_strFileDir + QStringLiteral("/S") + f.m_strBaseName + suffix;
    // Asked before the first write, so a refusal leaves the set as it was. The planned names still
    // go into failed, because SummaryText takes an empty failed list for success.
    if (!f.MayReplaceResults(data)) {
        o.declined = true;
        for (const QString &p : data + reports)
            o.failed << name(p);
        return o;
    }
    // Raised only around the data writes and lowered before either later return. A return added in
    // between would leave the agreement standing after this save.
    f.m_bReplaceAgreed = true;
    bool ok = f.WriteLMOFile();
    note(ok, data[0]);
    if (analysed) {
        // Lines traced again since the calculation: the results must describe the lines saved.
        o.recalculated = ok && AnaCalc::WallChangedSinceCalculation(f);
        // The order of the && matters: a failed .LMO skips both the recalculation and the .LMD,
        // and a failed recalculation keeps outdated results from being written.
        const bool lmd = ok && AnaCalc::RefreshIfWallChanged(f) && f.WriteLMDFile();
        note(lmd, data[1]);
        ok = lmd;
    }
    f.m_bReplaceAgreed = false;
    if (!ok) {
        for (const QString &p : reports)
            o.failed << name(p);
        return o;
    }
    // From here the report's own lists decide the outcome; the names predicted in reports serve
    // only the paths where nothing is printed.
    report.PrintPdf(f);
    for (const QString &p : report.m_strWritten)
        o.written << name(p);
    for (const QString &p : report.m_strFailed)
        o.failed << name(p);
    return o;
}

QString AnaSave::ConfirmText(bool analysed, const QString &F, const QString &B)
{
    if (analysed)
        return trQ("当前的数据文件名: ") + F + trQ("\n另存为数据文件名: S") + B + trQ(".LMO\n另存为结果文件名: S") + B
               + trQ(".LMD\n另存为图像文件名: S") + B + trQ(".PDF\n已进行孔径分析，您确定要另存处理数据和分析结果吗？");
    return trQ("当前的数据文件名: ") + F + trQ("\n另存为数据文件名: S") + B + trQ(".LMO\n另存为图像文件名: S") + B
           + trQ(".PDF\n还没有孔径分析，您确定只另存处理数据吗？");
}

QString AnaSave::SummaryText(const Outcome &o, bool analysed, const QString &B, double s)
{
    if (o.failed.isEmpty()) {
        QString t = trQ("                    您成功另存了当前处理数据和图像！\n") + trQ("     * 另存的数据文件名: S") + B
                    + trQ(".LMO\n");
        if (analysed)
            t += trQ("     * 另存的结果文件名: S") + B + trQ(".LMD\n");
        return t + trQ("     * 另存的图像文件名: S") + B + trQ(".PDF\n     * 保存文件耗时：") + seconds(s) + trQ(" 秒");
    }
    QString t = trQ("                    以下文件没有保存成功！\n");
    for (const QString &name : o.failed)
        t += QStringLiteral("     * ") + name + QLatin1Char('\n');
    if (!o.written.isEmpty()) {
        t += trQ("     已保存的文件:\n");
        for (const QString &name : o.written)
            t += QStringLiteral("     * ") + name + QLatin1Char('\n');
    }
    return t + trQ("     * 保存文件耗时：") + seconds(s) + trQ(" 秒");
}

int AnaSave::NextSaveCount(int count)
{
    const int next = count + 1;
    // 98 gives 99, and 99 gives 0, so the result never reaches 100.
    return next >= 100 ? 0 : next;
}
