/*
 * Lists the subject-teacher rows of the current academic year for every class-division, one class
 * or one class-division, and exports them to a spreadsheet grouped by class-division. The options
 * and the two lists only set the filters. cmdView_Click reads the rows into msgDetails, counts the
 * class-division runs in mintGroupCount and merges repeated class and division cells.
 * cmdExport_Click passes the grid to ClasswiseSheet with a line count that grows by two lines per
 * group; ClasswiseSheet rebuilds the groups from the grid's own class and division cells. m_quiet
 * is raised around some programmatic changes so the handlers stay still.
 */
#include "reports/frmrptClasssubjectteacher.h"

#include "classes/ClassDivisionQueries.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "reports/ReportWidgets.h"
#include "screenkit/ExcelExport.h"
#include "screenkit/GridHelpers.h"
#include "screenkit/Lists.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QTableWidget>
#include <QVBoxLayout>

namespace reports {

namespace {

// The caption is the window title; the report title heads the export and the exit confirmation.
const char kCaption[] = "Classwise  Subject - Teacher - Marks Details";
const char kReportTitle[] = "Classwise  Subject / Teacher / Marks Details";

// The order must match the headings in buildGrid and the cells array in cmdView_Click, because
// both are indexed by these values.
enum Column {
    colNumber,
    colClass,
    colDivision,
    colSubject,
    colTeacher,
    colMaximumMark,
    colMaximumAllowed,
    colTakenForRank,
    colDisplayOrder
};

// The sheet's layout around the grid.
constexpr int kGridTopRow = 7;
// Added to the character count of a column's longest text to give its sheet width.
constexpr double kWidthMargin = 2.5;

} // namespace

// Sheet column numbers are grid column numbers plus one. The maximum mark (grid column 5) lands in
// sheet column 6, so the total sits under it. Sheet columns 2 and 3, which hold class and
// division, are later set to width 0.
platform::SheetModel ClasswiseSheet(const QTableWidget *grid, int lastLine, int lastCol,
    const QString &heading, const QString &subHeading, const QDateTime &now)
{
    platform::SheetModel sheet;
    screenkit::WriteExportHeader(sheet, lastLine, lastCol, heading, subHeading, now);
    const auto text = [grid](int row, int column) {
        return screenkit::GridCellText(grid, row, column).trimmed();
    };

    double total = 0;
    // The label goes in column 5, the teacher column, right-aligned so it sits against the total
    // in column 6. Columns 3 to 7 are made bold.
    const auto totalLine = [&sheet, &total](int row) {
        sheet.setText(row, 5, QStringLiteral("Total :"));
        sheet.style(row, 5).right = true;
        sheet.setText(row, 6, QString::number(total, 'f', 2));
        for (int column = 3; column <= 7; ++column)
            sheet.style(row, column).bold = true;
    };
    // Labels are right-aligned and values left-aligned as text. "Class :" in column 1 then sits
    // next to the class name in column 4 once the hidden columns 2 and 3 collapse.
    const auto headingCell = [&sheet](int row, int column, const QString &value, bool asText) {
        platform::CellStyle &style = sheet.style(row, column);
        style.bold = true;
        style.textFormat = asText;
        style.left = asText;
        style.right = !asText;
        style.centred = false;
        sheet.setText(row, column, value);
    };

    // i counts the sheet lines written below kGridTopRow, whether heading, total or data. Each one
    // moves every later line down by one.
    int i = 0;
    int x = 1; // the sheet row of the last heading (or total) line
    bool groupOpen = false;
    const int lastGridRow = grid->rowCount();
    for (int k = 0; k <= lastGridRow; ++k) {
        const QString className = text(k, colClass);
        const QString divisionName = text(k, colDivision);
        // A row whose class cell reads "Class" is never taken as the start of a group.
        const bool captionRow = className == QLatin1String("Class");
        // A group closes when a non-empty class differs from the one on the current heading line,
        // or when the class matches but the division does not. An empty class, as on the grid's
        // trailing empty row, keeps the group open.
        if (!captionRow) {
            const QString shownClass = sheet.text(x, 4).trimmed();
            if (shownClass != className && !className.isEmpty())
                groupOpen = false;
            else if (shownClass == className && sheet.text(x, 6).trimmed() != divisionName)
                groupOpen = false;
        }
        if (!groupOpen && !captionRow) {
            // A total line is written only if some subject of the group was taken for rank with a
            // mark above zero. For example, rows (V,A),(V,A),(V,B) give heading 7, data 8 and 9,
            // total 10, then heading 11 and data 12.
            if (total > 0) {
                x = i + kGridTopRow;
                totalLine(x);
                ++i;
                total = 0;
            }
            // x now marks this heading line, so the checks at the top compare the next grid rows
            // against it.
            x = i + kGridTopRow;
            headingCell(x, 1, QStringLiteral("Class :"), false);
            headingCell(x, 4, className, true);
            headingCell(x, 5, QStringLiteral("Division :"), false);
            headingCell(x, 6, divisionName, true);
            ++i;
            groupOpen = true;
        }
        const int r = i + kGridTopRow;
        for (int j = 0; j <= lastCol; ++j) {
            if (j == colClass || j == colDivision)
                continue;
            // Every column except the serial number wraps.
            if (j != 0)
                sheet.style(r, j + 1).wrap = true;
            sheet.setText(r, j + 1, text(k, j));
        }
        // Only rows flagged Y for rank add their leading maximum mark to the group's total.
        if (screenkit::GridCellText(grid, k, colTakenForRank).startsWith(QLatin1Char('Y')))
            total += common::LeadingNumber(text(k, colMaximumMark));
        ++i;
    }
    // The last group's total takes the line of the grid's empty last row.
    if (total > 0)
        totalLine(i + kGridTopRow - 1);

    // The width scan covers lines kGridTopRow through kGridTopRow + lastLine, so lastLine must
    // already include the heading and total lines.
    for (int j = 0; j <= lastCol; ++j) {
        const int column = j + 1;
        if (j == colClass || j == colDivision) {
            sheet.setColumnWidth(column, 0);
            continue;
        }
        int longest = 0;
        for (int row = kGridTopRow; row <= lastLine + kGridTopRow; ++row)
            longest = qMax(longest, int(sheet.text(row, column).size()));
        sheet.setColumnWidth(column, longest + kWidthMargin);
    }
    // The borders run one line past the width range, which reaches the final total line.
    for (int row = kGridTopRow; row <= lastLine + kGridTopRow + 1; ++row)
        for (int column = 1; column <= lastCol + 1; ++column)
            sheet.style(row, column).border = true;
    for (int row : { 1, 2, 3, kGridTopRow })
        for (int column = 1; column <= lastCol + 1; ++column)
            sheet.style(row, column).bold = true;
    return sheet;
}

// The form is built from widgets first, then handlers are connected, then defaults are set. The
// class and division lists and the export button stay disabled until the user chooses otherwise.
frmrptClasssubjectteacher::frmrptClasssubjectteacher(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmrptClasssubjectteacher"), parent)
{
    setWindowTitle(QString::fromLatin1(kCaption));
    setHelpTopic(30);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    buildSelectionFrames(layout);
    buildGrid(layout);
    buildButtons(layout);
    connectHandlers();

    // Form_Load
    m_quiet = true;
    // Raising m_quiet stops the toggles from running the option handlers before the lists are
    // filled.
    optAllClass->setChecked(true);
    optAllDivision->setChecked(true);
    m_quiet = false;
    screenkit::CenterForm(this);
    LoadClasses();
    screenkit::blankList(dbcDivision);
    dbcClass->setEnabled(false);
    dbcDivision->setEnabled(false);
    Frame3->setEnabled(false); // no class chosen yet
    cmdExport->setEnabled(false);
    resize(1080, 560);
}

// ---- Building the screen ------------------------------------------------------------

void frmrptClasssubjectteacher::buildSelectionFrames(QVBoxLayout *layout)
{
    auto *choice = new QHBoxLayout;
    Frame2 = new QGroupBox(QStringLiteral("Class "), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *classLayout = new QHBoxLayout(Frame2);
    optAllClass = new QRadioButton(QStringLiteral("All "), Frame2);
    optAllClass->setObjectName(QStringLiteral("optAllClass"));
    optSpecificClass = new QRadioButton(QStringLiteral("Specific "), Frame2);
    optSpecificClass->setObjectName(QStringLiteral("optSpecificClass"));
    dbcClass = new QComboBox(Frame2);
    dbcClass->setObjectName(QStringLiteral("dbcClass"));
    dbcClass->setMinimumWidth(110);
    classLayout->addWidget(optAllClass);
    classLayout->addWidget(optSpecificClass);
    classLayout->addWidget(dbcClass);
    choice->addWidget(Frame2);

    Frame3 = new QGroupBox(QStringLiteral("Division"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *divisionLayout = new QHBoxLayout(Frame3);
    optAllDivision = new QRadioButton(QStringLiteral("All "), Frame3);
    optAllDivision->setObjectName(QStringLiteral("optAllDivision"));
    optSpecificDivision = new QRadioButton(QStringLiteral("Specific "), Frame3);
    optSpecificDivision->setObjectName(QStringLiteral("optSpecificDivision"));
    dbcDivision = new QComboBox(Frame3);
    dbcDivision->setObjectName(QStringLiteral("dbcDivision"));
    dbcDivision->setMinimumWidth(90);
    divisionLayout->addWidget(optAllDivision);
    divisionLayout->addWidget(optSpecificDivision);
    divisionLayout->addWidget(dbcDivision);
    choice->addWidget(Frame3);
    choice->addStretch();
    cmdView = screenkit::makeButton(QStringLiteral("cmdView"), QStringLiteral("&View"), this);
    choice->addWidget(cmdView, 0, Qt::AlignBottom);
    layout->addLayout(choice);
}

void frmrptClasssubjectteacher::buildGrid(QVBoxLayout *layout)
{
    msgDetails = screenkit::makeGrid(QStringLiteral("msgDetails"),
        { QStringLiteral("S.No."), QStringLiteral("Class  "), QStringLiteral("Division"),
            QStringLiteral("Subject Name                     "),
            QStringLiteral("Teacher Name                    "), QStringLiteral("Maximum Mark"),
            QStringLiteral("Maximum Allowed"), QStringLiteral("Taken For Rank"),
            QStringLiteral("Display Order") },
        { 48, 60, 66, 180, 180, 100, 115, 105, 100 }, this);
    msgDetails->setMinimumHeight(320);
    screenkit::setCentredColumns(msgDetails,
        { colClass, colDivision, colMaximumMark, colMaximumAllowed, colTakenForRank,
            colDisplayOrder });
    layout->addWidget(msgDetails, 1);
}

void frmrptClasssubjectteacher::buildButtons(QVBoxLayout *layout)
{
    const reports::ReportButtons strip = reports::makeReportButtons(this);
    QGroupBox *Frame4 = strip.frame;
    cmdExport = strip.cmdExport;
    cmdCancel = strip.cmdCancel;
    cmdExit = strip.cmdExit;
    layout->addWidget(Frame4);
    setCancelButton(cmdExit);
}

void frmrptClasssubjectteacher::connectHandlers()
{
    // toggled fires for the button being unchecked as well as the one being checked. Filtering on
    // `on` runs a handler once, for the newly chosen option.
    connect(optAllClass, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_quiet)
            optAllClass_Click();
    });
    connect(optSpecificClass, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_quiet)
            optSpecificClass_Click();
    });
    connect(optAllDivision, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_quiet)
            optAllDivision_Click();
    });
    connect(optSpecificDivision, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !m_quiet)
            optSpecificDivision_Click();
    });
    connect(dbcClass, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_quiet)
            dbcClass_Change();
    });
    connect(dbcDivision, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_quiet)
            dbcDivision_Change();
    });
    connect(cmdView, &QPushButton::clicked, this, &frmrptClasssubjectteacher::cmdView_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmrptClasssubjectteacher::cmdExport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmrptClasssubjectteacher::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmrptClasssubjectteacher::cmdExit_Click);
}

