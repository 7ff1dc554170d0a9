/*
 * Enters, for the chosen class, division and current academic year, the grid of subjects with
 * teacher, maximum mark, maximum allowed, taken-for-rank and subject order. Six floating editors
 * are placed over a cell by PlaceEditor; Enter in each moves to the next column, and the order's
 * Enter opens the next row's subject, adding a row at the end. Choosing a division reads the
 * stored set (kept in m_shown) and then its rows; Save runs CheckAllotment over the grid and hands
 * the rows and m_shown to SaveAllotment, and Delete counts the division's marks first. Marks
 * already in MarkMaster lock a subject's cells except maximum allowed and taken-for-rank, and
 * refuse its row delete. Handlers of the lists and editors skip changes made while m_quiet is
 * raised.
 */
#include "classes/frmClassSubjectTeacher.h"

#include "classes/AllotmentStore.h"
#include "classes/ClassDivisionQueries.h"
#include "common/Dialect.h"
#include "common/ExactDecimal.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/GridHelpers.h"
#include "screenkit/Lists.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSqlError>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <utility>

namespace classes {

namespace {

const char kCaption[] = "Classwise Subject - Teacher - Mark  Entry";

// Marks stored for one subject of the class and division this year; used to lock cells and refuse
// a row delete.
const char kMarksOfSubject[] = "SELECT count(*) FROM MarkMaster WHERE ClassCode = :class "
                               "AND DivisionCode = :division AND SubjectCode = :subject "
                               "AND AcademicYearCode = :year";
const char kHighestMark[] = "SELECT max(Mark) FROM MarkMaster WHERE ClassCode = :class "
                            "AND DivisionCode = :division AND SubjectCode = :subject "
                            "AND AcademicYearCode = :year";

// A key that types something (the keys a key filter looks at).
bool isTypedKey(const QKeyEvent *event)
{
    // Escape, Tab and Backtab are left to the screen's own handling, as are keys with no text
    // except Enter.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Tab
        || event->key() == Qt::Key_Backtab)
        return false;
    return !event->text().isEmpty() || screenkit::IsEnterKey(event);
}

bool passesNumericFilter(const QKeyEvent *event)
{
    // Enter and Backspace always pass; otherwise only a single digit does, so a minus sign or a
    // decimal point fails.
    if (screenkit::IsEnterKey(event) || event->key() == Qt::Key_Backspace)
        return true;
    const QString text = event->text();
    return text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
}

QLineEdit *makeTextEditor(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The three text editors share the same limit of three characters and the numeric key filter.
    screenkit::limitEditor(edit, 3, common::KeyFilter::Numeric);
    edit->setAlignment(Qt::AlignCenter);
    // Click focus only: the editors are reached by a click or by the program, never by tabbing
    // through the screen.
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->hide();
    return edit;
}

// A list editor that tells a choice made in its open list from the keys and
// the wheel that only move through the closed list.
class ChoiceList : public QComboBox
{
public:
    using QComboBox::QComboBox;
    bool browsing() const { return m_browsing; }

