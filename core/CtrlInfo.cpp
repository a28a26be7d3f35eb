#include "core/CtrlInfo.h"

#include "core/Globals.h"

#include <QCoreApplication>
#include <QDate>
#include <QRecursiveMutex>
#include <QMutexLocker>

#include <algorithm>
#include <vector>

// Both records live in this file so that gCtrlInfo is always built before gCtrlInfoBak.
CCtrlInfo gCtrlInfo;
CCtrlInfo gCtrlInfoBak;

namespace {
// Texts of the record are translated in the context "QObject".
QString Tr(const char *text) { return QCoreApplication::translate("QObject", text); }

// Records still waiting for their worker, in the order they were built. Function statics, so they
// exist before the first record of any translation unit is built.
QRecursiveMutex &FactoryLock()
{
    static QRecursiveMutex lock;
    return lock;
}
std::vector<CCtrlInfo *> &Pending()
{
    static std::vector<CCtrlInfo *> records;
    return records;
}
CCtrlInfo::WorkerFactory &Factory()
{
    static CCtrlInfo::WorkerFactory factory;
    return factory;
}
// The program's one Wi-Fi worker, built by the factory the first time a record needs it. Every
// record refers to it: several workers would race for the shared link-state word, and the one that
// saw a change would not be the one the dialogs listen to.
QWifiCtrl *&SharedWorker()
{
    static QWifiCtrl *worker = nullptr;
    return worker;
}
// Under FactoryLock, with the factory installed.
QWifiCtrl *TheWorker()
{
    if (!SharedWorker())
        SharedWorker() = Factory()();
    return SharedWorker();
}

const int kDefaultFontSizes[8] = {17, 28, 26, 16, 15, 16, 13, 11};
} // namespace

CCtrlInfo::CCtrlInfo()
    : pWifiCtrl(nullptr)
{
    // Every plain member gets a value here; SetDefault then covers the managed ones.
    m_iWaveLen2 = 0;
    m_iRunStartTime = 0;
    m_iHighVoltage = 0;
    m_iCalibChannel = 0;
    m_iTxRxSpacing = 0;
    m_iTermPort = 5005;
    m_iSummaryDone = 0;
    for (int &s : m_iUiSize)
        s = 0;

    // The worker: now when start-up has installed the factory, else as soon as it does.
    {
        QMutexLocker lock(&FactoryLock());
        if (Factory() && QCoreApplication::instance())
            pWifiCtrl = TheWorker();
        else
            Pending().push_back(this);
    }

    m_bDebug = false;
    m_bMetering = false;
    m_iReserveB = 1;
    m_iMaxNegDelay = 300;
    m_iSetFlag = 0;
    m_bTimedLift = false;
    m_iBigScreen = 1;
    m_strParaVer = QString::fromLatin1(kParaFileVersion);
    m_strDataVer = QStringLiteral("20150715");
    m_iSampleDown = 1;

    SetDefault(true);

    static const int kWide[6] = {30, 50, 70, 30, 60, 70};
    static const int kNarrow[6] = {20, 40, 60, 20, 50, 60};
    std::copy(m_iBigScreen == 0 ? kNarrow : kWide, (m_iBigScreen == 0 ? kNarrow : kWide) + 6, m_iUiSize);

    m_strDataFolder = QStringLiteral("ZEP_MUR-FILE");
    m_iLinkState = 0;
    isUploadInOpenFile = false;
    m_bDlgOpen = false;
    m_iAmendDir = 0;
    m_iAmendDist = 0;
    m_bCompass = false;
}

CCtrlInfo::~CCtrlInfo()
{
    QMutexLocker lock(&FactoryLock());
    auto &p = Pending();
    p.erase(std::remove(p.begin(), p.end(), this), p.end());
}

void CCtrlInfo::InstallWorkerFactory(WorkerFactory factory)
{
    QMutexLocker lock(&FactoryLock());
    Factory() = std::move(factory);
    if (!Factory())
        return;
    std::vector<CCtrlInfo *> waiting;
    waiting.swap(Pending());
    for (CCtrlInfo *record : waiting)
        record->pWifiCtrl = TheWorker();
}

void CCtrlInfo::RemoveWorkerFactory()
{
    QMutexLocker lock(&FactoryLock());
    Factory() = WorkerFactory();
    SharedWorker() = nullptr;
}

void CCtrlInfo::SetColorsForTheme(bool loaderTable)
{
    const bool white = (gStyle == 0);
    const QColor w(255, 255, 255), b(0, 0, 0);
    m_clr[0] = m_clr[1] = white ? w : b;
    for (int i = 2; i <= 5; ++i)
        m_clr[i] = (loaderTable && !white) ? w : b;
    m_clr[6] = (loaderTable && !white) ? QColor(35, 69, 109) : QColor(191, 223, 253);
    m_clr[7] = QColor(35, 146, 248);
    m_clr[8] = m_clr[9] = (loaderTable && !white) ? b : w;
}

