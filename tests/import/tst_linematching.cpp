// Who each line of an employee file is, as a table: the people on file and
// the sheet's lines in, what each line is found to be out, with no
// database and no window. Found by its SSN (its names as the holder's, the
// other way round, or another's), by its name where its SSN tells nothing
// or is no one's on file (and by its names the other way round), as a
// changed SSN where the holder's own changes too, and, where lines give one
// another's SSNs on file, as one group. And the answers of "SSNs Changed in
// the File" stored only where no one keeps the SSN.
#include "import/CoveredMatching.h"
#include "import/EmployeeMapping.h"
#include "import/LineMatching.h"
#include "import/PeopleOnFile.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace fw::import;

namespace {

// The i-th of a run of SSNs a person can hold, as its match key.
QString ssnKey(int i)
{
    return QStringLiteral("401%1%2").arg(1 + i % 98, 2, 10, QLatin1Char('0')).arg(1 + i / 98, 4, 10, QLatin1Char('0'));
}

// "First|Last|SSN|birth date" (the last may be left out): a person on
// file, keyed by place from 1, or a line of the sheet, its row by place
// from 1. An SSN cell that reads as a spreadsheet's error value or a number
// in scientific notation ("#VALUE!", "4.00111E+08") is one no SSN can be
// read from.
struct Person {
    QString first, last, ssn, dob;
    static Person of(const QString& text)
    {
        const QStringList p = text.split(u'|');
        return {p.value(0), p.value(1), p.value(2), p.value(3)};
    }
    bool unreadable() const { return ssn.startsWith(u'#') || ssn.contains(QLatin1String("E+")); }
};

QString group(const std::vector<SsnGroup>& groups, int g)
{
    if (g < 0)
        return QString();
    const SsnGroup& it = groups.at(size_t(g));
    return QStringLiteral(" [group %1 %2%3]")
        .arg(g)
        .arg(it.closed ? "closed" : "open", it.namesSwapped ? ", names swapped" : "");
}

QString byWords(FoundBy by, const Naming& n)
{
    switch (by) {
    case FoundBy::Ssn:
        return n.another ? QStringLiteral("apart") : n.swapped ? QStringLiteral("ssn swapped") : QStringLiteral("ssn");
    case FoundBy::Name:
        return QStringLiteral("name");
    case FoundBy::NameGivesSsn:
        return QStringLiteral("gives ssn");
    case FoundBy::ChangedSsn:
        return n.swapped ? QStringLiteral("changed swapped") : QStringLiteral("changed");
    case FoundBy::UnreadableSsn:
        return QStringLiteral("unreadable");
    }
    return QString();
}

// Each line as "row: what", in row order.
QStringList match(const QStringList& onFileText, const QStringList& sheetText)
{
    QList<CompanyDatabase::RecipientOnFile> stored;
    for (qsizetype i = 0; i < onFileText.size(); ++i) {
        const Person p = Person::of(onFileText.at(i));
        stored.append({int(i + 1), p.ssn, p.first, QString(), p.last, p.dob});
    }
    QList<Person> lines;
    SsnLines sheet;
    for (qsizetype i = 0; i < sheetText.size(); ++i) {
        lines << Person::of(sheetText.at(i));
        if (const QString key = ssnMatchKey(lines.last().ssn); !key.isEmpty())
            sheet.earlierLine(key, int(i + 1));
    }
    const PeopleOnFile onFile(stored, sheet);
    LineMatcher matcher(onFile);
    QMap<int, QString> said;
    QMap<int, std::pair<FoundBy, int>> found; // of those found on file: how, and whom
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Person& p = lines.at(i);
        const int row = int(i + 1);
        const LineFacts facts{row, p.unreadable() ? QString() : ssnMatchKey(p.ssn), p.first, p.last, p.dob,
                              !p.first.isEmpty(), !p.last.isEmpty()};
        const FirstLook l = p.unreadable() ? matcher.lookUnreadable(facts, p.ssn) : matcher.look(facts, row);
        switch (l.is) {
        case FirstLook::Is::New:
            said[row] = QStringLiteral("new");
            break;
        case FirstLook::Is::Listed:
            said[row] = QStringLiteral("listed, fits %1").arg(l.fits.size());
            break;
        case FirstLook::Is::OnFile:
            said[row] = byWords(l.by, l.naming) + u' ' + l.whom.name;
            found[row] = {l.by, l.whom.key};
            break;
        case FirstLook::Is::Waits:
            said[row] = QStringLiteral("waits");
            break;
        }
    }
    for (const Settled& s : matcher.settle()) {
        QString& it = said[s.row];
        if (it != QLatin1String("waits") || s.held != s.row)
            return {QStringLiteral("line %1 settled, not waiting: %2").arg(s.row).arg(it)};
        switch (s.is) {
        case Settled::Is::New:
            it = QStringLiteral("new");
            break;
        case Settled::Is::Uncertain:
            it = QStringLiteral("uncertain of %1").arg(s.namesakes.all.size());
            break;
        case Settled::Is::OnFile:
            it = byWords(s.by, s.naming) + u' ' + s.whom.name + (s.holder ? QStringLiteral(" from ") + s.holder->name : QString())
                + group(matcher.groups(), s.group);
            found[s.row] = {s.by, s.whom.key};
            break;
        }
    }
    // A line of several that fit one on file overwrites no one: the others named.
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        if (matcher.sharedWithOtherLines(it->first, it->second)) {
            QStringList rows;
            for (int row : matcher.otherRowsFitting(it->second, it.key()))
                rows << QString::number(row);
            said[it.key()] += QStringLiteral(", shared with %1").arg(rows.join(u','));
        }
    QStringList out;
    for (auto it = said.cbegin(); it != said.cend(); ++it)
        out << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    return out;
}

} // namespace