    // The open list stands on the subject whose name was typed.
    void showPopup() override
    {
        if (isEditable()) {
            // MatchFixedString compares the whole name without letter case, so "maths" stands the
            // list on "Maths".
            const int typed = findText(currentText().trimmed(), Qt::MatchFixedString);
            if (typed >= 0)
                setCurrentIndex(typed);
        }
        QComboBox::showPopup();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // While the list is closed a key only steps through it, so the flag is raised for the base
        // handler and restored after it.
        const bool wasBrowsing = std::exchange(m_browsing, !view()->isVisible());
        QComboBox::keyPressEvent(event);
        m_browsing = wasBrowsing;
    }
    void wheelEvent(QWheelEvent *event) override
    {
        // A wheel turn always only steps through the list.
        const bool wasBrowsing = std::exchange(m_browsing, true);
        QComboBox::wheelEvent(event);
        m_browsing = wasBrowsing;
    }

private:
    bool m_browsing = false;
};

// The subject is typed into its box, which completes the name from the
// subjects (any letter case), rather than searched letter by letter in a
// closed list: that search starts again at a letter typed after a pause, and
// "Mat", a pause and "hematics" stood on another subject than the one typed.
QComboBox *makeSubjectEditor(QWidget *parent)
{
    auto *box = new ChoiceList(parent);
    box->setObjectName(QStringLiteral("dbcSubject"));
    box->setEditable(true);
    // A typed name is never added to the list as a new subject.
    box->setInsertPolicy(QComboBox::NoInsert);
    // No subject name is longer than the Subject Master takes.
    box->lineEdit()->setMaxLength(25);
    box->hide();
    return box;
}

QComboBox *makeListEditor(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->hide();
    return box;
}

// Picks the item with that text; a text not in the list leaves the choice.
// A box that takes typing shows the item picked, whatever was typed into it.
void setListEditorText(QComboBox *box, const QString &text)
{
    // findText here is exact and case-sensitive; a text not found leaves the current item as it
    // was.
    const int i = box->findText(text);
    if (i >= 0) {
        box->setCurrentIndex(i);
        if (box->isEditable())
            box->setEditText(box->itemText(i));
    }
}

void fillNames(QComboBox *box, const QString &sql)
{
    QSqlQuery query = common::prepared(sql);
    // A prepare error is told and leaves the list as it was.
    if (query.lastError().isValid()) {
        screenkit::showEngineError(query);
        return;
    }
    // Filling the list would otherwise run the editors' change rules.
    const QSignalBlocker blocker(box);
    box->clear();
    if (!screenkit::readRowsOrTell(query, [&] {
            // The blank item, with data 0, goes first only once a row has been read, so an empty
            // table leaves the list empty.
            if (box->count() == 0)
                box->addItem(QStringLiteral(" "), 0);
            box->addItem(query.value(1).toString(), query.value(0));
        }))
        box->clear();
    // The blank item is chosen when there is one.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

} // namespace

frmClassSubjectTeacher::frmClassSubjectTeacher(QWidget *parent)
    : screenkit::GridEntryScreen(QStringLiteral("frmClassSubjectTeacher"), parent)
{
    setWindowTitle(QString::fromLatin1(kCaption));
    setHelpTopic(15);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    fraMain = new QGroupBox(this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    auto *mainLayout = new QVBoxLayout(fraMain);
    buildSelectionFrame(mainLayout);
    buildGrid(mainLayout);
    buildGridFooter(mainLayout);
    layout->addWidget(fraMain, 1);
    buildButtons(layout);
    connectHandlers();

    // Form_Load
    screenkit::CenterForm(this);
    // The entry frame starts disabled.
    fraMain->setEnabled(false);
    screenkit::blankList(cboDivision);
    LoadClasses();
    {
        // The handlers are connected already; blocked so that the items added here do not run the
        // rank rule on a row.
        const QSignalBlocker blocker(cboRankYesNo);
        // The blank first item stands for a rank not chosen yet; the rank editor's Enter refuses
        // it.
        cboRankYesNo->addItems(
            { QStringLiteral(" "), QStringLiteral("No"), QStringLiteral("Yes") });
    }
    LoadTeachers();
    LoadSubjects();
    HideEditors();
    setState(State::Idle);
    resize(960, 560);
    // Opened into the main window the screen starts on New, so its keys work
    // before anything is clicked.
    cmdNew->setFocus();
}

void frmClassSubjectTeacher::buildSelectionFrame(QVBoxLayout *mainLayout)
{
    Frame1 = new QGroupBox(fraMain);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *choice = new QHBoxLayout(Frame1);
    auto *classLabel = new QLabel(QStringLiteral("Class  :"), Frame1);
    classLabel->setObjectName(QStringLiteral("Label1"));
    cboClass = new QComboBox(Frame1);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    cboClass->setMinimumWidth(120);
    cmdAddClass = new QPushButton(QStringLiteral("+"), Frame1);
    cmdAddClass->setObjectName(QStringLiteral("cmdAddClass"));
    cmdAddClass->setFixedSize(24, 24);
    cmdAddClass->setToolTip(QStringLiteral("Class && Section Details"));
    auto *divisionLabel = new QLabel(QStringLiteral("Division :"), Frame1);
    divisionLabel->setObjectName(QStringLiteral("Label1"));
    cboDivision = new QComboBox(Frame1);
    cboDivision->setObjectName(QStringLiteral("cboDivision"));
    cboDivision->setMinimumWidth(100);
    choice->addWidget(classLabel);
    choice->addWidget(cboClass);
    choice->addWidget(cmdAddClass);
    choice->addSpacing(30);
    choice->addWidget(divisionLabel);
    choice->addWidget(cboDivision);
    choice->addStretch();
    mainLayout->addWidget(Frame1);
}

// The grid, the add buttons on its heading row and its six floating editors.
void frmClassSubjectTeacher::buildGrid(QVBoxLayout *mainLayout)
{
    Frame2 = new QGroupBox(fraMain);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *gridLayout = new QVBoxLayout(Frame2);
    // The two code columns are width 0: hidden, but their cells hold the codes read back by
    // codeOfRow and the save.
    msgDetails = screenkit::makeGrid(QStringLiteral("msgDetails"),
        { QStringLiteral("S.No. "), QStringLiteral("Subject Name"), QStringLiteral("Teacher Name"),
            QStringLiteral("Maximum Mark "), QStringLiteral("Maximum Allowed"),
            QStringLiteral("Taken For Rank "), QStringLiteral("Subject Order "),
            QStringLiteral("SubjectCode"), QStringLiteral("Teachercode") },
        { 48, 220, 200, 105, 120, 110, 105, 0, 0 }, Frame2);
    setEntryGrid(msgDetails);
    msgDetails->setMinimumHeight(260);
    screenkit::setCentredColumns(
        msgDetails, { colMaximumMark, colMaximumAllowed, colTakenForRank, colSubjectOrder });
    // Headings of the four number columns centred, like their cells.
    for (int c = colMaximumMark; c <= colSubjectOrder; ++c)
        msgDetails->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignCenter);
    gridLayout->addWidget(msgDetails);
    mainLayout->addWidget(Frame2, 1);

    // The add buttons sit on the heading row, at the right end of the
    // subject and teacher headings (placeAddButtons).
    QHeaderView *header = msgDetails->horizontalHeader();
    cmdAddSubject = new QPushButton(QStringLiteral("+"), header);
    cmdAddSubject->setObjectName(QStringLiteral("cmdAddSubject"));
    cmdAddSubject->setToolTip(QStringLiteral("Subject Master"));
    cmdAddTeacher = new QPushButton(QStringLiteral("+"), header);
    cmdAddTeacher->setObjectName(QStringLiteral("cmdAddTeacher"));
    cmdAddTeacher->setToolTip(QStringLiteral("Teacher Master"));

    // Editors are children of the viewport so placeOver can set them on a cell in viewport
    // coordinates.
    dbcSubject = makeSubjectEditor(msgDetails->viewport());
    dbcTeacher = makeListEditor(QStringLiteral("dbcTeacher"), msgDetails->viewport());
    txtmaximummark = makeTextEditor(QStringLiteral("txtmaximummark"), msgDetails->viewport());
    txtmaximumallowed = makeTextEditor(QStringLiteral("txtmaximumallowed"), msgDetails->viewport());
    cboRankYesNo = makeListEditor(QStringLiteral("cboRankYesNo"), msgDetails->viewport());
    txtOrder = makeTextEditor(QStringLiteral("txtOrder"), msgDetails->viewport());
    setEditors(
        { dbcSubject, dbcTeacher, txtmaximummark, txtmaximumallowed, cboRankYesNo, txtOrder });
}

// The row delete and the total for the rank below the grid.
void frmClassSubjectTeacher::buildGridFooter(QVBoxLayout *mainLayout)
{
    auto *bottom = new QHBoxLayout;
    Label4 = new QLabel(QStringLiteral("S.No : "), fraMain);
    Label4->setObjectName(QStringLiteral("Label4"));
    makeRowDelete(fraMain, 5, 60, true);
    Label2 = new QLabel(QStringLiteral("Total Mark For Rank Calculation :"), fraMain);
    Label2->setObjectName(QStringLiteral("Label2"));
    lblMaximumMark = new QLabel(fraMain);
    lblMaximumMark->setObjectName(QStringLiteral("lblMaximumMark"));
    lblMaximumMark->setMinimumWidth(60);
    lblMaximumMark->setFrameShape(QFrame::StyledPanel);
    lblMaximumMark->setAlignment(Qt::AlignCenter);
    bottom->addWidget(Label4);
    bottom->addWidget(txtDeleteSlNo);
    bottom->addWidget(cmdDeleteRow);
    bottom->addStretch();
    bottom->addWidget(Label2);
    bottom->addWidget(lblMaximumMark);
    mainLayout->addLayout(bottom);
    setEntryAreas({ fraMain });
}

// The note on the subject order, the buttons and the tab order.
void frmClassSubjectTeacher::buildButtons(QVBoxLayout *layout)
{
    Label3 = new QLabel(QStringLiteral("Note :\nDepending Upon The Numeric Value Given In 'Subject "
                                       "Order' Column, Subjects Will Be Displayed In Ascending "
                                       "Order In All The Report Screens And Print-Outs"),
        this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    layout->addWidget(Label3);

    Frame4 = makeButtonFrame(QStringLiteral("Frame4"), ButtonOrder::DeleteThenSave);
    layout->addWidget(Frame4);

    // The grid comes last in the tab order, after the row delete.
    setTabOrder(cmdNew, cboClass);
    setTabOrder(cboClass, cboDivision);
    setTabOrder(cboDivision, cmdSave);
    setTabOrder(cmdSave, cmdEdit);
    setTabOrder(cmdEdit, cmdDelete);
    setTabOrder(cmdDelete, cmdCancel);
    setTabOrder(cmdCancel, cmdExit);
    setTabOrder(cmdExit, txtDeleteSlNo);
    setTabOrder(txtDeleteSlNo, cmdDeleteRow);
    setTabOrder(cmdDeleteRow, msgDetails);
}

void frmClassSubjectTeacher::connectHandlers()
{
    QHeaderView *header = msgDetails->horizontalHeader();
    const auto placeAddButtons = [this, header] {
        // The button's side is the header height less 4, or 20 when that is 10 or less: height 24
        // gives 20, height 12 gives 20.
        const int size = header->height() - 4 > 10 ? header->height() - 4 : 20;
        // Right edge of the section in viewport coordinates; the button sits 2 pixels inside it,
        // so a subject section at 48 of width 220 with a side of 20 puts it at 246.
        const int pos1
            = header->sectionViewportPosition(colSubject) + header->sectionSize(colSubject);
        const int pos2
            = header->sectionViewportPosition(colTeacher) + header->sectionSize(colTeacher);
        cmdAddSubject->setGeometry(pos1 - size - 2, 2, size, size);
        cmdAddTeacher->setGeometry(pos2 - size - 2, 2, size, size);
    };
    // Section positions change with header geometry, a resize and a horizontal scroll, so the
    // buttons are placed again on each.
    connect(header, &QHeaderView::geometriesChanged, this, placeAddButtons);
    connect(header, &QHeaderView::sectionResized, this, placeAddButtons);
    connect(msgDetails->horizontalScrollBar(), &QScrollBar::valueChanged, this, placeAddButtons);

    connect(cmdNew, &QPushButton::clicked, this, &frmClassSubjectTeacher::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmClassSubjectTeacher::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmClassSubjectTeacher::cmdDelete_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmClassSubjectTeacher::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmClassSubjectTeacher::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmClassSubjectTeacher::cmdExit_Click);
    connect(cmdDeleteRow, &QPushButton::clicked, this, &frmClassSubjectTeacher::cmdDeleteRow_Click);
    connect(cmdAddClass, &QPushButton::clicked, this, &frmClassSubjectTeacher::cmdAddClass_Click);
    connect(
        cmdAddSubject, &QPushButton::clicked, this, &frmClassSubjectTeacher::cmdAddSubject_Click);
    connect(
        cmdAddTeacher, &QPushButton::clicked, this, &frmClassSubjectTeacher::cmdAddTeacher_Click);
    connect(
        msgDetails, &QTableWidget::cellClicked, this, &frmClassSubjectTeacher::msgDetails_Click);
    hideEditorsOnScroll(msgDetails);
    screenkit::connectUserChange(cboClass, &QComboBox::currentIndexChanged, this, m_quiet,
        &frmClassSubjectTeacher::cboClass_Click);
    screenkit::connectUserChange(cboDivision, &QComboBox::currentIndexChanged, this, m_quiet,
        &frmClassSubjectTeacher::cboDivision_Click);
    // A subject is taken when the clerk commits it (Enter, a pick in the
    // open list, leaving the cell), not at each letter typed.
    connect(dbcSubject, &QComboBox::activated, this, [this] {
        // The subject is committed only outside quiet changes and only for an activation not
        // raised by stepping through the closed list.
        if (!m_quiet && !static_cast<ChoiceList *>(dbcSubject)->browsing())
            dbcSubject_Commit();
    });
    screenkit::connectUserChange(dbcTeacher, &QComboBox::currentIndexChanged, this, m_quiet,
        &frmClassSubjectTeacher::dbcTeacher_Change);
    screenkit::connectUserChange(cboRankYesNo, &QComboBox::currentIndexChanged, this, m_quiet,
        &frmClassSubjectTeacher::cboRankYesNo_Click);
    // textChanged also fires when PlaceEditor loads the editor, so loading runs the same rule on
    // the row.
    connect(txtmaximummark, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_quiet)
            txtmaximummark_Change(text);
    });
    connect(txtmaximumallowed, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_quiet)
            txtmaximumallowed_Change(text);
    });
    connect(txtOrder, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_quiet)
            txtOrder_Change(text);
    });
    connect(txtDeleteSlNo, &QLineEdit::textChanged, this, [this] { txtDeleteSlNo_Change(); });
}

