#include "app/Screen.h"

#include "app/MainWindow.h"

Screen::Screen(TTMSForm3 &window, const QString &name) : QObject(&window), w(window) { setObjectName(name); }

void Screen::shown(int, Entry) {}
void Screen::leave() {}
bool Screen::mayLeave(int) { return true; }
bool Screen::back(int) { return false; }

ScreenRouter &Screen::router() const { return w.router(); }
