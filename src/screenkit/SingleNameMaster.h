#pragma once

#include "common/SavedTextRules.h"
#include "screenkit/MasterScreen.h"

class QLineEdit;

namespace screenkit {

// A master whose rows are a generated code and one name. Such masters differ
// only in what this description holds; what one of them does beyond it, its
// class adds through the hooks.
class SingleNameMaster : public MasterScreen
{
    Q_OBJECT

public:
    struct Description
    {
        QString formName;
        QString caption;
        long helpTopic = 0;

        // Program constants only: they name the table for the next free code.
        QString table;
        QString codeColumn;
        // The list's column holding the name, as the grid heads it.
        QString nameColumn;

        QString nameField;
        QString nameLabel; // the entry row's label
        QString nameCaption;
        QString searchField;
        QString searchLabel;
        QString searchCaption;
        QString searchFrameCaption;
        int maxLength = 0;
        common::KeyFilter keys = common::KeyFilter::Alpha;
        int fieldMaxWidth = 0; // 0: the field takes the frame's width
        QList<GridColumn> columns;

        QString emptyMessage;
        // The rule the name is kept apart by, from the subsystem's rules
        // module: the duplicate count's %1 is its condition on :name (bound
        // trimmed), and its refusal is the message. Null: the count compares
        // :name (upper case) itself, and says duplicateMessage.
        const common::KeptApartNames *namesApart = nullptr;
        QString duplicateMessage;
        QString pickQuestion; // empty: the usual one
        QString deleteQuestion;
        SaveRefusal saveRefusal = SaveRefusal::FixedText;
        bool messageBeforeResetOnDelete = false;
        // Whether an edit stamps the editing user, or the creator stays.
        bool updateStampsUser = true;

        // The statements. The list binds :search where it holds %1 and is
        // ordered by the search column's names where it holds %2; the duplicate count :name
        // (see namesApart) and what duplicateValues adds; the insert :code :name
        // :user; the update :name :code and, when it stamps, :user; the
        // delete :code.
        struct Statements
        {
            const char *list = nullptr;
            const char *duplicate = nullptr;
            const char *insert = nullptr;
            const char *update = nullptr;
            const char *remove = nullptr;
            // The column the list's name search looks in (the list's %1).
            const char *searchColumn = nullptr;
        } sql;
    };

protected:
    // Builds the screen and loads its list, so the list comes from here and
    // not from a subclass hook.
    SingleNameMaster(const Description &description, QWidget *parent);

    QLineEdit *nameField() const { return m_name; }
    // The values of the duplicate count besides :name; by default the rows
    // other than the picked one (:code).
    virtual QVariantMap duplicateValues() const;
    void showPicked(int row) override;

private:
    QSqlQuery listQuery(const QString &searchText) override;
    QString codeColumn() const override { return m_description.codeColumn; }
    bool checkEntry() override;
    common::DbResult writeEntry(bool editing) override;
    common::DbResult deleteEntry() override;

    const Description m_description;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_search = nullptr;
};

} // namespace screenkit