void CCtrlInfo::SetFonts(const int sizes[8])
{
    // QFont::Normal, which the old stream format writes as weight 50.
    for (int i = 0; i < 8; ++i)
        m_font[i] = QFont(QStringLiteral("思源黑体 CN Regular"), sizes[i], QFont::Normal, false);
}

void CCtrlInfo::SetDefault(bool resetDisplayMode)
{
    // Identification texts and hole parameters.
    m_strProject = Tr("Korvanta");
    m_strProjectPath = Tr("Korvanta");
    m_strTestUnit = Tr("Korvanta");
    m_strBuildUnit = Tr("Korvanta");
    m_strTester = Tr("Korvanta");
    m_strHoleName = Tr("1#");
    m_fHoleDepth = 20.0f;
    m_fPipeDepth = 20.0f;
    m_iStep = 100;
    m_iPipeNum = 4;
    m_fLiquidLevel = 0.0f;
    m_iHoleDiameter = 2000;
    m_iOffsetAngle = 0;
    m_iHeightMode = 0;
    if (resetDisplayMode)
        m_iDisplayMode = 2;
    m_strTestDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

    // The five sections.
    for (CtrlProInfo &s : ctrlProInfo)
        s = CtrlProInfo();
    ctrlProInfo[4].bShow = false;
    ctrlProInfo[4].bUse = false;
    m_fSegScaleZ = 4.2f;
    SetSegScale(ctrlProInfo[0].diameter);
    static const char *const kNames[5] = {"X", "X'", "Y", "Y'", "Z"};
    for (int i = 0; i < 5; ++i)
        ctrlProInfo[i].name = QString::fromLatin1(kNames[i]);

    // The four channels.
    static const char *const kRoles[4] = {"发射", "接收1", "接收2", "接收3"};
    static const char *const kPipes[4] = {"管1", "管2", "管3", "管4"};
    for (int i = 0; i < 4; ++i) {
        pipeInfo[i].bUse = true;
        pipeInfo[i].role = Tr(kRoles[i]);
        pipeInfo[i].pipe = Tr(kPipes[i]);
    }
    m_iSectionNum = 5;
    m_bSortChannels = true;

    m_strJudge = Tr("自动判读");
    m_strStandard = Tr("公路");
    m_bDigitalFilter = true;

    // Acquisition.
    m_fInterval = 2.0f;
    m_iWaveLen = 2048;
    m_fHighPass = 0.5f;
    m_fLowPass = 500.0f;
    m_iPulseWidth = 3;
    m_bAutoRecord = true;
    wheelD = 63.0f;
    m_fCableD = 10.0f;
    m_fMvScale = 1.0f;
    for (float &z : m_fZeroDelay)
        z = 0.0f;

    // Text data-file values.
    m_iPileW = 20;
    m_iPipeD = 5;
    m_fPileV = 5.12f;
    m_iSensorD = 0;
    m_iTxRxSpacing = 0;

    m_bInWater = true;
    m_fMudSpeed = 1.5f;
    m_fDelayOffset = 0.0f;

    SetColorsForTheme(false);

    // Judging.
    m_fJudgeAmp = 0.0f;
    m_bJudgeFlag = true;
    m_iJudgeStart = 0;
    m_fJudgeFreq = 35000.0f;
    m_fJudgeVar = 3.0f;
    m_iReserveB = 1;

    // Brightness and screensaver follow the base configuration.
    m_iBrightness = gScreenLight;
    m_iScreenSaver = (gScreensaverLevel == 1) ? 60 : (gScreensaverLevel == 2) ? 300 : (gScreensaverLevel == 3) ? 600 : 0;

    SetFonts(kDefaultFontSizes);
    m_lastName = QString();
    m_strLastHole = QString();
    m_iWavePoints = 0;
    m_bAutoZero = false;
    m_bAdvanceDelay = false;
    m_strLiftMode = Tr("无线自动提升");
    m_fWaveOption = 0.0f;
    m_bWaveOption = false;

    // Upload.
    m_strSerial = QStringLiteral("160001");
    m_strInstID = QStringLiteral("ZEP");
    m_fLongitude = 0.0f;
    m_fLatitude = 0.0f;
    m_bUpload1 = true;
    m_bUpload2 = true;
    isUploadSampleFileMsg = false;
    m_bUpload4 = true;
    m_bUpload5 = false;
    m_bUpload6 = true;
    m_bUpload7 = false;
    m_iSendType = kSendTcp;
    m_strServerName = QStringLiteral("VOK");
    m_iServerIndex = 0;
    m_iServerPort = 5007;
    m_ucServerIP[0] = 192;
    m_ucServerIP[1] = 168;
    m_ucServerIP[2] = 1;
    m_ucServerIP[3] = 100;
    m_strTermIP = QString();
    m_iTermPort = 5005;

    m_iFileFlag = 4;
    m_iReserveA = 1;
    m_bPrintReport = true;

    // Results of the last analysis.
    m_fAnaSpeed = 0.0f;
    m_fMeanD = m_fMinD = m_fMaxD = 0.0f;
    m_fVerticality = 0.0f;
    m_fEccentricity = 0.0f;
    m_fSediment = 0.0f;
}
