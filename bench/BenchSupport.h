#pragma once

// Pieces that the benchmarks share: printed message boxes and the statement run through
// the sqlite3 library directly, to compare the program's own code against.
#include "frame/DataModule.h"
#include "app/MainWindow.h"
#include "common/MessageService.h"
#include "database/Connection.h"
#include "database/SqliteSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace bench {

// Benchmarks run without a display unless a platform is named. Call before QApplication.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The store folder given as the first argument, made the program folder; without it the usage
// line is printed and the benchmark ends.
inline QString storeFolder(int argc, char **argv, const char *moreArguments)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <store folder>%s\n", argv[0], moreArguments);
        std::exit(2);
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    qputenv("LOMVARA_HOME", folder.toUtf8());
    return folder;
}

// A statement prepared on a connection; a statement the engine refuses ends the benchmark.
inline sqlite3_stmt *prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *s = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), text.constData());
        std::exit(1);
    }
    return s;
}

// Binds the named values to a prepared statement: integers as integers, the rest as text.
inline void bindAll(sqlite3_stmt *s, const db::Binds &binds)
{
    for (const auto &[name, value] : binds) {
        const int i = sqlite3_bind_parameter_index(s, name.toUtf8().constData());
        if (i == 0)
            continue;
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(s, i, value.toLongLong());
        else {
            const QByteArray v = value.toString().toUtf8();
            sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
    }
}

// Runs the program's start on the store and waits for the planner's statistics that a first start
// gathers beside the window (measured with them, as the program leaves the store); false, after
// saying so, when the program did not start.
inline bool startProgram(TTMSForm3 &window, const QString &folder)
{
    if (!window.FormCreate() || !dm->ADConnection1.isOpen()) {
        std::fprintf(stderr, "the program did not start on %s\n", qPrintable(folder));
        return false;
    }
    dm->statistics.wait();
    return true;
}

// The window shown at the size the benchmarks measure with.
inline void showWindow(TTMSForm3 &window)
{
    window.resize(1175, 920);
    window.show();
    QApplication::processEvents();
}

// The repetitions of a benchmark: the argument at `index` when given (at least 1), else `fallback`.
inline int repetitions(int argc, char **argv, int index, int fallback = 5)
{
    return argc > index ? std::max(1, std::atoi(argv[index])) : fallback;
}

// The machine's load average (1, 5 and 15 minutes, as /proc/loadavg gives it), printed at a
// benchmark's start and end: the figures between were taken at that load.
inline void printLoad(const char *when)
{
    QFile f(QStringLiteral("/proc/loadavg"));
    const QByteArray load = f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("unknown");
    std::printf("load average at %s: %s\n", when, load.constData());
    std::fflush(stdout);
}

// The median of the values; NaN without any.
inline double median(QList<double> values)
{
    if (values.isEmpty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The times of one measure taken in pairs: each repetition times the program once and every raw
// form once, one after the other, so that a busy moment of the machine falls on one pair. The
// anchor is the raw form with the lowest median; the ratio is the median over the repetitions of
// the program's time divided by the anchor's time of the same repetition.
class PairedTimes {
public:
    explicit PairedTimes(qsizetype forms = 0) : m_raw(forms) {}
    void setForms(qsizetype forms) { m_raw.resize(forms); }
    void addProgram(double ms) { m_program << ms; }
    void addRaw(qsizetype form, double ms) { m_raw[form] << ms; }

    qsizetype pairs() const { return m_program.size(); }
    double program() const { return median(m_program); }
    double raw(qsizetype form) const { return median(m_raw.at(form)); }
    bool timed(qsizetype form) const { return !m_raw.at(form).isEmpty(); }
    // The raw form with the lowest median time; -1 when none was timed.
    qsizetype anchor() const
    {
        qsizetype best = -1;
        for (qsizetype f = 0; f < m_raw.size(); ++f)
            if (timed(f) && (best < 0 || raw(f) < raw(best)))
                best = f;
        return best;
    }
    double anchorTime() const { return anchor() < 0 ? std::nan("") : raw(anchor()); }
    // The median of the per-pair ratios of the program to the form (the anchor when not given).
    double ratio(qsizetype form = -1) const
    {
        if (form < 0)
            form = anchor();
        if (form < 0)
            return std::nan("");
        QList<double> ratios;
        for (qsizetype i = 0; i < std::min(m_program.size(), m_raw.at(form).size()); ++i)
            ratios << m_program.at(i) / m_raw.at(form).at(i);
        return median(ratios);
    }

private:
    QList<double> m_program;
    QList<QList<double>> m_raw;
};

// Message boxes are printed and answered Yes/OK.
class PrintedMessages : public MessageService {
public:
    int show(const MessageRecord &m) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return m.buttons == MsgButtons::Ok ? IdOk : IdYes;
    }
};

// What each benchmark starts with: no display unless a platform is named, the application, the
// store folder and the number of repetitions from its arguments, message boxes printed instead of
// shown, each printed line flushed at once (also when the benchmark is stopped), and the load
// average at the start.
class Run {
public:
    Run(int &argc, char **argv)
        : m_app((useOffscreenPlatform(), argc), argv),
          folder(storeFolder(argc, argv, " [repetitions]")),
          reps(repetitions(argc, argv, 2))
    {
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        setMessageService(&m_printed);
        printLoad("start");
    }
    ~Run() { setMessageService(nullptr); }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

private:
    QApplication m_app;
    PrintedMessages m_printed;

public:
    const QString folder;
    const int reps;
};


// A hash of rows cell by cell (type and value), the same whether the rows come from the program's
// list or from a statement stepped directly: two answers with one hash have the same rows in the
// same order.
class RowHash {
public:
    void add(const QVariant &v)
    {
        QByteArray cell;
        if (v.isNull() || !v.isValid())
            cell = "\\N";
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            cell = 'r' + QByteArray::number(v.toDouble(), 'g', 17);
        else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::ULongLong)
            cell = 'i' + QByteArray::number(v.toLongLong());
        else
            cell = 't' + v.toString().toUtf8();
        for (const char c : cell + '\x1f')
            m_hash = (m_hash ^ quint8(c)) * 1099511628211ULL;
    }
    void endRow()
    {
        m_hash = (m_hash ^ 0x1e) * 1099511628211ULL;
        ++m_rows;
    }
    quint64 value() const { return m_hash; }
    int rows() const { return m_rows; }

private:
    quint64 m_hash = 1469598103934665603ULL;
    int m_rows = 0;
};

// The hash of every row of a model (its edit values, as the export reads them); columns in
// `columns` only when given.
inline RowHash hashOf(const QAbstractItemModel &model, const QList<int> &columns = {}, int rows = -1)
{
    RowHash h;
    for (int r = 0; r < model.rowCount() && (rows < 0 || r < rows); ++r) {
        if (columns.isEmpty())
            for (int c = 0; c < model.columnCount(); ++c)
                h.add(model.data(model.index(r, c), Qt::EditRole));
        else
            for (int c : columns)
                h.add(model.data(model.index(r, c), Qt::EditRole));
        h.endRow();
    }
    return h;
}

// The value of a column of the current row, as the program's list reads it.
inline QVariant columnValue(sqlite3_stmt *s, int c)
{
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(s, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, c));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                          sqlite3_column_bytes(s, c)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c)));
    default: return QVariant();
    }
}

