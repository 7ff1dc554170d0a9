/*
 * Searches the student register by admission date range, admission number, name, state and city,
 * and hands the picked row to the Student Master. The date bounds live in two labels beside narrow
 * calendar pickers: a bound counts only while its label shows a date, so a picker's own date is
 * never a filter by itself. cmdSearch_Click builds the query from the filled fields only and loads
 * it into MasterSearchModel. A grid row chosen by the user's own click or key asks whether to open
 * that student, loads him into the Student Master in view-only or editable form, and closes this
 * search.
 */
#include "students/frmMasStudentMasterSearch.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Dialect.h"
#include "common/modScorelens.h"
#include "masters/MasterListQueries.h"
#include "platform/MessageService.h"
#include "screenkit/DateField.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/Widgets.h"
#include "students/AdmissionHelpers.h"
#include "students/StudentScreens.h"
#include "students/frmMasStudentMaster.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace students {

namespace {

// The inner joins list only students whose city and its state exist.
const char kSearch[]
    = "SELECT a.StudentCode AS \"StudentCode\", a.OptionalAdmissionNo AS \"Admission No\", "
      "a.AdmissionDate AS \"Admission Date\", a.StudentName AS \"Student Name\", "
      "a.Telephone AS \"Telephone\", c.StateName AS \"State Name\", b.CityName AS \"City Name\", "
      "a.CityCode AS \"cityCode\" "
      "FROM StudentMaster a, CityMaster b, StateMaster c "
      "WHERE a.CityCode = b.CityCode AND c.StateCode = b.StateCode ";
// Each filter clause starts with AND and ends with a space, so any set of them can be appended
// after kSearch's WHERE in any order.
const char kFromFilter[] = "AND a.AdmissionDate >= :from ";
const char kToFilter[] = "AND a.AdmissionDate <= :to ";
const char kStateFilter[] = "AND b.StateCode = :state ";
const char kCityFilter[] = "AND a.CityCode = :city ";
const char kOrder[] = "ORDER BY ";

// One width per column of kSearch, in its order: StudentCode (0), Admission No, Admission Date,
// Student Name, Telephone (0), State Name, City Name, cityCode (0). The three zero widths go to
// the code columns and the telephone.
const QList<int> kWidths = { 0, 1400, 1200, 2800, 0, 2000, 2000, 0 }; // twips
// The third column of kSearch, "Admission Date"; the other columns are shown as the query returns
// them.
constexpr int kDateColumn = 2;

// The search result, with the admission date shown as every screen shows dates.
class MasterSearchModel final : public QSqlQueryModel
{
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Only the display text of the date column is reformatted; other roles and columns pass
    // through, so StudentCode is read back as the stored number.
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The stored value goes through DayOf and then DisplayDate, so the grid shows the same
        // date form the labels use.
        if (role == Qt::DisplayRole && index.column() == kDateColumn)
            return common::DisplayDate(common::DayOf(QSqlQueryModel::data(index, role)));
        return QSqlQueryModel::data(index, role);
    }
};

// A boxed white label that holds one bound of the date range. An empty label means no bound, and
// cmdSearch_Click reads the bound back from this text.
QLabel *dateLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    label->setMinimumWidth(110);
    label->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// Pale yellow marks the label whose picker has the focus, since the picker itself is too narrow to
// show it.
void setLabelColour(QLabel *label, bool focused)
{
    label->setStyleSheet(focused ? QStringLiteral("background-color: rgb(255, 255, 174);")
                                 : QStringLiteral("background-color: rgb(255, 255, 255);"));
}

} // namespace

