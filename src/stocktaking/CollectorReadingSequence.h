#pragma once

#include "common/MessageKinds.h"
#include "stocktaking/CollectorLink.h"
#include "stocktaking/CollectorReadings.h"
#include "stocktaking/CollectorStaging.h"

#include <QDateTime>
#include <QList>
#include <optional>
#include <utility>

namespace db {
class Connection;
}

// A text of a reading for the user. A box has its caption and icon (the connection failure); a
// failure is for the application's standard error box (an archive that cannot take a file);
// any other text is a simple message.
struct CollectorNotice {
    enum class Kind { Message, Box, Failure };
    Kind kind = Kind::Message;
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::None;

    bool operator==(const CollectorNotice &other) const = default;
};
// The texts of a step of the reading, in the order they arose: the reader shows them all.
using CollectorNotices = QList<CollectorNotice>;

// The reading of the collector shared by its imports, so that each scan counts exactly once
// whatever the device does meanwhile and wherever the program stops:
// 1. the device's readings file is taken by renaming it on the device (a scan written
//    afterwards starts a new device file); a file taken by an earlier reading that did not
//    end is taken again with it;
// 2. every taken file is copied to a local file of this reading's own and read; the handheld
//    may still be writing a taken file (it may hold it open) until it has started a new file
//    or the file has not changed for five seconds: such a file stays on the device, and a last
//    line without its line end is not a reading while it may be written on; it counts once the
//    file is no longer written and has left the device unchanged (it is removed then, when
//    nothing was written since the copy); lines that its record shows counted are left out,
//    and a file counted whole is only archived;
// 3. the reader commits its readings and, in the same transaction, the record of what of each
//    taken file it counted (recordCounted), whole lines only;
// 4. each file counted whole is removed from the device unless it changed since it was read
//    or may still be written (then its new lines count at a later reading) and archived by the
//    reading that removed it.
// A reading that ends without step 4 puts back on the device what it removed from it.
// The sequence shows nothing itself: each step returns the texts it has for the user.
class CollectorReadingSequence {
public:
    struct ReadOutcome {
        bool ready = false;       // readings to process; the link stays open until finish or close
        CollectorNotices notices; // to show before the readings are processed (when ready: the lines skipped)
    };
    // Steps 1 and 2 on the device given; not ready when the reading stopped (the link is ended).
    [[nodiscard]] ReadOutcome read(CollectorDevice &device, const db::Connection &db, CollectorReadings::Format format);
    // The readings of every taken file, in the order the files were taken.
    const CollectorReadings &readings() const { return m_readings; }
    bool isOpen() const { return m_open; }

    // Step 3, inside the caller's transaction: records as counted the lines of the taken files
    // up to the first `handled` readings (every line when -1). False, with nothing written,
    // when another reading recorded one of the files meanwhile: nothing of this one may land.
    bool recordCounted(const db::Connection &db, int handled = -1);
    // After the caller's transaction landed: what recordCounted wrote is now what counts.
    void committed();
    // Step 4, then the link is ended. A file that cannot be archived stays on the device,
    // recorded, and the next reading archives it: the archive's failure is the last text.
    [[nodiscard]] CollectorNotices finish();
    // Ends the connection; the taken files stay on the device for the next reading. Its texts
    // tell a file that could not be put back.
    [[nodiscard]] CollectorNotices close();

    // Creates the archive folder when missing; throws AppError when it cannot, before a reader
    // commits anything.
    static void prepareArchive() { CollectorLink::makeArchiveFolder(); }

    inline static const QString countedElsewhereText =
        QStringLiteral("Te odczyty z kolektora zostały w międzyczasie pobrane w innym oknie programu. Nic nie dodano.");

private:
    struct TakenFile {
        QString name;                          // on the device
        QString local;                         // this reading's copy; empty once archived or dropped
        QByteArray bytes;                      // as read
        QByteArray usable;                     // what may count: whole lines, all once off the device
        QString digest;                        // SHA-256 of usable, hex
        DeviceFileStamp stamp;                 // what was copied
        bool removed = false;                  // this reading removed it from the device
        bool newerFile = false;                // a file was taken after it
        int lineCount = 0;                     // lines of usable, blank ones too
        std::optional<TakenFileRecord> record; // as the database holds it
        int counted = 0;                       // lines counted by earlier readings
        qsizetype firstReading = 0, endReading = 0;

        bool countedWhole() const { return record && counted >= lineCount && usable.size() == bytes.size(); }
    };

    // Takes the device's readings file; false with a text when it is there but cannot be taken.
    bool takeDeviceFile();
    // Copies a taken file to this reading's own local file and reads it; false with a text
    // when it cannot (the file is skipped when another reading archived it meanwhile).
    bool copyTaken(const QString &name, TakenFile &file, bool &gone);
    // The handheld may still write into the file: it has started no newer file, and the file
    // changed within the last few seconds (by this computer's clock).
    bool writtenOn(const TakenFile &file) const;
    void loadRecord(const db::Connection &db, TakenFile &file) const;
    // Removes a file counted whole from the device (unless this reading did already) and archives
    // it. False when it stays on the device (changed since it was read, or taken elsewhere).
    bool settle(TakenFile &file);
    // Drops the local copy; a file removed from the device and not archived goes back there.
    void release(TakenFile &file);
    // Releases every taken file and ends the connection.
    void end();
    void tell(const QString &text) { m_notices.append({CollectorNotice::Kind::Message, text, {}, MsgIcon::None}); }
    void fail(const QString &text) { m_notices.append({CollectorNotice::Kind::Failure, text, {}, MsgIcon::None}); }
    // A reading stopped by a failure: the link is ended and the failure is its last text.
    ReadOutcome stopped(const QString &failure);
    // The texts gathered since the last step returned.
    CollectorNotices told() { return std::exchange(m_notices, {}); }

    CollectorLink m_link;
    QString m_tag; // names this reading's local copies
    QList<TakenFile> m_files;
    // Records written by recordCounted and not yet known to have landed.
    QList<std::pair<qsizetype, TakenFileRecord>> m_pending;
    CollectorReadings m_readings;
    CollectorNotices m_notices;
    bool m_open = false;
};
