/*
 * Finds the words for a typed syllable and cuts them into pages for the candidate bar. A caller
 * opens the table for a letter, searches it, and passes the resulting list to build, where index 0
 * stays the key. The table root and the GBK codec are shared by the whole process.
 */
#include "ui_common/keyboard/PinyinTable.h"

#include "ui_common/keyboard/KeyboardKeys.h"

#include <QTextCodec>

namespace {
QTextCodec *gbk()
{
    static QTextCodec *codec = QTextCodec::codecForName("GBK");
    return codec;
}

QString &tableRoot()
{
    static QString root = QStringLiteral(":/Keyboard/pyresource/");
    return root;
}
} // namespace

int PinyinPages::wordWidth(const QString &word)
{
    const int bytes = gbk() ? int(gbk()->fromUnicode(word).size()) : int(word.toLocal8Bit().size());
    // Two Chinese characters are 4 bytes, giving 4 / 2 * 16 + 9 = 41. The division drops an odd
    // byte, so a single Latin letter counts as 9.
    return bytes / 2 * 16 + 9;
}

int PinyinPages::build(const QStringList &candidates, CandidatePage *pages, int maxPages)
{
    const int count = int(candidates.size());
    int pageCount = 0;
    int start = 1;
    do {
        if (pageCount >= maxPages)
            break;
        int width = 0;
        int end = start;
        for (int i = start;; ++i) {
            if (i >= count) { // a line with a key and no word
                end = i;
                break;
            }
            const int x = width + wordWidth(candidates.at(i));
            // The word that crosses the limit still belongs to this page. With words 41 wide the
            // sum is 246 after six and 287 after the seventh, so the page holds seven.
            // One-character words are 25 wide, reach exactly 250 at the tenth and end there by
            // count.
            if (x > WidthLimit || i == start + MaxWordsPerPage - 1) {
                end = i;
                break;
            }
            if (i == count - 1) {
                end = i;
                break;
            }
            width = x;
        }
        pages[pageCount].first = start;
        pages[pageCount].last = end;
        ++pageCount;
        start = end + 1;
    } while (start < count);
    return pageCount;
}

QString PinyinTableFile::root() { return tableRoot(); }

void PinyinTableFile::setRoot(const QString &root)
{
    tableRoot() = root.isEmpty() ? QStringLiteral(":/Keyboard/pyresource/") : root;
}

QString PinyinTableFile::tableName(int inputMode, char letter)
{
    return root() + (inputMode == KeyboardKeys::Pinyin ? QStringLiteral("py") : QStringLiteral("wb"))
           + QChar(letter);
}

PinyinTableFile::OpenResult PinyinTableFile::open(char letter, int inputMode)
{
    if (inputMode == KeyboardKeys::Pinyin && (letter == 'i' || letter == 'u' || letter == 'v'))
        return Refused;
    if (inputMode == KeyboardKeys::Wubi && letter == 'z')
        return Refused;
    // Only the letter is compared, not the mode, so a mode change must call forgetLetter first or
    // the old mode's table stays in use.
    if (letter == m_letter)
        return AlreadyOpen;
    // Taken before the open is tried: a table that fails stays "open" (and empty), so the
    // operator is warned once per letter, not on every key.
    m_letter = letter;
    // QFile does not take a new name while it is open.
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(tableName(inputMode, letter));
    return m_file.open(QIODevice::ReadOnly | QIODevice::Text) ? Opened : Failed;
}

QStringList PinyinTableFile::splitLine(const QByteArray &line)
{
    const QString text = gbk() ? gbk()->toUnicode(line) : QString::fromLocal8Bit(line);
    return text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

bool PinyinTableFile::search(const QByteArray &syllable, QStringList *candidates)
{
    bool found = false;
    if (m_file.isOpen()) {
        while (!m_file.atEnd()) {
            const QByteArray line = m_file.readLine().trimmed();
            // A blank line ends the search, so keys placed after one are not found.
            if (line.isEmpty())
                break;
            const int blank = int(line.indexOf(' '));
            const QByteArray key = blank < 0 ? line : line.left(blank);
            // A prefix is enough: "ni" accepts a line keyed "nian" if that comes before "ni", so
            // the order of lines in the table matters.
            if (key.size() >= syllable.size() && key.startsWith(syllable)) {
                if (candidates)
                    *candidates = splitLine(line);
                found = true;
                break;
            }
        }
        m_file.seek(0);
    }
    return found;
}