// ---- Grid helpers ----------------------------------------------------------------

int frmClassSubjectTeacher::currentRow() const
{
    // With no current cell (-1) row 0 is used.
    return qMax(0, msgDetails->currentRow());
}

int frmClassSubjectTeacher::codeOfRow(int row) const
{
    return static_cast<int>(common::LeadingNumber(cell(row, colSubjectCode)));
}

QList<AllotmentRow> frmClassSubjectTeacher::gridRows() const
{
    QList<AllotmentRow> rows;
    // Every grid row is taken, including the trailing row for the next subject.
    for (int r = 0; r < msgDetails->rowCount(); ++r)
        rows.append({ cell(r, colSubject), cell(r, colTeacher), cell(r, colMaximumMark),
            cell(r, colMaximumAllowed), cell(r, colTakenForRank), cell(r, colSubjectOrder),
            cell(r, colSubjectCode), cell(r, colTeacherCode) });
    return rows;
}

void frmClassSubjectTeacher::resetDetails()
{
    screenkit::resetGrid(msgDetails);
    // The shown set goes with the rows, so a save after a reset does not compare against another
    // division's set.
    m_shown = common::ShownSet();
}

void frmClassSubjectTeacher::setState(State state)
{
    m_state = state;
    // The screen's states are the entry modes under its own names, in order.
    setEntryMode(EntryMode(int(state)));
}