class TestLineMatching : public QObject {
    Q_OBJECT

private slots:
    void whoEachLineIs_data()
    {
        QTest::addColumn<QStringList>("onFile");
        QTest::addColumn<QStringList>("sheet");
        QTest::addColumn<QStringList>("found");
        const QStringList three{"Ann|Lee|400-11-1111", "Ben|Fox|400-11-2222", "Cal|Roe|400-11-3333"};

        QTest::newRow("each by her own SSN")
            << three << QStringList{"Ann|Lee|400111111", "Ben|Fox|400-11-2222", "Cal|Roe|400-11-3333"}
            << QStringList{"1: ssn Ann Lee", "2: ssn Ben Fox", "3: ssn Cal Roe"};
        QTest::newRow("by SSN: a married name, names the other way round, another name")
            << three << QStringList{"Ann|Kim|400-11-1111", "Fox|Ben|400-11-2222", "Dee|Orr|400-11-3333"}
            << QStringList{"1: ssn Ann Lee", "2: ssn swapped Ben Fox", "3: apart Cal Roe"};
        QTest::newRow("several on file of one SSN")
            << QStringList{"Ann|Lee|400-11-1111", "Ann|Lee|400111111"} << QStringList{"Ann|Lee|400-11-1111"}
            << QStringList{"1: listed, fits 2"};
        QTest::newRow("no SSN: the one of the name, or two lines of it")
            << three << QStringList{"Ann|Lee|", "Ben|Fox|pending", "Ben|Fox|", "Cal|Roe|400-11-3333"}
            << QStringList{"1: name Ann Lee", "2: uncertain of 1", "3: uncertain of 1", "4: ssn Cal Roe"};
        QTest::newRow("an SSN no one holds: corrected, given at last, or someone new")
            << QStringList{"Ann|Lee|400-11-1111", "Ben|Fox|"}
            << QStringList{"Ann|Lee|400-11-1112", "Ben|Fox|400-11-2222", "Dee|Orr|400-11-4444"}
            << QStringList{"1: changed Ann Lee", "2: gives ssn Ben Fox", "3: new"};
        QTest::newRow("an SSN no one holds, the holder's SSN on another's line")
            << three << QStringList{"Ann|Lee|400-11-9999", "Dee|Orr|400-11-1111"}
            << QStringList{"1: changed Ann Lee, shared with 2", "2: apart Ann Lee, shared with 1"};
        QTest::newRow("an SSN no one holds, the name's SSN given as hers: someone new of the name")
            << three << QStringList{"Ann|Lee|400-11-1111", "Ann|Lee|400-11-9999"}
            << QStringList{"1: ssn Ann Lee", "2: new"};
        QTest::newRow("several lines of one on file: by SSN beside one without an SSN, or two unreadable")
            << three << QStringList{"Ann|Lee|400-11-1111", "Ann|Lee|", "Ben|Fox|#VALUE!", "Ben|Fox|#N/A"}
            << QStringList{"1: ssn Ann Lee, shared with 2", "2: uncertain of 1", "3: unreadable Ben Fox, shared with 4",
                           "4: unreadable Ben Fox, shared with 3"};
        QTest::newRow("an unreadable SSN cell: the one of the name, or listed")
            << three << QStringList{"Ann|Lee|#VALUE!", "Dee|Orr|4.00111E+08"}
            << QStringList{"1: unreadable Ann Lee", "2: listed, fits 0"};

        // Names the other way round (the name columns chosen the wrong way
        // round in one import), with an SSN no one holds (a typo put right
        // from the same notice): that person, never someone new; so in the
        // other direction, and with the birth date where both have one.
        QTest::newRow("names the other way round, an SSN corrected")
            << QStringList{"Lee|Ann|400-11-1111", "Ben|Fox|400-11-2222"}
            << QStringList{"Ann|Lee|400-11-1112", "Ben|Fox|400-11-2222"}
            << QStringList{"1: changed swapped Lee Ann", "2: ssn Ben Fox"};
        QTest::newRow("names the other way round, on file without an SSN")
            << QStringList{"Lee|Ann|"} << QStringList{"Ann|Lee|400-11-1112"}
            << QStringList{"1: changed swapped Lee Ann"};
        QTest::newRow("1095-B: names the other way round, the same birth date")
            << QStringList{"Lee|Ann|400-11-1111|1980-01-02"} << QStringList{"Ann|Lee|400-11-1112|1980-01-02"}
            << QStringList{"1: changed swapped Lee Ann"};
        // Another birth date beside an SSN no one holds, the name one
        // person's on file (either order) whose SSN the file no longer
        // gives as theirs: the SSN and birth date corrected, or someone
        // new; asked, never stored untold. Where the sheet gives that
        // person's SSN on a line of their own, someone new of the name.
        QTest::newRow("1095-B: another birth date, the SSN on file no longer given")
            << QStringList{"Ann|Lee|734-12-3456|1980-02-01"} << QStringList{"Ann|Lee|734-12-3465|1980-11-02"}
            << QStringList{"1: changed Ann Lee"};
        QTest::newRow("1095-B: names the other way round, another birth date")
            << QStringList{"Lee|Ann|734-12-3456|1980-02-01"} << QStringList{"Ann|Lee|734-12-3465|1980-11-02"}
            << QStringList{"1: changed swapped Lee Ann"};
        QTest::newRow("1095-B: another birth date, the SSN on file on another's line")
            << QStringList{"Ann|Lee|734-12-3456|1980-02-01"}
            << QStringList{"Ann|Lee|734-12-3465|1980-11-02", "Dee|Orr|734-12-3456|1970-01-01"}
            << QStringList{"1: changed Ann Lee, shared with 2", "2: apart Ann Lee, shared with 1"};
        QTest::newRow("1095-B: another birth date, the SSN on file given as hers: someone new")
            << QStringList{"Ann|Lee|734-12-3456|1980-02-01"}
            << QStringList{"Ann|Lee|734-12-3456|1980-02-01", "Ann|Lee|734-12-3465|2004-11-02"}
            << QStringList{"1: ssn Ann Lee", "2: new"};
        QTest::newRow("1095-B: another birth date, two of the name no longer given")
            << QStringList{"Ann|Lee|734-12-3456|1980-02-01", "Ann|Lee|734-12-3457|1960-03-04"}
            << QStringList{"Ann|Lee|734-12-3465|1980-11-02"} << QStringList{"1: uncertain of 2"};
        QTest::newRow("1095-B: another birth date, of the other way round, that one's SSN given")
            << QStringList{"Lee|Ann|734-12-3456|1980-02-01"}
            << QStringList{"Lee|Ann|734-12-3456|1980-02-01", "Ann|Lee|734-12-3465|1980-11-02"}
            << QStringList{"1: ssn Lee Ann", "2: new"};
        QTest::newRow("names the other way round, the holder's SSN on another's line")
            << QStringList{"Lee|Ann|400-11-1111", "Ben|Fox|400-11-2222"}
            << QStringList{"Ann|Lee|400-11-1112", "Dee|Orr|400-11-1111"}
            << QStringList{"1: changed swapped Lee Ann, shared with 2", "2: apart Lee Ann, shared with 1"};
        QTest::newRow("names the other way round, but the names as given are someone's")
            << QStringList{"Lee|Ann|400-11-1111", "Ann|Lee|400-11-2222"} << QStringList{"Ann|Lee|400-11-1112"}
            << QStringList{"1: changed Ann Lee"};

        // SSNs that move among the same people on file: exchanged, sorted
        // apart from the names, a row off on file and put right, asked as
        // one group each; a shift over a right file names the holders.
        QTest::newRow("two SSNs exchanged")
            << three << QStringList{"Ann|Lee|400-11-2222", "Ben|Fox|400-11-1111", "Cal|Roe|400-11-3333"}
            << QStringList{"1: changed Ann Lee from Ben Fox [group 0 closed]",
                           "2: changed Ben Fox from Ann Lee [group 0 closed]", "3: ssn Cal Roe"};
        QTest::newRow("sorted without the SSN column")
            << QStringList{"Ann|Lee|400-11-1111", "Ben|Fox|400-11-2222", "Cal|Roe|400-11-3333", "Dee|Orr|400-11-4444",
                           "Eve|Kim|400-11-5555"}
            << QStringList{"Ann|Lee|400-11-3333", "Ben|Fox|400-11-1111", "Cal|Roe|400-11-2222", "Dee|Orr|400-11-5555",
                           "Eve|Kim|400-11-4444"}
            << QStringList{"1: changed Ann Lee from Cal Roe [group 0 closed]",
                           "2: changed Ben Fox from Ann Lee [group 0 closed]",
                           "3: changed Cal Roe from Ben Fox [group 0 closed]",
                           "4: changed Dee Orr from Eve Kim [group 1 closed]",
                           "5: changed Eve Kim from Dee Orr [group 1 closed]"};
        // Two on file each other's names the other way round, the sheet's
        // name columns chosen the wrong way round: an exchange of SSNs as
        // far as the names tell, with the names the other way round a
        // reading of the group; not where one line names its holder plainly.
        QTest::newRow("two on file each other's names reversed, the name columns the wrong way round")
            << QStringList{"Lee|Kim|400-11-1111", "Kim|Lee|400-11-2222", "Cal|Roe|400-11-3333"}
            << QStringList{"Kim|Lee|400-11-1111", "Lee|Kim|400-11-2222", "Roe|Cal|400-11-3333"}
            << QStringList{"1: changed Kim Lee from Lee Kim [group 0 closed, names swapped]",
                           "2: changed Lee Kim from Kim Lee [group 0 closed, names swapped]",
                           "3: ssn swapped Cal Roe"};
        QTest::newRow("an exchange beside names each other's reversed")
            << QStringList{"Lee|Kim|400-11-1111", "Kim|Lee|400-11-2222", "Ann|Orr|400-11-3333"}
            << QStringList{"Kim|Lee|400-11-1111", "Ann|Orr|400-11-2222", "Lee|Kim|400-11-3333"}
            << QStringList{"1: changed Kim Lee from Lee Kim [group 0 closed]",
                           "2: changed Ann Orr from Kim Lee [group 0 closed]",
                           "3: changed Lee Kim from Ann Orr [group 0 closed]"};
        QTest::newRow("a row off on file, put right")
            << QStringList{"Ann|Lee|400-11-2222", "Ben|Fox|400-11-3333", "Cal|Roe|"}
            << QStringList{"Ann|Lee|400-11-1111", "Ben|Fox|400-11-2222", "Cal|Roe|400-11-3333"}
            << QStringList{"1: changed Ann Lee [group 0 open]", "2: changed Ben Fox from Ann Lee [group 0 open]",
                           "3: changed Cal Roe from Ben Fox [group 0 open]"};
        QTest::newRow("an SSN column shifted up over a right file")
            << three << QStringList{"Ann|Lee|400-11-2222", "Ben|Fox|400-11-3333", "Cal|Roe|"}
            << QStringList{"1: apart Ben Fox", "2: apart Cal Roe, shared with 3", "3: uncertain of 1"};
        QTest::newRow("an SSN column shifted down over a right file")
            << three << QStringList{"Ann|Lee|", "Ben|Fox|400-11-1111", "Cal|Roe|400-11-2222"}
            << QStringList{"1: uncertain of 1", "2: apart Ann Lee, shared with 1", "3: apart Ben Fox"};
        QTest::newRow("one SSN of a cycle given to someone not on file")
            << three << QStringList{"Ann|Lee|400-11-2222", "Ben|Fox|400-11-3333", "Dee|Orr|400-11-1111"}
            << QStringList{"1: apart Ben Fox", "2: apart Cal Roe", "3: apart Ann Lee"};
    }
    void whoEachLineIs()
    {
        QFETCH(QStringList, onFile);
        QFETCH(QStringList, sheet);
        QFETCH(QStringList, found);
        QCOMPARE(match(onFile, sheet), found);
    }

