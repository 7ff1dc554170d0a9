/*
 * Integer helpers for values of at most two decimals: they turn doubles into hundredths, divide
 * with a chosen tie rule, and write scaled integers as decimal text. QuotientText multiplies the
 * numerator by 10^places, rounds through DivideRounded and writes the result with ScaledText;
 * PercentText and AverageText only shift hundredths before calling it.
 */
#include "common/ExactDecimal.h"

#include <cmath>

namespace common {

namespace {

qint64 powerOfTen(int places)
{
    qint64 p = 1;
    for (int i = 0; i < places; ++i)
        p *= 10;
    return p;
}

} // namespace

qint64 ToHundredths(double value)
{
    return qint64(std::llround(value * 100));
}

qint64 DivideRounded(qint64 numerator, qint64 denominator, HalfRule rule)
{
    // Flipping both signs keeps the value and leaves a positive denominator, so twice the
    // remainder compares with it directly.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    qint64 quotient = numerator / denominator; // towards zero
    const qint64 remainder = numerator % denominator; // the sign of the numerator
    const qint64 twice = 2 * (remainder < 0 ? -remainder : remainder);
    const qint64 away = numerator < 0 ? -1 : 1;
    // With (43500, 8, AwayFromZero): quotient 5437, remainder 4, twice 8 equals 8, so 5438.
    if (twice > denominator)
        quotient += away;
    else if (twice == denominator
        && (rule == HalfRule::AwayFromZero || quotient % 2 != 0))
        quotient += away;
    return quotient;
}

QString ScaledText(qint64 units, int places)
{
    // Written digit by digit from the right: every mark, total and average
    // of a list passes here.
    char buffer[48];
    char *end = buffer + sizeof buffer;
    char *p = end;
    // Unsigned negation gives the magnitude even of the lowest qint64, whose signed negation
    // overflows.
    quint64 magnitude = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    for (int i = 0; i < places; ++i) {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (places > 0)
        *--p = '.';
    // At least one integer digit is written, so (5, 2) gives "0.05".
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (units < 0)
        *--p = '-';
    return QString::fromLatin1(p, int(end - p));
}

QString PlainText(qint64 hundredths)
{
    if (hundredths % 100 == 0)
        return ScaledText(hundredths / 100, 0);
    if (hundredths % 10 == 0)
        return ScaledText(hundredths / 10, 1);
    return ScaledText(hundredths, 2);
}

QString QuotientText(qint64 numerator, qint64 denominator, int places, HalfRule rule)
{
    return ScaledText(DivideRounded(numerator * powerOfTen(places), denominator, rule), places);
}

QString PercentText(qint64 partHundredths, qint64 wholeHundredths, int places, HalfRule rule)
{
    // (23650, 40000, 2, ToEven): 236500000 / 40000 is 5912.5, a tie on an even 5912.
    return QuotientText(partHundredths * 100, wholeHundredths, places, rule);
}

QString AverageText(qint64 sumHundredths, qint64 count, int places, HalfRule rule)
{
    // (186465, 30, 2): 18646500 / 3000 is 6215.5, away from zero 6216.
    return QuotientText(sumHundredths, count * 100, places, rule);
}

} // namespace common
