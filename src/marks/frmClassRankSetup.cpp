#include "marks/frmClassRankSetup.h"

#include "classes/GridScreen.h"
#include "common/Lists.h"
#include "common/Sql.h"
#include "common/SqlMessages.h"
#include "common/Widgets.h"
#include "common/modScorelens.h"
#include "marks/GradeBandStore.h"
#include "marks/MarkLists.h"
#include "platform/MessageService.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace classes;
using namespace marks;

namespace {

const char kCaption[] = "Classwise Rank - Grade Setup";

const char kMarksLock[] = "Already Marks Are Entered For This 'Classwise Rank-Grade Setup'. "
                          "So You Can't Edit/Delete";

QLineEdit *makeEditor(const QString &name, int length, KeyFilter filter, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    limitEditor(edit, length, filter);
    edit->setAlignment(Qt::AlignCenter);
    edit->hide();
    return edit;
}

using common::makeAddButton;

} // namespace

frmClassRankSetup::frmClassRankSetup(QWidget *parent)
    : ChildForm(QStringLiteral("frmClassRankSetup"), parent)
{
    setWindowTitle(QString::fromLatin1(kCaption));
    setHelpTopic(17);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    fraMain = new QGroupBox(this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    auto *mainLayout = new QVBoxLayout(fraMain);

    Frame1 = new QGroupBox(fraMain);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *choice = new QHBoxLayout(Frame1);
    dbcExam = new QComboBox(Frame1);
    dbcExam->setObjectName(QStringLiteral("dbcExam"));
    dbcExam->setMinimumWidth(180);
    cmdAddExam
        = makeAddButton(QStringLiteral("cmdAddExam"), QStringLiteral("Exam Name Master"), Frame1);
    cboClass = new QComboBox(Frame1);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    cboClass->setMinimumWidth(100);
    cmdAddClass = makeAddButton(
        QStringLiteral("cmdAddClass"), QStringLiteral("Class && Section Details"), Frame1);
    cboDivision = new QComboBox(Frame1);
    cboDivision->setObjectName(QStringLiteral("cboDivision"));
    cboDivision->setMinimumWidth(90);
    choice->addWidget(new QLabel(QStringLiteral("Exam Name :"), Frame1));
    choice->addWidget(dbcExam);
    choice->addWidget(cmdAddExam);
    choice->addSpacing(20);
    choice->addWidget(new QLabel(QStringLiteral("Class :"), Frame1));
    choice->addWidget(cboClass);
    choice->addWidget(cmdAddClass);
    choice->addSpacing(20);
    choice->addWidget(new QLabel(QStringLiteral("Division :"), Frame1));
    choice->addWidget(cboDivision);
    choice->addStretch();
    mainLayout->addWidget(Frame1);

    Frame2 = new QGroupBox(fraMain);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *gridLayout = new QVBoxLayout(Frame2);
    msgDetails = makeGrid(QStringLiteral("msgDetails"),
        { QStringLiteral("S.No. "), QStringLiteral("Total Average Is >=      "),
            QStringLiteral("Subject Average Is >=          "), QStringLiteral("Grade") },
        { 60, 200, 200, 160 }, Frame2);
    setCentredColumns(msgDetails, { colTotalAverage, colSubjectAverage, colGrade });
    msgDetails->horizontalHeader()->setSectionResizeMode(colGrade, QHeaderView::Stretch);
    msgDetails->setMinimumHeight(240);
    gridLayout->addWidget(msgDetails);
    Txttotalaverage = makeEditor(
        QStringLiteral("Txttotalaverage"), 3, KeyFilter::Numeric, msgDetails->viewport());
    txtsubjectaverage = makeEditor(
        QStringLiteral("txtsubjectaverage"), 3, KeyFilter::Numeric, msgDetails->viewport());
    Txtgrade = makeEditor(
        QStringLiteral("Txtgrade"), 2, KeyFilter::AlphaNumeric, msgDetails->viewport());

    auto *rowDelete = new QHBoxLayout;
    auto *slNoLabel = new QLabel(QStringLiteral("S.No : "), Frame2);
    txtDeleteSlNo = new QLineEdit(Frame2);
    txtDeleteSlNo->setObjectName(QStringLiteral("txtDeleteSlNo"));
    txtDeleteSlNo->setMaxLength(5);
    txtDeleteSlNo->setMaximumWidth(60);
    txtDeleteSlNo->setAlignment(Qt::AlignCenter);
    txtDeleteSlNo->setToolTip(QStringLiteral("Enter Sl No. To Delete "));
    InstallKeyFilter(txtDeleteSlNo, KeyFilter::Numeric);
    cmdDeleteRow = makeButton(QStringLiteral("cmdDeleteRow"), QStringLiteral("Delete Row"), Frame2);
    cmdDeleteRow->setEnabled(false);
    rowDelete->addWidget(slNoLabel);
    rowDelete->addWidget(txtDeleteSlNo);
    rowDelete->addWidget(cmdDeleteRow);
    rowDelete->addStretch();
    gridLayout->addLayout(rowDelete);
    mainLayout->addWidget(Frame2, 1);
    layout->addWidget(fraMain, 1);

    Label2 = new QLabel(QStringLiteral("Note :\n1. Enter Grade For All Criteria - From Maximum\n"
                                       "    Average To 0\n"
                                       "2. Enter Last Row As 0 (Zero) In Both Average\n"
                                       "    Columns (Total Average and Subject  Average)"),
        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(Label2);

    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *buttons = new QHBoxLayout(Frame3);
    cmdNew = makeButton(QStringLiteral("cmdNew"), QStringLiteral("&New"), Frame3);
    cmdEdit = makeButton(QStringLiteral("cmdEdit"), QStringLiteral("&Edit"), Frame3);
    cmdSave = makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), Frame3);
    cmdDelete = makeButton(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"), Frame3);
    cmdCancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), Frame3);
    cmdExit = makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), Frame3);
    cmdExit->setToolTip(QStringLiteral("Exit"));
    buttons->addStretch();
    for (QPushButton *b : { cmdNew, cmdEdit, cmdSave, cmdDelete, cmdCancel, cmdExit })
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addWidget(Frame3);
    setCancelButton(cmdExit);

    setTabOrder(cmdNew, dbcExam);
    setTabOrder(dbcExam, cboClass);
    setTabOrder(cboClass, cboDivision);
    setTabOrder(cboDivision, Txttotalaverage);
    setTabOrder(Txttotalaverage, txtsubjectaverage);
    setTabOrder(txtsubjectaverage, Txtgrade);
    setTabOrder(Txtgrade, cmdSave);
    setTabOrder(cmdSave, cmdEdit);
    setTabOrder(cmdEdit, cmdDelete);
    setTabOrder(cmdDelete, cmdCancel);
    setTabOrder(cmdCancel, cmdExit);

    connect(cmdNew, &QPushButton::clicked, this, &frmClassRankSetup::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmClassRankSetup::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmClassRankSetup::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmClassRankSetup::cmdDelete_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmClassRankSetup::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmClassRankSetup::cmdExit_Click);
    connect(cmdDeleteRow, &QPushButton::clicked, this, &frmClassRankSetup::cmdDeleteRow_Click);
    connect(cmdAddExam, &QPushButton::clicked, this, &frmClassRankSetup::cmdAddExam_Click);
    connect(cmdAddClass, &QPushButton::clicked, this, &frmClassRankSetup::cmdAddClass_Click);
    connect(msgDetails, &QTableWidget::cellClicked, this, &frmClassRankSetup::msgDetails_Click);
    connect(msgDetails->verticalScrollBar(), &QScrollBar::valueChanged, this,
        [this] { HideEditors(); });
    connect(msgDetails->horizontalScrollBar(), &QScrollBar::valueChanged, this,
        [this] { HideEditors(); });
    const auto onChange = [this](QComboBox *box, void (frmClassRankSetup::*handler)()) {
        common::connectUserChange(box, &QComboBox::currentIndexChanged, this, m_quiet, handler);
    };
    onChange(dbcExam, &frmClassRankSetup::dbcExam_Change);
    onChange(cboClass, &frmClassRankSetup::cboClass_Click);
    onChange(cboDivision, &frmClassRankSetup::cboDivision_Click);
    const auto onText = [this](QLineEdit *edit, void (frmClassRankSetup::*handler)()) {
        common::connectUserChange(edit, &QLineEdit::textChanged, this, m_quiet, handler);
    };
    onText(Txttotalaverage, &frmClassRankSetup::Txttotalaverage_Change);
    onText(txtsubjectaverage, &frmClassRankSetup::txtsubjectaverage_Change);
    onText(Txtgrade, &frmClassRankSetup::Txtgrade_Change);
    onText(txtDeleteSlNo, &frmClassRankSetup::txtDeleteSlNo_Change);

    // Form_Load
    CenterForm(this);
    fraMain->setEnabled(false);
    blankList(cboDivision);
    LoadExams();
    LoadClass();
    HideEditors();
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdDelete->setEnabled(false);
    resize(760, 560);
    // Opened into the main window the screen starts on New, so its keys work
    // before anything is clicked.
    cmdNew->setFocus();
}