    // A covered row and the covered individual on file who holds its SSN:
    // one person by the names as given, the other way round or one
    // changed, the birth dates and whether the line is that employee.
    void coveredIndividualIsOnePerson_data()
    {
        QTest::addColumn<QString>("line");   // "First|Last|birth date"
        QTest::addColumn<QString>("onFile"); // the same, of the one on file
        QTest::addColumn<bool>("own");       // in the employee the line is
        QTest::addColumn<QString>("is");     // "same", "unless named elsewhere", "other"
        QTest::newRow("the same names, cases and accents apart") << "ann|LÉE|" << "Ann|Lee|2010-01-02" << false << "same";
        QTest::newRow("the same names, another birth date, another employee")
            << "Ann|Lee|2010-01-02" << "Ann|Lee|2011-05-06" << false << "other";
        QTest::newRow("the same names, another birth date, her own employee (corrected)")
            << "Ann|Lee|01/02/2010" << "Ann|Lee|2011-05-06" << true << "same";
        QTest::newRow("the same birth date however written")
            << "Ann|Lee|01/02/2010" << "Ann|Lee|2010-01-02" << false << "same";
        QTest::newRow("names the other way round") << "Lee|Ann|" << "Ann|Lee|2010-01-02" << false
                                                   << "unless named elsewhere";
        QTest::newRow("names the other way round, another birth date, another employee")
            << "Lee|Ann|2010-01-02" << "Ann|Lee|2011-05-06" << false << "other";
        QTest::newRow("names the other way round, another birth date, her own employee")
            << "Lee|Ann|2010-01-02" << "Ann|Lee|2011-05-06" << true << "unless named elsewhere";
        QTest::newRow("a married name in her own employee") << "Ann|Kim|" << "Ann|Lee|" << true
                                                            << "unless named elsewhere";
        QTest::newRow("a married name in another employee") << "Ann|Kim|" << "Ann|Lee|" << false << "other";
        QTest::newRow("a married name and another birth date") << "Ann|Kim|2010-01-02" << "Ann|Lee|2011-05-06" << true
                                                               << "other";
        QTest::newRow("another person") << "Dee|Orr|" << "Ann|Lee|" << true << "other";
    }
    void coveredIndividualIsOnePerson()
    {
        QFETCH(QString, line);
        QFETCH(QString, onFile);
        QFETCH(bool, own);
        QFETCH(QString, is);
        const QStringList a = line.split(u'|'), b = onFile.split(u'|');
        const CoveredIs got = coveredIndividual(namesFit(a.at(0), a.at(1), b.at(0), b.at(1)),
                                                birthDatesAgree(a.at(2), b.at(2)), own);
        QCOMPARE(QString::fromLatin1(got == CoveredIs::Same                       ? "same"
                                     : got == CoveredIs::SameUnlessNamedElsewhere ? "unless named elsewhere"
                                                                                  : "other"),
                 is);
    }

