/*
 * Runs the shared flow of the master screens. The constructor builds the entry frame and the six
 * buttons; a master then adds its rows and, optionally, a search box with a list grid. Form_Load
 * centres the screen, sets Idle and fills the list. Every button moves the screen between the
 * MasterState values through setState, the one place where the frame and buttons are switched.
 * Save and Delete run the master's writeEntry or deleteEntry inside common::inWriteTransaction,
 * and a success ends in cmdCancel_Click, which clears the fields, reloads the list and returns to
 * Idle.
 */
#include "screenkit/MasterScreen.h"

#include "common/Database.h"
#include "common/SavedTextRules.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/Lists.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

namespace screenkit {

namespace {

// Turns widths given in twips into pixels: a column of 1500 twips becomes 100 pixels wide.
constexpr int kTwipsPerPixel = 15;

// The list grid's model: read-only rows of the list query, with a column's
// alignment taken from the master's column description.
class ListModel final : public QSqlQueryModel
{
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Copied in by addSearchAndGrid; a column past its size keeps the query model's own alignment.
    QList<GridColumn> columns;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::TextAlignmentRole && index.column() < columns.size())
            return QVariant::fromValue(columns.at(index.column()).alignment);
        return QSqlQueryModel::data(index, role);
    }
};

// The English letters alone.
class LettersRule final : public QValidator
{
public:
    using QValidator::QValidator;
    // Every character is checked, so an empty text is Acceptable and any text with a blank, a
    // digit or an accented letter is Invalid.
    State validate(QString &input, int &) const override
    {
        for (QChar c : input)
            if (!(c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                && !(c >= QLatin1Char('a') && c <= QLatin1Char('z')))
                return Invalid;
        return Acceptable;
    }
};

} // namespace

MasterScreen::MasterScreen(
    const QString &formName, const QString &caption, long helpTopic, QWidget *parent)
    : ChildForm(formName, parent)
{
    setWindowTitle(caption);
    setHelpTopic(helpTopic);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Column 0 holds the labels, column 1 the fields, which take the spare width through the
    // stretch, and column 2 an optional extra widget.
    m_entryGrid = new QGridLayout(Frame1);
    m_entryGrid->setHorizontalSpacing(8);
    m_entryGrid->setColumnStretch(1, 1);
    layout->addWidget(Frame1);

    // The button frame is made here, but only addButtons puts it into the layout, so a master can
    // add its frames first and have the buttons last.
    Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    cmdNew = screenkit::makeButton(QStringLiteral("cmdNew"), QStringLiteral("&New"), Frame4);
    cmdSave = screenkit::makeButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), Frame4);
    cmdEdit = screenkit::makeButton(QStringLiteral("cmdEdit"), QStringLiteral("&Edit"), Frame4);
    cmdDelete
        = screenkit::makeButton(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"), Frame4);
    cmdCancel
        = screenkit::makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), Frame4);
    cmdExit = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), Frame4);
    auto *buttons = new QHBoxLayout(Frame4);
    for (QPushButton *b : { cmdNew, cmdSave, cmdEdit, cmdDelete, cmdCancel, cmdExit })
        buttons->addWidget(b);
    setCancelButton(cmdExit);
    // cmdEdit_Click gives this widget the focus without a check, so a master that changes it must
    // give a live widget.
    m_focusAfterEdit = cmdSave;

    connect(cmdNew, &QPushButton::clicked, this, &MasterScreen::cmdNew_Click);
    connect(cmdSave, &QPushButton::clicked, this, &MasterScreen::cmdSave_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &MasterScreen::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &MasterScreen::cmdDelete_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &MasterScreen::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &MasterScreen::cmdExit_Click);
}

QLineEdit *MasterScreen::makeEdit(
    const QString &name, int maxLength, common::KeyFilter filter, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    InstallKeyFilter(edit, filter);
    return edit;
}

QLineEdit *MasterScreen::makeTextEdit(
    const QString &name, int maxLength, common::KeyFilter filter, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    InstallTextFilter(edit, filter);
    return edit;
}

QLineEdit *MasterScreen::makeLettersEdit(const QString &name, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    screenkit::setTextRule(edit, new LettersRule(edit));
    return edit;
}

void MasterScreen::chainTabOrder(std::initializer_list<QWidget *> widgets)
{
    // Each widget is chained after the one before it; a list of one widget or none sets nothing.
    QWidget *previous = nullptr;
    for (QWidget *w : widgets) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
}

