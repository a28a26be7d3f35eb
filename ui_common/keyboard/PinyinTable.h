#pragma once
// Pinyin candidate tables and candidate pages of the on-screen keyboards, without widgets.
//
// A table is GBK text, one line per key: "<key> <word> <word> ...\n". The key is lower-case ASCII,
// the first line of every table has the table's letter alone as its key, and the first line whose
// key begins with the typed syllable wins.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

struct CandidatePage
{
    int first = 0; // index into the candidate list (index 0 is the line's key)
    int last = -1; // inclusive
    bool operator==(const CandidatePage &o) const { return first == o.first && last == o.last; }
};

namespace PinyinPages {
constexpr int MaxPages = 15;
constexpr int MaxWordsPerPage = 10;
constexpr int WidthLimit = 250;

// Width estimate of a candidate: 16 per Chinese character (two GBK bytes) plus 9.
int wordWidth(const QString &word);

// Splits the words of a candidate list (index 0 the key) into pages: a page ends with the word that
// makes the running width exceed the limit, or with its tenth word. At most maxPages pages are
// built; the words beyond them are not offered. Returns the number of pages written to pages.
int build(const QStringList &candidates, CandidatePage *pages, int maxPages = MaxPages);
} // namespace PinyinPages

// The candidate table that is open, with the letter it was opened for.
class PinyinTableFile
{
public:
    enum OpenResult {
        Refused,     // no table for this letter in this mode (i, u, v in pinyin; z in Wubi); no message
        AlreadyOpen, // the letter's table is the open one (also after a failed open)
        Opened,
        Failed       // the table could not be opened: the caller warns
    };

    // Where the tables live: ":/Keyboard/pyresource/" in the program; tests point it elsewhere.
    static QString root();
    static void setRoot(const QString &root);
    // root + ("py" in pinyin mode, else "wb") + letter.
    static QString tableName(int inputMode, char letter);

    OpenResult open(char letter, int inputMode);
    // Forgets the open letter so the next search opens its table again (the language key).
    void forgetLetter() { m_letter = ' '; }
    char openLetter() const { return m_letter; }
    QString fileName() const { return m_file.fileName(); }
    void close() { m_file.close(); }

    // Looks the syllable up from the start of the open table; on a match fills candidates with the
    // line's key and words and returns true. The table is rewound either way.
    bool search(const QByteArray &syllable, QStringList *candidates);

    // One table line split at single blanks (empty parts kept), decoded from GBK.
    static QStringList splitLine(const QByteArray &line);

private:
    char m_letter = ' ';
    QFile m_file;
};
