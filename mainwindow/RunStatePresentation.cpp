/*
 * Turns a run-state word into the main window's button captions and enables, and works out the
 * progress bar's look and the gain step. The word's upper 16 bits name a family and its lower 16
 * hold a sub-state, in which bit 0x4 means paused. No function keeps state between calls;
 * StepGainValue alone changes its argument.
 */
#include "mainwindow/RunStatePresentation.h"

#include <QtGlobal>
#include <cmath>

namespace RunStatePresentation {

namespace {
// QT_TRANSLATE_NOOP only marks a text for the "Dialog" context and yields it untranslated, so
// whoever shows a caption has to translate it in that context.
const char *const kNew = QT_TRANSLATE_NOOP("Dialog", "新存(&N)");
const char *const kSample = QT_TRANSLATE_NOOP("Dialog", "采样(&S)");
const char *const kPause = QT_TRANSLATE_NOOP("Dialog", "暂停(&P)");
const char *const kMove = QT_TRANSLATE_NOOP("Dialog", "移点(&M)");
const char *const kResample = QT_TRANSLATE_NOOP("Dialog", "重采(&R)");
const char *const kFinish = QT_TRANSLATE_NOOP("Dialog", "测试完成(&W)");
const char *const kAuto = QT_TRANSLATE_NOOP("Dialog", "自动(&Z)");
const char *const kFixed = QT_TRANSLATE_NOOP("Dialog", "固定");
} // namespace

// A field that no case sets stays empty, and an unknown family leaves all four empty. Word
// 0xF7000004 splits into family 0xF700 and sub-state 4, which is paused: finish, sample and
// resample, with the fix caption untouched.
Captions CaptionsFor(quint32 word)
{
    const quint32 family = word >> 16;
    const quint32 sub = word & 0xFFFF;
    const bool paused = sub & 0x4;
    Captions c;
    switch (family) {
    case 0xABCD:
    case 0xABFF:
        c.newText = kNew;
        c.sample = kSample;
        c.move = kMove;
        break;
    case 0xF000:
        c.newText = kNew;
        c.sample = kSample;
        break;
    case 0xF600:
        c.sample = paused ? kSample : kPause;
        break;
    case 0xF700:
        c.newText = kFinish;
        c.sample = paused ? kSample : kPause;
        c.move = paused ? kResample : kMove;
        break;
    case 0xFA00:
        c.newText = kFinish;
        c.sample = paused ? kSample : kPause;
        c.move = paused ? kResample : kMove;
        c.fix = kAuto;
        break;
    case 0xFC00:
        // This family compares the whole low digit, not just the pause bit: sub-state 1 sets no
        // caption here, though EnablesFor gives it the same row as 0.
        if ((sub & 0xF) == 0 || (sub & 0xF) == 4) {
            const bool p = (sub & 0xF) == 4;
            c.newText = kFinish;
            c.sample = p ? kSample : kPause;
            c.move = p ? kResample : kMove;
            c.fix = kFixed;
        }
        break;
    default:
        break;
    }
    return c;
}

bool Enables::operator==(const Enables &o) const
{
    return set == o.set && sample == o.sample && save == o.save && modal == o.modal && adjust == o.adjust
           && fixAuto == o.fixAuto && pre == o.pre && next == o.next && open == o.open && analysis == o.analysis
           && file == o.file && move == o.move;
}

std::optional<Enables> EnablesFor(quint32 word)
{
    const quint32 family = word >> 16;
    const quint32 sub = word & 0xFFFF;
    const bool paused = sub & 0x4;
    switch (family) {
    // The rows are filled by position, so reordering the fields of Enables would silently shift
    // these values to other buttons.
    case 0xF000: return Enables{1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 0};
    case 0xF400: return Enables{0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0};
    case 0xF600:
        return paused ? Enables{1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 0} : Enables{0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    case 0xF700:
        return paused ? Enables{0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1} : Enables{0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    case 0xFA00:
        return paused ? Enables{0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1} : Enables{0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    case 0xFC00:
        if ((sub & 0xF) == 0 || (sub & 0xF) == 1)
            return Enables{0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
        if ((sub & 0xF) == 4)
            return Enables{0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1};
        return std::nullopt;
    case 0xABCD: return Enables{1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 0};
    case 0xABFF: return Enables{1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0};
    default: return std::nullopt;
    }
}

Progress ProgressFor(int value)
{
    // 59 gives green and bar 5, 60 yellow and 6, 80 red and 8. A negative value is red too, and
    // nothing limits the bar to 10.
    const double r = value / 100.0;
    const char *colour = (r >= 0.0 && r < 0.6) ? "#00FF00" : (r >= 0.6 && r < 0.8) ? "#FFFF00" : "#FF0000";
    return {int(std::trunc(r * 10)),
            QStringLiteral("QProgressBar::chunk {background-color: %1;height:7px;margin:0.1px;}").arg(QLatin1String(colour))};
}

bool StepGainValue(int &gain, bool up)
{
    // The return right after the change matters: going on, the upward loop would match the new
    // value at the next entry and run to the end. A gain of 20 becomes 40, 8000 returns false, and
    // 3 stays 3 but returns true.
    if (up) {
        for (int i = 0; i < 13; ++i)
            if (kGainTable[i] == gain) {
                if (i == 12)
                    return false;
                gain = kGainTable[i + 1];
                return true;
            }
    } else {
        for (int i = 12; i >= 0; --i)
            if (kGainTable[i] == gain) {
                if (i == 0)
                    return false;
                gain = kGainTable[i - 1];
                return true;
            }
    }
    return true;
}

} // namespace RunStatePresentation