void frmClassSubjectTeacher::Form_Activate()
{
    if (screenkit::MainWindowHost *host = screenkit::MainWindow())
        host->setMainCaption(common::gstrMainCaption);
}

// ---- Lists ---------------------------------------------------------------------------

void frmClassSubjectTeacher::LoadClasses()
{
    // The division list is blanked with the class list refilled, as its entries belong to the
    // class chosen before.
    quietly([this] {
        screenkit::blankList(cboDivision);
        screenkit::fillList(cboClass, classes::ClassList(), true);
    });
}

void frmClassSubjectTeacher::LoadSubjects()
{
    // Codes above 0 only, so data 0 belongs to the blank item alone.
    fillNames(dbcSubject,
        QStringLiteral("SELECT SubjectCode, SubjectName FROM SubjectMaster "
                       "WHERE SubjectCode > 0 ORDER BY ")
            + common::dialect::nameOrder(QStringLiteral("SubjectName")));
}

void frmClassSubjectTeacher::LoadTeachers()
{
    fillNames(dbcTeacher,
        QStringLiteral("SELECT TeacherCode, TeacherName FROM TeacherMaster "
                       "WHERE TeacherCode > 0 ORDER BY ")
            + common::dialect::nameOrder(QStringLiteral("TeacherName")));
}

void frmClassSubjectTeacher::cboClass_Click()
{
    // A new class clears the total, the editors and the grid; a blank class leaves the division
    // list blank.
    lblMaximumMark->clear();
    HideEditors();
    resetDetails();
    if (screenkit::listText(cboClass).trimmed().isEmpty()) {
        screenkit::blankList(cboDivision);
        return;
    }
    screenkit::fillList(cboDivision,
        classes::DivisionList(screenkit::boundCode(cboClass), classes::DivisionOrder::Name), true);
}

void frmClassSubjectTeacher::cboDivision_Click()
{
    lblMaximumMark->clear();
    HideEditors();
    resetDetails();
}

void frmClassSubjectTeacher::cboDivision_KeyPress()
{
    if (screenkit::listText(cboDivision).trimmed().isEmpty())
        return;
    if (screenkit::listText(cboClass).trimmed().isEmpty()) {
        HideEditors();
        resetDetails();
        return;
    }
    // A loaded set is treated as new until Edit is clicked.
    mblnEditMode = false;
    HideEditors();
    resetDetails();
    // The first row is numbered so that an empty allotment is ready for its first subject.
    setCell(0, colSlNo, QStringLiteral("1"));

    // Read before the rows, so that a change made between the two reads is
    // refused at the save rather than written over.
    common::DbResult readError;
    const std::optional<common::ShownSet> shown
        = ReadShownAllotment({ screenkit::boundCode(cboClass), screenkit::boundCode(cboDivision),
                                 common::gintAcademicYearCode },
            &readError);
    if (!shown) {
        screenkit::showReadFailure(readError);
        return;
    }
    QSqlQuery query = ReadAllotmentRows({ screenkit::boundCode(cboClass),
        screenkit::boundCode(cboDivision), common::gintAcademicYearCode });
    if (query.lastError().isValid()) {
        screenkit::showEngineError(query);
        return;
    }
    // The shown set is kept only once the rows query is ready.
    m_shown = *shown;
    int row = 0;
    // A set shown cut short would be saved as the whole of it.
    if (!screenkit::readRowsOrTell(query, [&] {
            setCell(row, colSlNo, QString::number(row + 1));
            // Query columns: 0 order, 1 subject code, 2 teacher code, 3 maximum mark, 4 maximum
            // allowed, 5 rank, 6 subject name, 7 teacher name.
            setCell(row, colSubject, query.value(6).toString());
            setCell(row, colTeacher, query.value(7).toString());
            setCell(row, colMaximumMark, common::PlainNumber(query.value(3).toDouble()));
            setCell(row, colMaximumAllowed, common::PlainNumber(query.value(4).toDouble()));
            setCell(row, colTakenForRank, query.value(5).toString());
            setCell(row, colSubjectOrder, query.value(0).toString());
            setCell(row, colSubjectCode, query.value(1).toString());
            setCell(row, colTeacherCode, query.value(2).toString());
            // row then names the blank row just appended, so after the loop it equals the count of
            // rows read.
            row = screenkit::appendRow(msgDetails);
        })) {
        // A read cut short clears the grid and the shown set alike.
        resetDetails();
        return;
    }
    // Nothing stored: the state stays as it was and the subject editor opens on row 0.
    if (row == 0) {
        PlaceEditor(dbcSubject, 0, colSubject);
        return;
    }
    // The trailing row is numbered next: three rows read number it 4.
    setCell(row, colSlNo, QString::number(row + 1));
    ComputeRankTotal();
    setState(State::Selected);
    cmdEdit->setFocus();
}

void frmClassSubjectTeacher::cboDivision_LostFocus()
{
    // Leaving the division list reloads the grid from the store, then opens the first subject when
    // Save is enabled.
    cboDivision_KeyPress();
    if (cmdSave->isEnabled() && !screenkit::listText(cboClass).trimmed().isEmpty()
        && !screenkit::listText(cboDivision).trimmed().isEmpty())
        PlaceEditor(dbcSubject, 0, colSubject);
}

