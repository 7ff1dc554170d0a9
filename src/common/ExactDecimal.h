#pragma once

#include <QString>
#include <QtGlobal>

// Exact arithmetic on marks. A mark, a maximum mark or a band's threshold
// has at most two decimals, so in hundredths it is a whole number; sums stay
// whole, and an average or a percentage is one integer division whose
// remainder decides the last digit. A binary quotient such as 435 / 800 can
// land a hair below 54.375 and round the wrong way; this cannot.
namespace common {

// How an exact half in the first dropped digit is settled.
enum class HalfRule {
    ToEven, // the program's Round: 57.5 gives 58, 56.5 gives 56
    AwayFromZero, // the "0.00" and "0" display formats: 54.375 gives 54.38
};

// A value of at most two decimals in hundredths: 45.5 gives 4550. The nearest
// hundredth is taken, which is exact for any such value read as a double.
qint64 ToHundredths(double value);

// numerator / denominator as a whole number, the remainder settled by the
// rule. The denominator must not be 0.
qint64 DivideRounded(qint64 numerator, qint64 denominator, HalfRule rule);

// A count of units of 10^-places written with exactly `places` decimals:
// (5438, 2) gives "54.38", (58, 0) gives "58".
QString ScaledText(qint64 units, int places);

// A value in hundredths written without trailing zeros: 35650 gives "356.5",
// 10000 gives "100".
QString PlainText(qint64 hundredths);

// numerator / denominator written with `places` decimals under the rule:
// (435, 8, 2, AwayFromZero) gives "54.38". The denominator must not be 0.
QString QuotientText(qint64 numerator, qint64 denominator, int places, HalfRule rule);

// A part as a percentage of a whole, both in hundredths, with `places`
// decimals: (23650, 40000, 2, ToEven) is 59.125 % and gives "59.12".
QString PercentText(qint64 partHundredths, qint64 wholeHundredths, int places, HalfRule rule);

// The average of `count` values whose sum is given in hundredths, with
// `places` decimals: (186465, 30, 2, AwayFromZero) gives "62.16".
QString AverageText(qint64 sumHundredths, qint64 count, int places, HalfRule rule);

} // namespace common