void frmClassRankSetup::Form_Activate()
{
    if (MainWindowHost *host = MainWindow())
        host->setMainCaption(gstrMainCaption);
}

// ---- Helpers ----------------------------------------------------------------------

QString frmClassRankSetup::cell(int row, int column) const
{
    return cellText(msgDetails, row, column);
}

void frmClassRankSetup::setCell(int row, int column, const QString &text)
{
    setCellText(msgDetails, row, column, text);
}

QList<BandRow> frmClassRankSetup::gridRows() const
{
    QList<BandRow> rows;
    for (int r = 0; r < msgDetails->rowCount(); ++r)
        rows.append({ cell(r, colTotalAverage), cell(r, colSubjectAverage), cell(r, colGrade) });
    return rows;
}

void frmClassRankSetup::resetDetails()
{
    resetGrid(msgDetails);
    // The setup under edit is no longer shown: a save must not delete the
    // setup of whatever exam, class and division is chosen now.
    mblnEditMode = false;
}

bool frmClassRankSetup::selectionChosen() const
{
    return IsChosen(dbcExam) && IsChosen(cboClass) && IsChosen(cboDivision);
}

GradeBandSet frmClassRankSetup::chosenSet() const
{
    return { gintAcademicYearCode, ChosenCode(dbcExam), ChosenCode(cboClass),
        ChosenCode(cboDivision) };
}

