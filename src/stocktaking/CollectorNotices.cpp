/*
 * Shows a collector reading's notices in their order, each through the box its kind calls for, and
 * builds the callback that holds a busy notice while a reading waits for the handheld.
 */
#include "stocktaking/CollectorNotices.h"

#include "frame/Frame.h"
#include "common/MessageService.h"

#include <optional>

void showCollectorNotices(const CollectorNotices &notices)
{
    for (const CollectorNotice &notice : notices) {
        switch (notice.kind) {
        case CollectorNotice::Kind::Box: messageBox(notice.text, notice.caption, MsgButtons::Ok, notice.icon); break;
        case CollectorNotice::Kind::Failure: showStandardError(notice.text); break;
        case CollectorNotice::Kind::Message: showMessage(notice.text); break;
        }
    }
}

std::function<void(bool waiting)> collectorWaitNotice(Frame &frame)
{
    // Held through a shared pointer so every copy of the callback shares one optional; reset
    // destroys the BusyWork it holds.
    auto busy = std::make_shared<std::optional<BusyWork>>();
    return [&frame, busy](bool waiting) {
        // A second true in a row replaces the held BusyWork, since emplace destroys the old one
        // first.
        if (waiting)
            busy->emplace(frame, CollectorReadingSequence::waitNoticeText);
        else
            busy->reset();
    };
}
