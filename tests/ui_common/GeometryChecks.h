#pragma once
// Geometry checks of a screen as the operator sees it: the controls a finger touches (visible
// buttons, check boxes, radio buttons, combo boxes and fields of a top-level widget) inside the
// screen and their parents, none over another, at least finger size in the smaller side, their text
// whole (the text's width in the widget's font, with its icon, inside the area the style leaves for
// it), and no Chinese left on an English screen; also where the pictures go and how two differ. Every check returns the failures, each naming its
// widget, so a test reports all of them at once:
//     const QStringList f = GeometryChecks::check(window, {});
//     QVERIFY2(f.isEmpty(), qPrintable(f.join('\n')));
// Widgets only; no project code.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QWidget>

#include <cstring>

namespace GeometryChecks {

struct Options
{
    int minTouch = 40;       // smallest side of every touch target, px
    bool english = false;    // no Chinese in any visible text
    bool wholeSizeHint = false;   // also: every captioned button at least as large as it asks to be
    QRect screen;            // empty: the primary screen
};

// Where a screen test leaves its pictures: $PILE_TEST_OUTPUT/<area>/<screen width>x<height>.
inline QString pictureFolder(const QString &area)
{
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    const QString dir = QStringLiteral("%1/%2/%3x%4").arg(qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()), area)
                            .arg(s.width()).arg(s.height());
    QDir().mkpath(dir);
    return dir;
}

// Pixels that differ between two pictures, over the part both cover.
inline int differingPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y)
        for (int x = 0; x < qMin(a.width(), b.width()); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Rows of r in which two pictures differ (a trace spreads over many, a flat line over one or two).
inline int differingRows(const QImage &a, const QImage &b, const QRect &r)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    const QRect in = r & x.rect() & y.rect();
    int n = 0;
    for (int row = in.top(); row <= in.bottom(); ++row)
        n += std::memcmp(x.constScanLine(row) + 4 * in.left(), y.constScanLine(row) + 4 * in.left(),
                         size_t(4 * in.width())) != 0 ? 1 : 0;
    return n;
}

// Chinese (and the full-width forms around it) in a text. The full-width colon is the design's own
// in the English prompts ("The input value is：") and the ideographic blank shows nothing; neither
// counts.
inline bool hasChinese(const QString &text)
{
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == 0xFF1A || u == 0x3000)   // and a blank is no Chinese to see
            continue;
        if ((u >= 0x3000 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// A caption as drawn: "&&" is one ampersand, a single '&' marks the mnemonic and is not drawn.
inline QString shownText(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The text a widget shows (a combo box: all its entries).
inline QString textOf(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    if (auto *c = qobject_cast<const QComboBox *>(w)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items.join(QLatin1Char(' '));
    }
    return QString();
}

// How a failure names a widget: its object name, else its class and text.
inline QString nameOf(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()),
                                           shownText(textOf(w)).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

inline QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A widget's rectangle in its top-level widget's coordinates.
inline QRect rectIn(const QWidget *w, const QWidget *top) { return QRect(w->mapTo(top, QPoint(0, 0)), w->size()); }

inline bool isTouchTarget(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QLineEdit *>(w);
}

// The controls an operator touches under a widget (itself included), as a table.
inline QList<QWidget *> touchTargets(QWidget *root, const QWidget *top = nullptr)
{
    if (!top)
        top = root->window();
    QList<QWidget *> out;
    if (isTouchTarget(root) && root->isVisibleTo(top))
        out << root;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (w->isVisibleTo(top) && isTouchTarget(w))
            out << w;
    }
    return out;
}

// The width and height the widget's text needs and the area its style leaves for it; false when
// the widget shows no text to measure (a field, an empty caption).
inline bool textRoom(QWidget *w, QSize *needed, QRect *room)
{
    const QFontMetrics fm(w->font());
    auto measure = [&](const QString &text) {
        int width = 0;
        const QStringList lines = shownText(text).split(QLatin1Char('\n'));
        for (const QString &line : lines)
            width = qMax(width, fm.horizontalAdvance(line));
        return QSize(width, int(lines.size()) * fm.height());
    };
    // A caption beside its icon (the styles leave 4 px between them).
    auto beside = [&](const QAbstractButton *b) {
        const QSize text = measure(b->text());
        if (b->icon().isNull())
            return text;
        const QSize icon = b->icon().actualSize(b->iconSize());
        return QSize(text.width() + icon.width() + 4, qMax(text.height(), icon.height()));
    };
    if (auto *t = qobject_cast<QToolButton *>(w)) {
        if (t->text().isEmpty() || t->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return false;
        QSize text = t->toolButtonStyle() == Qt::ToolButtonTextBesideIcon ? beside(t) : measure(t->text());
        if (t->toolButtonStyle() == Qt::ToolButtonTextUnderIcon && !t->icon().isNull()) {
            const QSize icon = t->icon().actualSize(t->iconSize());
            text = QSize(qMax(text.width(), icon.width()), text.height() + icon.height());
        }
        QStyleOptionToolButton opt;
        opt.initFrom(t);
        const int frame = t->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, t);
        *needed = text;
        *room = t->rect().adjusted(frame, frame, -frame, -frame);
        return true;
    }
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        if (b->text().isEmpty())
            return false;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        *needed = beside(b);
        *room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        return true;
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        const bool radio = qobject_cast<QRadioButton *>(w) != nullptr;
        if (b->text().isEmpty() || (!radio && !qobject_cast<QCheckBox *>(w)))
            return false;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        *needed = beside(b);
        *room = b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                           &opt, b);
        return true;
    }
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->currentText().isEmpty())
            return false;
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.currentText = c->currentText();
        *needed = measure(c->currentText());
        *room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        return true;
    }
    return false;
}

