/*
 * Searches the students with a TC number on record, filtered by admission and relieving date
 * ranges, admission number and name, and hands a picked row to the relieving master form. Each
 * date picker is paired with a label. The label holds the chosen day as text and as its "date"
 * property, and an empty label means that bound is not used. cmdSearch_Click checks the ranges and
 * asks before an unfiltered search. FormQuery then extends the base SQL with conditions and named
 * values, runSearch fills dgdDetails, and AlignGrid sets the column widths. Moving to a row checks
 * whether the student has moved on, asks, opens the master with ShowRelievingEntry, and then
 * unloads this form.
 */
#include "students/frmMasStudentRelievingSearch.h"

#include "common/Dates.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/DateField.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "students/AdmissionHelpers.h"
#include "students/RelievingStore.h"
#include "students/frmMasStudentRelievingMaster.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

namespace students {

namespace {

// Widths for the nine selected columns in SELECT order; the zeros fall on StudentCode,
// RelievingReason and AcademicYearCode, which dgdDetails_RowColChange reads by name.
const QList<int> kWidths { 0, 1800, 1350, 1650, 1500, 1200, 0, 1000, 0 }; // twips
// Each message is shared by the field check, the close-up handler and cmdSearch_Click, so the same
// wording appears whichever route catches a reversed range.
const char kAdmissionRange[] = "Admission 'To Date' Should Be Greater Than Admission 'From Date'";
const char kRelievingRange[] = "Relieving 'To Date' Should Be Greater Than Relieving 'From Date'";

// Sets only the Window role of the label's palette; eventFilter calls it to light and unlight the
// label of the picker in use.
void paintLabel(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, color);
    label->setPalette(palette);
}

} // namespace

