/*
 * Builds a student name-list screen: the user picks a class, ticks one or more of its divisions,
 * chooses alphabetical or admission-number order and a number of additional blank columns, and
 * View fills a grid with the matching students of the current academic year. Headings for the
 * additional columns can then be set one at a time. Print copies the grid's headings and rows into
 * a NameListTable, and NameListLines lays them out as a fixed-width text table under centred
 * school header lines. The table is written to a file in the program folder and opened with the
 * desktop. Changing the divisions, the order or the column count empties the grid, so the grid
 * only holds a list read for the current choices.
 */
#include "students/frmStudentList.h"

#include "classes/ClassDivisionQueries.h"
#include "common/Dialect.h"
#include "common/ProgramFolder.h"
#include "common/Rounding.h"
#include "common/modScorelens.h"
#include "platform/FileOpener.h"
#include "platform/MessageService.h"
#include "platform/PrivateFiles.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/TextColumns.h"
#include "screenkit/Widgets.h"
#include "students/AdmissionHelpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace students {

namespace {

// One file in the program folder, rewritten on every print.
const char kFileName[] = "Studentlist.txt";
// The widths add up so that a row with no extra columns is 40 characters wide: 1 + 12 + 1 + 25 +
// 1; each extra column adds 5 + 1 = 6, as NameListLines assumes.
constexpr int kNumberWidth = 12;
constexpr int kNamePiece = 25;
constexpr int kExtraWidth = 5;
// Converts the twip sizes used for grid widths into pixels: 1200 twips gives 1200 / 15 + 10 = 90
// pixels for the number column, 2750 gives 183 + 10 = 193 for the name column.
constexpr int kTwipsPerPixel = 15;

// The first `width` characters of the text, padded with blanks to `width`
// (a character as a reader sees it: see screenkit/TextColumns).
QString fitted(const QString &text, int width)
{
    return screenkit::FitToWidth(text, width);
}

QString centred(const QString &text, int width)
{
    // Pads the text with max(column, 1) - 1 blanks: a 10-character header in a 40-wide table gives
    // column 15 and 14 blanks; a header wider than the table gives a negative column and no
    // padding.
    const int column = int(common::RoundWhole((width - screenkit::CharacterCount(text)) / 2.0));
    return QString(std::max(column, 1) - 1, QLatin1Char(' ')) + text;
}

// The lines of one grid row: the name runs on in pieces of 25 characters,
// the other cells only on the first line.
QStringList rowLines(const QStringList &cells)
{
    // The name is split into reader characters so a piece never cuts one in half; a 60-character
    // name gives pieces starting at 0, 25 and 50, three lines, the last padded to 25.
    const QStringList name = screenkit::Characters(cells.value(1));
    QStringList pieces;
    for (qsizetype at = 0; at < name.size(); at += kNamePiece)
        pieces << fitted(name.mid(at, kNamePiece).join(QString()), kNamePiece);
    // An empty name still yields one blank line, so every row prints at least one line.
    if (pieces.isEmpty())
        pieces << QString(kNamePiece, QLatin1Char(' '));
    // Cells after the number and the name are the additional columns; a row of two cells has none.
    const int extras = std::max(0, int(cells.size()) - 2);
    QStringList lines;
    for (int i = 0; i < pieces.size(); ++i) {
        // Only the first line carries the number and the extra cells; the continuation lines leave
        // those columns blank so the name reads on under itself.
        QString line = QStringLiteral("|")
            + (i == 0 ? fitted(cells.value(0), kNumberWidth)
                      : QString(kNumberWidth, QLatin1Char(' ')))
            + QStringLiteral("|") + pieces.at(i) + QStringLiteral("|");
        for (int c = 0; c < extras; ++c)
            line += (i == 0 ? fitted(cells.value(c + 2), kExtraWidth)
                            : QString(kExtraWidth, QLatin1Char(' ')))
                + QStringLiteral("|");
        lines << line;
    }
    return lines;
}

} // namespace

