#pragma once
// A private world for the B-family editor windows: a company database in a
// temporary folder, open in the connection a main window would hand the
// editors, message boxes recorded and answered from a queue, and a main
// window that records what the editors report back.

#include "app/EditorChoice.h"
#include "app/SharedState.h"
#include "tests/editors/common/EditorTestKit.h"
#include "platform/MessageBoxService.h"
#include "storage/company/CompanyDatabase.h"
#include "tests/support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QQueue>
#include <QtTest>

namespace genworld {

using editortest::Box;
using editortest::RecordingMainWindow;

class World {
public:
    fw::test::TestEnv env;
    editortest::ScriptedBoxes boxes;
    editortest::RecordingMainWindow main;

    World()
    {
        current() = this;
        if (!db().Init(env.path(QStringLiteral("Acme 2025.db")), false, false, true, QStringLiteral("Acme")))
            qFatal("company database");
    }
    ~World()
    {
        // Windows closed by the test go before the database they use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db().Close();
        current() = nullptr;
    }
    // The world of the test running now, whose main window's session the
    // editors are handed.
    static World*& current()
    {
        static World* world = nullptr;
        return world;
    }
    // The connection the editors are handed the opening of.
    static CompanyDatabase& db()
    {
        static CompanyDatabase file;
        return file;
    }
    // What the main window hands an editor it opens on this file.
    static fw::EditorChoice choice(bool edit, int employer, int record)
    {
        return current()->main.choice(edit, employer, record, db().opening());
    }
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
        r.setSSN(QStringLiteral("123-45-6788"));
        r.setStreet(QStringLiteral("1 Elm Rd"));
        r.setCity(QStringLiteral("Austin"));
        r.setState(QStringLiteral("Texas-TX"));
        r.setCountry(QStringLiteral("US"));
        r.setZip(QStringLiteral("73301"));
        r.setPolicyOrigin(QStringLiteral("B"));
        // The file record carries at least one covered individual.
        r.setCName11(QStringLiteral("Pat"));
        r.setCLName11(QStringLiteral("Doe"));
        r.setSSN11(QStringLiteral("123-45-6780"));
        r.setAll11(true);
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
inline QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, QString::fromLatin1(name)); }

} // namespace genworld
