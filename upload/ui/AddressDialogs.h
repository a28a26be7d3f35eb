/*
 * Declares the two dialogs together with the public fields through which results come back. A
 * caller passes the protocol names and its present address to TSAdressSelDlg, runs it and reads
 * m_curAddress once it is accepted. TSAdressDlg returns its new entry the same way in m_address.
 * The private slots are bound by name, so their names must follow the object names set in the
 * constructors.
 */
#pragma once
// The upload address book (TSAdressSelDlg: pick, add or delete a named upload server address, five
// rows a page, kept in UploadAddressList.ini) and its editor for one new entry (TSAdressDlg, every
// field filled through an on-screen pad). The book file and its rules are in upload/AddressBook.h.
#include "upload/AddressBook.h"

#include <QDialog>
#include <QStringList>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TSAdressSelDlg : public QDialog
{
    Q_OBJECT
public:
    TSAdressSelDlg(const QStringList &protocols, const TSAdressInfo &caller, QWidget *parent = nullptr);
    ~TSAdressSelDlg() override;

    // Returns the code reported by AddressBook::Load and merges into the present list instead of
    // replacing it.
    int LoadAddressList();
    int SaveAddressList();
    void AddDefaultAddress();
    void InitList();
    void ShowPage(int page);
    QString GetItemName(int i) const;
    QString GetItemText(int i) const;

    QString m_strSelName;
    // Counts from 1, whereas ShowPage takes a page counted from 0.
    qint32 m_iPage = 1;
    QStringList m_protocolList;
    QString m_strFilePath;
    QString m_strVersion;
    // Begins with the caller's entry, ahead of those read from the file, until that entry is
    // deleted.
    QVector<TSAdressInfo> m_addressList;
    TSAdressInfo m_curAddress;

    // The form.
    QLabel *LABLETITLE;
    // The widgets are children of their dialog, which deletes them.
    QLineEdit *EDIT_INPUT;
    QToolButton *BTN_OK, *BTN_CANCAL, *BTN_DELETE, *BTN_NEW, *BTN_NAME, *BTN_INFO, *BTN_PREPAGE, *BTN_NEXT;
    QToolButton *BTN_NAMES[5], *BTN_DATES[5];

private slots:
    void on_BTN_NAME1_clicked() { PickRow(0); }
    void on_BTN_NAME2_clicked() { PickRow(1); }
    void on_BTN_NAME3_clicked() { PickRow(2); }
    void on_BTN_NAME4_clicked() { PickRow(3); }
    void on_BTN_NAME5_clicked() { PickRow(4); }
    void on_BTN_DATE1_clicked() { PickRow(0); }
    void on_BTN_DATE2_clicked() { PickRow(1); }
    void on_BTN_DATE3_clicked() { PickRow(2); }
    void on_BTN_DATE4_clicked() { PickRow(3); }
    void on_BTN_DATE5_clicked() { PickRow(4); }
    void on_BTN_NEXT_clicked();
    void on_BTN_PREPAGE_clicked();
    void on_BTN_NEW_clicked();
    void on_BTN_DELETE_clicked();
    void on_BTN_OK_clicked();
    void on_BTN_CANCAL_clicked();

private:
    void PickRow(int row);
    int Find(const QString &name) const;
    void Message(const QString &text);
};

class TSAdressDlg : public QDialog
{
    Q_OBJECT
public:
    TSAdressDlg(const QStringList &protocols, const QVector<TSAdressInfo> &book, const TSAdressInfo &start,
                QWidget *parent = nullptr);
    ~TSAdressDlg() override;

    void InitFields(bool fill);
    void SetEditEnabled(bool enabled);

    QStringList m_protocolList;
    // A copy used only to refuse a name already taken; the editor never adds to it.
    QVector<TSAdressInfo> m_addressList;
    // Changes while the pads are used, so it is meaningful to a caller only after the editor is
    // accepted.
    TSAdressInfo m_address;

    // The form.
    QComboBox *cbGPRSGuiFan;
    QLineEdit *edIP[4];
    QLineEdit *edPortNum, *edInstID;
    QPushButton *btnOK, *btnCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();
};
