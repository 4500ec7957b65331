#pragma once

#include "TestBase.h"

#include "app/MainWindow.h"
#include "common/ScreenMode.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QtTest>

// Signs in and opens the goods list showing every item, stock or not.
inline void openGoodsList(AppFixture &app)
{
    app.signInAdmin();
    TTMSForm3 &w = app.window();
    w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
    QCOMPARE(w.ScreenMode, int(smGoodsList));
    app.find<QCheckBox>(QStringLiteral("chbWszystkieTow"))->setChecked(true);
    app.click(QStringLiteral("TowarFiltr"));
}
