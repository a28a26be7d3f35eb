/*
 * Sends a test to a terminal packet by packet, each answered by a reply, from a worker thread that
 * reads either the open file's section lists or cached packet files. StartUpload copies the live
 * record, readies the transport and starts run, which repeats OpenFilePass, or CachePass and
 * CachePacing, until the state says finish. State changes go through Apply, so other threads can
 * pause or end the loop between steps. The section lists, the cache pack and the live record each
 * have their own lock; what the loop changes in its copy of the record returns by queued signals.
 */
#include "upload/FixedFrameUploader.h"

#include "acquisition/RunState.h"
#include "core/CtrlInfo.h"
#include "core/Gbk.h"
#include "core/LiveSettings.h"
#include "core/SampleDataList.h"
#include "core/TsanAnnotations.h"
#include "core/Workers.h"
#include "upload/FixedFrame.h"
#include "upload/FixedFrameAnalysis.h"
#include "upload/MySock.h"
#include "upload/SegWavePicture.h"
#include "upload/SerialCom.h"
#include "upload/TerminalFrame.h"
#include "upload/TerminalLink.h"
#include "upload/UploadCache.h"
#include "upload/UploadLog.h"
#include "upload/UploadWorkers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>

#include <algorithm>

namespace {

FixedUploadHooks gHooks;
QMutex gHooksLock;

// Returns a copy so that the callbacks run with the lock released. A callback that set new hooks
// while the lock was held would block forever, as the mutex is not recursive.
FixedUploadHooks Hooks()
{
    QMutexLocker l(&gHooksLock);
    return gHooks;
}

constexpr int kReplyCapacity = 512;
constexpr int kSendTimeoutMs = 5000;
const char kHint[] = "上传信息提示栏(您可以点击波列图右侧的刻度条来关闭或打开此提示框)...";
// Takes the place of the pile name in uploadPack once a file has been dealt with.
const char kNoPile[] = "《当前上传文件的桩号》";

// Gives -1 when no section is in use; callers test for that before they index the lists.
int FirstSelected(const CCtrlInfo &info)
{
    for (int i = 0; i < kSectionCount; ++i)
        if (info.ctrlProInfo[i].bUse)
            return i;
    return -1;
}

// Node count of the first selected section.
int FirstSectionNodes(const CCtrlInfo &info, CSampleDataList *const lists[5])
{
    SampleListsLocker lock;
    const int f = FirstSelected(info);
    return (f >= 0 && lists && lists[f]) ? lists[f]->SampleTotal : 0;
}

// A missing section, list or node yields "0.00"; a depth of 12.5 yields "12.50". The text is used
// for messages and traces.
QString DepthText(const CCtrlInfo &info, CSampleDataList *const lists[5], int node)
{
    SampleListsLocker lock;
    const int f = FirstSelected(info);
    float depth = 0.0f;
    if (f >= 0 && lists && lists[f]) {
        const SampleNode *n = lists[f]->GetNode(node);
        if (n)
            depth = n->Depth;
    }
    return QString::number(double(depth), 'f', 2);
}

// The test the screens have under way, from the live record.
struct TestUnderWay {
    QString lastName;
    float holeDepth = 0.0f;
    int step = 1;
};
TestUnderWay TakeTestUnderWay()
{
    TestUnderWay t;
    // All three values are read under one lock, so they belong to the same moment.
    WithAcquisitionLock([&t] {
        t.lastName = gCtrlInfo.m_lastName;
        t.holeDepth = gCtrlInfo.m_fHoleDepth;
        t.step = gCtrlInfo.m_iStep;
    });
    return t;
}

// Leaves out the sign, which the message texts add: 100.0 / 3 gives "33.33".
QString Percent(double value) { return QString::number(value, 'f', 2); }


// Bytes 63..78 of the first stored record packet (type 12), as text up to its first zero byte.
QString PileOfPack(const UploadPack &pack)
{
    for (const UploadPackItem &item : pack.dataPack) {
        const QByteArray &b = item.bytes;
        // The size test makes sure the whole name field is there before it is cut out. The type
        // byte is read as unsigned, because the elements of a QByteArray are plain char and may be
        // negative.
        if (b.size() > FixedFrame::kOffHole + FixedFrame::kHoleWidth && b.startsWith("VOK")
            && quint8(b[FixedFrame::kOffType]) == FixedFrame::kTypeRecord) {
            QByteArray t = b.mid(FixedFrame::kOffHole, FixedFrame::kHoleWidth);
            // A name that fills the field has no zero byte and keeps its full width.
            const int z = int(t.indexOf('\0'));
            if (z >= 0)
                t.truncate(z);
            return FromGbk(t);
        }
    }
    return QString();
}

// The cache lock of the storage service guards uploadPack against the cache writer.
QMutex *CacheLock() { return gBackService ? &gBackService->CacheMutex() : nullptr; }

QString Pile()
{
    // Without a storage service CacheLock returns null, and QMutexLocker then locks nothing.
    QMutexLocker l(CacheLock());
    return uploadPack.pileNo;
}

void SetPile(const QString &pile)
{
    QMutexLocker l(CacheLock());
    uploadPack.pileNo = pile;
}

} // namespace

