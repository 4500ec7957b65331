#pragma once

#include "stocktaking/CollectorReadingSequence.h"

#include <functional>

class Frame;

// Shows the texts of a collector reading in their order, each in its kind of box.
void showCollectorNotices(const CollectorNotices &notices);
// The window's please-wait notice and busy cursor while a reading waits for the handheld.
std::function<void(bool waiting)> collectorWaitNotice(Frame &frame);
