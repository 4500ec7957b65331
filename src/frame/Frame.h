#pragma once

#include <QString>

class QFrame;
class QToolButton;
class QWidget;
class CollectorDevice;
class FormStorage;
class ScreenRouter;

// The signed-in user and the ERP that the program serves, as the screens read them.
struct Session {
    QString userCode;
    int userId = 0;
    int accessLevel = 0;
    QString erpKind;
};

// The ribbon pages, in the order of their tabs.
enum class RibbonTab { SignIn, Goods, Documents, Employees, Analyses, Configuration };

// The program's frame as a screen sees it: the ribbon, the work area, the title line, the
// status bar, the rights checks and the session. The screens own everything else.
class Frame {
public:
    virtual ~Frame() = default;

    // The top-level window (parent of dialogs).
    virtual QWidget *widget() = 0;
    virtual ScreenRouter &router() = 0;
    virtual Session session() const = 0;
    // The signed-in account got a new code: later audit values name it.
    virtual void renameSignedInUser(const QString &code) = 0;
    // True from a sign-in at levels 0 to 2 until sign-out: the work pages belong on the ribbon.
    virtual bool signedInForWork() const = 0;
    virtual void signOut() = 0;

    // Ribbon: pages, tool bars and buttons; tool bars and buttons are built by the screens that own them.
    virtual QWidget *ribbonPage(RibbonTab tab) const = 0;
    virtual QFrame *addToolBar(QWidget *ribbonPage, const QString &name, const QString &caption) = 0;
    virtual QToolButton *addToolButton(QFrame *toolBar, const QString &name, const QString &caption) = 0;
    virtual void setRibbonTabVisible(QWidget *page, bool visible) = 0;
    virtual bool ribbonTabVisible(QWidget *page) const = 0;
    virtual bool allRibbonTabsVisible() const = 0;
    // Makes the page the active one, tabs as they are.
    virtual void setCurrentRibbonPage(QWidget *page) = 0;
    // Leaves only this ribbon page's tab visible and makes it the active page (pickers, open documents).
    virtual void showOnlyRibbonPage(QWidget *page) = 0;
    // Every ribbon tab visible, this page active.
    virtual void showAllRibbonPages(QWidget *page) = 0;
    // Hides the page's tab but keeps the page on screen as the active one.
    virtual void showRibbonPageWithoutTab(QWidget *page) = 0;
    // The ribbon page whose commands can run (the current screen's); the others' are disabled.
    virtual void setCommandRibbonPage(QWidget *page) = 0;

    // Work area: a new, empty sheet of this name, placed in the named group of sheets (none: the
    // work area itself). The caller owns what goes on it.
    virtual QWidget *addSheet(const QString &name, const QString &group = QString()) = 0;
    // Shows a work sheet (and the nested sheets above it).
    virtual void showSheet(QWidget *sheet) = 0;
    virtual QWidget *currentSheet() const = 0;
    virtual void hideSignInPanel() = 0;

    // Title line, please-wait notice and status bar.
    virtual void setTitle(const QString &text) = 0;
    virtual QString title() const = 0;
    virtual void showPleaseWait(const QString &text) = 0;
    virtual void hidePleaseWait() = 0;
    virtual void setStatusPanel(int panel, const QString &text) = 0;
    virtual QString statusPanel(int panel) const = 0;
    // The mouse over a back button: the status-bar hint.
    void showBackHint() { setStatusPanel(1, QStringLiteral(" Wstecz")); }

    // Rights check: false (after the message) when the signed-in user may not change anything.
    virtual bool checkRights() = 0;
    // Same, for the commands of administrators (access level 1) only.
    virtual bool checkAdministrator() = 0;

    // Chosen values of the configuration pages, kept in settings.ini.
    virtual FormStorage &formStorage() = 0;
    // The connection settings (program and ERP database) for the configuration page to show.
    virtual QWidget *connectionSettingsPanel() = 0;
    // The handheld collector as the settings name it, handed to each reading.
    virtual CollectorDevice &collectorDevice() = 0;
};

// Long work under way: the please-wait notice and the busy cursor while it lives (also when the
// work ends by an error), and a word in the status bar once the work says it is done.
class BusyWork {
public:
    BusyWork(Frame &frame, const QString &notice);
    ~BusyWork();
    BusyWork(const BusyWork &) = delete;
    BusyWork &operator=(const BusyWork &) = delete;
    void done(const QString &word);

    // The notice and the closing word of a spreadsheet export.
    static QString exportNotice();
    static QString exportDone(const QString &path);

private:
    Frame &m_frame;
};
