#include "common/DateField.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

namespace common {

namespace {

// QWidget::focusNextPrevChild is protected; a widget's own focus chain is
// what Tab follows in every other box.
struct FocusChain : QWidget
{
    using QWidget::focusNextPrevChild;
};

bool moveFocus(QWidget *from, bool next)
{
    QWidget *parent = from->parentWidget();
    return parent && (parent->*(&FocusChain::focusNextPrevChild))(next);
}

// The month of a three-letter English name in any letter case; 0 for none.
int monthOfName(const QString &name)
{
    for (int m = 1; m <= 12; ++m)
        if (QLocale::c().monthName(m, QLocale::ShortFormat).compare(name, Qt::CaseInsensitive) == 0)
            return m;
    return 0;
}

bool hasCommandModifier(const QKeyEvent *event)
{
    return event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

class DateKeys final : public QObject
{
public:
    DateKeys(QDateEdit *picker, QLineEdit *box)
        : QObject(picker)
        , m_picker(picker)
        , m_box(box)
    {
        picker->installEventFilter(this);
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box) {
            // A click that selected nothing takes the part it fell on (the
            // box keeps a selection made before its release).
            if (event->type() == QEvent::MouseButtonRelease
                && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                endEntry();
                if (!m_box->hasSelectedText())
                    m_picker->setSelectedSection(m_picker->currentSection());
            }
            return false;
        }
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            endEntry();
        if (event->type() == QEvent::KeyPress)
            return keyPress(static_cast<QKeyEvent *>(event));
        return false;
    }

private:
    bool keyPress(QKeyEvent *event)
    {
        if (hasCommandModifier(event)) {
            endEntry();
            return false;
        }
        switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            endEntry();
            moveFocus(
                m_picker, event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (event->modifiers() & Qt::ShiftModifier)
                break;
            endEntry();
            m_picker->setSelectedSection(m_picker->sectionAt(
                event->key() == Qt::Key_Home ? 0 : m_picker->sectionCount() - 1));
            return true;
        default:
            break;
        }
        const QString text = event->text();
        if (text.size() != 1 || !text.at(0).isPrint()) {
            endEntry();
            return false;
        }
        if (!text.at(0).isLetterOrNumber()) {
            // The part typed before it filled itself and the field moved on
            // to the next part: the separator is already behind the cursor.
            const bool movedOn = m_typedIn >= 0 && m_picker->currentSectionIndex() > m_typedIn;
            m_typedIn = -1;
            if (m_entering)
                m_entry += text;
            return movedOn;
        }
        // A date typed from the day: the whole day selected, as after Tab,
        // a click on it or Home.
        if (m_picker->currentSectionIndex() == 0 && m_box->hasSelectedText()
            && m_box->selectionStart() == 0) {
            m_entry.clear();
            m_entering = true;
        }
        m_typedIn = m_picker->currentSectionIndex();
        if (m_entering)
            m_entry += text;
        static_cast<QObject *>(m_picker)->event(event);
        takeTypedDate();
        return true;
    }

    // The field's own rule checks each part against the date shown before:
    // it refuses or cuts a day that month has not. The date the clerk typed
    // is taken once its day and month are typed, and again with its year.
    void takeTypedDate()
    {
        if (!m_entering)
            return;
        static const QRegularExpression dayMonth(
            QStringLiteral("^(\\d{1,2})/([A-Za-z]{3})(?:/(\\d{4}))?$"));
        const QRegularExpressionMatch typed = dayMonth.match(m_entry);
        if (!typed.hasMatch())
            return;
        const bool whole = typed.hasCaptured(3);
        const QDate date(whole ? typed.captured(3).toInt() : m_picker->date().year(),
            monthOfName(typed.captured(2)), typed.captured(1).toInt());
        if (!date.isValid() || date == m_picker->date())
            return;
        m_picker->setDate(date);
        if (whole)
            m_box->setCursorPosition(m_box->text().size());
        else
            m_picker->setSelectedSection(QDateTimeEdit::YearSection);
    }

    void endEntry()
    {
        m_entering = false;
        m_entry.clear();
        m_typedIn = -1;
    }

    QDateEdit *m_picker;
    QLineEdit *m_box;
    // The index of the part the last letter or digit was typed into; -1
    // when the last key was no such key.
    int m_typedIn = -1;
    // What was typed since the day was selected, while nothing else came
    // between.
    QString m_entry;
    bool m_entering = false;
};

} // namespace

void FitDateKeys(QDateEdit *picker)
{
    if (picker->property("dateKeys").toBool())
        return;
    picker->setProperty("dateKeys", true);
    if (auto *box = picker->findChild<QLineEdit *>())
        new DateKeys(picker, box);
}

} // namespace common
