#include "database/SqliteSupport.h"

#include <QChar>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <array>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace db {

namespace {

// Sort weight of one character, case folded: its base letter, then its accent; the Polish letters ą ć ę ł ń ó ś ź ż are letters of their own right after every
// other form of their base letter. Other characters weigh their folded code point.
using Weight = long long;

constexpr Weight kAccentSpan = 1024;
constexpr Weight kPolishLetter = 900;

Weight computeWeight(char32_t c)
{
    char32_t folded = QChar::toCaseFolded(c);
    switch (folded) {
    case U'ą': return 'a' * kAccentSpan + kPolishLetter;
    case U'ć': return 'c' * kAccentSpan + kPolishLetter;
    case U'ę': return 'e' * kAccentSpan + kPolishLetter;
    case U'ł': return 'l' * kAccentSpan + kPolishLetter;
    case U'ń': return 'n' * kAccentSpan + kPolishLetter;
    case U'ó': return 'o' * kAccentSpan + kPolishLetter;
    case U'ś': return 's' * kAccentSpan + kPolishLetter;
    case U'ź': return 'z' * kAccentSpan + kPolishLetter;
    case U'ż': return 'z' * kAccentSpan + kPolishLetter + 1;
    default: break;
    }
    if (folded >= 0x80 && QChar::decompositionTag(folded) == QChar::Canonical) {
        const QString parts = QChar::decomposition(folded);
        if (parts.size() >= 2 && parts.at(0).unicode() < 0x80 && parts.at(0).isLetter()) {
            const char32_t base = QChar::toCaseFolded(char32_t(parts.at(0).unicode()));
            const Weight mark = parts.at(1).unicode() >= 0x300 && parts.at(1).unicode() < 0x370
                                    ? parts.at(1).unicode() - 0x300 + 1
                                    : 0x70 + 1;
            return Weight(base) * kAccentSpan + mark;
        }
    }
    return Weight(folded) * kAccentSpan;
}

Weight weight(char32_t c)
{
    // Latin letters are looked up; everything else is computed.
    static const std::array<Weight, 0x250> table = [] {
        std::array<Weight, 0x250> t{};
        for (char32_t i = 0; i < t.size(); ++i)
            t[i] = computeWeight(i);
        return t;
    }();
    return c < table.size() ? table[c] : computeWeight(c);
}

// Next code point of UTF-8 text; malformed bytes stand for themselves.
char32_t nextCodePoint(const unsigned char *&p, const unsigned char *end)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : b & 0x1F;
    if (extra == 0)
        return b;
    while (extra-- > 0 && p < end && (*p & 0xC0) == 0x80)
        c = (c << 6) | (*p++ & 0x3F);
    return c;
}

const unsigned char *withoutTrailingBlanks(const unsigned char *begin, const unsigned char *end)
{
    while (end > begin && end[-1] == ' ')
        --end;
    return end;
}

// Base letter (a Polish letter is a base letter of its own) without the accent.
Weight primary(Weight w)
{
    const Weight accent = w % kAccentSpan;
    return accent >= kPolishLetter ? w : w - accent;
}

