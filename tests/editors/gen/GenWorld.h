#pragma once
// A private world for the B-family editor windows: a company database in a
// temporary folder behind DBH, message boxes recorded and answered from a
// queue, and a main window that records what the editors report back.

#include "app/SharedState.h"
#include "platform/MessageBoxService.h"
#include "storage/company/CompanyDatabase.h"
#include "storage/company/DatabaseHolder.h"
#include "tests/support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QQueue>
#include <QtTest>

namespace genworld {

struct Box {
    QString kind, caption, details, title;
    int style = 0;
    int image = 0;
};

class Boxes : public fw::MessageBoxService {
public:
    QList<Box> boxes;
    QQueue<int> answers;
    int next() { return answers.isEmpty() ? 2 : answers.dequeue(); }
    int fwMessageBox(const QString& c, const QString& d, int style, const QString& t, int image, bool) override
    {
        boxes.append({QStringLiteral("fwMessageBox"), c, d, t, style, image});
        return next();
    }
    int fwMessageBox_2(const QString& c, const QString& d, int style, const QString& t, int image, const QString&,
                       const QString&, bool, bool) override
    {
        boxes.append({QStringLiteral("fwMessageBox_2"), c, d, t, style, image});
        return next();
    }
    int NewMessageDialog(const QString& c, const QString& d, int style, const QString& t, bool, bool) override
    {
        boxes.append({QStringLiteral("NewMessageDialog"), c, d, t, style, 0});
        return 2;
    }
};

// Records the report-back calls in order.
class MainWindow : public AppDelegateLink {
public:
    QStringList calls;
    QWidget* mainWindow() override { return nullptr; }
    void Refresh() override { calls << QStringLiteral("Refresh"); }
    void FillCompanyList(int f) override { calls << QStringLiteral("FillCompanyList %1").arg(f); }
    void FillRecipientList(int f) override { calls << QStringLiteral("FillRecipientList %1").arg(f); }
    void ReselectCompanies() override { calls << QStringLiteral("ReselectCompanies"); }
    void ReselectRecipients() override { calls << QStringLiteral("ReselectRecipients"); }
    void SelectCompany() override {}
    void SelectRecipient() override {}
    void DashboardButtons() override { calls << QStringLiteral("DashboardButtons"); }
    void EnableMenus(bool f) override { calls << QStringLiteral("EnableMenus %1").arg(f); }
    void DisableMenuButtons() override {}
    void UpdateCompanyButtons(int) override {}
    void UpdateRecipientButtons(int) override {}
    void toolsandsort() override {}
    bool OpenRecentDatabase(int, bool, bool) override { return true; }
    bool CloseDatabase(bool, bool) override { return true; }
    void setCmpyGenInfo(QWidget* w) override { calls << (w ? "setCmpyGenInfo window" : "setCmpyGenInfo nil"); }
    void setCmpyAleInfo(QWidget*) override {}
    void setRecipGenInfo(QWidget* w) override { calls << (w ? "setRecipGenInfo window" : "setRecipGenInfo nil"); }
    void setRecipAleInfo(QWidget*) override {}
    void setEfileframe(QWidget*) override {}
    void setErrorDlg(QWidget*) override {}
    void setDBManager(QWidget*) override {}
};

class World {
public:
    fw::test::TestEnv env;
    Boxes boxes;
    MainWindow main;
    DatabaseHolder holder;

    World()
    {
        resetSharedState();
        fw::setMessageBoxService(&boxes);
        setAppDelegate(&main);
        DBH = &holder;
        if (!db().Init(env.path(QStringLiteral("Acme 2025.db")), false, false, true, QStringLiteral("Acme")))
            qFatal("company database");
    }
    ~World()
    {
        // Windows closed by the test go before the database they use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DBH = nullptr;
        setAppDelegate(nullptr);
        fw::setMessageBoxService(nullptr);
        resetSharedState();
    }
    CompanyDatabase& db() { return *holder.companyDatabase(); }
    fw::test::ScriptedPlatform& platform() { return env.platform(); }

    QStringList captions() const
    {
        QStringList out;
        for (const Box& b : boxes.boxes)
            out << (b.caption.isEmpty() ? b.details : b.caption);
        return out;
    }

    int addEmployer(const QString& name = QStringLiteral("Acme Health"))
    {
        CompanyGENInfo c;
        c.setName(name);
        c.setTaxID1(QStringLiteral("12-3456789"));
        c.setContact(QStringLiteral("Mary"));
        c.setContact1(QStringLiteral("Smith"));
        c.setContactPhone(QStringLiteral("5551234567"));
        c.setAddress(QStringLiteral("1 Main Rd"));
        c.setCity(QStringLiteral("Dover"));
        c.setState(QStringLiteral("Delaware-DE"));
        c.setCountry(QStringLiteral("US"));
        c.setZip(QStringLiteral("19901"));
        c.setIssuerName(QStringLiteral("Blue Health Ins"));
        c.setIssuerEIN(QStringLiteral("98-7654321"));
        c.setIssuerCtPhone(QStringLiteral("5559876543"));
        c.setIssuerStreet(QStringLiteral("9 Ins Way"));
        c.setIssuerCity(QStringLiteral("Hartford"));
        c.setIssuerState(QStringLiteral("Connecticut-CT"));
        c.setIssuerCountry(QStringLiteral("US"));
        c.setIssuerZip(QStringLiteral("06101"));
        if (!db().insertCompanyInfo(c))
            qFatal("employer");
        return c.getPK();
    }

    int addRecipient(int company, const QString& first, const QString& last,
                     const std::function<void(RecipientGENInfo&)>& more = {})
    {
        RecipientGENInfo r;
        r.setCompany_FK(company);
        r.setName(first);
        r.setLName(last);
        r.setSSN(QStringLiteral("123-45-6789"));
        r.setStreet(QStringLiteral("1 Elm Rd"));
        r.setCity(QStringLiteral("Austin"));
        r.setState(QStringLiteral("Texas-TX"));
        r.setCountry(QStringLiteral("US"));
        r.setZip(QStringLiteral("73301"));
        r.setPolicyOrigin(QStringLiteral("B"));
        if (more)
            more(r);
        RecipientGENInfo1 sponsor;
        if (!db().insertGENRecipientInfoImportPrioryears(r, sponsor))
            qFatal("recipient");
        return r.getPK();
    }
};

template <class T = QLineEdit>
T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

inline void typeInto(QWidget* w, const QString& name, const QString& text)
{
    auto* f = child<QLineEdit>(w, name);
    f->setFocus();
    f->selectAll();
    if (text.isEmpty())
        QTest::keyClick(f, Qt::Key_Delete);
    else
        QTest::keyClicks(f, text);
}

inline void clickBox(QWidget* w, const QString& name) { child<QCheckBox>(w, name)->click(); }

} // namespace genworld
