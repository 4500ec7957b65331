/*
 * Keeps a stack of open entries, each holding a mode, the screen showing it and an optional pick
 * taker, with the main window entry at the bottom once its owner is registered. Each opening or
 * closing call changes the stack. enterChecked then writes the shared mode field and enters the
 * screen, and show puts up its sheet, ribbon page and title. When enter throws, the stack, mode
 * and pick context are put back before the throw passes on.
 */
#include "frame/ScreenRouter.h"

#include "frame/Frame.h"

#include <QWidget>

ScreenRouter::ScreenRouter(Frame &frame, int &modeField) : QObject(frame.widget()), w(frame), m_mode(modeField)
{
    setObjectName(QStringLiteral("ScreenRouter"));
}

void ScreenRouter::add(Screen *screen)
{
    // A screen added twice is listed once; a mode that is already owned passes to the later
    // screen, since QHash::insert replaces.
    if (!m_registered.contains(screen))
        m_registered.append(screen);
    for (int mode : screen->modes())
        m_owners.insert(mode, screen);
    // Seeded only into an empty stack, the main window entry becomes the bottom one that open and
    // reset keep.
    if (m_stack.isEmpty() && m_owners.contains(smMainWindow))
        m_stack.append({smMainWindow, m_owners.value(smMainWindow), {}});
}

void ScreenRouter::enterChecked(const Open &entry, Entry how, Screen *previous)
{
    // Set before enter so the entering screen already reads its new mode; put back if enter
    // throws.
    const int oldMode = m_mode;
    m_mode = entry.mode;
    try {
        entry.screen->enter(entry.mode, how);
    } catch (...) {
        m_mode = oldMode;
        throw;
    }
    // Leaving comes only after a successful enter, and a screen entered over itself is not told to
    // leave.
    if (previous && previous != entry.screen)
        previous->leave();
}

void ScreenRouter::show(const Open &entry, Entry how, Screen *previous)
{
    Screen *s = entry.screen;
    const int mode = entry.mode;
    // A mode with no sheet or page keeps what the frame shows, and an empty title keeps the old
    // one.
    if (QWidget *sheet = s->sheet(mode))
        w.showSheet(sheet);
    if (QWidget *page = s->ribbonPage(mode)) {
        switch (s->ribbonUse(mode)) {
        case RibbonUse::Alone: w.showOnlyRibbonPage(page); break;
        case RibbonUse::All: w.showAllRibbonPages(page); break;
        case RibbonUse::Keep: w.setCurrentRibbonPage(page); break;
        }
        // Only the shown screen's page runs commands: no button acts on a screen that is not up.
        w.setCommandRibbonPage(page);
    }
    const QString title = s->title(mode);
    if (!title.isEmpty())
        w.setTitle(title);
    Q_UNUSED(previous);
    s->shown(mode, how);
}

bool ScreenRouter::closeDownTo(int depth)
{
    // Asks from the top down to index depth and stops at the first refusal; nothing has closed
    // yet.
    for (int i = m_stack.size() - 1; i >= depth; --i)
        if (!m_stack.at(i).screen->mayLeave(m_stack.at(i).mode))
            return false;
    return true;
}

bool ScreenRouter::open(int mode)
{
    Screen *screen = owner(mode);
    if (!screen)
        return false;
    if (!closeDownTo(1))
        return false;
    Screen *previous = current();
    const QList<Open> kept = m_stack;
    // Everything above the bottom entry is dropped; the main window mode is not pushed, being that
    // bottom entry.
    m_stack = m_stack.mid(0, 1);
    const Open entry{mode, screen, {}};
    if (mode != smMainWindow)
        m_stack.append(entry);
    try {
        enterChecked(entry, Entry::Open, previous);
    } catch (...) {
        m_stack = kept;
        throw;
    }
    show(entry, Entry::Open, previous);
    return true;
}

bool ScreenRouter::openChild(int mode, Screen *shownBy)
{
    // Unlike open, nothing is asked or closed; back later returns to the entry below.
    Screen *screen = shownBy ? shownBy : owner(mode);
    if (!screen)
        return false;
    Screen *previous = current();
    const Open entry{mode, screen, {}};
    m_stack.append(entry);
    try {
        enterChecked(entry, Entry::Open, previous);
    } catch (...) {
        m_stack.removeLast();
        throw;
    }
    show(entry, Entry::Open, previous);
    return true;
}

bool ScreenRouter::pick(int mode, const PickContext &context, Taker<PickedGoods> taker, Screen *shownBy)
{
    return openPick(mode, context, std::move(taker), shownBy);
}

bool ScreenRouter::pick(int mode, const PickContext &context, Taker<PickedEmployee> taker, Screen *shownBy)
{
    return openPick(mode, context, std::move(taker), shownBy);
}

