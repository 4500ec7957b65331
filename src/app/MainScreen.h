#pragma once

#include "frame/Screen.h"

class TTMSForm3;

// The main window's own screen (mode 0): the sign-in sheet with its panel.
class MainScreen : public Screen {
    Q_OBJECT
public:
    explicit MainScreen(TTMSForm3 &window);

    QList<int> modes() const override;
    QWidget *sheet(int mode) const override;
    QWidget *ribbonPage(int mode) const override;
    RibbonUse ribbonUse(int mode) const override;
    QString title(int mode) const override;
    void enter(int mode, Entry how) override;

private:
    TTMSForm3 &m_window;
};

// Registers the screens of the main window.
void registerMainScreens(TTMSForm3 &window);
