#pragma once

#include "common/AppError.h"
#include "common/MessageKinds.h"

#include <QString>
#include <functional>
#include <stdexcept>

class QDialog;
class QWidget;

// Every message box of the program goes through one service, so that a test can
// replace it, read the exact text and answer.
enum class MsgKind {
    Box,          // message box: caption, text, buttons and icon given by the caller
    Simple,       // simple message dialog: the text, OK, the program title as caption
    StandardError,// the application's standard error box
    Dialog        // message dialog of a kind (warning, error, information)
};

struct MessageRecord {
    MsgKind kind = MsgKind::Box;
    QString text;
    QString caption;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

class QMessageBox;

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows the box modally and returns the button pressed.
    virtual int show(const MessageRecord &message);
    // The box that show() runs for the message: its text, caption, buttons and icon, never
    // narrower than its caption in the window's frame.
    static QMessageBox *makeBox(const MessageRecord &message, QWidget *parent);
};

MessageService &messages();
// Installs another service (tests); nullptr restores the interactive one.
void setMessageService(MessageService *service);

QString applicationTitle();

int messageBox(const QString &text, const QString &caption, MsgButtons buttons, MsgIcon icon);
void showMessage(const QString &text);
void showStandardError(const QString &text);
void showWarningDialog(const QString &text);
void showErrorDialog(const QString &text);
void showInformationDialog(const QString &text);
bool askYesNo(const QString &text, const QString &caption);

// Runs a handler; an error that the handler does not catch itself is shown in the
// application's standard error box and ends the handler there.
void runGuarded(const std::function<void()> &handler);

template <typename F>
auto guarded(F f)
{
    return [f](auto &&...) { runGuarded(f); };
}

// Modal dialogs are shown through this runner so that a test can drive and answer them.
class DialogRunner {
public:
    using Handler = std::function<int(QDialog &)>;
    static int exec(QDialog &dialog);
    // Handlers are taken in order, one per dialog shown; with none queued the dialog runs modally.
    static void pushHandler(Handler handler);
    static void clearHandlers();
    static int pendingHandlers();
};
