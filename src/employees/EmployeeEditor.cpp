/*
 * Checks and writes rows of the pracownicy table for the employee editor, and reads one row back
 * with its entry and change audit. Each write method builds its binds first and then runs a single
 * m_db.transaction call. Inside it, the method locks the row when it already exists, runs its
 * checks, and writes. A refused check only sets the result and returns from the lambda, so no
 * write runs. Check queries put the dialect's lock hint after the table name, and a row found
 * missing raises the AppError from missing.
 */
#include "employees/EmployeeEditor.h"

#include "common/AppError.h"
#include "common/Clock.h"
#include "database/Connection.h"

#include <QSqlQuery>
#include <QVariant>

TPracownik EmployeeEditor::newEmployee()
{
    // An Id of -1 marks a snapshot with no stored row yet; insert passes the same -1 to codeTaken
    // as the id to skip.
    TPracownik e;
    e.Id = -1;
    e.BirthDate = QDate(1989, 12, 31);
    return e;
}

EmployeeInput EmployeeEditor::inputOf(const TPracownik &e)
{
    return {e.Code, e.FirstName, e.Surname, e.Position, e.BirthDate, e.Archived};
}

bool EmployeeEditor::differs(const TPracownik &s, const EmployeeInput &in)
{
    return in.code != s.Code || in.firstName != s.FirstName || in.surname != s.Surname || in.position != s.Position ||
           in.archived != s.Archived || in.birthDate != s.BirthDate;
}

bool EmployeeEditor::requiredMissing(const EmployeeInput &in)
{
    // Position and birth date may stay empty; a code of "  " trims to nothing and counts as
    // missing.
    return in.code.trimmed().isEmpty() || in.firstName.trimmed().isEmpty() || in.surname.trimmed().isEmpty();
}

namespace {
// The panel's values and the audit of this change, as both the INSERT and the UPDATE bind them.
db::Binds employeeBinds(const db::Connection &c, const EmployeeInput &in, const QString &userCode)
{
    // The archive flag is stored as 1 or 0, and the modification date is always today, so a newly
    // inserted row gets equal entry and modification dates.
    return {{QStringLiteral(":kod"), in.code},
            {QStringLiteral(":imie"), in.firstName},
            {QStringLiteral(":nazwisko"), in.surname},
            {QStringLiteral(":dataUr"), c.dateValue(in.birthDate)},
            {QStringLiteral(":stanowisko"), in.position},
            {QStringLiteral(":archiwum"), in.archived ? 1 : 0},
            {QStringLiteral(":modData"), c.dateValue(Clock::today())},
            {QStringLiteral(":modUser"), userCode}};
}
} // namespace

// The returned text is spliced in through %1 straight after the table name in every check query.
QString EmployeeEditor::lockHint() const { return m_db.dialect().lockingReadHint(); }

void EmployeeEditor::missing(int id)
{
    // Always throws, so callers inside a transaction stop before any later write runs.
    throw AppError(QStringLiteral("Nie znaleziono pracownika o identyfikatorze %1; mógł zostać usunięty na innym "
                                  "stanowisku.")
                       .arg(id));
}

std::optional<TPracownik> EmployeeEditor::load(int id, EmployeeAudit *audit) const
{
    auto q = m_db.exec(QStringLiteral("SELECT prc_kod, prc_Imie, prc_nazwisko, prc_Stanowisko, prc_dataUr,"
                                           "       prc_Archiwum, prc_WprData, prc_WprUserKod, prc_ModData,"
                                           "       prc_ModUserKod"
                                           " FROM pracownicy"
                                           " WHERE prc_id = :id"),
                            {{QStringLiteral(":id"), id}});
    // No row yields nothing, and the audit is then left as it was.
    if (!q.next())
        return std::nullopt;
    TPracownik e;
    e.Id = id;
    // Columns are read by position, in the order of the SELECT list; only a stored 1 counts as
    // archived.
    e.Code = q.value(0).toString();
    e.FirstName = q.value(1).toString();
    e.Surname = q.value(2).toString();
    e.Position = q.value(3).toString();
    e.BirthDate = db::dateFromDb(q.value(4));
    e.Archived = q.value(5).toInt() == 1;
    if (audit) {
        audit->entered = db::dateFromDb(q.value(6));
        audit->enteredBy = q.value(7).toString().trimmed();
        audit->modified = db::dateFromDb(q.value(8));
        audit->modifiedBy = q.value(9).toString().trimmed();
    }
    return e;
}

void EmployeeEditor::lockEmployee(int id) const
{
    // The first step of every update, archive and remove transaction; a missing row throws here,
    // before any check or write.
    const QString sql = QStringLiteral("SELECT prc_id FROM pracownicy%1 WHERE prc_id = :id").arg(lockHint());
    if (!m_db.exec(sql, {{QStringLiteral(":id"), id}}).next())
        missing(id);
}

bool EmployeeEditor::codeTaken(const QString &code, int exceptId) const
{
    // Trimmed on both sides; the embedded engine drops the column's collation in a function result.
    const QString collate = m_db.isEmbedded() ? QStringLiteral(" COLLATE PL") : QString();
    // Counts rows other than exceptId whose trimmed code equals the trimmed input: a stored " AB12
    // " matches a typed "AB12 ". The collation clause is added only on the embedded engine.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM pracownicy%1"
                                       " WHERE LTRIM(RTRIM(prc_kod))%2 = :kod"
                                       "   AND prc_id <> :id")
                            .arg(lockHint(), collate);
    return m_db.scalar(sql, {{QStringLiteral(":kod"), code.trimmed()}, {QStringLiteral(":id"), exceptId}}).toInt() > 0;
}