QLabel *MasterScreen::addEntryRow(
    const QString &labelName, const QString &caption, QWidget *field, QWidget *extra)
{
    // Each call takes the next row of the grid, so the rows appear in the order they are added.
    const int row = m_entryGrid->rowCount();
    auto *label = new QLabel(caption, Frame1);
    label->setObjectName(labelName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The buddy lets a mnemonic in the caption move the focus to the field.
    label->setBuddy(field);
    m_entryGrid->addWidget(label, row, 0);
    m_entryGrid->addWidget(field, row, 1);
    if (extra)
        m_entryGrid->addWidget(extra, row, 2);
    return label;
}

void MasterScreen::addSearchAndGrid(QLineEdit *searchBox, const QString &labelName,
    const QString &caption, const QString &searchFrameCaption, const QList<GridColumn> &columns)
{
    m_searchBox = searchBox;
    m_columns = columns;

    Frame3 = new QGroupBox(searchFrameCaption, this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *search = new QHBoxLayout(Frame3);
    auto *label = new QLabel(caption, Frame3);
    label->setObjectName(labelName);
    label->setBuddy(searchBox);
    // The search box is moved into the search frame, whatever parent it was made with.
    searchBox->setParent(Frame3);
    search->addWidget(label);
    search->addWidget(searchBox, 1);
    layout()->addWidget(Frame3);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *gridLayout = new QVBoxLayout(Frame2);
    dgdDetails = new QTableView(Frame2);
    dgdDetails->setObjectName(QStringLiteral("dgdDetails"));
    screenkit::setupListGrid(dgdDetails);
    int width = 0;
    // Columns of 1500 and 3000 twips give 100 + 200 = 300 pixels, so the grid is at least 324 by
    // 220 pixels; hidden columns of 0 twips add nothing.
    for (const GridColumn &column : columns)
        width += column.twips / kTwipsPerPixel;
    dgdDetails->setMinimumSize(width + 24, 220);
    gridLayout->addWidget(dgdDetails);
    layout()->addWidget(Frame2);

    // The model is owned by the screen and keeps the column description for its alignment.
    auto *model = new ListModel(this);
    model->columns = columns;
    m_listModel = model;
    dgdDetails->setModel(m_listModel);

    // Every change of the search text reloads the list at once, including each key typed and the
    // clear in cmdNew_Click.
    connect(searchBox, &QLineEdit::textChanged, this, [this] { LoadGrid(); });
    connect(dgdDetails->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // Only the user's own move asks: loading the list, or the view making
        // a first row current when it takes the focus, does not.
        if (m_gridUserMove)
            QTimer::singleShot(0, this, [this] { dgdDetails_RowColChange(); });
    });
    // Mouse presses on the cells arrive at the viewport, not at the view, so the viewport is the
    // object filtered here.
    dgdDetails->viewport()->installEventFilter(this);
}

void MasterScreen::addButtons()
{
    layout()->addWidget(Frame4);
}

void MasterScreen::Form_Load()
{
    CenterForm(this);
    // Idle is set before the list is read, so the buttons are right even when the list query
    // fails.
    setState(MasterState::Idle);
    LoadGrid();
}

bool MasterScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (dgdDetails && (watched == dgdDetails->viewport() || watched == dgdDetails)) {
        // A press on the grid opens a window of one turn of the event loop: the flag is set now
        // and cleared by a zero timer. Only a current-row change that this event causes, handled
        // before the timer fires, asks the pick question.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
            m_gridUserMove = true;
            QTimer::singleShot(0, this, [this] { m_gridUserMove = false; });
        }
    }
    return ChildForm::eventFilter(watched, event);
}

bool MasterScreen::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    return EnterMovesToNextField(control, event);
}

// ---- The states ---------------------------------------------------------------

void MasterScreen::setState(MasterState state)
{
    // Frame1 and Save are on only while adding or editing, New only in Idle, and Edit and Delete
    // only in Selected; Cancel and Exit are never switched here.
    m_state = state;
    const bool entering = state == MasterState::Adding || state == MasterState::Editing;
    Frame1->setEnabled(entering);
    cmdNew->setEnabled(state == MasterState::Idle);
    cmdSave->setEnabled(entering);
    cmdEdit->setEnabled(state == MasterState::Selected);
    cmdDelete->setEnabled(state == MasterState::Selected);
}

void MasterScreen::selectCode(int code)
{
    // Unlike a pick from the grid, no question is asked and showPicked is not called, so the
    // caller fills the fields itself.
    m_pickedCode = code;
    setState(MasterState::Selected);
    cmdEdit->setFocus();
}

