#pragma once

#include <QString>
#include <QtGlobal>

// Numbers in English words with the South Asian grouping (hundreds, thousands, lacs,
// crores), as printed on certificates: "Twelve Lacs Thirty Four Thousand Five Hundred Sixty
// Seven". The spacing is part of the result: words such as "Twenty " and "One Hundred "
// keep their trailing space, and certificates are laid out around it.
//
// The text form is the real input: "1234.5" gives "... and Fifty " (the two digits after
// the point are read as a two-digit number). Above 999999999.99 the result is
// "Digit excced Maximum limit". A leading minus sign gives "Minus " and the words of the
// magnitude.
QString NumberToText(const QString &number);
QString NumberToText(qint64 number);
QString NumberToText(double number);
inline QString NumberToText(int number)
{
    return NumberToText(qint64(number));
}

// The same words for a year or day of birth; only the padding differs: zero gives one space
// and "One" one trailing space (NumberToText gives two).
QString NumberToTextYear(const QString &number);
QString NumberToTextYear(qint64 number);
QString NumberToTextYear(double number);
inline QString NumberToTextYear(int number)
{
    return NumberToTextYear(qint64(number));
}

// Every occurrence of find replaced, left to right, case-sensitive. Source comes back
// unchanged when it or find is empty, or when replacement equals find.
QString ReplaceAll(const QString &source, const QString &find, const QString &replacement);
