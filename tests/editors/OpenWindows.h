#pragma once
// A company file with one employer and one person of each family, and the
// windows a main window opens on it: each editor and the E-File window,
// opened with a change typed into a field and not saved.

#include "dashboard/AppDelegate.h"
#include "dashboard/FamilyPopup.h"
#include "records/CompanyALEInfo.h"
#include "records/CompanyGENInfo.h"
#include "records/RecipientALEInfo.h"
#include "records/RecipientGENInfo.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/storage/FreshCompanyFile.h"
#include "tests/support/ChildProcess.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

namespace editortest {

enum class Window { AleEmployee, AleEmployer, GenEmployer, GenRecipient, EFile };

struct WindowFacts {
    const char* name;
    const char* city;   // the field the case changes
    const char* update; // the window's own store (editors)
};

inline WindowFacts factsOf(Window w)
{
    switch (w) {
    case Window::AleEmployee: return {"1095-C employee", "City", "UpdateBtn"};
    case Window::AleEmployer: return {"1094-C employer", "City", "UpdateBtn"};
    case Window::GenEmployer: return {"1094-B employer", "City_town_txt", "UpdateEmpr_P"};
    case Window::GenRecipient: return {"1095-B recipient", "City", "UpdateEmp_P"};
    case Window::EFile: return {"E-File", "TCity", nullptr};
    }
    return {};
}

// The whole file as SQL, but for the header row (whose in-use mark every
// open and close sets).
inline QStringList dumpOf(const QString& path)
{
    const fw::test::ProgramRun p =
        fw::test::runProgram({QStringLiteral("sqlite3"), QStringLiteral("-readonly"), path, QStringLiteral(".dump")});
    if (!p.ok())
        qFatal("sqlite3: %s", p.err.constData());
    static const QRegularExpression header(QStringLiteral("^INSERT INTO \"?database\"? "));
    QStringList lines = QString::fromUtf8(p.out).split(QLatin1Char('\n'));
    lines.removeIf([](const QString& l) { return header.match(l).hasMatch(); });
    return lines;
}

// One employer and one person of each family, every city `city`; two files
// made by it hold the same keys.
inline void makeCompanyFile(const QString& path, const QString& city)
{
    fw::test::freshCompanyFile(path);
    CompanyDatabase db;
    if (!db.Init(path, false, false, true, QStringLiteral("Client")))
        qFatal("company file");
    db.SetYear(2025);
    CompanyALEInfo ale;
    ale.setName(QStringLiteral("Acme Inc"));
    ale.setEIN(QStringLiteral("12-3456789"));
    ale.setStreet(QStringLiteral("9 Mill Rd"));
    ale.setCity(city);
    ale.setState(QStringLiteral("Ohio-OH"));
    ale.setZip(QStringLiteral("45402"));
    ale.setCountry(QStringLiteral("US"));
    ale.setContact(QStringLiteral("Mary"));
    ale.setContact1(QStringLiteral("Smith"));
    ale.setContactPhone(QStringLiteral("937-555-0100"));
    ale.setNoOFAdd(-1);
    CompanyGENInfo gen;
    gen.setName(QStringLiteral("Acme Health"));
    gen.setTaxID1(QStringLiteral("12-3456789"));
    gen.setContact(QStringLiteral("Mary"));
    gen.setContact1(QStringLiteral("Smith"));
    gen.setContactPhone(QStringLiteral("5551234567"));
    gen.setAddress(QStringLiteral("1 Main Rd"));
    gen.setCity(city);
    gen.setState(QStringLiteral("Delaware-DE"));
    gen.setCountry(QStringLiteral("US"));
    gen.setZip(QStringLiteral("19901"));
    gen.setIssuerName(QStringLiteral("Blue Health Ins"));
    gen.setIssuerEIN(QStringLiteral("98-7654321"));
    gen.setIssuerCtPhone(QStringLiteral("5559876543"));
    gen.setIssuerStreet(QStringLiteral("9 Ins Way"));
    gen.setIssuerCity(QStringLiteral("Hartford"));
    gen.setIssuerState(QStringLiteral("Connecticut-CT"));
    gen.setIssuerCountry(QStringLiteral("US"));
    gen.setIssuerZip(QStringLiteral("06101"));
    if (!db.insertCompanyALEInfo(ale) || !db.insertCompanyInfo(gen))
        qFatal("employers");
    RecipientALEInfo employee;
    employee.setCompany_FK(ale.getPK());
    employee.setName(QStringLiteral("Pat"));
    employee.setLName(QStringLiteral("Adams"));
    employee.setSSN(QStringLiteral("123-45-6788"));
    employee.setStreet(QStringLiteral("1 Main St"));
    employee.setCity(city);
    employee.setState(QStringLiteral("Ohio-OH"));
    employee.setZip(QStringLiteral("44301"));
    employee.setCountry(QStringLiteral("US"));
    employee.setStartMonth(1);
    employee.setEmployeeAge_n(-1);
    employee.setAllOffCov(QStringLiteral("1E"));
    employee.setAllEmpShare(12345);
    RecipientGENInfo recipient;
    recipient.setCompany_FK(gen.getPK());
    recipient.setName(QStringLiteral("Bo"));
    recipient.setLName(QStringLiteral("Ray"));
    recipient.setSSN(QStringLiteral("123-45-6788"));
    recipient.setStreet(QStringLiteral("1 Elm Rd"));
    recipient.setCity(city);
    recipient.setState(QStringLiteral("Texas-TX"));
    recipient.setCountry(QStringLiteral("US"));
    recipient.setZip(QStringLiteral("73301"));
    recipient.setPolicyOrigin(QStringLiteral("B"));
    // The file record carries at least one covered individual.
    recipient.setCName6(QStringLiteral("Pat"));
    recipient.setCLName6(QStringLiteral("Doe"));
    recipient.setSSN6(QStringLiteral("123-45-6780"));
    recipient.setAll6(true);
    RecipientGENInfo1 sponsor;
    sponsor.setSCountry(QStringLiteral("US"));
    if (!db.insertALERecipientInfo(employee) || !db.insertGENRecipientInfoImportPrioryears(recipient, sponsor))
        qFatal("people");
    db.Close();
}

inline void choose(AppDelegate& w, fw::FormFamily family, bool employee)
{
    dashboard::showFamilyIn(w.CompanyType, family);
    w.CompanyTypeChanged();
    w.Empr_Sel->selectRow(0);
    w.Empr_table();
    if (employee) {
        w.Emp_Sel->selectRow(0);
        w.Emp_table();
    }
}

// Opens the window of the case on the open file, with its city changed.
inline QWidget* openChanged(AppDelegate& w, Window which)
{
    // As after an employer window was closed once: the employer windows
    // check the employer as they open it.
    w.session().setChecksEmployerOnOpening(true);
    QWidget* window = nullptr;
    switch (which) {
    case Window::AleEmployee:
        choose(w, fw::FormFamily::ALE, true);
        w.openEditor(false, fw::FormFamily::ALE, true);
        window = w.recipAleInfo();
        break;
    case Window::AleEmployer:
        choose(w, fw::FormFamily::ALE, false);
        w.openEditor(true, fw::FormFamily::ALE, true);
        window = w.cmpyAleInfo();
        break;
    case Window::GenEmployer:
        choose(w, fw::FormFamily::GEN, false);
        w.openEditor(true, fw::FormFamily::GEN, true);
        window = w.cmpyGenInfo();
        break;
    case Window::GenRecipient:
        choose(w, fw::FormFamily::GEN, true);
        w.openEditor(false, fw::FormFamily::GEN, true);
        window = w.recipGenInfo();
        break;
    case Window::EFile:
        choose(w, fw::FormFamily::ALE, true);
        w.EFile();
        window = w.getEfileframe();
        break;
    }
    if (!window)
        return nullptr;
    auto* city = window->findChild<QLineEdit*>(QLatin1String(factsOf(which).city));
    if (!city)
        return nullptr;
    city->setFocus();
    city->selectAll();
    QTest::keyClicks(city, QStringLiteral("Springfield"));
    return window;
}

} // namespace editortest

Q_DECLARE_METATYPE(editortest::Window)
