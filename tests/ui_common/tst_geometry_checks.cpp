// The geometry checks the screen tests share: a clean form passes, and each fault laid into it is
// reported once, naming the widget it concerns.
#include "ui_common/GeometryChecks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A form of finger-sized controls side by side, none over another.
struct Form
{
    // The window owns the five controls through the Qt parent link, so the raw pointers below need
    // no delete. It must stay the first member: members are initialised in declaration order, and
    // the others use top.get().
    std::unique_ptr<QWidget> top{new QWidget};
    QPushButton *ok = new QPushButton(QStringLiteral("OK"), top.get());
    QPushButton *cancel = new QPushButton(QStringLiteral("Cancel"), top.get());
    QCheckBox *check = new QCheckBox(QStringLiteral("Wet"), top.get());
    QComboBox *combo = new QComboBox(top.get());
    QLineEdit *field = new QLineEdit(top.get());

    // Fixed pixel positions without a layout, so a fault can move or resize one control without
    // shifting the rest. Neighbours in a row are 10 px apart: OK covers x 10 to 129 and Cancel
    // starts at 140.
    Form()
    {
        top->setGeometry(0, 0, 600, 200);
        ok->setObjectName(QStringLiteral("BtnOK"));
        cancel->setObjectName(QStringLiteral("BtnCancel"));
        check->setObjectName(QStringLiteral("Wet"));
        combo->setObjectName(QStringLiteral("Speed"));
        field->setObjectName(QStringLiteral("Name"));
        combo->addItems({QStringLiteral("1"), QStringLiteral("2")});
        ok->setGeometry(10, 10, 120, 48);
        cancel->setGeometry(140, 10, 120, 48);
        check->setGeometry(270, 10, 120, 48);
        combo->setGeometry(10, 70, 120, 48);
        field->setGeometry(140, 70, 200, 48);
    }
};

} // namespace

class TestGeometryChecks : public QObject
{
    Q_OBJECT
private slots:
    // The room left for a text depends on the style's margins, so one style is fixed for the
    // cut-text rows.
    void initTestCase() { QApplication::setStyle(QStringLiteral("windows")); }