// The grid must be built before connectHandlers, which reaches the grid's selection model; that
// model exists only once setModel has run in buildGrid.
frmMasStudentMasterSearch::frmMasStudentMasterSearch(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmMasStudentMasterSearch"), parent)
{
    setWindowTitle(QStringLiteral("Student Search"));
    setFrameCloseAllowed(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    layout->addWidget(buildFilterFrame());
    layout->addWidget(buildButtons());
    layout->addWidget(buildGrid());
    setCancelButton(cmdExit);
    // Each widget tabs to the next in this list, from the "from" date through the buttons to the
    // grid.
    const QList<QWidget *> order { dtpAdmissionFrom, dtpAdmissionTo, txtAdmissionNo, dbcStateName,
        dbcCityName, txtstudentName, cmdSearch, cmdCancel, cmdExit, dgdDetails };
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    connectHandlers();

    screenkit::CenterForm(this);
    // LoadState fills the states and, through LoadCity, the cities of the state selected.
    LoadState();
    // The pickers start on the application date, but their labels stay empty, so no date bound
    // applies until one is picked.
    dtpAdmissionFrom->setDate(common::gdtApplicationDate);
    dtpAdmissionTo->setDate(common::gdtApplicationDate);
}

// The filters: admission dates, number, name, state and city.
QGroupBox *frmMasStudentMasterSearch::buildFilterFrame()
{
    auto *frame3 = new QGroupBox(this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    // Each picker shows only its drop-down button; the date itself is read from its label.
    auto picker = [frame3](const QString &name) {
        auto *p = new QDateEdit(frame3);
        p->setObjectName(name);
        screenkit::SetupDatePicker(p);
        // A narrow drop-down button: the label beside it shows the bound.
        p->setFixedWidth(22);
        p->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return p;
    };
    dtpAdmissionFrom = picker(QStringLiteral("dtpAdmissionFrom"));
    lblAdmissionFrom = dateLabel(QStringLiteral("lblAdmissionFrom"), frame3);
    dtpAdmissionTo = picker(QStringLiteral("dtpAdmissionTo"));
    lblAdmissionTo = dateLabel(QStringLiteral("lblAdmissionTo"), frame3);
    txtAdmissionNo = screenkit::MasterScreen::makeEdit(
        QStringLiteral("txtAdmissionNo"), 15, common::KeyFilter::AlphaNumeric, frame3);
    dbcStateName = new QComboBox(frame3);
    dbcStateName->setObjectName(QStringLiteral("dbcStateName"));
    dbcCityName = new QComboBox(frame3);
    dbcCityName->setObjectName(QStringLiteral("dbcCityName"));
    txtstudentName = screenkit::makeNameField(QStringLiteral("txtstudentName"), 100, frame3);
    for (QWidget *w : { static_cast<QWidget *>(dbcStateName), static_cast<QWidget *>(dbcCityName),
             static_cast<QWidget *>(txtAdmissionNo) })
        w->setMinimumWidth(170);

    auto *filters = new QGridLayout(frame3);
    filters->setHorizontalSpacing(8);
    auto caption = [frame3](const QString &text) {
        auto *label = new QLabel(text, frame3);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    // The label takes the stretch and the narrow picker sits at its right, so each pair reads as
    // one date field.
    auto dateRow = [frame3](QLabel *label, QDateEdit *p) {
        auto *holder = new QWidget(frame3);
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        row->addWidget(label, 1);
        row->addWidget(p);
        return holder;
    };
    filters->addWidget(caption(QStringLiteral("Admission Date From :")), 0, 0);
    filters->addWidget(dateRow(lblAdmissionFrom, dtpAdmissionFrom), 0, 1);
    filters->addWidget(caption(QStringLiteral("Admission Date To :")), 0, 2);
    filters->addWidget(dateRow(lblAdmissionTo, dtpAdmissionTo), 0, 3);
    filters->addWidget(caption(QStringLiteral("Admission No :")), 1, 0);
    filters->addWidget(txtAdmissionNo, 1, 1);
    filters->addWidget(caption(QStringLiteral("Student Name :")), 1, 2);
    filters->addWidget(txtstudentName, 1, 3);
    filters->addWidget(caption(QStringLiteral("State Name :")), 2, 0);
    filters->addWidget(dbcStateName, 2, 1);
    filters->addWidget(caption(QStringLiteral("City Name :")), 2, 2);
    filters->addWidget(dbcCityName, 2, 3);
    // Only the field columns stretch; the caption columns keep the width of their text.
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(3, 1);
    return frame3;
}

QGroupBox *frmMasStudentMasterSearch::buildButtons()
{
    auto *frame4 = new QGroupBox(this);
    frame4->setObjectName(QStringLiteral("Frame4"));
    cmdSearch
        = screenkit::makeButton(QStringLiteral("cmdSearch"), QStringLiteral("Sea&rch"), frame4);
    cmdCancel
        = screenkit::makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), frame4);
    cmdExit = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), frame4);
    auto *buttons = new QHBoxLayout(frame4);
    buttons->addStretch(1);
    for (QPushButton *b : { cmdSearch, cmdCancel, cmdExit })
        buttons->addWidget(b);
    return frame4;
}

