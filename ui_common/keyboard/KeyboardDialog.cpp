/*
 * Runs an on-screen keyboard whose buttons report through two groups: typing keys reach
 * keyPressed, candidates and page buttons reach barPressed. KeyboardKeys::resolve turns a key id,
 * the latches and the input mode into one action, which edits the value, changes a latch or mode,
 * or closes the dialog. In pinyin mode letters collect in the syllable edit, the table supplies
 * candidates for them, and a chosen candidate goes into the value edit. InitSharedWidgets must run
 * after the form is built and before the other methods, since they use the widgets and groups it
 * sets up.
 */
#include "ui_common/keyboard/KeyboardDialog.h"

#include "core/Globals.h"
#include "ui_common/keyboard/KeyboardServices.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

using KeyboardKeys::Action;

namespace {
// Ties a form's object name to the id its button reports. The plain numbers are the character
// codes of comma, minus and colon; the other keys use KeyboardKeys constants.
struct NamedKey
{
    const char *name;
    int id;
};

// Keys that are neither digits nor letters; both forms use these object names.
constexpr NamedKey namedKeys[] = {
    {"Key_Comma", 44},
    {"key_minus", 45},
    {"Key_Colon", 58},
    {"key_Space", KeyboardKeys::Space},
    {"key_Backspace", KeyboardKeys::Backspace},
    {"key_Enter", KeyboardKeys::Enter},
    {"key_Shift", KeyboardKeys::Shift},
    {"key_Cap_Lock", KeyboardKeys::CapsLock},
    {"key_LangueChange", KeyboardKeys::LanguageChange},
    {"Key_Close", KeyboardKeys::Close},
};
} // namespace

KeyboardDialog::KeyboardDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
}

KeyboardDialog::~KeyboardDialog()
{
    // The groups are created without a parent, so they are deleted here. Deleting a group leaves
    // its buttons alone; those belong to the form.
    delete m_keyGroup;
    delete m_candidateGroup;
    m_table.close();
}

QPushButton *KeyboardDialog::Button(const char *name) const
{
    return findChild<QPushButton *>(QLatin1String(name));
}

// The order matters: the candidate buttons are looked up before InitCandidateGroup adds them, and
// the key group is filled before UpdateKeyCaptions walks it.
void KeyboardDialog::InitSharedWidgets()
{
    m_valueEdit = findChild<QLineEdit *>(QStringLiteral("valueEdit"));
    m_syllableEdit = findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    // Object names count from 1 and slots from 0: font_1 is slot 0. A name the form lacks leaves a
    // null slot, which later loops skip.
    for (int i = 0; i < PinyinPages::MaxWordsPerPage; ++i)
        m_candidateButtons[i] = Button(QStringLiteral("font_%1").arg(i + 1).toLatin1().constData());
    m_listUp = Button("listUp");
    m_listDown = Button("listDown");
    m_langueChange = Button("key_LangueChange");
    Q_ASSERT(m_valueEdit && m_syllableEdit && m_listUp && m_listDown && m_langueChange);

    m_keyGroup = new QButtonGroup;
    InitKeyGroup();
    connect(m_keyGroup, &QButtonGroup::idClicked, this, &KeyboardDialog::keyPressed);
    m_candidateGroup = new QButtonGroup;
    InitCandidateGroup();
    connect(m_candidateGroup, &QButtonGroup::idClicked, this, &KeyboardDialog::barPressed);

    m_iInputMode = KeyboardKeys::English;
    m_bCaps = false;
    m_bShift = false;
    UpdateKeyCaptions();
    m_table.forgetLetter();
    UpdateModeWidgets();
}

void KeyboardDialog::InitKeyGroup()
{
    // A key the form does not have is skipped. Digits and letters use their character code as id,
    // so key_A reports 65.
    const auto add = [this](const QString &name, int id) {
        if (QPushButton *b = findChild<QPushButton *>(name))
            m_keyGroup->addButton(b, id);
    };
    for (char d = '0'; d <= '9'; ++d)
        add(QStringLiteral("key_") + QLatin1Char(d), d);
    for (char c = 'A'; c <= 'Z'; ++c)
        add(QStringLiteral("key_") + QLatin1Char(c), c);
    for (const NamedKey &k : namedKeys)
        add(QLatin1String(k.name), k.id);
}

