// The analyses page through the window: opening, run checks, results in the grid, opening
// from the employee and goods lists and back, and the export read back by a spreadsheet reader.
#include "BusyWatch.h"
#include "ScriptedFileDialogs.h"
#include "StoreBuilder.h"
#include "TestBase.h"

#include "analyses/AnalysesPage.h"
#include "analyses/AnalysisGridModel.h"
#include "employees/EmployeeListPage.h"
#include "goods/GoodsListPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableView>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <QApplication>

namespace {
// Each test builds its own Page, so the application is started, seeded and signed in again for
// that test alone, and no state carries over from an earlier test.
struct Page {
    AppFixture app;
    std::unique_ptr<StoreBuilder> b;
    // Ids of the seeded rows. nowak1 and nowak2 share a first name and surname, hammer and hammer2
    // share a goods name, quoted and quotedGoods carry apostrophes and a double quote, and
    // archived is flagged archived after its issue is written.
    int nowak1 = 0, nowak2 = 0, ewa = 0, archived = 0, hammer = 0, hammer2 = 0, saw = 0, quoted = 0, quotedGoods = 0;

    Page()
    {
        app.writeEmbeddedSettings();
        // QVERIFY only returns from the current function, so a failed start inside a constructor
        // would pass unnoticed; qFatal stops the whole run instead.
        if (!app.start())
            qFatal("start failed");
        b = std::make_unique<StoreBuilder>(app.database());
        nowak1 = b->employee({.code = "P1", .firstName = "Jan", .surname = "Nowak"});
        nowak2 = b->employee({.code = "P2", .firstName = "Jan", .surname = "Nowak"});
        ewa = b->employee({.code = "P3", .firstName = "Ewa", .surname = "Żak"});
        archived = b->employee({.code = "P4", .firstName = "Olga", .surname = "Stara"});
        // Only hammer gets a minimum (50), and it is priced at 12.5. hammer2 reuses its name under
        // another code, which lets the goods-list tests show that the id, not the name, picks the
        // item.
        hammer = b->goods({.code = "MLT", .name = "Młotek", .minimum = 50, .price = 12.5});
        hammer2 = b->goods({.code = "MLT2", .name = "Młotek"});
        saw = b->goods({.code = "PIL", .name = "Piła łańcuchowa", .price = 3});
        quoted = b->employee({.code = "P5", .firstName = "Seán", .surname = "O'Brien"});
        quotedGoods = b->goods({.code = "K'1", .name = "Klucz 1/2\"", .price = 1});
        // The document without an employee brings in 20 of each of the three tools and 5 keys.
        // Traced through the shortage check: 20 hammers in and 2 out to nowak1 leaves 18, and 50 -
        // 18 = 32 missing.
        b->document({.type = dtDPZ, .date = {2026, 1, 2},
                     .lines = {{.goodsId = hammer, .quantity = 20}, {.goodsId = hammer2, .quantity = 20},
                               {.goodsId = saw, .quantity = 20}, {.goodsId = quotedGoods, .quantity = 5}}});
        // The issues (dtDWT) give nowak1 2 hammers, nowak2 3 saws and 1 hammer2, archived 1 saw
        // and quoted 2 keys. ewa gets nothing here, so she serves as the employee who holds no
        // goods.
        b->document({.type = dtDWT, .date = {2026, 1, 6}, .employeeId = quoted, .lines = {{.goodsId = quotedGoods, .quantity = 2}}});
        b->document({.type = dtDWT, .date = {2026, 1, 3}, .employeeId = nowak1, .lines = {{.goodsId = hammer, .quantity = 2}}});
        b->document({.type = dtDWT, .date = {2026, 1, 4}, .employeeId = nowak2, .lines = {{.goodsId = saw, .quantity = 3}}});
        b->document({.type = dtDWT, .date = {2026, 1, 5}, .employeeId = nowak2, .lines = {{.goodsId = hammer2, .quantity = 1}}});
        b->document({.type = dtDWT, .date = {2026, 1, 5}, .employeeId = archived, .lines = {{.goodsId = saw, .quantity = 1}}});
        // The flag is set straight in the table after the documents exist, so the archived
        // employee still holds one saw that analysis 2 for everyone must list. The id goes in as a
        // bound parameter.
        app.database().exec(QStringLiteral("UPDATE pracownicy SET prc_Archiwum = 1 WHERE prc_id = :id"), {{":id", archived}});
        // An admin session lets export pass its access check until a test lowers AccessLevel
        // itself.
        app.signInAdmin();
    }
    TTMSForm3 &w() { return app.window(); }
    // The analyses screen is reached through the router and dereferenced without a check, so it
    // must exist once the window has started.
    AnalysesPage &page() { return *w().router().screens.analyses; }
    template <typename T = QWidget>
    T *find(const char *name) { return app.find<T>(QString::fromLatin1(name)); }
    // The tab index is passed to the window's own tab handler, not clicked on the tab bar;
    // lockedToAListRow clicks the bar with the mouse instead.
    void openFromRibbon() { w().pgMainTabClick(w().pgMain->indexOf(w().pgAnalizy)); }
    // Kinds are the ak* values used as raw combo indexes, and -1 clears the choice. Because the
    // index change reaches the page, choosing closes any open result.
    void choose(int kind) { find<QComboBox>("cbAnalizy")->setCurrentIndex(kind); }
    // The result query lives in the shared data module; the grid shows it through
    // page().gridModel, which reads its rows in batches.
    ListQuery &result() { return *app.data().ADQuery9; }
    // Field names in logical column order. Tests use it to turn a header name into a column number
    // for the model or the header.
    QStringList columns()
    {
        QStringList c;
        for (int i = 0; i < result().record().count(); ++i)
            c << result().record().fieldName(i);
        return c;
    }
    // A field the record lacks gives column -1, an invalid index and a null QVariant, so a
    // misspelt name fails the compare instead of crashing.
    QVariant cell(int row, const QString &field)
    {
        return page().gridModel->index(row, result().record().indexOf(field)).data();
    }
    // After a run this may be only the first batch; fetchAll or Ctrl+End read the rest, as the
    // later tests show.
    int rows() { return page().gridModel->rowCount(); }
    // The goods list opened from the ribbon, standing on one goods item.
    void standOnGoods(int goodsId)
    {
        w().pgMainTabClick(w().pgMain->indexOf(w().pgTowary));
        // The row is looked up by tow_id, not by name, because two items share the name Młotek.
        const int row = app.data().qTowary->findRow(QStringLiteral("tow_id"), goodsId);
        QVERIFY(row >= 0);
        find<QTableView>("DBAdvGrid1")->setCurrentIndex(app.data().qTowary->index(row, 1));
    }
    // setCurrentIndex never emits activated, which Qt sends only on a user's choice, so the signal
    // is emitted by hand to run the page's handler for a picked entry.
    void pickEmployee(const char *combo, int id)
    {
        auto *c = find<QComboBox>(combo);
        c->setCurrentIndex(c->findData(id));
        emit c->activated(c->currentIndex());
    }
};

// Reads an .xlsx file with openpyxl: {"rows": [[...], ...], "types": [[...], ...]}.
QJsonObject readWorkbook(const QString &path)
{
    // The script prints rows, types and formats. Datetimes become ISO text because JSON has no
    // date type, and the number formats are read from sheet row 2, the first data row under the
    // header.
    const QString script = QStringLiteral(
        "import json, sys, openpyxl, datetime\n"
        "ws = openpyxl.load_workbook(sys.argv[1], read_only=True).active\n"
        "rows, types = [], []\n"
        "for r in ws.iter_rows(values_only=True):\n"
        "    rows.append([v.isoformat() if isinstance(v, datetime.datetime) else v for v in r])\n"
        "    types.append([type(v).__name__ for v in r])\n"
        "formats = [c.number_format for c in list(ws.iter_rows(min_row=2, max_row=2))[0]]\n"
        "print(json.dumps({'rows': rows, 'types': types, 'formats': formats}))\n");
    QProcess p;
    // With -c the script runs inline, and the workbook path arrives as sys.argv[1].
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // A timeout or a failing script only logs its stderr. The output then parses to an empty
    // object, so the caller's own checks on rows fail rather than this helper.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning("%s", p.readAllStandardError().constData());
    // Output that is not a JSON object yields an empty QJsonObject.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
} // namespace

class AnalysesPageTest : public QObject {
    Q_OBJECT
private slots:
    void ribbonOpensThePageReset()
    {
        Page p;
        p.openFromRibbon();
        QCOMPARE(p.w().ScreenMode, int(smAnalyses));
        QCOMPARE(p.w().title(), QStringLiteral("Analizy"));
        // Opened from the ribbon, no analysis is chosen (-1), and the grid stays disabled until a
        // run fills it.
        QCOMPARE(p.find<QComboBox>("cbAnalizy")->currentIndex(), -1);
        QVERIFY(!p.find<QTableView>("DBAdvGridAnal0")->isEnabled());
        QCOMPARE(p.w().focusWidget(), p.find<QWidget>("cbAnalizy"));

        p.choose(akStockShortage);
        QCOMPARE(p.w().title(), QStringLiteral("Braki zasobów magazynowych (na aktualny dzień)"));
        p.app.click(QStringLiteral("AnalRun"));
        QVERIFY(p.result().isOpen());
        QCOMPARE(p.rows(), 1);
        // Hammer is the only item given a minimum, so the shortage analysis has one row: 50 minus
        // the 18 on hand.
        QCOMPARE(p.cell(0, "Ilość brakująca do min.").toInt(), 32);
        QVERIFY(p.find<QTableView>("DBAdvGridAnal0")->isEnabled());
        QCOMPARE(p.find<QTableView>("DBAdvGridAnal0")->columnWidth(0), 35);

        // No analysis chosen: the message, and the last result stays.
        {
            // The blocker keeps the index change from reaching the page. The earlier result
            // therefore stays open, and only the run's own check can refuse.
            const QSignalBlocker block(p.find<QComboBox>("cbAnalizy"));
            p.choose(-1);
        }
        p.app.click(QStringLiteral("AnalRun"));
        QCOMPARE(p.app.messages.lastText(), QStringLiteral("Proszę wybrać analizę."));
        QCOMPARE(p.app.messages.records.last().caption, QStringLiteral("Brak analizy"));
        // The no-analysis refusal keeps the result open, unlike the failed checks in runChecks,
        // which close it.
        QVERIFY(p.result().isOpen());

        // Choosing an analysis closes the result.
        p.choose(akStockValue);
        QVERIFY(!p.result().isOpen());
        QVERIFY(!p.find<QTableView>("DBAdvGridAnal0")->isEnabled());

        // Esc goes back to the main window.
        QTest::keyClick(p.find<QComboBox>("cbAnalizy"), Qt::Key_Escape);
        QCOMPARE(p.w().ScreenMode, int(smMainWindow));
        QVERIFY(p.w().allRibbonTabsVisible());
    }

