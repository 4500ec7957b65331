#pragma once

#include <QString>

// Document types (dok_typ) with their letters and the sign of their quantities.
enum TDocType : int { dtDPT = 1, dtDWT = 2, dtDPZ = 3, dtDRT = 4, dtDRM = 5 };

// Statuses of document lines (dok_status).
enum TDocStatus : int { docCancelled = -1, docBuffer = 0, docApproved = 1 };

// Pending-edit states of a line (dok_dousuniecia).
enum TLineEditState : int { lesNone = 0, lesDeletedInEdit = 1, lesAddedInEdit = 2 };

namespace DocumentTypes {
// "DPT", "DWT", "DPZ", "DRT", "DRM"; empty for an unknown code.
QString letters(int type);
// Code of the letters, 0 when unknown.
int fromLetters(const QString &letters);
// +1 for types whose quantities are stored as typed, -1 for those stored negated (DWT, DRT);
// DRM carries its own sign (counted minus book) and gives +1.
int sign(int type);
// Entry of the document list's type filter ("DPT - dokument przyjęcia towaru", ...).
QString filterEntry(int type);
// Letter of a status in the lists: "B" buffer, "Z" approved, empty otherwise.
QString statusLetter(int status);
// Full number: letters/number/month/year, number with at least numberDigits digits,
// month with at least two.
QString fullNumber(int type, int number, int month, int year, int numberDigits = 2);
} // namespace DocumentTypes