// ---- Lists and the setup ------------------------------------------------------------

void frmClassRankSetup::LoadExams()
{
    m_quiet = true;
    LoadExamList(dbcExam);
    m_quiet = false;
}

void frmClassRankSetup::LoadClass()
{
    m_quiet = true;
    common::LoadClassList(cboClass);
    m_quiet = false;
}

void frmClassRankSetup::LoadDivisions()
{
    if (!IsChosen(cboClass))
        return;
    m_quiet = true;
    common::LoadDivisionList(cboDivision, ChosenCode(cboClass));
    m_quiet = false;
}

bool frmClassRankSetup::MarksExist()
{
    DbResult error;
    const auto marks = CountSetMarks(chosenSet(), &error);
    if (!marks) {
        MsgBox(error.error(), MsgButtons::OK, MsgIcon::Critical);
        // Unsure whether marks exist: keep the setup as if they did.
        return true;
    }
    return *marks > 0;
}

void frmClassRankSetup::dbcExam_Change()
{
    HideEditors();
    resetDetails();
}

void frmClassRankSetup::cboClass_Click()
{
    m_quiet = true;
    blankList(cboDivision);
    m_quiet = false;
    HideEditors();
    resetDetails();
}

void frmClassRankSetup::cboDivision_Click()
{
    HideEditors();
    resetDetails();
}

// Marks of the exam exist for the class-division: its setup can be neither
// changed nor deleted, and it is put away.
void frmClassRankSetup::lockForMarks()
{
    HideEditors();
    fraMain->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    cmdSave->setEnabled(false);
    MsgBox(QString::fromLatin1(kMarksLock));
    ChooseBlank(cboDivision);
}

