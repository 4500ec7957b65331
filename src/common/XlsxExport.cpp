/*
 * Exports rows to an .xlsx workbook through libxlsxwriter, writing into a hidden, locked temporary
 * file beside the target that is renamed over the target only after the workbook closes without
 * error. write() wraps a model in ModelRows or takes a streaming Rows source. writeFile() removes
 * leftovers of killed exports and makes the TemporaryFile, and writeRows() writes the bold header
 * row, then one sheet row per source row, picking a date, number or text cell from each Column's
 * kind. Library and file failures are thrown as AppError naming the target, and the destructors of
 * Workbook and TemporaryFile close and remove what a throw leaves.
 */
#include "common/XlsxExport.h"

#include "common/AppError.h"
#include "common/FailureText.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace XlsxExport {

QString errorText(int error, int systemError)
{
    const QString words = QString::fromUtf8(lxw_strerror(lxw_error(error)));
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        // An errno of 0 means no system cause was recorded, so the library's words stand alone.
        if (systemError != 0)
            return QStringLiteral("%1 (%2)").arg(words, QString::fromLocal8Bit(std::strerror(systemError)));
        break;
    default: break;
    }
    return words;
}

namespace {

QString failure(const QString &path, const QString &reason)
{
    return QStringLiteral("Nie można zapisać pliku %1.\n%2").arg(QDir::toNativeSeparators(path), explainedFailure(reason));
}

// A QDateTime or QDate is taken as is; any other value is read from its text, and an unreadable
// text gives an invalid QDateTime.
QDateTime dateTimeOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    QString text = v.toString().trimmed();
    // A database text "yyyy-MM-dd hh:mm:ss" has a space at index 10, which becomes 'T' so the ISO
    // parser takes it; the size check makes sure index 10 exists.
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime(0, 0));
    return dt;
}


bool isDate(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime;
}

class Workbook {
public:
    Workbook(const QString &path)
    {
        lxw_workbook_options options{};
        // In libxlsxwriter's constant memory mode rows must be written in increasing order, which
        // writeRows keeps by going strictly from top to bottom.
        options.constant_memory = LXW_TRUE;
        m_path = QFile::encodeName(path);
        m_book = workbook_new_opt(m_path.constData(), &options);
    }
    ~Workbook()
    {
        // Reached when close() was not called because a throw left writeRows; the partial file is
        // then removed by TemporaryFile.
        if (m_book)
            workbook_close(m_book);
    }
    lxw_workbook *book() const { return m_book; }
    lxw_error close()
    {
        lxw_workbook *b = m_book;
        // Cleared before closing so the destructor never closes the book a second time.
        m_book = nullptr;
        return workbook_close(b);
    }

private:
    QByteArray m_path;
    lxw_workbook *m_book = nullptr;
};

// errno is taken as the library leaves it: its own words name no system cause (a full disk).
void check(lxw_error error, const QString &path)
{
    // Read before anything else can change errno.
    const int systemError = errno;
    if (error != LXW_NO_ERROR)
        throw AppError(failure(path, errorText(error, systemError)));
}

class ModelRows : public Rows {
public:
    // The row count is taken once; m_row starts at -1 so the first next() lands on row 0.
    explicit ModelRows(const QAbstractItemModel &model) : m_model(model), m_count(model.rowCount()) {}
    bool next() override { return ++m_row < m_count; }
    QVariant value(int section) const override { return m_model.data(m_model.index(m_row, section), Qt::EditRole); }
    // The model already knows its count, so the rows read so far do not matter.
    qint64 total(qint64) override { return m_count; }

private:
    const QAbstractItemModel &m_model;
    int m_count;
    int m_row = -1;
};

QString tooManyRows(const QString &path, qint64 rows)
{
    return failure(path, QStringLiteral("Arkusz mieści najwyżej %1 wierszy danych, a wynik ma ich %2.").arg(MaxRows).arg(rows));
}

