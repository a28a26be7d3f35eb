// The parameter file ZEPW_MUR.ini: the saved members of the control record as one data stream in the
// Qt 4.0 format (no header, no count, no checksum), and its guard file.
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/FileNames.h"
#include "core/Globals.h"
#include "core/SafeSave.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cmath>

namespace {
QString Tr(const char *text) { return QCoreApplication::translate("QObject", text); }

// Saving and loading must use the same version. At this one a float takes four bytes; from Qt_4_6
// on the default is eight, which would shift everything after the first float.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_4_0;

const int kFontSizesWide[8] = {17, 28, 26, 16, 15, 14, 13, 13};
const int kFontSizesNarrow[8] = {16, 28, 24, 16, 15, 14, 13, 13};

// Both limits are allowed; NaN and infinities are refused.
bool FloatIn(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }
} // namespace

QString CCtrlInfo::GetParaFilePath() { return AppPaths::programDir() + QStringLiteral("/ZEPW_MUR.ini"); }

QString CCtrlInfo::GetParaGuardFilePath()
{
    return AppPaths::programDir() + QStringLiteral("/ZEP_MUR_IniFileExist.dat");
}

// The order and width of the items are the whole format, so LoadParaFile must read exactly this
// sequence. An item added, removed or moved here needs the same change there and a new
// m_strParaVer, or existing files are read out of step.
bool CCtrlInfo::SaveParaFile()
{
    // Written beside the old file and swapped in at the end, so a failed write never leaves a
    // half-old file behind.
    QSaveFile file(GetParaFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setVersion(kStreamVersion);

    out << m_strParaVer << m_strProject << m_strProjectPath << m_strTestUnit << m_strBuildUnit << m_strTester
        << m_strTestDate << m_strHoleName;
    // The casts fix each integer at four bytes, matching readInt in LoadParaFile.
    out << qint32(m_iPipeNum) << m_fHoleDepth << qint32(m_iStep) << m_fPipeDepth << m_fLiquidLevel
        << qint32(m_iHoleDiameter) << qint32(m_iOffsetAngle) << qint32(m_iDisplayMode);
    out << m_strJudge << qint32(m_iHeightMode) << m_strStandard << m_bDigitalFilter;
    out << m_fInterval << qint32(m_iWaveLen) << m_fHighPass << m_fLowPass << qint32(m_iPulseWidth)
        << m_bAutoRecord << wheelD << m_fCableD;
    for (float z : m_fZeroDelay)
        out << z;
    out << qint32(m_iPileW) << qint32(m_iPipeD) << m_fPileV << qint32(m_iSensorD) << m_bInWater << m_fMudSpeed
        << m_fDelayOffset;
    out << m_fJudgeAmp << m_bJudgeFlag << qint32(m_iJudgeStart) << m_fJudgeFreq << m_fJudgeVar;
    for (const CtrlProInfo &s : ctrlProInfo) {
        out << s.bShow << s.bUse << s.name << qint32(s.diameter) << qint32(s.gain) << s.delay << s.lowCut
            << s.highCut << s.baseHeight << qint32(s.spareValue) << qint32(s.sensorOffset);
    }
    for (const PipeInfo &p : pipeInfo)
        out << p.bUse << p.role << p.pipe;
    out << m_bSortChannels << qint32(m_iSectionNum);
    // All seven colours are written although loading drops the first two; their places must stay
    // for the items behind them.
    for (int i = 0; i < 7; ++i)
        out << m_clr[i];
    out << qint32(m_iReserveB);
    for (int i = 0; i < 4; ++i)
        out << m_font[i];
    out << qint32(m_iBrightness) << qint32(m_iScreenSaver) << m_lastName << m_strLastHole << qint32(m_iWavePoints)
        << m_bAutoZero << m_bAdvanceDelay << m_strLiftMode << m_fWaveOption << m_bWaveOption;
    out << m_strSerial << m_strInstID << m_fLongitude << m_fLatitude;
    out << m_bUpload1 << m_bUpload2 << isUploadSampleFileMsg << m_bUpload6 << m_bUpload7 << qint32(m_iSendType);
    for (unsigned char b : m_ucServerIP)
        out << qint8(b);
    out << qint32(m_iServerPort) << qint32(m_iServerIndex) << m_strServerName << qint32(m_iFileFlag)
        << qint32(m_iReserveA) << m_bPrintReport;

    // The stream keeps its first error, so one check here covers every write above. Cancelling
    // leaves the previous file in place.
    if (out.status() != QDataStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return SafeSave::commit(file).ok;
}

// Makes the data folder, reads the file, repairs values out of range and then sets what the file
// may not decide. Returns -1 only for a file of another version; a file that cannot be opened
// gives the defaults and still returns 1.
int CCtrlInfo::LoadParaFile()
{
    m_strDataRoot = AppPaths::programDir() + QLatin1Char('/') + m_strDataFolder;
    if (!QFileInfo(m_strDataRoot).isDir())
        QDir().mkdir(m_strDataRoot);

    QFile file(GetParaFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        SetDefault(true);
    } else {
        QDataStream in(&file);
        in.setVersion(kStreamVersion);

        QString version;
        in >> version;
        // The version is read into a local first, so no member has changed when the file is
        // refused. Removing the file lets the next load take the defaults through the branch above
        // and return 1. This early return also skips the theme, font and upload settings at the
        // end.
        if (version != m_strParaVer) {
            file.remove();
            file.close();
            SetDefault(true);
            return -1;
        }

        // Items that cannot be read because the file ends early come out as zero, false or empty.
        qint32 i32 = 0;
        // Reads through a qint32 so that four bytes are taken, as SaveParaFile wrote them.
        auto readInt = [&](int &member) {
            i32 = 0;
            in >> i32;
            member = i32;
        };
        in >> m_strProject >> m_strProjectPath >> m_strTestUnit >> m_strBuildUnit >> m_strTester >> m_strTestDate
            >> m_strHoleName;
        readInt(m_iPipeNum);
        in >> m_fHoleDepth;
        readInt(m_iStep);
        in >> m_fPipeDepth >> m_fLiquidLevel;
        readInt(m_iHoleDiameter);
        readInt(m_iOffsetAngle);
        readInt(m_iDisplayMode);
        in >> m_strJudge;
        readInt(m_iHeightMode);
        in >> m_strStandard >> m_bDigitalFilter;
        in >> m_fInterval;
        readInt(m_iWaveLen);
        in >> m_fHighPass >> m_fLowPass;
        readInt(m_iPulseWidth);
        in >> m_bAutoRecord >> wheelD >> m_fCableD;
        for (float &z : m_fZeroDelay)
            in >> z;
        readInt(m_iPileW);
        readInt(m_iPipeD);
        in >> m_fPileV;
        readInt(m_iSensorD);
        in >> m_bInWater >> m_fMudSpeed >> m_fDelayOffset;
        in >> m_fJudgeAmp >> m_bJudgeFlag;
        readInt(m_iJudgeStart);
        in >> m_fJudgeFreq >> m_fJudgeVar;
        for (CtrlProInfo &s : ctrlProInfo) {
            in >> s.bShow >> s.bUse >> s.name;
            readInt(s.diameter);
            // The stored diameter is read only to move the stream on. The hole diameter, read
            // earlier, replaces it, so all sections share one value.
            s.diameter = m_iHoleDiameter;
            readInt(s.gain);
            // Only the upper end is limited: 9000 becomes 8000, while smaller values stay as read.
            if (s.gain > 8000)
                s.gain = 8000;
            in >> s.delay >> s.lowCut >> s.highCut >> s.baseHeight;
            readInt(s.spareValue);
            readInt(s.sensorOffset);
        }
        // The scale is not in the file, so it is derived again once the first section has its
        // final diameter.
        SetSegScale(ctrlProInfo[0].diameter);
        for (PipeInfo &p : pipeInfo)
            in >> p.bUse >> p.role >> p.pipe;
        in >> m_bSortChannels;
        readInt(m_iSectionNum);
        // The first two colours are read and dropped.
        QColor dropped;
        in >> dropped >> dropped;
        for (int i = 2; i <= 6; ++i)
            in >> m_clr[i];
        readInt(m_iReserveB);
        for (int i = 0; i < 4; ++i)
            in >> m_font[i];
        readInt(m_iBrightness);
        readInt(m_iScreenSaver);
        in >> m_lastName >> m_strLastHole;
        readInt(m_iWavePoints);
        in >> m_bAutoZero >> m_bAdvanceDelay >> m_strLiftMode >> m_fWaveOption >> m_bWaveOption;
        in >> m_strSerial >> m_strInstID >> m_fLongitude >> m_fLatitude;
        in >> m_bUpload1 >> m_bUpload2 >> isUploadSampleFileMsg >> m_bUpload6 >> m_bUpload7;
        readInt(m_iSendType);
        for (unsigned char &b : m_ucServerIP) {
            qint8 v = 0;
            in >> v;
            b = (unsigned char)v;
        }
        readInt(m_iServerPort);
        readInt(m_iServerIndex);
        in >> m_strServerName;
        readInt(m_iFileFlag);
        readInt(m_iReserveA);
        in >> m_bPrintReport;

        // Names that become folders and files obey the one name rule; a refused one falls back.
        if (CheckFileName(m_strProjectPath) != NameFault::None)
            m_strProjectPath = Tr("Korvanta");
        if (CheckFileName(m_strHoleName) != NameFault::None)
            m_strHoleName = Tr("1#");

        if (!FloatIn(m_fMudSpeed, 0.2f, 10.0f))
            m_fMudSpeed = 1.5f;
        // Values that later divide or size buffers fall back to their defaults when out of range.
        if (m_iStep < 1 || m_iStep > 10000)
            m_iStep = 100;
        // The sample times are multiples of the interval, so zero, negative and non-finite values
        // are refused; exactly 8 is still allowed.
        if (!(std::isfinite(m_fInterval) && m_fInterval > 0.0f && m_fInterval <= 8.0f))
            m_fInterval = 2.0f;
        if (m_iWaveLen < 1 || m_iWaveLen > 2048)
            m_iWaveLen = 2048;
        if (m_iSectionNum < 1 || m_iSectionNum > 5)
            m_iSectionNum = 5;
        if (!FloatIn(m_fJudgeFreq, 1.0f, 10000000.0f))
            m_fJudgeFreq = 35000.0f;

        // The process-wide settings win over the values just read: level 2 gives 300 seconds, and
        // level 4, the initial one, gives 0. Brightness and lift mode are replaced in the same
        // way.
        m_iScreenSaver = (gScreensaverLevel == 1)   ? 60
                         : (gScreensaverLevel == 2) ? 300
                         : (gScreensaverLevel == 3) ? 600
                                                    : 0;
        m_iBrightness = gScreenLight;
        m_strLiftMode = Tr("无线自动提升");
        file.close();
    }

    // From here on the steps run for a file that was read and for the defaults alike.
    SetColorsForTheme(true);
    // The two size sets differ only in their first and third entries.
    SetFonts(m_iBigScreen != 0 ? kFontSizesWide : kFontSizesNarrow);

    // Fixed at each start, whatever the file says. The saved values of the first three flags are
    // read only to keep the stream in step; m_bUpload4 and m_bUpload5 are not in the file at all.
    m_bUpload1 = true;
    m_bUpload2 = true;
    isUploadSampleFileMsg = false;
    m_bUpload4 = true;
    m_bUpload5 = false;
    // The fifth section is switched off even if it was saved as shown and in use.
    ctrlProInfo[4].bShow = false;
    ctrlProInfo[4].bUse = false;
    return 1;
}

// Returns true when no guard file was there and false when one was, removing it in that case. Two
// calls in a row with create set therefore give true, then false. A guard still present at the
// next start shows that the run before did not get as far as removing it.
bool CCtrlInfo::CheckParaFileGuard(bool create, bool deletePara)
{
    QFile guard(GetParaGuardFilePath());
    if (!guard.exists()) {
        // A guard that cannot be created does not change the result; the answer concerns only what
        // was found.
        if (create && guard.open(QIODevice::ReadWrite)) {
            QDataStream out(&guard);
            out.setVersion(kStreamVersion);
            out << Tr("testINIFile\n检测由于某些异常或修改配置文件后没有更新配置文件版本号的原因，"
                      "造成程序一启动就出现读取配置文件错误而一直不能进入程序");
            guard.close();
        }
        return true;
    }
    guard.remove();
    // With the parameter file gone, the next LoadParaFile takes the defaults instead of reading
    // the same contents again.
    if (deletePara)
        QFile::remove(GetParaFilePath());
    return false;
}
