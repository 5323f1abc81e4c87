#pragma once
// The confirmations of the main window's Delete buttons. They only confirm:
// the main window deletes the employees or the employer it chose.

#include "app/ModalWindow.h"

#include <QStringList>

class QPushButton;
class QTableWidget;

class DeleteEmployeesDialog : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int DeleteCode = 1234;
    static constexpr int CancelCode = 1000;

    // recipients: the 1095-B forms' people, named so; else employees.
    explicit DeleteEmployeesDialog(QWidget* parent = nullptr, bool recipients = false);

    void Getstring(const QStringList& names);
    void ConfirmDeleteClicked();
    void Cancel();
    int buttonSelection() const { return ButtonSelection; }

    QTableWidget* Delete_Emp_List = nullptr;
    QPushButton* ConfirmDelete = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    QStringList DeleteString;
    int ButtonSelection = 0;
};

class DeleteCompController : public ModalWindow {
    Q_OBJECT
public:
    static constexpr int DeleteCode = 1234;
    static constexpr int CancelCode = 1000;

    explicit DeleteCompController(QWidget* parent = nullptr);

    void Getstring(const QStringList& names);
    void Confirmdelete();
    void Cancel();
    int getButtonSelection() const { return buttonSelection; }

    QTableWidget* Delete_Comp_List = nullptr;
    QPushButton* ConfirmDelete = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    QStringList deletestring;
    int buttonSelection = 0;
};
