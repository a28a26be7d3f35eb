#pragma once
// The text data file: a GB2312 text with CR LF lines, six tagged head sections and one row per
// present channel and depth step, with a record file beside it holding every row's wave as signed
// 16-bit samples. Both files are written under temporary names and replace the final names when
// CloseFiles() is called.
#include "datafiles/PeltoRecords.h"

#include <QSaveFile>
#include <QString>

#include <memory>

class CCtrlInfo;

class CPeltoDatFile
{
public:
    // The record whose members and lists are written (the live record unless a test gives another).
    explicit CPeltoDatFile(const CCtrlInfo *info = nullptr);
    ~CPeltoDatFile();
    CPeltoDatFile(const CPeltoDatFile &) = delete;
    CPeltoDatFile &operator=(const CPeltoDatFile &) = delete;

    // Text file: m_strDataFile2, or beside the data file with ".TXT" in place of ".LMO".
    static QString TextFilePath(const CCtrlInfo &info);
    // Record file: the text file's path with ".REC" in place of its ".TXT" (appended otherwise), so
    // that it never takes the binary data file's name.
    static QString RecordFilePath(const QString &textPath);

    void OpenFiles();
    void WriteHead();
    void WriteRecord(int index);
    void CloseFiles();
    bool LoadData() { return true; }

    // Head sections, in the order WriteHead writes them.
    void WriteDatFormat();
    void WritePilePipePara();
    void WriteSection();
    void WriteDefectPara();
    void WriteSectionPara();
    void WriteRayParaTitle();

    int SeekPos() const { return m_iSeekPos; }
    int SectNum() const { return m_iSectNum; }
    bool ChannelUsed(int k) const { return k >= 0 && k < 6 && m_bChUsed[k]; }

private:
    const CCtrlInfo &info() const;
    void write(const QString &text);
    void flushText();

    std::unique_ptr<QSaveFile> m_fileText;
    std::unique_ptr<QSaveFile> m_fileWave;
    int m_iSeekPos = 1;
    int m_iSectNum = 1;
    QString m_strChName[6];
    int m_iChSI[6] = {0, 1, 2, 3, 4, 5};
    bool m_bChUsed[6] = {};
    PeltoDatFormat m_datFormat;
    PeltoPilePipePara m_pilePipePara;
    PeltoSection m_section;
    PeltoDefectPara m_defectPara;
    PeltoSectionPara m_sectionPara;
    PeltoRayPara m_rayPara;
    int m_iRecLen = 0;
    // The text stream: bound to the text file by WriteHead; text written before goes nowhere.
    bool m_streamBound = false;
    QByteArray m_pending;
    const CCtrlInfo *m_info;
};
