#pragma once

#include "frame/Screen.h"

class TTMSForm3;

class QLabel;
class QFrame;

// The information page about the program: opened from the sign-in ribbon page over the screen
// shown, without a mode of its own; "Powrót" is its only way out.
class InformationScreen : public Screen {
    Q_OBJECT
public:
    explicit InformationScreen(TTMSForm3 &window);

    QList<int> modes() const override;
    QWidget *sheet(int mode) const override;
    QWidget *ribbonPage(int mode) const override;
    RibbonUse ribbonUse(int mode) const override;
    QString title(int mode) const override;
    void enter(int mode, Entry how) override;
    void shown(int mode, Entry how) override;
    void leave() override;

    // "Informacje" of the sign-in ribbon page.
    void InformacjeClick();
    // "Powrót" of the information page.
    void InfoPowrotClick();
    // A key released on "Powrót" (Enter and Esc click it).
    void InfoPowrotKeyUp(int key);

    QFrame *sPanel24;
    QLabel *Image1;
    QLabel *lblInfoNazwa, *lblInfoWersja, *lblInfoProducent;

private:
    TTMSForm3 &m_window;
    QWidget *tsInformacje;
};

void registerInformationScreen(TTMSForm3 &window);
