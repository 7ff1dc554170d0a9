#pragma once

#include "screenkit/MasterScreen.h"

class QLineEdit;

namespace masters {

// The subjects, each with a short name of letters that other screens use as
// a label and in the column names of their work tables.
class frmSubjectMaster final : public screenkit::MasterScreen
{
    Q_OBJECT

public:
    explicit frmSubjectMaster(QWidget *parent = nullptr);

private:
    QSqlQuery listQuery(const QString &searchText) override;
    QString codeColumn() const override { return QStringLiteral("SubjectCode"); }
    void showPicked(int row) override;
    bool checkEntry() override;
    common::DbResult writeEntry(bool editing) override;
    common::DbResult deleteEntry() override;

    QLineEdit *txtSubjectName = nullptr;
    QLineEdit *txtSubjectShort = nullptr;
    QLineEdit *txtSubjectNameSearch = nullptr;
};

} // namespace masters