QStringList NameListLines(const NameListTable &table)
{
    const int extras = std::max(0, int(table.headings.size()) - 2);
    // Must match the widths rowLines builds: 2 extra columns give 40 + 12 = 52 characters per line
    // and separator.
    const int width = 40 + 6 * extras;
    const QString separator(width, QLatin1Char('-'));
    QStringList lines;
    for (const QString &header : table.headerLines)
        lines << centred(header, width);
    // Only the first line of the headings is kept, so a heading longer than 25 characters in the
    // name column is cut rather than run on.
    lines << separator << rowLines(table.headings).first() << separator;
    for (const QStringList &row : table.rows)
        lines << rowLines(row) << separator;
    return lines;
}

frmStudentList::frmStudentList(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmStudentList"), parent)
{
    setWindowTitle(QStringLiteral("Student Name List"));
    setHelpTopic(29);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *body = new QHBoxLayout;
    layout->addLayout(body, 1);

    body->addWidget(buildChoiceFrame());
    body->addWidget(buildGrid(), 1);
    layout->addWidget(buildButtons());
    setCancelButton(cmdExit);
    // Focus passes through the controls in this order, each one to the next.
    QWidget *tabOrder[] = { cboClass, Lstdivision, chkSelectAll, optAlphabeticalOrder,
        optAdmissionOrder, txtNoOfColumn, cmdView, txtColumnNumber, txtColumnName, cmdAddColumnName,
        msgDetails, cmdPrint, cmdCancel, cmdExit };
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connectHandlers();

    // Form_Load
    screenkit::CenterForm(this);
    // Column widths follow the twip sizes, converted by kTwipsPerPixel.
    msgDetails->setColumnWidth(0, 1200 / kTwipsPerPixel + 10);
    msgDetails->setColumnWidth(1, 2750 / kTwipsPerPixel + 10);
    setHeading(0, QStringLiteral("Admission.No."));
    setHeading(1, QStringLiteral("Student Name"));
    // The extra-column heading controls and Print stay disabled until a View has filled the grid.
    optAlphabeticalOrder->setChecked(true);
    for (QWidget *w :
        { static_cast<QWidget *>(txtColumnNumber), static_cast<QWidget *>(txtColumnName),
            static_cast<QWidget *>(cmdAddColumnName), static_cast<QWidget *>(cmdPrint) })
        w->setEnabled(false);
    // The class box is filled with signals blocked, so no class change is handled during
    // construction.
    LoadClasses();
}

// The class, its divisions, the order and the additional columns.
QGroupBox *frmStudentList::buildChoiceFrame()
{
    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *fields = new QGridLayout(Frame3);
    auto caption = [this](const QString &text) {
        auto *label = new QLabel(text, Frame3);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    cboClass = new QComboBox(Frame3);
    cboClass->setObjectName(QStringLiteral("cboClass"));
    cboClass->setMinimumWidth(150);
    Lstdivision = new QListWidget(Frame3);
    Lstdivision->setObjectName(QStringLiteral("Lstdivision"));
    Lstdivision->setFixedHeight(110);
    chkSelectAll = new QCheckBox(QStringLiteral("Select All"), Frame3);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    auto *order = new QGroupBox(Frame3);
    auto *orderLayout = new QVBoxLayout(order);
    optAlphabeticalOrder = new QRadioButton(QStringLiteral("Alphabetical Order"), order);
    optAlphabeticalOrder->setObjectName(QStringLiteral("optAlphabeticalOrder"));
    optAdmissionOrder = new QRadioButton(QStringLiteral("Admission No. Order"), order);
    optAdmissionOrder->setObjectName(QStringLiteral("optAdmissionOrder"));
    orderLayout->addWidget(optAlphabeticalOrder);
    orderLayout->addWidget(optAdmissionOrder);
    txtNoOfColumn = new QLineEdit(Frame3);
    txtNoOfColumn->setObjectName(QStringLiteral("txtNoOfColumn"));
    // Two digits allow at most 99 additional columns.
    txtNoOfColumn->setMaxLength(2);
    txtNoOfColumn->setFixedWidth(40);
    cmdView = screenkit::makeButton(
        QStringLiteral("cmdView"), QStringLiteral("Clic&k Here To Proceed"), Frame3);
    txtColumnNumber = screenkit::MasterScreen::makeEdit(
        QStringLiteral("txtColumnNumber"), 5, common::KeyFilter::Numeric, Frame3);
    txtColumnNumber->setFixedWidth(60);
    txtColumnName = new QLineEdit(Frame3);
    txtColumnName->setObjectName(QStringLiteral("txtColumnName"));
    // Five characters is the width an extra column gets in the printed table, so a heading is
    // never cut there.
    txtColumnName->setMaxLength(5);
    txtColumnName->setFixedWidth(60);
    cmdAddColumnName = new QPushButton(QStringLiteral("+"), Frame3);
    cmdAddColumnName->setObjectName(QStringLiteral("cmdAddColumnName"));
    cmdAddColumnName->setFixedWidth(28);
    cmdAddColumnName->setToolTip(QStringLiteral("Give the column its heading"));

    fields->addWidget(caption(QStringLiteral("Class  :")), 0, 0);
    fields->addWidget(cboClass, 0, 1, 1, 2);
    fields->addWidget(caption(QStringLiteral("Division :")), 1, 0, Qt::AlignTop | Qt::AlignRight);
    fields->addWidget(Lstdivision, 1, 1, 1, 2);
    fields->addWidget(chkSelectAll, 2, 1, 1, 2);
    fields->addWidget(order, 3, 0, 1, 3);
    fields->addWidget(caption(QStringLiteral("No. Of Additional Columns :")), 4, 0, 1, 2);
    fields->addWidget(txtNoOfColumn, 4, 2);
    fields->addWidget(cmdView, 5, 0, 1, 3);
    auto *headingFrame = new QGroupBox(Frame3);
    auto *headingLayout = new QGridLayout(headingFrame);
    auto *numberCaption = new QLabel(QStringLiteral("Additional Column No. :"), headingFrame);
    auto *nameCaption = new QLabel(QStringLiteral("Column Name :"), headingFrame);
    headingLayout->addWidget(numberCaption, 0, 0, Qt::AlignRight);
    headingLayout->addWidget(txtColumnNumber, 0, 1);
    headingLayout->addWidget(nameCaption, 1, 0, Qt::AlignRight);
    headingLayout->addWidget(txtColumnName, 1, 1);
    headingLayout->addWidget(cmdAddColumnName, 1, 2);
    fields->addWidget(headingFrame, 6, 0, 1, 3);
    fields->setRowStretch(7, 1);
    return Frame3;
}

// The list as it will be printed.
QGroupBox *frmStudentList::buildGrid()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *gridLayout = new QVBoxLayout(Frame1);
    // The grid always keeps one empty row at its end; LoadGrid grows it one row past the data and
    // LoadPrint skips that last row.
    msgDetails = new QTableWidget(1, 2, Frame1);
    msgDetails->setObjectName(QStringLiteral("msgDetails"));
    msgDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msgDetails->setSelectionMode(QAbstractItemView::SingleSelection);
    msgDetails->verticalHeader()->setVisible(false);
    msgDetails->verticalHeader()->setDefaultSectionSize(22);
    msgDetails->horizontalHeader()->setHighlightSections(false);
    msgDetails->setMinimumSize((1200 + 2750) / kTwipsPerPixel + 160, 380);
    screenkit::makeGridReadable(msgDetails);
    gridLayout->addWidget(msgDetails);
    return Frame1;
}

QGroupBox *frmStudentList::buildButtons()
{
    Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto *buttons = new QHBoxLayout(Frame4);
    cmdPrint = screenkit::makeButton(QStringLiteral("cmdPrint"), QStringLiteral("&Print"), Frame4);
    cmdCancel
        = screenkit::makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), Frame4);
    cmdExit = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), Frame4);
    buttons->addStretch();
    for (QPushButton *b : { cmdPrint, cmdCancel, cmdExit })
        buttons->addWidget(b);
    buttons->addStretch();
    return Frame4;
}

