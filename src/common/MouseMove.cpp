/*
 * Runs a handler on each mouse or hover move over a widget, through an event filter owned by that
 * widget; each run goes through runGuarded, so an error the handler lets out shows in the standard
 * error box instead of reaching the event loop.
 */
#include "common/MouseMove.h"

#include "common/MessageService.h"

#include <QEvent>
#include <QWidget>

namespace {
class MouseMoveFilter : public QObject {
public:
    // The control is the filter's parent, so the filter is deleted together with the control.
    MouseMoveFilter(QWidget *control, std::function<void()> handler) : QObject(control), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Tool buttons take moves without a pressed button as hover moves.
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove)
            runGuarded(m_handler);
        // False lets the control still handle the move itself.
        return false;
    }

private:
    std::function<void()> m_handler;
};
} // namespace

void onMouseMove(QWidget *control, std::function<void()> handler)
{
    control->setMouseTracking(true);
    // Without WA_Hover the widget gets no HoverMove events, which are the moves that tool buttons
    // report when no button is pressed.
    control->setAttribute(Qt::WA_Hover);
    control->installEventFilter(new MouseMoveFilter(control, std::move(handler)));
}
