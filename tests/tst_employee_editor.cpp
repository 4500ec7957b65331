// Employee editor: adding, editing, the row click, the ways out; archiving and deleting employees.
#include "EmployeeFixture.h"

#include "frame/DataModule.h"
#include "common/Clock.h"
#include "ledger/DocumentTypes.h"
#include "employees/EmployeeListPage.h"
#include "goods/GoodsCardPanel.h"
#include "goods/GoodsListPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {
// Drives the employee list screen of the main window through its widgets, found by object name,
// and checks each outcome both on the screen and in the pracownicy table. Each test builds a fresh
// EmployeeFixture, seeds employees and document lines straight into the database, signs in, opens
// the employee tab and then clicks buttons, types into the panel's line edits or sends keys.
// Message boxes are answered from a queue filled on f.app.messages before the action that asks,
// and the recorded texts, captions, icons and the unexpected list are checked afterwards. The
// constants hold the exact texts the screen must show, compared character for character.
const QString kRequired = QStringLiteral("Proszę uzupełnić pola wymagane : Kod, Imię, Nazwisko.");
const QString kDuplicate = QStringLiteral("Pracownik o podanym kodzie już istnieje.");
const QString kHolds =
    QStringLiteral("Nie można przenieść zaznaczonego pracownika do archiwum,\nponieważ ma wypożyczone towary.");
const QString kHasDocuments =
    QStringLiteral("Nie można usunąć zaznaczonego pracownika,\nponieważ istnieją powiązania z dokumentami.");
const QString kArchiveQuestion = QStringLiteral("Czy na pewno chcesz przenieść zaznaczonego pracownika do archiwum?");
const QString kSaveQuestion = QStringLiteral("Czy na pewno chcesz zapisać wprowadzone zmiany?");

// Snapshot of one pracownicy row as read back by stored(); a default-constructed value has exists
// false, which is how the delete tests tell a removed row from an existing one.
struct Stored {
    QString code, firstName, surname, position;
    int archived = 0;
    bool exists = false;
};

// Helpers look widgets up by object name on each call, so they also find the editor panel's fields
// after the panel has been shown or rebuilt.
EmployeeListPage &page(EmployeeFixture &f) { return *f.w().router().screens.employeeList; }
QTableView *grid(EmployeeFixture &f) { return f.app.find<QTableView>(QStringLiteral("DBAdvGridPrac")); }
QLineEdit *edit(EmployeeFixture &f, const char *name) { return f.app.find<QLineEdit>(QString::fromLatin1(name)); }
QCheckBox *archivedBox(EmployeeFixture &f) { return f.app.find<QCheckBox>(QStringLiteral("PrcArchiwalny")); }

// Goes through pgMainTabClick with the tab's index rather than setting the current page, so the
// main window's own tab-change handling runs as it does for a user.
void openBrowse(EmployeeFixture &f) { f.w().pgMainTabClick(f.w().pgMain->indexOf(f.w().pgPracownicy)); }

// Reads the row straight from the database by prc_id with a bound parameter, so it sees what was
// written, independent of what the grid shows.
Stored stored(EmployeeFixture &f, int id)
{
    auto q = f.app.database().exec(QStringLiteral("SELECT prc_kod, prc_Imie, prc_nazwisko, prc_Stanowisko,"
                                                       " prc_Archiwum FROM pracownicy WHERE prc_id = :id"),
                                        {{QStringLiteral(":id"), id}});
    // No row: returns the default Stored, exists false and archived 0.
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toInt(), true};
}

// The two employees of most cases.
int addAdam(EmployeeFixture &f) { return f.addEmployee(QStringLiteral("A1"), QStringLiteral("Adam"), QStringLiteral("Abacki")); }
// Bogdan is stored with the plain code B2; addRefusals adds its own Bogdan whose code has blanks
// instead.
int addBogdan(EmployeeFixture &f)
{
    return f.addEmployee(QStringLiteral("B2"), QStringLiteral("Bogdan"), QStringLiteral("Babacki"));
}

// The row with prc_id -1 is left out, so a fresh fixture counts 0 and each test compares against
// exactly the employees it added.
int employeeCount(EmployeeFixture &f)
{
    return f.app.database().scalar(QStringLiteral("SELECT COUNT(*) FROM pracownicy WHERE prc_id <> -1")).toInt();
}

// Looks the employee up among the rows the ADQPrac model lists, not in the table; tests use -1 for
// an employee who is not listed, such as an archived one while archived employees are hidden.
int rowOf(EmployeeFixture &, int id) { return dm->ADQPrac->findRow(QStringLiteral("id"), id); }

// Moves the grid's current index by code, with no mouse event, so the grid's click handling and
// its save question do not run; clickRow is used where they must.
void standOn(EmployeeFixture &f, int id)
{
    const int row = rowOf(f, id);
    // QVERIFY inside a helper only returns from the helper; the failure is still recorded for the
    // test.
    QVERIFY(row >= 0);
    grid(f)->setCurrentIndex(dm->ADQPrac->index(row, dm->ADQPrac->record().indexOf(QStringLiteral("Nazwisko"))));
}