bool ScreenRouter::openPick(int mode, const PickContext &context, AnyTaker taker, Screen *shownBy)
{
    Screen *screen = shownBy ? shownBy : owner(mode);
    if (!screen)
        return false;
    // Kept for a failed enter; after success the new context stays even once the pick closes.
    const PickContext keptContext = m_pick;
    m_pick = context;
    Screen *previous = current();
    const Open entry{mode, screen, std::move(taker)};
    m_stack.append(entry);
    try {
        enterChecked(entry, Entry::Open, previous);
    } catch (...) {
        m_stack.removeLast();
        m_pick = keptContext;
        throw;
    }
    show(entry, Entry::Open, previous);
    return true;
}

template <class Picked>
bool ScreenRouter::hand(const Picked &record)
{
    // Only the top entry's taker counts, and only for this record type; an employee record in a
    // goods pick gives false.
    if (!picking())
        return false;
    const auto *held = std::get_if<Taker<Picked>>(&m_stack.last().taker);
    if (!held)
        return false;
    // A copy: the taker usually closes the pick, and with it the entry that holds it.
    const Taker<Picked> taker = *held;
    taker(record);
    return true;
}

bool ScreenRouter::choose(const PickedGoods &goods) { return hand(goods); }

bool ScreenRouter::choose(const PickedEmployee &employee) { return hand(employee); }

void ScreenRouter::back()
{
    if (m_stack.size() <= 1)
        return;
    const Open top = m_stack.last();
    if (top.screen->back(top.mode))
        return;
    if (!top.screen->mayLeave(top.mode))
        return;
    m_stack.removeLast();
    const Open &below = m_stack.last();
    // Entered as a return with the closed screen as previous, which then leaves unless it is the
    // same screen.
    enterChecked(below, Entry::Return, top.screen);
    show(below, Entry::Return, top.screen);
}

void ScreenRouter::returnTo(int mode)
{
    Screen *previous = current();
    for (int i = m_stack.size() - 1; i >= 0; --i) {
        // An entry where another screen shows the mode through shownBy is passed over.
        if (m_stack.at(i).mode == mode && m_stack.at(i).screen == owner(mode)) {
            m_stack = m_stack.mid(0, i + 1);
            const Open entry = m_stack.last();
            enterChecked(entry, Entry::Return, previous);
            show(entry, Entry::Return, previous);
            return;
        }
    }
    Screen *screen = owner(mode);
    if (!screen)
        return;
    // No entry matched: cut to the bottom entry and open the mode afresh, as open does but asking
    // nobody.
    m_stack = m_stack.mid(0, 1);
    const Open entry{mode, screen, {}};
    if (mode != smMainWindow)
        m_stack.append(entry);
    enterChecked(entry, Entry::Open, previous);
    show(entry, Entry::Open, previous);
}

void ScreenRouter::reset()
{
    Screen *previous = current();
    // Nothing is asked and no enter runs; the mode is set straight to the main window and the
    // bottom entry is shown as returned to.
    m_stack = m_stack.mid(0, 1);
    m_mode = smMainWindow;
    if (previous && previous != current())
        previous->leave();
    if (current())
        show(m_stack.last(), Entry::Return, previous);
}

int ScreenRouter::modeOf(const Screen *screen) const
{
    for (int i = m_stack.size() - 1; i >= 0; --i)
        if (m_stack.at(i).screen == screen)
            return m_stack.at(i).mode;
    return -1;
}

bool ScreenRouter::ask(Request request, int id)
{
    const auto handler = m_served.value(request);
    if (!handler)
        return false;
    handler(id);
    return true;
}

int ScreenRouter::homeMode(int tabIndex)
{
    static const int homes[] = {smMainWindow, smGoodsList, smDocumentList, smEmployeeList, smAnalyses, smGeneralSettings};
    // Tab 2 gives smDocumentList; an index below 0 or above 5 gives -1.
    return tabIndex >= 0 && tabIndex < int(std::size(homes)) ? homes[tabIndex] : -1;
}

void ScreenRouter::tabClicked(int tabIndex)
{
    // While a picker or an open document hides the other tabs, a click changes nothing.
    if (!w.allRibbonTabsVisible())
        return;
    const int target = tabTarget(m_mode, tabIndex);
    if (target >= 0)
        open(target);
}

int ScreenRouter::tabTarget(int currentMode, int tabIndex)
{
    const int home = homeMode(tabIndex);
    if (home < 0 || currentMode == home)
        return -1;
    // The configuration tab's two pages share it.
    if (home == smGeneralSettings && currentMode == smPrintSettings)
        return -1;
    // Example: tab 5 from smGoodsList returns smGeneralSettings here.
    return home;
}