    // The row on file a line's covered row stands for: its own where it
    // holds the person, else the one other row of the name, else none.
    void coveredRowOnFileFollowsThePerson_data()
    {
        QTest::addColumn<QStringList>("onFile"); // "First|Last" of rows 1..n
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("row");
        const QStringList three{"Ann|Lee", "Bo|Lee", "Cy|Lee"};
        QTest::newRow("her own row") << three << 2 << "bo|LEE" << 2;
        QTest::newRow("her own row, a name left empty") << three << 2 << "|Lee" << 2;
        QTest::newRow("moved to another row") << three << 1 << "Cy|Lee" << 3;
        QTest::newRow("on no row") << three << 1 << "Dee|Lee" << 0;
        QTest::newRow("moved, a name left empty") << three << 1 << "Cy|" << 0;
        QTest::newRow("on two other rows") << QStringList{"Ann|Lee", "Cy|Lee", "Cy|Lee"} << 1 << "Cy|Lee" << 0;
        QTest::newRow("moved from the first row to the last") << three << 3 << "Ann|Lee" << 1;
    }
    void coveredRowOnFileFollowsThePerson()
    {
        QFETCH(QStringList, onFile);
        QFETCH(int, k);
        QFETCH(QString, line);
        QFETCH(int, row);
        QList<CoveredNames> rows;
        for (const QString& r : std::as_const(onFile))
            rows.append({r.section(u'|', 0, 0), r.section(u'|', 1, 1)});
        int asked = 0;
        const int got = coveredRowOnFile(int(rows.size()), k, {line.section(u'|', 0, 0), line.section(u'|', 1, 1)},
                                         [&](int j) {
                                             ++asked;
                                             return rows.at(j - 1);
                                         });
        QCOMPARE(got, row);
        QVERIFY(asked <= int(rows.size()) + 1);
    }

