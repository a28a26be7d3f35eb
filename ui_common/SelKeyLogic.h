#pragma once
// The choice pad's rules without a widget: where item N sits in the 4 x 4 grid, which buttons an
// update leaves enabled, and when the sixteenth button cancels.
#include <QPoint>
#include <QString>

namespace SelKey {
constexpr int kItems = 16;
constexpr int kChoiceItems = 15;

// Item N (1..16) is numbered down the columns: row (N-1)%4, column (N-1)/4. x() is the column.
inline QPoint cell(int n) { return QPoint((n - 1) / 4, (n - 1) % 4); }

// After an update, a button of items 1..15 stays enabled only if it was enabled, its item is not empty
// and its flag is set: an update never enables a button again.
inline bool staysEnabled(bool wasEnabled, const QString &item, bool flag)
{
    return wasEnabled && !item.isEmpty() && flag;
}

// The sixteenth item cancels when it holds either Cancel text, whatever the language.
bool isCancelText(const QString &item16);

// The Cancel text item 16 starts with.
QString cancelText(bool english);
} // namespace SelKey
