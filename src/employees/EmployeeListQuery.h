#pragma once

#include "database/ListStatement.h"

#include <QList>
#include <QString>

// Contents of the employee list's filter panel.
struct EmployeeListFilters {
    QString code;       // start of the employee code
    QString firstName;  // start of the first name
    QString surname;    // start of the surname
    QString position;   // start of the job position
    bool showArchived = false;
};

// What the employee list is built for.
enum class EmployeeListPurpose {
    Browse,             // the employee register: archived employees on request
    PickForNewDocument, // a new document picks its employee: active ones only; a take-back's, only holders
};

// What the list is loaded for: its purpose and, while a new document picks its employee,
// the document's type and the goods ids of its lines.
struct EmployeeListScope {
    EmployeeListPurpose purpose = EmployeeListPurpose::Browse;
    int docType = 0;
    QList<int> goodsIds;
};

// An active employee as the pick-lists show him: his id and "surname first-name".
struct EmployeeName {
    int id = 0;
    QString text;
};

// The employee list statement, without its order (the loader and the header sort set it).
namespace EmployeeListQuery {
// filters == nullptr: the filter panel is not applied (only active employees).
ListStatement build(const EmployeeListFilters *filters, const EmployeeListScope &scope);
// Order of a plain load: surname, first name, code.
QString defaultOrder();
// What the header sort orders by: each field of the list by its name, and the order of
// state 0 (surname and first name).
QStringList sortColumns(const QStringList &fields);
QString defaultSortOrder();
// The employee list of the simplified lending screen: a blank row first, then the active
// employees as "surname first-name" in Polish order (prc_id, Pracownik).
QString lendingList(const db::Connection &connection);
// Active employees in the order of the pick-lists (surname, first name, id).
QList<EmployeeName> activeEmployees(const db::Connection &connection);
} // namespace EmployeeListQuery
