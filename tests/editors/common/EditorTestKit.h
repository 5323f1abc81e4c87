#pragma once
// What the editor tests share: message boxes answered from a queue and
// recorded, and a main window that records what the editors report back.

#include "app/EditorChoice.h"
#include "app/SharedState.h"
#include "storage/company/CompanyDatabase.h"
#include "records/FormKind.h"
#include "platform/MessageBoxService.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPushButton>
#include <QQueue>
#include <QScrollArea>
#include <QStringList>
#include <QtTest>
#include <functional>

namespace editortest {

struct Box {
    QString kind, caption, details, title;
    int style = 0;
    int image = 0;
};

// Records every box; answers the queued code, else 2 (OK/Yes).
class ScriptedBoxes : public fw::MessageBoxService {
public:
    ScriptedBoxes() { fw::setMessageBoxService(this); }
    ~ScriptedBoxes() override { fw::setMessageBoxService(nullptr); }
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    QList<Box> boxes;
    QQueue<int> answers;
    // Runs while each box is up, before it is answered (what the user or
    // another part of the program does meanwhile).
    std::function<void(const Box&)> whileUp;

    int next()
    {
        if (whileUp)
            whileUp(boxes.last());
        return answers.isEmpty() ? 2 : answers.dequeue();
    }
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
        return next();
    }
};

// A main window's session that records what the editors report to it, in
// order; an editor is handed it in its choice (choice()).
class RecordingMainWindow {
public:
    RecordingMainWindow() : session(m_unopened)
    {
        using S = fw::CompanySession;
        QObject::connect(&session, &S::changed, [this] { calls << QStringLiteral("Refresh"); });
        QObject::connect(&session, &S::employersChanged, [this](fw::FormFamily f) {
            calls << filled("FillCompanyList", f) << QStringLiteral("SelectCompany");
        });
        QObject::connect(&session, &S::employeesChanged, [this](fw::FormFamily f) {
            calls << filled("FillRecipientList", f) << QStringLiteral("SelectRecipient");
        });
        QObject::connect(&session, &S::employerSaved,
                         [this](fw::FormFamily f, int key) { calls << saved(fw::transmittalOf(f), key); });
        QObject::connect(&session, &S::employeeSaved,
                         [this](fw::FormFamily f, int key) { calls << saved(fw::statementOf(f), key); });
        QObject::connect(&session, &S::menusHeld, [this](bool held) {
            m_holds += held ? 1 : -1;
            menusEnabled = m_holds == 0;
            calls << QStringLiteral("EnableMenus %1").arg(held ? 0 : 1);
        });
        session.readChoiceFrom([this] { return fw::CompanySession::Choice{{}, {}, {}, listed}; });
    }
    RecordingMainWindow(const RecordingMainWindow&) = delete;
    RecordingMainWindow& operator=(const RecordingMainWindow&) = delete;

    // What the main window hands an editor it opens on file.
    fw::EditorChoice choice(bool edit, int employer, int record, const fw::CompanyFile& file)
    {
        return fw::EditorChoice{edit, employer, record, file, &session};
    }

    QStringList calls;
    bool menusEnabled = true;
    // The employee keys the main window's list shows, in its order.
    QList<int> listed;

    int count(const QString& call) const { return int(calls.count(call)); }

    // "FillCompanyList 1094-C": the family read again.
    static QString filled(const char* call, std::optional<fw::FormFamily> f)
    {
        return QString::fromLatin1(call) + u' ' + (f ? fw::familyTitle(*f) : QStringLiteral("none"));
    }
    // "Saved Form 1095-C 7": the record's form and key.
    static QString saved(fw::FormKind form, int key)
    {
        return QStringLiteral("Saved %1 %2").arg(fw::formTitle(form)).arg(key);
    }

private:
    // The session's own connection: the editors work in the file of their
    // choice, never in this one.
    CompanyDatabase m_unopened;
    int m_holds = 0;

public:
    fw::CompanySession session;
};

// Asks an editor to close the way a user would: "button" presses its Cancel
// button (named), "close" its title bar's close box, "esc" the Esc key in the
// field that has the focus.
inline void requestClose(QWidget* w, const QString& how, const QString& cancelButton)
{
    if (how == QLatin1String("button")) {
        QPushButton* b = w->findChild<QPushButton*>(cancelButton);
        QVERIFY2(b, qPrintable(cancelButton));
        QTest::mouseClick(b, Qt::LeftButton);
    } else if (how == QLatin1String("esc")) {
        QWidget* f = w->focusWidget();
        QTest::keyClick(f ? f : w, Qt::Key_Escape);
    } else {
        w->close();
    }
}

// An editor fits a 1366 x 768 screen: it asks for no more, and every push
// button lies outside the scroll area, so the buttons stay in view however
// little of the form fits.
inline void checkFitsLaptopScreen(QWidget* w)
{
    const QSize screen(1366, 768 - 30); // less a title bar
    QVERIFY2(w->sizeHint().width() <= screen.width() && w->sizeHint().height() <= screen.height(),
             qPrintable(QStringLiteral("size hint %1 x %2").arg(w->sizeHint().width()).arg(w->sizeHint().height())));
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
    QVERIFY2(least.width() <= screen.width() && least.height() <= screen.height(),
             qPrintable(QStringLiteral("minimum %1 x %2").arg(least.width()).arg(least.height())));
    auto* scroll = w->findChild<QScrollArea*>(QStringLiteral("editorScrollArea"));
    QVERIFY(scroll);
    int commands = 0;
    for (const char* name : {"Cancel", "Cancel_B", "CancelBtn", "CancelEmp_P", "AddBtn", "UpdateBtn", "AddEmpr_P",
                             "UpdateEmpr_P", "Add_Emp_P", "UpdateEmp_P"}) {
        if (QPushButton* b = w->findChild<QPushButton*>(QLatin1String(name))) {
            QVERIFY2(!scroll->isAncestorOf(b), name);
            ++commands;
        }
    }
    QCOMPARE(commands, 3); // Add, Update and Cancel, whatever the window calls them
}

// Runs the deleteLater calls that are due.
inline void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace editortest
