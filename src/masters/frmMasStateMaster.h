#pragma once

#include "masters/MasterScreen.h"

class QLineEdit;

// The states, to which cities belong.
class frmMasStateMaster final : public masters::MasterScreen
{
    Q_OBJECT

public:
    explicit frmMasStateMaster(QWidget *parent = nullptr);

private:
    QSqlQuery listQuery(const QString &searchText) override;
    QString codeColumn() const override { return QStringLiteral("StateCode"); }
    void showPicked(int row) override;
    bool checkEntry() override;
    DbResult writeEntry(bool editing) override;
    DbResult deleteEntry() override;

    QLineEdit *txtStateName = nullptr;
    QLineEdit *txtSearchStateName = nullptr;
};
