#include "MessageService.h"

#include "common/FailureText.h"
#include "common/DialogFit.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <deque>
#include <memory>

namespace {
MessageService defaultService;
MessageService *currentService = &defaultService;
std::deque<DialogRunner::Handler> dialogHandlers;

QMessageBox::Icon toQtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error:
    case MsgIcon::Stop: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A message box as wide as its caption needs in the window's frame: Qt sizes a box by its text
// and buttons, and a window manager cuts a longer caption.
class ProgramMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Qt fixes the box's size for its text as it shows it and on each new layout: each time,
    // before the window manager sees it, the width grows back to the caption's.
    bool event(QEvent *event) override
    {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest) {
            const int least = DialogFit::titleWidth(*this);
            if (width() < least)
                setFixedWidth(least);
        }
        return handled;
    }
};

} // namespace

QMessageBox *MessageService::makeBox(const MessageRecord &message, QWidget *parent)
{
    auto *box = new ProgramMessageBox(toQtIcon(message.icon), message.caption, message.text, QMessageBox::NoButton, parent);
    auto add = [box](QMessageBox::StandardButton b, const char *text) { box->addButton(b)->setText(QString::fromUtf8(text)); };
    switch (message.buttons) {
    case MsgButtons::Ok: add(QMessageBox::Ok, "OK"); break;
    case MsgButtons::OkCancel: add(QMessageBox::Ok, "OK"); add(QMessageBox::Cancel, "Anuluj"); break;
    case MsgButtons::YesNo: add(QMessageBox::Yes, "Tak"); add(QMessageBox::No, "Nie"); break;
    case MsgButtons::YesNoCancel:
        add(QMessageBox::Yes, "Tak");
        add(QMessageBox::No, "Nie");
        add(QMessageBox::Cancel, "Anuluj");
        break;
    }
    return box;
}

int MessageService::show(const MessageRecord &message)
{
    std::unique_ptr<QMessageBox> made(makeBox(message, QApplication::activeWindow()));
    QMessageBox &box = *made;
    switch (box.exec()) {
    case QMessageBox::Yes: return IdYes;
    case QMessageBox::No: return IdNo;
    case QMessageBox::Ok: return IdOk;
    default: return message.buttons == MsgButtons::Ok ? IdOk
                    : message.buttons == MsgButtons::YesNo ? IdNo : IdCancel;
    }
}

MessageService &messages() { return *currentService; }

void setMessageService(MessageService *service) { currentService = service ? service : &defaultService; }

QString applicationTitle() { return QStringLiteral("Lomvara by TLV"); }

// Every box that may carry the engine's or a library's own words (a failed save behind the
// program's "Błąd …") tells the common causes in Polish first; the program's own texts stay as they are.
int messageBox(const QString &text, const QString &caption, MsgButtons buttons, MsgIcon icon)
{
    return messages().show({MsgKind::Box, explainedFailure(text), caption, buttons, icon});
}

void showMessage(const QString &text)
{
    messages().show({MsgKind::Simple, explainedFailure(text), applicationTitle(), MsgButtons::Ok, MsgIcon::None});
}

void showStandardError(const QString &text)
{
    messages().show({MsgKind::StandardError, explainedFailure(text), applicationTitle(), MsgButtons::Ok, MsgIcon::Stop});
}

void showWarningDialog(const QString &text)
{
    messages().show({MsgKind::Dialog, text, QStringLiteral("Warning"), MsgButtons::Ok, MsgIcon::Warning});
}

void showErrorDialog(const QString &text)
{
    messages().show({MsgKind::Dialog, explainedFailure(text), QStringLiteral("Error"), MsgButtons::Ok, MsgIcon::Error});
}

void showInformationDialog(const QString &text)
{
    messages().show({MsgKind::Dialog, text, QStringLiteral("Information"), MsgButtons::Ok, MsgIcon::Information});
}

bool askYesNo(const QString &text, const QString &caption)
{
    return messageBox(text, caption, MsgButtons::YesNo, MsgIcon::Question) == IdYes;
}

void runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const AppError &e) {
        showStandardError(e.text());
    } catch (const std::exception &e) {
        showStandardError(QString::fromUtf8(e.what()));
    }
}

int DialogRunner::exec(QDialog &dialog)
{
    DialogFit::keepTitleWhole(&dialog);
    if (!dialogHandlers.empty()) {
        Handler handler = std::move(dialogHandlers.front());
        dialogHandlers.pop_front();
        return handler(dialog);
    }
    return dialog.exec();
}

void DialogRunner::pushHandler(Handler handler) { dialogHandlers.push_back(std::move(handler)); }
void DialogRunner::clearHandlers() { dialogHandlers.clear(); }
int DialogRunner::pendingHandlers() { return int(dialogHandlers.size()); }