// Enter in either list moves focus to the next control and is consumed. Every other key, and Enter
// in any other control, is left to the default handling.
bool frmrptClasssubjectteacher::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (control != dbcClass && control != dbcDivision)
        return false;
    focusNextChild();
    return true;
}

void frmrptClasssubjectteacher::LoadClasses()
{
    QSqlQuery query = classes::ClassList();
    if (query.lastError().isValid()) {
        screenkit::showEngineError(query);
        return;
    }
    screenkit::fillList(dbcClass, std::move(query), true);
    // Without any class there is no blank entry either.
    if (dbcClass->count() == 1) {
        // The blocker keeps the clear from firing dbcClass_Change.
        const QSignalBlocker blocker(dbcClass);
        dbcClass->clear();
    }
}

void frmrptClasssubjectteacher::LoadDivision()
{
    QSqlQuery query
        = classes::DivisionList(screenkit::boundCode(dbcClass), classes::DivisionOrder::EngineName);
    if (query.lastError().isValid()) {
        // On a failed read the list is blanked, so an earlier class's divisions cannot be picked.
        screenkit::blankList(dbcDivision);
        screenkit::showEngineError(query);
        return;
    }
    screenkit::fillList(dbcDivision, std::move(query), true);
}

// Spans are cleared before the rows because they come from mergeEqualNeighbours and refer to the
// old rows. One empty row is kept, as the grid always ends in one. Export stays off until the next
// View.
void frmrptClasssubjectteacher::ClearDetails()
{
    cmdExport->setEnabled(false);
    msgDetails->clearSpans();
    msgDetails->setRowCount(0);
    msgDetails->setRowCount(1);
}

