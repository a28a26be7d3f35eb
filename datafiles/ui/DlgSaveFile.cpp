/*
 * Takes a file name from the operator through the on-screen keyboard and lets it out only once
 * CheckName has passed it. OK runs the check against the data root: a refused name brings up a
 * message and the dialog stays open, while a good one is stored trimmed in m_strFileName before
 * accept().
 */
#include "datafiles/ui/DlgSaveFile.h"
#include "ui_CDlgSaveFile.h"

#include "core/CtrlInfo.h"
#include "datafiles/DataPaths.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/keyboard/keyboard.h"

#include <QEvent>
#include <QFileInfo>

CDlgSaveFile::NameCheck CDlgSaveFile::CheckName(const QString &dataRoot, const QString &text, QString *name)
{
    const QString n = text.trimmed();
    if (name)
        *name = n;
    if (n.isEmpty())
        return NameEmpty;
    // The name becomes part of a path: one component, nothing that leads out of the data root.
    const QString path = DataPaths::fileInRoot(dataRoot, n + QLatin1String(".CHT"));
    // An empty path is the refusal of the name, so it has to be caught before the existence test.
    if (path.isEmpty())
        return NameInvalid;
    // The test includes the extension: "abc" is refused when abc.CHT exists, be it a file or a
    // folder.
    if (QFileInfo::exists(path))
        return NameExists;
    return NameOk;
}

CDlgSaveFile::CDlgSaveFile(QWidget *parent) : QDialog(parent), ui(new Ui::CDlgSaveFile)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.ico")));
    ui->EFileName->installEventFilter(this);
    setFont(gCtrlInfo.m_font[0]);
}

CDlgSaveFile::~CDlgSaveFile() { delete ui; }

void CDlgSaveFile::on_BtnOK_clicked()
{
    QString name;
    QString message;
    switch (CheckName(gCtrlInfo.m_strDataRoot, ui->EFileName->text(), &name)) {
    case NameEmpty:
        message = tr("输入为空，请重新输入！");
        break;
    case NameInvalid:
        message = tr("文件名无效，请重新输入！");
        break;
    case NameExists:
        message = tr("文件已存在，请重新输入！");
        break;
    case NameOk:
        m_strFileName = name;
        accept();
        return;
    }
    CDlgMsgBox box(message, false);
    DialogRunner::exec(&box);
}

void CDlgSaveFile::on_BtnCancle_clicked() { reject(); }

bool CDlgSaveFile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->EFileName || event->type() != QEvent::FocusIn)
        return QDialog::eventFilter(watched, event);
    // Focus leaves the field first; otherwise closing the keyboard would give the field focus
    // again and reopen it.
    setFocus();
    keyboard kb(ui->EFileName->text(), QString());
    kb.SetLangueChangeEnabled(false);
    if (DialogRunner::exec(&kb) == 1)
        ui->EFileName->setText(kb.GetText());
    return true;
}