// Builds the filter frame, the result grid (which takes the spare height) and the buttons, makes
// Exit the cancel button, then wires the handlers once all widgets exist.
frmMasStudentRelievingSearch::frmMasStudentRelievingSearch(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmMasStudentRelievingSearch"), parent)
{
    setWindowTitle(QStringLiteral("Relieving Search Entry"));
    setFrameCloseAllowed(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    layout->addWidget(buildFilterFrame());
    layout->addWidget(buildGrid(), 1);
    layout->addWidget(buildButtons());
    setCancelButton(cmdExit);
    // Tab order runs through the date filters, the number and name, the buttons and last the grid.
    QWidget *order[] = { dtpAdmissionFrom, dtpAdmissionTo, dtpRelievingDateFrom, dtpRelievingDateTo,
        txtAdmissionNo, txtstudentName, cmdSearch, cmdCancel, cmdExit, dgdDetails };
    // Starting at 1 chains each widget after the one before it, so ten widgets make nine
    // setTabOrder calls.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connectHandlers();

    screenkit::CenterForm(this);
}

// The filters: admission and relieving dates, number and name.
QGroupBox *frmMasStudentRelievingSearch::buildFilterFrame()
{
    auto *frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(frame1);
    // Each date filter is a label and a picker laid side by side in one holder, with the caption
    // in the column to the left; both label and picker report to eventFilter.
    auto dateFilter = [&](QLabel *&label, QDateEdit *&picker, const QString &labelName,
                          const QString &pickerName, const QString &caption, int row, int column) {
        label = students::makeValueLabel(labelName, frame1);
        // 1215 / 15 + 10 gives a label 91 pixels wide.
        label->setFixedWidth(1215 / 15 + 10);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        picker = new QDateEdit(frame1);
        picker->setObjectName(pickerName);
        screenkit::SetupDatePicker(picker);
        // 315 / 15 + 4 makes the picker 25 pixels wide; the day is read back from the label beside
        // it.
        picker->setFixedWidth(315 / 15 + 4);
        // The picker starts at the application date while its label stays empty, so no bound
        // applies until a date is chosen or typed.
        picker->setDate(common::gdtApplicationDate);
        picker->installEventFilter(this);
        auto *text = new QLabel(caption, frame1);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *holder = new QWidget(frame1);
        auto *pair = new QHBoxLayout(holder);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(0);
        pair->addWidget(label);
        pair->addWidget(picker);
        pair->addStretch();
        grid->addWidget(text, row, column);
        grid->addWidget(holder, row, column + 1);
    };
    dateFilter(lblAdmissionFrom, dtpAdmissionFrom, QStringLiteral("lblAdmissionFrom"),
        QStringLiteral("dtpAdmissionFrom"), QStringLiteral("Admission Date From  : "), 0, 0);
    dateFilter(lblAdmissionTo, dtpAdmissionTo, QStringLiteral("lblAdmissionTo"),
        QStringLiteral("dtpAdmissionTo"), QStringLiteral("Admission Date To : "), 0, 2);
    dateFilter(lblRelievingDateFrom, dtpRelievingDateFrom, QStringLiteral("lblRelievingDateFrom"),
        QStringLiteral("dtpRelievingDateFrom"), QStringLiteral("Relieving Date From  : "), 1, 0);
    dateFilter(lblRelievingDateTo, dtpRelievingDateTo, QStringLiteral("lblRelievingDateTo"),
        QStringLiteral("dtpRelievingDateTo"), QStringLiteral("Relieving Date To : "), 1, 2);
    txtAdmissionNo = screenkit::MasterScreen::makeEdit(
        QStringLiteral("txtAdmissionNo"), 15, common::KeyFilter::AlphaNumeric, frame1);
    txtstudentName = screenkit::makeNameField(
        QStringLiteral("txtstudentName"), 100, frame1, common::KeyFilter::NoQuotes);
    auto *admissionCaption = new QLabel(QStringLiteral("Admission No : "), frame1);
    admissionCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *nameCaption = new QLabel(QStringLiteral("Student Name : "), frame1);
    nameCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(admissionCaption, 2, 0);
    grid->addWidget(txtAdmissionNo, 2, 1);
    grid->addWidget(nameCaption, 2, 2);
    grid->addWidget(txtstudentName, 2, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return frame1;
}

// The relieved students found.
QGroupBox *frmMasStudentRelievingSearch::buildGrid()
{
    auto *frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto *gridLayout = new QVBoxLayout(frame2);
    dgdDetails = new students::SearchGrid(QStringLiteral("dgdDetails"), 220, frame2);
    // Columns 2, 4 and 5 are Admission Date, Relieving Date and TC Date in the SELECT order.
    dgdDetails->results()->dateColumns = { 2, 4, 5 };
    // The visible widths sum to 8500 twips; 8500 / 12 + 30 is 738 pixels in integer arithmetic.
    dgdDetails->setMinimumSize((1800 + 1350 + 1650 + 1500 + 1200 + 1000) / 12 + 30, 240);
    gridLayout->addWidget(dgdDetails);
    return frame2;
}

QGroupBox *frmMasStudentRelievingSearch::buildButtons()
{
    auto *frame3 = new QGroupBox(this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto *buttons = new QHBoxLayout(frame3);
    cmdSearch
        = screenkit::makeButton(QStringLiteral("cmdSearch"), QStringLiteral("Sea&rch"), frame3);
    cmdCancel
        = screenkit::makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), frame3);
    cmdExit = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), frame3);
    buttons->addStretch();
    for (QPushButton *b : { cmdSearch, cmdCancel, cmdExit })
        buttons->addWidget(b);
    return frame3;
}