void frmrptClasssubjectteacher::optAllClass_Click()
{
    Frame3->setEnabled(false);
    // Checking All division also runs optAllDivision_Click unless it was already checked.
    optAllDivision->setChecked(true);
    m_quiet = true;
    dbcDivision->setCurrentIndex(dbcDivision->count() > 0 ? 0 : -1);
    m_quiet = false;
    // Moving the class to its blank first entry runs dbcClass_Change, which reloads the divisions
    // for no class.
    if (screenkit::boundCode(dbcClass) != 0)
        dbcClass->setCurrentIndex(0);
    dbcClass->setEnabled(false);
    ClearDetails();
}

void frmrptClasssubjectteacher::optSpecificClass_Click()
{
    dbcClass->setEnabled(true);
    ClearDetails();
}

void frmrptClasssubjectteacher::optAllDivision_Click()
{
    dbcDivision->setEnabled(false);
    m_quiet = true;
    dbcDivision->setCurrentIndex(dbcDivision->count() > 0 ? 0 : -1);
    m_quiet = false;
    ClearDetails();
}

void frmrptClasssubjectteacher::optSpecificDivision_Click()
{
    dbcDivision->setEnabled(true);
    ClearDetails();
}

void frmrptClasssubjectteacher::dbcClass_Change()
{
    // A blank class turns off the division frame and falls back to All divisions.
    if (!screenkit::listText(dbcClass).trimmed().isEmpty()) {
        Frame3->setEnabled(true);
    } else {
        Frame3->setEnabled(false);
        optAllDivision->setChecked(true);
    }
    LoadDivision();
    // The division set empty is a change of the division like any other.
    dbcDivision_Change();
}

