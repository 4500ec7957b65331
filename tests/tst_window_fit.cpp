// The window on a 1280×1024 screen: every page fits, no caption or cell text is cut, and the
// window titles are the program's own texts, without the application name added by the platform.
// The dialogs of their own (connections, user accounts, categories, stock-taking sheets) show every text whole.
#include "ErpFixture.h"
#include "NewDocumentFixture.h"
#include "StoreBuilder.h"

#include "analyses/AnalysisQuery.h"
#include "app/ApplicationSetup.h"
#include "common/Clock.h"
#include "common/CollectorDevice.h"
#include "common/PagePreview.h"
#include "database/ConnectionDialog.h"
#include "goods/BarcodeWindow.h"
#include "database/SchemaBuilder.h"
#include "stocktaking/StockTakingDialogs.h"
#include "stocktaking/StockTakingSheets.h"
#include "users/CategoryDialog.h"
#include "users/UserConfigDialog.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QGroupBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QFormLayout>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolButton>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QWindow>
#include <QXmlStreamReader>

using namespace newdocfixture;

namespace {
// The fixed screen every check measures against. initTestCase requires the primary screen's
// available area to be exactly this size, so the room computed by clientRoom and the screen
// rectangle used in cutTexts match what the windows really get.
const QSize screen(1280, 1024);

// Run by under_window_manager.sh: an X display with openbox, where frames and titles are real.
bool underWindowManager() { return !qEnvironmentVariableIsEmpty("LOMVARA_WINDOW_MANAGER"); }

// The frame the window manager puts around a window, once it has taken it (none without one).
QMargins frameOf(QWidget &window)
{
    // With no window manager there is no frame, and a widget with no native window has none
    // either, so both cases return empty margins and the whole screen counts as client room.
    if (!underWindowManager() || !window.windowHandle())
        return {};
    // Frame margins are only meaningful once the window is exposed. If exposure never comes within
    // the wait, the window is treated as frameless rather than blocking the test.
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    // The manager can report the frame some time after exposure. This polls every 20 ms for up to
    // 5 s until the top margin (the title bar) is positive. After the deadline it returns whatever
    // margins are set, possibly all zero.
    QDeadlineTimer deadline(5000);
    while (window.windowHandle()->frameMargins().top() <= 0 && !deadline.hasExpired())
        QTest::qWait(20);
    return window.windowHandle()->frameMargins();
}

// The room a window's client area has on the screen: the screen less the window's frame.
QSize clientRoom(QWidget &window)
{
    // For example, a frame of 24 px on top and 1 px on the other sides leaves 1278 × 999 of the
    // 1280 × 1024 screen.
    const QMargins frame = frameOf(window);
    return screen.shrunkBy(frame);
}

// Resizes the window to the whole client room, then runs four rounds of layout activation and
// event processing. Each round picks up the size changes posted by the one before it. Every
// measuring helper calls this first, so it sees the settled geometry.
void settle(TTMSForm3 &w)
{
    w.resize(clientRoom(w));
    // Layouts ask again after each pass (a tool bar shown, a caption changed); let them settle.
    for (int pass = 0; pass < 4; ++pass) {
        if (w.layout())
            w.layout()->activate();
        QApplication::processEvents();
    }
}

// The window's smallest size on the page shown, by the layouts.
void verifyFits(TTMSForm3 &w, const char *page)
{
    // Settling first makes the minimum sizes and button widths below those of the page now shown,
    // not of the page shown before it.
    settle(w);
    // The layout's minimum hint may be smaller than an explicit minimum size, such as the window's
    // fixed 920 px minimum height checked in heightAndConfigurationCaptions. The larger of the two
    // is taken in each direction.
    const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
    const QSize room = clientRoom(w);
    QVERIFY2(least.width() <= room.width(),
             qPrintable(QStringLiteral("%1: at least %2 px wide").arg(QLatin1String(page)).arg(least.width())));
    QVERIFY2(least.height() <= room.height(),
             qPrintable(QStringLiteral("%1: at least %2 px high").arg(QLatin1String(page)).arg(least.height())));
    // settle asked for the room, but a minimum wider than the room keeps the window wider than it
    // asked for. This catches that case even when the hint check passes.
    QVERIFY2(w.width() <= room.width(), page);
    // No button on screen is narrower than its caption.
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
        // Hidden buttons and buttons with no caption have nothing to cut, so they are skipped.
        if (!b->isVisible() || b->text().isEmpty())
            continue;
        // A multi-line caption needs the width of its widest line, not of the whole string. For
        // example, "Nowy\ndokument" needs the advance of "dokument".
        int text = 0;
        for (const QString &line : b->text().split(QLatin1Char('\n')))
            text = qMax(text, b->fontMetrics().horizontalAdvance(line));
        // The whole button width is compared here, without the style's inner margins. cutTexts
        // applies the stricter captionRoom measure.
        QVERIFY2(b->width() >= text, qPrintable(QStringLiteral("%1: \"%2\" %3 px of %4")
                                                    .arg(QLatin1String(page), b->text())
                                                    .arg(b->width())
                                                    .arg(text)));
    }
}

// Every button on the ribbon page shown is as wide as its caption needs.
void verifyRibbonCaptions(TTMSForm3 &w)
{
    // The page is settled before it is read, so the tool buttons have their laid-out widths.
    settle(w);
    // Only the ribbon page now current in pgMain is walked, so callers switch tabs before calling
    // this.
    QWidget *page = w.pgMain->currentWidget();
    int checked = 0;
    for (QToolButton *b : page->findChildren<QToolButton *>()) {
        if (!b->isVisible())
            continue;
        // The qualified call skips virtual dispatch, so any sizeHint override in a tool button
        // subclass is bypassed. The base class's measure of icon and text is what the width must
        // reach.
        const int needed = b->QToolButton::sizeHint().width();
        QVERIFY2(b->width() >= needed, qPrintable(QStringLiteral("%1 \"%2\": %3 px of %4")
                                                      .arg(b->objectName(), b->text())
                                                      .arg(b->width())
                                                      .arg(needed)));
        ++checked;
    }
    // Without at least one visible tool button the loop would pass without checking anything. This
    // makes an empty or hidden page fail.
    QVERIFY(checked > 0);
}

// The width a cell needs for its text, with the grid's line.
int cellWidth(QTableView *grid, const QModelIndex &index)
{
    // The option is built from the grid the way a view prepares it for painting: the grid's state,
    // palette and font, with metrics from that font. The delegate then sizes the text as it would
    // draw it.
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.font = grid->font();
    option.fontMetrics = QFontMetrics(grid->font());
    // One pixel is added when grid lines are shown, because the line takes a pixel of the column.
    // For example, a hint of 84 px needs an 85 px column.
    return grid->itemDelegateForIndex(index)->sizeHint(option, index).width() + (grid->showGrid() ? 1 : 0);
}

// Every cell on screen holds its text: no column is narrower than its item needs.
void verifyCellsFit(QTableView *grid)
{
    // The main window held by TMSForm3 is settled, whatever window the grid belongs to. This
    // measures correctly only for grids shown in that window.
    settle(*TMSForm3);
    QAbstractItemModel *m = grid->model();
    // Every row of the model is checked, including rows scrolled out of view. cutTexts, by
    // contrast, checks only the rows in view.
    for (int c = 0; c < m->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex index = m->index(r, c);
            const int needed = cellWidth(grid, index);
            QVERIFY2(grid->columnWidth(c) >= needed,
                     qPrintable(QStringLiteral("column %1, \"%2\": %3 px of %4")
                                    .arg(m->headerData(c, Qt::Horizontal).toString(), index.data().toString())
                                    .arg(grid->columnWidth(c))
                                    .arg(needed)));
        }
    }
}

// A caption as drawn: without its mnemonic marks.
QString drawn(const QString &caption) { return QString(caption).remove(QLatin1Char('&')); }

// The room a button draws its caption in: the style's contents for a push button, check box or
// radio button, the whole width for a tool button.
int captionRoom(QAbstractButton *button)
{
    // A tool button gets its whole width for the caption, with no style contents rectangle taken
    // off.
    if (qobject_cast<QToolButton *>(button))
        return button->width();
    // The style computes the contents rectangle from the button's state and caption, so the option
    // carries the text as well as the widget's state.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // The sub-element depends on the kind of button. Check boxes and radio buttons use their own
    // contents rectangles, which leave out the indicator. Every other button uses the push-button
    // contents.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    // The width of the rectangle the style leaves for the caption. It is narrower than the button
    // by the style's margins and any indicator.
    return button->style()->subElementRect(contents, &option, button).width();
}

