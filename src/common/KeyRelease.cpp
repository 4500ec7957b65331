/*
 * An event filter remembers the control and key of the last non-repeated press in any watched
 * control, and calls the handler only for the release of that same key in that same control. Setup
 * is chained: construct, watch the controls, optionally set a rule that swallows presses. The
 * handler runs under runGuarded, so an exception it throws is shown as an error and the release
 * counts as not taken.
 */
#include "common/KeyRelease.h"

#include "common/MessageService.h"

#include <QEvent>
#include <QKeyEvent>

KeyRelease::KeyRelease(QObject *owner, Handler handler) : QObject(owner), m_handler(std::move(handler)) {}

KeyRelease &KeyRelease::watch(QObject *control)
{
    control->installEventFilter(this);
    // A control that goes away must not be taken for a later one at the same address.
    connect(control, &QObject::destroyed, this, [this](QObject *gone) {
        if (m_pressedIn == gone)
            m_pressedIn = nullptr;
    });
    return *this;
}

KeyRelease &KeyRelease::watch(std::initializer_list<QObject *> controls)
{
    for (QObject *c : controls)
        watch(c);
    return *this;
}

KeyRelease &KeyRelease::swallowPress(std::function<bool(QObject *, QKeyEvent *)> rule)
{
    m_swallow = std::move(rule);
    return *this;
}

bool KeyRelease::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *press = static_cast<QKeyEvent *>(event);
        // Auto-repeated presses leave the first press in place, so holding a key down does not
        // change which control it started in.
        if (!press->isAutoRepeat()) {
            m_pressedIn = watched;
            m_pressedKey = press->key();
        }
        if (m_swallow && m_swallow(watched, press))
            return true;
        return false;
    }
    if (event->type() != QEvent::KeyRelease)
        return false;
    auto *release = static_cast<QKeyEvent *>(event);
    if (release->isAutoRepeat() || watched != m_pressedIn || release->key() != m_pressedKey)
        return false;
    // Cleared before the handler runs, so a later release of the same key without a new press
    // finds nothing to match.
    m_pressedIn = nullptr;
    m_pressedKey = 0;
    bool taken = false;
    runGuarded([&] { taken = m_handler(watched, release); });
    return taken;
}

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