// Replaces the whole set at once. A call that has already taken its copy through Hooks goes on
// with the old set.
void SetFixedUploadHooks(const FixedUploadHooks &hooks)
{
    QMutexLocker l(&gHooksLock);
    gHooks = hooks;
}

UploadThread::UploadThread(QObject *parent) : QThread(parent)
{
    // What the thread changed in its copy comes back to the live record in the thread this object
    // lives in (the GUI thread). The copy shared its texts with the live record: the thread let go
    // of the old ones before the signal, and the toolkit's queue orders that before the slot, which
    // may free them (unseen by the thread checker, hence the acquire).
    connect(this, &UploadThread::TermAddressChanged, this, [this](const QString &ip, int port) {
        TsanAcquire(this);
        WithAcquisitionLock([&] {
            gCtrlInfo.m_strTermIP = ip;
            gCtrlInfo.m_iTermPort = port;
        });
    }, Qt::QueuedConnection);
    connect(this, &UploadThread::HoleRenamed, this, [this](const QString &name) {
        TsanAcquire(this);
        WithAcquisitionLock([&name] { gCtrlInfo.m_strHoleName = name; });
    }, Qt::QueuedConnection);
    // The registered handler ends the loop without the closing packets. It captures this, so the
    // destructor has to unregister it.
    Workers::Register(this, [this] { Finish(false); });
}

UploadThread::~UploadThread()
{
    // The finish has to be asked for before the wait, since run leaves its loop only when the
    // state says so.
    Apply(FixedUpload::Event::Finish);
    // The toolkit's wait orders the loop's last work before this point.
    if (wait(3000))
        TsanAcquire(this);
    Workers::Unregister(this);
}

// Every text goes both to the trace and to the signal, so callers need no trace of their own for
// it.
void UploadThread::SendMsg(const QString &str, int iSendTo, int iSource, bool bEnableCancel)
{
    UP_TRACE() << QStringLiteral("-------------") + str;
    emit SendMsgToDlgMain(str, iSendTo, iSource, bEnableCancel);
}

void UploadThread::SendMsgNumber(double number, const QString &str, int iSendTo, int iSource, bool bEnableCancel)
{
    SendMsg(str + QString::number(number), iSendTo, iSource, bEnableCancel);
}

// Changes the state without a lock. When another thread changes m_state in between, the exchange
// fails and reloads before, so the next state is worked out again from the current one and neither
// event is lost. The return value is the state before the event, by which StartUpload tells
// whether the upload was idle.
FixedUpload::State UploadThread::Apply(FixedUpload::Event event)
{
    FixedUpload::State before = m_state.load();
    while (!m_state.compare_exchange_weak(before, FixedUpload::Next(before, event))) {
    }
    return before;
}

// Only records the wish. The loop takes it up between two passes, so an exchange under way is not
// cut short by it.
void UploadThread::Pause()
{
    Apply(FixedUpload::Event::Pause);
    UP_TRACE() << "UploadThread    设置上传缓存文件的线程暂停";
}

void UploadThread::Continue()
{
    Apply(FixedUpload::Event::Continue);
    UP_TRACE() << "UploadThread    设置上传缓存文件的线程继续";
}

// Looks at the state between short slices of sleep, so a finish asked for during the one-second
// pause of CachePacing does not have to wait for its end. False tells the caller that the upload
// is ending.
bool UploadThread::Nap(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (Finishing())
            return false;
        QThread::msleep(ulong(std::min<qint64>(20, ms - clock.elapsed())));
    }
    return !Finishing();
}

// Uses m_info, which must be filled first. TCP has to link here; a serial type without a port
// object fails, and the flag decides whether that goes to the trace or to the user. Any other case
// returns true, and a lack of transport then shows as -1 from Transfer.
bool UploadThread::PrepareTransport(bool traceSerialFailure)
{
    const int type = m_info.m_iSendType;
    if (type == CCtrlInfo::kSendTcp) {
        if (!TerminalLink::Link(m_info.m_strTermIP, m_info.m_iTermPort)) {
            SendMsg(tr("与客户端服务程序通讯失败,已结束上传！"));
            return false;
        }
        return true;
    }
    if (type == CCtrlInfo::kSendSerial && !myCom) {
        // The port is never opened here: a serial send type has no transport.
        auto *com = new CSerialCom;
        com->m_iTimeout1 = 550;
        com->m_iTimeout2 = 800;
        com->m_iTimeout3 = 800;
        UP_TRACE() << "myCom->OpenPort(/dev/ttyS2)!";
        if (traceSerialFailure) {
            UP_TRACE() << "---begin-----------------------";
            UP_TRACE() << tr("打开串口失败，当前串口不存在或者已被占用！");
        } else {
            SendMsg(tr("打开主机蓝牙端口失败，当前端口不存在或者已被占用！"));
        }
        delete com;
        return false;
    }
    return true;
}