void frmMasStudentRelievingSearch::connectHandlers()
{
    connect(cmdSearch, &QPushButton::clicked, this, &frmMasStudentRelievingSearch::cmdSearch_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMasStudentRelievingSearch::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMasStudentRelievingSearch::cmdExit_Click);
    auto onClose = [this](QDateEdit *picker, void (frmMasStudentRelievingSearch::*handler)()) {
        // The calendar closes on a click or Enter once the picker holds the day.
        for (auto signal : { &QCalendarWidget::clicked, &QCalendarWidget::activated })
            connect(picker->calendarWidget(), signal, this, handler, Qt::QueuedConnection);
    };
    // Only the "from" handlers just show the date; the "to" handlers also check it against the
    // "from" date.
    onClose(dtpAdmissionFrom, &frmMasStudentRelievingSearch::dtpAdmissionFrom_CloseUp);
    onClose(dtpAdmissionTo, &frmMasStudentRelievingSearch::dtpAdmissionTo_CloseUp);
    onClose(dtpRelievingDateFrom, &frmMasStudentRelievingSearch::dtpRelievingDateFrom_CloseUp);
    onClose(dtpRelievingDateTo, &frmMasStudentRelievingSearch::dtpRelievingDateTo_CloseUp);
    // A date typed into a picker fills its label as the calendar does. A
    // "to" date before the "from" date is refused as the field reads it, so
    // that the field keeps the focus and the key that read it (Alt+R) does
    // nothing more.
    const std::pair<QDateEdit *, QLabel *> filters[] = { { dtpAdmissionFrom, lblAdmissionFrom },
        { dtpAdmissionTo, lblAdmissionTo }, { dtpRelievingDateFrom, lblRelievingDateFrom },
        { dtpRelievingDateTo, lblRelievingDateTo } };
    // The lambda copies picker and label by init-capture because structured bindings cannot be
    // captured directly before C++20.
    for (const auto &[picker, label] : filters)
        students::TakeTypedDates(
            picker, label, [picker = picker, label = label] { showDate(label, picker->date()); });
    // Only the two "to" pickers get a date check; a false answer refuses the value.
    screenkit::SetDateCheck(dtpAdmissionTo, [this] {
        return toDateFits(dtpAdmissionFrom, lblAdmissionFrom, dtpAdmissionTo, lblAdmissionTo,
            QString::fromLatin1(kAdmissionRange));
    });
    screenkit::SetDateCheck(dtpRelievingDateTo, [this] {
        return toDateFits(dtpRelievingDateFrom, lblRelievingDateFrom, dtpRelievingDateTo,
            lblRelievingDateTo, QString::fromLatin1(kRelievingRange));
    });
    connect(dgdDetails, &students::SearchGrid::userMovedRow, this,
        &frmMasStudentRelievingSearch::dgdDetails_RowColChange);
}

bool frmMasStudentRelievingSearch::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // Enter moves the focus to the next field instead of acting on the current one.
    return EnterMovesToNextField(control, event);
}

