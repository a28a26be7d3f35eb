#pragma once
// The shared part of the two on-screen text keyboards (keyboard and bigKeyboard): key and candidate
// groups, latches, input modes, pinyin search and candidate pages, the length bounds and the result.
// Each keyboard builds its own form and then hands its widgets to this base by object name.
#include "ui_common/keyboard/KeyboardKeys.h"
#include "ui_common/keyboard/PinyinTable.h"

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QWidget;

class KeyboardDialog : public QDialog
{
    Q_OBJECT
public:
    ~KeyboardDialog() override;

    void SetInputLength(int iMinLength, int iMaxLength);
    void SetLangueChangeEnabled(bool bEnabled);
    // The value edit's text without blanks at either end.
    QString GetText() const;
    // Dots instead of the characters, for callers that edit secrets. Off by default.
    void SetPasswordMode(bool bPassword);

    // Read-outs for callers and tests.
    int InputMode() const { return m_iInputMode; }
    bool IsCaps() const { return m_bCaps; }
    bool IsShift() const { return m_bShift; }
    int MinLength() const { return m_iMinLength; }
    int MaxLength() const { return m_iMaxLength; }
    int PageCount() const { return m_iPageCount; }
    int CurrentPage() const { return m_iCurPage; }
    CandidatePage Page(int i) const { return (i >= 0 && i < PinyinPages::MaxPages) ? m_pages[i] : CandidatePage(); }
    QStringList Candidates() const { return m_candidates; }
    QButtonGroup *KeyGroup() const { return m_keyGroup; }
    QButtonGroup *CandidateGroup() const { return m_candidateGroup; }

signals:
    void SendInputMessage(QString str);
    void SendEnter();
    void SendBackspace();
    void SenEscape();

public slots:
    void keyPressed(int iKey);
    void barPressed(int iId);

protected:
    explicit KeyboardDialog(QWidget *parent, Qt::WindowFlags flags = Qt::WindowFlags());

    // Called by the keyboards right after their form is built: finds the shared widgets by name,
    // fills both button groups and sets the mode, latches and captions of a fresh keyboard.
    void InitSharedWidgets();
    void InitKeyGroup();
    void InitCandidateGroup();

    void InsertText(const QString &text);
    void InsertChar(char ch);
    void UpdateKeyCaptions();
    void SwitchInputMode();
    virtual void UpdateModeWidgets();
    void SetCandidateWidgetsVisible(bool bVisible, int iFrom = 0);
    void EnableCandidates(int n);
    void ClearSyllable();
    void ShowCandidatePage(int iPage);
    bool SearchCandidates(const QString &letters);
    bool OpenDictFile(char letter);

    // Puts the initial text in the value edit, all of it selected, so the first key replaces it.
    void SetInitialText(const QString &text);
    // Hides comma and colon and disables the page buttons and the space key, as both forms ship.
    void ApplyShippedKeyStates();
    // "请输入字符串长度：" / "Input length of string : " followed by the bounds.
    QString LengthMessage() const;
    // Accepts when the trimmed text is within the bounds, else shows the length notice.
    void Accept();
    // Translated in the keyboard's own context (its class name).
    QString Tr(const char *text) const;

    QLineEdit *m_valueEdit = nullptr;
    QLineEdit *m_syllableEdit = nullptr;
    QPushButton *m_candidateButtons[PinyinPages::MaxWordsPerPage] = {};
    QPushButton *m_listUp = nullptr;
    QPushButton *m_listDown = nullptr;
    QPushButton *m_langueChange = nullptr;

private:
    QPushButton *Button(const char *name) const;

    CandidatePage m_pages[PinyinPages::MaxPages];
    QStringList m_candidates;
    int m_iMinLength = 0;
    int m_iMaxLength = 65535;
    QButtonGroup *m_keyGroup = nullptr;
    QButtonGroup *m_candidateGroup = nullptr;
    int m_iInputMode = KeyboardKeys::English;
    bool m_bCaps = false;
    bool m_bShift = false;
    int m_iCurPage = 0;
    PinyinTableFile m_table;
    int m_iPageCount = 0;
};