// Returns 1 for a reply, 0 for a failed try that may be repeated, and -1 when there is no
// transport at all, on which Exchange and SendMyHead give up.
int UploadThread::Transfer(const QByteArray &packet, QByteArray &reply)
{
    // Cleared first, so an earlier try's reply is not parsed as the answer to this one.
    reply.clear();
    const int type = m_info.m_iSendType;
    if (type == CCtrlInfo::kSendTcp) {
        const int r = TerminalLink::Exchange(packet, reply, kReplyCapacity, kSendTimeoutMs);
        if (r == TerminalLink::kNoTransport)
            return -1;
        return r == 1 ? 1 : 0;
    }
    if (type == CCtrlInfo::kSendSerial && myCom)
        return 0;   // the serial line has no send routine
    return -1;
}

// Each hook is optional and replaces its part of the address in the thread's own copy. The link is
// made again even without hooks, with the address unchanged.
void UploadThread::Relink()
{
    const FixedUploadHooks hooks = Hooks();
    if (hooks.relinkHost)
        m_info.m_strTermIP = hooks.relinkHost();
    if (hooks.relinkPort)
        m_info.m_iTermPort = hooks.relinkPort();
    if (hooks.relinkHost || hooks.relinkPort) {
        // Pairs with the acquire in the slot connected in the constructor; it has to come before
        // the signal.
        TsanRelease(this);
        emit TermAddressChanged(m_info.m_strTermIP, m_info.m_iTermPort);
    }
    TerminalLink::Relink(m_info.m_strTermIP, m_info.m_iTermPort);
}

// Sends the same packet until the terminal accepts it; the tries are not counted. The other ways
// out are a finish and a missing transport, both false. With progressKind set, a reply that
// neither accepts nor asks for a repeat also ends the exchange, as true, so a progress text does
// not hold up the data.
bool UploadThread::Exchange(const QByteArray &packet, const Texts &texts, bool finishOnTermination,
                            bool progressKind)
{
    QString text;
    for (;;) {
        if (Finishing())
            return false;
        QByteArray reply;
        const int got = Transfer(packet, reply);
        if (got < 0)
            return false;
        if (got == 1) {
            const int result = FixedFrame::ParseReply(reply.constData(), int(reply.size()), progressKind ? 1 : 0).result;
            if (progressKind)
                UP_TRACE() << QStringLiteral("解析发送上传进度信息的回包的返回值（backValue=%1）!").arg(result);
            if (result == FixedFrame::ReplyAccepted) {
                SendMsg(texts.success);
                return true;
            }
            if (result == FixedFrame::ReplySendAgain) {
                text = texts.resend;
                SendMsg(text);
                continue;
            }
            SendMsg(text);
            if (progressKind)
                return true;
            continue;
        }
        if (Finishing()) {
            SendMsg(texts.termination);
            // The state is already finishing here, so what the call still does is set m_nNextNode
            // back to 0. If it is 0 already, Finish returns at once.
            if (finishOnTermination)
                Finish(false);
            return false;
        }
        // A TCP try without a reply renews the link before the packet goes out again. The short
        // sleep after it keeps a dead line from being tried without pause.
        if (m_info.m_iSendType == CCtrlInfo::kSendTcp)
            Relink();
        SendMsg(texts.resend);
        QThread::msleep(50);
    }
}

QByteArray UploadThread::PackProgressText(const QString &text) { return TerminalFrame::PackTextInfo(text); }