void KeyboardDialog::InitCandidateGroup()
{
    for (int i = 0; i < PinyinPages::MaxWordsPerPage; ++i) {
        // Ids are consecutive from FirstCandidate, which lets barPressed recover the slot by
        // subtraction.
        if (m_candidateButtons[i])
            m_candidateGroup->addButton(m_candidateButtons[i], KeyboardKeys::FirstCandidate + i);
    }
    m_candidateGroup->addButton(m_listUp, KeyboardKeys::PageUp);
    m_candidateGroup->addButton(m_listDown, KeyboardKeys::PageDown);
}

void KeyboardDialog::SetInitialText(const QString &text)
{
    m_valueEdit->setText(text);
    m_valueEdit->selectAll();
}

void KeyboardDialog::ApplyShippedKeyStates()
{
    Button("Key_Comma")->hide();
    Button("Key_Colon")->hide();
    m_listDown->setEnabled(false);
    m_listUp->setEnabled(false);
    Button("key_Space")->setEnabled(false);
}

void KeyboardDialog::SetInputLength(int iMinLength, int iMaxLength)
{
    m_iMinLength = iMinLength;
    m_iMaxLength = iMaxLength;
}

void KeyboardDialog::SetLangueChangeEnabled(bool bEnabled) { m_langueChange->setEnabled(bEnabled); }

QString KeyboardDialog::GetText() const { return m_valueEdit->text().trimmed(); }

void KeyboardDialog::SetPasswordMode(bool bPassword)
{
    m_valueEdit->setEchoMode(bPassword ? QLineEdit::Password : QLineEdit::Normal);
}

QString KeyboardDialog::Tr(const char *text) const
{
    // metaObject() is virtual, so a finished keyboard object yields its own class name here, not
    // that of this base.
    return QCoreApplication::translate(metaObject()->className(), text);
}

QString KeyboardDialog::LengthMessage() const
{
    const QString prefix = gKeyboardEnglish != 0 ? QStringLiteral("Input length of string : ") : Tr("请输入字符串长度：");
    return prefix + QStringLiteral("%1-%2").arg(m_iMinLength).arg(m_iMaxLength);
}

void KeyboardDialog::Accept()
{
    // Blanks at the ends do not count: "  ab " has length 2. Both bounds are inclusive, and a
    // refused text stays in the edit with the dialog open.
    const int n = int(GetText().length());
    if (n < m_iMinLength || n > m_iMaxLength) {
        KeyboardServices::showNotice(LengthMessage());
        return;
    }
    accept();
}

void KeyboardDialog::keyPressed(int iKey)
{
    const Action action = KeyboardKeys::resolve(iKey, m_bCaps, m_bShift, m_iInputMode);
    switch (action.kind) {
    case Action::None:
        break;
    case Action::Insert:
        InsertChar(action.ch);
        break;
    case Action::Search:
        // The single letter is appended to the syllable by SearchCandidates.
        SearchCandidates(QString(QLatin1Char(action.ch)));
        break;
    case Action::Delete:
        // Backspace eats the syllable before the value. With "ni" pending it leaves "n" and
        // searches again; the next press empties the syllable and clears the candidates; only then
        // are characters of the value removed.
        if (m_iInputMode != KeyboardKeys::English && !m_syllableEdit->text().isEmpty()) {
            QString syllable = m_syllableEdit->text();
            syllable.chop(1);
            if (syllable.isEmpty()) {
                m_syllableEdit->clear();
                ClearSyllable();
            } else {
                m_syllableEdit->setText(syllable);
                // An empty argument appends nothing, so the shortened syllable itself is searched.
                SearchCandidates(QString());
            }
        } else {
            m_valueEdit->backspace();
        }
        break;
    case Action::Accept:
        Accept();
        break;
    case Action::ToggleShift:
        // Shift is a latch like Caps: inserting a character does not release it, only another
        // press does.
        m_bShift = !m_bShift;
        UpdateKeyCaptions();
        break;
    case Action::ToggleCaps:
        m_bCaps = !m_bCaps;
        UpdateKeyCaptions();
        break;
    case Action::SwitchMode:
        SwitchInputMode();
        break;
    case Action::Reject:
        reject();
        break;
    case Action::Space: {
        QPushButton *first = m_candidateButtons[0];
        // Space picks the first candidate when one is on offer, and otherwise types a blank.
        // isVisibleTo(this) asks whether the button is hidden within the dialog, regardless of
        // whether the dialog itself is on screen.
        if (first && first->isVisibleTo(this) && first->isEnabled())
            barPressed(KeyboardKeys::FirstCandidate);
        else
            InsertChar(' ');
        break;
    }
    }
}

