#pragma once

#include <functional>

class QWidget;

// Runs `handler` on every move of the mouse over `control`, also with no button pressed
// (the control's mouse tracking is switched on for it).
void onMouseMove(QWidget *control, std::function<void()> handler);
