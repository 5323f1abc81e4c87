#pragma once
// The employee lists of the import's error and conflict dialogs: one row per
// entry with the file's line, the full name, the last four SSN digits, the
// column and the reason, sortable by any column. Each row remembers its
// index in the caller's list, so sorting never changes what a choice means.

#include "import/ImportQuestions.h"

#include <QList>

class QPlainTextEdit;
class QTreeWidget;
class QWidget;

namespace fw::import {

QTreeWidget* makeEmployeeRowTable(const QString& objectName, bool withField, QWidget* parent);
// `indexes`: the caller's index of each row (none given: its place in rows).
void fillEmployeeRowTable(QTreeWidget* table, const QList<EmployeeRow>& rows, bool withField,
                          const QList<int>& indexes = {});
// The caller's indexes of the selected rows, ascending.
QList<int> selectedEmployeeRows(const QTreeWidget* table);
// Selects the rows of the caller's indexes, and only those.
void selectEmployeeRows(QTreeWidget* table, const QList<int>& rows);

// The same list for rows chosen one by one: each with a box to tick (a
// click on it, or Space on the row), the person on file beside the
// line's name; selecting rows ticks none.
QTreeWidget* makeTickedRowTable(const QString& objectName, QWidget* parent);
void fillTickedRowTable(QTreeWidget* table, const QList<EmployeeRow>& rows, const QList<int>& indexes);
// The caller's indexes of the ticked rows, ascending.
QList<int> tickedEmployeeRows(const QTreeWidget* table);

// A reason is one line of its row, cut where the row ends: the pane under
// the lists shows the current row's whole, word-wrapped, and scrolls. It
// follows each table given, showing the reason of the row last made current
// in any of them (a row's tooltip holds it).
QPlainTextEdit* makeReasonPane(const QString& objectName, QWidget* parent);
void showReasonsIn(QPlainTextEdit* pane, QTreeWidget* table);

} // namespace fw::import