// Sends two heads, the second only after the first is accepted. The packet is built anew for every
// try, because a rename changes info between tries. A false result makes run end the upload before
// any data is sent.
bool UploadThread::SendMyHead(CCtrlInfo &info, CSampleDataList *const lists[5])
{
    // The name as it was at the start. Suffixes are added to it and not to the last try, so "P1"
    // becomes "P1(0)" and then "P1(1)", not "P1(0)(1)".
    const QString hole = info.m_strHoleName;
    int renames = 0;
    if (!PrepareTransport(false))
        return false;
    SendMsg(tr("正在发送文件头数据，请稍等……"));
    for (int kind = 1; kind <= 2; ++kind) {
        for (int tries = 1;; ++tries) {
            if (Finishing())
                return false;
            QByteArray packet, reply;
            FixedFrame::PackHead(packet, kind, info, lists);
            const int got = Transfer(packet, reply);
            if (got < 0)
                return false;
            if (got == 1) {
                const int result = FixedFrame::ParseReply(reply.constData(), int(reply.size()), 0).result;
                if (result == FixedFrame::ReplyAccepted) {
                    SendMsg(tr("发送桩号为“%1”的数据的文件头%2成功!").arg(Pile()).arg(kind));
                    break;
                }
                if (result == FixedFrame::ReplySendAgain) {
                    SendMsg(tr("发送桩号为“%1”的数据的文件头%2失败，重新发送!").arg(Pile()).arg(kind));
                    continue;
                }
                // A rename is taken up only for the first head. The new name goes into info for
                // the next packet, into the cache pack for the messages, and by signal into the
                // live record.
                if (result == FixedFrame::ReplyRenameHole && kind == 1) {
                    info.m_strHoleName = hole + QStringLiteral("(%1)").arg(renames++);
                    SetPile(info.m_strHoleName);
                    TsanRelease(this);
                    emit HoleRenamed(info.m_strHoleName);
                    // The counter includes plain repeats of this head. With rename replies only,
                    // the fifteenth ends the upload, after the name has reached suffix (14).
                    if (tries > 14) {
                        SendMsg(tr("发送桩号为“%1”的数据的文件头%2失败，上传终止!").arg(Pile()).arg(kind));
                        return false;
                    }
                    SendMsg(tr("发送桩号为“%1”的数据的文件头%2失败(流水号不存在或已存在该桩号的文件！)，重新发送!")
                                .arg(Pile())
                                .arg(kind));
                    continue;
                }
                // Any other reply ends the upload without a text here; run reports that the
                // registration failed.
                return false;
            }
            if (Finishing()) {
                if (reply.size() < 25)
                    UP_TRACE() << tr("发送桩号为“%1”的数据的文件头%2失败，上传终止（(recvLen=%3)<25）!")
                                      .arg(Pile())
                                      .arg(kind)
                                      .arg(reply.size());
                return false;
            }
            if (m_info.m_iSendType == CCtrlInfo::kSendTcp)
                Relink();
            SendMsg(tr("发送桩号为“%1”的数据的文件头%2失败，重新发送....!").arg(Pile()).arg(kind));
            QThread::msleep(50);
        }
    }
    return true;
}

// Sends one step's data table. The depth text comes from the first selected section and serves the
// messages, not the packet.
bool UploadThread::SendDataTable(CCtrlInfo &info, CSampleDataList *const lists[5], int node)
{
    if (Finishing())
        return false;
    QByteArray packet;
    const int len = FixedFrame::PackDataTable(packet, info, lists, node);
    const QString depth = DepthText(info, lists, node);
    UP_TRACE() << tr("数据表深度为%1m的数据包的长度为%2字节!").arg(depth).arg(len);
    const QString head = tr("桩号为“%1”的数据表深度为%2m的数据").arg(Pile(), depth);
    // The texts are given in the order accepted, repeated, ended. The last argument lets Exchange
    // call Finish when the upload ends during a try.
    return Exchange(packet,
                    {head + tr("发送成功！"), head + tr("发送失败，重新发送！"), head + tr("发送失败，上传终止！")},
                    true);
}

// Sends one step's waves, section by section and piece by piece, and stops at the first piece that
// fails. The first section not in use ends the step as a success: with 0, 1 and 3 in use, only 0
// and 1 go out.
bool UploadThread::SendWaveData(CCtrlInfo &info, CSampleDataList *const lists[5], int node)
{
    const int pieces = FixedFrame::WavePiecesPerSection(info.m_iWaveLen);
    const QString depth = DepthText(info, lists, node);
    for (int s = 0; s < kSectionCount; ++s) {
        if (!info.ctrlProInfo[s].bUse)
            return true;   // later sections are not sent
        for (int piece = 0; piece < pieces; ++piece) {
            if (Finishing())
                return false;
            QByteArray packet;
            const int len = FixedFrame::PackWaveData(packet, info, lists, node, s, piece);
            UP_TRACE() << tr("波列深度为%1m的第%2剖面第%3个数据包的长度为%4字节!").arg(depth).arg(s).arg(piece + 1).arg(len);
            const QString head = tr("桩号为“%1”的波列深度为%2m的第%3剖面第%4个数据")
                                     .arg(Pile(), depth)
                                     .arg(s)
                                     .arg(piece + 1);
            if (!Exchange(packet,
                          {head + tr("发送成功！"), head + tr("发送失败，重新发送！"), head + tr("发送失败，上传终止！")},
                          true))
                return false;
        }
    }
    return true;
}

// CountAnalysisInfo has to run before the packing, since it stores the criteria in the lists of
// gSampleData; its return value is not needed here. A caller that passed other lists would have
// them packed without these new values.
bool UploadThread::SendCriterionDefect(CCtrlInfo &info, CSampleDataList *const lists[5])
{
    if (Finishing())
        return false;
    UP_TRACE() << tr("计算剖面的声速和声幅的判据开始！");
    CountAnalysisInfo();
    UP_TRACE() << tr("计算剖面的声速和声幅的判据结束！");
    // The system has five sections: one group of places 0..4.
    for (int group = 0; group < 1; ++group) {
        UP_TRACE() << tr("剖面的判据和缺陷数据包打包开始！");
        QByteArray packet;
        FixedFrame::PackCriterionDefect(packet, info, lists, group);
        UP_TRACE() << tr("剖面的判据和缺陷数据包打包结束！");
        const QString head = tr("桩号为“%1”的数据的").arg(Pile()) + (group == 0 ? tr("第1到5") : tr("第6到10"));
        if (!Exchange(packet,
                      {head + tr("剖面的判据和缺陷数据发送成功！"), head + tr("剖面的判据和缺陷数据发送失败，重新发送！"),
                       head + tr("剖面的判据和缺陷数据发送失败，上传终止！")},
                      true))
            return false;
    }
    SendMsg(tr("桩号为“%1”的数据的").arg(Pile()) + tr("判据和缺陷数据包发送完成！"));
    return true;
}