// Letters decide first; accents only between texts whose letters are all the same
// ("Ábel" before "Ala", "Ala" before "Ála").
int polishCompare(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    auto *pa = static_cast<const unsigned char *>(a);
    auto *pb = static_cast<const unsigned char *>(b);
    const unsigned char *ea = withoutTrailingBlanks(pa, pa + lengthA);
    const unsigned char *eb = withoutTrailingBlanks(pb, pb + lengthB);
    int accentOrder = 0;
    while (pa < ea && pb < eb) {
        const Weight wa = weight(nextCodePoint(pa, ea));
        const Weight wb = weight(nextCodePoint(pb, eb));
        if (primary(wa) != primary(wb))
            return primary(wa) < primary(wb) ? -1 : 1;
        if (accentOrder == 0 && wa != wb)
            accentOrder = wa < wb ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    return accentOrder;
}

std::vector<Weight> weights(const unsigned char *text)
{
    std::vector<Weight> out;
    if (!text)
        return out;
    const unsigned char *end = text;
    while (*end)
        ++end;
    while (text < end)
        out.push_back(weight(nextCodePoint(text, end)));
    return out;
}

std::vector<char32_t> codePoints(const unsigned char *text)
{
    std::vector<char32_t> out;
    const unsigned char *end = text;
    while (*end)
        ++end;
    while (text < end)
        out.push_back(nextCodePoint(text, end));
    return out;
}

// A LIKE pattern taken apart once per statement: '%', '_', and characters by their weights.
struct LikePattern {
    struct Token {
        enum Kind { Any, One, Char } kind;
        Weight weight;
    };
    std::vector<Token> tokens;
    char32_t escape = 0;
    bool hasEscape = false;

    LikePattern(const std::vector<char32_t> &pattern, char32_t esc, bool withEscape) : escape(esc), hasEscape(withEscape)
    {
        for (size_t i = 0; i < pattern.size(); ++i) {
            const char32_t c = pattern[i];
            if (hasEscape && c == escape && i + 1 < pattern.size())
                tokens.push_back({Token::Char, weight(pattern[++i])});
            else if (c == U'%')
                tokens.push_back({Token::Any, 0});
            else if (c == U'_')
                tokens.push_back({Token::One, 0});
            else
                tokens.push_back({Token::Char, weight(c)});
        }
    }

    // Greedy match with one back-track point at the last '%', case-insensitive by the collation's weights.
    bool matches(const std::vector<Weight> &text) const
    {
        size_t t = 0, p = 0, starP = SIZE_MAX, starT = 0;
        while (t < text.size()) {
            if (p < tokens.size() && tokens[p].kind == Token::Any) {
                starP = p++;
                starT = t;
            } else if (p < tokens.size() && (tokens[p].kind == Token::One || tokens[p].weight == text[t])) {
                ++p;
                ++t;
            } else if (starP != SIZE_MAX) {
                p = starP + 1;
                t = ++starT;
            } else {
                return false;
            }
        }
        while (p < tokens.size() && tokens[p].kind == Token::Any)
            ++p;
        return p == tokens.size();
    }
};

void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // like(pattern, text [, escape]) as SQLite calls it for "text LIKE pattern [ESCAPE e]".
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(context);
    char32_t escape = 0;
    const bool hasEscape = argc == 3;
    if (hasEscape) {
        const std::vector<char32_t> e = codePoints(sqlite3_value_text(argv[2]));
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.front();
    }
    auto *pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(context, 0));
    if (!pattern || pattern->hasEscape != hasEscape || pattern->escape != escape) {
        auto *compiled = new LikePattern(codePoints(sqlite3_value_text(argv[0])), escape, hasEscape);
        sqlite3_set_auxdata(context, 0, compiled, [](void *p) { delete static_cast<LikePattern *>(p); });
        pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(context, 0));
        if (!pattern) {
            // SQLite keeps the compiled pattern only while the pattern is a constant.
            const LikePattern once(codePoints(sqlite3_value_text(argv[0])), escape, hasEscape);
            sqlite3_result_int(context, once.matches(weights(sqlite3_value_text(argv[1]))) ? 1 : 0);
            return;
        }
    }
    sqlite3_result_int(context, pattern->matches(weights(sqlite3_value_text(argv[1]))) ? 1 : 0);
}

} // namespace

void configureSqliteConnection(sqlite3 *handle)
{
    // An unknown double-quoted name is an error, never a string literal.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_exec(handle, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    // A large sort (a whole list, an analysis read to its end) sorts its parts on helper threads.
    const std::string threads = "PRAGMA threads = " + std::to_string(sortHelperThreads());
    sqlite3_exec(handle, threads.c_str(), nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(handle, polishCollationName(), SQLITE_UTF8, nullptr, polishCompare, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
}

const char *polishCollationName() { return "PL"; }

int sortHelperThreads()
{
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, 4);
}

sqlite3 *sqliteHandle(const QSqlDatabase &database)
{
    if (!database.isValid() || !database.isOpen())
        return nullptr;
    const QVariant v = database.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.data());
    return nullptr;
}

void refreshStatistics(const QSqlDatabase &database)
{
    // Inside a transaction the statistics would wait for its end; the caller refreshes after it.
    sqlite3 *handle = sqliteHandle(database);
    if (!handle || !sqlite3_get_autocommit(handle))
        return;
    // A store gets its first statistics from the start-up once it holds document lines; until
    // then there is nothing for the planner to choose between.
    sqlite3_stmt *kept = nullptr;
    const bool hasStatistics =
        sqlite3_prepare_v2(handle, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'", -1, &kept,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(kept) == SQLITE_ROW;
    sqlite3_finalize(kept);
    if (!hasStatistics)
        return;
    sqlite3_busy_timeout(handle, 0);
    sqlite3_exec(handle, "PRAGMA optimize", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(handle, busyTimeoutMs);
}

void reloadStatistics(const QSqlDatabase &database)
{
    sqlite3 *handle = sqliteHandle(database);
    if (!handle || !sqlite3_get_autocommit(handle))
        return;
    // Statements running go on with the plans they have; the next ones are planned anew.
    sqlite3_busy_timeout(handle, 0);
    sqlite3_exec(handle, "ANALYZE sqlite_schema", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(handle, busyTimeoutMs);
}

} // namespace db
