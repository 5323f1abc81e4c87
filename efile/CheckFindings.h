#pragma once
// What the e-file check found, as its list shows it, kept bounded whatever
// the file holds. Each person with a finding is named (with the last four
// digits of the SSN) and their findings counted; of their lines at most a
// few are kept, and a kind of finding (one rule broken, the values aside) is
// shown for at most a few people: the rest are counted and told as "and N
// more", per person and per kind. A check of 200,000 records that all fail
// keeps a line per person, not a line per finding.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace fw::efile {

struct FindingCaps {
    int perPerson = 5;   // lines kept of one person's findings
    int perKind = 20;    // people a kind of finding is shown for
    int kinds = 2000;    // kinds told apart; past them one more kind holds the rest
    int lineChars = 500; // a line is cut here: a stored value may be of any length
    // (and a finding's line breaks are marked, so it stays one line)
};

class Findings {
public:
    using Caps = FindingCaps;
    // what names the findings ("problems", "notes"); everyone: a person whose
    // lines are all of kinds already shown still gets a line (problems), else
    // they are only counted (notes, where nothing is left out).
    explicit Findings(QString what = QStringLiteral("problems"), bool everyone = true, Caps caps = Caps());

    // The people the findings are about ("employee", "employees"), for the
    // counts of a kind.
    void setPeople(const QString& one, const QString& plural)
    {
        m_person = one;
        m_people = plural;
    }

    // One record's findings about one person ("Employee Ann Lee (SSN ending
    // 1234)"), each without that label. A person named in two records is
    // counted twice.
    void addRecord(const QString& person, const QStringList& findings);
    // A line about no one record (the transmitter, the employer, a count of
    // records); told once, in its place among the records' lines.
    void addLine(const QString& line);
    void addLines(const QStringList& lines);

    bool isEmpty() const { return m_blocks.empty(); }
    // People with a finding, and all their findings, kept or counted.
    qint64 people() const { return m_persons; }
    qint64 count() const { return m_count; }
    // Lines as the list shows them: each person's kept lines ("<person>:
    // <finding>", "<person>: and 8 more problems"), the loose lines, then
    // per kind not shown for everyone "and N more <people>: <finding>".
    QStringList lines() const;
    // The same, each line ended by a line break.
    QString text() const;

private:
    struct Kind {
        QString example;  // the finding as first met
        qint64 people = 0; // people with it
        qint64 shown = 0;  // of them, those whose line is kept
    };
    int kindOf(const QString& finding);
    QString cut(const QString& line) const;

    QString m_what;
    bool m_everyone;
    Caps m_caps;
    QString m_person = QStringLiteral("person");
    QString m_people = QStringLiteral("people");
    friend class FindingLines;
    // The lines kept and those of the kinds, as FindingLines reads them.
    std::vector<QByteArray> blocks() const;
    void keep(char tag, const QString& line);
    // The lines kept, in order, UTF-8, each a tag and its text ended by a
    // line break (see FindingLines): a fraction of what a list of QStrings
    // takes. A person whose findings are all shown for others is kept as the
    // count and the label, the rest of the line made when it is read: at
    // 200,000 people failing that is half the memory. In blocks of a fixed
    // size, so that the list grows without ever copying what it holds.
    std::vector<QByteArray> m_blocks;
    QSet<QString> m_loose; // the lines about no one record, told once
    QHash<QString, int> m_kindIndex;
    std::vector<Kind> m_kinds;
    qint64 m_persons = 0;
    qint64 m_count = 0;
};

// Lines of text read one at a time from UTF-8 blocks, for a list that shows
// them: it holds where each line lies (a few bytes a line), not a text per
// line, so a list of 200,000 lines costs little more than the blocks the
// check keeps already, and a line is made only when it is drawn.
class FindingLines {
public:
    FindingLines() = default;
    // The lines of findings (their blocks shared, not copied).
    explicit FindingLines(const Findings& findings);
    // Lines of a text, each line break ending one.
    static FindingLines ofText(const QString& text);
    void append(const FindingLines& more);

    qsizetype size() const { return qsizetype(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }
    QString at(qsizetype i) const;
    // The lines joined by line breaks.
    QString text() const;
    // Up to n lines holding the most bytes, longest first: where to measure
    // the widest line without measuring all.
    std::vector<qsizetype> longest(int n) const;

private:
    // A line's text as kept: as it stands, or a person's label after the
    // count of their findings shown for others (tags 'H', 'A' in the blocks).
    enum Kind : quint32 { Text, AllShownForOthers, AndMore };
    struct Span {
        quint32 block = 0, from = 0;
        quint32 length : 30 = 0;
        quint32 kind : 2 = Text;
    };
    FindingLines(std::vector<QByteArray> blocks, bool tagged);
    std::vector<QByteArray> m_blocks;
    std::vector<Span> m_lines;
    QString m_one, m_many; // the findings' noun ("problem", "problems")
};

} // namespace fw::efile
