/*
 * Test scaffolding around the real program. ScriptedMessages records message boxes and answers
 * them from a queue. AppFixture installs that queue, then builds the data module and main window
 * on a temporary program folder, and drives sign-in, sign-out and button clicks through the real
 * widgets. The free helpers type, paste or edit as a user does. whileAnotherHoldsItsWrite holds a
 * second connection's transaction open on another thread while the test acts.
 */
#include "TestBase.h"

#include "common/ProgramFolder.h"
#include "database/IniFile.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <thread>

int ScriptedMessages::show(const MessageRecord &message)
{
    // The box is recorded before whileShown runs and before it is answered, so both see it in
    // records.
    records.append(message);
    if (whileShown)
        whileShown(message);
    // A queued answer is used even for an Ok-only box.
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    // Ok-only boxes need no queued answer.
    if (message.buttons == MsgButtons::Ok)
        return IdOk;
    // A question nobody expected fails the test at once, naming it.
    unexpected << message.text;
    QTest::qFail(qPrintable(QStringLiteral("unexpected question: \"%1\"").arg(message.text)), __FILE__, __LINE__);
    // After failing, a Yes/No question returns No and any other returns Cancel.
    return message.buttons == MsgButtons::YesNo ? IdNo : IdCancel;
}

QStringList ScriptedMessages::texts() const
{
    QStringList t;
    for (const MessageRecord &r : records)
        t << r.text;
    return t;
}

AppFixture::AppFixture()
{
    // Message boxes are routed to the queue before anything is created, and dialog handlers from
    // an earlier test are cleared.
    setMessageService(&messages);
    DialogRunner::clearHandlers();
}

AppFixture::~AppFixture()
{
    // The window goes before the data module it uses, the reverse of creation, and the message
    // service is cleared only after both.
    m_window.reset();
    m_dm.reset();
    setMessageService(nullptr);
    DialogRunner::clearHandlers();
}

QString AppFixture::path(const QString &relative) const { return m_folder.path(relative); }

void AppFixture::writeEmbeddedSettings(const QString &database)
{
    // The program folder gets settings for the embedded server for both the program database and
    // the ERP one, with Windows sign-in on each.
    IniFile ini(path(QStringLiteral("settings.ini")));
    ini.writeString(QStringLiteral("serwer"), QStringLiteral("(wbudowany)"));
    ini.writeString(QStringLiteral("baza"), database);
    ini.writeBool(QStringLiteral("autoryzacjaWin"), true);
    ini.writeString(QStringLiteral("serwerXL"), QStringLiteral("(wbudowany)"));
    ini.writeString(QStringLiteral("bazaXL"), QStringLiteral("ERP"));
    ini.writeBool(QStringLiteral("autoryzacjaWinXL"), true);
    ini.save();
}

bool AppFixture::start()
{
    m_dm = std::make_unique<Tdm>();
    m_window = std::make_unique<TTMSForm3>();
    // The window is shown even when FormCreate fails; the caller gets the result.
    const bool ok = m_window->FormCreate();
    m_window->show();
    return ok;
}

bool AppFixture::restart()
{
    // Both objects are torn down directly, without any closing question, before start builds them
    // again.
    m_window.reset();
    m_dm.reset();
    return start();
}

void AppFixture::signIn(const QString &code, const QString &password)
{
    // After a sign-out the panel is up already; at start "Zaloguj" on the ribbon brings it.
    if (!m_window->findChild<QFrame *>(QStringLiteral("pnLogowanie"))->isVisible())
        click(QStringLiteral("LogZaloguj"));
    auto *users = find<QComboBox>(QStringLiteral("cbUzytkownicy"));
    // When the code is not in the list, findText gives -1 and clears the choice, and the code is
    // then typed into the combo's edit.
    users->setCurrentIndex(users->findText(code));
    if (users->currentText() != code)
        users->setEditText(code);
    find<QLineEdit>(QStringLiteral("edtHaslo"))->setText(password);
    click(QStringLiteral("btnZaloguj"));
}

