/*
 * Gives the screens their shared helpers: a privilege check that tells the user of a refusal, key
 * filters on line edits, a mark-limit check, grid reset, date picker setup and name fields. Both
 * validator classes test each character through passes(), which clamps any code above 0x7f to 0x7f
 * before asking the common key-press checks. Validators are attached with setTextRule, so they sit
 * behind the box's guard, which refuses hidden characters and over-long text before this code
 * runs.
 */
#include "screenkit/ScreenProcedures.h"

#include "common/TextRules.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/DateField.h"
#include "screenkit/Widgets.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>
#include <QValidator>

namespace screenkit {

bool AskPrivilege(const QString &formName, const QString &letter)
{
    // The answer is kept in the shared flag as well as returned, so code reading gblnPrivilegeOK
    // later sees the same outcome.
    common::gblnPrivilegeOK = common::CheckPrivilege(formName, letter);
    if (!common::gblnPrivilegeOK)
        platform::MsgBox(
            common::gstrPrivilegeMessage, platform::MsgButtons::OK, platform::MsgIcon::Information);
    return common::gblnPrivilegeOK;
}

namespace {

bool passes(QChar c, common::KeyFilter filter)
{
    // The key-press checks take a single key code, so a non-ASCII character reaches them as 0x7f
    // and passes only if they take that code.
    const int key = c.unicode() > 0x7f ? 0x7f : c.unicode();
    switch (filter) {
    case common::KeyFilter::Numeric:
        return common::NumericKeyPress(key) != 0;
    case common::KeyFilter::Decimal:
        return common::DecimalKeyPress(key) != 0;
    case common::KeyFilter::Alpha:
        return common::AlphaKeyPress(key) != 0;
    case common::KeyFilter::AlphaNumeric:
        return common::AlphaNumericKeyPress(key) != 0;
    case common::KeyFilter::NoQuotes:
        return c != QLatin1Char('\'') && c != QLatin1Char('"');
    }
    // Reached only for a filter value outside the listed ones, which is refused.
    return false;
}

// Refuses a whole text (typed or pasted) that holds a refused character; a
// free text (a place, a subject, a reason) takes besides the letters of every
// script and the apostrophe in either form, as a person's name does.
class KeyFilterValidator final : public QValidator
{
public:
    KeyFilterValidator(common::KeyFilter filter, bool freeText, QObject *parent)
        : QValidator(parent)
        , m_filter(filter)
        , m_freeText(freeText)
    {
    }
    State validate(QString &input, int &) const override
    {
        // Hidden characters are refused up front, whatever the filter or the free-text flag.
        if (common::HasHiddenCharacter(input))
            return Invalid;
        // Taken as code points so a surrogate pair is one character: a letter beyond 0xFFFF passes
        // only in free text through IsNameCharacter, and otherwise is refused, since passes()
        // takes one UTF-16 unit.
        const QList<uint> characters = input.toUcs4();
        for (const uint c : characters) {
            if (m_freeText && screenkit::IsNameCharacter(c))
                continue;
            if (c > 0xFFFF || !passes(QChar(char16_t(c)), m_filter))
                return Invalid;
        }
        return Acceptable;
    }

private:
    common::KeyFilter m_filter;
    bool m_freeText;
};

// A person's name: the name characters, and what the box's filter takes.
class NameRule final : public QValidator
{
public:
    NameRule(std::optional<common::KeyFilter> filter, QObject *parent)
        : QValidator(parent)
        , m_filter(filter)
    {
    }
    State validate(QString &input, int &) const override
    {
        // Without a filter every text is accepted here; the guard in front still refuses hidden
        // characters and over-long text.
        if (!m_filter)
            return Acceptable;
        const QList<uint> characters = input.toUcs4();
        for (const uint c : characters) {
            if (!screenkit::IsNameCharacter(c)
                && (c > 0xFFFF || !passes(QChar(char16_t(c)), *m_filter)))
                return Invalid;
        }
        return Acceptable;
    }

private:
    std::optional<common::KeyFilter> m_filter;
};

} // namespace

bool PassesKeyFilter(const QString &text, common::KeyFilter filter)
{
    // The key codes of Backspace and Enter are keys, never characters of a
    // text: pasted, they would be stored in it.
    if (common::HasHiddenCharacter(text))
        return false;
    // Iterates UTF-16 units, so each half of a surrogate pair is checked as its own unit.
    for (QChar c : text)
        if (!passes(c, filter))
            return false;
    return true;
}

void InstallKeyFilter(QLineEdit *edit, common::KeyFilter filter)
{
    screenkit::setTextRule(edit, new KeyFilterValidator(filter, false, edit));
}

void InstallTextFilter(QLineEdit *edit, common::KeyFilter filter)
{
    screenkit::setTextRule(edit, new KeyFilterValidator(filter, true, edit));
}

void SelectText(QLineEdit *edit)
{
    edit->setSelection(0, edit->text().size());
}

bool CheckMarkLimit(QLineEdit *edit, int decimals, double maximum, const QString &caption)
{
    // Each cut raises textChanged again, so an over-long fraction is trimmed
    // back one character at a time until it fits.
    const QString text = edit->text();
    const int point = text.indexOf(QLatin1Char('.'));
    // Example with decimals 2: "12.345" has its point at 2 and 6-2-1 = 3 digits after it, so it
    // becomes "12.34"; only one character is cut per call.
    if (point >= 0 && text.size() - point - 1 > decimals) {
        edit->setText(text.left(text.size() - 1));
        edit->setCursorPosition(edit->text().size());
    }
    // Example with maximum 100: "100.5" is refused with the message; the text stays as typed and
    // the focus returns to the box.
    if (common::LeadingNumber(edit->text()) > maximum) {
        platform::MsgBox(
            caption + QStringLiteral(" Should Not Exceed ") + common::PlainNumber(maximum),
            platform::MsgButtons::OK, platform::MsgIcon::Information);
        edit->setCursorPosition(edit->text().size());
        edit->setFocus();
        return true;
    }
    return false;
}

void ResetGrid(QTableWidget *grid)
{
    // Dropping to zero rows first clears every cell, so the one row left is empty.
    grid->setRowCount(0);
    grid->setRowCount(1);
    if (grid->objectName() != QLatin1String("msgSummary"))
        grid->setColumnCount(1);
}

void SetupDatePicker(QDateEdit *picker)
{
    // The C locale makes MMM give English month abbreviations whatever the system locale.
    picker->setLocale(QLocale::c());
    picker->setDisplayFormat(QStringLiteral("dd/MMM/yyyy"));
    picker->setCalendarPopup(true);
    FitDateKeys(picker);
}

bool IsNameCharacter(char32_t c)
{
    if (common::IsHiddenCharacter(c))
        return false;
    return common::IsApostrophe(c) || c == 0x200C || c == 0x200D || QChar::isLetter(c)
        || QChar::isMark(c);
}

QLineEdit *makeNameField(
    const QString &name, int maxLength, QWidget *parent, std::optional<common::KeyFilter> filter)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    // The length is set before the rule so the guard made here takes it over; a later setMaxLength
    // would not reach the guard.
    setTextRule(edit, new NameRule(filter, edit));
    return edit;
}

} // namespace screenkit
