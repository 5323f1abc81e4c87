// Family conversions and the whitespace passes on a temporary company file.
#include "convert/FamilyConversion.h"
#include "convert/WhitespacePasses.h"
#include "platform/JobProgress.h"
#include "platform/MessageBoxService.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/fwDatabase.h"
#include "storage/sqlite/Sqlite.h"
#include "tests/storage/RandomRecipients.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace fw::convert;

namespace {

// Takes the place of the program's message boxes, so that a test runs without a window and can
// read afterwards what was said. A box is noted in shown as it is asked for and answered at once:
// the two older kinds with 2, NewMessageDialog with the next queued answer.
class Boxes : public fw::MessageBoxService {
public:
    // The teller of the test class appends here too, so questions and results stand in the order
    // they came: after a conversion that was answered Yes, the result is last and its question is
    // at size() - 2.
    QStringList shown; // "title|details"
    // Taken from the front, one for each NewMessageDialog. With none left the answer is 2, which
    // the commands take as No, so a test that wants a conversion has to queue an 8 before each
    // command.
    QList<int> answers;
    int fwMessageBox(const QString&, const QString& d, int, const QString& t, int, bool) override
    {
        // The title goes first, so that section('|', 0, 0) gives it back even if the details hold
        // a bar of their own.
        shown << t + QLatin1Char('|') + d;
        return 2;
    }
    int fwMessageBox_2(const QString&, const QString& d, int, const QString& t, int, const QString&, const QString&,
                       bool, bool) override
    {
        shown << t + QLatin1Char('|') + d;
        return 2;
    }
    // Tells the two ways of asking apart: 20 for a question that names something to be dropped, 10
    // for one that loses nothing.
    QList<int> styles; // of each NewMessageDialog, in order
    int NewMessageDialog(const QString&, const QString& d, int style, const QString& t, bool, bool) override
    {
        shown << t + QLatin1Char('|') + d;
        styles << style;
        return answers.isEmpty() ? 2 : answers.takeFirst();
    }
};

} // namespace

// Runs the conversions at two levels. The functions with a small first letter (convertGENtoALE,
// convertALEtoGEN) work straight on the database and return the new employer's key; the commands
// with a capital ask first, run their work through a JobRunner and report through a teller. Most
// checks either read the rows back or compare a dump() from before with one from after. init() and
// cleanup() run around every test and every data row, so each starts with an empty company file
// and its first key is 0.
class TestConversions : public QObject {
    Q_OBJECT
    std::unique_ptr<fw::test::TestEnv> m_env;
    // Declared after m_env, so that it is also destroyed first: the file it has open lies under a
    // path that m_env gave out.
    std::unique_ptr<CompanyDatabase> m_db;
    Boxes m_boxes;
    // What the commands handed their teller, recorded as the boxes are.
    QList<fw::Failure> m_failures;
    // The returned function holds this object's pointer and writes into its lists, so it may not
    // outlive the test object. It keeps the whole Failure for checks of the reason, and the words
    // in the same "title|details" form as the boxes.
    Teller teller()
    {
        return [this](const fw::Failure& f, const QString& caption, const QString& what) {
            m_failures << f;
            m_boxes.shown << caption + QLatin1Char('|') + what + QLatin1Char(' ') + f.words;
        };
    }

    // Every row of every recipient and employer table, for before/after checks.
    QStringList dump()
    {
        // Each line is the table's name and then all its columns, so two dumps are equal only if
        // no row was added, dropped, moved or changed. Ordering by rowid makes the comparison
        // independent of how SQLite would otherwise walk the table. A NULL is written as a word,
        // since turning it into empty text is a change as well.
        QStringList out;
        for (const char* t : {"companies_B", "Companies_B_Issuer", "companies_C_1", "companies_C_2", "companies_C_3",
                              "recipient_B_1", "recipient_B_2", "recipient_B_3", "recipient_C_1", "recipient_C_2",
                              "recipient_C_3"}) {
            fw::sql::Statement s = m_db->db().prepare(QStringLiteral("select * from %1 order by rowid;").arg(QLatin1String(t)));
            while (s.next()) {
                QStringList row{QLatin1String(t)};
                for (int c = 0; c < s.columnCount(); ++c)
                    row << (s.isNull(c) ? QStringLiteral("NULL") : s.text(c));
                out << row.join(QLatin1Char('|'));
            }
        }
        return out;
    }
    int count(const QString& sql)
    {
        // -1 when no row comes back, a value that no count(*) can give, so a query without a
        // result cannot pass for a count of 0.
        fw::sql::Statement s = m_db->db().prepare(sql);
        return s.next() ? s.toInt(0) : -1;
    }
    QString text(const QString& sql)
    {
        // NULL, empty text and no row at all give three different answers. The whitespace test
        // depends on it: a street of blanks has to end up empty, while a NULL city has to stay
        // NULL.
        fw::sql::Statement s = m_db->db().prepare(sql);
        return s.next() ? (s.isNull(0) ? QStringLiteral("<NULL>") : s.text(0)) : QStringLiteral("<none>");
    }

