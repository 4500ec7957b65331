/*
 * Presents the sign-in sheet TabSheet1 as the window's screen for mode smMainWindow, on the
 * sign-in ribbon page. registerMainScreens creates it, stores it as the main screen and adds it to
 * the router.
 */
#include "app/MainScreen.h"

#include "app/MainWindow.h"

#include <QPushButton>

MainScreen::MainScreen(TTMSForm3 &window) : Screen(window, QStringLiteral("MainScreen")), m_window(window) {}

QList<int> MainScreen::modes() const { return {smMainWindow}; }
QWidget *MainScreen::sheet(int) const { return m_window.TabSheet1; }
QWidget *MainScreen::ribbonPage(int) const { return m_window.pgLogowanie; }
RibbonUse MainScreen::ribbonUse(int) const { return RibbonUse::Keep; }

QString MainScreen::title(int) const
{
    // The title follows the sign-in button: "Logowanie" while btnZaloguj is enabled, "Okno główne"
    // otherwise.
    return m_window.btnZaloguj->isEnabled() ? QStringLiteral("Logowanie") : QStringLiteral("Okno główne");
}

void MainScreen::enter(int, Entry) {}

void registerMainScreens(TTMSForm3 &window)
{
    window.router().screens.main = new MainScreen(window);
    window.router().add(window.router().screens.main);
}
