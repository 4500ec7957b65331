#include "common/DialogFit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

namespace {

// Room for the frame's icon, its three buttons and the title's margins.
constexpr int frameRoom = 140;

void fitTitle(QWidget &window)
{
    const int layoutWidth = window.layout() ? window.layout()->totalMinimumSize().width() : 0;
    const int least = qMax(layoutWidth, DialogFit::titleWidth(window));
    if (window.minimumWidth() != least)
        window.setMinimumWidth(least);
    if (window.width() < least)
        window.resize(least, window.height());
}

class TitleFit : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::Show)
            fitTitle(*static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

namespace DialogFit {

int titleWidth(const QWidget &window)
{
    QFont font = window.font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + frameRoom;
}

void keepTitleWhole(QWidget *window)
{
    // Once per window: the dialog runner asks again for every dialog it runs.
    const QString name = QStringLiteral("titleFit");
    if (!window->findChild<QObject *>(name, Qt::FindDirectChildrenOnly)) {
        auto *fit = new TitleFit(window);
        fit->setObjectName(name);
        window->installEventFilter(fit);
    }
    fitTitle(*window);
}

void growToContents(QWidget &window)
{
    // A widget that widened tells only its own layout at once; the layouts above it hear of it on
    // a later pass, so all of them count again before the window's least width is taken.
    for (QWidget *child : window.findChildren<QWidget *>()) {
        if (child->layout()) {
            child->layout()->invalidate();
            child->updateGeometry();
        }
    }
    if (window.layout())
        window.layout()->activate();
    fitTitle(window);
    if (!window.isVisible()) {
        window.adjustSize();
        return;
    }
    window.resize(window.size().expandedTo(window.sizeHint()));
}

} // namespace DialogFit