// Every target inside the screen, its top-level widget and its parent; at least minTouch in its
// smaller side; its text whole; no two targets over each other (a target inside another, such as a
// combo box's field, excepted).
inline QStringList checkTargets(const QList<QWidget *> &targets, QWidget *top, const Options &options = {})
{
    QStringList failures;
    const QRect screen = options.screen.isEmpty() ? QGuiApplication::primaryScreen()->geometry() : options.screen;
    const QPoint origin = top->mapToGlobal(QPoint(0, 0));
    for (QWidget *w : targets) {
        const QString name = nameOf(w);
        const QRect r = rectIn(w, top);
        if (!screen.contains(r.translated(origin)))
            failures << QStringLiteral("%1 (%2) outside the screen %3").arg(name, describe(r.translated(origin)),
                                                                             describe(screen));
        if (!top->rect().contains(r))
            failures << QStringLiteral("%1 (%2) outside its window").arg(name, describe(r));
        else if (w->parentWidget() && w != top && !w->parentWidget()->rect().contains(w->geometry()))
            failures << QStringLiteral("%1 (%2) cut by its parent %3").arg(name, describe(w->geometry()),
                                                                           nameOf(w->parentWidget()));
        if (qMin(r.width(), r.height()) < options.minTouch)
            failures << QStringLiteral("%1 is %2x%3, under %4 px").arg(name).arg(r.width()).arg(r.height())
                            .arg(options.minTouch);
        QSize needed;
        QRect room;
        if (textRoom(w, &needed, &room) && (needed.width() > room.width() || needed.height() > room.height()))
            failures << QStringLiteral("%1 cuts its text \"%2\": needs %3x%4, has %5x%6 of its %7x%8")
                            .arg(name, shownText(textOf(w)).replace(QLatin1Char('\n'), QLatin1Char('|')))
                            .arg(needed.width()).arg(needed.height()).arg(room.width()).arg(room.height())
                            .arg(r.width()).arg(r.height());
        if (options.wholeSizeHint && qobject_cast<QAbstractButton *>(w) && !textOf(w).isEmpty()
            && (w->sizeHint().width() > r.width() || w->minimumSizeHint().height() > r.height()))
            failures << QStringLiteral("%1 smaller than it asks: wants %2x%3, has %4x%5").arg(name)
                            .arg(w->sizeHint().width()).arg(w->minimumSizeHint().height())
                            .arg(r.width()).arg(r.height());
    }
    for (int i = 0; i < targets.size(); ++i) {
        for (int j = i + 1; j < targets.size(); ++j) {
            QWidget *a = targets[i];
            QWidget *b = targets[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            if (rectIn(a, top).intersects(rectIn(b, top)))
                failures << QStringLiteral("%1 (%2) overlaps %3 (%4)").arg(nameOf(a), describe(rectIn(a, top)),
                                                                          nameOf(b), describe(rectIn(b, top)));
        }
    }
    if (options.english) {
        for (QWidget *w : targets) {
            if (hasChinese(textOf(w)))
                failures << QStringLiteral("%1 shows Chinese on the English screen: %2").arg(nameOf(w), textOf(w));
        }
    }
    return failures;
}

// Labels (not word-wrapped) wide enough for their text, group titles whole and clear of the group's
// own controls, and, on an English screen, no Chinese in any visible label or title.
inline QStringList checkLabelsAndTitles(QWidget *root, const Options &options = {})
{
    QStringList failures;
    const QWidget *top = root->window();
    for (QLabel *l : root->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(top))
            continue;
        if (!l->wordWrap() && l->sizeHint().width() > l->width())
            failures << QStringLiteral("label %1 cut: wants %2 px, has %3").arg(nameOf(l)).arg(l->sizeHint().width())
                            .arg(l->width());
        if (options.english && hasChinese(l->text()))
            failures << QStringLiteral("label %1 shows Chinese on the English screen: %2").arg(nameOf(l), l->text());
    }
    for (QGroupBox *g : root->findChildren<QGroupBox *>()) {
        if (!g->isVisibleTo(top))
            continue;
        if (options.english && hasChinese(g->title()))
            failures << QStringLiteral("group %1 shows Chinese on the English screen: %2").arg(nameOf(g), g->title());
        if (g->title().isEmpty())
            continue;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel;
        opt.lineWidth = 1;
        const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        if (title.width() < g->fontMetrics().horizontalAdvance(g->title()))
            failures << QStringLiteral("group %1 title cut: %2 px for %3").arg(nameOf(g)).arg(title.width())
                            .arg(g->fontMetrics().horizontalAdvance(g->title()));
        for (QWidget *c : g->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (c->isVisibleTo(top) && title.intersects(c->geometry()))
                failures << QStringLiteral("%1 over the title of %2").arg(nameOf(c), nameOf(g));
        }
    }
    return failures;
}

// All of it on one top-level widget: its touch targets, labels and group titles.
inline QStringList check(QWidget *top, const Options &options = {})
{
    return checkTargets(touchTargets(top, top), top, options) + checkLabelsAndTitles(top, options);
}

} // namespace GeometryChecks
