#pragma once

#include <QIcon>
#include <QPixmap>

class QToolButton;

// The program's pictures, kept in its resources.
namespace Pictures {

// An icon of the program's icon set by its name ("document-save").
QIcon icon(const QString &name);
// An icon button: the picture, with its hint as the tool tip and as the name a reader speaks.
void setPicture(QToolButton *button, const QString &iconName, const QString &hint);
// A scalable picture drawn at the size it is shown at, for a screen of this pixel ratio.
QPixmap drawn(const QString &resource, const QSize &size, qreal pixelRatio);

} // namespace Pictures