void writeRows(const QString &temp, const QString &target, Rows &source, const QList<Column> &columns)
{
    Workbook workbook(temp);
    if (!workbook.book())
        throw AppError(failure(target, QStringLiteral("Nie można utworzyć pliku.")));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook.book(), nullptr);
    lxw_format *bold = workbook_add_format(workbook.book());
    format_set_bold(bold);
    lxw_format *decimal = workbook_add_format(workbook.book());
    format_set_num_format(decimal, "0.00");
    lxw_format *date = workbook_add_format(workbook.book());
    // The short date of the screens: a date cell stays a date the spreadsheet can reckon with.
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format *dateTime = workbook_add_format(workbook.book());
    format_set_num_format(dateTime, "dd.mm.yyyy hh:mm");

    for (int c = 0; c < columns.size(); ++c) {
        // Header length plus 2, kept between 10 and 60: a 30-character header gives 32, a
        // 3-character one gives 10.
        const double width = std::clamp<double>(columns.at(c).header.size() + 2, 10, 60);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr);
        // The header fills sheet row 0, so data row r goes to sheet row r + 1.
        check(worksheet_write_string(sheet, 0, lxw_col_t(c), columns.at(c).header.toUtf8().constData(), bold), target);
    }
    for (qint64 r = 0; source.next(); ++r) {
        // Checked only after next() has found one more row: when r reaches MaxRows, a row exists
        // that has no sheet row left, and total(r + 1) lets a streaming source count the rest.
        if (r >= MaxRows)
            throw AppError(tooManyRows(target, source.total(r + 1)));
        const auto row = lxw_row_t(r + 1);
        for (int c = 0; c < columns.size(); ++c) {
            const Column &column = columns.at(c);
            const QVariant v = source.value(column.section);
            // Null and invalid values leave the cell empty.
            if (v.isNull() || !v.isValid())
                continue;
            const auto col = lxw_col_t(c);
            lxw_error error = LXW_NO_ERROR;
            // Date forces a date cell even from text; Auto does so only for QDate and QDateTime
            // values.
            if ((column.kind == CellKind::Date || (column.kind == CellKind::Auto && isDate(v)))) {
                const QDateTime dt = dateTimeOf(v);
                if (dt.isValid()) {
                    lxw_datetime cell{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                                      dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
                    // Midnight picks the date-only format, so a QDate, made midnight above, shows
                    // no time.
                    error = worksheet_write_datetime(sheet, row, col, &cell, dt.time() == QTime(0, 0) ? date : dateTime);
                } else {
                    error = worksheet_write_string(sheet, row, col, v.toString().toUtf8().constData(), nullptr);
                }
            } else if (column.kind != CellKind::Text && isNumber(v)) {
                error = worksheet_write_number(sheet, row, col, v.toDouble(),
                                               column.kind == CellKind::Decimal ? decimal : nullptr);
            } else {
                error = worksheet_write_string(sheet, row, col, v.toString().toUtf8().constData(), nullptr);
            }
            check(error, target);
        }
    }
    // Cleared so that check() after closing sees only an errno that closing set.
    errno = 0;
    check(workbook.close(), target);
}

} // namespace

// Only integer and floating types count; a string holding digits is written as text.
bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QList<Column> columnsOf(const QAbstractItemModel &model)
{
    QList<Column> columns;
    for (int c = 0; c < model.columnCount(); ++c)
        columns.push_back({c, model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), CellKind::Auto});
    return columns;
}

QString withXlsxSuffix(const QString &path)
{
    // Case is kept: "a.XLS" becomes "a.XLSx", and "a.csv" becomes "a.csv.xlsx".
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return path;
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return path + QLatin1Char('x');
    return path + QStringLiteral(".xlsx");
}