bool EmployeeEditor::holdsGoods(int id) const
{
    // Groups live lines (status other than -1) of types 1 and 2 by goods id and keeps those whose
    // quantities sum below zero. For example, -3 and +1 sum to -2, negated to 2 > 0, so a row
    // comes back.
    const QString sql = QStringLiteral("SELECT dok_towid"
                                       " FROM dokumenty%1"
                                       " WHERE dok_pracid = :id AND dok_status <> -1 AND dok_typ IN (1, 2)"
                                       " GROUP BY dok_towid"
                                       " HAVING COALESCE(-SUM(dok_ilosc), 0) > 0")
                            .arg(lockHint());
    return m_db.exec(sql, {{QStringLiteral(":id"), id}}).next();
}

bool EmployeeEditor::hasDocuments(int id) const
{
    // Any live line of any type is enough; only the presence of a first row is tested.
    const QString sql = QStringLiteral("SELECT dok_id FROM dokumenty%1 WHERE dok_pracid = :id AND dok_status <> -1")
                            .arg(lockHint());
    return m_db.exec(sql, {{QStringLiteral(":id"), id}}).next();
}

EmployeeWrite EmployeeEditor::insert(const EmployeeInput &in, const QString &userCode) const
{
    EmployeeWrite result = EmployeeWrite::Written;
    db::Binds binds = employeeBinds(m_db, in, userCode);
    // Only the insert binds the entry date and user; update leaves them as stored.
    binds.emplace_back(QStringLiteral(":wprData"), m_db.dateValue(Clock::today()));
    binds.emplace_back(QStringLiteral(":wprUser"), userCode);
    m_db.transaction([&] {
        // No id is excluded, so any other row with the same trimmed code refuses the insert.
        if (codeTaken(in.code, -1)) {
            result = EmployeeWrite::DuplicateCode;
            return;
        }
        m_db.exec(QStringLiteral("INSERT INTO pracownicy"
                                 " (prc_kod, prc_Imie, prc_nazwisko, prc_dataUr, prc_Stanowisko, prc_Archiwum,"
                                 "  prc_WprData, prc_WprUserKod, prc_ModData, prc_ModUserKod)"
                                 " VALUES (:kod, :imie, :nazwisko, :dataUr, :stanowisko, :archiwum,"
                                 "  :wprData, :wprUser, :modData, :modUser)"),
                  binds);
    });
    return result;
}

EmployeeWrite EmployeeEditor::update(const TPracownik &s, const EmployeeInput &in, const QString &userCode) const
{
    EmployeeWrite result = EmployeeWrite::Written;
    db::Binds binds = employeeBinds(m_db, in, userCode);
    binds.emplace_back(QStringLiteral(":id"), s.Id);
    m_db.transaction([&] {
        lockEmployee(s.Id);
        // The code check runs only when the trimmed code changed. " ab" to "ab" skips it, while
        // "ab" to "AB" runs it with the employee's own id excluded.
        if (in.code.trimmed() != s.Code.trimmed() && codeTaken(in.code, s.Id)) {
            result = EmployeeWrite::DuplicateCode;
            return;
        }
        // Holdings are checked only when the flag is being turned on; un-archiving or keeping the
        // flag skips the check.
        if (in.archived && !s.Archived && holdsGoods(s.Id)) {
            result = EmployeeWrite::HoldsGoods;
            return;
        }
        auto q = m_db.exec(QStringLiteral("UPDATE pracownicy"
                                               " SET prc_kod = :kod, prc_Imie = :imie, prc_nazwisko = :nazwisko,"
                                               "     prc_dataUr = :dataUr, prc_Stanowisko = :stanowisko,"
                                               "     prc_Archiwum = :archiwum,"
                                               "     prc_ModData = :modData, prc_ModUserKod = :modUser"
                                               " WHERE prc_id = :id"),
                                binds);
        // Zero affected rows means the row vanished after the lock, and missing throws.
        if (q.numRowsAffected() < 1)
            missing(s.Id);
    });
    return result;
}

EmployeeWrite EmployeeEditor::archive(int id, const QString &userCode) const
{
    EmployeeWrite result = EmployeeWrite::Written;
    const QVariant today = m_db.dateValue(Clock::today());
    m_db.transaction([&] {
        lockEmployee(id);
        // Unlike update, archive checks holdings whatever the row's current flag is.
        if (holdsGoods(id)) {
            result = EmployeeWrite::HoldsGoods;
            return;
        }
        auto q = m_db.exec(QStringLiteral("UPDATE pracownicy"
                                               " SET prc_Archiwum = 1, prc_ModData = :modData, prc_ModUserKod = :modUser"
                                               " WHERE prc_id = :id"),
                                {{QStringLiteral(":modData"), today},
                                 {QStringLiteral(":modUser"), userCode},
                                 {QStringLiteral(":id"), id}});
        if (q.numRowsAffected() < 1)
            missing(id);
    });
    return result;
}

EmployeeWrite EmployeeEditor::remove(int id) const
{
    EmployeeWrite result = EmployeeWrite::Written;
    m_db.transaction([&] {
        lockEmployee(id);
        // Documents of any type refuse the delete, not only the goods-holding types that archiving
        // checks.
        if (hasDocuments(id)) {
            result = EmployeeWrite::HasDocuments;
            return;
        }
        auto q = m_db.exec(QStringLiteral("DELETE FROM pracownicy WHERE prc_id = :id"), {{QStringLiteral(":id"), id}});
        if (q.numRowsAffected() < 1)
            missing(id);
    });
    return result;
}
