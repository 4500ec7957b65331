/*
 * Builds a started program with an employee store for tests. The constructor prepares the database
 * and its "no employee" row. addEmployee and addLine write rows through the program's database
 * connection. signIn sets the window's access level and tabs. listedValues reads back the rows the
 * program's employee list query holds.
 */
#include "EmployeeFixture.h"

#include "frame/DataModule.h"

EmployeeFixture::EmployeeFixture()
{
    // Settings are written before start, so they are in place when the program starts.
    app.writeEmbeddedSettings();
    app.start();
    // The row -1 stands for "no employee" and is never listed.
    app.database().exec(QStringLiteral("DELETE FROM pracownicy WHERE prc_id = -1"));
    app.database().exec(QStringLiteral("INSERT INTO pracownicy (prc_id, prc_kod, prc_Imie, prc_nazwisko, prc_Archiwum)"
                                       " VALUES (-1, 'BRAK', '', 'Brak', 0)"));
}

void EmployeeFixture::signIn(int level)
{
    // The admin sign-in happens only when a Users table exists; otherwise only the window's fields
    // below are set.
    if (app.database().tableExists(QStringLiteral("Users")))
        app.signInAdmin();
    TTMSForm3 &win = w();
    // Tabs are reopened and the user code set only when the level differs or the employees tab is
    // hidden; otherwise only the level is written.
    if (win.AccessLevel != level || !win.ribbonTabVisible(win.pgPracownicy)) {
        win.AccessLevel = level;
        win.UserCode = QStringLiteral("TEST");
        for (QWidget *page : {win.pgTowary, win.pgDokumenty, win.pgPracownicy, win.pgAnalizy, win.pgKonf})
            win.setRibbonTabVisible(page, true);
    }
    win.AccessLevel = level;
}

int EmployeeFixture::addEmployee(const QString &code, const QString &firstName, const QString &surname,
                                 const QString &position, int archived)
{
    // Each call removes the "no employee" row, so after the first added employee, row -1 is no
    // longer in the table.
    app.database().exec(QStringLiteral("DELETE FROM pracownicy WHERE prc_id = -1"));
    // A null first name or position is stored as an empty string, not NULL.
    app.database().exec(QStringLiteral("INSERT INTO pracownicy (prc_kod, prc_Imie, prc_nazwisko, prc_Stanowisko,"
                                       " prc_Archiwum) VALUES (:k, :i, :n, :s, :a)"),
                        {{QStringLiteral(":k"), code},
                         {QStringLiteral(":i"), firstName.isNull() ? QStringLiteral("") : firstName},
                         {QStringLiteral(":n"), surname},
                         {QStringLiteral(":s"), position.isNull() ? QStringLiteral("") : position},
                         {QStringLiteral(":a"), archived}});
    // This is the table's largest prc_id, so it names the new row only when the insert gave that
    // row the highest id.
    return app.database().scalar(QStringLiteral("SELECT MAX(prc_id) FROM pracownicy")).toInt();
}

void EmployeeFixture::addLine(int type, int goodsId, int quantity, int employeeId, int status)
{
    // Every line gets the same placeholder type string, full number and number 1; only type,
    // goods, quantity, employee and status vary.
    app.database().exec(QStringLiteral("INSERT INTO dokumenty (dok_typ, dok_typstring, dok_nrpelny, dok_numer,"
                                       " dok_towid, dok_ilosc, dok_pracid, dok_status)"
                                       " VALUES (:t, 'XXX', 'XXX/01/01/2026', 1, :g, :q, :p, :s)"),
                        {{QStringLiteral(":t"), type},
                         {QStringLiteral(":g"), goodsId},
                         {QStringLiteral(":q"), quantity},
                         {QStringLiteral(":p"), employeeId},
                         {QStringLiteral(":s"), status}});
}

QStringList EmployeeFixture::listedValues(const QString &field) const
{
    // All pending batches are fetched first, so rowCount covers the whole list and not just the
    // rows loaded so far.
    ListQuery *q = dm->ADQPrac;
    while (q->canFetchMore())
        q->fetchMore();
    QStringList values;
    // field is a column name of the list query, e.g. "Kod" as listedCodes passes it.
    for (int row = 0; row < q->rowCount(); ++row)
        values << q->value(row, field).toString();
    return values;
}

QStringList EmployeeFixture::listedCodes() const { return listedValues(QStringLiteral("Kod")); }