void KeyboardDialog::InsertText(const QString &text)
{
    if (text.isEmpty())
        return;
    // insert() replaces any selection, which is how the first key overwrites the selected initial
    // text.
    m_valueEdit->insert(text);
    emit SendInputMessage(text);
}

void KeyboardDialog::InsertChar(char ch) { InsertText(QString(QLatin1Char(ch))); }

void KeyboardDialog::UpdateKeyCaptions()
{
    const QList<QAbstractButton *> keys = m_keyGroup->buttons();
    for (QAbstractButton *key : keys) {
        const QString text = KeyboardKeys::caption(m_keyGroup->id(key), m_bCaps, m_bShift);
        // A null caption means the key keeps the text from its form.
        if (!text.isNull())
            key->setText(text);
    }
}

void KeyboardDialog::SwitchInputMode()
{
    // Leaving any mode other than English leads back to English, so the key only ever enters
    // Pinyin from English.
    if (m_iInputMode == KeyboardKeys::English) {
        m_iInputMode = KeyboardKeys::Pinyin;
        m_langueChange->setText(Tr("拼音"));
    } else {
        m_iInputMode = KeyboardKeys::English;
        m_langueChange->setText(Tr("EN"));
    }
    UpdateModeWidgets();
    m_table.forgetLetter();
}

void KeyboardDialog::UpdateModeWidgets()
{
    const bool shown = m_iInputMode != KeyboardKeys::English;
    SetCandidateWidgetsVisible(shown, 0);
    m_listUp->setVisible(shown);
    m_listDown->setVisible(shown);
}

void KeyboardDialog::SetCandidateWidgetsVisible(bool bVisible, int iFrom)
{
    m_syllableEdit->setVisible(bVisible);
    // Slots below iFrom keep their visibility: with 3, font_1 to font_3 are untouched. The
    // syllable edit follows bVisible in any case.
    for (int i = qMax(iFrom, 0); i < PinyinPages::MaxWordsPerPage; ++i) {
        if (m_candidateButtons[i])
            m_candidateButtons[i]->setVisible(bVisible);
    }
}

// Enables the first n slots and both disables and blanks the rest, so no text of an earlier,
// fuller page remains. Texts of the enabled slots are the caller's task.
void KeyboardDialog::EnableCandidates(int n)
{
    for (int i = 0; i < PinyinPages::MaxWordsPerPage; ++i) {
        QPushButton *b = m_candidateButtons[i];
        if (!b)
            continue;
        if (i < n) {
            b->setEnabled(true);
        } else {
            b->setEnabled(false);
            b->setText(QString());
        }
    }
}

// Blanks the candidate buttons too, so a caller that needs a candidate's text must read it first.
void KeyboardDialog::ClearSyllable()
{
    m_syllableEdit->clear();
    EnableCandidates(0);
    m_listUp->setEnabled(false);
    m_listDown->setEnabled(false);
}