    // Of lines that share an SSN, the one preselected: the last with a
    // first name, else the last; and which lines not chosen to overwrite
    // the one on file may be someone new.
    void linesOfOneSsnAndLinesNotChosen_data()
    {
        QTest::addColumn<QList<bool>>("storable");
        QTest::addColumn<int>("preselected");
        QTest::newRow("all named") << QList<bool>{true, true, true} << 2;
        QTest::newRow("the last nameless") << QList<bool>{true, true, false} << 1;
        QTest::newRow("only the first named") << QList<bool>{true, false, false} << 0;
        QTest::newRow("none named") << QList<bool>{false, false} << 1;
        QTest::newRow("none") << QList<bool>{} << -1;
    }
    void linesOfOneSsnAndLinesNotChosen()
    {
        QFETCH(QList<bool>, storable);
        QFETCH(int, preselected);
        QCOMPARE(preselectedOfShared(storable), preselected);
        QVERIFY(newWhenNotChosen(FoundBy::Name));
        for (const FoundBy by : {FoundBy::Ssn, FoundBy::NameGivesSsn, FoundBy::ChangedSsn, FoundBy::UnreadableSsn})
            QVERIFY(!newWhenNotChosen(by));
    }

    // The chain of holders is walked once, whichever way the lines run: a
    // long chain ending in a holder who keeps the SSN shows every line
    // apart, as naming another than the holder; a long cycle asks every
    // line, as one group.
    void longChainsSettleWhole_data()
    {
        QTest::addColumn<int>("shift"); // each line holds the SSN of the line this many rows on, the end none
        QTest::addColumn<bool>("cycle");
        QTest::newRow("shifted up") << 1 << false;
        QTest::newRow("shifted down") << -1 << false;
        QTest::newRow("rotated up") << 1 << true;
        QTest::newRow("rotated down") << -1 << true;
    }
    void longChainsSettleWhole()
    {
        QFETCH(int, shift);
        QFETCH(bool, cycle);
        const int n = 3000;
        QList<CompanyDatabase::RecipientOnFile> stored;
        for (int i = 0; i < n; ++i)
            stored.append({i + 1, ssnKey(i), QStringLiteral("F%1").arg(i), QString(), QStringLiteral("L%1").arg(i), {}});
        SsnLines sheet;
        QList<LineFacts> lines;
        for (int i = 0; i < n; ++i) {
            int from = i + shift;
            if (cycle)
                from = (from + n) % n;
            const QString key = from >= 0 && from < n ? ssnKey(from) : QString();
            if (!key.isEmpty())
                sheet.earlierLine(key, i + 1);
            lines.append({i + 1, key, QStringLiteral("F%1").arg(i), QStringLiteral("L%1").arg(i), {}, true, true});
        }
        const PeopleOnFile onFile(stored, sheet);
        LineMatcher matcher(onFile);
        for (const LineFacts& l : std::as_const(lines))
            QCOMPARE(int(matcher.look(l, l.row).is), int(FirstLook::Is::Waits));
        int apart = 0, changed = 0, uncertain = 0;
        for (const Settled& s : matcher.settle()) {
            apart += s.by == FoundBy::Ssn && s.naming.another ? 1 : 0;
            changed += s.by == FoundBy::ChangedSsn && s.group == 0 ? 1 : 0;
            uncertain += s.is == Settled::Is::Uncertain ? 1 : 0;
        }
        QCOMPARE(apart, cycle ? 0 : n - 1);
        QCOMPARE(changed, cycle ? n : 0);
        QCOMPARE(uncertain, cycle ? 0 : 1); // the line without an SSN, its name fitted by the line above too
        QCOMPARE(int(matcher.groups().size()), cycle ? 1 : 0);
    }