void frmClassRankSetup::LoadSetup()
{
    HideEditors();
    if (!IsChosen(cboDivision))
        return;
    mblnEditMode = false;
    resetDetails();
    setCell(0, colSlNo, QStringLiteral("1"));
    if (!selectionChosen())
        return;

    DbResult error;
    const auto bands = LoadGradeBands(chosenSet(), &error);
    if (!bands) {
        common::showReadFailure(error);
        return;
    }
    int row = 0;
    for (const GradeBand &band : *bands) {
        setCell(row, colSlNo, QString::number(row + 1));
        setCell(row, colTotalAverage, PlainNumber(band.totalAverage));
        setCell(row, colSubjectAverage, PlainNumber(band.subjectAverage));
        setCell(row, colGrade, band.grade);
        row = appendRow(msgDetails);
    }
    if (row == 0) {
        PlaceEditor(Txttotalaverage, 0, colTotalAverage);
        return;
    }
    setCell(row, colSlNo, QString::number(row + 1));
    if (MarksExist()) {
        lockForMarks();
        return;
    }
    fraMain->setEnabled(false);
    cmdEdit->setEnabled(true);
    cmdDelete->setEnabled(true);
    cmdSave->setEnabled(false);
    cmdEdit->setFocus();
}

// ---- The floating editors ----------------------------------------------------------------

void frmClassRankSetup::HideEditors()
{
    Txttotalaverage->hide();
    txtsubjectaverage->hide();
    Txtgrade->hide();
}

void frmClassRankSetup::PlaceEditor(QLineEdit *editor, int row, int column)
{
    HideEditors();
    if (row < 0 || row >= msgDetails->rowCount())
        return;
    placeOverCell(msgDetails, editor, row, column);
    m_quiet = true;
    editor->setText(cell(row, column).trimmed());
    m_quiet = false;
    SelectText(editor);
    editor->show();
    editor->raise();
    if (editor->isEnabled())
        editor->setFocus();
    else
        HideEditors();
}

void frmClassRankSetup::msgDetails_Click(int row, int column)
{
    HideEditors();
    if (!cmdSave->isEnabled() || !selectionChosen())
        return;
    if (cell(row, colTotalAverage).trimmed().isEmpty() && column != colTotalAverage)
        return;
    if (column == colTotalAverage)
        PlaceEditor(Txttotalaverage, row, column);
    else if (column == colSubjectAverage)
        PlaceEditor(txtsubjectaverage, row, column);
    else if (column == colGrade)
        PlaceEditor(Txtgrade, row, column);
}

void frmClassRankSetup::Txttotalaverage_Change()
{
    const int row = msgDetails->currentRow();
    const QString text = Txttotalaverage->text();
    if (text.trimmed().isEmpty()) {
        setCell(row, colTotalAverage, QString());
        return;
    }
    const QString conflict = TotalAverageConflict(gridRows(), row, LeadingNumber(text));
    if (!conflict.isEmpty()) {
        MsgBox(conflict);
        Txttotalaverage->selectAll();
        return;
    }
    setCell(row, colTotalAverage, text);
}

void frmClassRankSetup::Txttotalaverage_Enter()
{
    const int row = msgDetails->currentRow();
    const QString text = Txttotalaverage->text();
    const QString conflict = TotalAverageConflict(gridRows(), row, LeadingNumber(text));
    if (!conflict.isEmpty()) {
        MsgBox(conflict);
        Txttotalaverage->selectAll();
        return;
    }
    if (text.trimmed().isEmpty())
        return;
    setCell(row, colTotalAverage, text);
    PlaceEditor(txtsubjectaverage, row, colSubjectAverage);
}

void frmClassRankSetup::txtsubjectaverage_Change()
{
    if (!txtsubjectaverage->text().trimmed().isEmpty())
        setCell(msgDetails->currentRow(), colSubjectAverage, txtsubjectaverage->text());
}

void frmClassRankSetup::txtsubjectaverage_Enter()
{
    if (txtsubjectaverage->text().trimmed().isEmpty())
        return;
    const int row = msgDetails->currentRow();
    setCell(row, colSubjectAverage, txtsubjectaverage->text());
    PlaceEditor(Txtgrade, row, colGrade);
}