void frmStudentList::connectHandlers()
{
    connect(cboClass, &QComboBox::currentIndexChanged, this, &frmStudentList::cboClass_Click);
    connect(chkSelectAll, &QCheckBox::toggled, this, &frmStudentList::chkSelectAll_Click);
    // Each division tick, order click or edit of the column count empties the grid, so View must
    // be run again before the list matches the choices.
    connect(Lstdivision, &QListWidget::itemChanged, this, &frmStudentList::emptyGrid);
    connect(optAdmissionOrder, &QRadioButton::clicked, this, &frmStudentList::emptyGrid);
    connect(optAlphabeticalOrder, &QRadioButton::clicked, this, &frmStudentList::emptyGrid);
    connect(txtNoOfColumn, &QLineEdit::textChanged, this, &frmStudentList::emptyGrid);
    connect(cmdView, &QPushButton::clicked, this, &frmStudentList::cmdView_Click);
    connect(cmdAddColumnName, &QPushButton::clicked, this, &frmStudentList::cmdAddColumnName_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmStudentList::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmStudentList::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmStudentList::cmdExit_Click);
}

void frmStudentList::Form_Activate()
{
    if (screenkit::MainWindowHost *host = screenkit::MainWindow())
        host->setMainCaption(common::gstrMainCaption);
}