void AppFixture::signOut()
{
    // The tab's click handler runs as a click on the tab would run it, then the tab is made
    // current.
    m_window->pgMainTabClick(m_window->pgMain->indexOf(m_window->pgLogowanie));
    m_window->pgMain->setCurrentWidget(m_window->pgLogowanie);
    click(QStringLiteral("LogWyloguj"));
}

void AppFixture::signInAdmin() { signIn(QStringLiteral("ADMIN"), QStringLiteral("quorb")); }

bool AppFixture::click(const QString &name) const
{
    // A user can press only what is there, on screen and enabled: anything else fails the test.
    auto *b = m_window->findChild<QAbstractButton *>(name);
    if (!b) {
        QTest::qFail(qPrintable(QStringLiteral("control not found: %1").arg(name)), __FILE__, __LINE__);
        return false;
    }
    if (!b->isVisible()) {
        QTest::qFail(qPrintable(QStringLiteral("control is hidden: %1").arg(name)), __FILE__, __LINE__);
        return false;
    }
    if (!b->isEnabled()) {
        QTest::qFail(qPrintable(QStringLiteral("control is disabled: %1").arg(name)), __FILE__, __LINE__);
        return false;
    }
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

bool showsItsTextFromTheStart(QLineEdit *edit)
{
    // Grabbing forces a paint, so the cursor rectangle reflects where the text scrolled to.
    edit->grab(); // the edit scrolls its text as it paints
    // The text counts as shown from the start when the cursor is at 0 and its rectangle lies
    // within 8 pixels of the contents' left edge.
    return edit->cursorPosition() == 0 &&
           edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < edit->contentsRect().left() + 8;
}

QLineEdit *openCellEditor(QTableView *grid, const QModelIndex &cell)
{
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    // The editor is looked up as a line edit under the viewport, so a cell that opens another kind
    // of editor gives null.
    return grid->viewport()->findChild<QLineEdit *>();
}

void pasteOver(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(edit, QKeySequence::Paste);
}

void enterFigure(QWidget *box, const QString &text, FigureWay way)
{
    auto *edit = qobject_cast<QLineEdit *>(box);
    // A spin box is reached through the line edit inside it.
    if (!edit)
        edit = box->findChild<QLineEdit *>();
    // On failure QVERIFY returns from this function, so no keys are sent.
    QVERIFY(edit);
    if (way == FigureWay::Paste) {
        pasteOver(edit, text);
        return;
    }
    box->setFocus();
    edit->selectAll();
    for (const QChar c : text) {
        // In keypad mode digits, the point, the comma and minus are sent as keypad keys; every
        // other character is typed as normal text.
        if (way == FigureWay::Keypad && (c == QLatin1Char('.') || c == QLatin1Char(',')))
            QTest::keyClick(edit, c == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_Comma, Qt::KeypadModifier);
        else if (way == FigureWay::Keypad && c.isDigit())
            QTest::keyClick(edit, Qt::Key(Qt::Key_0 + c.digitValue()), Qt::KeypadModifier);
        else if (way == FigureWay::Keypad && c == QLatin1Char('-'))
            QTest::keyClick(edit, Qt::Key_Minus, Qt::KeypadModifier);
        else
            QTest::keyClicks(edit, QString(c));
    }
}

bool whileAnotherHoldsItsWrite(const db::Connection &c, const std::function<bool(const db::Connection &)> &held,
                               const std::function<void()> &meanwhile)
{
    // The parameters are copied before the thread starts, so the other connection opens the same
    // database.
    const db::ConnectionParams params = c.params();
    std::atomic<bool> done{false}, failed{false};
    std::thread other([&] {
        db::Connection own(QStringLiteral("heldWrite"));
        own.setParams(params);
        try {
            own.open();
            own.transaction([&] {
                // done is set before the sleep, so meanwhile runs while the transaction stays open
                // for 1.5 s.
                failed = !held(own);
                done = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            });
        } catch (...) {
            failed = true;
            done = true;
        }
    });
    while (!done)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    meanwhile();
    // Joining waits for the other transaction to commit or fail before the result is read.
    other.join();
    return !failed;
}