// ---- The floating editors ----------------------------------------------------------

void frmClassSubjectTeacher::PlaceEditor(QWidget *editor, int row, int column)
{
    // Only one editor shows at a time; a cell placeOver cannot show leaves them all hidden.
    HideEditors();
    if (!placeOver(msgDetails, editor, row, column))
        return;
    const QString text = cell(row, column).trimmed();
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // Loading the editor runs its change rule on the row it stands on
        // (the subject's, which waits for a commit, has nothing to take).
        setListEditorText(box, text.isEmpty() ? QStringLiteral(" ") : text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
        screenkit::SelectText(edit);
    }
    showEditor(editor);
    // What is typed into the subject's box replaces the name it shows.
    if (auto *box = qobject_cast<QComboBox *>(editor); box && box->isEditable())
        box->lineEdit()->selectAll();
}

void frmClassSubjectTeacher::ComputeRankTotal()
{
    // The label shows RankTotal over every grid row, so each change of a mark or a rank calls this
    // again.
    lblMaximumMark->setText(QString::number(RankTotal(gridRows())));
}

bool frmClassSubjectTeacher::MarksExist(int subjectCode)
{
    QSqlQuery query = common::prepared(QString::fromLatin1(kMarksOfSubject),
        { { QStringLiteral("class"), screenkit::boundCode(cboClass) },
            { QStringLiteral("division"), screenkit::boundCode(cboDivision) },
            { QStringLiteral("subject"), subjectCode },
            { QStringLiteral("year"), common::gintAcademicYearCode } });
    if (query.lastError().isValid()) {
        screenkit::showEngineError(query);
        // Unsure whether marks exist: protect the subject as if they did.
        return true;
    }
    // No row read counts as no marks.
    return query.next() && query.value(0).toInt() > 0;
}

bool frmClassSubjectTeacher::MaxMarkEntered(int subjectCode)
{
    QSqlQuery query = common::prepared(QString::fromLatin1(kHighestMark),
        { { QStringLiteral("class"), screenkit::boundCode(cboClass) },
            { QStringLiteral("division"), screenkit::boundCode(cboDivision) },
            { QStringLiteral("subject"), subjectCode },
            { QStringLiteral("year"), common::gintAcademicYearCode } });
    if (query.lastError().isValid()) {
        screenkit::showEngineError(query);
        return false;
    }
    // The highest stored mark is compared with the editor's text, not the cell: marks up to 45
    // refuse an allowed 40 and keep 45 for the message; 50 passes. A read error lets it pass.
    const double highest = query.next() ? query.value(0).toDouble() : 0.0;
    if (highest > common::LeadingNumber(txtmaximumallowed->text())) {
        mdblHighestMark = highest;
        return true;
    }
    return false;
}

void frmClassSubjectTeacher::msgDetails_Click(int row, int column)
{
    // Any click first hides the editor shown.
    HideEditors();
    if (screenkit::listText(cboClass).trimmed().isEmpty()
        || screenkit::listText(cboDivision).trimmed().isEmpty())
        return;
    // A row without a subject opens only its subject cell.
    if (cell(row, colSubject).trimmed().isEmpty() && column != colSubject)
        return;
    // Marks lock the subject, teacher, maximum mark and order; a blank subject reads as code 0.
    if (column != colMaximumAllowed && column != colTakenForRank && MarksExist(codeOfRow(row))) {
        platform::MsgBox(
            QStringLiteral("Already Marks Are Entered For This Subject\r\nYou Can Edit Only "
                           "'Maximum Allowed' And 'Taken For Rank' Fields"));
        return;
    }
    // NoUpdate moves the current cell without changing the selection, so currentRow names the
    // clicked row for the editors' rules.
    msgDetails->setCurrentCell(row, column, QItemSelectionModel::NoUpdate);
    switch (column) {
    case colSubject:
        PlaceEditor(dbcSubject, row, column);
        break;
    case colTeacher:
        PlaceEditor(dbcTeacher, row, column);
        break;
    case colMaximumMark:
        PlaceEditor(txtmaximummark, row, column);
        break;
    case colMaximumAllowed:
        PlaceEditor(txtmaximumallowed, row, column);
        break;
    case colTakenForRank:
        PlaceEditor(cboRankYesNo, row, column);
        break;
    case colSubjectOrder:
        PlaceEditor(txtOrder, row, column);
        break;
    default:
        break;
    }
}

bool frmClassSubjectTeacher::subjectTakenElsewhere() const
{
    const int row = currentRow();
    // Names are compared trimmed and in full against every other row.
    const QString subject = cell(row, colSubject).trimmed();
    for (int r = 0; r < msgDetails->rowCount(); ++r)
        if (r != row && cell(r, colSubject).trimmed() == subject)
            return true;
    return false;
}

void frmClassSubjectTeacher::dbcSubject_Change()
{
    const int row = currentRow();
    const QString text = screenkit::listText(dbcSubject);
    if (text.trimmed().isEmpty()) {
        setCell(row, colSubject, QString());
        setCell(row, colSubjectCode, QString());
        return;
    }
    // Name and code are written before the duplicate check, and cleared again when it refuses.
    setCell(row, colSubject, text);
    setCell(row, colSubjectCode, common::PlainNumber(dbcSubject->currentData().toDouble()));
    if (subjectTakenElsewhere()) {
        platform::MsgBox(QStringLiteral("Subject Already Selected"));
        setCell(row, colSubject, QString());
        setCell(row, colSubjectCode, QString());
        // The list shows what the cell holds, so that leaving it does not
        // offer the refused subject a second time; the next name typed
        // replaces that blank rather than following it.
        setListEditorText(dbcSubject, QStringLiteral(" "));
        dbcSubject->lineEdit()->selectAll();
    }
}

