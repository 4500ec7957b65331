#pragma once

class QWidget;

// Windows sized to what they show: a dialog is never narrower than its title in the frame.
namespace DialogFit {

// The width a window needs to show its title whole: the title in the frame's bold font, with
// room for the frame's icon and buttons.
int titleWidth(const QWidget &window);
// Keeps the window's minimum width at its layout's and its title's, now and whenever the title
// changes or the window is shown.
void keepTitleWhole(QWidget *window);
// Grows the window to what its layout asks for (after its contents widened).
void growToContents(QWidget &window);

} // namespace DialogFit
