/*
 * Spells numbers in English words with South Asian grouping by working on their digit text.
 * toWords strips a leading minus, splits off two decimal digits as paisa and passes the whole part
 * to wholeWords, which takes three digits, then two per group, from the right. Each group goes
 * through groupWords to hundredsWords, tensWords or digitWord. The public overloads differ only in
 * the pad toWords uses for a zero whole part and after a lone "One"; numeric overloads first turn
 * the value into plain digit text.
 */
#include "NumberWords.h"

#include <QLocale>
#include <QStringView>
#include <cmath>

namespace {

const char *const kDigits[] = {"",     "One", "Two",   "Three", "Four",
                               "Five", "Six", "Seven", "Eight", "Nine"};
const char *const kTeens[] = {"Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                              "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const char *const kTens[] = {"",       "",       "Twenty ",  "Thirty ", "Forty ",
                             "Fifty ", "Sixty ", "Seventy ", "Eighty ", "Ninety "};
// Indexed by group number: 1 is the last three digits, then two digits per group.
const char *const kGroups[] = {"", "", " Thousand ", " Lacs ", " Crores "};
constexpr int kLastGroup = 4;
// Compared with the parsed magnitude; text that does not parse as a number skips this limit.
constexpr double kLimit = 999999999.99;

// Anything that is not a digit counts as 0, so stray characters give no words.
int charValue(QChar c)
{
    const int v = c.digitValue();
    return v < 0 || v > 9 ? 0 : v;
}

QString digitWord(int d)
{
    return d >= 1 && d <= 9 ? QString::fromLatin1(kDigits[d]) : QString();
}

// Words of exactly two characters, e.g. "05" -> "Five", "50" -> "Fifty ".
QString tensWords(QStringView two)
{
    const int first = charValue(two.at(0));
    const int second = charValue(two.at(1));
    if (first == 1)
        return QString::fromLatin1(kTeens[second]);
    return QString::fromLatin1(kTens[first]) + digitWord(second);
}

QString hundredsWords(int value)
{
    if (value == 0)
        return QString();
    // Zero-padded to three so each position is fixed: 7 becomes "007".
    const QString h = QString::number(value).rightJustified(3, QLatin1Char('0'));
    QString words;
    if (h.at(0) != QLatin1Char('0'))
        words = digitWord(charValue(h.at(0))) + QStringLiteral(" Hundred ");
    // With a zero tens digit only the units digit is spoken: "105" gives "One Hundred Five".
    if (h.at(1) != QLatin1Char('0'))
        words += tensWords(QStringView(h).right(2));
    else
        words += digitWord(charValue(h.at(2)));
    return words;
}

QString groupWords(QStringView digits)
{
    bool ok = false;
    // A group that does not parse counts as zero and gives no words.
    int value = digits.toInt(&ok);
    if (!ok)
        value = 0;
    if (value >= 100)
        return hundredsWords(value);
    // For 10 to 99 the last two characters are the digits, even in a three-digit group such as
    // "042".
    if (value >= 10)
        return tensWords(QStringView(digits).right(2));
    return digitWord(value);
}

QString wholeWords(QStringView whole)
{
    QString words;
    // For "1234567": "567" gives "Five Hundred Sixty Seven", "34" gives "Thirty Four" plus "
    // Thousand ", "12" gives "Twelve" plus " Lacs "; digits past the fourth group are dropped.
    for (int group = 1; group <= kLastGroup && !whole.isEmpty(); ++group) {
        const qsizetype len = qMin<qsizetype>(group == 1 ? 3 : 2, whole.size());
        const QString part = groupWords(whole.right(len));
        whole.chop(len);
        // An all-zero group adds no name: "100000" gives "One Lacs " with no " Thousand ".
        if (!part.isEmpty())
            words = part + QString::fromLatin1(kGroups[group]) + words;
    }
    return words;
}

// pad stands in for missing whole words and follows a lone "One".
QString toWords(const QString &number, const QString &pad)
{
    QString text = number.trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    // fabs, so a large negative is refused before the minus sign is handled.
    if (ok && std::fabs(value) > kLimit)
        return QStringLiteral("Digit excced Maximum limit");
    // Recursion on the text after the sign; the limit check runs again on the magnitude.
    if (text.startsWith(QLatin1Char('-')))
        return QStringLiteral("Minus ") + toWords(text.mid(1), pad);

    QString paisa;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        // Two zeros appended so ".5" reads as "50" and "." reads as "00", which gives empty paisa;
        // digits after the second are ignored.
        const QString decimals = text.mid(point + 1) + QStringLiteral("00");
        paisa = tensWords(QStringView(decimals).left(2));
        text = text.left(point).trimmed();
    }

    QString words = wholeWords(text);
    // A zero or empty whole part, as in "0.25", becomes the pad.
    if (words.isEmpty())
        words = pad;
    else if (words == QLatin1String("One"))
        words += pad;

    if (paisa.isEmpty())
        return words;
    // A paisa of "One" is followed by the pad too, as a lone whole "One" is.
    if (paisa == QLatin1String("One"))
        return words + QStringLiteral(" and One") + pad;
    return words + QStringLiteral(" and ") + paisa;
}

// Shortest plain form ("1234.5", "100000"), never an exponent, so the words read the
// digits the caller sees.
QString plainText(double number)
{
    // The 'f' format with shortest precision keeps large values such as 1e6 as "1000000" for the
    // digit walk.
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

} // namespace

QString NumberToText(const QString &number)
{
    return toWords(number, QStringLiteral("  "));
}

QString NumberToText(qint64 number)
{
    return NumberToText(QString::number(number));
}

QString NumberToText(double number)
{
    return NumberToText(plainText(number));
}

QString NumberToTextYear(const QString &number)
{
    return toWords(number, QStringLiteral(" "));
}

QString NumberToTextYear(qint64 number)
{
    return NumberToTextYear(QString::number(number));
}

QString NumberToTextYear(double number)
{
    return NumberToTextYear(plainText(number));
}

QString ReplaceAll(const QString &source, const QString &find, const QString &replacement)
{
    // Returning early leaves source untouched when no replacement could change it.
    if (find.isEmpty() || replacement == find || source.isEmpty())
        return source;
    QString result = source;
    result.replace(find, replacement, Qt::CaseSensitive);
    return result;
}
