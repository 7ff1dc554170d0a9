#pragma once

#include <QString>

namespace common {

// Rounds halves to even, deciding from the decimal digits: "2.675" to two
// places is 2.68 and "2.665" is 2.66. A double is first written as its
// shortest decimal form, so a value typed as 2.675 rounds as the user expects.
QString RoundHalfEvenText(const QString &decimalText, int places);
double RoundHalfEven(double value, int places);

// A number written with a fixed count of decimals, as a display format
// ("0.00") writes it: exact halves go away from zero (2.125 gives "2.13"),
// unlike the program's Round.
QString FormatFixed(double value, int places);

// Whole number rounding, halves to even (the program's Round(x)).
inline double RoundWhole(double value)
{
    return RoundHalfEven(value, 0);
}

// The shortest decimal text that reads back as the same double.
QString ShortestDecimal(double value);

// Marks and averages as the reports show them: with fractions on and
// rounding off, two decimals ("0.00"); otherwise whole numbers ("0").
QString FormatMark(double value, bool fractionMarks, bool roundedMarks);

// The value of a mark as FormatMark writes it, in hundredths: 17.6 shown
// whole is 1800. Lists that average or compare the marks they show work on
// this value, so that what they say agrees with what they show.
qint64 ShownMarkHundredths(double value, bool fractionMarks, bool roundedMarks);

} // namespace common