// Draws, cuts up and sends one picture for each section in use. Unlike SendWaveData it skips an
// unused section and goes on to the later ones.
bool UploadThread::SendSegImage(CCtrlInfo &info, CSampleDataList *const lists[5])
{
    for (int s = 0; s < kSectionCount; ++s) {
        if (!info.ctrlProInfo[s].bUse)
            continue;
        if (Finishing())
            return false;
        const QString name = info.ctrlProInfo[s].name;
        QByteArray picture;
        if (!SegWavePicture::DrawSegWaveToPNG(info, lists, s, picture, QStringLiteral("Vantor_UploadSegImage.png"))) {
            SendMsg(tr("桩号为“%1”的数据文件%2剖面波列图绘制失败！").arg(Pile(), name));
            return false;
        }
        if (picture.isEmpty()) {
            SendMsg(tr("打开的波列图文件为空！"));
            return false;
        }
        const int size = FixedFrame::kImagePieceSize;
        // Rounds up, so a rest gets a piece of its own: exactly size bytes make one piece, size +
        // 1 bytes make two. The empty picture was turned away above.
        const int count = int((picture.size() + size - 1) / size);
        for (int i = 0; i < count; ++i) {
            // Counts the pieces before this one. With four pieces the texts run 0, 25, 50 and 75
            // percent, and the 100 percent text follows after the loop.
            const double done = 100.0 * i / count;
            const QString before = tr("正在发送桩号为“%1”的数据文件%2剖面波列图的数据(已完成%3%)，请稍等……")
                                       .arg(Pile(), name, Percent(done));
            SendMsg(before);
            UP_TRACE() << tr("正在发送%1文件剖面%2波列图的数据包(已完成%3%)，请稍等……").arg(Pile(), name, Percent(done));
            QByteArray packet;
            FixedFrame::PackImagePiece(packet, info, lists, s, picture, size, size, i);
            const QString head = tr("桩号为“%1”的数据文件%2剖面波列图的数据").arg(Pile(), name);
            if (!Exchange(packet,
                          {head + tr("发送成功(已完成%1%)！").arg(Percent(done)),
                           head + tr("发送失败(还有%1%未完成)，重新发送！").arg(Percent(100.0 - done)),
                           head + tr("发送失败(还有%1%未完成)，上传终止！").arg(Percent(100.0 - done))},
                          true))
                return false;
        }
        SendMsg(tr("桩号为“%1”的数据文件%2剖面波列图的数据发送成功(已完成100%)！").arg(Pile(), name));
    }
    return true;
}

bool UploadThread::SendEndData(CCtrlInfo &info, CSampleDataList *const lists[5])
{
    if (Finishing())
        return false;
    SendMsg(tr("正在发送结束数据，请稍等……"));
    QByteArray packet;
    const int len = FixedFrame::PackEndData(packet, info, lists);
    UP_TRACE() << tr("结束包的长度为%1字节!").arg(len);
    // The last argument is false, so Exchange does not call Finish, which itself calls this
    // method.
    const bool ok = Exchange(packet,
                             {tr("发送桩号为“%1”的结束数据成功！").arg(Pile()),
                              tr("发送桩号为“%1”的结束数据失败，重新发送结束数据！").arg(Pile()),
                              tr("发送桩号为“%1”的结束数据失败，上传终止！").arg(Pile())},
                             false);
    if (ok)
        SendMsg(tr(kHint));
    return ok;
}

bool UploadThread::SendAllWaveData(CCtrlInfo &info, CSampleDataList *const lists[5])
{
    // The count is taken once, from the first selected section, and rules the whole loop. Steps
    // added while it runs are not sent by this call.
    const int total = FirstSectionNodes(info, lists);
    for (int j = 0; j < total; ++j) {
        if (!SendWaveData(info, lists, j)) {
            if (UploadLog::tracing())
                SendMsg(tr("发送波列数据包中途失败(dataPointTotal=%1;j=%2)！").arg(total).arg(j));
            return false;
        }
    }
    SendMsg(tr("桩号为“%1”的数据的波列数据包发送完成！").arg(Pile()));
    return true;
}

