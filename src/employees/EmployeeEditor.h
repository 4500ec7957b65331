#pragma once

#include "common/Records.h"

#include <QDate>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

// Who entered and last changed an employee (empty for rows entered outside the program).
struct EmployeeAudit {
    QString enteredBy, modifiedBy;
    QDate entered, modified;
};

// What the editor panel holds.
struct EmployeeInput {
    QString code, firstName, surname, position;
    QDate birthDate;
    bool archived = false;
};

// Outcome of a write: done, or the check that refused it (nothing written then).
enum class EmployeeWrite { Written, DuplicateCode, HoldsGoods, HasDocuments };

// Checks and writes of the employee editor, archiving and deleting. Each check runs in one
// serialised transaction with its write, so two workstations never both pass it.
class EmployeeEditor {
public:
    explicit EmployeeEditor(const db::Connection &connection) : m_db(connection) {}

    // Widths of the columns; the panel holds no more, so both engines store the same.
    static constexpr int CodeLength = 20;
    static constexpr int NameLength = 50;
    static constexpr int PositionLength = 100;

    // The snapshot of a new employee: no id, birth date 31 December 1989.
    static TPracownik newEmployee();
    static EmployeeInput inputOf(const TPracownik &employee);
    // Exact comparison: letter case and blanks count.
    static bool differs(const TPracownik &snapshot, const EmployeeInput &input);
    // Code, first name or surname empty or of blanks only.
    static bool requiredMissing(const EmployeeInput &input);

    // The employee as stored, or nothing when the row is gone.
    std::optional<TPracownik> load(int id, EmployeeAudit *audit = nullptr) const;

    // Duplicate check and INSERT; texts stored as typed.
    EmployeeWrite insert(const EmployeeInput &input, const QString &userCode) const;
    // Code check (when the code changes), holdings check (when archiving) and UPDATE of the snapshot's row.
    EmployeeWrite update(const TPracownik &snapshot, const EmployeeInput &input, const QString &userCode) const;
    // Holdings check and the archive flag.
    EmployeeWrite archive(int id, const QString &userCode) const;
    // Reference check and DELETE.
    EmployeeWrite remove(int id) const;

    // Another employee's trimmed code equals the trimmed code (letter case ignored).
    bool codeTaken(const QString &code, int exceptId) const;
    // The employee holds at least one goods item at present (live issues and take-backs).
    bool holdsGoods(int id) const;
    // A live document line of any type refers to the employee.
    bool hasDocuments(int id) const;

    // The employee's row is gone (removed elsewhere): the standard error names it.
    [[noreturn]] static void missing(int id);

private:
    QString lockHint() const;
    // Locks the employee's row before his documents are read (the order a document save takes too).
    void lockEmployee(int id) const;

    const db::Connection &m_db;
};