    // An employer of the family (1094-B with gen) of that name alone: its
    // key, or -1 when it could not be stored.
    int addEmployer(bool gen, const QString& name)
    {
        if (gen) {
            CompanyGENInfo e;
            e.setName(name);
            // The insert puts the new key into the record, so getPK() is read after it. The first
            // key of a file is 0, which is why failure is -1 and callers test for >= 0.
            return m_db->insertCompanyInfo(e) ? e.getPK() : -1;
        }
        CompanyALEInfo e;
        e.setName(name);
        return m_db->insertCompanyALEInfo(e) ? e.getPK() : -1;
    }

    // A 1094-B employer with two recipients, the first with the cases that matter.
    int genFixture()
    {
        // Fills what the conversion to 1094-C has to carry (address, contact, a long first name, a
        // covered individual) and what it has to drop or reset (the issuer, the sponsors, the
        // validated mark). Returns the employer's key, or -1 as soon as one insert fails.
        CompanyGENInfo e;
        e.setName(QStringLiteral("Acme Health"));
        e.setTaxID1(QStringLiteral("12-3456789"));
        e.setAddress(QStringLiteral("1 Elm St"));
        e.setState(QStringLiteral("Ohio-OH"));
        e.setContact(QStringLiteral("Pat"));
        e.setContactmiddle(QStringLiteral("Q"));
        e.setIssuerName(QStringLiteral("Issuer"));
        if (!m_db->insertCompanyInfo(e))
            return -1;
        for (int i = 0; i < 2; ++i) {
            RecipientGENInfo r;
            r.setCompany_FK(e.getPK());
            r.setName(i ? QStringLiteral("Bob") : QStringLiteral("Abcdefghijklmnopqr")); // 18 characters
            // The first person has a middle name and the second has none, so a value left over
            // from the first would show in the second.
            r.setMName(i ? QString() : QStringLiteral("Marie"));
            r.setLName(QStringLiteral("Stone"));
            // 123-45-6780 for the first person and 123-45-6781 for the second.
            r.setSSN(QStringLiteral("123-45-678%1").arg(i));
            r.setDOB(QStringLiteral("1970-01-01"));
            r.setValidated(true);
            // Slot 15 is filled while those before it are empty: a conversion that stopped at the
            // first empty slot would lose this one.
            r.setCName15(QStringLiteral("Fifteenth Child Name Long"));
            r.setSSN15(QStringLiteral("987654321"));
            r.setMar15(true);
            if (!m_db->insertGENRecipientInfo(r))
                return -1;
            RecipientGENInfo1 sponsor;
            sponsor.setSponCheck(true);
            sponsor.setSName(QStringLiteral("Sponsor"));
            // The sponsor's row refers to the recipient by key, so the recipient has to be
            // inserted first.
            if (!m_db->insertGENRecipientInfo_2(r, sponsor, r.getPK()))
                return -1;
        }
        return e.getPK();
    }

private slots:
    void init()
    {
        m_env = std::make_unique<fw::test::TestEnv>();
        // The service is given the address of m_boxes, and the next line assigns to that same
        // object rather than replacing it. The pointer therefore stays good while the answers and
        // texts of the test before are cleared.
        fw::setMessageBoxService(&m_boxes);
        m_boxes = Boxes();
        m_db = std::make_unique<CompanyDatabase>();
        QVERIFY(m_db->Init(m_env->path(QStringLiteral("Conv 2025.db")), false, false, true, QString()));
    }
    void cleanup()
    {
        // The database goes before the environment its file lies in, and the service is unset so
        // that nothing keeps pointing at m_boxes once this object is gone.
        m_db.reset();
        fw::setMessageBoxService(nullptr);
        m_env.reset();
    }