// The students found.
QGroupBox *frmMasStudentMasterSearch::buildGrid()
{
    auto *frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto *gridLayout = new QVBoxLayout(frame2);
    dgdDetails = new QTableView(frame2);
    dgdDetails->setObjectName(QStringLiteral("dgdDetails"));
    screenkit::setupListGrid(dgdDetails);
    // The columns keep their fixed widths, so a heading wider than its column
    // goes on a second line rather than being cut off.
    dgdDetails->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) | Qt::Alignment(Qt::TextWordWrap));
    dgdDetails->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    // Two text lines plus 8 pixels of padding, enough for a heading wrapped once.
    dgdDetails->horizontalHeader()->setFixedHeight(dgdDetails->fontMetrics().lineSpacing() * 2 + 8);
    // The visible widths in twips at 15 twips a pixel, plus 24 pixels of margin:
    // (1400+1200+2800+2000+2000)/15 = 626, so the grid is at least 650 pixels wide.
    dgdDetails->setMinimumSize((1400 + 1200 + 2800 + 2000 + 2000) / 15 + 24, 260);
    // The model is a child of the form and is reused by every search; clearGrid empties it.
    m_model = new MasterSearchModel(this);
    dgdDetails->setModel(m_model);
    screenkit::makeGridReadable(dgdDetails);
    gridLayout->addWidget(dgdDetails);
    return frame2;
}

void frmMasStudentMasterSearch::connectHandlers()
{
    connect(cmdSearch, &QPushButton::clicked, this, &frmMasStudentMasterSearch::cmdSearch_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMasStudentMasterSearch::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMasStudentMasterSearch::cmdExit_Click);
    // Picking another state reloads the city list, so only cities of that state can be chosen.
    connect(dbcStateName, &QComboBox::currentIndexChanged, this, [this] { LoadCity(); });
    // The calendar sets the picker's date as it closes; the label follows after.
    connect(dtpAdmissionFrom->calendarWidget(), &QCalendarWidget::clicked, this,
        [this] { QTimer::singleShot(0, this, [this] { dtpAdmissionFrom_CloseUp(); }); });
    connect(dtpAdmissionTo->calendarWidget(), &QCalendarWidget::clicked, this,
        [this] { QTimer::singleShot(0, this, [this] { dtpAdmissionTo_CloseUp(); }); });
    // Enter in the drop-down closes it on the chosen day as a click does.
    connect(dtpAdmissionFrom->calendarWidget(), &QCalendarWidget::activated, this,
        [this] { QTimer::singleShot(0, this, [this] { dtpAdmissionFrom_CloseUp(); }); });
    connect(dtpAdmissionTo->calendarWidget(), &QCalendarWidget::activated, this,
        [this] { QTimer::singleShot(0, this, [this] { dtpAdmissionTo_CloseUp(); }); });
    // A date typed into a picker fills its label as the calendar does. A
    // "to" date before the "from" date is refused as the field reads it, so
    // that the field keeps the focus and the key that read it (Alt+R) does
    // nothing more.
    students::TakeTypedDates(
        dtpAdmissionFrom, lblAdmissionFrom, [this] { dtpAdmissionFrom_CloseUp(); });
    students::TakeTypedDates(dtpAdmissionTo, lblAdmissionTo,
        [this] { lblAdmissionTo->setText(common::DisplayDate(dtpAdmissionTo->date())); });
    screenkit::SetDateCheck(dtpAdmissionTo, [this] { return toDateFits(); });
    // currentChanged also fires while a new result is loaded; m_gridUserMove separates those moves
    // from the user's.
    connect(dgdDetails->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // Only the user's own move picks: loading the list does not.
        if (m_gridUserMove)
            QTimer::singleShot(0, this, [this] { dgdDetails_RowColChange(); });
    });
    // Mouse presses arrive at the viewport and key presses at the view itself, so both are watched
    // to set m_gridUserMove.
    dgdDetails->viewport()->installEventFilter(this);
    dgdDetails->installEventFilter(this);
    for (QWidget *w :
        { static_cast<QWidget *>(lblAdmissionFrom), static_cast<QWidget *>(lblAdmissionTo),
            static_cast<QWidget *>(dtpAdmissionFrom), static_cast<QWidget *>(dtpAdmissionTo) })
        w->installEventFilter(this);
}