    void runChecks_data()
    {
        // Each row gives an analysis kind, comma-separated setup steps, the expected warning text
        // and caption, and the objectName that must hold focus afterwards.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("focus");
        const QString choose = QStringLiteral("Proszę wybrać pracownika z listy.");
        const QString orClear = QStringLiteral("Proszę wybrać pracownika z listy lub wyczyścić pole wyboru pracownika, "
                                               "aby zobaczyć towary wypożyczone przez wszystkich pracowników.");
        const QString period = QStringLiteral("Zmniejsz datę od lub zwiększ datę do");
        // Each row name starts with the analysis index it runs, e.g. "4 no goods" runs kind 4.
        QTest::newRow("0 none") << 0 << "" << choose << "Brak pracownika" << "sComboBox5";
        QTest::newRow("1 typed unknown") << 1 << "type5:Kowalski" << choose << "Brak pracownika" << "sComboBox5";
        QTest::newRow("0 namesakes typed") << 0 << "type5:nowak jan" << choose << "Brak pracownika" << "sComboBox5";
        // A name typed, even one that only one employee has, is no choice from the list.
        QTest::newRow("0 one employee's name typed") << 0 << "type5:Żak Ewa" << choose << "Brak pracownika" << "sComboBox5";
        QTest::newRow("1 one employee's name typed, other case")
            << 1 << "type5:żak ewa" << choose << "Brak pracownika" << "sComboBox5";
        // Ewa is picked first, so only the date check can fail. The from-date (2 March) is after
        // the to-date (1 March), and focus goes to the from-date picker.
        QTest::newRow("0 period reversed") << 0 << "pick5,period" << period << "Błędny zakres dat" << "DateTimePicker2";
        QTest::newRow("2 typed unknown") << 2 << "type8:Nikt" << orClear << "Brak pracownika" << "sComboBox8";
        QTest::newRow("4 no goods") << 4 << "" << "Proszę wybrać towar z listy." << "Brak towaru" << "sComboBox91";
        // The by-code radio moves the check to the code combo, so focus lands on sComboBox9
        // instead of the name combo sComboBox91.
        QTest::newRow("4 by code, none") << 4 << "byCode" << "Proszę wybrać towar z listy." << "Brak towaru" << "sComboBox9";
        QTest::newRow("5 period reversed") << 5 << "turnoverReversed" << period << "Błędny zakres dat" << "dtpDataOd";
        // Index 0, which analysis 2 accepts as every employee, is refused by analysis 7 with the
        // plain choose-an-employee text.
        QTest::newRow("7 all employees") << 7 << "all8" << choose << "Brak pracownika" << "sComboBox8";
        QTest::newRow("7 none") << 7 << "" << choose << "Brak pracownika" << "sComboBox8";
    }
    void runChecks()
    {
        QFETCH(int, kind);
        QFETCH(QString, setup);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(QString, focus);
        Page p;
        p.openFromRibbon();
        p.choose(akStockShortage);
        p.app.click(QStringLiteral("AnalRun"));
        QVERIFY(p.result().isOpen());
        p.choose(kind);
        // Steps run in the order written, so "pick5,period" picks ewa before the dates are
        // reversed.
        for (const QString &step : setup.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (step.startsWith("type5:") || step.startsWith("type8:")) {
                auto *c = p.find<QComboBox>(step.startsWith("type5:") ? "sComboBox5" : "sComboBox8");
                // Clearing first makes the typed text the whole editor content, not an addition to
                // the shown entry.
                c->lineEdit()->clear();
                // Typed key by key (QTest::keyClicks takes ASCII only).
                for (const QChar ch : step.mid(6))
                    QTest::sendKeyEvent(QTest::Click, c->lineEdit(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
            } else if (step == "pick5") {
                p.pickEmployee("sComboBox5", p.ewa);
            } else if (step == "period") {
                p.app.click(QStringLiteral("sCheckBox5"));
                p.find<QDateEdit>("DateTimePicker2")->setDate({2026, 3, 2});
                p.find<QDateEdit>("DateTimePicker3")->setDate({2026, 3, 1});
            } else if (step == "byCode") {
                p.app.click(QStringLiteral("srbTowar"));
            } else if (step == "turnoverReversed") {
                p.find<QDateEdit>("dtpDataOd")->setDate({2026, 3, 2});
                p.find<QDateEdit>("dtpDataDo")->setDate({2026, 3, 1});
            } else if (step == "all8") {
                auto *c = p.find<QComboBox>("sComboBox8");
                c->setCurrentIndex(0);
                emit c->activated(0);
            }
        }
        // Reopening makes sure a refused run must itself close the result and disable the grid.
        p.result().reopen(); // a result on the grid before the run
        p.app.click(QStringLiteral("AnalRun"));
        QCOMPARE(p.app.messages.lastText(), text);
        QCOMPARE(p.app.messages.records.last().caption, caption);
        QCOMPARE(p.app.messages.records.last().icon, MsgIcon::Warning);
        // A null focus widget compares as an empty name, so a lost focus fails with a readable
        // value instead of a crash.
        QCOMPARE(p.w().focusWidget() ? p.w().focusWidget()->objectName() : QString(), focus);
        QVERIFY(!p.result().isOpen());
        QVERIFY(!p.find<QTableView>("DBAdvGridAnal0")->isEnabled());
    }

    void namesakesStayApartAndTheListsMirror()
    {
        Page p;
        p.openFromRibbon();
        p.choose(akIssuedToEmployee);
        // nowak2 is picked by id; nowak1 shows the same name, so only the id keeps their goods
        // apart.
        p.pickEmployee("sComboBox5", p.nowak2);
        // The other sheet's list shows the same employee.
        auto *c8 = p.find<QComboBox>("sComboBox8");
        QCOMPARE(c8->currentData().toInt(), p.nowak2);
        // sLabel62 shows the chosen employee id as text.
        QCOMPARE(p.find<QLabel>("sLabel62")->text(), QString::number(p.nowak2));
        p.app.click(QStringLiteral("AnalRun"));
        // nowak2's two issues: 3 saws on 4 January and 1 hammer2 on 5 January. With one employee
        // chosen, no employee column is shown.
        QCOMPARE(p.rows(), 2);
        QVERIFY(!p.columns().contains("Pracownik"));
        QCOMPARE(p.cell(0, "Nazwa towaru").toString(), QStringLiteral("Piła łańcuchowa"));
        // Amounts come back as text with a comma decimal: 3 saws at price 3 give 9,00.
        QCOMPARE(p.cell(0, "Ilość wypożyczona").toString(), QStringLiteral("3,00"));
        QCOMPARE(p.cell(0, "Wartość").toString(), QStringLiteral("9,00"));

        p.choose(akEmployeeOutstanding);
        p.pickEmployee("sComboBox8", p.nowak1);
        QCOMPARE(p.find<QComboBox>("sComboBox5")->currentData().toInt(), p.nowak1);
        p.app.click(QStringLiteral("AnalRun"));
        QCOMPARE(p.rows(), 1);
        QCOMPARE(p.cell(0, "Kod towaru").toString(), QStringLiteral("MLT"));
        auto *grid = p.find<QTableView>("DBAdvGridAnal0");
        // For a single employee the name column is kept at width 0, while Lp keeps its width of
        // 35.
        QCOMPARE(grid->columnWidth(p.columns().indexOf("Nazwisko i imię")), 0);
        QCOMPARE(grid->columnWidth(p.columns().indexOf("Lp")), 35);

        // Analysis 2 for everyone keeps the name column; the archived holder is listed too.
        p.choose(akEmployeeTools);
        auto *c = p.find<QComboBox>("sComboBox8");
        c->setCurrentIndex(0);
        emit c->activated(0);
        p.app.click(QStringLiteral("AnalRun"));
        // Index 0 lists all five issue lines: one for quoted, one for nowak1, two for nowak2 and
        // one for archived.
        QCOMPARE(p.rows(), 5);
        QVERIFY(grid->columnWidth(p.columns().indexOf("Nazwisko i imię")) > 0);

        // Quotes in names and in typed texts are values, never SQL.
        p.choose(akEmployeeOutstanding);
        p.pickEmployee("sComboBox8", p.quoted);
        p.app.click(QStringLiteral("AnalRun"));
        QCOMPARE(p.rows(), 1);
        QCOMPARE(p.cell(0, "Nazwa towaru").toString(), QStringLiteral("Klucz 1/2\""));
        p.choose(akGoodsTurnover);
        // An apostrophe in the filter text must still run and give one row, not an SQL error
        // message.
        p.find<QLineEdit>("sEdit22")->setText(QStringLiteral("K'"));
        p.app.click(QStringLiteral("AnalRun"));
        QCOMPARE(p.rows(), 1);
        p.choose(akStockValue);
        auto *code = p.find<QComboBox>("sComboBox91");
        // An injection-style text in the goods-name editor must match nothing: zero rows and no
        // message of any kind.
        code->lineEdit()->setText(QStringLiteral("1/2\" OR '1'='1"));
        p.app.click(QStringLiteral("AnalRun"));
        QCOMPARE(p.rows(), 0);
        QVERIFY(p.app.messages.records.isEmpty());
    }

    void employeeToolsWithoutItsFilesReportsInTheStatusBar()
    {
        Page p;
        // The data file is removed before the page opens. The analysis then reports an error code
        // in status panel 1, with no message box and no result.
        QVERIFY(QFile::remove(p.app.path("data/sqlite/AN1800B.dat")));
        p.openFromRibbon();
        p.choose(akEmployeeTools);
        p.app.click(QStringLiteral("AnalRun"));
        QCOMPARE(p.w().statusPanel(1), QStringLiteral(" Nie można wykonać operacji ! [ Error:AN1800 ]"));
        QVERIFY(p.app.messages.records.isEmpty());
        QVERIFY(!p.result().isOpen());
    }

    void fromTheEmployeeListAndBack()
    {
        Page p;
        p.w().pgMainTabClick(p.w().pgMain->indexOf(p.w().pgPracownicy));
        auto &list = *p.w().router().screens.employeeList;
        // The row is found by id, because nowak1 shows the same name in the list.
        const int row = p.app.data().ADQPrac->findRow(QStringLiteral("id"), p.nowak2);
        QVERIFY(row >= 0);
        p.find<QTableView>("DBAdvGridPrac")->setCurrentIndex(p.app.data().ADQPrac->index(row, 1));
        p.app.click(QStringLiteral("PracownikAnalizy"));
        // The page shows over the list, whose mode stays.
        QCOMPARE(p.w().ScreenMode, int(smEmployeeList));
        QCOMPARE(p.w().findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), p.w().findChild<QWidget *>(QStringLiteral("tsAnalizy")));
        // A return target of 1 marks a return to the employee list. The goods list sets 2, and 0
        // means none, as the later checks show.
        QCOMPARE(p.w().router().screens.analyses->AnalysisReturnTarget, 1);
        QCOMPARE(p.find<QComboBox>("cbAnalizy")->currentIndex(), int(akEmployeeTools));
        QVERIFY(p.find<QComboBox>("cbAnalizy")->isEnabled());
        QVERIFY(!p.w().ribbonTabVisible(p.w().pgTowary));
        QCOMPARE(p.rows(), 2); // the namesake's goods only
        // Opened from the list, the analysis runs at once and focus lands on the result grid.
        QCOMPARE(p.w().focusWidget(), p.find<QWidget>("DBAdvGridAnal0"));
        // Esc in the employee combo's editor returns to the list, resets the return target to 0
        // and shows every ribbon tab again.
        QTest::keyClick(p.find<QComboBox>("sComboBox8")->lineEdit(), Qt::Key_Escape);
        QCOMPARE(p.w().ScreenMode, int(smEmployeeList));
        QCOMPARE(p.w().router().screens.analyses->AnalysisReturnTarget, 0);
        QVERIFY(p.w().allRibbonTabsVisible());

        // An archived employee (shown with the archived filter) is refused, never read as everyone.
        p.find<QCheckBox>("sCheckBox15")->setChecked(true);
        list.PracownikFiltrujClick();
        const int archivedRow = p.app.data().ADQPrac->findRow(QStringLiteral("id"), p.archived);
        QVERIFY(archivedRow >= 0);
        p.find<QTableView>("DBAdvGridPrac")->setCurrentIndex(p.app.data().ADQPrac->index(archivedRow, 1));
        p.app.click(QStringLiteral("PracownikAnalizy"));
        // The archived employee cannot be chosen on the page, so the run refuses with the longer
        // text instead of falling back to every employee.
        QVERIFY(p.app.messages.lastText().startsWith(QStringLiteral("Proszę wybrać pracownika z listy lub")));
        QVERIFY(!p.result().isOpen());
        // AnalPowrot still returns to the list after a refused run.
        p.app.click(QStringLiteral("AnalPowrot"));
        QCOMPARE(p.w().ScreenMode, int(smEmployeeList));
    }

    void fromTheGoodsListByIdAndBack()
    {
        Page p;
        p.standOnGoods(p.hammer2);
        // TowarAnaliza opens analysis 4 set to search by code, with hammer2's code in the code
        // combo, and runs it.
        p.app.click(QStringLiteral("TowarAnaliza"));
        QCOMPARE(p.w().ScreenMode, int(smGoodsList));
        QCOMPARE(p.w().findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), p.w().findChild<QWidget *>(QStringLiteral("tsAnalizy")));
        QCOMPARE(p.find<QComboBox>("cbAnalizy")->currentIndex(), int(akEmployeesWithGoods));
        QVERIFY(p.find<QRadioButton>("srbTowar1")->isChecked());
        QCOMPARE(p.find<QComboBox>("sComboBox9")->currentText(), QStringLiteral("MLT2"));
        // The namesake item's holder is not listed: the id decides.
        QCOMPARE(p.rows(), 1);
        // Only nowak2 holds hammer2 (1 piece); nowak1's 2 hammers share its name but not its id.
        QCOMPARE(p.cell(0, "Nazwisko pracownika").toString(), QStringLiteral("Nowak"));
        QCOMPARE(p.cell(0, "Ilość u pracownika").toInt(), 1);
        // AdvGlowButton10 is another way back: goods list mode stays, and all ribbon tabs are
        // shown again.
        p.app.click(QStringLiteral("AdvGlowButton10"));
        QCOMPARE(p.w().ScreenMode, int(smGoodsList));
        QVERIFY(p.w().allRibbonTabsVisible());

        // The goods pair is refilled when its analysis is chosen again, the choice kept by id.
        p.app.click(QStringLiteral("TowarAnaliza"));
        // The item is added while the page is open, so the goods combos only learn of it through a
        // refill.
        const int added = p.b->goods({.code = "AAA", .name = "Aaa nowy"});
        // Choosing another analysis and then this one again triggers the refill. The current item
        // stays hammer2 by id, although the list has grown.
        p.choose(akStockShortage);
        p.choose(akStockValue);
        auto *names = p.find<QComboBox>("sComboBox91");
        QVERIFY(names->findData(added) >= 0);
        QCOMPARE(names->currentData().toInt(), p.hammer2);
        QCOMPARE(p.find<QComboBox>("sComboBox9")->currentData().toInt(), p.hammer2);
        // Both lists show one goods model, each its own column, and complete typing from it.
        QCOMPARE(names->itemText(names->findData(added)), QStringLiteral("Aaa nowy"));
        auto *codes = p.find<QComboBox>("sComboBox9");
        QCOMPARE(codes->itemText(codes->findData(added)), QStringLiteral("AAA"));
        codes->lineEdit()->clear();
        // Each combo completes from its own column of the shared model: codes complete "PI" to
        // PIL, and names complete lowercase "pi" to the saw's name.
        QTest::keyClicks(codes->lineEdit(), QStringLiteral("PI"));
        QCOMPARE(codes->completer()->currentCompletion(), QStringLiteral("PIL"));
        names->lineEdit()->clear();
        QTest::keyClicks(names->lineEdit(), QStringLiteral("pi"));
        QCOMPARE(names->completer()->currentCompletion(), QStringLiteral("Piła łańcuchowa"));
        p.app.click(QStringLiteral("AnalPowrot"));

        // Signed out while locked to the list: the lock ends with the page.
        p.app.click(QStringLiteral("TowarAnaliza"));
        QCOMPARE(p.w().router().screens.analyses->AnalysisReturnTarget, 2);
        // Signing out while locked to the goods list returns to the main window and clears the
        // return target.
        p.w().LogWylogujClick();
        QCOMPARE(p.w().ScreenMode, int(smMainWindow));
        QCOMPARE(p.w().router().screens.analyses->AnalysisReturnTarget, 0);
    }

