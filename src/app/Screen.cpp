/*
 * Base screen: a child of the frame's widget, named, and given empty hooks to override.
 */
#include "app/Screen.h"

#include "app/Frame.h"

#include <QWidget>

Screen::Screen(Frame &frame, const QString &name) : QObject(frame.widget()), w(frame) { setObjectName(name); }

void Screen::shown(int, Entry) {}
void Screen::leave() {}
// By default, leaving is always allowed.
bool Screen::mayLeave(int) { return true; }
// By default, back is not handled here.
bool Screen::back(int) { return false; }
void Screen::reset() {}
void Screen::presetDateFilters() {}
void Screen::signedIn() {}

ScreenRouter &Screen::router() const { return w.router(); }
