#pragma once

#include "TestBase.h"

#include <QSqlQuery>
#include <QStringList>

// A started program with a small store of employees and document lines.
class EmployeeFixture {
public:
    EmployeeFixture();

    TTMSForm3 &w() const { return app.window(); }
    // Signs in with the given level (1 administrator, 0 archived user).
    void signIn(int level = 1);
    int addEmployee(const QString &code, const QString &firstName, const QString &surname,
                    const QString &position = QString(), int archived = 0);
    // One document line; quantities signed as stored (issues negative).
    void addLine(int type, int goodsId, int quantity, int employeeId, int status = 1);
    // Codes of the list's rows, in the list's order.
    QStringList listedCodes() const;
    QStringList listedValues(const QString &field) const;

    AppFixture app;
};
