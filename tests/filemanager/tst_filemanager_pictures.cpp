// The file manager as the operator sees it, on both screens, in both themes and both languages: the
// project list, a project's pile list, the action chooser of a pile and of a project, and the
// export's progress. Every button inside the screen and its window, none over another, at least
// finger size in its smaller side (the list's rows included), no text cut, no Chinese left on the
// English screen. PNGs under $PILE_TEST_OUTPUT/filemanager/<screen>/ (<dialog>-<theme>-<language>.png).
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "filemanager/CDlgExportFile.h"
#include "filemanager/CDlgFileOpt.h"
#include "filemanager/CDlgProgress.h"
#include "filemanager/FileActions.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/GeometryChecks.h"
#include "ui_common/ScreenCases.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

void touch(const QString &path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write("VOK-LM-"), qint64(7));
}

} // namespace

class TstFileManagerPictures : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QTranslator m_english;
    QString root() const { return m_dir.filePath(QStringLiteral("ZEP_MUR-FILE")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(ScreenCases::setUpProgram(m_dir.path(), m_english));
        // Sixteen projects (two pages); the first holds sixteen piles with names of a usual length.
        gCtrlInfo.m_strDataRoot = root();
        for (int p = 0; p < 16; ++p)
            QVERIFY(QDir().mkpath(root() + QStringLiteral("/BRIDGE-K%1").arg(p + 12)));
        for (int i = 0; i < 16; ++i)
            touch(root() + QStringLiteral("/BRIDGE-K12/K12-ZK%1.LMO").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
    void cleanupTestCase() { ScreenCases::tearDownProgram(); }

    void layout_data();
    void layout();
};

void TstFileManagerPictures::layout_data()
{
    ScreenCases::addRows({QStringLiteral("projects"), QStringLiteral("piles"), QStringLiteral("pile-chooser"),
                           QStringLiteral("project-chooser"), QStringLiteral("progress")});
}

void TstFileManagerPictures::layout()
{
    QFETCH(QString, dialog);
    QFETCH(int, style);
    QFETCH(bool, english);
    const ScreenCases::Apply screenCase(style, english, m_english);

    std::unique_ptr<QDialog> dlg;
    QPushButton *row = nullptr;   // a row of the list, or a button of the chooser
    if (dialog == QLatin1String("progress")) {
        dlg.reset(new CDlgProgress(nullptr));   // no buttons: its texts and its place
    } else if (dialog.endsWith(QLatin1String("chooser"))) {
        auto *opt = new CDlgFileOpt(nullptr);
        const bool pile = dialog.startsWith(QLatin1String("pile"));
        const QString project = root() + QStringLiteral("/BRIDGE-K12");
        const FileActions::EntryInfo info =
            pile ? FileActions::pileInfo(project + QStringLiteral("/K12-ZK01.LMO"), QStringLiteral("K12-ZK01"))
                 : FileActions::projectInfo(project, QStringLiteral("BRIDGE-K12"));
        opt->m_strName = info.name;
        opt->m_strSize = info.size;
        opt->m_strTime = info.time;
        opt->m_bIsPile = pile;
        opt->SetFileInfo();
        row = opt->BtnOpen;
        dlg.reset(opt);
    } else {
        auto *files = new CDlgExportFile(nullptr);
        dlg.reset(files);
        if (dialog == QLatin1String("piles")) {
            // The operator opens the first project from its chooser.
            DialogRunner::ScopedScript open([](QDialog *d) {
                if (auto *opt = qobject_cast<CDlgFileOpt *>(d))
                    opt->BtnOpen->click();
                return d->result();
            });
            files->PressEntry(0);
            QCOMPARE(files->m_iLevel, 1);
        }
        QCOMPARE(files->lbPageShow->text(), QStringLiteral("1/2"));
        row = files->m_btnFiles.value(0);
    }
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QVERIFY(!row || !row->text().isEmpty());
    const QString name = ScreenCases::pictureName(dialog, style, english);
    QVERIFY(dlg->grab().save(GeometryChecks::pictureFolder(QStringLiteral("filemanager")) + QLatin1Char('/') + name + QStringLiteral(".png")));

    // The whole dialog on the screen, every target checked.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY2(screen.contains(dlg->frameGeometry()), qPrintable(GeometryChecks::describe(dlg->frameGeometry())));
    const QList<QWidget *> targets = GeometryChecks::touchTargets(dlg.get());
    QVERIFY(!row || targets.contains(row));
    GeometryChecks::Options options;
    options.english = english;
    options.wholeSizeHint = true;
    const QStringList failures = GeometryChecks::check(dlg.get(), options);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));

    if (!row)
        return;
    // The control: the same row squeezed under finger size is found.
    row->setFixedHeight(30);
    QCoreApplication::sendPostedEvents();
    dlg->layout()->activate();
    QTRY_COMPARE(row->height(), 30);
    const QStringList squeezed = GeometryChecks::check(dlg.get(), options);
    QVERIFY2(squeezed.filter(row->objectName() + QStringLiteral(" is ")).size() == 1, qPrintable(squeezed.join('\n')));
}

QTEST_MAIN(TstFileManagerPictures)
#include "tst_filemanager_pictures.moc"
