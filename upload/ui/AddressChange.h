#pragma once
// What the upload settings dialog changes of the fixed-frame upload through the field data terminal:
// the upload address, picked from the address book and handed to the terminal, and the send type.
// Both are refused while the upload cache still holds data that were not uploaded.
#include <functional>

class QAbstractButton;
class QComboBox;
class QWidget;

namespace UploadAddressChange {

// A file in the upload cache folder, or packets of the cache file being uploaded.
bool PendingUploadData();

// The address change after a press on the server-address field: opens the book with the record's
// address; on OK stores the chosen entry into the record's upload address when nothing is pending
// and the terminal (send types 0 and 2) took it. enableControls(false/true) brackets the change;
// messages of the terminal link go over `dialog`. True when the field now shows the chosen entry.
bool ChangeAddress(QComboBox *field, QWidget *dialog, const std::function<void(bool)> &enableControls);

// Takes the new send type unless data are pending; the TCP button ends checked, the others not.
void SetSendType(int type, QAbstractButton *rBtnWifi, QAbstractButton *rBtnBT, QAbstractButton *rBtnLine);

} // namespace UploadAddressChange