// Whether a button's caption is drawn (a picture button shows its picture alone).
bool showsCaption(QAbstractButton *button)
{
    // Every button that is not a tool button counts as showing its caption.
    auto *tool = qobject_cast<QToolButton *>(button);
    // A tool button counts as showing its caption unless it is icon-only and actually has an icon.
    // An icon-only button with a null icon is still measured.
    return !tool || tool->toolButtonStyle() != Qt::ToolButtonIconOnly || tool->icon().isNull();
}

// The room a drop-down list shows its items in.
int itemRoom(QComboBox *combo)
{
    // Only the state and the editable flag are set on the option. The style's edit-field rectangle
    // depends on them, and the arrow and frame are left out of it.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    // The edit field is the part where the current item's text is drawn. Every item is later
    // compared with this one width.
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
}

// A dialog as shown on the screen: it fits the screen, its title fits the frame (beside the
// frame's three buttons), and each label, caption, list item and grid header fits its widget;
// a grid shows all its columns.
void verifyDialogFits(QDialog &dialog)
{
    // The dialog is shown and its layout given four rounds to settle, as settle does for the main
    // window. No resize is made, so the dialog is measured at the size it takes by itself.
    dialog.show();
    for (int pass = 0; pass < 4; ++pass) {
        if (dialog.layout())
            dialog.layout()->activate();
        QApplication::processEvents();
    }
    const QString name = dialog.windowTitle();
    // Only the size is compared with the screen, not the position. A dialog placed partly off
    // screen but small enough passes.
    QVERIFY2(dialog.width() <= screen.width() && dialog.height() <= screen.height(), qPrintable(name));
    // The title is estimated in the dialog's own font made bold, plus 32 px for each of the
    // frame's three buttons. For example, a 300 px title needs a dialog at least 396 px wide.
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    const int title = QFontMetrics(titleFont).horizontalAdvance(name) + 3 * 32;
    QVERIFY2(dialog.width() >= title,
             qPrintable(QStringLiteral("title \"%1\": %2 px of %3").arg(name).arg(dialog.width()).arg(title)));
    // A failing QVERIFY2 here returns from the lambda only, so verifyDialogFits goes on to check
    // the remaining widgets. Each cut is reported with the dialog title, the widget's object name,
    // the room and the width needed.
    auto fits = [&](QWidget *widget, const QString &text, int needed, int room) {
        QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1, %2 \"%3\": %4 px of %5")
                                                .arg(name, widget->objectName(), text)
                                                .arg(room)
                                                .arg(needed)));
    };
    // Word-wrapped labels break their text over lines instead of cutting it, so only single-line
    // labels are measured.
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap())
            continue;
        // Mnemonic ampersands are not drawn, so they are removed before the text is measured.
        const QString text = drawn(label->text());
        fits(label, text, label->fontMetrics().horizontalAdvance(text), label->contentsRect().width());
    }
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        const QString text = drawn(button->text());
        if (showsCaption(button))
            fits(button, text, button->fontMetrics().horizontalAdvance(text), captionRoom(button));
    }
    // Every item is compared with the edit field's width, not only the current one, because any
    // item can become the one shown.
    for (QComboBox *combo : dialog.findChildren<QComboBox *>()) {
        if (!combo->isVisible())
            continue;
        const int room = itemRoom(combo);
        for (int i = 0; i < combo->count(); ++i)
            fits(combo, combo->itemText(i), combo->fontMetrics().horizontalAdvance(combo->itemText(i)), room);
    }
    for (QTableView *grid : dialog.findChildren<QTableView *>()) {
        if (!grid->isVisible())
            continue;
        // The header margin is kept on both sides of a section's text, so it is counted twice
        // below.
        QHeaderView *header = grid->horizontalHeader();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        int columns = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const QString text = grid->model()->headerData(c, Qt::Horizontal).toString();
            // For example, a 60 px header text with a 4 px margin needs a section of at least 68
            // px.
            fits(header, text, header->fontMetrics().horizontalAdvance(text) + 2 * margin, header->sectionSize(c));
            // The visible sections are summed and compared with the viewport width. If the sum is
            // larger, some column would only be reached by scrolling.
            columns += header->sectionSize(c);
        }
        fits(grid, QStringLiteral("all columns"), columns, grid->viewport()->width());
        // The grid itself lies whole inside the dialog: its right part is not cut off by the frame.
        for (QWidget *w = grid; w != &dialog; w = w->parentWidget())
            fits(grid, QStringLiteral("right edge in ") + QLatin1String(w->parentWidget()->metaObject()->className()),
                 w->geometry().right(), w->parentWidget()->rect().right());
        // Each cell holds its text.
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            // The same cell check as verifyCellsFit, over every row of the grid's model, but
            // failing through the fits lambda so the dialog name is in the message.
            if (grid->isColumnHidden(c))
                continue;
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                const QModelIndex index = grid->model()->index(r, c);
                fits(grid, index.data().toString(),
                     cellWidth(grid, index), grid->columnWidth(c));
            }
        }
    }
}

// What a screen cuts: each entry names the control, its text and the room it has.
class Cuts {
public:
    // Collects cuts instead of failing at the first one, so one report lists everything a screen
    // cuts. Dialog handlers use this to hand their findings back to the test body. The place name
    // given here prefixes every entry.
    explicit Cuts(QString where) : m_where(std::move(where)) {}
    void check(const QWidget *widget, const QString &text, int needed, int room)
    {
        // Only a text strictly wider than its room is recorded; a text exactly as wide as its room
        // fits.
        if (needed > room)
            m_found << QStringLiteral("%1, %2 \"%3\": %4 px of %5")
                           .arg(m_where, widget->objectName(), text)
                           .arg(room)
                           .arg(needed);
    }
    // For problems found by geometry rather than by measuring a text, such as a widget reaching
    // past its parent.
    void add(const QString &what) { m_found << m_where + QStringLiteral(", ") + what; }
    const QStringList &found() const { return m_found; }

private:
    QString m_where;
    QStringList m_found;
};

// The font a header draws a section in: bold while its row or column is selected, when it
// highlights them.
QFont headerFont(const QHeaderView *header)
{
    // The header's own font is the starting point.
    QFont font = header->font();
    // A header that highlights sections draws the selected row's or column's section in bold.
    // Measuring in bold covers the widest way the text can be drawn.
    if (header->highlightSections())
        font.setBold(true);
    return font;
}

// Whether a widget lies in a scrolled area (a grid's cells, a scroll area's page): such a
// widget may reach past its parent.
bool scrolled(const QWidget *widget)
{
    // The walk starts at the parent, so the widget itself is never tested. A widget counts as
    // scrolled when any ancestor is the viewport of the QAbstractScrollArea above it. For example,
    // an editor in a table's cells has the table's viewport as parent, so it is skipped.
    for (const QWidget *p = widget->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()); area && area->viewport() == p)
            return true;
    return false;
}