namespace {

// The temporary file of an export is hidden beside its target: ".<name>.<8 hex digits>.tmp".
bool isTemporaryOf(const QString &entry, const QString &targetName)
{
    // For target "report.xlsx" this matches ".report.xlsx.0a1b2c3d.tmp": exactly eight lowercase
    // hex digits, as TemporaryFile writes them.
    const QString prefix = QLatin1Char('.') + targetName + QLatin1Char('.');
    const QLatin1String suffix(".tmp");
    if (entry.size() != prefix.size() + 8 + suffix.size() || !entry.startsWith(prefix) || !entry.endsWith(suffix))
        return false;
    const QStringView digits = QStringView(entry).mid(prefix.size(), 8);
    return std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

// Whether the open file is the one the name stands for now.
bool isNamed(int fd, const QByteArray &name)
{
    struct stat open{}, named{};
    // lstat is used, so a symbolic link now at the name is not taken for the open file.
    return ::fstat(fd, &open) == 0 && ::lstat(name.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// An export holds a lock on its temporary file until the file is renamed or removed; the lock
// goes with the process, so a file whose lock can be taken was left by an export that was killed
// or crashed, and one still locked is being written by another program instance.
void removeLeftovers(const QFileInfo &target)
{
    QDirIterator entries(target.absolutePath(), QDir::Files | QDir::Hidden);
    while (entries.hasNext()) {
        entries.next();
        if (!isTemporaryOf(entries.fileName(), target.fileName()))
            continue;
        const QByteArray name = QFile::encodeName(entries.filePath());
        // O_NOFOLLOW refuses a symbolic link at the name; a file that cannot be opened is skipped.
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A leftover that cannot be removed stays; it does not stop this export.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && isNamed(fd, name))
            ::unlink(name.constData());
        ::close(fd);
    }
}

// The locked temporary file of one export; removed on destruction unless it was renamed.
class TemporaryFile {
public:
    explicit TemporaryFile(const QFileInfo &target)
    {
        // Up to 16 random names: a name that exists already is retried, and any other open failure
        // throws at once with errno's words.
        for (int attempt = 0; attempt < 16; ++attempt) {
            m_path = target.absoluteDir().filePath(QStringLiteral(".%1.%2.tmp")
                                                       .arg(target.fileName())
                                                       .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            m_name = QFile::encodeName(m_path);
            // O_EXCL makes the call create a new file and never open an existing one.
            m_fd = ::open(m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno == EEXIST)
                continue;
            if (m_fd < 0)
                throw AppError(failure(target.filePath(), QStringLiteral("%1 (%2)").arg(
                                                              QString::fromUtf8(lxw_strerror(LXW_ERROR_CREATING_XLSX_FILE)),
                                                              QString::fromLocal8Bit(std::strerror(errno)))));
            // On a file system without locks the file goes unlocked: no export there can take a
            // lock to find it a leftover either. Unnamed again: taken for a leftover before the lock.
            ::flock(m_fd, LOCK_EX);
            if (isNamed(m_fd, m_name))
                return;
            ::close(m_fd);
            // Reset so that the next attempt, or the throw after the last one, leaves no
            // descriptor behind.
            m_fd = -1;
        }
        throw AppError(failure(target.filePath(), QString::fromUtf8(lxw_strerror(LXW_ERROR_CREATING_XLSX_FILE))));
    }
    ~TemporaryFile()
    {
        // The name is unlinked before the descriptor closes, so the lock is held until the name is
        // gone and no other export can find this file unlocked.
        if (!m_renamed)
            ::unlink(m_name.constData());
        ::close(m_fd);
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    const QString &path() const { return m_path; }
    // Replaces the target in one step; the reason of a failure otherwise.
    std::optional<QString> renameOver(const QFileInfo &target)
    {
        // The temporary file sits in the target's folder, on the same file system, so the POSIX
        // rename replaces the target in one step; on failure errno's words are returned for the
        // caller to throw.
        if (std::rename(m_name.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        m_renamed = true;
        return std::nullopt;
    }

private:
    QString m_path;
    QByteArray m_name;
    int m_fd = -1;
    bool m_renamed = false;
};

// Writes beside the target and renames over it: a failure keeps the old file.
void writeFile(const QString &path, Rows &source, const QList<Column> &columns)
{
    const QFileInfo target(path);
    // A missing folder is reported in its own words before any file is opened.
    if (!target.absoluteDir().exists())
        throw AppError(failure(path, QStringLiteral("Folder nie istnieje.")));
    // Runs before this export's own temporary file exists.
    removeLeftovers(target);
    TemporaryFile temp(target);
    // The workbook is written to the temporary path; the target's path is used only in failure
    // texts.
    writeRows(temp.path(), path, source, columns);
    if (const std::optional<QString> reason = temp.renameOver(target))
        throw AppError(failure(path, *reason));
}

} // namespace

void write(const QString &path, const QAbstractItemModel &model, const QList<Column> &columns)
{
    // The model's count is known in advance, so too many rows fail before any file is touched.
    if (model.rowCount() > MaxRows)
        throw AppError(tooManyRows(path, model.rowCount()));
    ModelRows rows(model);
    writeFile(path, rows, columns);
}

// A streaming source's rows are counted only while they are written, so the row limit is checked
// inside writeRows.
void write(const QString &path, Rows &rows, const QList<Column> &columns) { writeFile(path, rows, columns); }

} // namespace XlsxExport
