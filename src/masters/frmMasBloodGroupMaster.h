#pragma once

#include "masters/MasterScreen.h"

class QLineEdit;

// The blood groups offered by the teacher and student records.
class frmMasBloodGroupMaster final : public masters::MasterScreen
{
    Q_OBJECT

public:
    explicit frmMasBloodGroupMaster(QWidget *parent = nullptr);

private:
    QSqlQuery listQuery(const QString &searchText) override;
    QString codeColumn() const override { return QStringLiteral("BloodGroupCode"); }
    void showPicked(int row) override;
    bool checkEntry() override;
    DbResult writeEntry(bool editing) override;
    DbResult deleteEntry() override;

    QLineEdit *txtBloodGroupName = nullptr;
    QLineEdit *txtSearchBloodGroupName = nullptr;
};
