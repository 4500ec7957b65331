#pragma once

#include "stocktaking/CollectorReadingSequence.h"

// Shows the texts of a collector reading in their order, each in its kind of box.
void showCollectorNotices(const CollectorNotices &notices);
