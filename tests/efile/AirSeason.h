#pragma once
// A season of e-files of one employer: made by the program with the
// fixture's three people, each run planned as the window plans it and
// written with its manifest where the plan lets it.

#include "efile/AirFiles.h"
#include "platform/Clock.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/efile/AirFixture.h"
#include "tests/support/TestEnv.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace airtest {

using fw::efile::AirPlan;
using fw::efile::EarlierEFile;
using fw::efile::Family;
using fw::efile::ManifestJob;
using fw::efile::MessageJob;
using fw::efile::MessageOutcome;

// An employer of the family with the fixture's people, none marked
// corrected, made by the program's own inserts (never filed): its key,
// then theirs.
inline QList<int> newEmployer(Family f, CompanyDatabase& db)
{
    QList<int> keys{-1};
    if (f == Family::GEN) {
        CompanyGENInfo c = airtest::genFiler();
        if (!db.insertCompanyInfo(c))
            return {};
        keys[0] = c.getPK();
        for (auto [r, sponsor] : airtest::genRecipients(keys[0])) {
            r.setCorrected(false);
            if (!db.insertGENRecipientInfoImportPrioryears(r, sponsor))
                return {};
            keys << r.getPK();
        }
        return keys;
    }
    CompanyALEInfo c = airtest::aleEmployer();
    c.setCorrected(false);
    if (!db.insertCompanyALEInfo(c))
        return {};
    keys[0] = c.getPK();
    for (RecipientALEInfo r : airtest::aleEmployees(keys[0])) {
        r.setCorrected(false);
        if (!db.insertALERecipientInfo(r))
            return {};
        keys << r.getPK();
    }
    return keys;
}

// A season of one employer of the family, made by the program with its
// three people, none filed: each run is planned as the window plans it
// and, where the plan lets it, written with its manifest in dir.
struct Season {
    Family f;
    CompanyDatabase& db;
    const QTemporaryDir& dir;
    int employer = -1;
    QList<int> people;
    AirPlan plan;           // the last run's
    MessageOutcome out;     // the last run's files, ok when written
    QByteArray xml, manifest;
    // Message files pointed at when a run asks for an earlier version's.
    QStringList messageFiles;

    Season(Family family, CompanyDatabase& d, const QTemporaryDir& folder) : f(family), db(d), dir(folder)
    {
        people = newEmployer(f, db);
        if (!people.isEmpty())
            employer = people.takeFirst();
    }
    // The receipt ID typed and the replacement box ticked ("", "transmission",
    // "submission"), the receipt kept as the window keeps it when the
    // transmission's box is first ticked.
    void type(const QString& receipt, const QString& box = QString())
    {
        E_FileInfo t = db.getEFileInfo(0);
        t.setRecipitId(receipt);
        t.setReSubmit(box == QLatin1String("transmission"));
        t.setReSubmit1(box == QLatin1String("submission"));
        db.updateEFileInfo(t);
        db.UpdateOrgRecipitId(box == QLatin1String("transmission") ? receipt : QString(), 0);
    }
    // The Test File box.
    void test(bool on)
    {
        E_FileInfo t = db.getEFileInfo(0);
        t.setTest(on);
        db.updateEFileInfo(t);
    }
    // The e-files kept of the employer, in their order.
    QList<fw::KeptEFile> kept()
    {
        QList<fw::KeptEFile> files;
        if (!db.readKeptEFiles(f, employer, files))
            files.clear();
        return files;
    }
    // The Form 1094-C's CORRECTED and line 19.
    bool mark1094(bool corrected, bool authoritative = true)
    {
        CompanyALEInfo c = db.getCompanyALEInfo(employer);
        c.setCorrected(corrected);
        c.setIsMember(authoritative);
        return db.updateCompanyALEInfo(c);
    }
    bool correct(int person, bool corrected)
    {
        if (f == Family::GEN) {
            RecipientGENInfo r = db.getGENRecipientInfo(people.at(person));
            r.setCorrected(corrected);
            return db.updateGENRecipientInfo(r);
        }
        RecipientALEInfo r = db.getALERecipientInfo(people.at(person));
        r.setCorrected(corrected);
        return db.updateALERecipientInfo(r);
    }
    int submissionCounter()
    {
        return f == Family::GEN ? db.getSubmissionId(employer) : db.getCompanyALEInfo(employer).getSubmissionID();
    }
    // Plans a run of the people chosen (indexes) and writes it when the
    // plan lets it (choice: the e-file named where the run asks). True
    // when both files were written.
    bool run(const QList<int>& chosen, int choice = -1)
    {
        QList<int> keys;
        for (int i : chosen)
            keys << people.at(i);
        MessageJob job{&db, employer, keys, false, QString()};
        job.earlierChoice = choice;
        job.messageFiles = messageFiles;
        plan = fw::efile::planMessageFile(f, job);
        out = MessageOutcome();
        xml.clear();
        manifest.clear();
        if (!plan.blocking.isEmpty() || plan.earlier.state == EarlierEFile::State::Choose)
            return false;
        const QString name =
            fw::efile::messageFileName(f, db.getEFileInfo(0).getTCC(), fw::Clock::now().addSecs(submissionCounter()));
        ManifestJob mj;
        mj.db = &db;
        mj.companyKey = employer;
        mj.settings = airtest::settings();
        out = fw::efile::saveEFile(f, dir.filePath(name), dir.filePath(fw::efile::manifestFileName(f, name)), job,
                                   plan.writable, mj);
        if (!out.ok)
            return false;
        xml = fw::test::fileBytes(out.path);
        manifest = fw::test::fileBytes(dir.filePath(fw::efile::manifestFileName(f, name)));
        return true;
    }
    // The message file holds the element with that value.
    bool has(const QString& element, const QString& value) const
    {
        return xml.contains(QStringLiteral("<p1:%1>%2</p1:%1>").arg(element, value).toUtf8());
    }
    QString person(int i)
    {
        if (f == Family::GEN) {
            const RecipientGENInfo r = db.getGENRecipientInfo(people.at(i));
            return detailLabel(QStringLiteral("Recipient"), r.getName(), r.getLName(), r.getSSN());
        }
        const RecipientALEInfo r = db.getALERecipientInfo(people.at(i));
        return detailLabel(QStringLiteral("Employee"), r.getName(), r.getLName(), r.getSSN());
    }
    static QString detailLabel(const QString& kind, const QString& first, const QString& last, const QString& ssn)
    {
        const QString digits = QString(ssn).remove(QRegularExpression(QStringLiteral("[^0-9]")));
        return QStringLiteral("%1 %2 %3 (SSN ending %4)").arg(kind, first, last, digits.right(4));
    }
};
// A season in a company file of its own, name its file's, made in a
// temporary folder of its own that its e-files are written to.
struct SeasonFolder {
    QTemporaryDir folder;
    World world;
    explicit SeasonFolder(const QString& name) { makeWorld(world, folder.filePath(name)); }
};
struct OwnSeason : SeasonFolder, Season {
    OwnSeason(Family family, const QString& name) : SeasonFolder(name), Season(family, *world.db, folder) {}
};

// A receipt ID of the family as the tax authority gives it, by its number.
inline QString receipt(Family f, int n)
{
    return QStringLiteral("1094%1-26-%2").arg(f == Family::GEN ? QLatin1Char('B') : QLatin1Char('C'))
        .arg(n, 8, 10, QLatin1Char('0'));
}

} // namespace airtest