    void genToAleGivesThePromisedRows()
    {
        const int gen = genFixture();
        QVERIFY(gen >= 0);
        const int ale = convertGENtoALE(*m_db, gen);
        // The new employer gets 0, the first key of the 1094-C tables, which were empty until now.
        // The counts that follow show that the conversion moves: the 1094-B rows are gone after
        // it.
        QCOMPARE(ale, 0);
        QCOMPARE(count(QStringLiteral("select count(*) from companies_B")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from Companies_B_Issuer")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from recipient_B_1")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from recipient_B_3")), 0);
        const CompanyALEInfo employer = m_db->getCompanyALEInfo(ale);
        QCOMPARE(employer.getName(), QStringLiteral("Acme Health"));
        QCOMPARE(employer.getEIN(), QStringLiteral("12-3456789"));
        QCOMPARE(employer.getStreet(), QStringLiteral("1 Elm St"));
        QCOMPARE(employer.getContact(), QStringLiteral("Pat"));
        // Validation does not carry over, though both recipients were stored as validated: the
        // converted forms count as not yet checked.
        QVERIFY(!employer.getValidated());
        const QList<RecipientALEInfo> employees = m_db->getALERecipients(ale);
        QCOMPARE(employees.size(), 2);
        const RecipientALEInfo first = employees.at(0);
        // Names go whole: the 1095-C takes what the 1095-B took.
        QCOMPARE(first.getName(), QStringLiteral("Abcdefghijklmnopqr"));
        QCOMPARE(first.getMName(), QStringLiteral("Marie"));
        QCOMPARE(first.getSSN(), QStringLiteral("123-45-6780"));
        QCOMPARE(first.getCompany_FK(), ale);
        QCOMPARE(first.getCName15(), QStringLiteral("Fifteenth Child Name Long"));
        QCOMPARE(first.getSSN15(), QStringLiteral("987654321"));
        QVERIFY(first.getMar15());
        QVERIFY(!first.getValidated());
        QCOMPARE(first.getJanOffCov(), QString());
        // Bob has no middle name, and Marie of the person before him has not slipped in.
        QCOMPARE(employees.at(1).getMName(), QString());
    }

    void aleToGenGivesOneEmptySponsorRowEach()
    {
        CompanyALEInfo e;
        e.setName(QStringLiteral("Big Co"));
        e.setEIN(QStringLiteral("98-7654321"));
        // A designated government entity has no place on the 1094-B. The checks at the end make
        // sure its name does not turn up as the issuer.
        e.setIsDesign(true);
        e.setDesignName(QStringLiteral("Gov"));
        QVERIFY(m_db->insertCompanyALEInfo(e));
        for (int i = 0; i < 3; ++i) {
            RecipientALEInfo r;
            r.setCompany_FK(e.getPK());
            r.setName(QStringLiteral("Averyveryverylongfirstname%1").arg(i));
            r.setSSN(QStringLiteral("11122333%1").arg(i));
            r.setJanOffCov(QStringLiteral("1E"));
            r.setAllEmpShare(1234);
            QVERIFY(m_db->insertALERecipientInfo(r));
        }
        const int gen = convertALEtoGEN(*m_db, e.getPK());
        QCOMPARE(gen, 0);
        QCOMPARE(count(QStringLiteral("select count(*) from companies_C_1")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from recipient_C_1")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from recipient_C_2")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from recipient_B_1")), 3);
        QCOMPARE(count(QStringLiteral("select count(*) from recipient_B_3")), 3);
        // The join finds a sponsor row only if its recipient exists, and the 0 is the new
        // employer's key checked above. coalesce lets a field pass whether it was stored as NULL
        // or as empty text.
        QCOMPARE(count(QStringLiteral("select count(*) from recipient_B_3 b3 join recipient_B_1 b1 on "
                                      "b3.recipient_B_1_FK = b1.pk where b3.company_FK = 0 and "
                                      "coalesce(b3.SponCheck,0) = 0 and coalesce(b3.name,'') = '' and "
                                      "coalesce(b3.zip,'') = ''")),
                 3);
        const CompanyGENInfo filer = m_db->getCompanyInfo(gen);
        QCOMPARE(filer.getName(), QStringLiteral("Big Co"));
        // An empty issuer still has the text "None" as its state, while its name is plain empty.
        QCOMPARE(filer.getIssuerState(), QStringLiteral("None"));
        QCOMPARE(filer.getIssuerName(), QString());
        const QList<RecipientGENInfo> recs = m_db->getGENRecipients(gen);
        QCOMPARE(recs.first().getName(), QStringLiteral("Averyveryverylongfirstname0")); // not cut
    }

    // A conversion of more people than it reads at a time, into records
    // filled again batch after batch, writes for each person what the
    // conversion of that person read alone gives: every column of the new
    // rows, read back through SQLite alone. The people are random: child
    // rows missing or doubled, fewer covered individuals than the person
    // before, values of every kind.
    void eachPersonConvertsAsReadAlone_data()
    {
        QTest::addColumn<bool>("toAle");
        QTest::newRow("B to C") << true;
        QTest::newRow("C to B") << false;
    }
    void eachPersonConvertsAsReadAlone()
    {
        QFETCH(bool, toAle);
        // The employer is of the family converted from, so a conversion to 1094-C (toAle) starts
        // from a 1094-B one. The maker below takes the flag the other way round, hence the !toAle.
        const int from = addEmployer(toAle, toAle ? QStringLiteral("Acme Health") : QStringLiteral("Big Co"));
        QVERIFY(from >= 0);
        fwrandom::RecipientMaker maker(*m_db, 11);
        const QList<int> people = maker.add(!toAle, from, 650); // more than two batches
        // Each person read alone, before the conversion deletes them.
        QList<RecipientGENInfo> gen;
        // One of the two lists is filled, in the order of people. The comparison further down
        // pairs entry i with the new key i, so the conversion has to write the people in the order
        // they were added.
        QList<RecipientALEInfo> ale;
        for (int key : people) {
            if (toAle)
                gen << fwrandom::plainGEN(*m_db, key);
            else
                ale << fwrandom::plainALE(*m_db, key);
        }
        const int to = toAle ? convertGENtoALE(*m_db, from) : convertALEtoGEN(*m_db, from);
        QVERIFY(to >= 0);
        QList<int> made;
        QVERIFY(m_db->recipientKeys(toAle ? fw::FormFamily::ALE : fw::FormFamily::GEN, to, made));
        // Has to hold before the comparison, which reaches into gen or ale by the positions of
        // made.
        QCOMPARE(made.size(), people.size());
        QString wrong;
        if (toAle) {
            // What is expected is worked out person by person from a record of its own, with the
            // same function the conversion uses for one person. A difference can then only come
            // from reading in batches, from refilling records or from storing.
            wrong = fwrandom::firstWrongStored<RecipientALEInfo>(m_db->db(), true, made, [&](qsizetype i) {
                return aleEmployeeFrom(gen.at(i), to);
            });
        } else {
            wrong = fwrandom::firstWrongStored<RecipientGENInfo>(m_db->db(), false, made, [&](qsizetype i) {
                return genRecipientFrom(ale.at(i), to);
            });
            // Each with a sponsor row of its own, empty.
            const QStringList empty = fwrandom::valuesOf(RecipientGENInfo1(), fw::storage::genSponsorColumns());
            // Stops at the first wrong row, so that the message names that one, and does not run
            // at all if the recipients were wrong already.
            for (qsizetype i = 0; wrong.isEmpty() && i < made.size(); ++i)
                if (fwrandom::storedValues(m_db->db(), QStringLiteral("recipient_B_3"),
                                           QStringLiteral("recipient_B_1_FK"), made.at(i),
                                           fw::storage::genSponsorColumns())
                    != empty)
                    wrong = QStringLiteral("sponsor of key %1").arg(made.at(i));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void injectedFailureLeavesEveryRow_data()
    {
        QTest::addColumn<bool>("toAle");
        QTest::newRow("B to C") << true;
        QTest::newRow("C to B") << false;
    }
    void injectedFailureLeavesEveryRow()
    {
        QFETCH(bool, toAle);
        int key;
        if (toAle) {
            key = genFixture();
            // Bob is the second person, so one row has already gone in when his is refused.
            // SQLite's raise(abort) undoes that one statement and leaves the transaction open: the
            // rows before it vanish only if the conversion rolls back itself.
            QVERIFY(m_db->db().exec(QStringLiteral("create trigger refuse before insert on recipient_C_1 when "
                                                   "new.name = 'Bob' begin select raise(abort, 'refused'); end;")));
        } else {
            CompanyALEInfo e;
            e.setName(QStringLiteral("Big Co"));
            QVERIFY(m_db->insertCompanyALEInfo(e));
            key = e.getPK();
            for (const char* name : {"Ann", "Bob", "Cy"}) {
                RecipientALEInfo r;
                r.setCompany_FK(key);
                r.setName(QLatin1String(name));
                QVERIFY(m_db->insertALERecipientInfo(r));
            }
            // The same refusal for the other direction, with a person before Bob and one after
            // him. The first name is called respo_name in this table.
            QVERIFY(m_db->db().exec(QStringLiteral("create trigger refuse before insert on recipient_B_1 when "
                                                   "new.respo_name = 'Bob' begin select raise(abort, 'refused'); end;")));
        }
        const QStringList before = dump();
        QVERIFY(!before.isEmpty());
        m_boxes.answers = {8}; // Yes
        const bool refresh =
            toAle ? ConvertGENtoALE(fw::FormFamily::GEN, {key}, runAtOnce(*m_db), teller()) : ConvertALEtoGEN(fw::FormFamily::ALE, {key}, runAtOnce(*m_db), teller());
        // True although the conversion failed: the result tells the caller to refresh, not that
        // anything was converted. Success shows in the key the commands can hand back through
        // their last argument.
        QVERIFY(refresh);
        QCOMPARE(dump(), before);
        QCOMPARE(m_boxes.shown.last().section(QLatin1Char('|'), 0, 0), QStringLiteral("Conversion Failed"));
    }

    // Another program writing in the file: the conversion changes nothing
    // and says the file is in use, not that it may be read-only.
    void conversionOverALockSaysTheFileIsInUse()
    {
        const int key = genFixture();
        const QStringList before = dump();
        fw::sql::Database other;
        QVERIFY(other.open(m_db->filePath()));
        // An immediate transaction takes SQLite's write lock at once but still lets others read.
        // The command can therefore count and ask its question as usual, and meets the lock only
        // when it comes to write.
        QVERIFY(other.exec(QStringLiteral("begin immediate transaction;")));
        m_boxes.answers = {8}; // Yes
        QVERIFY(ConvertGENtoALE(fw::FormFamily::GEN, {key}, runAtOnce(*m_db), teller()));
        QVERIFY(other.exec(QStringLiteral("rollback;")));
        QCOMPARE(dump(), before);
        const QString said = m_boxes.shown.last();
        // The words and the reason are both checked: the text has to name the other program, and
        // must not send the user looking at whether the file can be written.
        QVERIFY2(said.startsWith(QStringLiteral("Conversion Failed|"))
                     && said.contains(QStringLiteral("in use by another program"))
                     && !said.contains(QStringLiteral("can be written")),
                 qPrintable(said));
        QCOMPARE(m_failures.last().reason, fw::Failure::Reason::InUse);
    }

    // The people go a batch at a time within one transaction: a Cancel
    // part-way leaves every row as it was and says so; a Cancel that comes
    // after the commit finds the conversion done, and it is reported done.
    void cancelledConversionLeavesTheFile_data()
    {
        QTest::addColumn<bool>("toAle");
        QTest::addColumn<bool>("afterCommit");
        QTest::newRow("B to C, part-way") << true << false;
        QTest::newRow("C to B, part-way") << false << false;
        QTest::newRow("B to C, after the commit") << true << true;
        QTest::newRow("C to B, after the commit") << false << true;
    }
    void cancelledConversionLeavesTheFile()
    {
        QFETCH(bool, toAle);
        QFETCH(bool, afterCommit);
        constexpr int kPeople = 700; // more than two batches
        // One transaction around all the inserts; otherwise SQLite would commit each of the 700
        // people separately, which is slow.
        QVERIFY(m_db->db().begin());
        const int key = addEmployer(toAle, QStringLiteral("Acme"));
        QVERIFY(key >= 0);
        for (int i = 0; i < kPeople; ++i) {
            // Padded to four digits, P0000 to P0699, so all names are equally long and can be
            // compared run together at the end.
            const QString name = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
            if (toAle) {
                RecipientGENInfo r;
                r.setCompany_FK(key);
                r.setName(name);
                QVERIFY(m_db->insertGENRecipientInfo(r));
            } else {
                RecipientALEInfo r;
                r.setCompany_FK(key);
                r.setName(name);
                QVERIFY(m_db->insertALERecipientInfo(r));
            }
        }
        QVERIFY(m_db->db().commit());
        const QStringList before = dump();
        m_boxes.answers = {8}; // Yes
        int jobs = 0;
        // A runner that does the work at once, on the test's own database, and decides when the
        // Cancel comes. Because nothing runs beside it, the part-way Cancel has to be set before
        // the work starts; at 300 of 700 people it falls after some rows are written and before
        // the last ones.
        const JobRunner run = [&](const QString&, fw::JobProgress& progress,
                                  const std::function<void(CompanyDatabase&)>& work) {
            // The second job is the conversion (the first counts what it drops).
            if (++jobs == 2 && !afterCommit)
                progress.cancelWhenDoneReaches(300);
            work(*m_db);
            if (jobs == 2 && afterCommit)
                progress.cancel();
            fw::JobOutcome outcome;
            // In the cases after the commit the Cancel is given when the work has returned, so a
            // runner can report Cancelled for rows that are already stored. The command has to go
            // by what the work did: the expected title is still "Confirmation".
            outcome.state = progress.stopped() ? fw::JobOutcome::State::Cancelled : fw::JobOutcome::State::Done;
            return outcome;
        };
        // Starts at -1 and has to be -1 still after a cancelled conversion, since there is no new
        // employer to name.
        int converted = -1;
        QVERIFY(toAle ? ConvertGENtoALE(fw::FormFamily::GEN, {key}, run, teller(), &converted)
                      : ConvertALEtoGEN(fw::FormFamily::ALE, {key}, run, teller(), &converted));
        QCOMPARE(jobs, 2);
        const QString told = m_boxes.shown.last().section(QLatin1Char('|'), 0, 0);
        if (!afterCommit) {
            QCOMPARE(told, QStringLiteral("Conversion Cancelled"));
            QCOMPARE(converted, -1);
            QCOMPARE(dump(), before);
            return;
        }
        QCOMPARE(told, QStringLiteral("Confirmation"));
        QVERIFY(converted >= 0);
        const QString table = toAle ? QStringLiteral("recipient_C_1") : QStringLiteral("recipient_B_1");
        const QString name = toAle ? QStringLiteral("name") : QStringLiteral("respo_name");
        QCOMPARE(count(QStringLiteral("select count(*) from %1").arg(table)), kPeople);
        // Joins the names in key order and expects P0000P0001 and so on up to P0699. The count
        // alone would not notice a person written twice in place of another, or two batches
        // swapped.
        QCOMPARE(text(QStringLiteral("select group_concat(%1, '') from (select %1 from %2 order by pk)").arg(name, table)),
                 [&] {
                     QString all;
                     for (int i = 0; i < kPeople; ++i)
                         all += QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
                     return all;
                 }());
    }

    // The question counts what would be dropped, from the stored rows, before
    // anything changes.
    void questionCountsWhatIsDropped_data()
    {
        QTest::addColumn<bool>("issuer");
        QTest::addColumn<QStringList>("origins");
        QTest::addColumn<QList<bool>>("sponsors");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        // Three people with origins B, C and none give "2 people" for the codes, and the one
        // sponsor gives "1 person", which also covers the singular. The last row shows that the
        // issuer counts even for an employer without people.
        QTest::newRow("all three") << true << QStringList{"B", "C", ""} << QList<bool>{true, false, false}
                                   << QStringList{"3 people", "origin-of-coverage codes of 2 people",
                                                  "sponsoring employers (Part II) of 1 person", "the issuer"}
                                   << QStringList{};
        QTest::newRow("nothing to drop") << false << QStringList{""} << QList<bool>{false}
                                         << QStringList{"1 person"}
                                         << QStringList{"origin", "sponsoring", "issuer", "cannot carry over"};
        QTest::newRow("no people") << true << QStringList{} << QList<bool>{}
                                   << QStringList{"0 people", "the issuer"} << QStringList{"origin", "sponsoring"};
    }
    void questionCountsWhatIsDropped()
    {
        QFETCH(bool, issuer);
        QFETCH(QStringList, origins);
        QFETCH(QList<bool>, sponsors);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        CompanyGENInfo e;
        e.setName(QStringLiteral("Acme Health"));
        if (issuer)
            e.setIssuerEIN(QStringLiteral("31-1234567"));
        QVERIFY(m_db->insertCompanyInfo(e));
        // origins and sponsors run side by side, one entry for each person, so a data row has to
        // give both the same length.
        for (int i = 0; i < origins.size(); ++i) {
            RecipientGENInfo r;
            r.setCompany_FK(e.getPK());
            r.setName(QStringLiteral("P%1").arg(i));
            r.setPolicyOrigin(origins.at(i));
            QVERIFY(m_db->insertGENRecipientInfo(r));
            RecipientGENInfo1 sponsor;
            if (sponsors.at(i))
                sponsor.setSEIN(QStringLiteral("55-5555555"));
            // A sponsor row is stored for everyone, filled or not. An empty one must not count as
            // a sponsoring employer, or the first case would say 3 instead of 1.
            QVERIFY(m_db->insertGENRecipientInfo_2(r, sponsor, r.getPK()));
        }
        // Asks for the losses and the wording directly, without the command: no box is shown and
        // no row changes.
        const QString q = questionGENtoALE(lossesGENtoALE(*m_db, e.getPK()));
        QVERIFY2(q.contains(QStringLiteral("1094-B employer \"Acme Health\"")) && q.contains(QStringLiteral("1094-C")),
                 qPrintable(q));
        for (const QString& part : expected)
            QVERIFY2(q.contains(part), qPrintable(part + QLatin1String(" in: ") + q));
        for (const QString& part : absent)
            QVERIFY2(!q.contains(part), qPrintable(part + QLatin1String(" in: ") + q));
    }

    // 1094-B to 1094-C and back: what the 1095-C has no place for (the
    // responsible individual's date of birth) is named in the question
    // before anything changes; everything else comes back as it was.
    void roundTripNamesWhatItCannotCarry()
    {
        CompanyGENInfo e;
        e.setName(QStringLiteral("Round Trip Clinic"));
        e.setContact(QStringLiteral("Pat"));
        QVERIFY(m_db->insertCompanyInfo(e));
        RecipientGENInfo r;
        r.setCompany_FK(e.getPK());
        r.setName(QStringLiteral("Li"));
        r.setMName(QStringLiteral("Anne"));
        r.setLName(QStringLiteral("Wei"));
        r.setDOB(QStringLiteral("1975-12-31")); // no SSN: the date is what files her
        r.setStreet(QStringLiteral("77 Lake Dr"));
        r.setCorrected(true);
        r.setCName2(QStringLiteral("Kid"));
        r.setDOB2(QStringLiteral("2015-07-30"));
        QVERIFY(m_db->insertGENRecipientInfo(r));
        QVERIFY(m_db->insertGENRecipientInfo_2(r, RecipientGENInfo1(), r.getPK()));

        m_boxes.answers = {8};
        int ale = -1;
        QVERIFY(ConvertGENtoALE(fw::FormFamily::GEN, {e.getPK()}, runAtOnce(*m_db), teller(), &ale));
        // The question is the last box but one, since the result was told after it.
        const QString asked = m_boxes.shown.at(m_boxes.shown.size() - 2);
        for (const char* part : {"the dates of birth (line 3) of 1 person", "CORRECTED or VOID marks of 1 person"})
            QVERIFY2(asked.contains(QLatin1String(part)), qPrintable(asked));
        QVERIFY2(!asked.contains(QLatin1String("sponsoring")), qPrintable(asked));

        // The first answer was used up by the first conversion. Without a new one the box would
        // give 2 and nothing would be converted back.
        m_boxes.answers = {8};
        int gen = -1;
        QVERIFY(ConvertALEtoGEN(fw::FormFamily::ALE, {ale}, runAtOnce(*m_db), teller(), &gen));
        const QString askedBack = m_boxes.shown.at(m_boxes.shown.size() - 2);
        // The 1095-C came from a 1095-B, so its Part II was never filled, and the question on the
        // way back must not warn of losing it.
        QVERIFY2(!askedBack.contains(QLatin1String("Part II (")), qPrintable(askedBack));
        const QList<RecipientGENInfo> back = m_db->getGENRecipients(gen);
        QCOMPARE(back.size(), 1);
        const RecipientGENInfo& b = back.first();
        QCOMPARE(b.getName() + b.getMName() + b.getLName() + b.getStreet(), QStringLiteral("LiAnneWei77 Lake Dr"));
        QCOMPARE(b.getCName2() + b.getDOB2(), QStringLiteral("Kid2015-07-30"));
        // The date and the CORRECTED mark were dropped on the way out, so coming back cannot
        // restore them.
        QCOMPARE(b.getDOB(), QString()); // as the first question said
        QVERIFY(!b.getCorrected());
        QCOMPARE(m_db->getCompanyInfo(gen).getContact(), QStringLiteral("Pat"));
    }

    void questionOfTheOtherDirection()
    {
        CompanyALEInfo e;
        e.setName(QStringLiteral("Big Co"));
        QVERIFY(m_db->insertCompanyALEInfo(e));
        // Each of these alone is something the 1095-B has no place for.
        const QList<std::function<void(RecipientALEInfo&)>> kept = {
            [](RecipientALEInfo& r) { r.setAllOffCov(QStringLiteral("1E")); },
            [](RecipientALEInfo& r) { r.setEmployeeAge_n(40); },
            [](RecipientALEInfo& r) { r.setSelfCoverage(true); },
            [](RecipientALEInfo& r) { r.setMarZip(QStringLiteral("46312")); },
            [](RecipientALEInfo& r) { r.setAllOffCov(QStringLiteral("None")); }, // nothing entered
        };
        // One person for each entry, so that each kind of value has to count by itself; put
        // together in one person, a kind that was overlooked would be hidden by the others.
        for (const auto& fill : kept) {
            RecipientALEInfo r;
            r.setCompany_FK(e.getPK());
            r.setName(QStringLiteral("Ann"));
            fill(r);
            QVERIFY(m_db->insertALERecipientInfo(r));
        }
        const ConversionLosses l = lossesALEtoGEN(*m_db, e.getPK());
        QCOMPARE(l.people, 5);
        // Four of the five: a code, an age, the self-insured box and a month's zip each count,
        // while "None" is how an empty choice is stored and does not.
        QCOMPARE(l.offers, 4);
        const QString q = questionALEtoGEN(l);
        for (const char* part : {"1094-C employer \"Big Co\"", "1094-B", "5 people", "lines 14 to 17",
                                 "self-insured box of 4 people", "designated government entity"})
            QVERIFY2(q.contains(QLatin1String(part)), qPrintable(q));
    }

    void commandChecksAndAnswers()
    {
        const int gen = genFixture();
        // Wrong family: one box, nothing else.
        QVERIFY(!ConvertGENtoALE(fw::FormFamily::ALE, {gen}, runAtOnce(*m_db), teller()));
        // Compares the whole list, so it also shows that no question came before or after the
        // refusal.
        QCOMPARE(m_boxes.shown, QStringList{"Conversion Failed|Please select a 1094-B employer to convert to 1094-C."});
        // Empty selection: nothing at all.
        m_boxes.shown.clear();
        QVERIFY(!ConvertGENtoALE(fw::FormFamily::GEN, {}, runAtOnce(*m_db), teller()));
        QVERIFY(m_boxes.shown.isEmpty());
        // No: nothing changes. The question names the families, the people
        // and what would be dropped.
        const QStringList before = dump();
        m_boxes.answers = {2};
        ConvertGENtoALE(fw::FormFamily::GEN, {gen}, runAtOnce(*m_db), teller());
        QCOMPARE(dump(), before);
        // The question can be worked out again here because the No left the rows in place, and it
        // has to match the one shown word for word.
        QCOMPARE(m_boxes.shown.last(),
                 QStringLiteral("Confirmation|") + questionGENtoALE(lossesGENtoALE(*m_db, gen)));
        QVERIFY(m_boxes.shown.last().contains(QStringLiteral("the sponsoring employers (Part II) of 2 people")));
        QVERIFY(m_boxes.shown.last().contains(QStringLiteral("the issuer")));
        // What it deletes cannot come back: Yes and Cancel, and Return
        // answers neither.
        QCOMPARE(m_boxes.styles.last(), 20);
        // Yes: converted and told.
        m_boxes.answers = {8};
        QVERIFY(ConvertGENtoALE(fw::FormFamily::GEN, {gen}, runAtOnce(*m_db), teller()));
        QCOMPARE(m_boxes.shown.last(), QStringLiteral("Confirmation|The 1094-B employer was converted to 1094-C."));
        QCOMPARE(count(QStringLiteral("select count(*) from recipient_C_1")), 2);

        // A conversion that loses nothing asks Yes or No, as before.
        CompanyGENInfo plain;
        plain.setName(QStringLiteral("Plain Co"));
        QVERIFY(m_db->insertCompanyInfo(plain));
        RecipientGENInfo r;
        r.setCompany_FK(plain.getPK());
        r.setName(QStringLiteral("Ann"));
        r.setLName(QStringLiteral("Lee"));
        QVERIFY(m_db->insertGENRecipientInfo(r));
        // Ann has no sponsor row at all, which counts the same as an empty one: nothing to drop,
        // so no word of deleting.
        QVERIFY(!questionGENtoALE(lossesGENtoALE(*m_db, plain.getPK())).contains(QStringLiteral("deletes")));
        m_boxes.answers = {2};
        ConvertGENtoALE(fw::FormFamily::GEN, {plain.getPK()}, runAtOnce(*m_db), teller());
        QCOMPARE(m_boxes.styles.last(), 10);
    }

    void whitespacePasses()
    {
        // Blanks beyond the plain space: tab, line ends, the no-break space and the Unicode line
        // separator. The passes have to strip them at both ends, in any mix.
        const QString ends = QStringLiteral("\t\r\n\u00A0\u2028 ");
        CompanyGENInfo e;
        e.setName(ends + QStringLiteral("Acme  Co") + ends);
        e.setTaxID1(QStringLiteral(" 12-3456789 "));
        e.setIssuerName(QStringLiteral("  Issuer  "));
        QVERIFY(m_db->insertCompanyInfo(e));
        RecipientGENInfo r;
        r.setCompany_FK(e.getPK());
        r.setName(QStringLiteral(" Ann\tMarie "));
        r.setSSN(QStringLiteral(" 123-45-6789 "));
        r.setStreet(QStringLiteral("   "));
        r.setDOB(QStringLiteral("\u20281970-01-01\u2029"));
        r.setValidated(true);
        r.setPrinted(true);
        r.setCName18(QStringLiteral(" Kid "));
        r.setSSN18(QStringLiteral("\u00A0987654321"));
        r.setDec18(true);
        QVERIFY(m_db->insertGENRecipientInfo(r));
        RecipientGENInfo1 sponsor;
        sponsor.setSEIN(QStringLiteral(" 11-1111111"));
        sponsor.setSStreet(QStringLiteral(" 2 Oak "));
        QVERIFY(m_db->insertGENRecipientInfo_2(r, sponsor, r.getPK()));
        // Set directly in the table, to show that a pass leaves a NULL as NULL instead of writing
        // empty text over it.
        QVERIFY(m_db->db().exec(QStringLiteral("update recipient_B_1 set city = NULL;")));
        CompanyALEInfo a;
        a.setName(QStringLiteral(" Big "));
        a.setJanCount(QStringLiteral(" 12 "));
        a.setEIN3(QStringLiteral(" 22-2222222 "));
        QVERIFY(m_db->insertCompanyALEInfo(a));
        RecipientALEInfo c;
        c.setCompany_FK(a.getPK());
        c.setName(QStringLiteral("\tZed "));
        c.setSSN(QStringLiteral("111223333 "));
        c.setJanOffCov(QStringLiteral(" 1E"));
        c.setAllEmpShare(500);
        QVERIFY(m_db->insertALERecipientInfo(c));

        // The four passes in a row; && stops at the first that fails, and the test then fails with
        // it.
        const auto runPasses = [this] {
            return RemoveSpace_GenRecipient(*m_db) && RemoveSpace_GenCompany(*m_db) && RemoveSpace_ALECompany(*m_db)
                   && RemoveSpace_ALERecipient(*m_db);
        };
        QVERIFY(runPasses());
        const QStringList after = dump();
        // A second run changes nothing.
        QVERIFY(runPasses());
        // Compares the stored values themselves, so writing a trimmed value again has to give
        // exactly the same text, encrypted columns included.
        QCOMPARE(dump(), after);

        const RecipientGENInfo g = m_db->getGENRecipientInfo(r.getPK());
        // The tab between the names stays: what goes is at the ends, not inside.
        QCOMPARE(g.getName(), QStringLiteral("Ann\tMarie"));
        QCOMPARE(g.getSSN(), QStringLiteral("123-45-6789"));
        // The column holds the number encrypted, so the blanks have to go before it is encrypted.
        // Equality with Encrypt of the trimmed number shows that they did.
        QCOMPARE(text(QStringLiteral("select taxID from recipient_B_1")), fwDatabase::Encrypt(QStringLiteral("123-45-6789")));
        QCOMPARE(g.getStreet(), QString());
        QCOMPARE(text(QStringLiteral("select street from recipient_B_1")), QString());
        QCOMPARE(text(QStringLiteral("select city from recipient_B_1")), QStringLiteral("<NULL>"));
        QCOMPARE(g.getDOB(), QStringLiteral("1970-01-01"));
        QCOMPARE(g.getCName18(), QStringLiteral("Kid"));
        QCOMPARE(g.getSSN18(), QStringLiteral("987654321"));
        // Unlike a conversion, a pass leaves the marks as they are, Validated among them, and the
        // row keeps its key.
        QVERIFY(g.getDec18() && g.getPrinted() && g.getValidated());
        QCOMPARE(g.getPK(), r.getPK());
        const RecipientGENInfo1 sp = m_db->getGENRecipientInfo1(r.getPK());
        QCOMPARE(sp.getSEIN(), QStringLiteral("11-1111111"));
        QCOMPARE(sp.getSStreet(), QStringLiteral("2 Oak"));
        const CompanyGENInfo ge = m_db->getCompanyInfo(e.getPK());
        QCOMPARE(ge.getName(), QStringLiteral("Acme  Co")); // inner blanks kept
        QCOMPARE(ge.getTaxID1(), QStringLiteral("12-3456789"));
        QCOMPARE(ge.getIssuerName(), QStringLiteral("Issuer"));
        const CompanyALEInfo ae = m_db->getCompanyALEInfo(a.getPK());
        QCOMPARE(ae.getName(), QStringLiteral("Big"));
        QCOMPARE(ae.getJanCount(), QStringLiteral("12"));
        QCOMPARE(ae.getEIN3(), QStringLiteral("22-2222222"));
        const RecipientALEInfo ce = m_db->getALERecipientInfo(c.getPK());
        QCOMPARE(ce.getName(), QStringLiteral("Zed"));
        QCOMPARE(ce.getSSN(), QStringLiteral("111223333"));
        QCOMPARE(ce.getJanOffCov(), QStringLiteral("1E"));
        QCOMPARE(ce.getAllEmpShare(), 500);
    }
};

FW_TEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