// Every control of a screen shown whole: its labels, button captions, list items, spin and date
// texts, and its grids' headers, row numbers and cells fit their widgets; every control lies
// inside its parent and inside the screen.
QStringList cutTexts(QWidget &root, const QString &where)
{
    // All cuts of this screen are collected under one place name.
    Cuts cuts(where);
    // Positions are mapped into the root's coordinates, so the root is taken as lying at the
    // screen's origin and its own placement on the screen is not counted.
    const QRect screenRect(QPoint(0, 0), screen);
    for (QWidget *widget : root.findChildren<QWidget *>()) {
        // Separate top-level windows, widgets inside scrolled areas (which may legally extend past
        // their parent) and zero-size widgets are left out of every geometry check.
        if (!widget->isVisible() || widget->isWindow() || scrolled(widget) || widget->size().isEmpty())
            continue;
        // The widget's rectangle in the root's coordinates. A widget reaching past the 1280 × 1024
        // rectangle is reported.
        const QRect inRoot(widget->mapTo(&root, QPoint(0, 0)), widget->size());
        if (!screenRect.contains(inRoot))
            cuts.add(QStringLiteral("%1 (%2) reaches past the screen")
                         .arg(widget->objectName(), QLatin1String(widget->metaObject()->className())));
        // Direct children of the root are checked only against the screen. Every deeper widget
        // must also lie wholly inside its parent's rectangle, which is compared with its geometry
        // in that parent's coordinates.
        QWidget *parent = widget->parentWidget();
        if (parent && parent != &root && !parent->rect().contains(widget->geometry()))
            cuts.add(QStringLiteral("%1 (%2) is cut by %3")
                         .arg(widget->objectName(), QLatin1String(widget->metaObject()->className()),
                              parent->objectName()));
    }
    // Rich-text labels are skipped because the advance of their markup is not their drawn width.
    // Word-wrapped and scrolled labels are skipped as in the geometry pass.
    for (QLabel *label : root.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap() || scrolled(label) ||
            Qt::mightBeRichText(label->text()))
            continue;
        // QLabel keeps its margin on both sides and an indent on one side. A negative indent is
        // counted as zero. For example, a 200 px contents rectangle with a 2 px margin and no
        // indent leaves 196 px.
        const int room = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
        // Each line of a multi-line label is checked on its own against the same room.
        for (const QString &line : drawn(label->text()).split(QLatin1Char('\n')))
            cuts.check(label, line, label->fontMetrics().horizontalAdvance(line), room);
    }
    for (QAbstractButton *button : root.findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || button->text().isEmpty() || scrolled(button))
            continue;
        // The widest line decides whether the caption fits. The newlines are turned into spaces
        // only for the text that names the cut in the report.
        int advance = 0;
        for (const QString &line : drawn(button->text()).split(QLatin1Char('\n')))
            advance = qMax(advance, button->fontMetrics().horizontalAdvance(line));
        const QString text = drawn(button->text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (showsCaption(button))
            cuts.check(button, text, advance, captionRoom(button));
    }
    // As in verifyDialogFits, each combo box item is compared with the edit field's width, but
    // here through Cuts so all failures are gathered.
    for (QComboBox *combo : root.findChildren<QComboBox *>()) {
        if (!combo->isVisible() || scrolled(combo))
            continue;
        const int room = itemRoom(combo);
        for (int i = 0; i < combo->count(); ++i)
            cuts.check(combo, combo->itemText(i), combo->fontMetrics().horizontalAdvance(combo->itemText(i)), room);
    }
    // A spin box's text is drawn in its inner line edit. A spin box without one has nothing to
    // measure here.
    for (QAbstractSpinBox *spin : root.findChildren<QAbstractSpinBox *>()) {
        auto *edit = spin->findChild<QLineEdit *>();
        if (!spin->isVisible() || !edit || scrolled(spin))
            continue;
        // The line edit keeps two pixels each side of its text, and one for the cursor.
        const QMargins margins = edit->textMargins();
        // For example, a line edit with 100 px of contents and no text margins leaves 100 − 4 − 1
        // = 95 px for the spin box's text.
        const int room = edit->contentsRect().width() - margins.left() - margins.right() - 2 * 2 - 1;
        cuts.check(spin, spin->text(), spin->fontMetrics().horizontalAdvance(spin->text()), room);
    }
    // Line edits inside spin boxes and combo boxes were measured with their owners, so they are
    // skipped here.
    for (QLineEdit *edit : root.findChildren<QLineEdit *>()) {
        if (!edit->isVisible() || scrolled(edit) || qobject_cast<QAbstractSpinBox *>(edit->parentWidget()) ||
            qobject_cast<QComboBox *>(edit->parentWidget()))
            continue;
        // A value the program shows (read-only) is shown whole.
        if (edit->isReadOnly()) {
            // A read-only edit's room is its whole width less its frame on both sides, its text
            // margins, two pixels each side and one for the cursor. For example, 120 px with a 2
            // px frame leaves 120 − 4 − 4 − 1 = 111 px.
            const QMargins margins = edit->textMargins();
            const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
            const int room = edit->width() - 2 * frame - margins.left() - margins.right() - 2 * 2 - 1;
            // The displayed text is measured, so an edit in password mode is measured as it is
            // drawn.
            cuts.check(edit, edit->displayText(), edit->fontMetrics().horizontalAdvance(edit->displayText()), room);
        }
        // An edit is no wider than half the screen: its width follows what it holds.
        if (edit->width() > screen.width() / 2)
            cuts.add(QStringLiteral("%1 is %2 px wide").arg(edit->objectName()).arg(edit->width()));
    }
    // A push button more than twice as wide as its size hint is reported. For example, a button
    // with a 80 px hint is reported once it is wider than 160 px.
    for (QPushButton *button : root.findChildren<QPushButton *>()) {
        // A button is about as wide as its caption (a column of buttons takes its widest).
        if (button->isVisible() && !scrolled(button) && button->width() > 2 * button->sizeHint().width())
            cuts.add(QStringLiteral("%1 is %2 px wide for %3").arg(button->objectName()).arg(button->width()).arg(button->sizeHint().width()));
    }
    // Every edit on a form stands beside its label.
    std::function<QWidget *(QLayoutItem *)> editIn = [&](QLayoutItem *item) -> QWidget * {
        // A std::function is used because the lambda calls itself for nested layouts. It returns
        // the first visible QLineEdit found depth-first in a layout item, or null for an empty
        // item.
        if (!item)
            return nullptr;
        if (auto *edit = qobject_cast<QLineEdit *>(item->widget()); edit && edit->isVisible())
            return edit;
        if (QLayout *inner = item->layout())
            for (int i = 0; i < inner->count(); ++i)
                if (QWidget *found = editIn(inner->itemAt(i)))
                    return found;
        return nullptr;
    };
    // Every row of every form layout under the root is examined, including form layouts nested
    // inside other layouts.
    for (QFormLayout *form : root.findChildren<QFormLayout *>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QWidget *edit = editIn(form->itemAt(row, QFormLayout::FieldRole));
            // The label cell counts only when it holds a QLabel. Any other widget there, or an
            // empty cell, counts as no label.
            auto *label = form->itemAt(row, QFormLayout::LabelRole)
                              ? qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget())
                              : nullptr;
            // A row whose field holds a visible edit needs a label with non-blank text. A field
            // without an edit needs no label.
            if (edit && (!label || label->text().trimmed().isEmpty()))
                cuts.add(QStringLiteral("%1 has no label").arg(edit->objectName()));
        }
    }
    // Grids without a model are skipped because every check below reads the model.
    for (QTableView *grid : root.findChildren<QTableView *>()) {
        if (!grid->isVisible() || scrolled(grid) || !grid->model())
            continue;
        QAbstractItemModel *m = grid->model();
        QHeaderView *header = grid->horizontalHeader();
        // Hidden headers draw nothing, so their texts are not measured.
        if (!header->isHidden()) {
            // Header texts are measured in the font returned by headerFont, which is bold when the
            // header highlights sections.
            const QFontMetrics metrics(headerFont(header));
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int c = 0; c < m->columnCount(); ++c) {
                // Hidden and zero-width columns show no header text to cut.
                if (grid->isColumnHidden(c) || header->sectionSize(c) == 0)
                    continue;
                const QString text = m->headerData(c, Qt::Horizontal).toString();
                cuts.check(header, QStringLiteral("%1: %2").arg(grid->objectName(), text),
                           metrics.horizontalAdvance(text) + 2 * margin, header->sectionSize(c));
            }
        }
        // The vertical header shows row numbers when the model supplies them. A model whose first
        // row header is empty shows nothing to measure.
        QHeaderView *rows = grid->verticalHeader();
        // A grid whose model numbers its rows (a string grid's fixed column stays empty).
        if (!rows->isHidden() && !m->headerData(0, Qt::Vertical).toString().isEmpty()) {
            // The largest row number shown, and never room for less than two digits.
            const QString largest = QString::number(qMax(m->rowCount(), 99));
            const int margin = rows->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, rows);
            // The widest row number, with its margins, is compared with the whole width of the
            // vertical header.
            cuts.check(rows, QStringLiteral("%1: row %2").arg(grid->objectName(), largest),
                       QFontMetrics(headerFont(rows)).horizontalAdvance(largest) + 2 * margin, rows->width());
        }
        // rowAt returns −1 on an empty grid, so the first row is then taken as 0.
        const int first = qMax(0, grid->rowAt(0));
        // The row at the viewport's last pixel is the last one in view. When the rows end above
        // that pixel, rowAt gives −1 and the model's last row is used instead. With no rows, first
        // is 0 and last is −1, so no cell is checked.
        const int last = grid->rowAt(grid->viewport()->height() - 1) < 0 ? m->rowCount() - 1
                                                                          : grid->rowAt(grid->viewport()->height() - 1);
        for (int c = 0; c < m->columnCount(); ++c) {
            // Hidden and zero-width columns draw no cells to cut.
            if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0)
                continue;
            for (int r = first; r <= last; ++r) {
                const QModelIndex index = m->index(r, c);
                // A cell covered by an index widget is drawn by that widget, not by the delegate,
                // so its text is not measured.
                if (grid->indexWidget(index))
                    continue;
                cuts.check(grid, QStringLiteral("%1 column %2: %3")
                                     .arg(grid->objectName(), m->headerData(c, Qt::Horizontal).toString(),
                                          index.data().toString()),
                           cellWidth(grid, index),
                           grid->columnWidth(c));
            }
        }
    }
    // The list is empty when the screen cuts nothing. Callers join it into one failure message.
    return cuts.found();
}

