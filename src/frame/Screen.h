#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QWidget;
class Frame;
class ScreenRouter;

// How a screen is entered: opened afresh (it loads what it shows) or returned to from a
// screen it opened (a pick, a sheet), when it shows what it had.
enum class Entry { Open, Return };

// How the ribbon looks while a mode is shown.
enum class RibbonUse {
    Keep,  // tabs as they are (the main window: before sign-in they are hidden)
    All,   // every work page's tab, the screen's page active
    Alone, // only the screen's page (pickers and open documents)
};

// A work screen: owns its sheet(s), its ribbon tool bars and widgets, its screen modes and
// titles. The router enters and leaves it; it never shows or hides another screen's widgets.
class Screen : public QObject {
    Q_OBJECT
public:
    Screen(Frame &frame, const QString &name);

    // The modes that this screen shows as their owner.
    virtual QList<int> modes() const = 0;
    // The sheet, ribbon page, ribbon use and title of a mode shown by this screen.
    virtual QWidget *sheet(int mode) const = 0;
    virtual QWidget *ribbonPage(int mode) const = 0;
    virtual RibbonUse ribbonUse(int mode) const = 0;
    virtual QString title(int mode) const = 0;

    // Lays out the screen's own controls for the mode and loads what it shows; runs after the
    // router set the mode and before it shows the sheet. A throw leaves the previous screen up.
    virtual void enter(int mode, Entry how) = 0;
    // After the sheet, ribbon and title are up: focus and the like.
    virtual void shown(int mode, Entry how);
    // The router shows another screen: hides the screen's tool bars on shared ribbon pages.
    virtual void leave();
    // Asked before the screen is closed (back, a ribbon tab, the opener going away); false keeps it.
    virtual bool mayLeave(int mode);
    // The screen's own back command for a mode; true when it handled the back itself.
    virtual bool back(int mode);
    // The frame is reset (start-up, sign-out): the screen puts its controls as a fresh start has them.
    virtual void reset();
    // Start-up: the screen presets its date filters to the program's defaults.
    virtual void presetDateFilters();
    // A user signed in for work: the screen shows the commands that the user's level allows.
    virtual void signedIn();

protected:
    ScreenRouter &router() const;
    // The mode this screen is open in (also while a screen it opened is up), -1 when it is not open.
    int openMode() const;
    // True while this screen is the one up, in this mode.
    bool shownIn(int mode) const;
    Frame &w;
};