    // Answers are stored only where no one on file keeps the line's SSN
    // once the changes chosen are made; one left unanswered holds up the
    // chain behind it, however long, and nothing before it.
    void answersStoredOnlyWhereNoOneKeepsTheSsn_data()
    {
        QTest::addColumn<QStringList>("answers"); // of lines 1..n: "same", "new" or "" (none)
        QTest::addColumn<QList<bool>>("held");
        // Line i gives the SSN person i+1 holds on file; the last an SSN no one holds.
        QTest::newRow("all the same person") << QStringList{"same", "same", "same"} << QList<bool>{false, false, false};
        QTest::newRow("the last unanswered") << QStringList{"same", "same", ""} << QList<bool>{true, true, false};
        QTest::newRow("the first unanswered") << QStringList{"", "same", "same"} << QList<bool>{false, false, false};
        QTest::newRow("the middle a new person") << QStringList{"same", "new", "same"} << QList<bool>{true, false, false};
        QTest::newRow("nothing answered") << QStringList{"", "", ""} << QList<bool>{false, false, false};
    }
    void answersStoredOnlyWhereNoOneKeepsTheSsn()
    {
        QFETCH(QStringList, answers);
        QFETCH(QList<bool>, held);
        const int n = int(answers.size());
        QList<CompanyDatabase::RecipientOnFile> stored;
        for (int i = 0; i < n; ++i)
            stored.append({i, ssnKey(i), QStringLiteral("F"), {}, QStringLiteral("L"), {}});
        const PeopleOnFile onFile(stored, SsnLines());
        std::vector<AskedChange> asked;
        for (int i = 0; i < n; ++i)
            asked.push_back({i, ssnKey(i + 1),
                             answers.at(i) == QLatin1String("same")  ? AskedChange::Answer::Same
                                 : answers.at(i) == QLatin1String("new") ? AskedChange::Answer::New
                                                                         : AskedChange::Answer::None});
        const std::vector<bool> got = ssnStillHeld(onFile, asked);
        QCOMPARE(QList<bool>(got.cbegin(), got.cend()), held);

        // The same over a long chain, one left unanswered near its end:
        // every line before it held, one walk of the chain.
        const int m = 20000;
        QList<CompanyDatabase::RecipientOnFile> many;
        std::vector<AskedChange> chain;
        for (int i = 0; i < m; ++i) {
            many.append({i, ssnKey(i), QStringLiteral("F"), {}, QStringLiteral("L"), {}});
            chain.push_back({i, ssnKey(i + 1),
                             i == m - 2 ? AskedChange::Answer::None : AskedChange::Answer::Same});
        }
        const std::vector<bool> long_ = ssnStillHeld(PeopleOnFile(many, SsnLines()), chain);
        QCOMPARE(int(std::count(long_.cbegin(), long_.cend(), true)), m - 2);
        QVERIFY(!long_.at(size_t(m - 2)) && !long_.back());
    }
};

FW_TEST_GUILESS_MAIN(TestLineMatching)
#include "tst_linematching.moc"
