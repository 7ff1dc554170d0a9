/*
 * Builds a master screen for rows of a generated code and one name wholly from a Description: the
 * constructor makes the entry and search fields and buttons, and the overridden MasterScreen hooks
 * (list, pick, duplicate check, write, delete) each take their statement from description.sql and
 * bind named values. A subclass changes the duplicate count only through duplicateValues.
 */
#include "screenkit/SingleNameMaster.h"

#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace screenkit {

SingleNameMaster::SingleNameMaster(const Description &description, QWidget *parent)
    : MasterScreen(description.formName, description.caption, description.helpTopic, parent)
    , m_description(description)
{
    // Read from the stored copy, which lives as long as the screen.
    const Description &d = m_description;
    m_name = makeTextEdit(d.nameField, d.maxLength, d.keys);
    if (d.fieldMaxWidth > 0)
        m_name->setMaximumWidth(d.fieldMaxWidth);
    addEntryRow(d.nameLabel, d.nameCaption, m_name);
    addButtons();

    m_search = makeTextEdit(d.searchField, d.maxLength, d.keys);
    if (d.fieldMaxWidth > 0)
        m_search->setMaximumWidth(d.fieldMaxWidth);
    addSearchAndGrid(m_search, d.searchLabel, d.searchCaption, d.searchFrameCaption, d.columns);

    // An empty question leaves MasterScreen's own one in place.
    if (!d.pickQuestion.isEmpty())
        m_pickQuestion = d.pickQuestion;
    m_deleteQuestion = d.deleteQuestion;
    m_saveRefusal = d.saveRefusal;
    m_messageBeforeResetOnDelete = d.messageBeforeResetOnDelete;

    chainTabOrder(
        { cmdNew, m_name, cmdSave, cmdEdit, cmdDelete, cmdCancel, cmdExit, m_search, dgdDetails });
    // Runs last, once the fields, buttons and grid exist.
    Form_Load();
}

QSqlQuery SingleNameMaster::listQuery(const QString &searchText)
{
    const auto &sql = m_description.sql;
    const QString column = QString::fromLatin1(sql.searchColumn);
    // The list's %1 becomes the name-contains condition on the search column and %2 its name
    // ordering; :search is bound to the pattern built from the typed text.
    return common::prepared(QString::fromLatin1(sql.list).arg(
                                common::nameContains(column), common::dialect::nameOrder(column)),
        { { "search", common::containsPattern(searchText) } });
}

void SingleNameMaster::showPicked(int row)
{
    m_name->setText(gridValue(row, m_description.nameColumn).toString());
}

QVariantMap SingleNameMaster::duplicateValues() const
{
    // Binding the picked code lets the count skip the row being edited.
    return { { "code", pickedCode() } };
}

bool SingleNameMaster::checkEntry()
{
    // An empty name is refused before any count runs.
    if (!requireText(m_name, m_description.emptyMessage))
        return false;
    QVariantMap values = duplicateValues();
    const common::KeptApartNames *apart = m_description.namesApart;
    QString duplicate = QString::fromLatin1(m_description.sql.duplicate);
    // With a rule, %1 becomes its condition on :name and the name is bound in its compared form;
    // without one, the statement runs as written and " smith " is bound as "SMITH".
    if (apart) {
        duplicate = duplicate.arg(apart->sameInStatement(QStringLiteral("name")));
        values.insert(QStringLiteral("name"), common::ComparedName(m_name->text()));
    } else {
        values.insert(QStringLiteral("name"), m_name->text().trimmed().toUpper());
    }
    return isUnique(duplicate, values,
        apart ? QString::fromLatin1(apart->refusal) : m_description.duplicateMessage, m_name);
}

common::DbResult SingleNameMaster::writeEntry(bool editing)
{
    // Stored trimmed but in the case typed.
    const QString name = m_name->text().trimmed();
    if (editing) {
        QVariantMap values { { "name", name }, { "code", pickedCode() } };
        // :user is bound only when edits stamp the user, so the update statement must hold it
        // exactly then.
        if (m_description.updateStampsUser)
            values.insert(QStringLiteral("user"), common::gintUserCode);
        return common::execute(QString::fromLatin1(m_description.sql.update), values, true);
    }
    // The table and code column name where the next free code is found; :code is left to
    // insertWithNewCode.
    return insertWithNewCode(m_description.table, m_description.codeColumn,
        QString::fromLatin1(m_description.sql.insert),
        { { "name", name }, { "user", common::gintUserCode } });
}

common::DbResult SingleNameMaster::deleteEntry()
{
    return common::execute(
        QString::fromLatin1(m_description.sql.remove), { { "code", pickedCode() } });
}

} // namespace screenkit
