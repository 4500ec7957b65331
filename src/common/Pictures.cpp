/*
 * Loads icons from the compiled-in icon resource, sets up icon-only tool buttons, and draws SVG
 * resources into pixmaps sized for a screen's device pixel ratio.
 */
#include "common/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QToolButton>

// The pictures live in the static core library: register them before the first use.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace Pictures {

QIcon icon(const QString &name)
{
    // The comma expression registers the resources only on the first call, through static
    // initialisation; every later call skips it.
    static const bool registered = (initIconResources(), true);
    Q_UNUSED(registered);
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(name));
}

void setPicture(QToolButton *button, const QString &iconName, const QString &hint)
{
    button->setIcon(icon(iconName));
    button->setIconSize(QSize(22, 22));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
}

QPixmap drawn(const QString &resource, const QSize &size, qreal pixelRatio)
{
    // Sized in physical pixels: a 22×22 picture at ratio 2 is drawn on 44×44 pixels, and
    // setDevicePixelRatio below makes it lay out as 22×22 again.
    QPixmap pixmap(size * pixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

} // namespace Pictures