// From the document list, the stored document of this full number.
void openStoredDocument(AppFixture &app, const QString &fullNumber)
{
    // The document list model is searched for the row whose "Dokument" value is the given full
    // number.
    const int row = dm->qDokumenty->findRow(QStringLiteral("Dokument"), fullNumber);
    QVERIFY(row >= 0);
    // Column 1 of that row is made current in the document list grid before the edit command is
    // clicked, so the command acts on that document.
    app.find<QTableView>(QStringLiteral("DBAdvGridListaDok"))->setCurrentIndex(dm->qDokumenty->index(row, 1));
    app.click(QStringLiteral("DocEdit"));
    // The document view mode confirms that the stored document opened before any measurement. A
    // failed check here returns from this helper only.
    QCOMPARE(app.window().ScreenMode, int(smDocumentView));
}

// The screen shown now, at 1280×1024, cuts nothing.
void verifyScreen(TTMSForm3 &w, const char *page)
{
    // verifyScreen settles the window before collecting, so the texts are measured on the laid-out
    // page.
    settle(w);
    const QStringList cuts = cutTexts(w, QString::fromLatin1(page));
    // Every cut of the page appears in the one failure message, one per line.
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QLatin1Char('\n'))));
}

// A dialog handler that lists what the dialog cuts, shown at the size its layout asks for.
DialogRunner::Handler walkDialog(QStringList &found, const QString &where,
                                 const std::function<void(QDialog &)> &then = {})
{
    // found is captured by reference, so the list must outlive the dialog run. The place name and
    // the follow-up are copied. Each run replaces the list's contents rather than adding to them.
    return [&found, where, then](QDialog &d) {
        d.show();
        // Under a window manager the dialog is measured at the size it takes on the screen.
        if (underWindowManager())
            frameOf(d);
        else
            d.resize(d.size().expandedTo(d.sizeHint()));
        // One more round of events applies the resize or the frame before the texts are measured.
        QApplication::processEvents();
        // The dialog is measured with cutTexts, which checks every kind of control, not only what
        // verifyDialogFits checks.
        found = cutTexts(d, where);
        if (then)
            then(d);
        // The follow-up runs before the dialog is hidden, so it can open nested dialogs from the
        // one still shown. Zero is the result code handed back to DialogRunner.
        d.hide();
        return 0;
    };
}

// The window manager's title font, as its configuration names it (openbox: the active window's font).
QFont windowManagerTitleFont()
{
    // Used when the configuration cannot be read: a sans family at 8 points, bold.
    QFont font(QStringLiteral("sans"));
    font.setPointSize(8);
    font.setBold(true);
    // The window manager's system-wide configuration file names the fonts of its title bars.
    QFile file(QStringLiteral("/etc/xdg/openbox/rc.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return font;
    QXmlStreamReader xml(&file);
    // Set at each font element from its place attribute and cleared at that element's end. Only
    // the children of the active window's font change the result.
    bool activeWindow = false;
    while (!xml.atEnd()) {
        // readElementText below consumes a child element through its end tag, so the next readNext
        // continues after that child.
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"font") {
            activeWindow = xml.attributes().value(QStringLiteral("place")) == u"ActiveWindow";
        } else if (xml.isEndElement() && xml.name() == u"font") {
            activeWindow = false;
        } else if (activeWindow && xml.isStartElement()) {
            const QString field = xml.name().toString();
            const QString value = xml.readElementText().trimmed();
            // Name sets the family and size the point size. Any weight other than "bold" makes the
            // font regular. Elements with other names are read and ignored.
            if (field == u"name")
                font.setFamily(value);
            else if (field == u"size")
                font.setPointSize(value.toInt());
            else if (field == u"weight")
                font.setBold(value == u"bold");
        }
    }
    // A later matching font element overrides fields set by an earlier one.
    return font;
}

// What the window manager's title bar cuts of a window's title as the window is shown; empty
// when the title is whole. The bar holds the window's icon and three buttons beside the title,
// each about as wide as the bar is high.
QString titleCut(QWidget &window)
{
    // The margins come from frameOf, which waits for the window manager to put its frame around
    // the window.
    const QMargins frame = frameOf(window);
    // Without a frame the title cannot be measured, so the missing frame is itself reported as a
    // cut and fails the test.
    if (frame.top() <= 0)
        return QStringLiteral("\"%1\": no frame").arg(window.windowTitle());
    // A window resized as it was shown: its size as the window system settled it.
    QDeadlineTimer deadline(2000);
    // A window still narrower than its own minimum has not taken its final size yet. This waits up
    // to 2 s, polling every 20 ms, for the window system to apply it.
    while (window.width() < window.minimumWidth() && !deadline.hasExpired())
        QTest::qWait(20);
    // The icon and three buttons are each taken as square, as wide as the title bar is high. For
    // example, a 400 px wide window with a 24 px title bar leaves 304 px for the title.
    const int room = window.width() - 4 * frame.top();
    // The title is measured in the title bar font read from the window manager's configuration,
    // not in the dialog's own font.
    const int needed = QFontMetrics(windowManagerTitleFont()).horizontalAdvance(window.windowTitle());
    if (needed <= room)
        return {};
    return QStringLiteral("title \"%1\": %2 px of %3").arg(window.windowTitle()).arg(room).arg(needed);
}

// A dialog handler that notes what the frame cuts of the dialog's title, as the dialog shows
// itself, then runs `then` and closes it.
DialogRunner::Handler titleHandler(QStringList &cuts, const std::function<void(QDialog &)> &then = {})
{
    // cuts is captured by reference and only added to, so one list can gather the title cuts of
    // many nested dialogs.
    return [&cuts, then](QDialog &d) {
        d.show();
        // An empty result means the title is whole, so only real cuts are recorded.
        if (const QString cut = titleCut(d); !cut.isEmpty())
            cuts << cut;
        if (then)
            then(d);
        // The dialog is hidden after the follow-up and the handler returns 0 to DialogRunner as
        // the dialog's result.
        d.hide();
        return 0;
    };
}

// A grid shows all its columns without a scroll.
void verifyAllColumnsShown(QTableView *grid)
{
    // The main window is settled first, so the scroll range reflects the final column widths.
    settle(*TMSForm3);
    // A horizontal scroll bar with maximum 0 has no range, so every column is fully in the
    // viewport.
    QVERIFY2(grid->horizontalScrollBar()->maximum() == 0,
             qPrintable(QStringLiteral("%1 scrolls by %2 px").arg(grid->objectName()).arg(grid->horizontalScrollBar()->maximum())));
}
} // namespace