// A mouse click on the row of the employee, as the user clicks the list.
void clickRow(EmployeeFixture &f, int id)
{
    const int row = rowOf(f, id);
    QVERIFY(row >= 0);
    const QModelIndex index = dm->ADQPrac->index(row, dm->ADQPrac->record().indexOf(QStringLiteral("Nazwisko")));
    // Scrolls first so that visualRect gives a point inside the viewport; a row below the visible
    // area would get a rectangle the click misses.
    grid(f)->scrollTo(index);
    QTest::mouseClick(grid(f)->viewport(), Qt::LeftButton, {}, grid(f)->visualRect(index).center());
}

// Returns 0 when the page has no current row, so a comparison with a real id fails instead of
// reading row -1.
int currentId(EmployeeFixture &f)
{
    const int row = page(f).currentRow();
    return row < 0 ? 0 : dm->ADQPrac->value(row, QStringLiteral("id")).toInt();
}

// Fails unless the edit command opens the panel in edit mode, not add mode, on the employee stood
// on.
void openEditorOn(EmployeeFixture &f, int id)
{
    standOn(f, id);
    f.app.click(QStringLiteral("PracownikEdytuj"));
    QVERIFY(page(f).editorOpen());
    QVERIFY(!page(f).editorAdding());
}

void editAfterSignIn(EmployeeFixture &f, int id)
{
    f.signIn();
    openBrowse(f);
    openEditorOn(f, id);
}

// Uses setText, not key presses; the position defaults to empty so each call overwrites all four
// fields.
void typeEmployee(EmployeeFixture &f, const QString &code, const QString &first, const QString &surname,
                  const QString &position = QString())
{
    edit(f, "PrcKod")->setText(code);
    edit(f, "PrcImie")->setText(first);
    edit(f, "PrcNazwisko")->setText(surname);
    edit(f, "PrcStanowisko")->setText(position);
}

// The add command on an empty list, with a new employee typed in.
void startAdding(EmployeeFixture &f)
{
    f.signIn();
    openBrowse(f);
    f.app.click(QStringLiteral("PracownikDodaj"));
    typeEmployee(f, QStringLiteral("N1"), QStringLiteral("Jan"), QStringLiteral("Nowak"));
}

// The code field's text as the panel shows it, which may differ from what is stored.
QString codeOnPanel(EmployeeFixture &f) { return edit(f, "PrcKod")->text(); }
} // namespace

