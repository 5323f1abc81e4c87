#pragma once
// What the failure tests share: what a command told and left behind, and
// the E-File window's Create run on a company file it can file from.

#include "app/CompanySession.h"
#include "efile/ui/EFileFrameController.h"
#include "efile/ui/EFileWindows.h"
#include "records/E_FileInfo.h"
#include "records/FormFamily.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/app/CountingSession.h"
#include "tests/dashboard/MaintenanceKit.h"
#include "tests/efile/AirFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <utility>

namespace failkit {

// One command's failure: what it told last, and what it left where it
// would have written.
struct Told {
    QString said;
    QStringList left;
};

// Everything in folder, hidden files too, but the filler of a small disk
// and the claim notes this program keeps beside files it claimed.
inline QStringList leftIn(const QString& folder)
{
    QStringList out;
    for (const QString& f :
         QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (f != QLatin1String(".filler") && !(f.startsWith(QLatin1String(".fw1095-")) && f.endsWith(QLatin1String(".lock"))))
            out << f;
    }
    out.sort();
    return out;
}

// A company file the e-file can file from: a 1094-C employer with its
// employees and a transmitter the check accepts. Answers the employer's key
// and its employees.
inline std::pair<int, QList<int>> companyToFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    airtest::World made;
    airtest::buildWorld(made, path);
    if (!made.db || made.aleKey < 0)
        qFatal("fixture %s", qPrintable(path));
    E_FileInfo t = airtest::transmitter();
    t.setPhone(QStringLiteral("217-555-1234"));
    // Some employees are corrections of an earlier filing.
    t.setRecipitId(QStringLiteral("1094C-26-00000077"));
    made.db->updateEFileInfo(t);
    made.db->SetName(QStringLiteral("Air"));
    made.db->SetYear(2025);
    made.db->Close();
    return {made.aleKey, made.aleEmployees};
}

// Opens the company file at path and runs the E-File window's Create for
// its 1094-C employer into folder (the panels take the names proposed),
// going on past the check's notes; trouble, set up once the window has read
// the file (false: the row is skipped), is let go before the file is read
// again. Answers the last box, or the check's list (its caption and
// problems) when it stopped the run, and what was left in folder or in the
// company file.
inline Told efileRun(kit::World& world, const QString& path, const QString& folder,
                     const std::function<bool()>& trouble, const std::function<void()>& letGo = {})
{
    const auto [employer, employees] = companyToFile(path);
    CompanyDatabase& db = world.mainFile;
    if (!db.Init(path, true, true, true, QStringLiteral("Air")))
        qFatal("open database");
    const int submission = db.getCompanyALEInfo(employer).getSubmissionID();
    fw::test::CountingSession main(db);
    main.employers = {employer};
    main.employees = employees;
    main.family = fw::FormFamily::ALE;
    QPointer<EFileFrameController> w = new EFileFrameController(main.session);
    w->show();
    if (!trouble()) {
        delete w;
        return {QStringLiteral("skip"), {}};
    }
    QString listed;
    world.platform().answerModal([&listed](QWidget* list) {
        listed = list->findChild<QLabel*>(QStringLiteral("caption"))->text() + QLatin1Char(' ')
            + qobject_cast<EFileCheckList*>(list)->shownText(QStringLiteral("ErrorView"));
        if (auto* go = list->findChild<QPushButton*>(QStringLiteral("ContinueAnyway")); go && go->isVisibleTo(list)) {
            listed.clear();
            go->click();
        }
        return 0;
    });
    world.platform().answerSavePanelProposed(folder);
    world.platform().answerSavePanelProposed(folder);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Create_btn")), Qt::LeftButton);
    Told told;
    if (!world.boxes.boxes.isEmpty())
        told.said = world.boxes.boxes.last().caption + QStringLiteral(" | ") + world.boxes.boxes.last().details;
    else
        told.said = listed;
    delete w;
    if (letGo)
        letGo();
    told.left = leftIn(folder);
    if (db.getCompanyALEInfo(employer).getSubmissionID() != submission)
        told.left << QStringLiteral("the filing numbers moved");
    return told;
}

} // namespace failkit