bool frmStudentList::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    return EnterMovesToNextField(control, event);
}

void frmStudentList::setHeading(int column, const QString &text)
{
    // A new header item replaces whatever the column showed before.
    msgDetails->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
}

// ---- Lists ------------------------------------------------------------------------------

void frmStudentList::LoadClasses()
{
    // Column 0 of the result is the class code and column 1 its name.
    QSqlQuery query = classes::ClassList();
    QList<std::pair<QString, int>> classes;
    // After a failed read the box holds only the blank entry.
    if (!screenkit::readRowsOrTell(query, [&] {
            classes.append({ query.value(1).toString(), query.value(0).toInt() });
        }))
        classes.clear();
    // The box keeps its entries in alphabetical order; the blank sorts first.
    std::stable_sort(classes.begin(), classes.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    // Blocks cboClass_Click while the box is refilled.
    const QSignalBlocker blocker(cboClass);
    cboClass->clear();
    // The blank entry carries code 0; cboClass_Click and cmdView_Click treat a blank text as no
    // class chosen.
    cboClass->addItem(QStringLiteral(" "), 0);
    for (const auto &[name, code] : classes)
        cboClass->addItem(name, code);
    cboClass->setCurrentIndex(0);
}

void frmStudentList::LoadDivisionList()
{
    QSqlQuery query
        = classes::DivisionList(cboClass->currentData().toInt(), classes::DivisionOrder::Code);
    // Without the blocker, ticking each new item unchecked would emit itemChanged and empty the
    // grid once per division.
    const QSignalBlocker blocker(Lstdivision);
    Lstdivision->clear();
    if (!screenkit::readRowsOrTell(query, [&] {
            auto *item = new QListWidgetItem(query.value(1).toString(), Lstdivision);
            // The division code rides in UserRole; tickedDivisions reads it back for the query.
            item->setData(Qt::UserRole, query.value(0).toInt());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }))
        Lstdivision->clear();
}

// Codes come in list order, which LoadGrid uses to number its placeholders.
QList<int> frmStudentList::tickedDivisions() const
{
    QList<int> codes;
    for (int i = 0; i < Lstdivision->count(); ++i)
        if (Lstdivision->item(i)->checkState() == Qt::Checked)
            codes << Lstdivision->item(i)->data(Qt::UserRole).toInt();
    return codes;
}

QStringList frmStudentList::tickedDivisionNames() const
{
    QStringList names;
    for (int i = 0; i < Lstdivision->count(); ++i)
        if (Lstdivision->item(i)->checkState() == Qt::Checked)
            names << Lstdivision->item(i)->text();
    return names;
}

void frmStudentList::emptyGrid()
{
    // The reset also drops extra columns, since the column count goes back to the number and name.
    screenkit::ResetGrid(msgDetails);
    msgDetails->setColumnCount(2);
    setHeading(1, QStringLiteral("Student Name"));
    msgDetails->setColumnWidth(1, 2750 / kTwipsPerPixel + 10);
}

void frmStudentList::cboClass_Click()
{
    // Unticking Select All unticks the old divisions before the list is reloaded; the divisions
    // are reloaded only when a class with a name is chosen.
    chkSelectAll->setChecked(false);
    emptyGrid();
    if (!cboClass->currentText().trimmed().isEmpty())
        LoadDivisionList();
}

void frmStudentList::chkSelectAll_Click()
{
    // Each setCheckState emits itemChanged, so ticking all also empties the grid.
    const Qt::CheckState state = chkSelectAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < Lstdivision->count(); ++i)
        Lstdivision->item(i)->setCheckState(state);
}

// ---- View and headings ------------------------------------------------------------------------