class EmployeeEditorTest : public QObject {
    Q_OBJECT
private slots:
    // Blank-only code or first name and an empty surname give the required-fields warning; codes
    // that match a stored one after trimming blanks and ignoring case give the duplicate message,
    // including the stored " B2 " matched by a typed B2.
    void addRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("message");
        QTest::newRow("code of blanks") << "   " << "Jan" << "Nowak" << kRequired;
        QTest::newRow("first name of blanks") << "N1" << "  " << "Nowak" << kRequired;
        QTest::newRow("surname empty") << "N1" << "Jan" << "" << kRequired;
        QTest::newRow("existing code") << "A1" << "Jan" << "Nowak" << kDuplicate;
        QTest::newRow("existing code with blanks") << "  A1 " << "Jan" << "Nowak" << kDuplicate;
        QTest::newRow("existing code, other case") << "a1" << "Jan" << "Nowak" << kDuplicate;
        QTest::newRow("stored code with blanks") << "B2" << "Jan" << "Nowak" << kDuplicate;
    }
    void addRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, firstName);
        QFETCH(QString, surname);
        QFETCH(QString, message);
        EmployeeFixture f;
        addAdam(f);
        // Stored with blanks around the code so the row "stored code with blanks" shows that the
        // stored side is trimmed too.
        f.addEmployee(QStringLiteral(" B2 "), QStringLiteral("Bogdan"), QStringLiteral("Babacki"));
        f.signIn();
        openBrowse(f);
        f.app.click(QStringLiteral("PracownikDodaj"));
        QVERIFY(page(f).editorAdding());
        // While adding, the grid is disabled so the list cannot move under the panel.
        QVERIFY(!grid(f)->isEnabled());
        QCOMPARE(f.w().title(), QStringLiteral("Dodawanie pracownika"));
        typeEmployee(f, code, firstName, surname);
        // The required-fields check runs before the save question, so only the duplicate rows get
        // a question to answer; queuing a Yes for the required rows would leave an answer unused.
        if (message == kDuplicate)
            f.app.messages.answer(IdYes);
        f.app.click(QStringLiteral("Image7"));
        QCOMPARE(f.app.messages.lastText(), message);
        QCOMPARE(f.app.messages.records.last().caption, QStringLiteral("Pracownik"));
        // Missing fields are a warning; a duplicate code is an information box. Both carry the
        // caption Pracownik.
        QCOMPARE(f.app.messages.records.last().icon, message == kRequired ? MsgIcon::Warning : MsgIcon::Information);
        // No box appeared without a queued answer.
        QVERIFY(f.app.messages.unexpected.isEmpty());
        QCOMPARE(employeeCount(f), 2);
        // The panel stays open with what was typed.
        QVERIFY(page(f).editorAdding());
        QCOMPARE(codeOnPanel(f), code);
        QCOMPARE(edit(f, "PrcNazwisko")->text(), surname);
    }

    // The code " O'K " with blanks and quotes in every field shows the insert stores text as
    // typed, without trimming and with the quotes passed through intact.
    void addStoresAsTypedWithAudit()
    {
        EmployeeFixture f;
        f.signIn();
        openBrowse(f);
        f.app.click(QStringLiteral("PracownikDodaj"));
        typeEmployee(f, QStringLiteral(" O'K "), QStringLiteral("Jan'"), QStringLiteral("O'Brien"),
                     QStringLiteral("Kier'ownik \"zmiany\""));
        // Ticking archived while adding stores the new employee already archived.
        archivedBox(f)->setChecked(true);
        f.app.messages.answer(IdYes);
        f.app.click(QStringLiteral("Image7"));
        QCOMPARE(f.app.messages.texts(), QStringList{QStringLiteral("Czy na pewno chcesz dodać nowego pracownika?")});
        QVERIFY(!page(f).editorOpen());
        QVERIFY(grid(f)->isEnabled());
        // After the save the panel closes, the grid is enabled again, and the status bar's second
        // panel and the window title report the return to the list.
        QCOMPARE(f.w().statusPanel(1), QStringLiteral(" Zakończono dodawanie pracownika."));
        QCOMPARE(f.w().title(), QStringLiteral("Lista pracowników"));
        // The new employee is the highest prc_id, since the table was empty before.
        const int id = f.app.database().scalar(QStringLiteral("SELECT MAX(prc_id) FROM pracownicy")).toInt();
        const Stored s = stored(f, id);
        QCOMPARE(s.code, QStringLiteral(" O'K "));
        QCOMPARE(s.firstName, QStringLiteral("Jan'"));
        QCOMPARE(s.surname, QStringLiteral("O'Brien"));
        QCOMPARE(s.position, QStringLiteral("Kier'ownik \"zmiany\""));
        QCOMPARE(s.archived, 1);
        auto q = f.app.database().exec(
            QStringLiteral("SELECT prc_WprData, prc_WprUserKod, prc_ModData, prc_ModUserKod, prc_dataUr"
                           " FROM pracownicy WHERE prc_id = :id"),
            {{QStringLiteral(":id"), id}});
        QVERIFY(q.next());
        // Both the entry and the modification audit are set on insert, to today's date from Clock
        // and the signed-in user's code; the code is trimmed because the column may pad it.
        QCOMPARE(db::dateFromDb(q.value(0)), Clock::today());
        QCOMPARE(q.value(1).toString().trimmed(), f.w().UserCode);
        QCOMPARE(db::dateFromDb(q.value(2)), Clock::today());
        QCOMPARE(q.value(3).toString().trimmed(), f.w().UserCode);
        QVERIFY(!f.w().UserCode.isEmpty());
        // A new employee gets the birth date 31 December 1989 though the panel has no such field
        // typed here.
        QCOMPARE(db::dateFromDb(q.value(4)), QDate(1989, 12, 31));
        // Releases the query before the filter reloads the list.
        q.finish();
        // Archived at once: listed only with "Pokaż archiwalnych".
        QCOMPARE(rowOf(f, id), -1);
        f.app.find<QCheckBox>(QStringLiteral("sCheckBox15"))->setChecked(true);
        f.app.click(QStringLiteral("PracownikFiltruj"));
        QVERIFY(rowOf(f, id) >= 0);
    }

    // Long texts typed into the panel show their first letters once the panel shows the stored
    // employee again.
    void typedLongTextsShowTheirStartOnceStored()
    {
        EmployeeFixture f;
        f.signIn();
        openBrowse(f);
        f.w().activateWindow();
        // keyClicks and setFocus need the window to be active, otherwise the focus and key
        // handling checked here would not happen.
        QVERIFY(QTest::qWaitForWindowActive(&f.w()));
        f.app.click(QStringLiteral("PracownikDodaj"));
        const QString surname = QStringLiteral("Brzeczyszczykiewicz-Wierzbicki");
        const QString position = QStringLiteral("Kierownik zmiany w dziale utrzymania ruchu i narzedziowni");
        const std::pair<const char *, QString> typed[] = {
            {"PrcKod", QStringLiteral("L1")}, {"PrcImie", QStringLiteral("Grzegorz")}, {"PrcNazwisko", surname},
            {"PrcStanowisko", position}};
        // Types key by key into each field after giving it focus, so each field scrolls to keep
        // its cursor visible, as when a user types.
        for (const auto &[name, text] : typed) {
            edit(f, name)->setFocus();
            QTest::keyClicks(edit(f, name), text);
        }
        // Precondition: after typing, the long position field shows its end, not its start.
        QVERIFY(!showsItsTextFromTheStart(edit(f, "PrcStanowisko")));
        f.app.messages.answer(IdYes);
        // Return inside a field saves, asking the add question answered Yes above.
        QTest::keyClick(edit(f, "PrcStanowisko"), Qt::Key_Return);
        QCOMPARE(f.app.messages.texts(), QStringList{QStringLiteral("Czy na pewno chcesz dodać nowego pracownika?")});
        const int id = f.app.database().scalar(QStringLiteral("SELECT MAX(prc_id) FROM pracownicy")).toInt();
        QCOMPARE(stored(f, id).position, position);
        openEditorOn(f, id);
        // Reopening in edit mode fills the fields again; each text is longer than 20 characters,
        // so it cannot fit unscrolled, yet both must show from the first letter.
        for (const char *name : {"PrcNazwisko", "PrcStanowisko"}) {
            QVERIFY(edit(f, name)->text().size() > 20);
            QVERIFY2(showsItsTextFromTheStart(edit(f, name)), name);
        }
    }

    // A No to the add question writes nothing and leaves the panel open in add mode with the typed
    // data.
    void addAnsweredNoWritesNothing()
    {
        EmployeeFixture f;
        startAdding(f);
        f.app.messages.answer(IdNo);
        f.app.click(QStringLiteral("Image7"));
        QCOMPARE(employeeCount(f), 0);
        QVERIFY(page(f).editorAdding());
        // Cancel with typed data asks, with no blank before the question mark.
        f.app.messages.answer(IdYes);
        // Image9 cancels the add panel; since data was typed it asks first, and the Yes closes the
        // panel without a write.
        f.app.click(QStringLiteral("Image9"));
        QCOMPARE(f.app.messages.lastText(), QStringLiteral("Czy na pewno chcesz anulować dodawanie pracownika?"));
        QVERIFY(!page(f).editorOpen());
        QVERIFY(grid(f)->isEnabled());
        QCOMPARE(employeeCount(f), 0);
    }

    void editWithoutChangesWritesNothing()
    {
        EmployeeFixture f;
        const int id = addAdam(f);
        editAfterSignIn(f, id);
        QCOMPARE(f.w().title(), QStringLiteral("Edycja danych pracownika"));
        // Opening the editor shows GroupBox2, the group holding the audit labels checked below.
        QVERIFY(!f.app.find<QGroupBox>(QStringLiteral("GroupBox2"))->isHidden());
        // Rows entered outside the program have no audit values.
        QCOMPARE(f.app.find<QLabel>(QStringLiteral("Label23"))->text(), QString());
        // EditedEmployee holds the edited row's id and code, and an invalid BirthDate for the null
        // prc_dataUr.
        QCOMPARE(f.w().router().screens.employeeList->EditedEmployee.Id, id);
        QCOMPARE(f.w().router().screens.employeeList->EditedEmployee.Code, QStringLiteral("A1"));
        QVERIFY(!f.w().router().screens.employeeList->EditedEmployee.BirthDate.isValid());
        // Saving with nothing changed asks no question and writes nothing: prc_ModData stays null.
        f.app.click(QStringLiteral("Image11"));
        QVERIFY(f.app.messages.records.isEmpty());
        QVERIFY(!page(f).editorOpen());
        QVERIFY(f.app.database().scalar(QStringLiteral("SELECT prc_ModData FROM pracownicy WHERE prc_id = :id"),
                                        {{QStringLiteral(":id"), id}})
                    .isNull());
    }

    void editKeepsTheBirthDateAndShowsTheAudit()
    {
        EmployeeFixture f;
        const int id = addAdam(f);
        // Sets only the entry audit, so Label22 and Label23 have values while Label25 stays empty.
        f.app.database().exec(QStringLiteral("UPDATE pracownicy SET prc_WprData = :d, prc_WprUserKod = 'JAN'"
                                             " WHERE prc_id = :id"),
                              {{QStringLiteral(":d"), f.app.database().dateValue(QDate(2024, 3, 5))},
                               {QStringLiteral(":id"), id}});
        editAfterSignIn(f, id);
        QCOMPARE(f.app.find<QLabel>(QStringLiteral("Label22"))->text(), QStringLiteral("JAN"));
        QVERIFY(f.app.find<QLabel>(QStringLiteral("Label23"))->text().startsWith(QStringLiteral("2024")));
        QCOMPARE(f.app.find<QLabel>(QStringLiteral("Label25"))->text(), QString());
        // Typed text stops at the column's width.
        QTest::keyClicks(edit(f, "PrcKod"), QStringLiteral("X").repeated(25));
        QCOMPARE(codeOnPanel(f).size(), 20);
        f.app.messages.answer(IdYes);
        f.app.click(QStringLiteral("Image11"));
        QCOMPARE(stored(f, id).code.size(), 20);
        // An empty birth date stays empty.
        QVERIFY(f.app.database()
                    .scalar(QStringLiteral("SELECT prc_dataUr FROM pracownicy WHERE prc_id = :id"),
                            {{QStringLiteral(":id"), id}})
                    .isNull());
        // The edit stamps prc_ModUserKod with the signed-in user's code.
        QCOMPARE(f.app.database()
                     .scalar(QStringLiteral("SELECT prc_ModUserKod FROM pracownicy WHERE prc_id = :id"),
                             {{QStringLiteral(":id"), id}})
                     .toString()
                     .trimmed(),
                 f.w().UserCode);
    }

    void pickWithChangesAsks()
    {
        EmployeeFixture f;
        const int id = addAdam(f);
        f.signIn();
        int picked = 0;
        // A pick context for a dtDWT document puts the screen in smPickEmployee mode; the callback
        // counts picks.
        PickContext issue;
        issue.docType = dtDWT;
        f.w().router().pick(smPickEmployee, issue, [&](const PickedEmployee &) { ++picked; });
        QCOMPARE(f.w().ScreenMode, int(smPickEmployee));
        openEditorOn(f, id);
        QCOMPARE(f.w().title(), QStringLiteral("Edycja danych pracownika"));
        edit(f, "PrcImie")->setText(QStringLiteral("Adaś"));
        f.app.messages.answer(IdNo);
        // Picking while the editor has unsaved changes asks first; No keeps the editor open and
        // picks nobody.
        f.app.click(QStringLiteral("PracownikWybierz"));
        QCOMPARE(picked, 0);
        QVERIFY(page(f).editorOpen());
        f.app.messages.answer(IdYes);
        // Yes picks the employee once and drops the typed change, so the stored first name is
        // still Adam.
        f.app.click(QStringLiteral("PracownikWybierz"));
        QCOMPARE(picked, 1);
        QCOMPARE(stored(f, id).firstName, QStringLiteral("Adam"));
        QVERIFY(f.app.messages.unexpected.isEmpty());
    }

    void leavingTheAddPanelAsks()
    {
        EmployeeFixture f;
        startAdding(f);
        // Focus handling needs an active window; headless platforms may still refuse focus, hence
        // the skip.
        QApplication::setActiveWindow(&f.w());
        edit(f, "PrcKod")->setFocus();
        if (QApplication::focusWidget() != edit(f, "PrcKod"))
            QSKIP("the platform gives no focus");
        f.app.messages.answer(IdNo);
        // Moving focus out of the panel to sEdit4 asks to cancel the add; this question has a
        // blank before its question mark, unlike the one asked by the buttons.
        edit(f, "sEdit4")->setFocus();
        QCOMPARE(f.app.messages.texts(), QStringList{QStringLiteral("Czy na pewno chcesz anulować dodawanie pracownika ?")});
        QVERIFY(page(f).editorAdding());
        // After No the focus goes back to the code field and the add panel stays open.
        QCOMPARE(QApplication::focusWidget(), edit(f, "PrcKod"));
        f.app.messages.answer(IdYes);
        // After Yes the panel closes and nothing is written.
        edit(f, "sEdit4")->setFocus();
        QVERIFY(!page(f).editorOpen());
        QVERIFY(grid(f)->isEnabled());
        QCOMPARE(f.w().title(), QStringLiteral("Lista pracowników"));
        QCOMPARE(employeeCount(f), 0);
    }

    // The stored code is passed in so that an employee can keep its own code, with or without a
    // trailing blank: the duplicate check leaves out the row being edited.
    void editChecks_data()
    {
        QTest::addColumn<QString>("storedCode");
        QTest::addColumn<QString>("newCode");
        QTest::addColumn<QString>("newSurname");
        QTest::addColumn<QString>("message"); // empty: saved
        // A surname of one blank counts as empty.
        QTest::newRow("surname emptied") << "A1" << "A1" << " " << kRequired;
        QTest::newRow("another's code") << "A1" << "b2" << "Abacki" << kDuplicate;
        QTest::newRow("another's code with blanks") << "A1" << " B2  " << "Abacki" << kDuplicate;
        QTest::newRow("own code with a trailing blank") << "A1 " << "A1 " << "Nowy" << QString();
        QTest::newRow("own code trimmed") << "A1 " << "A1" << "Abacki" << QString();
        QTest::newRow("free code, quote") << "A1" << "C'3" << "O'Neil" << QString();
    }
    void editChecks()
    {
        QFETCH(QString, storedCode);
        QFETCH(QString, newCode);
        QFETCH(QString, newSurname);
        QFETCH(QString, message);
        EmployeeFixture f;
        const int id = f.addEmployee(storedCode, QStringLiteral("Adam"), QStringLiteral("Abacki"));
        addBogdan(f);
        editAfterSignIn(f, id);
        edit(f, "PrcKod")->setText(newCode);
        edit(f, "PrcNazwisko")->setText(newSurname);
        // Required-fields refusals come before the save question; in every other row the question
        // is asked and answered Yes, and a duplicate is reported after it.
        if (message != kRequired)
            f.app.messages.answer(IdYes);
        f.app.click(QStringLiteral("Image11"));
        QVERIFY(f.app.messages.unexpected.isEmpty());
        const Stored s = stored(f, id);
        // Empty message means the save went through: exactly the save question was asked, the
        // values are stored as typed, and the panel is closed.
        if (message.isEmpty()) {
            QCOMPARE(f.app.messages.texts(), QStringList{kSaveQuestion});
            QCOMPARE(s.code, newCode);
            QCOMPARE(s.surname, newSurname);
            QVERIFY(!page(f).editorOpen());
            QCOMPARE(f.w().statusPanel(1), QStringLiteral(" Zakończono aktualizację danych pracownika."));
        } else {
            QCOMPARE(f.app.messages.lastText(), message);
            QCOMPARE(s.code, storedCode);
            QCOMPARE(s.surname, QStringLiteral("Abacki"));
            QVERIFY(page(f).editorOpen());
            QCOMPARE(codeOnPanel(f), newCode);
        }
    }

    void archivingInTheEditorWaitsForTheGoods()
    {
        EmployeeFixture f;
        const int id = addAdam(f);
        // A quantity of -3 on the issue and 1 on the return leave 2 held, so archiving is refused.
        f.addLine(dtDWT, 5, -3, id); // issued 3
        f.addLine(dtDPT, 5, 1, id);  // one taken back
        editAfterSignIn(f, id);
        archivedBox(f)->setChecked(true);
        f.app.messages.answer(IdYes);
        f.app.click(QStringLiteral("Image11"));
        // The refusal comes after the save question, leaves the employee unarchived, keeps the
        // editor open and puts focus on the archived box.
        QCOMPARE(f.app.messages.lastText(), kHolds);
        QCOMPARE(stored(f, id).archived, 0);
        QVERIFY(page(f).editorOpen());
        QCOMPARE(f.w().focusWidget(), archivedBox(f));

        // Returning the last 2 brings the balance to 0, so the same save now archives and the row
        // leaves the default list.
        f.addLine(dtDPT, 5, 2, id); // the rest comes back
        f.app.messages.answer(IdYes);
        f.app.click(QStringLiteral("Image11"));
        QCOMPARE(stored(f, id).archived, 1);
        QCOMPARE(rowOf(f, id), -1);

        // Unticking brings the employee back.
        f.app.find<QCheckBox>(QStringLiteral("sCheckBox15"))->setChecked(true);
        f.app.click(QStringLiteral("PracownikFiltruj"));
        openEditorOn(f, id);
        QVERIFY(archivedBox(f)->isChecked());
        archivedBox(f)->setChecked(false);
        f.app.messages.answer(IdYes);
        f.app.click(QStringLiteral("Image11"));
        QCOMPARE(stored(f, id).archived, 0);
    }

    void rowClickWithChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No drops the changes") << int(IdNo);
        QTest::newRow("Yes writes them") << int(IdYes);
    }
    // Clicking another row while the edited employee has changes asks to save; No drops the
    // changes, Yes writes them.
    void rowClickWithChanges()
    {
        QFETCH(int, answer);
        EmployeeFixture f;
        const int first = addAdam(f);
        const int second = addBogdan(f);
        const int third = f.addEmployee(QStringLiteral("C3"), QStringLiteral("Cezary"), QStringLiteral("Cabacki"));
        editAfterSignIn(f, first);
        edit(f, "PrcImie")->setText(QStringLiteral("Adaś"));
        f.app.messages.answer(answer);
        clickRow(f, third);
        QCOMPARE(f.app.messages.texts(), QStringList{kSaveQuestion});
        QCOMPARE(stored(f, first).firstName, answer == IdYes ? QStringLiteral("Adaś") : QStringLiteral("Adam"));
        // The second employee is never touched, so the write can only go to the edited one.
        QCOMPARE(stored(f, second).firstName, QStringLiteral("Bogdan"));
        // The editor and the list stand on the clicked employee.
        QVERIFY(page(f).editorOpen());
        QCOMPARE(currentId(f), third);
        QCOMPARE(f.w().router().screens.employeeList->EditedEmployee.Id, third);
        QCOMPARE(codeOnPanel(f), QStringLiteral("C3"));
        QCOMPARE(edit(f, "PrcImie")->text(), QStringLiteral("Cezary"));
    }

    void refusedRowClickKeepsTheEditedEmployee()
    {
        EmployeeFixture f;
        const int first = addAdam(f);
        const int second = addBogdan(f);
        editAfterSignIn(f, first);
        // B2 belongs to the second employee, so saving on the row click is refused as a duplicate.
        edit(f, "PrcKod")->setText(QStringLiteral("B2"));
        f.app.messages.answer(IdYes);
        clickRow(f, second);
        QCOMPARE(f.app.messages.lastText(), kDuplicate);
        // A refused save cancels the move: the editor keeps the first employee and the typed B2.
        QCOMPARE(f.w().router().screens.employeeList->EditedEmployee.Id, first);
        QCOMPARE(codeOnPanel(f), QStringLiteral("B2"));
        // The save still writes to the employee being edited.
        edit(f, "PrcKod")->setText(QStringLiteral("A9"));
        f.app.messages.answer(IdYes);
        f.app.click(QStringLiteral("Image11"));
        QCOMPARE(stored(f, first).code, QStringLiteral("A9"));
        QCOMPARE(stored(f, second).code, QStringLiteral("B2"));
    }

    void waysOutWithChangesAsk_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("way");
        // Ten rows: each of the five ways out, once from the add panel and once from the edit
        // panel, named like "edit, back".
        for (bool adding : {false, true})
            for (const char *way : {"back", "tab", "add", "edit", "escape"})
                QTest::addRow("%s, %s", adding ? "add" : "edit", way) << adding << QString::fromLatin1(way);
    }
    void waysOutWithChangesAsk()
    {
        QFETCH(bool, adding);
        QFETCH(QString, way);
        EmployeeFixture f;
        const int id = addAdam(f);
        f.signIn();
        openBrowse(f);
        if (adding) {
            f.app.click(QStringLiteral("PracownikDodaj"));
            edit(f, "PrcKod")->setText(QStringLiteral("N1"));
        } else {
            openEditorOn(f, id);
            edit(f, "PrcKod")->setText(QStringLiteral("A2"));
        }
        // Each way out goes through real input: a button, a mouse click on the goods tab, or
        // Escape in the code field.
        auto go = [&] {
            if (way == "back")
                f.app.click(QStringLiteral("PracownikPowrot"));
            else if (way == "tab") {
                // A click on the tab, as the mouse gives it.
                QTabBar *tabs = f.w().pgMain->tabBar();
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(f.w().pgMain->indexOf(f.w().pgTowary)).center());
            }
            else if (way == "add")
                f.app.click(QStringLiteral("PracownikDodaj"));
            else if (way == "edit")
                f.app.click(QStringLiteral("PracownikEdytuj"));
            else
                QTest::keyClick(edit(f, "PrcKod"), Qt::Key_Escape);
        };
        // The add panel asks to cancel adding, the edit panel asks to cancel the changes; neither
        // has a blank before the question mark.
        const QString question = QStringLiteral("Czy na pewno chcesz anulować ") +
                                 (adding ? QStringLiteral("dodawanie pracownika") : QStringLiteral("wprowadzone zmiany")) +
                                 QStringLiteral("?");
        // No keeps everything: screen mode, panel, mode and the changed flag.
        f.app.messages.answer(IdNo);
        go();
        QCOMPARE(f.app.messages.texts(), QStringList{question});
        QCOMPARE(f.w().ScreenMode, int(smEmployeeList));
        QVERIFY(page(f).editorOpen());
        QCOMPARE(page(f).editorAdding(), adding);
        QVERIFY(page(f).editorChanged());
        // The tab and the ribbon stay with the employee list; the goods page's commands stay still.
        QCOMPARE(f.w().pgMain->currentWidget(), f.w().pgPracownicy);
        QCOMPARE(f.w().pgMain->tabBar()->currentIndex(), f.w().pgMain->indexOf(f.w().pgPracownicy));
        f.app.find<QToolButton>(QStringLiteral("TowarDodaj"))->click();
        QVERIFY(!f.w().router().screens.goodsList->card->isOpen());
        QCOMPARE(f.app.messages.texts(), QStringList{question});
        QVERIFY(page(f).editorOpen());
        // Yes discards the change: nothing stored, A1 unchanged and still one employee.
        f.app.messages.answer(IdYes);
        go();
        QVERIFY(f.app.messages.unexpected.isEmpty());
        QCOMPARE(stored(f, id).code, QStringLiteral("A1"));
        QCOMPARE(employeeCount(f), 1);
        // After Yes the way out completes: add and edit open their editor, Escape closes the
        // panel, back and the goods tab leave the employee list mode.
        if (way == "add" || way == "edit")
            QCOMPARE(page(f).editorAdding(), way == "add");
        else if (way == "escape")
            QVERIFY(!page(f).editorOpen());
        else
            QVERIFY(f.w().ScreenMode != smEmployeeList);
    }

    void enterSavesAndEscapeCancels()
    {
        EmployeeFixture f;
        startAdding(f);
        f.app.messages.answer(IdYes);
        // Return in the surname field saves the typed employee after the add question.
        QTest::keyClick(edit(f, "PrcNazwisko"), Qt::Key_Return);
        QCOMPARE(employeeCount(f), 1);
        QVERIFY(!page(f).editorOpen());
        // A release without its press (the Enter that closed a message box) does nothing.
        f.app.click(QStringLiteral("PracownikDodaj"));
        typeEmployee(f, QStringLiteral("N2"), QStringLiteral("Ewa"), QStringLiteral("Nowak"));
        QTest::keyRelease(edit(f, "PrcKod"), Qt::Key_Return);
        QTest::keyRelease(edit(f, "PrcKod"), Qt::Key_Escape);
        QVERIFY(f.app.messages.records.size() == 1);
        QVERIFY(page(f).editorAdding());
    }

    void addAndEditNeedRights()
    {
        EmployeeFixture f;
        const int id = addAdam(f);
        // Signing in with 0 rights makes both add and edit refuse with the same message and leave
        // the panel closed.
        f.signIn(0);
        openBrowse(f);
        standOn(f, id);
        f.app.click(QStringLiteral("PracownikDodaj"));
        f.app.click(QStringLiteral("PracownikEdytuj"));
        QCOMPARE(f.app.messages.texts(), QStringList(2, QStringLiteral("Brak uprawnień do wykonania tej operacji.")));
        QVERIFY(!page(f).editorOpen());
    }

    void archiveAndDelete_data()
    {
        // Expected results: goods still held block both; returned goods allow archiving but the
        // documents still block deleting; lines added with -1 count for neither check; lines added
        // with 0 block both; no lines allow both.
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("archives");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("holds goods") << "holds" << false << false;
        QTest::newRow("all returned") << "returned" << true << false;
        QTest::newRow("only cancelled lines") << "cancelled" << true << true;
        QTest::newRow("buffered lines") << "buffered" << false << false;
        QTest::newRow("no lines") << "none" << true << true;
    }
    void archiveAndDelete()
    {
        QFETCH(QString, lines);
        QFETCH(bool, archives);
        QFETCH(bool, deletes);
        EmployeeFixture f;
        const int toArchive = addAdam(f);
        const int toDelete = addBogdan(f);
        // The same lines are added for both employees, so the archive and delete checks each see
        // the case of the row.
        for (int id : {toArchive, toDelete}) {
            if (lines == "holds") {
                f.addLine(dtDWT, 5, -3, id);
            } else if (lines == "returned") {
                f.addLine(dtDWT, 5, -3, id);
                f.addLine(dtDPT, 5, 3, id);
            } else if (lines == "cancelled") {
                f.addLine(dtDWT, 5, -3, id, -1);
            } else if (lines == "buffered") {
                f.addLine(dtDWT, 5, -3, id, 0);
            }
        }
        // Signing in with 0 rights shows that neither command checks rights.
        f.signIn(0); // neither command needs rights
        openBrowse(f);

        standOn(f, toArchive);
        f.app.messages.answer(IdYes);
        f.app.click(QStringLiteral("PracownikArchiwum"));
        // The question always comes first; a refusal adds the holds message, a success nothing
        // more.
        QCOMPARE(f.app.messages.records.first().text, kArchiveQuestion);
        QCOMPARE(stored(f, toArchive).archived, archives ? 1 : 0);
        QCOMPARE(rowOf(f, toArchive) >= 0, !archives);
        if (!archives)
            QCOMPARE(f.app.messages.lastText(), kHolds);
        else
            QCOMPARE(f.app.messages.records.size(), 1);

        // Cleared so that first() below is the delete question.
        f.app.messages.clear();
        standOn(f, toDelete);
        f.app.messages.answer(IdYes);
        f.app.click(QStringLiteral("PracownikUsun"));
        QCOMPARE(f.app.messages.records.first().text,
                 QStringLiteral("Czy na pewno chcesz usunąć zaznaczonego pracownika?\nOperacja jest nieodwracalna.\n"
                                "Usunięcie pracownika spowoduje jego trwałe usunięcie z bazy."));
        // A refused delete leaves the row in the table and in the list, with the documents
        // message.
        QCOMPARE(stored(f, toDelete).exists, !deletes);
        QCOMPARE(rowOf(f, toDelete) >= 0, !deletes);
        if (!deletes)
            QCOMPARE(f.app.messages.lastText(), kHasDocuments);
        QVERIFY(f.app.messages.unexpected.isEmpty());
    }

    void archiveAndDeleteAskFirst()
    {
        EmployeeFixture f;
        const int id = addAdam(f);
        f.signIn();
        openBrowse(f);
        standOn(f, id);
        // Each command asks first, and No leaves the employee stored and not archived.
        f.app.messages.answer(IdNo);
        f.app.click(QStringLiteral("PracownikArchiwum"));
        f.app.messages.answer(IdNo);
        f.app.click(QStringLiteral("PracownikUsun"));
        QCOMPARE(f.app.messages.records.size(), 2);
        QVERIFY(stored(f, id).exists);
        QCOMPARE(stored(f, id).archived, 0);
        // The Delete key of the list archives; it never deletes.
        standOn(f, id);
        f.app.messages.answer(IdYes);
        // Delete pressed on the grid asks the archive question and archives; the row stays in the
        // table.
        QTest::keyClick(grid(f), Qt::Key_Delete);
        QCOMPARE(f.app.messages.lastText(), kArchiveQuestion);
        QVERIFY(stored(f, id).exists);
        QCOMPARE(stored(f, id).archived, 1);
        // With nobody listed, edit, archive and delete do nothing.
        QCOMPARE(dm->ADQPrac->rowCount(), 0);
        f.app.messages.clear();
        f.app.click(QStringLiteral("PracownikEdytuj"));
        f.app.click(QStringLiteral("PracownikArchiwum"));
        f.app.click(QStringLiteral("PracownikUsun"));
        QVERIFY(f.app.messages.records.isEmpty());
        QVERIFY(!page(f).editorOpen());
    }

    void archivingTheEditedEmployeeClosesTheEditor()
    {
        EmployeeFixture f;
        const int id = addAdam(f);
        editAfterSignIn(f, id);
        edit(f, "PrcImie")->setText(QStringLiteral("Adaś"));
        // Archiving while the editor has changes first asks to cancel them; No leaves the employee
        // unarchived and the editor open.
        f.app.messages.answer(IdNo); // keep the changes: nothing archived
        f.app.click(QStringLiteral("PracownikArchiwum"));
        QCOMPARE(f.app.messages.texts(), QStringList{QStringLiteral("Czy na pewno chcesz anulować wprowadzone zmiany?")});
        QCOMPARE(stored(f, id).archived, 0);
        QVERIFY(page(f).editorOpen());
        // Two Yes answers: the first cancels the changes, the second answers the archive question;
        // the editor closes and the dropped first name is not stored.
        f.app.messages.answer(IdYes);
        f.app.messages.answer(IdYes);
        f.app.click(QStringLiteral("PracownikArchiwum"));
        QCOMPARE(stored(f, id).archived, 1);
        QVERIFY(!page(f).editorOpen());
        QCOMPARE(stored(f, id).firstName, QStringLiteral("Adam"));
    }

    void writesOnARemovedEmployeeReportAnError_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("save of the editor") << "Image11";
        QTest::newRow("archive") << "PracownikArchiwum";
        QTest::newRow("delete") << "PracownikUsun";
    }
    void writesOnARemovedEmployeeReportAnError()
    {
        QFETCH(QString, command);
        EmployeeFixture f;
        const int id = addAdam(f);
        const bool editing = command == "Image11";
        if (editing) {
            editAfterSignIn(f, id);
            edit(f, "PrcImie")->setText(QStringLiteral("Adaś"));
        } else {
            f.signIn();
            openBrowse(f);
            standOn(f, id);
        }
        // Removed on another workstation while the list still shows him.
        f.app.database().exec(QStringLiteral("DELETE FROM pracownicy WHERE prc_id = :id"), {{QStringLiteral(":id"), id}});
        f.app.messages.answer(IdYes);
        f.app.click(command);
        // Each command ends in a standard error box and no completion text in the status bar.
        QCOMPARE(f.app.messages.records.last().kind, MsgKind::StandardError);
        QVERIFY(f.app.messages.unexpected.isEmpty());
        QVERIFY(!f.w().statusPanel(1).startsWith(QStringLiteral(" Zakończono")));
        // The editor stays open only when the save failed; archive and delete run with no editor
        // open.
        QCOMPARE(page(f).editorOpen(), editing);
        QCOMPARE(employeeCount(f), 0);
    }
};

LOMVARA_TEST_MAIN(EmployeeEditorTest)
#include "tst_employee_editor.moc"
