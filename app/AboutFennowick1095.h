#pragma once
// The About window: program version, database version, the years line and
// a link to the maker's web site. Shown without a modal run.

#include "app/ModalWindow.h"

class QLabel;
class QPushButton;

class AboutFennowick1095 : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int CloseCode = 1000;

    explicit AboutFennowick1095(QWidget* parent = nullptr);

    QLabel* Version() const { return m_version; }
    QLabel* DBVersion() const { return m_dbVersion; }
    QLabel* Years() const { return m_years; }

    void WebLink();
    void Close();

private:
    QLabel* m_version = nullptr;
    QLabel* m_dbVersion = nullptr;
    QLabel* m_years = nullptr;
};

// A one-check-box window for marking a test file; nothing opens it.
class checktestfile : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int CloseCode = 1000;

    explicit checktestfile(QWidget* parent = nullptr);
    void onclickchecktestfile();
    // The box's state when it was last clicked.
    bool checked() const { return m_checked; }

private:
    class QCheckBox* m_check = nullptr;
    bool m_checked = false;
};