void KeyboardDialog::ShowCandidatePage(int iPage)
{
    if (iPage < 0 || iPage >= PinyinPages::MaxPages)
        return;
    // first and last are inclusive indexes into m_candidates. With first 5 and last 8, and at
    // least four slots, items 5 to 8 go to slots 0 to 3 and four buttons are enabled.
    const CandidatePage page = m_pages[iPage];
    int slot = 0;
    for (int i = page.first; i <= page.last && slot < PinyinPages::MaxWordsPerPage; ++i, ++slot) {
        if (m_candidateButtons[slot])
            m_candidateButtons[slot]->setText(i < m_candidates.size() ? m_candidates.at(i) : QString());
    }
    // A page whose last lies before its first would give a negative count; it is treated as empty.
    EnableCandidates(qMax(page.last - page.first + 1, 0));
    // Each page button is enabled only if there is a page in its direction. Of three pages, page 0
    // allows down, page 1 both and page 2 up.
    if (m_iPageCount <= 1) {
        m_listUp->setEnabled(false);
        m_listDown->setEnabled(false);
    } else if (iPage == 0) {
        m_listUp->setEnabled(false);
        m_listDown->setEnabled(true);
    } else if (iPage == m_iPageCount - 1) {
        m_listUp->setEnabled(true);
        m_listDown->setEnabled(false);
    } else {
        m_listUp->setEnabled(true);
        m_listDown->setEnabled(true);
    }
}

bool KeyboardDialog::OpenDictFile(char letter)
{
    // A refused letter fails silently; only a file that could not be loaded brings up the warning.
    switch (m_table.open(letter, m_iInputMode)) {
    case PinyinTableFile::Refused:
        return false;
    case PinyinTableFile::AlreadyOpen:
    case PinyinTableFile::Opened:
        return true;
    case PinyinTableFile::Failed:
        break;
    }
    KeyboardServices::showWarning(Tr("加载错误"),
                                  Tr("无法加载字符编码库文件%1\n请检查文件是否有效！").arg(m_table.fileName()));
    return false;
}

// Appends the letters, searches the whole syllable and shows the first page of matches. Returns
// false when there is no table or no match.
bool KeyboardDialog::SearchCandidates(const QString &letters)
{
    if (!letters.isEmpty())
        m_syllableEdit->setText(m_syllableEdit->text() + letters);
    const QByteArray syllable = m_syllableEdit->text().toLatin1();
    if (m_iInputMode != KeyboardKeys::DigitMode) {
        // The first letter selects the table. The empty test must come first, because at(0) is not
        // valid on an empty array. DigitMode skips this step and searches without opening a file.
        if (syllable.isEmpty() || !OpenDictFile(syllable.at(0))) {
            m_iCurPage = 0;
            m_iPageCount = 0;
            return false;
        }
    }
    QStringList candidates;
    const bool found = m_table.search(syllable, &candidates);
    // Reset before the result is checked: after a failed search the page count is 0 and neither
    // page key moves. m_candidates is replaced only on a match.
    m_iCurPage = 0;
    m_iPageCount = 0;
    if (!found)
        return false;
    m_candidates = candidates;
    m_iPageCount = PinyinPages::build(m_candidates, m_pages);
    ShowCandidatePage(0);
    return true;
}

void KeyboardDialog::barPressed(int iId)
{
    if (iId >= KeyboardKeys::FirstCandidate && iId < KeyboardKeys::FirstCandidate + PinyinPages::MaxWordsPerPage) {
        // The text must be inserted before ClearSyllable, which blanks the buttons. A slot without
        // text inserts nothing.
        if (QPushButton *b = m_candidateButtons[iId - KeyboardKeys::FirstCandidate])
            InsertText(b->text());
        ClearSyllable();
    } else if (iId == KeyboardKeys::PageUp) {
        if (m_iCurPage > 0) {
            --m_iCurPage;
            ShowCandidatePage(m_iCurPage);
        }
    } else if (iId == KeyboardKeys::PageDown) {
        // Pages count from 0, so with three pages the last step goes from 1 to 2.
        if (m_iCurPage + 1 < m_iPageCount) {
            ++m_iCurPage;
            ShowCandidatePage(m_iCurPage);
        }
    } else {
        ClearSyllable();
    }
}
