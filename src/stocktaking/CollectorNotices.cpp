#include "stocktaking/CollectorNotices.h"

#include "common/MessageService.h"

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
