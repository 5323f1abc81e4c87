#pragma once
// A main window for tests of the windows that report back to it: it installs
// itself for its lifetime, counts refreshes, closes and reopens, answers yes
// to both and does nothing else.

#include "app/SharedState.h"

#include <algorithm>

namespace fw::test {

class CountingMainWindow : public AppDelegateLink {
public:
    CountingMainWindow() { setAppDelegate(this); }
    ~CountingMainWindow() override { setAppDelegate(nullptr); }
    CountingMainWindow(const CountingMainWindow&) = delete;
    CountingMainWindow& operator=(const CountingMainWindow&) = delete;

    int refreshes = 0, closes = 0, reopens = 0;
    // The menus' holds now, and the most held at once.
    int menuHolds = 0, mostMenuHolds = 0;
    // What its lists have chosen and the family they show.
    QList<int> employers, employees;
    std::optional<fw::FormFamily> family;
    QList<int> chosenEmployers() const override { return employers; }
    QList<int> chosenEmployees() const override { return employees; }
    std::optional<fw::FormFamily> shownFamily() const override { return family; }

    QWidget* mainWindow() override { return nullptr; }
    void Refresh() override { ++refreshes; }
    void FillCompanyList(std::optional<fw::FormFamily>) override {}
    void FillRecipientList(std::optional<fw::FormFamily>) override {}
    void SelectCompany() override {}
    void SelectRecipient() override {}
    void showSavedEmployer(fw::FormFamily, int) override {}
    void showSavedEmployee(fw::FormFamily, int) override {}
    void EnableMenus(bool on) override
    {
        menuHolds += on ? -1 : 1;
        mostMenuHolds = std::max(mostMenuHolds, menuHolds);
    }
    bool OpenRecentDatabase(int, bool, bool) override { return ++reopens, true; }
    bool OpenDatabaseAt(const databaseInfo&) override { return ++reopens, true; }
    std::optional<databaseInfo> openDatabaseEntry() const override
    {
        databaseInfo open;
        open.setPath(QStringLiteral("open.db"));
        return open;
    }
    bool CloseDatabase(bool, bool) override { return ++closes, true; }
    void setCmpyGenInfo(QWidget*) override {}
    void setCmpyAleInfo(QWidget*) override {}
    void setRecipGenInfo(QWidget*) override {}
    void setRecipAleInfo(QWidget*) override {}
    void setEfileframe(QWidget*) override {}
    void setErrorDlg(QWidget*) override {}
    void setDBManager(QWidget*) override {}
};

} // namespace fw::test