void frmClassRankSetup::Txtgrade_Change()
{
    setCell(msgDetails->currentRow(), colGrade, Txtgrade->text());
}

void frmClassRankSetup::Txtgrade_Enter()
{
    const int row = msgDetails->currentRow();
    if (GradeTaken(gridRows(), row, Txtgrade->text())) {
        MsgBox(QStringLiteral("Grade Already Exists"));
        setCell(row, colGrade, QString());
        return;
    }
    setCell(row, colGrade, Txtgrade->text());
    if (row == msgDetails->rowCount() - 1) {
        const int added = appendRow(msgDetails);
        setCell(added, colSlNo, QString::number(added + 1));
    }
    PlaceEditor(Txttotalaverage, row + 1, colTotalAverage);
}

void frmClassRankSetup::txtDeleteSlNo_Change()
{
    const double n = LeadingNumber(txtDeleteSlNo->text());
    cmdDeleteRow->setEnabled(n > 0 && n <= msgDetails->rowCount());
}

void frmClassRankSetup::cmdDeleteRow_Click()
{
    const int n = int(LeadingNumber(txtDeleteSlNo->text()));
    if (MsgBox(QStringLiteral("Do You Want To Delete S.No. ") + txtDeleteSlNo->text()
                + QStringLiteral(" ?"),
            MsgButtons::YesNo, MsgIcon::Information)
        != MsgAnswer::Yes)
        return;
    if (n < 1 || n > msgDetails->rowCount())
        return;
    if (msgDetails->rowCount() == 1)
        appendRow(msgDetails);
    msgDetails->removeRow(n - 1);
    HideEditors();
    for (int r = 0; r < msgDetails->rowCount(); ++r)
        setCell(r, colSlNo, QString::number(r + 1));
    txtDeleteSlNo->clear();
}

// ---- Keys and leaving a control ------------------------------------------------------------

bool frmClassRankSetup::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    // Tab in a grid editor moves on to the next cell, as Enter does.
    if (common::isPlainTab(event)
        && (control == Txttotalaverage || control == txtsubjectaverage || control == Txtgrade)) {
        QKeyEvent enter = common::enterKeyEvent();
        Form_KeyPress(control, &enter);
        return true;
    }
    if (!IsEnterKey(event))
        return false;
    if (control == Txttotalaverage) {
        Txttotalaverage_Enter();
        return true;
    }
    if (control == txtsubjectaverage) {
        txtsubjectaverage_Enter();
        return true;
    }
    if (control == Txtgrade) {
        if (Txtgrade->text().trimmed().isEmpty())
            return true;
        Txtgrade_Enter();
        return true;
    }
    if (control == dbcExam) {
        if (IsChosen(dbcExam))
            focusNextChild();
        return true;
    }
    if (control == cboClass) {
        if (IsChosen(cboClass)) {
            LoadDivisions();
            if (cboDivision->isEnabled())
                cboDivision->setFocus();
        }
        return true;
    }
    if (control == cboDivision) {
        LoadSetup();
        return true;
    }
    if (control == txtDeleteSlNo) {
        if (cmdDeleteRow->isEnabled())
            cmdDeleteRow->setFocus();
        return true;
    }
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        if (button->isEnabled())
            button->click();
        return true;
    }
    return false;
}

bool frmClassRankSetup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_quiet) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        const bool withinScreen
            = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        // The frame being disabled by the screen itself is no user leaving.
        if (withinScreen && fraMain->isEnabled()) {
            const bool setupShown = cmdEdit->isEnabled() && cmdDelete->isEnabled();
            if (watched == cboClass && !cmdEdit->isEnabled()) {
                LoadDivisions();
            } else if (watched == cboDivision) {
                QTimer::singleShot(0, this, [this] {
                    if (fraMain->isEnabled())
                        LoadSetup();
                    else
                        HideEditors();
                });
            } else if (watched == cmdAddExam && !setupShown) {
                resetDetails();
                ChooseBlank(dbcExam);
                LoadExams();
            } else if (watched == cmdAddClass && !setupShown) {
                m_quiet = true;
                blankList(cboDivision);
                m_quiet = false;
                resetDetails();
                LoadClass();
            }
        }
    }
    return ChildForm::eventFilter(watched, event);
}

