#pragma once

#include "app/ApplicationSetup.h"
#include "frame/DataModule.h"
#include "app/MainWindow.h"
#include "common/MessageService.h"
#include "LogicTest.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>

// Records every message box and answers it from a queue. A box that asks a question
// without a queued answer fails the test, naming its text (and is answered No/Cancel).
class ScriptedMessages : public MessageService {
public:
    int show(const MessageRecord &message) override;

    void answer(int result) { answers.push_back(result); }
    QStringList texts() const;
    QString lastText() const { return records.isEmpty() ? QString() : records.last().text; }
    void clear() { records.clear(); unexpected.clear(); }

    QList<MessageRecord> records;
    std::deque<int> answers;
    QStringList unexpected;
    // Runs as each box is shown, before it is answered (what another workstation does meanwhile).
    std::function<void(const MessageRecord &)> whileShown;
};

// Builds the real program on a fresh program folder: settings, data scripts, an
// embedded database, the data module and the main window.
class AppFixture {
public:
    AppFixture();
    ~AppFixture();

    // Writes settings.ini for the embedded server: program database "Lomvara", ERP database "ERP".
    void writeEmbeddedSettings(const QString &database = QStringLiteral("Lomvara"));
    // Creates the data module and the main window and runs the start-up sequence.
    bool start();
    // Ends the program without its closing question and starts it again on the same program folder.
    bool restart();
    // Signs in through the sign-in panel, as a user would.
    void signIn(const QString &code, const QString &password);
    void signInAdmin();
    // Signs out as a user would: the sign-in tab, then "Wyloguj".
    void signOut();

    QString path(const QString &relative) const;
    TTMSForm3 &window() const { return *m_window; }
    Tdm &data() const { return *m_dm; }
    db::Connection &database() const { return m_dm->ADConnection1; }
    // Another workstation on the same database file: a program of its own, with its own connection.
    std::unique_ptr<db::Connection> otherWorkstation() const
    {
        auto other = std::make_unique<db::Connection>(QStringLiteral("otherWorkstation"));
        other->setParams(database().params());
        other->open();
        return other;
    }

    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        T *w = m_window->findChild<T *>(name);
        if (!w)
            qWarning("control not found: %s", qPrintable(name));
        return w;
    }
    // Clicks a button as the mouse would (its handlers run); fails the test when the
    // control is missing, hidden or disabled, and then returns false.
    bool click(const QString &name) const;

    ScriptedMessages messages;

private:
    ProgramFolderFixture m_folder;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<TTMSForm3> m_window;
};

// Another workstation's write caught before its commit: `held` runs on a connection of its own to
// the same database inside a transaction that stays open a while after it, and `meanwhile` runs
// here as soon as `held` is done (a write of its own then waits for that commit). False when the
// other workstation failed or `held` said so.
bool whileAnotherHoldsItsWrite(const db::Connection &c, const std::function<bool(const db::Connection &)> &held,
                               const std::function<void()> &meanwhile);

// Whether a one-line edit, painted as it stands, shows its text from the first letter on.
bool showsItsTextFromTheStart(QLineEdit *edit);
// Opens the editor of a grid's cell as the user would and returns it; null when the cell takes no
// typing.
QLineEdit *openCellEditor(QTableView *grid, const QModelIndex &cell);
// Puts the text on the clipboard and pastes it with Ctrl+V over all that the edit holds.
void pasteOver(QLineEdit *edit, const QString &text);
// How a figure reaches a box: typed key by key, typed with the numeric keypad (its decimal key
// gives the point or the comma, as the keyboard layout has it), or pasted.
enum class FigureWay { Keys, Keypad, Paste };
// Puts the figure over all that the box (a one-line edit or a spin box) holds, as a user would.
void enterFigure(QWidget *box, const QString &text, FigureWay way);

// Test entry: an application with offscreen platform, set up as the program sets up its own
// (Polish locale, Qt's texts in Polish).
#define LOMVARA_TEST_MAIN(TestClass)                                                                                   \
    LOMVARA_TEST_ENTRY(QApplication, TestClass,                                                                        \
                       qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty()                                 \
                                                      ? QByteArray("offscreen")                                       \
                                                      : qgetenv("QT_QPA_PLATFORM"));                                  \
                       , setUpApplication();)
