#pragma once
// The employee lists of the import's error and conflict dialogs: one row per
// entry with the file's line, the full name, the last four SSN digits, the
// column and the reason, sortable by any column. Each row remembers its
// index in the caller's list, so sorting never changes what a choice means.

#include "import/ImportQuestions.h"

#include <QList>

class QTreeWidget;
class QWidget;

namespace fw::import {

QTreeWidget* makeEmployeeRowTable(const QString& objectName, bool withField, QWidget* parent);
void fillEmployeeRowTable(QTreeWidget* table, const QList<EmployeeRow>& rows, bool withField);
// The caller's indexes of the selected rows, ascending.
QList<int> selectedEmployeeRows(const QTreeWidget* table);
// Selects the rows of the caller's indexes, and only those.
void selectEmployeeRows(QTreeWidget* table, const QList<int>& rows);

} // namespace fw::import
