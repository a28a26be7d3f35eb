#pragma once
// The control record: every test, section, acquisition, display, file, upload and judging parameter,
// the results of the last hole analysis, and the fonts and colours of the views. One plain object,
// copied member-wise; the live record is gCtrlInfo, the last applied copy gCtrlInfoBak.
#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QWifiCtrl;

// One section (X, X', Y, Y', Z).
struct CtrlProInfo {
    bool bShow = true;       // drawn in the section and analysis views
    bool bUse = true;        // takes part in the test: saved, uploaded, analysed
    float zeroTime = 0.0f;   // zero time T0, us
    QString name;
    int diameter = 2000;     // hole diameter of this section, mm
    int gain = 200;          // 1..8000
    int noise = 0;           // noise level, cleared when a run ends
    float delay = 0.0f;      // us
    float lowCut = 0.5f;     // kHz
    float highCut = 500.0f;  // kHz
    float baseHeight = 15.0f; // reference height, m, for height mode 1
    int spareValue = 100;
    int sensorOffset = 0;    // height offset of the sensor, mm
};

// One transducer channel (pipe).
struct PipeInfo {
    bool bUse = true;
    QString role;  // transmitter or receiver 1..3
    QString pipe;  // pipe name
};

class CCtrlInfo
{
public:
    CCtrlInfo();
    // Copies every member, the worker pointer included: every record refers to the program's one
    // worker, so a copy shares it and never builds, starts or owns another.
    CCtrlInfo(const CCtrlInfo &other) = default;
    CCtrlInfo &operator=(const CCtrlInfo &other) = default;
    // The worker is neither stopped nor deleted: every other record refers to it.
    ~CCtrlInfo();

    // Sets every member that the parameter file or the settings dialogs manage back to its default;
    // m_iDisplayMode only when resetDisplayMode is true.
    void SetDefault(bool resetDisplayMode);

    // ---- parameter file ZEPW_MUR.ini ----
    static QString GetParaFilePath();
    static QString GetParaGuardFilePath();
    // Writes the record. False when the file could not be written completely; the old file then stays.
    bool SaveParaFile();
    // Reads the record: 1, or -1 when the version text differs (the file is then deleted).
    int LoadParaFile();
    // True when no guard file was present (one is written when create is set); false when one was
    // present (it is removed, and the parameter file too when deletePara is set).
    bool CheckParaFileGuard(bool create, bool deletePara);

    // ---- conversions: times in us, distances in mm, speeds in km/s (= mm/us) ----
    static float IndexToTime(int index, int unused, float interval, float zeroTime);
    static int TimeToIndex(float time, int unused, int count, float interval, float zeroTime);
    static float TimeToDistance(float speed, float time);
    static float DistanceToTime(float speed, int distance);
    float DistanceToTimeInMud(int distance) const;
    void AdcToMv(float gain, int sample, float &mv) const;
    float GetNodeTime(int section, int index) const;
    void SetSegScale(int size);
    // The settings box "下放时采集": whether the acquisition samples while lowering. The height
    // display mode (m_iHeightMode) is a saved setting of its own and stays as the operator left it.
    void SetSampleDown(bool down) { m_iSampleDown = down ? 1 : 0; }
    float CalcRateFactor();
    int GetStepCount() const;
    int ConvertTimeSpeed(int index, int section, float &speed, float zeroTime) const;
    void ConvertSample(float gain, int index, int sample, int section, float zeroTime, float &time,
                       float &mv, float &speed) const;

    // ---- wave helpers (unsigned 16-bit samples, 12-bit converter, mid level 2048) ----
    static int FindPeakNear(int position, const unsigned short *wave, int count);
    static void BlendWave(unsigned short *dest, const unsigned short *a, const unsigned short *b,
                          float ratio, int count);
    static bool ScaleWave(unsigned short *wave, int count, int n);

    // ---- text helpers ----
    static QString CutName(const QString &text);
    static bool HasPinyinRes();

    // Qt cannot start threads before the application object exists, so start-up installs the
    // function that builds (and starts) the program's one Wi-Fi worker right after creating it. The
    // factory runs once; records built earlier get the worker at that moment, later ones at
    // construction, and every record holds the same worker.
    using WorkerFactory = std::function<QWifiCtrl *()>;
    static void InstallWorkerFactory(WorkerFactory factory);
    // Forgets the factory and the worker it built (tests); records keep the pointer they hold.
    static void RemoveWorkerFactory();

    // ---- identification and general switches ----
    bool m_bDebug;
    QString m_strParaVer;
    QString m_strDataVer;
    int m_iSetFlag;
    int m_iBigScreen;
    bool m_bTimedLift;
    int m_iWaveLen2;

