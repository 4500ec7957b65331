#pragma once

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QList>
#include <QRect>

// Watches the program's please-wait notice: what it says each time it is painted, where, and the
// cursor the program shows at that moment (the window must be on screen for painting to happen).
class BusyWatch : public QObject {
public:
    struct Seen {
        QString text;
        QRect geometry;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        bool overridden = false;
    };

    explicit BusyWatch(QLabel *notice) : m_notice(notice) { notice->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_notice && event->type() == QEvent::Paint) {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            seen.append({m_notice->text(), m_notice->geometry(), cursor ? cursor->shape() : Qt::ArrowCursor, cursor != nullptr});
        }
        return false;
    }

    QList<Seen> seen;

private:
    QLabel *m_notice;
};
