/*
 * Default screen hooks that do nothing, allow leaving and decline back, plus helpers that read the
 * router reached through the frame.
 */
#include "frame/Screen.h"

#include "frame/Frame.h"
#include "frame/ScreenRouter.h"

#include <QWidget>

Screen::Screen(Frame &frame, const QString &name) : QObject(frame.widget()), w(frame) { setObjectName(name); }

void Screen::shown(int, Entry) {}
void Screen::leave() {}
bool Screen::mayLeave(int) { return true; }
bool Screen::back(int) { return false; }
void Screen::reset() {}
void Screen::presetDateFilters() {}
void Screen::signedIn() {}

ScreenRouter &Screen::router() const { return w.router(); }
int Screen::openMode() const { return router().modeOf(this); }
// False while a screen it opened is up, even though openMode still gives this screen's mode.
bool Screen::shownIn(int mode) const { return router().current() == this && openMode() == mode; }
