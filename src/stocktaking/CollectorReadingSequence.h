#pragma once

#include "stocktaking/CollectorLink.h"
#include "stocktaking/CollectorReadings.h"

// The reading of the collector shared by its imports: connect, copy the readings file, read
// the usable lines (each failure with its message, the connection ended); after the import,
// archive the local copy, delete the device file if unchanged and end the connection.
class CollectorReadingSequence {
public:
    CollectorReadingSequence() = default;
    explicit CollectorReadingSequence(CollectorDevice &device) : m_link(device) {}

    // Steps up to the readings; false when the reading stopped (message shown, link ended).
    bool read(CollectorReadings::Format format);
    const CollectorReadings &readings() const { return m_readings; }
    bool isOpen() const { return m_open; }

    // Moves the local copy into the archive; throws AppError and nothing changes on failure.
    QString archive();
    // Whether the device file is still the one that was read.
    bool deviceFileUnchanged() const { return m_link.unchangedSinceCopy(CollectorLink::deviceFile()); }
    // Deletes the device file only if unchanged since the copy; otherwise it stays, with a message.
    bool removeDeviceFile();
    // Ends the connection.
    void close();

private:
    CollectorLink m_link;
    CollectorReadings m_readings;
    bool m_open = false;
};