// ---- The list -------------------------------------------------------------------

QSqlQuery MasterScreen::listQuery(const QString &)
{
    // The base gives a query on the main connection with no statement; LoadGrid reaches it only
    // after addSearchAndGrid has made the grid.
    return QSqlQuery(common::gobjConnection());
}

void MasterScreen::LoadGrid()
{
    // A master without addSearchAndGrid has no grid and no search box, so this return also guards
    // the read of the search text below.
    if (!dgdDetails)
        return;
    // The search text reaches listQuery trimmed and in capitals, so "  ab " becomes "AB". The
    // columns are sized only when rows came back.
    if (screenkit::fillModel(m_listModel, listQuery(m_searchBox->text().trimmed().toUpper()))
        == screenkit::GridFill::Rows)
        formatGrid();
}

void MasterScreen::formatGrid()
{
    for (int i = 0; i < m_listModel->columnCount(); ++i) {
        // Model columns beyond the description count as 0 twips and are hidden.
        const int twips = i < m_columns.size() ? m_columns.at(i).twips : 0;
        dgdDetails->setColumnHidden(i, twips == 0);
        if (twips > 0)
            dgdDetails->setColumnWidth(i, twips / kTwipsPerPixel);
    }
}

QVariant MasterScreen::gridValue(int row, const QString &column) const
{
    // The column is found by the record's field name. A missing column, or a row outside the
    // model, gives an invalid QVariant, which toInt reads as 0.
    const int col = m_listModel->record().indexOf(column);
    if (col < 0 || row < 0 || row >= m_listModel->rowCount())
        return {};
    return m_listModel->data(m_listModel->index(row, col));
}

