#pragma once

#include "app/Screen.h"

class QPushButton;
class QTableView;
class QToolButton;

// The general settings page: the account and password buttons and the goods categories.
class GeneralSettingsScreen : public Screen {
    Q_OBJECT
public:
    explicit GeneralSettingsScreen(TTMSForm3 &window);

    QList<int> modes() const override;
    QWidget *sheet(int mode) const override;
    QWidget *ribbonPage(int mode) const override;
    RibbonUse ribbonUse(int mode) const override;
    QString title(int mode) const override;
    void enter(int mode, Entry how) override;

    // The goods categories panel.
    void LoadCategoryList();
    // Add, or edit when the sender is the edit button.
    void AdvGlowButton3Click(QObject *sender);
    void AdvGlowButton6Click();

    QPushButton *btnZmienHaslo;
    QTableView *DBAdvGrid4;
    QToolButton *AdvGlowButton2, *AdvGlowButton3, *AdvGlowButton6;

private:
    void buildCategoryPanel();
    int currentCategoryRow() const;
};

// Registers the screens of users and settings.
void registerUserScreens(TTMSForm3 &window);