bool UploadThread::SendAllDataTable(CCtrlInfo &info, CSampleDataList *const lists[5])
{
    const int total = FirstSectionNodes(info, lists);
    for (int j = 0; j < total; ++j) {
        if (!SendDataTable(info, lists, j)) {
            // The text with the step number appears only while tracing; the return value carries
            // the failure in either case.
            if (UploadLog::tracing())
                SendMsg(tr("发送数据表数据包中途失败(dataPointTotal=%1;j=%2)！").arg(total).arg(j));
            return false;
        }
    }
    SendMsg(tr("桩号为“%1”的数据的数据表发送完成！").arg(Pile()));
    return true;
}

// Goes through Exchange as a progress text: the reply is parsed as that kind, and an answer that
// is neither acceptance nor a repeat request still counts as done.
bool UploadThread::SendProgressInfo(const QString &text)
{
    if (Finishing())
        return false;
    return Exchange(PackProgressText(text),
                    {tr("发送桩号为“%1”的数据上传进度信息成功！").arg(Pile()),
                     tr("发送桩号为“%1”的数据上传进度信息失败，重新发送！").arg(Pile()),
                     tr("发送桩号为“%1”的数据上传进度信息失败，上传终止！").arg(Pile())},
                    true, true);
}

// Starts the loop only from the idle state, and fills the fields the loop reads before the thread
// starts. A false result means that no new loop was started.
bool UploadThread::StartUpload()
{
    if (isRunning())
        return false;
    // A loop that ran before has ended: its last work is ordered before the new copy of the record.
    TsanAcquire(this);
    SendMsg(tr("已开始上传！"));
    if (Apply(FixedUpload::Event::Start) != FixedUpload::State::Idle)
        return false;
    m_bFinishAtEnd = false;
    m_nNextNode = 0;
    // The loop works on its own copy, so later changes to the live record do not reach it. A new
    // address or hole name goes the other way, by signal.
    m_info = CopyLiveRecord();
    if (!PrepareTransport(true)) {
        // No loop will run and report its end, so the state has to be told here that the start
        // came to nothing.
        Apply(FixedUpload::Event::TransportFailed);
        return false;
    }
    start(QThread::InheritPriority);
    return true;
}

void UploadThread::Finish(bool bSendEndPack)
{
    UP_TRACE() << "UploadThread::Finish()//结束线程-------------";
    // Nothing is left to do once the upload is ending and the step counter is back at 0. This also
    // stops repeated calls from sending closing packets.
    if (Finishing() && m_nNextNode == 0)
        return;
    // The closing packets go out before the Finish event, because the send methods give up as soon
    // as Finishing() is true.
    if (bSendEndPack) {
        if (gCtrlInfo.m_bUpload6)
            SendCriterionDefect(gCtrlInfo, gSampleData);
        if (gCtrlInfo.m_bUpload7)
            SendSegImage(gCtrlInfo, gSampleData);
        SendEndData(gCtrlInfo, gSampleData);
    }
    Apply(FixedUpload::Event::Finish);
    UP_TRACE() << QStringLiteral("UploadThread::Finish()//结束线程----uploadIsFinish = %1---------").arg(1);
    m_nNextNode = 0;
}

// Sends one step per pass, so that run can look at the state between steps. The last step is kept
// for the pass that also closes the file, which needs m_bFinishAtEnd. With five steps n is 4:
// passes 0 to 3 send a data table each, and pass 4, with the flag set, sends the last table, the
// criteria, the pictures and the end packet.
void UploadThread::OpenFilePass()
{
    UP_TRACE() << "UploadThread    打开文件的上传";
    // Index of the last step, not the count; an empty list gives 0 as well, hence the test for n >
    // 0 below. The count is read anew on each pass, since a list may grow.
    const int n = std::max(FirstSectionNodes(m_info, gSampleData) - 1, 0);
    const int k = m_nNextNode;
    if (k < n || (k == n && n > 0 && m_bFinishAtEnd)) {
        if (m_info.m_bUpload6 && !SendDataTable(m_info, gSampleData, k))
            Apply(FixedUpload::Event::Finish);
        if (m_bFinishAtEnd && k == n) {
            // A failure only sets the finishing state. The calls after it need no test of their
            // own, as they look at that state before they send.
            if (m_info.m_bUpload6 && !SendCriterionDefect(m_info, gSampleData))
                Apply(FixedUpload::Event::Finish);
            if (!SendSegImage(m_info, gSampleData))
                Apply(FixedUpload::Event::Finish);
            if (!SendEndData(m_info, gSampleData))
                Apply(FixedUpload::Event::Finish);
            // Comes after the end packet, whose messages still name the pile.
            SetPile(QString::fromUtf8(kNoPile));
            Apply(FixedUpload::Event::Finish);
        }
        m_nNextNode = k + 1;
    } else {
        m_nNextNode = n + 1;
    }
    UP_TRACE() << QStringLiteral("UploadThread    run--msleep(50)...uploadIsFinish=%1...").arg(int(Finishing()));
    QThread::msleep(10);
}

