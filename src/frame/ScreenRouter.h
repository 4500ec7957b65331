#pragma once

#include "frame/Screen.h"
#include "common/Records.h"
#include "common/ScreenMode.h"

#include <QHash>
#include <QMap>
#include <QList>
#include <QObject>
#include <functional>
#include <variant>

class Frame;
class MainScreen;
class InformationScreen;
class LendingScreen;
class GoodsListPage;
class DocumentListPage;
class DocumentRibbon;
class NewDocumentSheet;
class StoredDocumentPage;
class GoodsHistoryPage;
class ErpReceiptScreen;
class EmployeeListPage;
class GeneralSettingsScreen;
class AnalysesPage;

// The screens as the composition registers them: typed references for the calls between screens.
struct ScreenSet {
    MainScreen *main = nullptr;
    InformationScreen *information = nullptr;
    GoodsListPage *goodsList = nullptr;
    GoodsHistoryPage *goodsHistory = nullptr;
    DocumentListPage *documentList = nullptr;
    DocumentRibbon *documentRibbon = nullptr;
    NewDocumentSheet *newDocument = nullptr;
    StoredDocumentPage *storedDocument = nullptr;
    ErpReceiptScreen *erpReceipts = nullptr;
    EmployeeListPage *employeeList = nullptr;
    GeneralSettingsScreen *generalSettings = nullptr;
    AnalysesPage *analyses = nullptr;
    LendingScreen *lending = nullptr;
};

// What a document sheet asks of the goods and employee lists while it picks from them.
struct PickContext {
    int docType = 0;          // type of the document being filled or edited (1 DPT ... 5 DRM), 0 none
    QString employeeCode;     // code of the document's employee, as the sheet shows it
    int employeeId = 0;       // id of the document's employee, 0 none
    QString documentNumber;   // full number of the stored document being edited (mode 105)
    QList<int> goodsIds;      // goods ids of the sheet's lines (the employee pick of a take-back)
};

// Commands that one screen asks of another, carried out by the screen that serves them.
enum class Request {
    EmployeeAnalysis, // the analyses page for this employee id, returning to the employee list
    GoodsAnalysis,    // the analyses page for this goods id, returning to the goods list
};

// The only writer of the screen mode. It opens a mode on its screen (asking the screens it
// closes whether they may be left), runs picks (a list in a pick mode that hands the chosen
// record to whoever picks) and goes back to whoever opened a screen, or to the main window.
class ScreenRouter : public QObject {
    Q_OBJECT
public:
    // Takes the record that the list in a pick mode makes of its chosen row.
    template <class Picked>
    using Taker = std::function<void(const Picked &)>;

    ScreenRouter(Frame &frame, int &modeField);

    // Registers a screen as the owner of its modes.
    void add(Screen *screen);
    Screen *owner(int mode) const { return m_owners.value(mode); }
    // Every registered screen, in the order of registration.
    const QList<Screen *> &registered() const { return m_registered; }
    // The registered screens by kind, for the commands one screen gives another.
    ScreenSet screens;
    // The mode shown (the frame's and the tests' reading; a screen asks modeOf for its own).
    int mode() const { return m_mode; }
    Screen *current() const { return m_stack.isEmpty() ? nullptr : m_stack.last().screen; }
    // The mode in which this screen is open (its topmost place among the open screens), -1 when it is not open.
    int modeOf(const Screen *screen) const;

    // Opens a mode from the ribbon or the main window: every open screen is closed first.
    bool open(int mode);
    // Opens a mode on top of the current screen; back returns there. `shownBy` shows the mode
    // when it is not its owner (the goods list picking for an open document keeps mode 105).
    bool openChild(int mode, Screen *shownBy = nullptr);
    // Opens a screen without a mode of its own on top of the current one; the mode stays as it was.
    bool openOver(Screen *screen) { return openChild(m_mode, screen); }
    // Opens a list in a pick mode for the current screen; the list's "Wybierz" hands the chosen
    // record to `taker`. `shownBy` shows the pick when the mode is not its owner's.
    bool pick(int mode, const PickContext &context, Taker<PickedGoods> taker, Screen *shownBy = nullptr);
    bool pick(int mode, const PickContext &context, Taker<PickedEmployee> taker, Screen *shownBy = nullptr);
    const PickContext &pickContext() const { return m_pick; }
    bool picking() const { return m_stack.size() > 1 && m_stack.last().taker.index() != 0; }
    // "Wybierz" of a list in a pick mode: the taker gets the record; false outside a pick of its kind.
    bool choose(const PickedGoods &goods);
    bool choose(const PickedEmployee &employee);
    // Back command: the screen's own back first, then the screen that opened this one.
    void back();
    // Closes screens down to the nearest one showing `mode` (entered again, as returned to),
    // or opens `mode` when none is open. No leave question: the closing screen settled itself.
    void returnTo(int mode);
    // Back to the main window after sign-out or a reset: every screen closed without questions.
    void reset();

    // A screen serves a request; asking runs it (false when no screen serves it).
    void serve(Request request, std::function<void(int id)> handler) { m_served.insert(request, std::move(handler)); }
    bool ask(Request request, int id);

    // The tab-click rule of the ribbon: a tab opens its home mode unless that screen is up.
    void tabClicked(int tabIndex);
    static int homeMode(int tabIndex);
    // The mode that a click on the tab opens from the current mode, or -1 for none.
    static int tabTarget(int currentMode, int tabIndex);

private:
    using AnyTaker = std::variant<std::monostate, Taker<PickedGoods>, Taker<PickedEmployee>>;
    struct Open {
        int mode = smMainWindow;
        Screen *screen = nullptr;
        AnyTaker taker;
    };
    bool openPick(int mode, const PickContext &context, AnyTaker taker, Screen *shownBy);
    template <class Picked>
    bool hand(const Picked &record);
    bool closeDownTo(int depth);
    void show(const Open &entry, Entry how, Screen *previous);
    void enterChecked(const Open &entry, Entry how, Screen *previous);

    Frame &w;
    int &m_mode;
    QHash<int, Screen *> m_owners;
    QList<Screen *> m_registered;
    QList<Open> m_stack;
    PickContext m_pick;
    QMap<Request, std::function<void(int)>> m_served;
};
