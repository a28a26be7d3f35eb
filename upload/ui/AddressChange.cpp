/*
 * Guards two upload settings, the server address and the send type, against a change while cached
 * data wait to be uploaded. ChangeAddress lets the operator pick from the book, writes the choice
 * into gCtrlInfo and, after a failed check, can put the old entry back. SetSendType makes the same
 * pending check before it touches the record. Both report a refusal in a message box.
 */
#include "upload/ui/AddressChange.h"

#include "core/CtrlInfo.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/DialogRunner.h"
#include "upload/AddressBook.h"
#include "upload/UploadCache.h"
#include "upload/UploadWorkers.h"
#include "upload/ui/AddressDialogs.h"
#include "upload/ui/LineState.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QMutexLocker>

namespace UploadAddressChange {

namespace {

QString Tr(const char *text) { return QCoreApplication::translate("CDlgSetGPRS", text); }

void Show(const QString &text)
{
    CDlgMsgBox box(text, false);
    DialogRunner::exec(&box);
}

} // namespace

bool PendingUploadData()
{
    QFileInfoList files;
    if (gBackService)
        gBackService->OnGetFileList(files);
    if (!files.isEmpty())
        return true;
    // A null mutex makes the locker do nothing, so the check also works before gBackService
    // exists. The folder is listed before the lock is taken.
    QMutexLocker l(gBackService ? &gBackService->CacheMutex() : nullptr);
    return !uploadPack.dataPack.isEmpty();
}

bool ChangeAddress(QComboBox *field, QWidget *dialog, const std::function<void(bool)> &enableControls)
{
    if (dialog)
        dialog->setFocus();
    TSAdressSelDlg book(gPlatformRegions, AddressBook::FromRecord(gCtrlInfo));
    if (DialogRunner::exec(&book) != QDialog::Accepted)
        return false;
    if (enableControls)
        enableControls(false);
    const TSAdressInfo old = AddressBook::FromRecord(gCtrlInfo);
    const TSAdressInfo chosen = book.m_curAddress;
    // The record already holds the choice when SetTerminalAddr runs, which is passed no address
    // here; old is kept for undoing it.
    AddressBook::ToRecord(gCtrlInfo, chosen);

    QString failure;
    if (PendingUploadData()) {
        failure = Tr("还有缓存的数据没有上传完成，更改上传地址失败！");
    } else if (gCtrlInfo.m_iSendType == CCtrlInfo::kSendSerial || gCtrlInfo.m_iSendType == CCtrlInfo::kSendTcp) {
        const int r = CLineState().SetTerminalAddr(dialog);
        if (r < 0)
            failure = Tr("检测不到WF的状态，更改上传地址失败！");
        else if (r != 1)
            failure = Tr("WF没准备好，更改上传地址失败！");
    }
    bool shown = true;
    if (!failure.isEmpty()) {
        Show(failure);
        // After a failure the choice still stays when the field is empty or the chosen entry has
        // no name. Otherwise the old entry returns and the field keeps its text.
        const bool keep = (field && field->currentText().isEmpty()) || chosen.strName.isEmpty();
        if (!keep) {
            AddressBook::ToRecord(gCtrlInfo, old);
            shown = false;
        }
    }
    if (shown && field) {
        field->clear();
        field->addItem(chosen.strName);
        field->setCurrentIndex(0);
    }
    if (enableControls)
        enableControls(true);
    return shown;
}

void SetSendType(int type, QAbstractButton *rBtnWifi, QAbstractButton *rBtnBT, QAbstractButton *rBtnLine)
{
    if (type == gCtrlInfo.m_iSendType)
        return;
    if (PendingUploadData())
        Show(Tr("还有缓存的数据没有上传完成，不能更改传输方式！"));
    else
        gCtrlInfo.m_iSendType = type;
    if (rBtnWifi)
        rBtnWifi->setChecked(true);
    if (rBtnBT)
        rBtnBT->setChecked(false);
    if (rBtnLine)
        rBtnLine->setChecked(false);
}

} // namespace UploadAddressChange
