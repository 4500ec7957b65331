#pragma once

#include <QString>
#include <array>

// EAN-8 and EAN-13 codes: check digit, internal codes and the module pattern of the bars.
// A module pattern has one character per module: "1" a dark digit module, "0" a light module,
// "x" a dark guard module (drawn longer).
namespace Ean {

// Number sets A, B and C of the symbology, dark module "1".
extern const std::array<QString, 10> EanLCodes;
extern const std::array<QString, 10> EanGCodes;
extern const std::array<QString, 10> EanRCodes;
// Sets of the 3rd to 7th digit of an EAN-13 by its leading digit ("A" or "B").
extern const std::array<QString, 10> EanParityPatterns;

// True for a code of 8 or 13 decimal digits.
bool isEanCode(const QString &code);
// Puts the right check digit in the last place of an 8- or 13-digit code; a right code is left as it is.
void EanCheckDigit(QString &code);
// The module pattern of an 8- or 13-digit code (its check digit already right): 67 or 95 modules.
QString pattern(const QString &code);
// The ten-digit item field of an internal code: "1", zeros and the id, or a ten-digit id as it is.
QString itemField(qint64 id);
// The internal EAN-13 code of an item: "20", the item field and the check digit.
QString internalCode(qint64 id);

} // namespace Ean