// Handles at most one cached packet per pass: open a file if none is loaded, copy the current
// packet out, send it, act on the reply. The sending uses the copy with the cache lock released,
// so a slow terminal does not block the cache writer.
void UploadThread::CachePass()
{
    OpenNextCacheFile();
    CachePacket packet;
    if (!TakeCurrentPacket(packet) || Finishing())
        return;
    QByteArray reply;
    const int got = SendCachePacket(packet, reply);
    TakeCacheReply(packet, got, reply);
}

void UploadThread::OpenNextCacheFile()
{
    QMutex *lock = CacheLock();
    {
        QMutexLocker l(lock);
        // Packets in the pack mean that a file is still being sent, so no other file is opened.
        if (!uploadPack.dataPack.isEmpty())
            return;
    }
    SendMsg(tr(kHint));
    QFileInfoList files;
    if (gBackService)
        gBackService->OnGetFileList(files);
    if (!files.isEmpty() && gBackService) {
        UP_TRACE() << "UploadThread---打开新的PDA文件-----------------------";
        int count;
        QString pile;
        {
            QMutexLocker l(lock);
            // The old pack is emptied before the new file's details go in; ReadCacheFile then
            // fills it.
            uploadPack.Clear();
            uploadPack.uploadFileInfo = files.last();
        }
        // The read takes the cache lock itself.
        gBackService->ReadCacheFile(uploadPack);
        {
            QMutexLocker l(lock);
            // The pile name comes from the packets just read, so this has to follow the read.
            // Count and name are copied under the lock and signalled after it is released.
            uploadPack.pileNo = PileOfPack(uploadPack);
            count = int(uploadPack.dataPack.size());
            pile = uploadPack.pileNo;
        }
        emit SetDoubleProgressInitSub(count, pile);
    }
    UP_TRACE() << "UploadThread    run--msleep(2000)......";
    emit SetDoubleProgressValueMain(int(files.size()));
    QCoreApplication::processEvents();
    // Spaces out the directory listings when no file is waiting; a finish cuts the wait short.
    Nap(m_iCacheListWaitMs);
}

// Takes everything one pass needs into packet, so that the later steps do not have to read the
// pack again. False means there is nothing to send now, either because the pack is empty or
// because all its packets are acknowledged.
bool UploadThread::TakeCurrentPacket(CachePacket &packet) const
{
    // The live record's lock first, on its own: never both at once.
    const TestUnderWay test = TakeTestUnderWay();
    packet.holeDepth = test.holeDepth;
    packet.step = test.step;
    QMutexLocker l(CacheLock());
    packet.index = uploadPack.curPackIndex;
    packet.count = int(uploadPack.dataPack.size());
    if (packet.index < 0 || packet.index >= packet.count)
        return false;
    packet.bytes = uploadPack.dataPack[packet.index].bytes;
    // True when the file belongs to the test last named in the live record. Such a file may still
    // grow, which changes both the percentage and the decision to delete it.
    packet.current = uploadPack.uploadFileInfo.completeBaseName() == test.lastName;
    packet.stillCaching = !m_cacheData.dataPack.isEmpty();
    packet.pile = uploadPack.pileNo;
    packet.path = uploadPack.uploadFileInfo.absoluteFilePath();
    return true;
}

int UploadThread::SendCachePacket(const CachePacket &packet, QByteArray &reply)
{
    int got = Transfer(packet.bytes, reply);
    // A missing transport is reported and then treated like a lost reply, so TakeCacheReply
    // handles both in one branch.
    if (got < 0) {
        SendMsg(tr("连接失败！"));
        got = 0;
    }
    // The count cannot be 0 here, because TakeCurrentPacket lets through only an index below it.
    double percent = 100.0 * packet.index / packet.count;
    if (packet.current && packet.stillCaching) {
        // The packet count of a growing file says little about its final size, so the hole depth
        // and step give an estimate. A depth of 50 and a step of 250 give 1000 * 50 / 250 + 5 =
        // 205, and index 41 then shows 20.00. The bound of 1 avoids a division by zero, and the
        // cap keeps the figure from passing the share of steps recorded so far.
        const double estimate = 1000.0 * packet.holeDepth / std::max(packet.step, 1) + 5;
        const double cap = 100.0 * FirstSectionNodes(m_info, gSampleData) / estimate;
        percent = std::min(100.0 * packet.index / estimate, cap);
    }
    SendMsg(tr("桩号为“") + packet.pile + tr("”的数据已发送%1%……").arg(Percent(percent)));
    return got;
}