bool frmClassSubjectTeacher::dbcSubject_Typed()
{
    const QString typed = dbcSubject->currentText().trimmed();
    // An empty box chooses the blank item; otherwise the whole name is matched without letter
    // case.
    const int subject = typed.isEmpty() ? dbcSubject->findText(QStringLiteral(" "))
                                        : dbcSubject->findText(typed, Qt::MatchFixedString);
    if (subject >= 0) {
        dbcSubject->setCurrentIndex(subject);
        dbcSubject->setEditText(dbcSubject->itemText(subject));
        return true;
    }
    platform::MsgBox(
        QStringLiteral("Subject '") + typed + QStringLiteral("' Does Not Exist In Subject Master"));
    // The box shows what the cell holds, so that leaving it does not offer
    // the refused text a second time.
    const QString held = cell(currentRow(), colSubject).trimmed();
    // The box goes back to the subject the cell holds, or to blank.
    setListEditorText(dbcSubject, held.isEmpty() ? QStringLiteral(" ") : held);
    dbcSubject->lineEdit()->selectAll();
    return false;
}

void frmClassSubjectTeacher::dbcSubject_Commit()
{
    if (!dbcSubject_Typed())
        return;
    const int row = currentRow();
    const QString text = screenkit::listText(dbcSubject).trimmed();
    // The cell already holds this name and code (or both are blank): nothing is rewritten and no
    // message raised.
    const bool taken = text == cell(row, colSubject).trimmed()
        && (text.isEmpty() || dbcSubject->currentData().toInt() == codeOfRow(row));
    if (!taken)
        dbcSubject_Change();
}

void frmClassSubjectTeacher::dbcSubject_Enter()
{
    // Enter on a blank or unknown subject stays in the cell.
    if (!dbcSubject_Typed() || screenkit::listText(dbcSubject).trimmed().isEmpty())
        return;
    dbcSubject_Change();
    // Moves to the teacher only when the subject was kept, not refused as already selected.
    if (!cell(currentRow(), colSubject).trimmed().isEmpty())
        PlaceEditor(dbcTeacher, currentRow(), colTeacher);
}

void frmClassSubjectTeacher::dbcTeacher_Change()
{
    const QString text = screenkit::listText(dbcTeacher);
    // The blank teacher item leaves the cell as it was, so a teacher is never cleared through the
    // list.
    if (text.trimmed().isEmpty())
        return;
    setCell(currentRow(), colTeacher, text);
    setCell(
        currentRow(), colTeacherCode, common::PlainNumber(dbcTeacher->currentData().toDouble()));
}

void frmClassSubjectTeacher::txtmaximummark_Change(const QString &text)
{
    const int row = currentRow();
    // Maximum allowed gets the raw text and the mark its number text: typing "085" gives allowed
    // "085" and mark "85".
    setCell(row, colMaximumAllowed, text);
    setCell(row, colMaximumMark, NumberText(text));
    ComputeRankTotal();
}

void frmClassSubjectTeacher::txtmaximumallowed_Change(const QString &text)
{
    const int row = currentRow();
    // Above the mark the editor is cleared, which runs this rule again with "": mark 80 and "95"
    // typed leave allowed as NumberText of "", "0" by its header.
    if (common::LeadingNumber(text) > common::LeadingNumber(cell(row, colMaximumMark))) {
        platform::MsgBox(
            QStringLiteral("'Maximum Allowed' Mark Should Not Be Greater Than 'Maximum Mark' "
                           "Entered"));
        txtmaximumallowed->clear();
        screenkit::SelectText(txtmaximumallowed);
        return;
    }
    setCell(row, colMaximumAllowed, NumberText(text));
}

void frmClassSubjectTeacher::showHighestMarkRefusal()
{
    platform::MsgBox(highestMarkRefusal());
    txtmaximumallowed->clear();
    screenkit::SelectText(txtmaximumallowed);
}

void frmClassSubjectTeacher::txtmaximumallowed_Enter()
{
    const int row = currentRow();
    // Enter repeats the check against the mark, then the stored marks, and only then moves to the
    // rank.
    if (common::LeadingNumber(txtmaximumallowed->text())
        > common::LeadingNumber(cell(row, colMaximumMark))) {
        platform::MsgBox(
            QStringLiteral("'Maximum Allowed' Mark Should Not Be Greater Than 'Maximum Mark' "
                           "Entered"));
        txtmaximumallowed->clear();
    } else if (MaxMarkEntered(codeOfRow(row))) {
        showHighestMarkRefusal();
    } else {
        PlaceEditor(cboRankYesNo, row, colTakenForRank);
    }
}

QString frmClassSubjectTeacher::highestMarkRefusal() const
{
    return QStringLiteral("'Maximum Allowed' Marks Should Not Be Lesser Than Mark (")
        + common::PlainNumber(mdblHighestMark)
        + QStringLiteral(") Entered In 'Classwise Mark Entry'");
}

bool frmClassSubjectTeacher::txtmaximumallowed_Validate()
{
    // True keeps the focus in the editor; the refusal clears it.
    if (!MaxMarkEntered(codeOfRow(currentRow())))
        return false;
    showHighestMarkRefusal();
    return true;
}

void frmClassSubjectTeacher::cboRankYesNo_Click()
{
    const int row = currentRow();
    // The rank decides which rows the total counts, so it is computed again.
    setCell(row, colTakenForRank, screenkit::listText(cboRankYesNo));
    ComputeRankTotal();
    const double order = common::LeadingNumber(cell(row, colSubjectOrder));
    // Setting the order editor's text runs its change rule, writing the order back to the row.
    if (order > 0)
        txtOrder->setText(common::PlainNumber(order));
}

void frmClassSubjectTeacher::cboRankYesNo_Enter()
{
    if (screenkit::listText(cboRankYesNo).trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Rank"));
        cboRankYesNo->setFocus();
        return;
    }
    cboRankYesNo_Click();
    PlaceEditor(txtOrder, currentRow(), colSubjectOrder);
}

void frmClassSubjectTeacher::txtOrder_Change(const QString &text)
{
    setCell(currentRow(), colSubjectOrder, NumberText(text));
}

