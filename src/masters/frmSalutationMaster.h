#pragma once

#include "masters/MasterScreen.h"

class QLineEdit;

// The salutations put before a teacher's name.
class frmSalutationMaster final : public masters::MasterScreen
{
    Q_OBJECT

public:
    explicit frmSalutationMaster(QWidget *parent = nullptr);

private:
    QSqlQuery listQuery(const QString &searchText) override;
    QString codeColumn() const override { return QStringLiteral("SalutationCode"); }
    void showPicked(int row) override;
    bool checkEntry() override;
    DbResult writeEntry(bool editing) override;
    DbResult deleteEntry() override;

    QLineEdit *txtSalutationName = nullptr;
    QLineEdit *txtSearchSalutationName = nullptr;
    QString m_pickedName; // the name as picked; the duplicate test in Edit leaves it out
};