void MasterScreen::dgdDetails_RowColChange()
{
    const QModelIndex current = dgdDetails->currentIndex();
    if (!current.isValid() || m_listModel->rowCount() == 0)
        return;
    const int code = gridValue(current.row(), codeColumn()).toInt();
    // A code of 0 or less, such as one read from an invalid value, stands for no stored row, so
    // nothing is asked.
    if (code <= 0)
        return;
    if (platform::MsgBox(
            m_pickQuestion, platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;
    // The code, the fields and the state change only after Yes; No leaves everything as it was.
    const int row = current.row();
    m_pickedCode = code;
    showPicked(row);
    setState(MasterState::Selected);
    cmdEdit->setFocus();
}

// ---- The buttons ------------------------------------------------------------------

void MasterScreen::cmdNew_Click()
{
    // Each button asks for its right first: "N" for New, "E" for Edit and "X" for Delete. A
    // refusal leaves the state unchanged.
    if (!AskPrivilege(formName(), QStringLiteral("N")))
        return;
    setState(MasterState::Adding);
    if (m_searchBox)
        m_searchBox->clear();
}

void MasterScreen::cmdEdit_Click()
{
    if (!AskPrivilege(formName(), QStringLiteral("E")))
        return;
    // This flag makes Save run the update rather than the insert, until cmdCancel_Click clears it.
    m_editing = true;
    setState(MasterState::Editing);
    m_focusAfterEdit->setFocus();
}

void MasterScreen::cmdSave_Click()
{
    // Save acts only while adding or editing, however the click arrives.
    if (m_state != MasterState::Adding && m_state != MasterState::Editing)
        return;
    // The list is emptied before checkEntry, whose isUnique calls record this save's checks for
    // duplicateText.
    m_duplicateChecks.clear();
    if (!checkEntry())
        return;

    // Read once, so that writeEntry and the success message agree on insert or update.
    const bool editing = m_editing;
    // Rolled back before anything is shown, so no lock outlives the click.
    const common::DbResult result = common::inWriteTransaction([&] { return writeEntry(editing); });
    // The entry stays as typed whatever failed, to be corrected or cancelled.
    if (!result) {
        // A duplicate key matched to this save's checks is told first. With FixedText, an engine
        // refusal that is not a duplicate key shows the fixed text. Any other failure shows the
        // error's own text.
        const QString duplicate = duplicateText(result);
        if (!duplicate.isEmpty()) {
            // Another workstation stored the same key after the check: said
            // as the check says it.
            platform::MsgBox(duplicate);
        } else if (m_saveRefusal == SaveRefusal::FixedText && result.isEngineRefusal()
            && !result.isDuplicateKey()) {
            platform::MsgBox(QString::fromLatin1(common::kMasterDataDeleted),
                platform::MsgButtons::OK, platform::MsgIcon::Critical);
        } else {
            platform::MsgBox(result.error(), platform::MsgButtons::OK, platform::MsgIcon::Critical);
        }
        return;
    }
    platform::MsgBox(editing ? QStringLiteral("Record Updated") : QStringLiteral("Record Saved"),
        platform::MsgButtons::OK, platform::MsgIcon::Information);
    // A success ends as Cancel does: the fields are cleared, the list is reloaded and the screen
    // is Idle.
    cmdCancel_Click();
}

void MasterScreen::cmdDelete_Click()
{
    if (m_state != MasterState::Selected)
        return;
    if (!AskPrivilege(formName(), QStringLiteral("X")))
        return;
    if (platform::MsgBox(
            m_deleteQuestion, platform::MsgButtons::YesNo, platform::MsgIcon::Information)
        != platform::MsgAnswer::Yes)
        return;

    // A failed delete is rolled back and reported, and the picked row stays Selected.
    const common::DbResult result = common::inWriteTransaction([this] { return deleteEntry(); });
    if (!result) {
        screenkit::showDeleteFailure(result);
        return;
    }
    // The flag only orders the message and the reset. With it, the message shows over the
    // still-filled screen; without it, the message shows after the screen is back to Idle.
    if (m_messageBeforeResetOnDelete) {
        platform::MsgBox(QStringLiteral("Record Deleted"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        cmdCancel_Click();
    } else {
        cmdCancel_Click();
        platform::MsgBox(QStringLiteral("Record Deleted"), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
    }
}

void MasterScreen::cmdCancel_Click()
{
    // Fields are cleared before afterCancel, so a master's own reset runs on empty fields, and the
    // list is reloaded before Idle is set.
    ClearControls(this);
    m_editing = false;
    m_pickedCode = 0;
    afterCancel();
    LoadGrid();
    setState(MasterState::Idle);
    cmdNew->setFocus();
}

void MasterScreen::cmdExit_Click()
{
    ExitForm();
}

// ---- Reading and writing ------------------------------------------------------------

bool MasterScreen::requireText(QLineEdit *field, const QString &message)
{
    if (!common::IsBlank(field->text()))
        return true;
    platform::MsgBox(message);
    field->setFocus();
    return false;
}

bool MasterScreen::requireName(
    QLineEdit *field, const QString &message, const std::optional<QString> &stored)
{
    if (common::PersonNameMayBeSaved(field->text(), stored))
        return true;
    platform::MsgBox(message);
    field->setFocus();
    return false;
}

bool MasterScreen::requireChoice(QComboBox *box, const QString &message)
{
    // listText is empty when nothing is picked, and the blank entry is a single space, so trimming
    // treats both as no choice.
    if (!screenkit::listText(box).trimmed().isEmpty())
        return true;
    platform::MsgBox(message);
    box->setFocus();
    return false;
}

bool MasterScreen::isUnique(const QString &sql, const QVariantMap &values, const QString &message,
    QWidget *focus, const QString &key)
{
    // The check is recorded before the count runs, so duplicateText knows it even if the count
    // itself fails.
    m_duplicateChecks.append({ key, message });
    const auto count = screenkit::countOf(sql, values);
    // No count means the engine error was already shown, so the save is refused without the
    // duplicate message.
    if (!count)
        return false;
    if (*count == 0)
        return true;
    platform::MsgBox(message);
    if (focus)
        focus->setFocus();
    return false;
}

QString MasterScreen::duplicateText(const common::DbResult &refusal) const
{
    if (!refusal.isDuplicateKey())
        return {};
    // With a single check, its message covers any duplicate key, whether it is named or not. With
    // several checks, only one whose key the refusal names gives a text; otherwise the caller
    // shows the engine's error.
    if (m_duplicateChecks.size() == 1)
        return m_duplicateChecks.first().message;
    for (const DuplicateCheck &check : m_duplicateChecks)
        if (refusal.isDuplicateOf(check.key))
            return check.message;
    return {};
}

common::DbResult MasterScreen::insertWithNewCode(
    const QString &table, const QString &codeColumn, const QString &sql, QVariantMap values)
{
    QString error;
    const auto code = common::GenerateCode(table, codeColumn, 0, &error);
    // If no code can be made, its error is returned before any statement runs.
    if (!code)
        return common::DbResult::failure(error);
    // The new code is bound as :code and replaces any value of that name already in the map.
    values.insert(QStringLiteral("code"), *code);
    return common::execute(sql, values);
}

} // namespace screenkit
