/*
 * Turns the cable depth typed by the operator into a corrected pulley diameter, or into a message
 * saying why it is refused. Both checks test the text first, then the counted depth they divide
 * by, then the result, and return at the first failure. The host callbacks and the depth feed are
 * single process-wide objects.
 */
#include "setup/WheelAmend.h"

#include "core/Globals.h"

#include <QCoreApplication>

#include <cmath>

namespace WheelAmend {
namespace {
Host &TheHost()
{
    static Host host;
    return host;
}

// Without a translation Qt hands back the source text, so the Chinese shows as it stands.
QString Text(const char *chinese, const char *english)
{
    return gLanguage == 1 ? QString::fromLatin1(english)
                          : QCoreApplication::translate("CDlgWheelDiameterAmend", chinese);
}

QString EmptyMessage() { return Text("电缆显示深度为空，请输入！", "The input is empty, please input again!"); }

QString NoCountMessage()
{
    return Text("编码器深度尚未获得，请先开始修正并提升探头！",
                "No encoder depth yet: start the correction and lift the probe first!");
}

QString BadResultMessage(double mm)
{
    return (gLanguage == 1 ? QStringLiteral("The corrected pulley diameter would be %1 mm: please check the cable depth!")
                           : QCoreApplication::translate("CDlgWheelDiameterAmend", "修正后的滑轮直径为%1mm，不合理，请检查电缆显示深度！"))
        .arg(mm, 0, 'f', 1);
}
} // namespace

void SetHost(const Host &host) { TheHost() = host; }
const Host &GetHost() { return TheHost(); }

Feed *Feed::Instance()
{
    static Feed *feed = new Feed;
    return feed;
}

QString ShownDepth(int depthMode, float topElevationM, float depthCm)
{
    // The depth counts down from the top: 100 m and 250 cm show 97.50.
    if (depthMode == 0)
        return QStringLiteral("%1").arg(double(topElevationM) + double(depthCm) / -100.0, 0, 'f', 2);
    if (depthMode == 1)
        return QStringLiteral("%1").arg(double(depthCm) / 100.0, 0, 'f', 2);
    return QString();
}

double CorrectedPulley(double pulleyMm, double cableMm, double cableDepthM, double countedDepthM)
{
    // The cable's centre runs on a circle of P + C: 100 mm and 10 mm, with 9 m of cable for 10 m
    // counted, give 110 x 0.9 - 10 = 89 mm. The caller must rule out a zero counted depth.
    return (pulleyMm + cableMm) * cableDepthM / countedDepthM - cableMm;
}

BeforeTest CheckBeforeTest(const QString &cableText, bool counted, float countedDepthM, float pulleyMm, float cableMm)
{
    BeforeTest r;
    if (cableText.isEmpty()) {
        r.message = EmptyMessage();
        return r;
    }
    // Written as a negated comparison so that NaN is refused too.
    if (!counted || !(countedDepthM > 0.0001f)) {
        r.message = NoCountMessage();
        return r;
    }
    // Text that is no number reads as 0, which gives minus the cable diameter and is refused
    // below.
    const float cable = cableText.toFloat();
    const double pulley = CorrectedPulley(pulleyMm, cableMm, cable, countedDepthM);
    if (!(pulley > 0.0)) {
        r.message = BadResultMessage(pulley);
        return r;
    }
    r.ratio = (countedDepthM - cable) / countedDepthM;
    return r;
}

InRunning CheckInRunning(const QString &cableText, bool counted, float countedDepthM, float pileLengthM, float wheelD,
                         float cableD)
{
    InRunning r;
    if (cableText.isEmpty()) {
        r.message = EmptyMessage();
        return r;
    }
    const float m = cableText.toFloat();
    if (!(m > 0.0f && m < pileLengthM)) {
        r.message = (gLanguage == 1 ? QStringLiteral("Cable shows depth input is wrong, please input (greater than zero and less than %1).")
                                    : QCoreApplication::translate("CDlgWheelDiameterAmendInRunning",
                                                                  "电缆显示深度输入有误，请输入(大于零且小于%1)！"))
                        .arg(double(pileLengthM), 0, 'f', 2);
        return r;
    }
    if (!counted || !(std::fabs(countedDepthM) > 0.0001f)) {
        r.message = NoCountMessage();
        return r;
    }
    const float q = m / countedDepthM;
    r.w1 = (wheelD + cableD) * q - cableD;
    r.w2 = int(r.w1 * q);
    // The cast cuts the fraction, so w2 can be 0 while w1 is still positive; the message then
    // names w2, the value that failed.
    if (!(r.w1 > 0.0f) || r.w2 <= 0) {
        r.message = BadResultMessage(r.w2 <= 0 && r.w1 > 0.0f ? double(r.w2) : double(r.w1));
        return r;
    }
    r.change = true;
    return r;
}

} // namespace WheelAmend
