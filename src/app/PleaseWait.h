#pragma once

#include <QString>

class QLabel;
class TTMSForm3;

// The main window's one please-wait notice (sPanel32), docked under the title line and
// shared by every list that loads for a while.
QLabel *pleaseWaitNotice(TTMSForm3 &window);
// Shows the notice with this text and paints it before a long statement runs.
void showPleaseWait(TTMSForm3 &window, const QString &text);