void frmClassSubjectTeacher::txtOrder_Enter()
{
    const int row = currentRow();
    const double order = common::LeadingNumber(txtOrder->text());
    // A blank or zero order does not move on.
    if (order <= 0)
        return;
    for (int r = 0; r < msgDetails->rowCount(); ++r) {
        // Every other row counts here, blank ones included: rows 0 and 1 with orders 1 and blank,
        // and 1 typed in row 1, is refused.
        if (r != row && common::LeadingNumber(cell(r, colSubjectOrder)) == order) {
            platform::MsgBox(QString::fromLatin1(kSubjectOrderTaken));
            return;
        }
    }
    setCell(row, colSubjectOrder, NumberText(txtOrder->text()));
    // Enter on the last row adds a numbered row, so the next subject always has a row to open on.
    if (row == msgDetails->rowCount() - 1)
        addNumberedRow();
    PlaceEditor(dbcSubject, row + 1, colSubject);
}

bool frmClassSubjectTeacher::txtOrder_Validate()
{
    const int row = currentRow();
    const double order = common::LeadingNumber(txtOrder->text());
    for (int r = 0; r < msgDetails->rowCount(); ++r) {
        // On leaving only rows with a subject count; a match clears this row's order and keeps the
        // focus.
        if (r != row && !cell(r, colSubject).trimmed().isEmpty()
            && common::LeadingNumber(cell(r, colSubjectOrder)) == order) {
            platform::MsgBox(QString::fromLatin1(kSubjectOrderTaken));
            setCell(row, colSubjectOrder, QString());
            return true;
        }
    }
    return false;
}

// ---- Keys and leaving a control ----------------------------------------------------------

bool frmClassSubjectTeacher::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // Tab in a grid editor moves on to the next cell, as Enter does.
    if (tabMovesOn(control, event))
        return true;
    // Keys that type nothing reach the control unchanged.
    if (!isTypedKey(event))
        return false;
    const bool enter = screenkit::IsEnterKey(event);

    if (control == dbcSubject || control == dbcTeacher) {
        // In the two lists only Enter is taken; other keys type or move through the list.
        if (!enter)
            return false;
        if (control == dbcSubject) {
            dbcSubject_Enter();
        } else if (!screenkit::listText(dbcTeacher).trimmed().isEmpty()) {
            dbcTeacher_Change();
            PlaceEditor(txtmaximummark, currentRow(), colMaximumMark);
        }
        return true;
    }
    if (control == txtmaximummark) {
        if (enter) {
            // A mark of 0 or blank keeps Enter in the cell.
            if (common::LeadingNumber(txtmaximummark->text()) > 0)
                PlaceEditor(txtmaximumallowed, currentRow(), colMaximumAllowed);
            return true;
        }
        // A key that is not a digit empties the whole editor and is swallowed.
        if (!passesNumericFilter(event)) {
            txtmaximummark->clear();
            return true;
        }
        return false;
    }
    if (control == txtmaximumallowed) {
        if (enter) {
            if (common::LeadingNumber(txtmaximumallowed->text()) > 0)
                txtmaximumallowed_Enter();
            return true;
        }
        // Here and for the order a key that is not a digit is only swallowed; the text stays.
        return !passesNumericFilter(event);
    }
    if (control == cboRankYesNo) {
        if (!enter)
            return false;
        cboRankYesNo_Enter();
        return true;
    }
    if (control == txtOrder) {
        if (enter) {
            txtOrder_Enter();
            return true;
        }
        return !passesNumericFilter(event);
    }
    if (control == cboClass) {
        if (enter && !screenkit::listText(cboClass).trimmed().isEmpty()) {
            cboClass_Click();
            cboDivision->setFocus(Qt::TabFocusReason);
        }
        // Only Enter is taken; other keys go to the list.
        return enter;
    }
    if (control == cboDivision) {
        if (enter)
            cboDivision_KeyPress();
        return enter;
    }
    if (control == txtDeleteSlNo) {
        if (enter && cmdDeleteRow->isEnabled())
            cmdDeleteRow->setFocus();
        return enter;
    }
    // Enter on any other control presses it through pressButton.
    return enter && pressButton(control);
}

bool frmClassSubjectTeacher::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (leftWithinScreen(event) && widget) {
        bool keep = false;
        // Hidden editors are not checked, so hiding one (a scroll, Save) raises no refusal.
        if (watched == txtmaximumallowed && widget->isVisible())
            keep = txtmaximumallowed_Validate();
        else if (watched == txtOrder && widget->isVisible())
            keep = txtOrder_Validate();
        else if (watched == cboRankYesNo && widget->isVisible()
            && screenkit::listText(cboRankYesNo).trimmed().isEmpty()) {
            platform::MsgBox(QStringLiteral("Select Rank"));
            keep = true;
        } else if (watched == cboDivision) {
            // Run on the next turn of the event loop, after the focus has moved.
            QTimer::singleShot(0, this, [this] { cboDivision_LostFocus(); });
        } else if (watched == cmdAddClass) {
            // Leaving the class button reloads the classes unless Edit and Delete are both
            // enabled.
            if (!(cmdEdit->isEnabled() && cmdDelete->isEnabled()))
                LoadClasses();
        } else if (watched == dbcSubject) {
            // Leaving the cell commits the subject chosen, even when the
            // editor was just hidden (a scroll, Save); its own open list,
            // which takes the focus, is no leaving.
            if (!dbcSubject->view()->isVisible())
                dbcSubject_Commit();
        } else if (watched == cmdAddSubject) {
            // Blanking the list empties the subject of the row it stands on.
            const int before = dbcSubject->currentIndex();
            // Reloading the subjects clears the list, so the current row's subject is blanked
            // first, through its rule only when the choice moved.
            setListEditorText(dbcSubject, QStringLiteral(" "));
            if (dbcSubject->currentIndex() != before)
                dbcSubject_Change();
            LoadSubjects();
        } else if (watched == cmdAddTeacher) {
            setListEditorText(dbcTeacher, QStringLiteral(" "));
            LoadTeachers();
        }
        if (keep)
            QTimer::singleShot(0, widget, [widget] {
                if (widget->isVisible())
                    widget->setFocus();
            });
    }
    return screenkit::ChildForm::eventFilter(watched, event);
}

// ---- Row deletion ---------------------------------------------------------------------