    // Each row holds a function that spoils a fresh form, the language setting for the check, and
    // a fragment of the one failure expected.
    void faultsAreNamed_data()
    {
        QTest::addColumn<std::function<void(Form &)>>("fault");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("expected");   // empty: no failure
        using F = std::function<void(Form &)>;
        // The lambdas are wrapped in F because QTest wants the streamed type to be exactly the
        // column's type.
        QTest::newRow("clean") << F([](Form &) {}) << true << QString();
        QTest::newRow("clean, Chinese screen with Chinese text")
            << F([](Form &f) { f.ok->setText(QStringLiteral("确定")); }) << false << QString();
        // OK ends at x 129, so Cancel at x 100 lies 30 px over it. The pair gives one failure, not
        // one for each side.
        QTest::newRow("overlap") << F([](Form &f) { f.cancel->move(100, 10); }) << false
                                 << QStringLiteral("BtnOK (10,10 120x48) overlaps BtnCancel");
        QTest::newRow("small") << F([](Form &f) { f.field->resize(200, 30); }) << false
                               << QStringLiteral("Name is 200x30, under 40 px");
        QTest::newRow("text cut")
            << F([](Form &f) { f.cancel->setText(QStringLiteral("Cancel the whole test now")); }) << false
            << QStringLiteral("BtnCancel cuts its text \"Cancel the whole test now\"");
        // The 110 px icon leaves at most 10 px of the 120 px button for the text.
        QTest::newRow("icon takes the room")
            << F([](Form &f) {
                   QPixmap p(110, 20);
                   p.fill(Qt::red);
                   f.ok->setIcon(QIcon(p));
                   f.ok->setIconSize(QSize(110, 20));
               })
            << false << QStringLiteral("BtnOK cuts its text \"OK\"");
        // Four lines do not fit into 48 px. The message shows the line breaks as bars.
        QTest::newRow("two lines too high")
            << F([](Form &f) { f.ok->setText(QStringLiteral("A\nB\nC\nD")); }) << false
            << QStringLiteral("BtnOK cuts its text \"A|B|C|D\"");
        QTest::newRow("check box text cut")
            << F([](Form &f) { f.check->setText(QStringLiteral("Wet hole with mud and water")); }) << false
            << QStringLiteral("Wet cuts its text");
        // The form already has two entries, so the new one has index 2. It is made current so that
        // the closed combo shows it.
        QTest::newRow("combo text cut")
            << F([](Form &f) { f.combo->addItem(QStringLiteral("a very long entry of the list")); f.combo->setCurrentIndex(2); })
            << false << QStringLiteral("Speed cuts its text");
        // 500 + 200 = 700, past the window's width of 600.
        QTest::newRow("outside the window") << F([](Form &f) { f.field->move(500, 70); }) << false
                                            << QStringLiteral("Name (500,70 200x48) outside its window");
        QTest::newRow("outside the screen") << F([](Form &f) {
                   // Only the field reaches past the screen's right edge.
                   f.field->move(390, 70);
                   // On a screen 1920 wide the window starts at 1420 and the field at 1810, ending
                   // at 2010. Inside the window the field ends at 590 of 600, so the window fault
                   // stays out of this row.
                   f.top->move(QGuiApplication::primaryScreen()->geometry().width() - 500, 0);
               }) << false
                                            << QStringLiteral("Name (%1,70 200x48) outside the screen").arg(QGuiApplication::primaryScreen()->geometry().width() - 110);
        QTest::newRow("Chinese on the English screen")
            << F([](Form &f) { f.ok->setText(QStringLiteral("确定")); }) << true
            << QStringLiteral("BtnOK shows Chinese on the English screen: 确定");
        // The full-width parentheses alone count as Chinese, though the letters are Latin.
        QTest::newRow("full-width parenthesis on the English screen")
            << F([](Form &f) { f.cancel->setText(QStringLiteral("Cancel（C）")); }) << true
            << QStringLiteral("BtnCancel shows Chinese");
        QTest::newRow("unnamed widget named by its text")
            << F([](Form &f) { f.cancel->setObjectName(QString()); f.cancel->move(100, 10); }) << false
            << QStringLiteral("overlaps QPushButton \"Cancel\"");
    }
    // The fault is laid in before the window is shown, and the check runs only once the window is
    // exposed.
    void faultsAreNamed()
    {
        QFETCH(std::function<void(Form &)>, fault);
        QFETCH(bool, english);
        QFETCH(QString, expected);
        Form f;
        fault(f);
        f.top->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.top.get()));
        GeometryChecks::Options options;
        options.english = english;
        const QStringList failures = GeometryChecks::check(f.top.get(), options);
        // The faulty control still counts as a target. This also keeps the clean rows from passing
        // merely because no control was found.
        QCOMPARE(GeometryChecks::touchTargets(f.top.get()).size(), 5);
        if (expected.isEmpty()) {
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
            return;
        }
        // Exactly one failure is allowed, so a fault that sets off a second report fails its row
        // too.
        QVERIFY2(failures.size() == 1 && failures.first().contains(expected), qPrintable(failures.join('\n')));
    }

    // Hidden controls are not in the table; a label too narrow for its text is reported.
    void hiddenControlsAndCutLabels()
    {
        // Cancel is moved over OK as in the overlap row, but hidden, so that overlap must not be
        // reported.
        Form f;
        f.cancel->move(100, 10);
        f.cancel->hide();
        auto *label = new QLabel(QStringLiteral("Depth of the hole in metres"), f.top.get());
        label->setObjectName(QStringLiteral("DepthLabel"));
        label->setGeometry(400, 70, 30, 48);
        f.top->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.top.get()));
        // Five controls less the hidden one; the label is not a touch target. That also fits its
        // 30 px width giving no size failure.
        QCOMPARE(GeometryChecks::touchTargets(f.top.get()).size(), 4);
        const QStringList failures = GeometryChecks::check(f.top.get());
        QVERIFY2(failures.size() == 1 && failures.first().startsWith(QStringLiteral("label DepthLabel cut")),
                 qPrintable(failures.join('\n')));
    }
};

QTEST_MAIN(TestGeometryChecks)
#include "tst_geometry_checks.moc"