// Each test starts its own AppFixture with embedded settings, so no state carries over between
// tests except globals such as TMSForm3 and dm.
class WindowFitTest : public QObject {
    Q_OBJECT
private slots:
    // Every size computation compares against screen. If the platform's available area differed,
    // the checks would measure against a screen the window does not have.
    void initTestCase() { QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), screen); }

    // Walks the main window through its pages in order: start, signed in, each list tab, new
    // document and both pickers, a stored document, configuration and information. Each page is
    // checked against the screen's client room. ScreenMode is compared after every navigation, so
    // a measurement is never taken on the wrong page.
    void everyPageFitsTheScreen()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        // One good, one employee and one receipt of five units. The receipt's full number is used
        // later to open it as a stored document.
        const int goods = store.goods({.code = QStringLiteral("M-1"), .name = QStringLiteral("Młotek"),
                                       .ean = QStringLiteral("5901234123457")});
        const int employee = store.employee({.code = QStringLiteral("P1"), .firstName = QStringLiteral("Jan"),
                                             .surname = QStringLiteral("Kowalski")});
        const auto doc = store.document({.type = dtDPZ, .employeeId = employee, .lines = {{.goodsId = goods, .quantity = 5}}});
        TTMSForm3 &w = app.window();
        verifyFits(w, "start");
        app.signInAdmin();
        verifyFits(w, "signed in");
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        QCOMPARE(w.ScreenMode, int(smGoodsList));
        verifyFits(w, "goods list");
        w.pgMainTabClick(w.pgMain->indexOf(w.pgPracownicy));
        QCOMPARE(w.ScreenMode, int(smEmployeeList));
        verifyFits(w, "employee list");
        w.pgMainTabClick(w.pgMain->indexOf(w.pgDokumenty));
        QCOMPARE(w.ScreenMode, int(smDocumentList));
        verifyFits(w, "document list");
        // On the document list, each filter control's right edge, mapped into window coordinates,
        // must lie within the window.
        for (const char *control : {"DocFiltr", "DocFiltrWylacz", "chbDokPracownika", "cbDokListaPrac"}) {
            QWidget *c = app.find<QWidget>(QString::fromLatin1(control));
            QVERIFY2(c->mapTo(&w, QPoint(c->width(), 0)).x() <= w.width(), control);
        }
        app.click(QStringLiteral("DocNowyDWT"));
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        verifyFits(w, "new document");
        app.click(QStringLiteral("DocTwrDodaj"));
        QCOMPARE(w.ScreenMode, int(smPickGoodsForNewDocument));
        verifyFits(w, "goods picker");
        // Going back from the goods picker returns to the new document, so the employee picker is
        // opened from the same document.
        w.router().back();
        app.click(QStringLiteral("DocPracDodaj"));
        QCOMPARE(w.ScreenMode, int(smPickEmployee));
        verifyFits(w, "employee picker");
        w.router().back();
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        // Cancelling the new document returns to the document list, where the stored document is
        // then looked up.
        app.click(QStringLiteral("DocTwrAnuluj"));
        QCOMPARE(w.ScreenMode, int(smDocumentList));
        openStoredDocument(app, doc.fullNumber);
        verifyFits(w, "stored document");
        w.Image2Click();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
        QCOMPARE(w.ScreenMode, int(smGeneralSettings));
        verifyFits(w, "general configuration");
        w.pgMainTabClick(w.pgMain->indexOf(w.pgLogowanie));
        app.click(QStringLiteral("Informacje"));
        verifyFits(w, "information");
    }

    // Every sheet of the window, as an administrator sees it with a dozen goods on the list.
    void mainScreensShowTheirTextsWhole()
    {
        // Fills the store so lists, grids and texts are at realistic extremes, then checks each
        // main screen with cutTexts. The stock-taking dialogs and the lending screen of a level-3
        // user are checked at the end.
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        StoreBuilder::Document receipt{.type = dtDPZ};
        // More rows than the grid shows (a scroll bar beside them), a long code and prices in thousands.
        for (int i = 1; i <= 40; ++i) {
            const QString code = i == 12 ? QStringLiteral("KLUCZ-DYNAMOMETRYCZNY-12") : QStringLiteral("MLT-%1").arg(i);
            const int goods = store.goods({.code = code, .name = QStringLiteral("Młotek %1").arg(i),
                                           .ean = QStringLiteral("59012341234%1").arg(i, 2, 10, QLatin1Char('0')),
                                           .rack = i, .shelf = 2, .column = 3, .minimum = 1, .maximum = 20,
                                           .price = 1999.99 * i});
            receipt.lines << StoreBuilder::Line{.goodsId = goods, .quantity = 10 * i};
        }
        store.document(receipt);
        const int employee = store.employee({.code = QStringLiteral("P1"), .firstName = QStringLiteral("Małgorzata"),
                                             .surname = QStringLiteral("Wiśniewska-Konopnicka"),
                                             .position = QStringLiteral("Magazynier")});
        // An issue of two units to the employee, whose full number opens the stored document
        // screen.
        const auto issue = store.document({.type = dtDWT, .employeeId = employee, .lines = {{.goodsId = 1, .quantity = 2}}});
        // A second user at level 3, who is signed in at the end to check the lending screen.
        store.user(QStringLiteral("LEND"), QStringLiteral("l"), 3, QStringLiteral("Nowak"), QStringLiteral("Anna"));
        app.signInAdmin();
        TTMSForm3 &w = app.window();

        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        auto *goodsGrid = app.find<QTableView>(QStringLiteral("DBAdvGrid1"));
        // fetchAll loads every row, so the count of 40 confirms the whole list is in the model.
        dm->qTowary->fetchAll();
        QCOMPARE(dm->qTowary->rowCount(), 40);
        // The last row, column 3, is made current before the goods list is checked.
        goodsGrid->setCurrentIndex(dm->qTowary->index(39, 3));
        verifyScreen(w, "goods list");
        verifyAllColumnsShown(goodsGrid);
        app.click(QStringLiteral("TowarEdytuj"));
        verifyScreen(w, "goods card");
        app.click(QStringLiteral("Image6"));
        app.click(QStringLiteral("TowarHistoria"));
        QCOMPARE(w.ScreenMode, int(smGoodsHistory));
        app.click(QStringLiteral("sCheckBox7"));
        verifyScreen(w, "goods history");
        w.router().back();

        w.pgMainTabClick(w.pgMain->indexOf(w.pgDokumenty));
        verifyScreen(w, "document list");
        app.click(QStringLiteral("DocNowyDWT"));
        verifyScreen(w, "new document");
        app.click(QStringLiteral("DocTwrAnuluj"));
        openStoredDocument(app, issue.fullNumber);
        verifyScreen(w, "stored document");
        w.Image2Click();
        // The ERP receipt sheet with the log of one document imported.
        erpfixture::createErp(app.data().ADConnection2);
        app.click(QStringLiteral("DocDodajzRW"));
        auto *number = app.find<QLineEdit>(QStringLiteral("Edit11"));
        // Return in the number field runs the import. An empty message log shows it ran without a
        // warning or error before the sheet is measured.
        number->setText(QStringLiteral("RW-11/10/WB"));
        QTest::keyClick(number, Qt::Key_Return);
        QVERIFY(app.messages.records.isEmpty());
        verifyScreen(w, "ERP receipts");
        app.click(QStringLiteral("btnPowrot"));
        QCOMPARE(w.ScreenMode, int(smDocumentList));

        w.pgMainTabClick(w.pgMain->indexOf(w.pgPracownicy));
        verifyScreen(w, "employee list");
        app.click(QStringLiteral("PracownikEdytuj"));
        verifyScreen(w, "employee editor");

        w.pgMainTabClick(w.pgMain->indexOf(w.pgAnalizy));
        QCOMPARE(w.ScreenMode, int(smAnalyses));
        verifyScreen(w, "analyses");
        // The analysis list's index is set from akStockValue, and running it must yield rows, so
        // the grid is measured with data in it.
        app.find<QComboBox>(QStringLiteral("cbAnalizy"))->setCurrentIndex(akStockValue);
        app.click(QStringLiteral("AnalRun"));
        QVERIFY(dm->ADQuery9->rowCount() > 0);
        verifyScreen(w, "analysis shown");

        w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
        verifyScreen(w, "general configuration");
        app.click(QStringLiteral("AdvGlowButton22"));
        QCOMPARE(w.ScreenMode, int(smPrintSettings));
        verifyScreen(w, "printout configuration");

        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        // A sheet with lines of goods in the store and a bar code of none.
        db::SchemaBuilder(app.database()).createStockTakingTables();
        const int sheet = StockTakingSheets::createSheet(app.database(), Clock::today().year(), 12, 4,
                                                         QStringLiteral("ADMIN")).id;
        QList<CollectorReading> readings;
        // Readings for items 1, 12 and 40 with quantities 1000, 12000 and 40000, plus one reading
        // whose EAN matches no good.
        for (const int i : {1, 12, 40})
            readings.append({.line = i, .ean = QStringLiteral("59012341234%1").arg(i, 2, 10, QLatin1Char('0')),
                             .quantity = 1000 * i});
        readings.append({.line = 41, .ean = QStringLiteral("5909999999999"), .quantity = 1});
        // The import must succeed before the sheet is opened, so the editor shows its lines.
        QCOMPARE(StockTakingSheets::importReadings(app.database(), sheet, readings, QStringLiteral("ADMIN")),
                 StockTakingSheets::ImportOutcome::Imported);
        QStringList sheetCuts, editorCuts;
        // The outer handler measures the sheet list, makes the new sheet's row current and queues
        // the editor's handler before clicking edit. The editor is then measured by walkDialog and
        // then by verifyDialogFits.
        DialogRunner::pushHandler(walkDialog(sheetCuts, QStringLiteral("stock-taking sheets"), [&](QDialog &d) {
            d.findChild<QTableView *>(QStringLiteral("DBAdvGrid1"))
                ->setCurrentIndex(dm->ADQInw->index(dm->ADQInw->findRow(QStringLiteral("ark_Id"), sheet), 4));
            DialogRunner::pushHandler(walkDialog(editorCuts, QStringLiteral("stock-taking sheet"), verifyDialogFits));
            d.findChild<QPushButton *>(QStringLiteral("btnEdytujArkusz"))->click();
        }));
        app.click(QStringLiteral("TowarInwent"));
        // No handler left over shows that both the sheet list and the sheet editor were opened and
        // handled.
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
        QVERIFY2(sheetCuts.isEmpty(), qPrintable(sheetCuts.join(QLatin1Char('\n'))));
        // Four sheet lines are expected, one per imported reading.
        QCOMPARE(dm->ADQPozArk->rowCount(), 4);
        QVERIFY2(editorCuts.isEmpty(), qPrintable(editorCuts.join(QLatin1Char('\n'))));

        app.signOut();
        // The level-3 user lands on TabSheet25 of PageControl1, which is then measured.
        app.signIn(QStringLiteral("LEND"), QStringLiteral("l"));
        QCOMPARE(app.find<QStackedWidget>(QStringLiteral("PageControl1"))->currentWidget(), app.find<QWidget>(QStringLiteral("TabSheet25")));
        verifyScreen(w, "lending");
    }

    void heightAndConfigurationCaptions()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        TTMSForm3 &w = app.window();
        // The window is never lower than 920 pixels, and that still fits the screen.
        QCOMPARE(w.minimumHeight(), 920);
        // Asking for 700 px is clamped to the minimum, so the height stays 920.
        w.resize(w.width(), 700);
        QCOMPARE(w.height(), 920);
        app.signInAdmin();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
        // The configuration group box titles are compared exactly before the page is measured.
        QCOMPARE(app.find<QGroupBox>(QStringLiteral("AdvGroupBox1"))->title(), QStringLiteral("BAZA MSSQL"));
        QCOMPARE(app.find<QGroupBox>(QStringLiteral("AdvGroupBox2"))->title(), QStringLiteral("BAZA MSSQL ERP XL"));
        verifyFits(w, "general configuration");
    }

    void ribbonButtonsHoldTheirCaptions()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        // Each ribbon page in turn is made current and its tool buttons checked against their own
        // size hints.
        for (QWidget *page : {w.pgTowary, w.pgDokumenty, w.pgPracownicy}) {
            w.pgMainTabClick(w.pgMain->indexOf(page));
            verifyRibbonCaptions(w);
        }
        // The button is looked up before its page is shown, then must be visible and wide enough
        // for its caption once the goods page is settled.
        auto *excel = app.find<QToolButton>(QStringLiteral("TowarExcel"));
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        settle(w);
        QVERIFY(excel->isVisible());
        QVERIFY(excel->width() >= excel->fontMetrics().horizontalAdvance(excel->text()));
        // A caption set later widens its button too.
        w.pgMainTabClick(w.pgMain->indexOf(w.pgDokumenty));
        // A new document changes the ribbon's captions, so the ribbon is checked again after the
        // change.
        app.click(QStringLiteral("DocNowyDPZ"));
        verifyRibbonCaptions(w);
    }

    void goodsCellsHoldTheirTexts()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        // A long code with a small price and a long name with a large price test the widest values
        // of both text and number columns.
        const int key = store.goods({.code = QStringLiteral("KLUCZ-DYNAMOMETRYCZNY-1"), .name = QStringLiteral("Klucz"),
                                     .ean = QStringLiteral("5901234123457"), .price = 449.0});
        const int drill = store.goods({.code = QStringLiteral("W-2"),
                                       .name = QStringLiteral("Wiertarka udarowa z zestawem wierteł do betonu i stali"),
                                       .ean = QStringLiteral("5909990000015"), .price = 12345.5});
        store.document({.type = dtDPZ, .lines = {{.goodsId = key, .quantity = 1}, {.goodsId = drill, .quantity = 1}}});
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        // Only the two goods just added are on the list.
        QCOMPARE(dm->qTowary->rowCount(), 2);
        verifyCellsFit(app.find<QTableView>(QStringLiteral("DBAdvGrid1")));
    }

    void connectionDialogsShowTheirTextsWhole_data()
    {
        // One row for each connection dialog: the program's database and the ERP database.
        QTest::addColumn<bool>("erp");
        QTest::newRow("program database") << false;
        QTest::newRow("ERP database") << true;
    }
    void connectionDialogsShowTheirTextsWhole()
    {
        QFETCH(bool, erp);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
        // shown is set only when the dialog opened has the expected title for its row, so a wrong
        // dialog fails the test.
        bool shown = false;
        DialogRunner::pushHandler([&](QDialog &d) {
            verifyDialogFits(d);
            shown = d.windowTitle() == (erp ? QStringLiteral("Konfiguracja połączenia z bazą Comarch ERP XL")
                                            : QStringLiteral("Konfiguracja połączenia z bazą"));
            d.hide();
            return 0;
        });
        app.click(erp ? QStringLiteral("btnKonfSQLERP") : QStringLiteral("btnKonfSQL"));
        // The handler must have run, and DialogRunner must have no handler left over.
        QVERIFY(shown);
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
    }

    void userDialogsShowTheirTextsWhole()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder(app.database())
            .user(QStringLiteral("MAGAZYN"), QStringLiteral("x"), 3, QStringLiteral("Wiśniewska-Konopnicka"),
                  QStringLiteral("Małgorzata"));
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
        QStringList shown;
        // The editor handler returns 2 as the dialog's result after measuring the dialog and
        // recording its title.
        auto editor = [&](QDialog &d) {
            verifyDialogFits(d);
            shown << d.windowTitle();
            d.hide();
            return 2;
        };
        // The list handler measures the account list, makes the MAGAZYN row current and opens its
        // editor. It then opens the add dialog. The two queued editor handlers serve these two
        // dialogs.
        DialogRunner::pushHandler([&](QDialog &d) {
            auto &list = static_cast<TfrmUserConfig &>(d);
            verifyDialogFits(list);
            shown << list.windowTitle();
            const int row = app.data().qUsers->findRow(QStringLiteral("Kod"), QStringLiteral("MAGAZYN"));
            list.DBAdvGrid2->setCurrentIndex(app.data().qUsers->index(row, 1));
            list.AdvGlowButton7->click();
            list.AdvGlowButton4->click();
            list.hide();
            return 0;
        });
        DialogRunner::pushHandler(editor);
        DialogRunner::pushHandler(editor);
        app.click(QStringLiteral("btnUserConfig"));
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
        // The titles in the order shown: the list, the edit dialog named by the account code, then
        // the add dialog.
        QCOMPARE(shown, QStringList({QStringLiteral("Konfiguracja użytkowników"), QStringLiteral("Edycja uzytkownika MAGAZYN"),
                                     QStringLiteral("Dodawanie nowego uzytkownika")}));
    }

    // After an add, an edit or a removal the account list shows the columns it opened with, the
    // level number hidden, each column holding its header and cells, and the dialog widens to them.
    void userListFitsAfterEachChange_data()
    {
        // One row each for adding, editing and removing an account.
        QTest::addColumn<QString>("change");
        QTest::newRow("add") << QStringLiteral("add");
        QTest::newRow("edit") << QStringLiteral("edit");
        QTest::newRow("delete") << QStringLiteral("delete");
    }
    void userListFitsAfterEachChange()
    {
        QFETCH(QString, change);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // A level-2 account to edit or remove.
        StoreBuilder(app.database()).user(QStringLiteral("MAGAZYN"), QStringLiteral("x"), 2);
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
        // The access text expected on the list after an add or an edit. The long surname widens
        // the name column.
        const QString lending = QStringLiteral("Moduł uproszczonej Lomvary");
        const QString longName = QStringLiteral("Wiśniewska-Konopnicka-Żółkiewska");
        // Measures the list, records which columns are hidden, makes the change, then checks that
        // the hidden columns are the same and the list still fits.
        auto inList = [&](TfrmUserConfig &list) {
            verifyDialogFits(list);
            QTableView *grid = list.DBAdvGrid2;
            auto hiddenColumns = [grid] {
                QStringList hidden;
                for (int c = 0; c < grid->model()->columnCount(); ++c)
                    if (grid->isColumnHidden(c))
                        hidden << grid->model()->headerData(c, Qt::Horizontal).toString();
                return hidden;
            };
            const QStringList hiddenOnOpening = hiddenColumns();
            // Only the Poziom column is hidden when the list opens.
            QCOMPARE(hiddenOnOpening, QStringList{QStringLiteral("Poziom")});
            if (change == QLatin1String("delete")) {
                const int row = app.data().qUsers->findRow(QStringLiteral("Kod"), QStringLiteral("MAGAZYN"));
                grid->setCurrentIndex(app.data().qUsers->index(row, 1));
                // The confirmation asked before a removal is answered with yes in advance. That
                // one message is counted at the end.
                app.messages.answer(IdYes);
                list.AdvGlowButton8->click();
            } else {
                // The editor handler fills the fields (code and first name only when adding), sets
                // the long surname and the access index 3, and confirms. It returns the editor's
                // own result.
                DialogRunner::pushHandler([&](QDialog &e) {
                    auto &editor = static_cast<TfrmDodaj &>(e);
                    if (change == QLatin1String("add")) {
                        editor.edtKod->setText(QStringLiteral("WYDAWKA"));
                        editor.edtImie->setText(QStringLiteral("Małgorzata"));
                    }
                    editor.edtNazwisko->setText(longName);
                    editor.cbDostep->setCurrentIndex(3);
                    editor.btnDodaj->click();
                    return editor.result();
                });
                if (change == QLatin1String("edit")) {
                    const int row = app.data().qUsers->findRow(QStringLiteral("Kod"), QStringLiteral("MAGAZYN"));
                    grid->setCurrentIndex(app.data().qUsers->index(row, 1));
                    list.AdvGlowButton7->click();
                } else {
                    list.AdvGlowButton4->click();
                }
                // After an add or an edit, some row of the user list shows the access text.
                QCOMPARE(app.data().qUsers->findRow(QStringLiteral("Dostęp"), lending) >= 0, true);
            }
            // The change must not show or hide any column compared with the opening state.
            QCOMPARE(hiddenColumns(), hiddenOnOpening);
            verifyDialogFits(list);
        };
        DialogRunner::pushHandler([&](QDialog &d) {
            inList(static_cast<TfrmUserConfig &>(d));
            d.hide();
            return 0;
        });
        app.click(QStringLiteral("btnUserConfig"));
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
        // Exactly one message (the removal's confirmation) is expected on delete, and none
        // otherwise. Any others are listed in the failure.
        QVERIFY2(app.messages.records.size() == (change == QLatin1String("delete") ? 1 : 0),
                 qPrintable(app.messages.texts().join(QLatin1Char('|'))));
    }

    // A category added with a longer name than the list held: the grid widens to its columns as on
    // opening, and each column holds its texts.
    void categoryGridFitsAfterAnAdd()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // One short category so the grid opens with narrow columns.
        app.database().exec(QStringLiteral("INSERT INTO Kategorie (kat_Kod, kat_Nazwa, kat_Aktywna) VALUES ('K', 'Klucze', 1)"));
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
        auto *grid = app.find<QTableView>(QStringLiteral("DBAdvGrid4"));
        // The grid shows all its columns before the add, so the later check measures the widening
        // alone.
        verifyAllColumnsShown(grid);
        DialogRunner::pushHandler([&](QDialog &d) {
            auto &dialog = static_cast<TfrmDodajKat &>(d);
            // A code and a name longer than any the list held, and active.
            dialog.edtKod->setText(QStringLiteral("ELEKTRONARZĘDZIA AKUMULATOROWE"));
            dialog.edtNazwa->setText(QStringLiteral("Elektronarzędzia akumulatorowe z ładowarkami"));
            dialog.chbAktywna->setChecked(true);
            dialog.AdvGlowButton3->click();
            return dialog.result();
        });
        app.click(QStringLiteral("AdvGlowButton3"));
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
        // The grid must hold both categories before it is measured again.
        QCOMPARE(grid->model()->rowCount(), 2);
        verifyAllColumnsShown(grid);
        verifyCellsFit(grid);
        verifyScreen(w, "general configuration after a category added");
    }

    void categoryDialogShowsItsTextsWhole()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // A category with long code and name, the one row both dialogs are opened on.
        app.database().exec(QStringLiteral("INSERT INTO Kategorie (kat_Kod, kat_Nazwa, kat_Aktywna) VALUES (:k, :n, 1)"),
                            {{QStringLiteral(":k"), QStringLiteral("ELEKTRONARZĘDZIA")},
                             {QStringLiteral(":n"), QStringLiteral("Elektronarzędzia akumulatorowe")}});
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
        QStringList shown;
        // The add command and the edit command each open a dialog. Each is measured and its title
        // recorded, and each handler returns 2.
        for (const char *button : {"AdvGlowButton3", "AdvGlowButton2"}) {
            DialogRunner::pushHandler([&](QDialog &d) {
                verifyDialogFits(d);
                shown << d.windowTitle();
                d.hide();
                return 2;
            });
            // The first category is made current before each command, so the edit dialog opens on
            // it.
            app.find<QTableView>(QStringLiteral("DBAdvGrid4"))->setCurrentIndex(app.data().qKat->index(0, 1));
            app.click(QString::fromLatin1(button));
        }
        // The edit dialog's title names the current category's code.
        QCOMPARE(shown, QStringList({QStringLiteral("Dodawanie kategorii"), QStringLiteral("Edycja kategorii ELEKTRONARZĘDZIA")}));
    }

    // The goods picker of a take-back for an employee shows the employee's holding in a column
    // at least as wide as its header.
    void takeBackPickerHoldsItsHeaders()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        const int goods = store.goods({.code = QStringLiteral("M-1"), .name = QStringLiteral("Młotek"),
                                       .ean = QStringLiteral("5901234123457")});
        const int employee = store.employee({.code = QStringLiteral("P1"), .firstName = QStringLiteral("Jan"),
                                             .surname = QStringLiteral("Kowalski")});
        // Five units received, then two issued to the employee, so the employee holds some of the
        // good.
        store.document({.type = dtDPZ, .lines = {{.goodsId = goods, .quantity = 5}}});
        store.document({.type = dtDWT, .employeeId = employee, .lines = {{.goodsId = goods, .quantity = 2}}});
        openDocuments(app);
        TTMSForm3 &w = app.window();
        app.click(QStringLiteral("DocNowyDPT"));
        // The take-back is tied to the employee before the goods picker is opened.
        pickEmployee(app, employee);
        app.click(QStringLiteral("DocTwrDodaj"));
        QCOMPARE(w.ScreenMode, int(smPickGoodsForNewDocument));
        // The picker lists only the one good.
        QCOMPARE(dm->qTowary->rowCount(), 1);
        verifyScreen(w, "take-back goods picker");
    }

    // The collector panel of a new document shows each reading's EAN whole.
    void collectorPanelShowsItsCodesWhole()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        // One line per good: its EAN, a fixed suffix and CRLF, written to the file the folder
        // device reads.
        QByteArray readings;
        for (int i = 1; i <= 3; ++i) {
            const QString ean = QStringLiteral("590123412345%1").arg(i);
            store.goods({.code = QStringLiteral("M-%1").arg(i), .name = QStringLiteral("Młotek %1").arg(i), .ean = ean});
            readings += ean.toLatin1() + ".2\r\n";
        }
        const QString folder = app.path(QStringLiteral("urzadzenie"));
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/odczyty.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(readings);
        file.close();
        // The device lives on the stack. The window's pointer to it is cleared before the test
        // ends.
        FolderCollectorDevice device(folder);
        TTMSForm3 &w = app.window();
        w.setCollectorDevice(&device);
        openDocuments(app);
        app.click(QStringLiteral("DocNowyDWT"));
        // sBitBtn14 must show the collector panel, and its grid must list the three readings
        // before measuring.
        app.click(QStringLiteral("sBitBtn14"));
        QVERIFY(app.find<QWidget>(QStringLiteral("pnDodajZKolekt"))->isVisible());
        QCOMPARE(app.find<QTableView>(QStringLiteral("DBAdvGrid7"))->model()->rowCount(), 3);
        verifyScreen(w, "collector panel");
        w.setCollectorDevice(nullptr);
    }

    // The sheet editor shows the sheet's opening time as the sheet list does.
    void sheetEditorShowsTheOpeningTimeAsTheList()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        db::SchemaBuilder(app.database()).createStockTakingTables();
        const int sheet = StockTakingSheets::createSheet(app.database(), Clock::today().year(), 3, 1,
                                                         QStringLiteral("ADMIN")).id;
        // The opening time is set with seconds, so the comparison shows how both screens format
        // it.
        app.database().exec(QStringLiteral("UPDATE ArkuszeInw SET ark_CzasOtw = :t WHERE ark_Id = :id"),
                            {{QStringLiteral(":t"), app.database().dateTimeValue(QDateTime(QDate(2026, 12, 15), QTime(3, 58, 43)))},
                             {QStringLiteral(":id"), sheet}});
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        QString listed, edited;
        DialogRunner::pushHandler([&](QDialog &d) {
            auto *grid = d.findChild<QTableView *>(QStringLiteral("DBAdvGrid1"));
            const int row = dm->ADQInw->findRow(QStringLiteral("ark_Id"), sheet);
            // The opening-time column is found by its field name in the query's record.
            const QModelIndex opened = dm->ADQInw->index(row, dm->ADQInw->record().indexOf(QStringLiteral("Czas otwarcia")));
            auto *delegate = qobject_cast<QStyledItemDelegate *>(grid->itemDelegateForIndex(opened));
            // The listed text is what the grid's delegate would display for that value in the
            // grid's locale.
            listed = delegate->displayText(opened.data(), grid->locale());
            grid->setCurrentIndex(opened);
            // The editor handler only reads the label text and returns 2 without measuring
            // anything.
            DialogRunner::pushHandler([&](QDialog &editor) {
                edited = editor.findChild<QLabel *>(QStringLiteral("lblCzasOtwarcia"))->text();
                return 2;
            });
            d.findChild<QPushButton *>(QStringLiteral("btnEdytujArkusz"))->click();
            return 0;
        });
        app.click(QStringLiteral("TowarInwent"));
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
        // The list shows day, month, year, hours and minutes, with the seconds dropped. The editor
        // must show the same string.
        QCOMPARE(listed, QStringLiteral("15.12.2026 03:58"));
        QCOMPARE(edited, listed);
    }

    // The configuration page's category grid shows several rows, with at most one scroll bar.
    void categoryGridShowsItsRows()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // Twelve categories, more than the grid shows at once.
        for (int i = 1; i <= 12; ++i)
            app.database().exec(QStringLiteral("INSERT INTO Kategorie (kat_Kod, kat_Nazwa, kat_Aktywna) VALUES (:k, :n, 1)"),
                                {{QStringLiteral(":k"), QStringLiteral("KATEGORIA-%1").arg(i)},
                                 {QStringLiteral(":n"), QStringLiteral("Elektronarzędzia akumulatorowe %1").arg(i)}});
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
        settle(w);
        auto *grid = app.find<QTableView>(QStringLiteral("DBAdvGrid4"));
        QCOMPARE(grid->model()->rowCount(), 12);
        // Rows estimated from the viewport height and the default row height. For example, 160 px
        // with 30 px rows gives 5.
        const int rows = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
        QVERIFY2(rows >= 5, qPrintable(QStringLiteral("%1 rows shown").arg(rows)));
        // One scroll bar is allowed, but not both.
        QVERIFY2(!grid->horizontalScrollBar()->isVisible() || !grid->verticalScrollBar()->isVisible(), "two scroll bars");
        verifyScreen(w, "general configuration with categories");
    }

    // Under a window manager: every dialog and message box is wide enough for its title in the
    // frame's title bar.
    void windowTitlesAreWholeInTheFrame()
    {
        // Title bars exist only under a window manager, so the test is skipped without one.
        if (!underWindowManager())
            QSKIP("needs a window manager (under_window_manager.sh)");
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // A user, a category and a stock-taking sheet, so the dialogs that edit them have
        // something to open on.
        StoreBuilder store(app.database());
        store.user(QStringLiteral("KASA"), QStringLiteral("x"), 3, QStringLiteral("Nowak"), QStringLiteral("Anna"));
        app.database().exec(QStringLiteral("INSERT INTO Kategorie (kat_Kod, kat_Nazwa, kat_Aktywna) VALUES ('K1', 'Klucze', 1)"));
        db::SchemaBuilder(app.database()).createStockTakingTables();
        StockTakingSheets::createSheet(app.database(), Clock::today().year(), 3, 1, QStringLiteral("ADMIN"));
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        QStringList cuts;

        // Message boxes with the program's captions, each with the shortest text and no icon.
        const QStringList captions = {applicationTitle(), QStringLiteral("Zamykanie programu"),
                                      QStringLiteral("Brak uprawnień."), QStringLiteral("Dokument"),
                                      QStringLiteral("Zapis danych"), QStringLiteral("Anulowanie dodawania dokumentu"),
                                      QStringLiteral("Potwierdź usunięcie użytkownika"), QStringLiteral("Uwaga!"),
                                      QStringLiteral("Warning"), QStringLiteral("Error"), QStringLiteral("Information")};
        // Each box gets the shortest text and no icon, so its width comes from the frame's needs
        // and not from its contents.
        for (const QString &caption : captions) {
            // The box is owned by the unique_ptr and parented to the main window.
            std::unique_ptr<QMessageBox> box(
                MessageService::makeBox({MsgKind::Box, QStringLiteral("OK"), caption, MsgButtons::Ok, MsgIcon::None}, &w));
            box->show();
            if (const QString cut = titleCut(*box); !cut.isEmpty())
                cuts << QStringLiteral("message box ") + cut;
            box->hide();
        }

        // The dialogs, each opened by its command.
        w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
        // Each connection dialog is opened by its command with a handler that only records title
        // cuts.
        for (const char *button : {"btnKonfSQL", "btnKonfSQLERP"}) {
            DialogRunner::pushHandler(titleHandler(cuts));
            app.click(QString::fromLatin1(button));
        }
        // The user list's handler opens the edit dialog of the first account and the add dialog,
        // each with its own title handler queued before its click.
        DialogRunner::pushHandler(titleHandler(cuts, [&](QDialog &d) {
            auto &list = static_cast<TfrmUserConfig &>(d);
            list.DBAdvGrid2->setCurrentIndex(app.data().qUsers->index(0, 1));
            DialogRunner::pushHandler(titleHandler(cuts));
            list.AdvGlowButton7->click();
            DialogRunner::pushHandler(titleHandler(cuts));
            list.AdvGlowButton4->click();
        }));
        app.click(QStringLiteral("btnUserConfig"));
        // The first category is made current so the edit command opens on it.
        app.find<QTableView>(QStringLiteral("DBAdvGrid4"))->setCurrentIndex(app.data().qKat->index(0, 1));
        for (const char *button : {"AdvGlowButton3", "AdvGlowButton2"}) {
            DialogRunner::pushHandler(titleHandler(cuts));
            app.click(QString::fromLatin1(button));
        }
        DialogRunner::pushHandler(titleHandler(cuts));
        // The password-change dialog opened from the configuration page.
        app.click(QStringLiteral("btnZmienHaslo"));
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        // The sheet list's handler opens the new-sheet dialog, then makes the first sheet current
        // and opens its editor. A title handler is queued before each click.
        DialogRunner::pushHandler(titleHandler(cuts, [&](QDialog &d) {
            DialogRunner::pushHandler(titleHandler(cuts));
            d.findChild<QPushButton *>(QStringLiteral("btnNowyArkusz"))->click();
            d.findChild<QTableView *>(QStringLiteral("DBAdvGrid1"))->setCurrentIndex(dm->ADQInw->index(0, 1));
            DialogRunner::pushHandler(titleHandler(cuts));
            d.findChild<QPushButton *>(QStringLiteral("btnEdytujArkusz"))->click();
        }));
        app.click(QStringLiteral("TowarInwent"));
        // Every queued handler must have run before the preview and bar-code window are opened.
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
        // The print preview and the bar-code window.
        DialogRunner::pushHandler(titleHandler(cuts));
        // The preview paints nothing. Only its window and title are measured, by the handler
        // queued just before it.
        previewPainted([](QPainter &, const QRectF &) {}, PrintJob{}, QStringLiteral("podglad"), &w);
        // The window created here is shown and its title measured directly, without a DialogRunner
        // handler.
        createBarcodeWindow(&w);
        Form2->show();
        if (const QString cut = titleCut(*Form2); !cut.isEmpty())
            cuts << cut;
        Form2->hide();
        // The preview's handler must have run.
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
        QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QLatin1Char('\n'))));
    }

    void titlesAreTheProgramsOwn()
    {
        // The current name is kept so it can be restored after the display-name check.
        const QString name = QApplication::applicationName();
        setUpApplication();
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Lomvara by TLV"));
        // No display name of its own: the platform adds none to the window titles.
        QApplication::setApplicationName(QStringLiteral("inna nazwa"));
        // Without a display name of its own set, the display name follows the application name, so
        // the platform adds nothing else to window titles.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("inna nazwa"));
        // The application name is put back before the fixture starts.
        QApplication::setApplicationName(name);

        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // The title is compared exactly, spacing included.
        QCOMPARE(app.window().windowTitle(), QStringLiteral("Lomvara by TLV -  wer. 1.6.1.0"));
    }
};

// The offscreen platform's own screen is the 1280×1024 one that the windows are fitted to.
// Under a window manager the X display is that screen already.
LOMVARA_TEST_ENTRY(QApplication, WindowFitTest,
                   if (!underWindowManager())
                       qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" LOMVARA_FIXTURES_DIR "/screen_1280x1024.json");
                   , setUpApplication();)
#include "tst_window_fit.moc"
