#pragma once
// What the editor tests share: message boxes answered from a queue and
// recorded, and a main window that records what the editors report back.

#include "app/SharedState.h"
#include "platform/MessageBoxService.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QQueue>
#include <QStringList>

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
        return next();
    }
};

// Records the calls the editors make on the main window, in order.
class RecordingMainWindow : public AppDelegateLink {
public:
    RecordingMainWindow() { setAppDelegate(this); }
    ~RecordingMainWindow() override { setAppDelegate(nullptr); }
    RecordingMainWindow(const RecordingMainWindow&) = delete;
    RecordingMainWindow& operator=(const RecordingMainWindow&) = delete;

    QStringList calls;
    bool menusEnabled = true;

    int count(const QString& call) const { return int(calls.count(call)); }

    QWidget* mainWindow() override { return nullptr; }
    void Refresh() override { calls << QStringLiteral("Refresh"); }
    void FillCompanyList(int f) override { calls << QStringLiteral("FillCompanyList %1").arg(f); }
    void FillRecipientList(int f) override { calls << QStringLiteral("FillRecipientList %1").arg(f); }
    void ReselectCompanies() override { calls << QStringLiteral("ReselectCompanies"); }
    void ReselectRecipients() override { calls << QStringLiteral("ReselectRecipients"); }
    void SelectCompany() override {}
    void SelectRecipient() override {}
    void DashboardButtons() override {}
    void EnableMenus(bool on) override
    {
        menusEnabled = on;
        calls << QStringLiteral("EnableMenus %1").arg(on ? 1 : 0);
    }
    void DisableMenuButtons() override {}
    void UpdateCompanyButtons(int) override {}
    void UpdateRecipientButtons(int) override {}
    void toolsandsort() override {}
    bool OpenRecentDatabase(int, bool, bool) override { return true; }
    bool CloseDatabase(bool, bool) override { return true; }
    void setCmpyGenInfo(QWidget* w) override { calls << QStringLiteral("setCmpyGenInfo %1").arg(w ? 1 : 0); }
    void setCmpyAleInfo(QWidget* w) override { calls << QStringLiteral("setCmpyAleInfo %1").arg(w ? 1 : 0); }
    void setRecipGenInfo(QWidget* w) override { calls << QStringLiteral("setRecipGenInfo %1").arg(w ? 1 : 0); }
    void setRecipAleInfo(QWidget* w) override { calls << QStringLiteral("setRecipAleInfo %1").arg(w ? 1 : 0); }
    void setEfileframe(QWidget*) override {}
    void setErrorDlg(QWidget*) override {}
    void setDBManager(QWidget*) override {}
};

// Runs the deleteLater calls that are due.
inline void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace editortest