void frmStudentList::cmdView_Click()
{
    if (cboClass->currentText().trimmed().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Class Name"));
        cboClass->setFocus();
        return;
    }
    if (tickedDivisions().isEmpty()) {
        platform::MsgBox(QStringLiteral("Select Division"));
        Lstdivision->setFocus();
        return;
    }
    // Admission order sorts on AdmissionNo alone; alphabetical order is built by the dialect
    // helper from the name and code columns.
    LoadGrid(optAdmissionOrder->isChecked()
            ? QStringLiteral("a.AdmissionNo")
            : common::dialect::studentOrder(
                QStringLiteral("a.StudentName"), QStringLiteral("a.StudentCode")));
    // The heading controls are usable only when a nonzero number of additional columns was asked
    // for.
    const bool extras = common::LeadingNumber(txtNoOfColumn->text()) != 0;
    for (QWidget *w : { static_cast<QWidget *>(txtColumnName),
             static_cast<QWidget *>(txtColumnNumber), static_cast<QWidget *>(cmdAddColumnName) })
        w->setEnabled(extras);
    // Print becomes available only after a View.
    cmdPrint->setEnabled(true);
    msgDetails->setColumnWidth(0, 1200 / kTwipsPerPixel + 10);
    msgDetails->setColumnWidth(1, 2750 / kTwipsPerPixel + 10);
}

void frmStudentList::LoadGrid(const QString &order)
{
    // Going back to one row and two columns drops the former rows and any extra columns before
    // reading.
    msgDetails->setRowCount(1);
    msgDetails->setColumnCount(2);
    msgDetails->clearContents();
    const QList<int> divisions = tickedDivisions();
    QStringList holders;
    // The academic year is the program-wide current year, and the class is the code stored with
    // the chosen entry.
    QVariantMap values { { QStringLiteral("y"), common::gintAcademicYearCode },
        { QStringLiteral("c"), cboClass->currentData().toInt() } };
    // One named placeholder per ticked division: three ticked divisions give ":d0,:d1,:d2" inside
    // the IN list, each bound to its code.
    for (int i = 0; i < divisions.size(); ++i) {
        holders << QStringLiteral(":d%1").arg(i);
        values.insert(QStringLiteral("d%1").arg(i), divisions.at(i));
    }
    // The order is one of the screen's two fixed orders, never input.
    QSqlQuery query = common::prepared(
        QStringLiteral("SELECT a.AdmissionNo, a.StudentName FROM StudentMaster a, "
                       "StudentClassDivision b WHERE a.StudentCode = b.StudentCode "
                       "AND b.AcademicYearCode = :y AND b.ClassCode = :c AND b.DivisionCode IN (")
            + holders.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY ") + order,
        values);
    // After each student the row count is set one past the rows filled: after the first student
    // row is 1 and the grid has 2 rows, so a blank row always ends it.
    int row = 0;
    if (!screenkit::readRowsOrTell(query, [&] {
            msgDetails->setItem(row, 0, new QTableWidgetItem(query.value(0).toString()));
            msgDetails->setItem(row, 1, new QTableWidgetItem(query.value(1).toString()));
            msgDetails->setRowCount(++row + 1);
        })) {
        // A failed read leaves an empty grid with no extra columns.
        msgDetails->setRowCount(1);
        msgDetails->clearContents();
        return;
    }
    // Extra columns are added only after the rows are read, with blank headings and a width of 60
    // pixels.
    const int extras = int(common::LeadingNumber(txtNoOfColumn->text()));
    if (extras > 0) {
        msgDetails->setColumnCount(2 + extras);
        for (int c = 2; c < 2 + extras; ++c) {
            setHeading(c, QString());
            msgDetails->setColumnWidth(c, 60);
        }
    }
}

void frmStudentList::cmdAddColumnName_Click()
{
    const int columns = int(common::LeadingNumber(txtNoOfColumn->text()));
    const int number = int(common::LeadingNumber(txtColumnNumber->text()));
    // A column the grid no longer holds (the count was changed after View)
    // is no correct column either.
    if (number <= 0 || number > columns || number + 1 >= msgDetails->columnCount()) {
        platform::MsgBox(QStringLiteral("Enter Correct Column number"));
        txtColumnNumber->setFocus();
        return;
    }
    const QString name = txtColumnName->text().trimmed();
    if (name.isEmpty()) {
        platform::MsgBox(QStringLiteral("Enter Column Name"));
        txtColumnName->setFocus();
        return;
    }
    // Additional column n sits in grid column n + 1, after the number and name columns.
    setHeading(number + 1, name);
    txtColumnNumber->clear();
    txtColumnName->clear();
    txtColumnNumber->setFocus();
}

