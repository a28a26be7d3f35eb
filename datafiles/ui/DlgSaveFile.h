#pragma once
// Asks for the name of a file to be saved in the data root (".CHT"). The name must be one path
// component and must not name an existing file; the caller builds the path from m_strFileName.
#include <QDialog>
#include <QString>

namespace Ui {
class CDlgSaveFile;
}

class CDlgSaveFile : public QDialog
{
    Q_OBJECT
public:
    enum NameCheck { NameOk, NameEmpty, NameInvalid, NameExists };
    // The check of OK, without the dialog: trims the text into name.
    static NameCheck CheckName(const QString &dataRoot, const QString &text, QString *name);

    explicit CDlgSaveFile(QWidget *parent = nullptr);
    ~CDlgSaveFile() override;

    QString m_strFileName;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_BtnOK_clicked();
    void on_BtnCancle_clicked();

private:
    Ui::CDlgSaveFile *ui;
};