void frmClassSubjectTeacher::cmdDeleteRow_Click()
{
    // rowToDelete gives a negative row when the number names no row it deletes.
    const int n = static_cast<int>(common::LeadingNumber(txtDeleteSlNo->text()));
    const int row = rowToDelete(n, QString::number(n));
    if (row < 0)
        return;
    // A row whose subject has marks is kept.
    if (MarksExist(codeOfRow(row))) {
        platform::MsgBox(QString::fromLatin1(kAllotmentMarked));
        txtDeleteSlNo->clear();
        return;
    }
    removeRow(row);
    HideEditors();
    // Rows are numbered again after the removal, then the total computed without that row.
    renumberRows();
    ComputeRankTotal();
    txtDeleteSlNo->clear();
}

// ---- The buttons ----------------------------------------------------------------------

void frmClassSubjectTeacher::cmdNew_Click()
{
    // Each button asks for its own privilege letter: N for New, E for Edit, X for Delete.
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("N")))
        return;
    setState(State::Adding);
    setCell(0, colSlNo, QStringLiteral("1"));
}

void frmClassSubjectTeacher::cmdEdit_Click()
{
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("E")))
        return;
    // Edit mode chooses an update over a new record at Save, and its message.
    mblnEditMode = true;
    setState(State::Editing);
    cmdSave->setFocus();
}

void frmClassSubjectTeacher::cmdCancel_Click()
{
    // Clearing runs quietly so that no change rule runs on the emptied controls.
    quietly([this] { screenkit::ClearControls(this); });
    resetDetails();
    // The lists are read again, picking up what the master screens added.
    LoadClasses();
    LoadSubjects();
    LoadTeachers();
    screenkit::blankList(cboDivision);
    lblMaximumMark->clear();
    mblnEditMode = false;
    HideEditors();
    setState(State::Idle);
    cmdNew->setFocus();
}

void frmClassSubjectTeacher::cmdExit_Click()
{
    ExitForm();
}

void frmClassSubjectTeacher::cmdAddClass_Click()
{
    screenkit::ShowChildForm(QStringLiteral("frmMasClassSectionEntry"));
}

void frmClassSubjectTeacher::cmdAddSubject_Click()
{
    screenkit::ShowChildForm(QStringLiteral("frmSubjectMaster"));
}

void frmClassSubjectTeacher::cmdAddTeacher_Click()
{
    screenkit::ShowChildForm(QStringLiteral("frmTeacherMaster"));
}

void frmClassSubjectTeacher::cmdSave_Click()
{
    // Editors are hidden first, so a refusal below opens a fresh one on its cell.
    HideEditors();
    if (screenkit::listText(cboClass).trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Class"));
        cboClass->setFocus();
        return;
    }
    if (screenkit::listText(cboDivision).trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Division"));
        cboDivision->setFocus();
        return;
    }
    if (const auto refusal = CheckAllotment(gridRows())) {
        platform::MsgBox(refusal->message);
        // A refused rank opens the rank list, a refused order the order editor, any other column
        // the subject editor.
        QWidget *editor = refusal->column == colTakenForRank ? static_cast<QWidget *>(cboRankYesNo)
            : refusal->column == colSubjectOrder             ? static_cast<QWidget *>(txtOrder)
                                                             : static_cast<QWidget *>(dbcSubject);
        PlaceEditor(editor, refusal->row, refusal->column);
        return;
    }

    // Taken before the save, as cmdCancel_Click after it sets edit mode off.
    const bool editing = mblnEditMode;
    const AllotmentSet set { screenkit::boundCode(cboClass), screenkit::boundCode(cboDivision),
        common::gintAcademicYearCode };
    // The shown set lets the save find rows stored or changed since this division was read.
    const AllotmentSaveOutcome outcome = SaveAllotment(set, editing, gridRows(), m_shown);
    const common::DbResult &result = outcome.result;
    if (outcome.refusal == AllotmentSaveRefusal::BelowMarks)
        mdblHighestMark = outcome.highestMark;
    if (outcome.refusal == AllotmentSaveRefusal::StoredMeanwhile) {
        platform::MsgBox(QString::fromLatin1(kAllotmentExists));
        return;
    }
    if (outcome.refusal == AllotmentSaveRefusal::MarksLeftOut) {
        platform::MsgBox(QString::fromLatin1(kAllotmentMarked));
        return;
    }
    if (outcome.refusal == AllotmentSaveRefusal::BelowMarks) {
        platform::MsgBox(highestMarkRefusal());
        PlaceEditor(txtmaximumallowed, outcome.row, colMaximumAllowed);
        return;
    }
    if (!result) {
        // A failed save is told, with the exists message passed alongside.
        screenkit::showSaveFailure(result, QString::fromLatin1(kAllotmentExists));
        return;
    }
    platform::MsgBox(editing ? QStringLiteral("Record Updated") : QStringLiteral("Record Saved"));
    // A saved set clears the screen back to its idle state.
    cmdCancel_Click();
}

void frmClassSubjectTeacher::cmdDelete_Click()
{
    if (!screenkit::AskPrivilege(formName(), QStringLiteral("X")))
        return;
    const AllotmentSet set { screenkit::boundCode(cboClass), screenkit::boundCode(cboDivision),
        common::gintAcademicYearCode };
    common::DbResult readError;
    // A failed count is told as critical and nothing is deleted.
    const auto marks = CountDivisionMarks(set, &readError);
    if (!marks) {
        platform::MsgBox(readError.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    if (*marks > 0) {
        platform::MsgBox(QString::fromLatin1(kAllotmentMarked));
        return;
    }
    if (platform::MsgBox(
            QStringLiteral("Do You Want To Delete This 'Classwise Subject-Teacher-Mark Entry' ?"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;
    // The delete checks for marks again with the shown set, as marks may have been entered since
    // the count.
    const AllotmentDeleteOutcome outcome = DeleteAllotment(set, m_shown);
    const common::DbResult &result = outcome.result;
    if (outcome.marked) {
        platform::MsgBox(QString::fromLatin1(kAllotmentMarked));
        return;
    }
    if (!result) {
        screenkit::showDeleteFailure(result);
        return;
    }
    // The screen is cleared before the message is shown.
    cmdCancel_Click();
    platform::MsgBox(QStringLiteral("Record Deleted"));
}

} // namespace classes
