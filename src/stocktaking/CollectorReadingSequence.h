#pragma once

#include "common/MessageKinds.h"
#include "stocktaking/CollectorLink.h"
#include "stocktaking/CollectorReadings.h"
#include "stocktaking/CollectorStaging.h"

#include <QDateTime>
#include <QList>
#include <QLockFile>
#include <functional>
#include <memory>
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
// whatever the device does meanwhile, whatever its clock says and wherever the program stops:
// 1. the device's readings file is taken by renaming it on the device (a scan written
//    afterwards starts a new device file); a file taken by an earlier reading that did not
//    end is taken again with it, and the local copies left by a reading that stopped are
//    settled (back on the device, archived when counted, or dropped when the device has them);
// 2. every taken file is copied to a local file of this reading's own and read; the handheld
//    may still be writing a taken file (it may hold it open) until it has started a new file
//    or the file has stayed unchanged for the quiet interval, watched on the program's own
//    clock (the device's file times are never compared with this computer's clock); a last
//    line without its line end counts once the file is quiet (the reading waits a few seconds
//    to see it so), and otherwise waits for a later reading, which the reading says; lines that
//    the file's record shows counted are left out, and a file counted whole is only archived;
// 3. the reader commits its readings and, in the same transaction, the record of what of each
//    taken file it counted (recordCounted);
// 4. each file counted whole leaves the device once it is quiet and unchanged since it was
//    read, and is archived by the reading that removed it.
// Nothing leaves the device before its readings are committed with its record. A reading that
// ends without step 4 puts back on the device what it removed from it.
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
    // Called with true when the reading starts to wait for the handheld, with false when the
    // wait is over: the reader shows its busy notice meanwhile.
    void setWaitNotice(std::function<void(bool waiting)> notice) { m_waitNotice = std::move(notice); }

    // The handheld has not changed a file it may still write for this long: it is done with it.
    static constexpr int quietMs = 5000;
    inline static const QString waitNoticeText = QStringLiteral("Proszę czekać ... Trwa odczyt z kolektora ...");
    inline static const QString stillWrittenText =
        QStringLiteral("Kolektor nadal zapisuje odczyty. Odczyty zapisywane w tej chwili zostaną dodane przy następnym "
                       "odczycie z kolektora.");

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
        qint64 copiedAt = 0;                   // on the program's steady clock
        bool removed = false;                  // this reading removed it from the device
        bool newerFile = false;                // a file was taken after it
        bool quiet = false;                    // seen done: unchanged for the quiet interval, or a newer file
        bool written = false;                  // seen changing since its copy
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
    // What of a copied file may count: every line once the handheld is done with it (watched
    // on the program's clock), else only the lines that have their line end.
    void takeUsable(TakenFile &file);
    // Watches a file that the handheld may still write until it has stayed as copied for the
    // quiet interval since its copy, or the handheld has started a new file: true. False once
    // it changed since its copy (the handheld still writes it).
    bool staysQuiet(TakenFile &file);
    // Settles the local copies that readings which stopped left in the program folder.
    void recoverLeftCopies(const db::Connection &db);
    void recoverCopy(const db::Connection &db, const QString &local, const QString &deviceName);
    // Marks this reading's local copies as in use while it lives; false when it cannot.
    bool lockCopies();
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
    std::function<void(bool)> m_waitNotice;
    std::unique_ptr<QLockFile> m_lock;
    bool m_leftWritten = false; // a last line left for a later reading
    bool m_open = false;
};