void frmrptClasssubjectteacher::dbcDivision_Change()
{
    ClearDetails();
}

void frmrptClasssubjectteacher::cmdView_Click()
{
    // Reset before validating, so a refused View leaves no stale group count for an export.
    mintGroupCount = 0;
    const QString classText = screenkit::listText(dbcClass).trimmed();
    const QString divisionText = screenkit::listText(dbcDivision).trimmed();
    if (optSpecificClass->isChecked() && classText.isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Class"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        dbcClass->setFocus();
        return;
    }
    if (optSpecificDivision->isChecked() && divisionText.isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Division"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        dbcDivision->setFocus();
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString sql = QStringLiteral(
        "SELECT b.SubjectName, c.TeacherName, a.MaximumMark, a.MaximumAllowed, a.TakenForRank, "
        "a.SlNo, d.ClassName, e.DivisionName, e.DivisionCode FROM ClassSubjectTeacher a "
        "JOIN SubjectMaster b ON a.SubjectCode = b.SubjectCode "
        "JOIN TeacherMaster c ON a.TeacherCode = c.TeacherCode "
        "JOIN ClassDivisionMaster d ON a.ClassCode = d.ClassCode "
        "JOIN ClassDivisionDetails e ON a.ClassCode = e.ClassCode "
        "AND a.DivisionCode = e.DivisionCode WHERE a.AcademicYearCode = :year");
    // The year, class and division are bound rather than spliced into the text. Class and division
    // are added only when their lists show a choice.
    QVariantMap values { { QStringLiteral("year"), common::gintAcademicYearCode } };
    // The filters follow what the lists show, whichever option is chosen.
    if (!classText.isEmpty()) {
        sql += QStringLiteral(" AND a.ClassCode = :class");
        values.insert(QStringLiteral("class"), screenkit::boundCode(dbcClass));
    }
    if (!divisionText.isEmpty()) {
        sql += QStringLiteral(" AND a.DivisionCode = :division");
        values.insert(QStringLiteral("division"), screenkit::boundCode(dbcDivision));
    }
    // Classes that share a display order still keep their rows together.
    sql += QStringLiteral(" ORDER BY d.ClassOrder, a.ClassCode, e.DivisionCode, a.SlNo");
    // Rows are ordered so that each class-division forms one run, which the group count, the
    // merging and the export all rely on.
    QSqlQuery query = common::prepared(sql, values);
    msgDetails->clearSpans();
    msgDetails->setRowCount(0);
    msgDetails->setRowCount(1);
    QString rememberedClass;
    QString rememberedDivision;
    int n = 0;
    // Each row is written into the grid's trailing empty row, and appendRow then adds a new empty
    // row after it.
    const common::DbResult read = common::readRows(query, [&] {
        const QString className = query.value(6).toString();
        const QString divisionName = query.value(7).toString();
        const QString cells[]
            = { QString::number(n + 1), className, divisionName, query.value(0).toString(),
                  query.value(1).toString(), common::PlainNumber(query.value(2).toDouble()),
                  common::PlainNumber(query.value(3).toDouble()), query.value(4).toString(),
                  query.value(5).toString() };
        for (int c = colNumber; c <= colDisplayOrder; ++c)
            screenkit::setCellText(msgDetails, n, c, cells[c]);
        // A change of division, or of class with the same division name, starts a new group. For
        // example, (V,A),(V,A),(V,B),(VI,B) give 3 groups. The first row always counts, since the
        // remembered names start empty.
        if (divisionName != rememberedDivision) {
            ++mintGroupCount;
            rememberedClass = className;
            rememberedDivision = divisionName;
        }
        if (className != rememberedClass) {
            ++mintGroupCount;
            rememberedClass = className;
            rememberedDivision = divisionName;
        }
        screenkit::appendRow(msgDetails);
        ++n;
    });
    QApplication::restoreOverrideCursor();
    if (!read) {
        // A failed read discards the partly filled grid and its count.
        mintGroupCount = 0;
        msgDetails->setRowCount(0);
        msgDetails->setRowCount(1);
        screenkit::showReadFailure(read);
        return;
    }
    if (n == 0) {
        platform::MsgBox(QStringLiteral("No Record Exists"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        return;
    }
    // Merging comes last, once every row is in place. Export is enabled only for a grid that holds
    // rows.
    mergeEqualNeighbours();
    cmdExport->setEnabled(true);
}

// The class column shows one cell per run of a class, the division column
// one per run of a division within its class.
void frmrptClasssubjectteacher::mergeEqualNeighbours()
{
    // rows is the number of data rows. At r == rows the current run is forced to close, so the
    // last run gets its span too.
    const int rows = msgDetails->rowCount() - 1; // the last row stays empty
    for (int column : { int(colClass), int(colDivision) }) {
        int start = 0;
        for (int r = 1; r <= rows; ++r) {
            // Division runs are compared with the class as well, so division A of class V and
            // division A of class VI do not merge. For example, classes V,V,VI give a span of two
            // on rows 0 and 1, and row 2 gets no span.
            const bool same = r < rows
                && screenkit::cellText(msgDetails, r, colClass)
                    == screenkit::cellText(msgDetails, start, colClass)
                && (column == colClass
                    || screenkit::cellText(msgDetails, r, colDivision)
                        == screenkit::cellText(msgDetails, start, colDivision));
            if (same)
                continue;
            if (r - start > 1)
                msgDetails->setSpan(start, column, r - start, 1);
            start = r;
        }
    }
}

bool frmrptClasssubjectteacher::ExportFlexGridToExcel1(QTableWidget *objGrid, int lngRows,
    int lngcols, const QString &strReportHeading, const QString &strSubHeading1, QString *error)
{
    // The same moment is used for the sheet's header and for the export, so the two match.
    const QDateTime now = QDateTime::currentDateTime();
    return screenkit::ExportSheetToExcel(
        reports::ClasswiseSheet(objGrid, lngRows, lngcols, strReportHeading, strSubHeading1, now),
        strReportHeading, now, error);
}

void frmrptClasssubjectteacher::cmdExport_Click()
{
    // The subtitle follows what the lists show, so it is empty when both are blank.
    QString subtitle;
    if (!screenkit::listText(dbcClass).trimmed().isEmpty())
        subtitle = QStringLiteral("Class : ") + screenkit::listText(dbcClass).trimmed();
    if (!screenkit::listText(dbcDivision).trimmed().isEmpty())
        subtitle += QStringLiteral("  Division : ") + screenkit::listText(dbcDivision).trimmed();
    screenkit::RunReportExport(formName(), [this, &subtitle](QString *error) {
        // The line count adds a heading line and a total line for each group to the grid's rows,
        // minus one for the line count starting at 0. For example, 3 data rows plus the empty row,
        // in 2 groups, give 4 + 4 - 1 = 7. lastCol is 8.
        return ExportFlexGridToExcel1(msgDetails, msgDetails->rowCount() + 2 * mintGroupCount - 1,
            msgDetails->columnCount() - 1, QString::fromLatin1(kReportTitle), subtitle, error);
    });
}

void frmrptClasssubjectteacher::cmdCancel_Click()
{
    // The classes are reloaded after the controls are cleared, so the list is filled again. The
    // options are set without m_quiet, so their handlers run when the checked state changes.
    screenkit::ClearControls(this);
    ClearDetails();
    LoadClasses();
    dbcClass->setEnabled(false);
    dbcDivision->setEnabled(false);
    optAllClass->setChecked(true);
    optAllDivision->setChecked(true);
    optAllClass->setFocus();
}

void frmrptClasssubjectteacher::cmdExit_Click()
{
    // Declining the confirmation leaves the form open.
    if (!screenkit::ConfirmExit(QString::fromLatin1(kReportTitle)))
        return;
    Unload();
    screenkit::RefreshBackground();
}

} // namespace reports