bool frmMasStudentRelievingSearch::eventFilter(QObject *watched, QEvent *event)
{
    // The same four picker and label pairs as connectHandlers; every event is still passed on to
    // the base filter afterwards.
    const std::pair<QDateEdit *, QLabel *> pairs[] = { { dtpAdmissionFrom, lblAdmissionFrom },
        { dtpAdmissionTo, lblAdmissionTo }, { dtpRelievingDateFrom, lblRelievingDateFrom },
        { dtpRelievingDateTo, lblRelievingDateTo } };
    for (const auto &[picker, label] : pairs) {
        if (watched == label && event->type() == QEvent::MouseButtonRelease)
            lblDate_Click(label);
        // The label of the picker in use is lit.
        if (watched == picker && event->type() == QEvent::FocusIn)
            paintLabel(label, QColor(255, 255, 174));
        // Focus lost to the calendar popup keeps the label lit, so it stays marked while a day is
        // being picked.
        if (watched == picker && event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            paintLabel(label, Qt::white);
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

// Text and property are set together; shownDate trusts the property only while the text is
// non-empty.
void frmMasStudentRelievingSearch::showDate(QLabel *label, const QDate &date)
{
    label->setText(common::DisplayDate(date));
    label->setProperty("date", date);
}

// Clearing a label's text drops its bound even though the stale "date" property remains.
QDate frmMasStudentRelievingSearch::shownDate(const QLabel *label)
{
    return label->text().trimmed().isEmpty() ? QDate() : label->property("date").toDate();
}

// An empty label asks nothing; answering Yes clears only the text, which is enough for shownDate
// to report no date.
void frmMasStudentRelievingSearch::lblDate_Click(QLabel *label)
{
    if (label->text().trimmed().isEmpty())
        return;
    if (platform::MsgBox(QStringLiteral("Do You Want To Clear This Date ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        == platform::MsgAnswer::Yes)
        label->clear();
}

void frmMasStudentRelievingSearch::dtpAdmissionFrom_CloseUp()
{
    showDate(lblAdmissionFrom, dtpAdmissionFrom->date());
}

void frmMasStudentRelievingSearch::dtpRelievingDateFrom_CloseUp()
{
    showDate(lblRelievingDateFrom, dtpRelievingDateFrom->date());
}

// The field checks a date picked or typed (toDateFits) as it reads it, once
// for each new date; the date it held is checked here, against a "from" date
// given since.
void frmMasStudentRelievingSearch::closeUpTo(QDateEdit *fromPicker, QLabel *fromLabel,
    QDateEdit *toPicker, QLabel *toLabel, const QString &message)
{
    // Stops when TakeTypedDate answers false, leaving the label as it was.
    if (!screenkit::TakeTypedDate(toPicker))
        return;
    // On refusal the "to" label has already been cleared by toDateFits; the focus goes back to the
    // "to" picker.
    if (!toDateFits(fromPicker, fromLabel, toPicker, toLabel, message)) {
        toPicker->setFocus();
        return;
    }
    showDate(toLabel, toPicker->date());
}

// The range is checked only when the "from" label holds a date, and equal days pass because only
// "from > to" is refused. For example, from 10 June and to 9 June shows the message, clears the
// "to" label and answers false, so that bound is dropped.
bool frmMasStudentRelievingSearch::toDateFits(QDateEdit *fromPicker, QLabel *fromLabel,
    QDateEdit *toPicker, QLabel *toLabel, const QString &message)
{
    if (shownDate(fromLabel).isValid() && fromPicker->date() > toPicker->date()) {
        platform::MsgBox(message);
        toLabel->clear();
        return false;
    }
    return true;
}

void frmMasStudentRelievingSearch::dtpAdmissionTo_CloseUp()
{
    closeUpTo(dtpAdmissionFrom, lblAdmissionFrom, dtpAdmissionTo, lblAdmissionTo,
        QString::fromLatin1(kAdmissionRange));
}

void frmMasStudentRelievingSearch::dtpRelievingDateTo_CloseUp()
{
    closeUpTo(dtpRelievingDateFrom, lblRelievingDateFrom, dtpRelievingDateTo, lblRelievingDateTo,
        QString::fromLatin1(kRelievingRange));
}

void frmMasStudentRelievingSearch::cmdSearch_Click()
{
    // Typed dates are settled into their labels first, so the flags read below see them.
    students::SettleTypedDates(this);
    auto refuse = [](const QString &message, QWidget *focus) {
        platform::MsgBox(message);
        focus->setFocus();
    };
    const bool admissionFrom = shownDate(lblAdmissionFrom).isValid();
    const bool admissionTo = shownDate(lblAdmissionTo).isValid();
    const bool relievingFrom = shownDate(lblRelievingDateFrom).isValid();
    const bool relievingTo = shownDate(lblRelievingDateTo).isValid();
    // Reversed ranges are caught before missing ends. The comparison uses the picker dates, and
    // the "to" label is cleared before the focus goes to its picker.
    if (admissionFrom && admissionTo && dtpAdmissionFrom->date() > dtpAdmissionTo->date()) {
        lblAdmissionTo->clear();
        return refuse(QString::fromLatin1(kAdmissionRange), dtpAdmissionTo);
    }
    if (relievingFrom && relievingTo && dtpRelievingDateFrom->date() > dtpRelievingDateTo->date()) {
        lblRelievingDateTo->clear();
        return refuse(QString::fromLatin1(kRelievingRange), dtpRelievingDateTo);
    }
    // Each range needs both ends; a one-sided range is refused with the focus on the missing end.
    if (admissionTo && !admissionFrom)
        return refuse(QStringLiteral("Select Admission 'From Date'"), dtpAdmissionFrom);
    if (admissionFrom && !admissionTo)
        return refuse(QStringLiteral("Select Admission 'To Date'"), dtpAdmissionTo);
    if (relievingTo && !relievingFrom)
        return refuse(QStringLiteral("Select Relieving 'From Date'"), dtpRelievingDateFrom);
    if (relievingFrom && !relievingTo)
        return refuse(QStringLiteral("Select Relieving 'To Date'"), dtpRelievingDateTo);

    // After the pairing checks, testing only the "from" flags is enough to know no date range is
    // set. The question comes only when no filter at all is given, and No puts the focus back on
    // the first field.
    if (txtAdmissionNo->text().trimmed().isEmpty() && txtstudentName->text().trimmed().isEmpty()
        && !admissionFrom && !relievingFrom
        && platform::MsgBox(QStringLiteral("Do You Want To View All Relieved Student Details ?"),
               platform::MsgButtons::YesNo, platform::MsgIcon::Information)
            != platform::MsgAnswer::Yes) {
        dtpAdmissionFrom->setFocus();
        return;
    }

    // Only rows with a positive StudentCode and a non-empty TCNo are listed. The trailing space
    // lets FormQuery append "AND ..." directly, and the quoted aliases are the names
    // dgdDetails->value reads later.
    QString sql = QStringLiteral(
        "SELECT StudentCode, OptionalAdmissionNo AS \"Admission No\", "
        "AdmissionDate AS \"Admission Date\", StudentName AS \"Student Name\", "
        "RelievingDate AS \"Relieving Date\", TCDate AS \"TC Date\", RelievingReason, "
        "TCNo AS \"TC No\", AcademicYearCode FROM StudentMaster "
        "WHERE StudentCode > 0 AND TCNo <> '' ");
    QVariantMap values;
    // FormQuery both extends sql and fills values, so each placeholder it appends has its key
    // bound in the same step.
    FormQuery(sql, values);

    // Widths are applied only after a search that succeeded.
    if (students::runSearch(dgdDetails->results(), sql, values))
        AlignGrid();
}

// Both the typed number and the column are upper-cased, so the admission number match is a
// case-insensitive "contains".
void frmMasStudentRelievingSearch::FormQuery(QString &sql, QVariantMap &values) const
{
    const QString admissionNo = txtAdmissionNo->text().trimmed();
    const QString name = txtstudentName->text().trimmed();
    if (!admissionNo.isEmpty()) {
        sql += QStringLiteral("AND %1 ").arg(common::likeMatch(
            QStringLiteral("upper(OptionalAdmissionNo)"), QStringLiteral(":adm")));
        values.insert(QStringLiteral("adm"), common::containsPattern(admissionNo.toUpper()));
    }
    if (!name.isEmpty()) {
        // The name value is bound under the key "name".
        sql += students::nameFilter(QStringLiteral("StudentName"));
        values.insert(QStringLiteral("name"), common::containsPattern(name));
    }
    // Stored dates may carry a time part: the bounds compare calendar days.
    const QString admitted = common::dialect::dateOnly(QStringLiteral("AdmissionDate"));
    const QString relieved = common::dialect::dateOnly(QStringLiteral("RelievingDate"));
    // Each entry pairs a label with its condition and bind key; a bound is added only when its
    // label shows a date, and the day is stored through common::StoredDate.
    const std::tuple<QLabel *, QString, const char *> bounds[]
        = { { lblAdmissionFrom, QStringLiteral("AND %1 >= :af ").arg(admitted), "af" },
              { lblAdmissionTo, QStringLiteral("AND %1 <= :at ").arg(admitted), "at" },
              { lblRelievingDateFrom, QStringLiteral("AND %1 >= :rf ").arg(relieved), "rf" },
              { lblRelievingDateTo, QStringLiteral("AND %1 <= :rt ").arg(relieved), "rt" } };
    // The loop's name is the bind key and shadows the student name read above.
    for (const auto &[label, condition, name] : bounds) {
        const QDate date = shownDate(label);
        if (date.isValid()) {
            sql += condition;
            values.insert(QString::fromLatin1(name), common::StoredDate(date));
        }
    }
    // ORDER BY always comes last, after every condition.
    sql += QStringLiteral("ORDER BY ")
        + common::dialect::studentOrder(
            QStringLiteral("StudentName"), QStringLiteral("StudentCode"));
}

void frmMasStudentRelievingSearch::AlignGrid()
{
    // kWidths is given in twips, in column order.
    dgdDetails->setColumnTwips(kWidths);
}

// Reads the current row's StudentCode and answers whether that student's placement moved on in the
// current academic year; a failed read is shown and answers nullopt.
std::optional<bool> frmMasStudentRelievingSearch::SelectedPromotedOrDetained()
{
    common::DbResult failure;
    const auto movedOn = students::PlacementMovedOn(
        long(dgdDetails->value(QStringLiteral("StudentCode")).toLongLong()),
        common::gintAcademicYearCode, &failure);
    if (!movedOn)
        screenkit::showReadFailure(failure);
    return movedOn;
}

void frmMasStudentRelievingSearch::dgdDetails_RowColChange()
{
    // Does nothing with no current row or an empty result, and also for a code of 0 or less.
    if (!dgdDetails->currentIndex().isValid() || dgdDetails->results()->rowCount() == 0)
        return;
    const long studentCode = long(dgdDetails->value(QStringLiteral("StudentCode")).toLongLong());
    if (studentCode <= 0)
        return;
    // A pick whose student cannot be read (told) hands nothing over.
    const std::optional<bool> movedOn = SelectedPromotedOrDetained();
    if (!movedOn)
        return;
    // A student who has moved on can only be viewed, so the question changes and viewOnly is
    // passed on.
    const bool viewOnly = *movedOn;
    const QString question = viewOnly
        ? QStringLiteral("Already Selected Student Promoted To Next Year.\r\n"
                         "You Cannot Edit/Delete.\r\n"
                         "Do You Want To View The Details ?")
        : QStringLiteral("Do You Want To Edit/Delete ?");
    if (platform::MsgBox(question, platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;
    // The master is shown before ShowRelievingEntry fills it; both dates are turned into days with
    // common::DayOf.
    if (auto *entry = screenkit::Form<frmMasStudentRelievingMaster>(
            QStringLiteral("frmMasStudentRelievingMaster"))) {
        screenkit::ShowChildForm(entry);
        entry->ShowRelievingEntry(studentCode,
            dgdDetails->value(QStringLiteral("Admission No")).toString(),
            common::DayOf(dgdDetails->value(QStringLiteral("Relieving Date"))),
            dgdDetails->value(QStringLiteral("RelievingReason")).toString(),
            dgdDetails->value(QStringLiteral("TC No")).toString(),
            common::DayOf(dgdDetails->value(QStringLiteral("TC Date"))), viewOnly);
    }
    // This form unloads after Yes, whether or not the master form was found.
    Unload();
    screenkit::RefreshBackground();
}

// Clears the controls and all four labels, so every date bound is dropped. Only the two admission
// pickers are reset to the application date. The grid's results are emptied.
void frmMasStudentRelievingSearch::cmdCancel_Click()
{
    screenkit::ClearControls(this);
    for (QLabel *label :
        { lblAdmissionFrom, lblAdmissionTo, lblRelievingDateFrom, lblRelievingDateTo })
        label->clear();
    dtpAdmissionFrom->setDate(common::gdtApplicationDate);
    dtpAdmissionTo->setDate(common::gdtApplicationDate);
    dtpAdmissionFrom->setFocus();
    dgdDetails->results()->clear();
}

// Leaves through ExitForm, the same way as the cancel button.
void frmMasStudentRelievingSearch::cmdExit_Click()
{
    ExitForm();
}

} // namespace students