bool frmMasStudentMasterSearch::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // The grid keeps its own keys, so Enter there does not move the focus to another field.
    if (control == dgdDetails)
        return false;
    return EnterMovesToNextField(control, event);
}

bool frmMasStudentMasterSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dgdDetails->viewport() || watched == dgdDetails) {
        // The flag is raised for this press and lowered at the next pass of the event loop, so
        // only a current-row change made while this press is handled counts as a pick.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
            m_gridUserMove = true;
            QTimer::singleShot(0, this, [this] { m_gridUserMove = false; });
        }
    } else if (event->type() == QEvent::MouseButtonPress
        && (watched == lblAdmissionFrom || watched == lblAdmissionTo)) {
        // A click on a date label offers to clear that bound; returning true keeps the label from
        // handling the press too.
        dateLabel_Click(static_cast<QLabel *>(watched));
        return true;
    } else if (watched == dtpAdmissionFrom || watched == dtpAdmissionTo) {
        QLabel *label = watched == dtpAdmissionFrom ? lblAdmissionFrom : lblAdmissionTo;
        // Focus lost to the calendar popup keeps the yellow, since the picker is still in use.
        if (event->type() == QEvent::FocusIn)
            setLabelColour(label, true);
        else if (event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            setLabelColour(label, false);
    }
    // Every event, handled or not, is passed on to the form's own filter.
    return screenkit::ChildForm::eventFilter(watched, event);
}

// ---- Lists ------------------------------------------------------------------------------

void frmMasStudentMasterSearch::LoadState()
{
    screenkit::fillList(dbcStateName, masters::StateList(), true);
    LoadCity();
}

void frmMasStudentMasterSearch::LoadCity()
{
    // The city list depends on the state bound to dbcStateName, so LoadState must have filled the
    // states first.
    screenkit::fillList(dbcCityName, masters::CityList(screenkit::boundCode(dbcStateName)), true);
}

// ---- The date range ------------------------------------------------------------------------

void frmMasStudentMasterSearch::dtpAdmissionFrom_CloseUp()
{
    lblAdmissionFrom->setText(common::DisplayDate(dtpAdmissionFrom->date()));
}

// The field checks a date picked or typed (toDateFits) as it reads it, once
// for each new date; the date it held is checked here, against a "from" date
// given since.
void frmMasStudentMasterSearch::dtpAdmissionTo_CloseUp()
{
    // When TakeTypedDate answers false the label is left unchanged.
    if (!screenkit::TakeTypedDate(dtpAdmissionTo))
        return;
    // A refused date leaves the label cleared by toDateFits and the focus on the picker.
    if (!toDateFits()) {
        dtpAdmissionTo->setFocus();
        return;
    }
    lblAdmissionTo->setText(common::DisplayDate(dtpAdmissionTo->date()));
}

