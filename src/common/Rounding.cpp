/*
 * Rounds decimal numbers by working on their decimal digits rather than on binary doubles, so a
 * half is judged from the digits as written. roundDecimalText splits off the sign, the whole part
 * and the fraction, compares the dropped digits with one half, and carries a one leftward when it
 * rounds up. The public functions choose halves to even or away from zero, and choose the text
 * they start from. FormatMark and ShownMarkHundredths take a hundredths shortcut for non-negative
 * marks of at most two decimals, and otherwise fall back on the same text rounding, so the shown
 * text and the shown value agree.
 */
#include "common/Rounding.h"

#include "common/ExactDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace common {

QString ShortestDecimal(double value)
{
    char buffer[64];
    // Fixed notation without a precision writes the fewest digits that read back as the same
    // double, and never uses an exponent, so the digit walker always gets plain digits: 0.1 gives
    // "0.1".
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

namespace {

// Every rounding passes here, so no pattern is compiled for this test.
bool hasNonZeroDigit(QStringView text)
{
    return std::any_of(text.begin(), text.end(),
        [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
}

// Returns text that is not an optional sign, digits and at most one point trimmed but not rounded.
// Empty text rounds as zero.
QString roundDecimalText(const QString &decimalText, int places, bool halvesAway)
{
    QString text = decimalText.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        // The sign is only remembered, so that a result that rounds to zero can drop it at the
        // end.
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    const int point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    for (QChar c : whole + fraction)
        if (!c.isDigit())
            return decimalText.trimmed();

    // With no more digits than places there is nothing to drop: "2.5" to two places is padded to
    // "2.50".
    if (fraction.size() <= places) {
        fraction = fraction.leftJustified(places, QLatin1Char('0'));
    } else {
        const QString kept = fraction.left(places);
        const QString rest = fraction.mid(places);
        // Compare the dropped digits with one half: above, exactly, or below.
        int cmp;
        if (rest.at(0) > QLatin1Char('5'))
            cmp = 1;
        else if (rest.at(0) < QLatin1Char('5'))
            cmp = -1;
        else
            cmp = hasNonZeroDigit(QStringView(rest).mid(1)) ? 1 : 0;

        // Whole and kept digits are joined so that a carry can cross the point. With places 0, the
        // last digit is the units digit.
        QString digits = whole + kept;
        const int lastDigit = digits.at(digits.size() - 1).digitValue();
        // For "2.665" to two places the rest is "5", so cmp is 0 and the last digit is 6 (even):
        // it stays 2.66. For "2.675" the last digit is 7 (odd), so it goes up to 2.68. With
        // halvesAway, every exact half goes up.
        const bool up = cmp > 0 || (cmp == 0 && (halvesAway || (lastDigit % 2) == 1));
        if (up) {
            int i = digits.size() - 1;
            while (i >= 0) {
                if (digits.at(i) == QLatin1Char('9')) {
                    digits[i] = QLatin1Char('0');
                    --i;
                } else {
                    digits[i] = QChar(digits.at(i).unicode() + 1);
                    break;
                }
            }
            // Every digit was a 9: "9.96" to one place turns "99" into "00", and the prepended 1
            // gives "100", which splits as "10.0".
            if (i < 0)
                digits.prepend(QLatin1Char('1'));
        }
        // The carry can only lengthen the whole part, so the fraction is always the last `places`
        // digits.
        whole = digits.left(digits.size() - places);
        fraction = digits.right(places);
    }
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    QString out = whole;
    if (places > 0)
        out += QLatin1Char('.') + fraction;
    // "-0.001" to two places gives "0.00", not "-0.00".
    const bool isZero = !hasNonZeroDigit(out);
    if (negative && !isZero)
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace

QString RoundHalfEvenText(const QString &decimalText, int places)
{
    return roundDecimalText(decimalText, places, false);
}

QString FormatFixed(double value, int places)
{
    // Exact halves go away from zero here: 2.125 gives "2.125" and then "2.13".
    return roundDecimalText(ShortestDecimal(value), places, true);
}

double RoundHalfEven(double value, int places)
{
    // NaN and infinities come back unchanged.
    if (!std::isfinite(value))
        return value;
    char buffer[64];
    // Shortest form that reads back as the same double, e.g. 2.675 not 2.67499...
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // The shortest general form can be scientific, which the digit walker would return unrounded,
    // so that case is rewritten in fixed notation.
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E')))
        text = ShortestDecimal(value);
    return RoundHalfEvenText(text, places).toDouble();
}

QString FormatMark(double value, bool fractionMarks, bool roundedMarks)
{
    // A mark of at most two decimals (every mark typed in) is written from
    // its hundredths, without going through its decimal text: lists of a
    // whole class write thousands of them.
    if (value >= 0 && value < 1e12) {
        // Only when dividing the count by 100 gives the value back does the value have at most two
        // decimals. The upper bound keeps the count well inside qint64.
        const qint64 hundredths = ToHundredths(value);
        if (double(hundredths) / 100 == value)
            return fractionMarks && !roundedMarks
                ? ScaledText(hundredths, 2)
                : ScaledText(DivideRounded(hundredths, 100, HalfRule::ToEven), 0);
    }
    if (fractionMarks && !roundedMarks)
        return RoundHalfEvenText(ShortestDecimal(value), 2);
    return RoundHalfEvenText(ShortestDecimal(value), 0);
}

qint64 ShownMarkHundredths(double value, bool fractionMarks, bool roundedMarks)
{
    // The same choice as FormatMark makes between whole numbers and two decimals.
    const bool whole = !fractionMarks || roundedMarks;
    if (value >= 0 && value < 1e12) {
        const qint64 hundredths = ToHundredths(value);
        if (double(hundredths) / 100 == value)
            return whole ? DivideRounded(hundredths, 100, HalfRule::ToEven) * 100 : hundredths;
    }
    // A value of more decimals is worth what its text says: whole, or with
    // exactly two decimals.
    QString text = FormatMark(value, fractionMarks, roundedMarks);
    // A whole text such as "18" is worth 1800. A two-decimal text such as "17.63" loses its point
    // and becomes 1763.
    if (whole)
        return text.toLongLong() * 100;
    return text.remove(QLatin1Char('.')).toLongLong();
}

} // namespace common
