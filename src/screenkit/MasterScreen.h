#pragma once

#include "common/DbResult.h"
#include "common/modScorelens.h"
#include "screenkit/ChildForms.h"

#include <QList>
#include <QSqlQuery>
#include <QVariantMap>

#include <initializer_list>
#include <optional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace screenkit {

// The four states of every master screen. Cancel always returns to Idle.
enum class MasterState { Idle, Adding, Selected, Editing };

// What a save that the database refuses says when the row points at a
// master row that vanished meanwhile. A key that another workstation saved
// first is told by the master's own duplicate checks; either way the typed
// entry stays for another try.
enum class SaveRefusal {
    FixedText, // the fixed save text
    EngineText // the engine's own description
};

// One column of a master's list grid. A width of 0 hides the column (the
// code columns are present but never shown).
struct GridColumn
{
    int twips = 0;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// The master screen pattern: buttons New, Save, Edit, Delete, Cancel, Exit
// around an entry frame and, on the list masters, a search box and a list
// grid. The flow of every button lives here; a master adds its fields, its
// checks and its statements through the protected hooks.
//
//   state     entered by                       Frame1 New Save Edit Delete
//   Idle      load, Cancel, a save or delete   off    on  off  off  off
//   Adding    New (right "N")                  on     off on   off  off
//   Selected  Yes to the pick question         off    off off  on   on
//   Editing   Edit (right "E") in Selected     on     off on   off  off
//
// A refused right, No to a question, a failed check and a failed statement
// leave the state as it was.
class MasterScreen : public ChildForm
{
    Q_OBJECT

public:
    MasterState state() const { return m_state; }
    bool isEditing() const { return m_editing; }
    int pickedCode() const { return m_pickedCode; }

    // Reloads the list from the search text (list masters only).
    void LoadGrid();

    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

    // A text box that takes at most `maxLength` characters passing `filter`,
    // typed or pasted; a paste that does not fit is refused whole, never cut.
    static QLineEdit *makeEdit(
        const QString &name, int maxLength, common::KeyFilter filter, QWidget *parent = nullptr);
    // The same for a free text (a master's name, an address): what `filter`
    // takes and the apostrophe.
    static QLineEdit *makeTextEdit(
        const QString &name, int maxLength, common::KeyFilter filter, QWidget *parent = nullptr);
    // The same for a box that takes letters only (no blank, no point).
    static QLineEdit *makeLettersEdit(
        const QString &name, int maxLength, QWidget *parent = nullptr);

protected:
    MasterScreen(
        const QString &formName, const QString &caption, long helpTopic, QWidget *parent = nullptr);

    // ---- Building the screen -------------------------------------------

    // Adds a labelled row to the entry frame; `field` may be a layout holder.
    QLabel *addEntryRow(
        const QString &labelName, const QString &caption, QWidget *field, QWidget *extra = nullptr);
    QGridLayout *entryGrid() const { return m_entryGrid; }
    // The search frame with its box and the list grid below it.
    void addSearchAndGrid(QLineEdit *searchBox, const QString &labelName, const QString &caption,
        const QString &searchFrameCaption, const QList<GridColumn> &columns);
    // Puts the six buttons in the screen's main layout after what is there.
    void addButtons();

    // The tab order, in the order given.
    static void chainTabOrder(std::initializer_list<QWidget *> widgets);

    // Loads the list for the first time and shows the screen Idle.
    void Form_Load();

    // ---- Variation points -----------------------------------------------

    // The list query; an empty result leaves the grid empty.
    virtual QSqlQuery listQuery(const QString &searchText);
    // The grid column holding the row's code.
    virtual QString codeColumn() const { return {}; }
    // Fills the entry fields from the picked grid row.
    virtual void showPicked(int row) { Q_UNUSED(row) }
    // Required fields and duplicates: shows the message, moves the focus and
    // answers false when the save may not go on.
    virtual bool checkEntry() = 0;
    // The insert (editing false) or the update, inside the save's transaction.
    virtual common::DbResult writeEntry(bool editing) = 0;
    // The delete of the picked row, inside the delete's transaction.
    virtual common::DbResult deleteEntry() = 0;
    // What Cancel does besides clearing the fields and the list.
    virtual void afterCancel() { }

    QString m_pickQuestion = QStringLiteral("Do You Want To Edit/Delete ?");
    QString m_deleteQuestion;
    SaveRefusal m_saveRefusal = SaveRefusal::FixedText;
    bool m_messageBeforeResetOnDelete = false;
    QWidget *m_focusAfterEdit = nullptr; // cmdSave unless a master says otherwise

    // Puts the screen into a state: the buttons and the entry frame follow.
    void setState(MasterState state);
    // A row handed over from elsewhere (the teacher search) becomes Selected.
    void selectCode(int code);

    // ---- Checks and writes every master makes -------------------------------

    // A blank field (or no list entry) refuses the save: the message, the
    // focus on the field, false.
    static bool requireText(QLineEdit *field, const QString &message);
    // The same for a person's name, which must hold a letter when typed: a
    // name of blanks, points or marks alone shows as no name in every list.
    // `stored` is the name the record holds (none for a new one), saved
    // again as it stands (common::PersonNameMayBeSaved).
    static bool requireName(
        QLineEdit *field, const QString &message, const std::optional<QString> &stored);
    static bool requireChoice(QComboBox *box, const QString &message);
    // Counts the clashing rows; any refuses the save with the message and,
    // when `focus` is given, the focus there. An engine error (shown) refuses
    // it too. The message also tells a duplicate that the database refuses
    // at the write (stored by another workstation after the check): `key`
    // names the database key the count stands for, an index or a column as
    // the engine names it; a master with a single such check needs none.
    bool isUnique(const QString &sql, const QVariantMap &values, const QString &message,
        QWidget *focus, const QString &key = QString());
    // Inserts a row under the next free code of `table`, bound as :code.
    // Table and column are the master's own constants, never input.
    static common::DbResult insertWithNewCode(
        const QString &table, const QString &codeColumn, const QString &sql, QVariantMap values);

    QVariant gridValue(int row, const QString &column) const;

    QPushButton *cmdNew = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
    QGroupBox *Frame1 = nullptr; // the entry frame
    QGroupBox *Frame2 = nullptr; // around the grid
    QGroupBox *Frame3 = nullptr; // the search frame
    QGroupBox *Frame4 = nullptr; // around the buttons
    QTableView *dgdDetails = nullptr;
    QLineEdit *m_searchBox = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;

private:
    void dgdDetails_RowColChange();
    void formatGrid();
    // The duplicate text of this save's check whose key the engine refused;
    // empty for any other failure.
    QString duplicateText(const common::DbResult &refusal) const;

    struct DuplicateCheck
    {
        QString key;
        QString message;
    };
    QList<DuplicateCheck> m_duplicateChecks; // of the save under way

    QSqlQueryModel *m_listModel = nullptr;
    QList<GridColumn> m_columns;
    QGridLayout *m_entryGrid = nullptr;
    MasterState m_state = MasterState::Idle;
    bool m_editing = false;
    int m_pickedCode = 0;
    bool m_gridUserMove = false;
};

} // namespace screenkit