// ---- Printing ---------------------------------------------------------------------------------

void frmStudentList::cmdPrint_Click()
{
    // Printing goes ahead only when the privilege check for "P" on this form passes.
    if (screenkit::AskPrivilege(formName(), QStringLiteral("P")))
        LoadPrint();
}

void frmStudentList::LoadPrint()
{
    // Fills the school name, address and city line that head the printed list.
    common::LoadSchoolDetails();
    students::NameListTable table;
    QString title
        = QStringLiteral("STUDENT NAME LIST FOR CLASS ") + cboClass->currentText().trimmed();
    const QStringList divisions = tickedDivisionNames();
    // The ticked division names follow the class, for example "STUDENT NAME LIST FOR CLASS X A,B".
    if (!divisions.isEmpty())
        title += QStringLiteral(" ") + divisions.join(QLatin1Char(','));
    table.headerLines = { common::gstrPrintSchoolName, common::gstrPrintAddress,
        common::gstrPrintCityLine, title };
    // A column with no header item prints an empty heading.
    for (int c = 0; c < msgDetails->columnCount(); ++c) {
        const QTableWidgetItem *heading = msgDetails->horizontalHeaderItem(c);
        table.headings << (heading ? heading->text() : QString());
    }
    // The grid ends with one empty row, which is not printed.
    for (int r = 0; r < msgDetails->rowCount() - 1; ++r) {
        QStringList cells;
        for (int c = 0; c < msgDetails->columnCount(); ++c) {
            const QTableWidgetItem *item = msgDetails->item(r, c);
            cells << (item ? item->text() : QString());
        }
        table.rows << cells;
    }

    const QString path = common::ProgramPath(QString::fromLatin1(kFileName));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Written whole or not at all: a failed write keeps the former list.
    QSaveFile file(path);
    // The write goes ahead only when the file opens and platform::keepToOwner also succeeds on it.
    bool written
        = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && platform::keepToOwner(file);
    if (written) {
        const QByteArray text
            = (students::NameListLines(table).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
                  .toUtf8();
        // A short write counts as a failure, and the former file is replaced only when commit
        // succeeds.
        written = file.write(text) == text.size() && file.commit();
    }
    // The wait cursor is dropped before any message box is shown.
    QApplication::restoreOverrideCursor();
    if (!written) {
        platform::MsgBox(QStringLiteral("The Student List Cannot Be Written To ")
                + QDir::toNativeSeparators(path) + QStringLiteral("\n") + file.errorString(),
            platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    // When no program opens the file, the user is told where it was written.
    if (!platform::OpenWithDesktop(path))
        platform::MsgBox(QStringLiteral("The Student List Has Been Written To ")
                + QDir::toNativeSeparators(path)
                + QStringLiteral("\nNo Program Could Be Found To Open It."),
            platform::MsgButtons::OK, platform::MsgIcon::Information);
}

// ---- Cancel and Exit ----------------------------------------------------------------------------

void frmStudentList::cmdCancel_Click()
{
    // Besides clearing the controls, the grid and headings go back to the state the constructor
    // leaves them in.
    screenkit::ClearControls(this);
    Lstdivision->clear();
    msgDetails->setRowCount(2);
    msgDetails->setRowCount(1);
    msgDetails->setColumnCount(2);
    msgDetails->clearContents();
    for (QWidget *w : { static_cast<QWidget *>(txtColumnNumber),
             static_cast<QWidget *>(txtColumnName), static_cast<QWidget *>(cmdAddColumnName) })
        w->setEnabled(false);
    msgDetails->setColumnWidth(1, 2750 / kTwipsPerPixel + 10);
    setHeading(0, QStringLiteral("Admission No."));
    setHeading(1, QStringLiteral("Student Name"));
    optAlphabeticalOrder->setChecked(true);
    // Print needs a new View after Cancel.
    cmdPrint->setEnabled(false);
    cboClass->setFocus();
}

void frmStudentList::cmdExit_Click()
{
    ExitForm();
}

} // namespace students