bool frmMasStudentMasterSearch::toDateFits()
{
    // The check only runs while the "from" label holds a date, and it compares the picker dates:
    // with "from" on 10 June, a "to" of 5 June is refused and 10 June is accepted.
    if (!lblAdmissionFrom->text().isEmpty() && dtpAdmissionFrom->date() > dtpAdmissionTo->date()) {
        platform::MsgBox(QStringLiteral("'To Date' Should Be Greater Than 'From Date'"));
        lblAdmissionTo->clear();
        return false;
    }
    return true;
}

void frmMasStudentMasterSearch::dateLabel_Click(QLabel *label)
{
    // A label that holds no date asks nothing.
    if (label->text().trimmed().isEmpty())
        return;
    // Every answer but No clears the label; the picker keeps its date, but the bound no longer
    // applies.
    if (platform::MsgBox(QStringLiteral("Do You Want To Clear This Date ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::No)
        label->clear();
}

// ---- Search ----------------------------------------------------------------------------------

void frmMasStudentMasterSearch::cmdSearch_Click()
{
    // Typed dates are settled first, so the labels read below hold what the pickers show.
    students::SettleTypedDates(this);
    const bool hasFrom = !lblAdmissionFrom->text().isEmpty();
    const bool hasTo = !lblAdmissionTo->text().isEmpty();
    // The range is checked again here because either label may have been cleared or set since its
    // picker last checked it.
    if (hasFrom && hasTo && dtpAdmissionFrom->date() > dtpAdmissionTo->date()) {
        platform::MsgBox(QStringLiteral("'To Date' Should Be Greater Than 'From Date'"));
        lblAdmissionTo->clear();
        dtpAdmissionTo->setFocus();
        return;
    }
    // A bound is searched only in pairs: one date without the other is refused with the focus on
    // the missing one.
    if (!hasFrom && hasTo) {
        platform::MsgBox(QStringLiteral("Select 'From Date'"));
        dtpAdmissionFrom->setFocus();
        return;
    }
    if (hasFrom && !hasTo) {
        platform::MsgBox(QStringLiteral("Select 'To Date'"));
        dtpAdmissionTo->setFocus();
        return;
    }

    const QString number = txtAdmissionNo->text().trimmed();
    const QString name = txtstudentName->text().trimmed();
    const int state = screenkit::boundCode(dbcStateName);
    const int city = screenkit::boundCode(dbcCityName);
    // Searching with nothing filled lists the whole register, so it is confirmed first; state and
    // city count as filled by their shown text.
    if (number.isEmpty() && name.isEmpty() && screenkit::listText(dbcStateName).trimmed().isEmpty()
        && screenkit::listText(dbcCityName).trimmed().isEmpty() && !hasFrom && !hasTo) {
        if (platform::MsgBox(QStringLiteral("Do You Want View All Students' Details ?"),
                platform::MsgButtons::YesNo, platform::MsgIcon::Information)
            == platform::MsgAnswer::No) {
            dtpAdmissionFrom->setFocus();
            return;
        }
    }

    // FormQuery: each filter only when its field is filled.
    QString sql = QString::fromLatin1(kSearch);
    QVariantMap values;
    if (!number.isEmpty()) {
        // Both sides are upper-cased, so the admission number matches regardless of case, anywhere
        // in the stored number.
        sql += QStringLiteral("AND %1 ").arg(common::likeMatch(
            QStringLiteral("upper(a.OptionalAdmissionNo)"), QStringLiteral("upper(:number)")));
        values.insert(QStringLiteral("number"), common::containsPattern(number));
    }
    if (!name.isEmpty()) {
        sql += students::nameFilter(QStringLiteral("a.StudentName"));
        values.insert(QStringLiteral("name"), common::containsPattern(name));
    }
    if (hasFrom) {
        sql += QString::fromLatin1(kFromFilter);
        // The bound is read back from the label text, so the date shown is the date searched.
        values.insert(QStringLiteral("from"), common::ReadDisplayDate(lblAdmissionFrom->text()));
    }
    if (hasTo) {
        sql += QString::fromLatin1(kToFilter);
        values.insert(QStringLiteral("to"), common::ReadDisplayDate(lblAdmissionTo->text()));
    }
    // State and city filter only when the list gives a code above zero.
    if (state > 0) {
        sql += QString::fromLatin1(kStateFilter);
        values.insert(QStringLiteral("state"), state);
    }
    if (city > 0) {
        sql += QString::fromLatin1(kCityFilter);
        values.insert(QStringLiteral("city"), city);
    }
    // The dialect supplies the ORDER BY terms for the name, then the code.
    sql += QString::fromLatin1(kOrder)
        + common::dialect::studentOrder(
            QStringLiteral("a.StudentName"), QStringLiteral("a.StudentCode"));

    // Column widths are set again only after a search that ran.
    if (students::runSearch(m_model, sql, values))
        AlignGrid();
}

void frmMasStudentMasterSearch::AlignGrid()
{
    screenkit::setColumnTwips(dgdDetails, kWidths);
}

void frmMasStudentMasterSearch::clearGrid()
{
    m_model->clear();
}

// ---- The pick -----------------------------------------------------------------------------------

void frmMasStudentMasterSearch::dgdDetails_RowColChange()
{
    const QModelIndex current = dgdDetails->currentIndex();
    if (!current.isValid() || m_model->rowCount() == 0)
        return;
    // The code column is found by its alias in the result's record rather than by position.
    const int column = m_model->record().indexOf(QStringLiteral("StudentCode"));
    const int code = m_model->data(m_model->index(current.row(), column)).toInt();
    // A row without a positive student code is not offered.
    if (code <= 0)
        return;

    // A student whose relieving cannot be read is treated as not relieved.
    const bool relieved = frmMasStudentMaster::IsRelieved(code);
    const QString question = relieved
        ? QStringLiteral("Do You Want To View Relieved Student Details ?")
        : QStringLiteral("Do You Want To Edit/Delete ? ");
    // Any answer but Yes leaves the search open on the same result.
    if (platform::MsgBox(question, platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;

    // The Student Master is opened again when it was closed meanwhile.
    if (auto *master
        = screenkit::Form<frmMasStudentMaster>(QStringLiteral("frmMasStudentMaster"))) {
        // The master is shown before its code is set and LoadData runs, so the student is loaded
        // into a visible screen.
        screenkit::ShowChildForm(master);
        master->mlngStudentCode = code;
        master->LoadData();
        if (relieved) {
            // A relieved student opens for viewing only: Edit and Delete are switched off and
            // Cancel gets the focus.
            master->cmdEdit->setEnabled(false);
            master->cmdDelete->setEnabled(false);
            master->cmdCancel->setFocus();
        } else {
            // An editable student's admission number box is locked, so the number cannot be
            // changed away from the student loaded.
            master->txtAdmissionNumber->setEnabled(false);
        }
    }
    // The search closes after a confirmed pick even when no Student Master was found.
    Unload();
    screenkit::RefreshBackground();
}

void frmMasStudentMasterSearch::cmdCancel_Click()
{
    // The date labels are cleared explicitly after ClearControls and the pickers return to the
    // application date, so no bound applies after Cancel.
    screenkit::ClearControls(this);
    lblAdmissionFrom->clear();
    lblAdmissionTo->clear();
    dtpAdmissionFrom->setDate(common::gdtApplicationDate);
    dtpAdmissionTo->setDate(common::gdtApplicationDate);
    dtpAdmissionFrom->setFocus();
    clearGrid();
}

void frmMasStudentMasterSearch::cmdExit_Click()
{
    ExitForm();
}

} // namespace students
