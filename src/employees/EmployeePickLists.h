#pragma once

#include "database/Connection.h"
#include "employees/EmployeeListQuery.h"

#include <QList>
#include <QString>
#include <optional>

class QComboBox;

// The employee drop-down lists of the document list, the goods history and the analyses:
// "(wszyscy pracownicy)" first, then the active employees as "surname first-name",
// each item carrying the employee's id (two employees with one name stay apart).
namespace EmployeePickLists {

using Item = EmployeeName;

QString allEmployeesText(); // "(wszyscy pracownicy)"
// objectNames of the four lists that a fill refreshes.
QStringList comboNames();

// Active employees in the order of the lists (surname, first name).
QList<Item> activeEmployees(db::Connection &connection);
// Clears the list (items and typed text) and fills it; no item is chosen afterwards.
void fill(QComboBox *combo, const QList<Item> &employees);
// Each page registers the lists it owns; a fill refreshes every registered list.
void registerCombo(QComboBox *combo);
void fillAll(db::Connection &connection);
// The chosen employee's id; nullopt for "(wszyscy pracownicy)" or no choice.
std::optional<int> chosenEmployeeId(const QComboBox *combo);

} // namespace EmployeePickLists