    // ---- sections and channels ----
    CtrlProInfo ctrlProInfo[5];
    PipeInfo pipeInfo[4];

    // ---- file names and test identification ----
    QString m_strDataFile;
    QString m_strDataFile2;
    QString m_strDataRoot;
    int m_iReserveA;
    bool m_bPrintReport;
    QString m_strProject;
    QString m_strProjectPath;
    QString m_strTestDate;
    QString m_strTestTime;      // test time "hh:mm:ss", kept with the data file (not in the parameter file)
    int m_iRunStartTime;
    QString m_strTestUnit;
    QString m_strBuildUnit;
    QString m_strTester;
    QString m_strHoleName;

    // ---- hole and test parameters ----
    int m_iPipeNum;
    int m_iSectionNum;
    float m_fHoleDepth;
    int m_iStep;
    float m_fPipeDepth;
    float m_fLiquidLevel;
    int m_iHoleDiameter;
    int m_iOffsetAngle;
    QString m_strJudge;
    QString m_strStandard;
    int m_iHeightMode;
    bool m_bSortChannels;
    bool m_bDigitalFilter;
    bool m_bWaveOption;
    float m_fWaveOption;
    int m_iDisplayMode;
    int m_iFileFlag;
    int m_iWavePoints;
    bool m_bAutoZero;
    bool m_bAdvanceDelay;
    float m_fMvScale;

    // ---- acquisition parameters ----
    float m_fInterval;
    int m_iWaveLen;
    float m_fHighPass;
    float m_fLowPass;
    int m_iPulseWidth;
    bool m_bAutoRecord;
    int m_iHighVoltage;
    QString m_strLiftMode;
    int m_iSampleDown;
    float m_fAnaSpeed;
    float m_fMeanD, m_fMinD, m_fMaxD;
    float m_fVerticality;
    float m_fEccentricity;
    float m_fSediment;
    int m_iSummaryDone;
    float wheelD;
    float m_fCableD;
    float m_fZeroDelay[5];
    int m_iPileW;
    int m_iPipeD;
    float m_fPileV;
    int m_iSensorD;
    int m_iTxRxSpacing;
    bool m_bInWater;
    float m_fMudSpeed;
    // The sound speeds (km/s) the wet/dry choice sets with the medium.
    static constexpr float kWetMudSpeed = 1.58f;
    static constexpr float kDryMudSpeed = 0.348f;
    float m_fDelayOffset;
    int m_iCalibChannel;
    QWifiCtrl *pWifiCtrl;

    // ---- upload parameters ----
    QString m_strUpHoleName;
    QString m_strSerial;
    QString m_strInstID;
    float m_fLongitude, m_fLatitude;
    bool m_bUpload1, m_bUpload2;
    bool isUploadSampleFileMsg;
    bool m_bUpload4;
    bool m_bUpload5;
    bool m_bUpload6;
    bool m_bUpload7;
    // How uploads reach the field data terminal: its serial port (Bluetooth), a copy on its card,
    // or TCP to its address.
    static constexpr int kSendSerial = 0;
    static constexpr int kSendTerminalCard = 1;
    static constexpr int kSendTcp = 2;
    int m_iSendType;
    bool isUploadInOpenFile;
    QString m_strServerName;
    int m_iServerIndex;
    int m_iServerPort;
    unsigned char m_ucServerIP[4];
    QString m_strTermIP;
    int m_iTermPort;
    int m_iLinkState;

    // ---- display ----
    QColor m_clr[10];
    int m_iReserveB;
    QFont m_font[8];
    QString m_lastName;
    QString m_strLastHole;
    int m_iJudgeStart;
    float m_fJudgeFreq;
    float m_fJudgeVar;
    bool m_bJudgeFlag;
    float m_fJudgeAmp;
    int m_iBrightness;
    int m_iScreenSaver;
    int m_iUiSize[6];
    int m_iMaxNegDelay;
    bool m_bMetering;
    QString m_strDataFolder;
    float m_fSegScaleZ;
    float m_fSegScale;
    bool m_bDlgOpen;
    int m_iAmendDir;
    int m_iAmendDist;
    bool m_bCompass;

private:
    // Colours by gStyle: the record's own table (colours 0 and 1 follow the theme) or the loader's
    // table (all ten follow it).
    void SetColorsForTheme(bool loaderTable);
    void SetFonts(const int sizes[8]);
};

// The live record; its m_bDebug switches the debug traces.
extern CCtrlInfo gCtrlInfo;
// The last applied copy of the live record.
extern CCtrlInfo gCtrlInfoBak;

// Version text of the parameter file.
inline constexpr const char kParaFileVersion[] = "1.0.020221107";