// ---- The buttons ---------------------------------------------------------------------------

void frmClassRankSetup::cmdNew_Click()
{
    if (!AskPrivilege(formName(), QStringLiteral("N")))
        return;
    fraMain->setEnabled(true);
    cmdNew->setEnabled(false);
    setCell(0, colSlNo, QStringLiteral("1"));
    cmdSave->setEnabled(true);
}

void frmClassRankSetup::cmdEdit_Click()
{
    if (!AskPrivilege(formName(), QStringLiteral("E")))
        return;
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    cmdSave->setEnabled(true);
    mblnEditMode = true;
    fraMain->setEnabled(true);
    cmdSave->setFocus();
}

void frmClassRankSetup::cmdCancel_Click()
{
    m_quiet = true;
    blankList(cboDivision);
    ClearControls(this);
    m_quiet = false;
    resetDetails();
    cmdNew->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    cmdSave->setEnabled(false);
    mblnEditMode = false;
    HideEditors();
    m_quiet = true;
    fraMain->setEnabled(false);
    m_quiet = false;
    cmdNew->setFocus();
    LoadClass();
    LoadExams();
}

void frmClassRankSetup::cmdExit_Click()
{
    ExitForm();
}

void frmClassRankSetup::cmdAddExam_Click()
{
    ShowChildForm(QStringLiteral("frmexamnamemaster"));
}

void frmClassRankSetup::cmdAddClass_Click()
{
    ShowChildForm(QStringLiteral("frmMasClassSectionEntry"));
}

void frmClassRankSetup::cmdSave_Click()
{
    const struct
    {
        QComboBox *list;
        const char *message;
    } choices[] = { { dbcExam, "Select Exam Name" }, { cboClass, "Select Class" },
        { cboDivision, "Select Division" } };
    for (const auto &choice : choices) {
        if (!IsChosen(choice.list)) {
            MsgBox(QString::fromLatin1(choice.message));
            choice.list->setFocus();
            return;
        }
    }
    const QList<BandRow> rows = gridRows();
    if (const auto refusal = CheckGradeBands(rows)) {
        MsgBox(refusal->message);
        if (refusal->row >= 0)
            PlaceEditor(refusal->column == colGrade ? Txtgrade : Txttotalaverage, refusal->row,
                refusal->column);
        return;
    }

    const bool editing = mblnEditMode;
    QList<GradeBand> bands;
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.at(r).totalAverage.trimmed().isEmpty())
            continue;
        // The serial number of the row, which is its position in the grid.
        bands.append({ LeadingNumber(rows.at(r).totalAverage),
            LeadingNumber(rows.at(r).subjectAverage), rows.at(r).grade, r + 1 });
    }
    const GradeBandWrite write = SaveGradeBands(chosenSet(), bands, editing);
    const DbResult &result = write.result;
    if (write.marksStored) {
        lockForMarks();
        return;
    }
    if (!result) {
        common::showSaveFailure(result,
            QStringLiteral("'Classwise Rank-Grade Setup' Already Exists For This Division"));
        return;
    }
    MsgBox(editing ? QStringLiteral("Record Updated") : QStringLiteral("Record Saved"));
    cmdCancel_Click();
}

void frmClassRankSetup::cmdDelete_Click()
{
    if (!IsChosen(cboClass) || !IsChosen(cboDivision))
        return;
    if (!AskPrivilege(formName(), QStringLiteral("X")))
        return;
    if (MsgBox(QStringLiteral("Do You Want To Delete This 'Classwise Rank-Grade Setup' ?"),
            MsgButtons::YesNo, MsgIcon::Information)
        != MsgAnswer::Yes)
        return;
    const GradeBandWrite write = DeleteGradeBands(chosenSet());
    const DbResult &result = write.result;
    if (write.marksStored) {
        lockForMarks();
        return;
    }
    if (!result) {
        common::showDeleteFailure(result);
        return;
    }
    cmdCancel_Click();
    MsgBox(QStringLiteral("Record Deleted"));
}
