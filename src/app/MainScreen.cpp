#include "app/MainScreen.h"

#include "app/MainWindow.h"

#include <QPushButton>

MainScreen::MainScreen(TTMSForm3 &window) : Screen(window, QStringLiteral("MainScreen")) {}

QList<int> MainScreen::modes() const { return {smMainWindow}; }
QWidget *MainScreen::sheet(int) const { return w.TabSheet1; }
QWidget *MainScreen::ribbonPage(int) const { return w.pgLogowanie; }
RibbonUse MainScreen::ribbonUse(int) const { return RibbonUse::Keep; }

QString MainScreen::title(int) const
{
    return w.btnZaloguj->isEnabled() ? QStringLiteral("Logowanie") : QStringLiteral("Okno główne");
}

void MainScreen::enter(int, Entry) {}

void registerMainScreens(TTMSForm3 &window)
{
    window.screens.main = new MainScreen(window);
    window.router().add(window.screens.main);
}