// One statement of a benchmark's anchor: a raw form written out in the benchmark, and its values.
struct RawForm {
    const char *name;
    QString sql;
    db::Binds binds;
    // Timed to the last row too; a form built for its first rows only is timed for those.
    bool toTheEnd = true;
    // Helper threads that the engine may sort with (PRAGMA threads): none unless asked;
    // programThreads: as many as the program's connections have (for the program's own statements).
    int threads = 0;
    static constexpr int programThreads = -1;
    // Timed for the first rows too; a form built for reading every row (whose first rows wait for
    // its last) is timed to the end only.
    bool firstRows = true;
};

// The form, timed to the end only.
inline RawForm forEveryRow(RawForm form)
{
    form.firstRows = false;
    return form;
}

// The helper threads of the raw forms that sort with them.
inline constexpr int helperThreads = 4;

// The same form with the engine's helper threads, named so.
inline RawForm withHelperThreads(const RawForm &form, const char *name)
{
    RawForm threaded = form;
    threaded.name = name;
    threaded.threads = helperThreads;
    return threaded;
}

// The statement run through the sqlite3 library: prepared, bound, stepped for at most
// `rows` rows (all when negative), every column read. Milliseconds.
class Direct {
public:
    explicit Direct(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
            std::exit(1);
        }
        db::configureSqliteConnection(m_db);
        sqlite3_stmt *s = prepare(QStringLiteral("PRAGMA threads"));
        if (sqlite3_step(s) == SQLITE_ROW)
            m_programThreads = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        setThreads(0);
    }
    ~Direct() { sqlite3_close(m_db); }

    // The helper threads that the program's connections sort with.
    int programThreads() const { return m_programThreads; }

    // The form stepped for at most `rows` rows (all when negative), on as many helper threads as it asks for.
    double run(const RawForm &form, int rows) const
    {
        setThreads(form.threads == RawForm::programThreads ? m_programThreads : form.threads);
        const double ms = run(form.sql, form.binds, rows);
        setThreads(0);
        return ms;
    }

    double run(const QString &sql, const db::Binds &binds, int rows, int *count = nullptr) const
    {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt *s = prepare(sql);
        bindAll(s, binds);
        int n = 0;
        volatile qint64 sink = 0;
        while ((rows < 0 || n < rows) && sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0, cols = sqlite3_column_count(s); c < cols; ++c) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER: sink = sink + sqlite3_column_int64(s, c); break;
                case SQLITE_FLOAT: sink = sink + qint64(sqlite3_column_double(s, c)); break;
                case SQLITE_TEXT: sink = sink + sqlite3_column_bytes(s, c) + (sqlite3_column_text(s, c) ? 1 : 0); break;
                default: break;
                }
            }
            ++n;
        }
        sqlite3_finalize(s);
        if (count)
            *count = n;
        return t.nsecsElapsed() / 1e6;
    }

    // The hash of every row of the statement (not timed).
    RowHash hash(const QString &sql, const db::Binds &binds) const
    {
        RowHash h;
        sqlite3_stmt *s = prepare(sql);
        bindAll(s, binds);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0, cols = sqlite3_column_count(s); c < cols; ++c)
                h.add(columnValue(s, c));
            h.endRow();
        }
        sqlite3_finalize(s);
        return h;
    }

    sqlite3_stmt *prepare(const QString &sql) const { return bench::prepare(m_db, sql); }

private:
    void setThreads(int threads) const
    {
        sqlite3_stmt *s = prepare(QStringLiteral("PRAGMA threads = %1").arg(threads));
        sqlite3_step(s);
        sqlite3_finalize(s);
    }

    sqlite3 *m_db = nullptr;
    int m_programThreads = 0;
};

} // namespace bench
