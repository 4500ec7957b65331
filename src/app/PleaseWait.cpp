/*
 * Creates the shared please-wait label the first time it is asked for, then reuses it and paints
 * it at once.
 */
#include "app/PleaseWait.h"

#include "app/MainWindow.h"

#include <QLabel>
#include <QVBoxLayout>

QLabel *pleaseWaitNotice(TTMSForm3 &w)
{
    // Found by object name, so later calls reuse the one label.
    auto *panel = w.findChild<QLabel *>(QStringLiteral("sPanel32"));
    if (!panel) {
        panel = new QLabel(w.centralWidget());
        panel->setObjectName(QStringLiteral("sPanel32"));
        panel->setAlignment(Qt::AlignCenter);
        panel->setMinimumHeight(40);
        panel->hide();
        // If the central layout is not a column, the label stays an undocked child; if TopPanel is
        // not in it, indexOf gives -1 and the notice goes first.
        if (auto *column = qobject_cast<QVBoxLayout *>(w.centralWidget()->layout()))
            column->insertWidget(column->indexOf(w.TopPanel) + 1, panel);
    }
    return panel;
}

void showPleaseWait(TTMSForm3 &w, const QString &text)
{
    QLabel *panel = pleaseWaitNotice(w);
    panel->setText(text);
    panel->show();
    // Painted now, because the long statement that follows blocks the event loop.
    panel->repaint();
}
