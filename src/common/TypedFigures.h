#pragma once

#include <QString>
#include <optional>

// How the program reads a figure a user typed: as the user meant it, or not at all. A text that
// holds anything else (a separator, a letter, a blank inside) is never read as its digits joined.
namespace TypedFigures {

// A whole number: its digits, with a sign in front or not, blanks at its ends allowed; nullopt for
// anything else or for a number past 64 bits.
std::optional<qint64> wholeNumber(const QString &text);
// The same, only when it lies between min and max.
std::optional<qint64> wholeNumber(const QString &text, qint64 min, qint64 max);

// An amount with at most `decimals` places, in whole hundredths (or whatever `decimals` gives):
// the decimal comma, or a point where the text has no comma; the digits before it bare or
// separated every three by a blank (an ordinary one, or the hard one the program shows); a sign
// in front. Nullopt for anything else: a second separator, a place too many, a misplaced blank.
std::optional<qint64> amountUnits(const QString &text, int decimals);

} // namespace TypedFigures
