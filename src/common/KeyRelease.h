#pragma once

#include <QObject>
#include <functional>
#include <initializer_list>

class QKeyEvent;

// Runs a page's key handler when a key is released in one of the watched controls, but only
// when that key was also pressed there: the release of an Enter or Esc that closed a message
// box, or that was pressed in another control, does nothing.
class KeyRelease : public QObject {
public:
    // Returns true when the key was taken (the control does not see the release).
    using Handler = std::function<bool(QObject *control, QKeyEvent *event)>;

    KeyRelease(QObject *owner, Handler handler);
    KeyRelease &watch(QObject *control);
    KeyRelease &watch(std::initializer_list<QObject *> controls);
    // Presses of these keys in a watched control are not passed on (the handler acts on the release instead).
    KeyRelease &swallowPress(std::function<bool(QObject *control, QKeyEvent *event)> rule);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handler m_handler;
    std::function<bool(QObject *, QKeyEvent *)> m_swallow;
    QObject *m_pressedIn = nullptr;
    int m_pressedKey = 0;
};

bool isEnterKey(int key);