    void fromTheGoodsListsPanelButton()
    {
        Page p;
        p.standOnGoods(p.hammer2);
        // The panel button behaves like TowarAnaliza: analysis 4 for the current item, one holder
        // with 1 piece, and a way back to the goods list.
        p.app.click(QStringLiteral("TowAnalizaMini"));
        QCOMPARE(p.w().ScreenMode, int(smGoodsList));
        QCOMPARE(p.w().findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), p.w().findChild<QWidget *>(QStringLiteral("tsAnalizy")));
        QCOMPARE(p.find<QComboBox>("cbAnalizy")->currentIndex(), int(akEmployeesWithGoods));
        QCOMPARE(p.rows(), 1);
        QCOMPARE(p.cell(0, "Ilość u pracownika").toInt(), 1);
        p.app.click(QStringLiteral("AnalPowrot"));
        QCOMPARE(p.w().ScreenMode, int(smGoodsList));
    }

    void lockedToAListRow_data()
    {
        // The same lock is checked once from each list.
        QTest::addColumn<bool>("fromGoods");
        QTest::newRow("employee list") << false;
        QTest::newRow("goods list") << true;
    }
    void lockedToAListRow()
    {
        QFETCH(bool, fromGoods);
        Page p;
        TTMSForm3 &w = p.w();
        if (fromGoods) {
            p.standOnGoods(p.hammer2);
            p.app.click(QStringLiteral("TowarAnaliza"));
        } else {
            w.pgMainTabClick(w.pgMain->indexOf(w.pgPracownicy));
            // No row is chosen here, so the analysis runs for whichever row the employee list
            // stands on; only the mode and the lock are checked.
            p.app.click(QStringLiteral("PracownikAnalizy"));
        }
        const int listMode = fromGoods ? smGoodsList : smEmployeeList;
        // The analysis each list opens with, which the keys and the wheel below must not change.
        const int kind = fromGoods ? akEmployeesWithGoods : akEmployeeTools;
        QCOMPARE(w.ScreenMode, listMode);
        QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), w.findChild<QWidget *>(QStringLiteral("tsAnalizy")));
        // The ribbon keeps "Analizy" and "Konfiguracja".
        QCOMPARE(w.pgMain->currentWidget(), w.pgAnalizy);
        for (QWidget *page : {w.pgLogowanie, w.pgTowary, w.pgDokumenty, w.pgPracownicy, w.pgAnalizy, w.pgKonf})
            QCOMPARE(w.ribbonTabVisible(page), page == w.pgAnalizy || page == w.pgKonf);
        // A click on "Konfiguracja" leaves the page and the ribbon as they are.
        QTabBar *tabs = w.pgMain->tabBar();
        // This time the tab bar itself is clicked with the mouse, so the bar's own handling is
        // exercised, not only pgMainTabClick.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(w.pgMain->indexOf(w.pgKonf)).center());
        QCOMPARE(w.ScreenMode, listMode);
        QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), w.findChild<QWidget *>(QStringLiteral("tsAnalizy")));
        QCOMPARE(w.pgMain->currentWidget(), w.pgAnalizy);
        // The analysis list is read-only, not disabled: it keeps its analysis, and its keys work.
        auto *analyses = p.find<QComboBox>("cbAnalizy");
        QVERIFY(analyses->isEnabled());
        analyses->setFocus();
        // Down, End and a one-notch wheel step (-120) would each move an ordinary combo; while
        // locked the index must stay on kind.
        QTest::keyClick(analyses, Qt::Key_Down);
        QTest::keyClick(analyses, Qt::Key_End);
        QWheelEvent wheel(QPointF(5, 5), QPointF(analyses->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(analyses, &wheel);
        QCOMPARE(analyses->currentIndex(), kind);
        // Closing the result first shows that Return reruns the analysis rather than keeping an
        // old result.
        p.result().close();
        QTest::keyClick(analyses, Qt::Key_Return);
        QVERIFY(p.result().isOpen());
        // Esc leaves the page for the list's own sheet, with the list's mode kept and all ribbon
        // tabs back.
        QTest::keyClick(analyses, Qt::Key_Escape);
        QCOMPARE(w.ScreenMode, listMode);
        QCOMPARE(w.currentSheet(), fromGoods ? w.findChild<QWidget *>(QStringLiteral("stsTowLista")) : w.findChild<QWidget *>(QStringLiteral("stsPracLista")));
        QVERIFY(w.allRibbonTabsVisible());
        // The list's keys are its own again: Esc leaves it.
        QTest::keyClick(fromGoods ? static_cast<QWidget *>(p.find<QTableView>("DBAdvGrid1"))
                                  : static_cast<QWidget *>(p.find<QTableView>("DBAdvGridPrac")),
                        Qt::Key_Escape);
        QCOMPARE(w.ScreenMode, int(smMainWindow));
        // Opened from the ribbon, the analysis can be chosen again.
        p.openFromRibbon();
        QCOMPARE(w.ScreenMode, int(smAnalyses));
        analyses->setFocus();
        QTest::keyClick(analyses, Qt::Key_Down);
        QCOMPARE(analyses->currentIndex(), 0);
    }

    void headerSortByValueAndUndo()
    {
        Page p;
        p.openFromRibbon();
        p.choose(akStockValue);
        p.app.click(QStringLiteral("AnalRun"));
        auto *header = p.find<QTableView>("DBAdvGridAnal0")->horizontalHeader();
        const int name = p.columns().indexOf("Nazwa towaru");
        auto names = [&p] {
            QStringList n;
            for (int r = 0; r < p.rows(); ++r)
                n << p.cell(r, "Nazwa towaru").toString();
            return n;
        };
        const QStringList original = names();
        // Header clicks are emitted as signals, so only the page's handler decides the sort. The
        // first click sorts ascending by name, the second descending, and the third restores the
        // run's order and clears the indicator (-1).
        emit header->sectionClicked(name);
        // Four goods rows; the two namesake hammers sit together in the sorted result.
        QCOMPARE(names(), (QStringList{"Klucz 1/2\"", "Młotek", "Młotek", "Piła łańcuchowa"}));
        QCOMPARE(header->sortIndicatorSection(), name);
        emit header->sectionClicked(name);
        QCOMPARE(p.cell(0, "Nazwa towaru").toString(), QStringLiteral("Piła łańcuchowa"));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        emit header->sectionClicked(name);
        QCOMPARE(names(), original);
        QCOMPARE(header->sortIndicatorSection(), -1);
        // After the undo, row 1 again holds the hammer, the only item priced 12.5, shown as 12,50.
        QCOMPARE(p.cell(1, "Cena").toString(), QStringLiteral("12,50"));
    }

    void exportRefusalsWriteNothing()
    {
        Page p;
        // The scripted dialogs record each file dialog that is asked and answer it as set up
        // beforehand, so they must exist before the clicks.
        ScriptedFileDialogs dialogs;
        p.openFromRibbon();
        // With no result yet, export only shows an information message with the caption Brak
        // danych.
        p.app.click(QStringLiteral("AnalExcel"));
        QCOMPARE(p.app.messages.lastText(), QStringLiteral("Nie ma żadnych danych do wyeksportowania."));
        QCOMPARE(p.app.messages.records.last().caption, QStringLiteral("Brak danych."));
        QCOMPARE(p.app.messages.records.last().icon, MsgIcon::Information);
        p.choose(akEmployeeOutstanding);
        p.pickEmployee("sComboBox8", p.ewa); // holds nothing
        p.app.click(QStringLiteral("AnalRun"));
        p.app.click(QStringLiteral("AnalExcel"));
        QCOMPARE(p.app.messages.lastText(), QStringLiteral("Nie ma żadnych danych do wyeksportowania."));

        p.choose(akStockShortage);
        p.app.click(QStringLiteral("AnalRun"));
        // The queued No answers the confirmation, so no file dialog may be asked, and focus goes
        // back to the grid.
        p.app.messages.answer(IdNo);
        p.app.click(QStringLiteral("AnalExcel"));
        QCOMPARE(p.app.messages.records.last().caption, QStringLiteral("Zapis danych"));
        QCOMPARE(p.app.messages.lastText(), QStringLiteral("Czy na pewno chcesz uruchomić zapis danych do pliku MS EXCEL "
                                                           "(*.xls) ?\nProces zapisu może potrwać kilka minut !"));
        QVERIFY(dialogs.asked.isEmpty());
        QCOMPARE(p.w().focusWidget(), p.find<QWidget>("DBAdvGridAnal0"));
        p.app.messages.answer(IdYes);
        // Yes, followed by a cancelled dialog: the dialog is asked exactly once, and no unexpected
        // message follows the cancel.
        dialogs.cancelNext();
        p.app.click(QStringLiteral("AnalExcel"));
        QCOMPARE(dialogs.asked.size(), 1);
        // The filter names its patterns once, as the goods list's.
        QCOMPARE(dialogs.asked.first().filter, QStringLiteral("Pliki MS EXCEL (*.xls *.xlsx)"));
        QVERIFY(p.app.messages.unexpected.isEmpty());

        // An archived user may not export.
        p.w().AccessLevel = alArchived;
        p.app.click(QStringLiteral("AnalExcel"));
        QCOMPARE(p.app.messages.lastText(), QStringLiteral("Brak uprawnień do wykonania tej operacji."));
        // The access refusal comes before the dialog, so the count of dialogs asked stays at 1.
        QCOMPARE(dialogs.asked.size(), 1);
    }

    void exportWritesEveryRowInTheGridOrder()
    {
        Page p;
        ScriptedFileDialogs dialogs;
        // Three first batches of lines leave most rows unread after the run, which canFetchMore
        // confirms.
        const int many = ListQuery::FirstBatch * 3;
        StoreBuilder::Document issue{.type = dtDWT, .date = {2026, 2, 1}, .employeeId = p.ewa};
        // Quantities cycle 1, 2, 3, 4, 5, so after a descending sort the first row holds 5 and the
        // last holds 1.
        for (int i = 0; i < many; ++i)
            issue.lines << StoreBuilder::Line{.goodsId = p.saw, .quantity = 1 + i % 5};
        p.b->document(issue);
        p.openFromRibbon();
        p.choose(akIssuedToEmployee);
        p.pickEmployee("sComboBox5", p.ewa);
        p.app.click(QStringLiteral("AnalRun"));
        QVERIFY(p.app.data().ADQuery9->canFetchMore());
        auto *header = p.find<QTableView>("DBAdvGridAnal0")->horizontalHeader();
        // The first click sorts ascending; the second, on the same section, turns it descending.
        emit header->sectionClicked(p.columns().indexOf("Ilość wypożyczona"));
        emit header->sectionClicked(p.columns().indexOf("Ilość wypożyczona")); // descending

        // The dialog returns a name ending in .xls. The file is written with .xlsx instead, and no
        // .xls file is left.
        const QString target = p.app.path("wynik.xls");
        p.app.messages.answer(IdYes);
        dialogs.setNextFileName(target);
        p.app.click(QStringLiteral("AnalExcel"));
        QVERIFY(p.app.messages.unexpected.isEmpty());
        QVERIFY(!QFile::exists(target));
        const QJsonObject book = readWorkbook(target + "x");
        const QJsonArray rows = book.value("rows").toArray();
        // A header row plus all many rows, although the grid had read only part of them.
        QCOMPARE(rows.size(), many + 1);
        QCOMPARE(rows.at(0).toArray().at(4).toString(), QStringLiteral("Nazwa towaru"));
        QCOMPARE(rows.at(0).toArray().at(5).toString(), QStringLiteral("Ilość wypożyczona"));
        QCOMPARE(rows.at(1).toArray().at(4).toString(), QStringLiteral("Piła łańcuchowa"));
        QCOMPARE(rows.at(1).toArray().at(5).toDouble(), 5.0);
        QCOMPARE(rows.at(many).toArray().at(5).toDouble(), 1.0);
        // The document date of 1 February 2026 is written as a real date and read back as a
        // datetime at midnight.
        QCOMPARE(rows.at(1).toArray().at(2).toString(), QStringLiteral("2026-02-01T00:00:00"));
        const QJsonArray types = book.value("types").toArray().at(1).toArray();
        QCOMPARE(types.at(0).toString(), QStringLiteral("int"));
        QCOMPARE(types.at(2).toString(), QStringLiteral("datetime"));
        // openpyxl may return a whole-number cell as int or as float, so either type is accepted
        // for the quantity.
        QVERIFY(types.at(5).toString() == QLatin1String("int") || types.at(5).toString() == QLatin1String("float"));
        // Quantities carry a two-decimal number format, and dates a day.month.year format.
        QCOMPARE(book.value("formats").toArray().at(5).toString(), QStringLiteral("0.00"));
        QCOMPARE(book.value("formats").toArray().at(2).toString(), QStringLiteral("dd.mm.yyyy"));
    }

    void exportShowsThatItIsBusy()
    {
        Page p;
        ScriptedFileDialogs dialogs;
        p.openFromRibbon();
        p.choose(akStockValue);
        p.app.click(QStringLiteral("AnalRun"));
        // BusyWatch records the text, the override state and the cursor each time the sPanel32
        // notice shows.
        BusyWatch notice(p.find<QLabel>("sPanel32"));
        // The notice label can only become visible inside a window that is exposed, so the test
        // waits for that before exporting.
        QVERIFY(QTest::qWaitForWindowExposed(&p.w()));
        const QString target = p.app.path("wynik.xlsx");
        p.app.messages.answer(IdYes);
        dialogs.setNextFileName(target);
        p.app.click(QStringLiteral("AnalExcel"));
        QVERIFY(p.app.messages.unexpected.isEmpty());
        QVERIFY(QFile::exists(target));
        QVERIFY(!notice.seen.isEmpty());
        QCOMPARE(notice.seen.first().text, QStringLiteral("Proszę czekać ... Trwa zapis danych do pliku ..."));
        QVERIFY(notice.seen.first().overridden);
        QCOMPARE(notice.seen.first().cursor, Qt::WaitCursor);
        // After the write, the notice is hidden again and no override cursor remains. The status
        // panel then names the file with native separators.
        QVERIFY(!p.find<QLabel>("sPanel32")->isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(p.w().statusPanel(1),
                 QStringLiteral(" Zakończono zapis danych do pliku %1.").arg(QDir::toNativeSeparators(target)));
    }

    // A result shown from its first rows is exported from the statement straight into the file:
    // every row in the grid's order, while the grid keeps only the rows it has read. Table: the
    // analyses whose first rows come from another form than the whole result, and one that has one form.
    void exportWritesRowsTheGridHasNotRead_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("column"); // a column whose values run 1..many in row order
        QTest::newRow("issues, two forms") << int(akIssuedToEmployee) << "Lp";
        QTest::newRow("stock value, two forms") << int(akStockValue) << "Lp";
        QTest::newRow("holders, one form") << int(akEmployeesWithGoods) << "Lp";
    }
    void exportWritesRowsTheGridHasNotRead()
    {
        QFETCH(int, kind);
        QFETCH(QString, column);
        Page p;
        ScriptedFileDialogs dialogs;
        const int many = ListQuery::FirstBatch * 3;
        StoreBuilder::Document issue{.type = dtDWT, .date = {2026, 2, 1}, .employeeId = p.ewa};
        // Each line gets its own goods item G000, G001 and so on. In the holders case every line
        // issues the saw instead, so one goods choice covers all of them.
        for (int i = 0; i < many; ++i) {
            const int goods = p.b->goods({.code = QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')), .name = "Towar"});
            issue.lines << StoreBuilder::Line{.goodsId = kind == akEmployeesWithGoods ? p.saw : goods, .quantity = 1};
        }
        // A receipt of many saws, dated before the issue, matches the many single-saw lines of the
        // holders case.
        p.b->document({.type = dtDPZ, .date = {2026, 1, 20}, .lines = {{.goodsId = p.saw, .quantity = many}}});
        p.b->document(issue);
        p.openFromRibbon();
        p.choose(kind);
        if (kind == akIssuedToEmployee)
            p.pickEmployee("sComboBox5", p.ewa);
        if (kind == akEmployeesWithGoods)
            p.pickEmployee("sComboBox91", p.saw);
        p.app.click(QStringLiteral("AnalRun"));
        QVERIFY2(p.app.messages.records.isEmpty(), qPrintable(p.app.messages.texts().join('|')));
        QVERIFY(p.result().canFetchMore());
        // The number of rows the grid had read before the export; the export must leave it
        // unchanged.
        const int read = p.result().rowCount();

        const QString target = p.app.path("wynik.xlsx");
        p.app.messages.answer(IdYes);
        dialogs.setNextFileName(target);
        p.app.click(QStringLiteral("AnalExcel"));
        QVERIFY(p.app.messages.unexpected.isEmpty());
        QCOMPARE(p.result().rowCount(), read);
        const QJsonArray rows = readWorkbook(target).value("rows").toArray();
        QVERIFY(rows.size() > many);
        const int at = rows.at(0).toArray().toVariantList().indexOf(column);
        QVERIFY(at >= 0);
        // Lp must run 1, 2, 3 … down the file, so every row is present and in the grid's order.
        for (int r = 1; r < rows.size(); ++r)
            QCOMPARE(rows.at(r).toArray().at(at).toInt(), r);
        // The grid reads on from where it was: its rows are the file's.
        p.result().fetchAll();
        QCOMPARE(p.rows(), rows.size() - 1);
        // After reading everything, the grid's last Lp equals its row count, matching the file's
        // rows.
        QCOMPARE(p.cell(p.rows() - 1, "Lp").toInt(), p.rows());
    }

    // A column the user moved is written where the grid shows it, whether the rows come from the
    // grid or, not read yet, from the statement straight into the file.
    void exportWritesTheColumnsInTheGridOrder_data()
    {
        QTest::addColumn<int>("lines");
        // Three lines are all read at once; three batches leave rows unread, so the export must
        // take them from the statement.
        QTest::newRow("rows read") << 3;
        QTest::newRow("rows not read") << ListQuery::FirstBatch * 3;
    }
    void exportWritesTheColumnsInTheGridOrder()
    {
        QFETCH(int, lines);
        Page p;
        ScriptedFileDialogs dialogs;
        StoreBuilder::Document issue{.type = dtDWT, .date = {2026, 2, 1}, .employeeId = p.ewa};
        for (int i = 0; i < lines; ++i) {
            const QString number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            const int goods = p.b->goods({.code = "G" + number, .name = "Towar " + number});
            issue.lines << StoreBuilder::Line{.goodsId = goods, .quantity = 1};
        }
        p.b->document(issue);
        p.openFromRibbon();
        p.choose(akIssuedToEmployee);
        p.pickEmployee("sComboBox5", p.ewa);
        p.app.click(QStringLiteral("AnalRun"));
        QCOMPARE(p.result().canFetchMore(), lines > ListQuery::FirstBatch);
        auto *header = p.find<QTableView>("DBAdvGridAnal0")->horizontalHeader();
        // Moving the name to the first visual position and Lp to the last gives a column order
        // that differs from the logical one.
        header->moveSection(header->visualIndex(p.columns().indexOf("Nazwa towaru")), 0);
        header->moveSection(header->visualIndex(p.columns().indexOf("Lp")), header->count() - 1);
        QStringList shown;
        for (int visual = 0; visual < header->count(); ++visual)
            shown << p.columns().at(header->logicalIndex(visual));
        QCOMPARE(shown.first(), QStringLiteral("Nazwa towaru"));

        const QString target = p.app.path("wynik.xlsx");
        p.app.messages.answer(IdYes);
        dialogs.setNextFileName(target);
        p.app.click(QStringLiteral("AnalExcel"));
        QVERIFY(p.app.messages.unexpected.isEmpty());
        const QJsonArray rows = readWorkbook(target).value("rows").toArray();
        QCOMPARE(rows.size(), lines + 1);
        QStringList headers;
        for (const QJsonValue &h : rows.at(0).toArray())
            headers << h.toString();
        QCOMPARE(headers, shown);
        const int name = shown.indexOf("Nazwa towaru"), code = shown.indexOf("Kod towaru"), lp = shown.indexOf("Lp");
        for (int r = 1; r < rows.size(); ++r) {
            const QJsonArray row = rows.at(r).toArray();
            QCOMPARE(row.at(lp).toInt(), r);
            // Codes are G plus a number and names are "Towar " plus the same number, so G007 must
            // sit beside "Towar 007". This proves the cells of each row stayed together after the
            // column moves.
            QCOMPARE(row.at(name).toString(), "Towar " + row.at(code).toString().mid(1));
        }
    }

    // Ctrl+End in the result grid reads every row and stands on the last one.
    void ctrlEndStandsOnTheLastRow()
    {
        Page p;
        // Five batches, so Ctrl+End has several fetches to make before it reaches the end.
        const int many = ListQuery::FirstBatch * 5;
        StoreBuilder::Document issue{.type = dtDWT, .date = {2026, 2, 1}, .employeeId = p.ewa};
        for (int i = 0; i < many; ++i)
            issue.lines << StoreBuilder::Line{.goodsId = p.saw, .quantity = 1};
        p.b->document(issue);
        p.openFromRibbon();
        p.choose(akIssuedToEmployee);
        p.pickEmployee("sComboBox5", p.ewa);
        p.app.click(QStringLiteral("AnalRun"));
        QVERIFY2(p.app.messages.records.isEmpty(), qPrintable(p.app.messages.texts().join('|')));
        QVERIFY(p.result().canFetchMore());
        auto *grid = p.find<QTableView>("DBAdvGridAnal0");
        // Column 2 is made current so the test can check that Ctrl+End keeps the column while it
        // moves the row.
        grid->setCurrentIndex(p.page().gridModel->index(0, 2));
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End has read everything: nothing is left to fetch, the current row is the last, and
        // its Lp equals the row count.
        QVERIFY(!p.result().canFetchMore());
        QCOMPARE(grid->currentIndex().row(), p.rows() - 1);
        QCOMPARE(grid->currentIndex().column(), 2);
        QCOMPARE(p.cell(p.rows() - 1, "Lp").toInt(), p.rows());
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(grid->currentIndex().row(), 0);
    }

    void exportFailureKeepsTheOldFile()
    {
        Page p;
        ScriptedFileDialogs dialogs;
        p.openFromRibbon();
        p.choose(akStockValue);
        p.app.click(QStringLiteral("AnalRun"));
        // A missing folder.
        p.app.messages.answer(IdYes);
        // The folder brak does not exist, so the write fails with a standard error message.
        dialogs.setNextFileName(p.app.path("brak/wynik.xlsx"));
        p.app.click(QStringLiteral("AnalExcel"));
        QCOMPARE(p.app.messages.records.last().kind, MsgKind::StandardError);
        QVERIFY(p.app.messages.lastText().startsWith(QStringLiteral("Nie można zapisać pliku")));
        // A target that cannot be replaced: the error, and no half-written file left beside it.
        const QString dirTarget = p.app.path("katalog.xlsx");
        // A directory takes the target's name, so the file cannot replace it.
        QVERIFY(QDir().mkpath(dirTarget));
        p.app.messages.answer(IdYes);
        dialogs.setNextFileName(dirTarget);
        p.app.click(QStringLiteral("AnalExcel"));
        QCOMPARE(p.app.messages.records.last().kind, MsgKind::StandardError);
        QVERIFY(QFileInfo(dirTarget).isDir());
        // No hidden .katalog.xlsx.* files may be left in the folder, so no partial write survives
        // the failed replace.
        QCOMPARE(QDir(p.app.path(".")).entryList({".katalog.xlsx.*"}, QDir::Files | QDir::Hidden), QStringList());
        // An unwritable folder keeps the file that is there.
        const QString folder = p.app.path("ro");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + "/wynik.xlsx";
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("stary");
        }
        // The owner keeps only read and execute rights, so no file in the folder can be created or
        // replaced.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        // Under rights that ignore folder permissions the failure cannot happen, so the rest of
        // the test is skipped.
        if (QFileInfo(folder).isWritable())
            QSKIP("running with rights that ignore folder permissions");
        p.app.messages.answer(IdYes);
        dialogs.setNextFileName(target);
        p.app.click(QStringLiteral("AnalExcel"));
        QCOMPARE(p.app.messages.records.last().kind, MsgKind::StandardError);
        QFile old(target);
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The failed export left the old contents untouched.
        QCOMPARE(old.readAll(), QByteArray("stary"));
        // Write rights come back so the folder and its file can be removed after the test.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

LOMVARA_TEST_MAIN(AnalysesPageTest)
#include "tst_analyses_page.moc"