// Moves on only when the terminal has accepted the packet. On every other outcome the pack is left
// as it is, so the next pass takes the same packet again.
void UploadThread::TakeCacheReply(const CachePacket &packet, int got, const QByteArray &reply)
{
    const int type = m_info.m_iSendType;
    if (got != 1) {
        if (type == CCtrlInfo::kSendSerial) {
            SendMsg(tr("发送数据失败，请检查蓝牙与WF的连接！"));
        } else if (type == CCtrlInfo::kSendTcp) {
            Relink();
            // The user is told only if the line is still down after the new link attempt.
            if (TerminalLink::State() != CMySock::kStateConnected)
                SendMsg(tr("发送数据失败，请检查Wi-Fi连接！"));
        }
        return;
    }
    const int result = FixedFrame::ParseReply(reply.constData(), int(reply.size()), 0).result;
    if (result == FixedFrame::ReplySendAgain) {
        SendMsg(tr("解析确认失败，重新发送！"));
        return;
    }
    if (result != FixedFrame::ReplyAccepted)
        return;   // sent again on the next pass
    const QByteArray &bytes = packet.bytes;
    const bool endPacket = bytes.size() > FixedFrame::kOffType
                           && quint8(bytes[FixedFrame::kOffType]) == FixedFrame::kTypeEnd;
    const int acknowledged = packet.index + 1;
    QMutex *lock = CacheLock();
    // A file is done at its end packet, or at its last packet if it is not the current test's. For
    // the current test, index 9 of 10 only moves the index to 10; TakeCurrentPacket then finds
    // nothing until more packets arrive.
    if (endPacket || (packet.index == packet.count - 1 && !packet.current)) {
        SendMsg(tr("桩号为“") + packet.pile + tr("”的数据已发送%100.00……"));
        UP_TRACE() << "UploadThread---清除已上传完成的PDA文件-----------------------";
        if (QFile::remove(packet.path))
            UP_TRACE() << QStringLiteral("UploadThread---清除已上传完成的PDA文件 “") + packet.path
                              + QStringLiteral("” 成功-----------------------");
        QMutexLocker l(lock);
        // The empty pack makes the next pass look for another file. The name and the acknowledged
        // count are set after Clear, so that it cannot wipe them.
        uploadPack.Clear();
        uploadPack.pileNo = QString::fromUtf8(kNoPile);
        uploadPack.lastAckIndex = acknowledged;
    } else {
        // The file's index names the next packet to send, so a later start resumes after the last
        // acknowledged one.
        {
            QMutexLocker l(lock);
            uploadPack.curPackIndex = acknowledged;
            uploadPack.lastAckIndex = acknowledged;
        }
        if (gBackService)
            gBackService->WriteCacheIndex(uploadPack);
    }
    emit SetDoubleProgressValueSub(acknowledged);
}

// Sets the pause between cached packets. Without a test under way it is a few milliseconds. During
// a test it first waits for the leak decision, for about 30 seconds at most (300 times 100 ms),
// and then naps for a second unless the run state belongs to one of two families.
void UploadThread::CachePacing()
{
    const FixedUploadHooks hooks = Hooks();
    if (hooks.testUnderWay && hooks.testUnderWay()) {
        // Without a leakDecided hook the wait is skipped altogether. Events are processed on every
        // turn, and a finish ends the wait early.
        for (int i = 0; i < 300 && hooks.leakDecided && !hooks.leakDecided() && !Finishing(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(100);
        }
        const quint32 family = RunFamily(GetRunState());
        if (family == RUN_READY || family == 0xF3000000u)
            return;
        UP_TRACE() << QStringLiteral("UploadThread    run--msleep(ctrlProInfo[1].delay=%1)......")
                          .arg(double(m_info.ctrlProInfo[1].delay));
        Nap(1000);
        return;
    }
    UP_TRACE() << "UploadThread    run--msleep(10)......";
    QThread::msleep(5);
}

void UploadThread::run()
{
    SendMsg(tr("准备上传数据！"));
    Apply(FixedUpload::Event::LoopBegun);
    m_nNextNode = 0;
    // Only an open file needs the heads sent here. If they fail, the finishing state keeps the
    // loop below from making a single pass.
    if (m_info.isUploadInOpenFile && !SendMyHead(m_info, gSampleData)) {
        Apply(FixedUpload::Event::Finish);
        SendMsg(tr("注册包发送失败，不能继续上传！"), 2);
    }
    while (!Finishing()) {
        // A hold asked during the last pass takes effect here.
        Apply(FixedUpload::Event::Hold);
        // Holds until an event from another thread changes the state; nothing inside this loop
        // does.
        while (m_state.load() == FixedUpload::State::Paused) {
            UP_TRACE() << "UploadThread    上传缓存文件的线程暂停中......";
            QThread::msleep(200);
        }
        // The pause may have ended through a finish, and without this test one more pass would
        // begin.
        if (Finishing())
            break;
        if (m_info.isUploadInOpenFile) {
            OpenFilePass();
        } else {
            CachePass();
            CachePacing();
        }
    }
    SendMsg(tr("已结束上传！"));
    UP_TRACE() << "UploadThread    run--已结束上传！......";
    emit SetProgressState(2);
    // Given after the closing text and the progress signal, so the state does not show the loop as
    // ended while these are still to come. StartUpload also asks isRunning(), so a restart has to
    // wait for the thread itself to be over.
    Apply(FixedUpload::Event::LoopEnded);
    SendMsg(tr(kHint));
    // Whoever waits for this thread's end sees everything it did.
    TsanRelease(this);
}
