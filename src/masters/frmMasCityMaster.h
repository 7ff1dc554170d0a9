/*
 * Declares the city master screen. It holds pointers to the state list, its "+" button, the city
 * name and the search field, all created in the constructor. It overrides MasterScreen's list,
 * pick, check, write, delete and cancel hooks.
 */
#pragma once

#include "screenkit/MasterScreen.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace masters {

// The cities, each within one state.
class frmMasCityMaster final : public screenkit::MasterScreen
{
    Q_OBJECT

public:
    explicit frmMasCityMaster(QWidget *parent = nullptr);

private:
    QSqlQuery listQuery(const QString &searchText) override;
    // This names the grid column that holds each row's code.
    QString codeColumn() const override { return QStringLiteral("CityCode"); }
    void showPicked(int row) override;
    bool checkEntry() override;
    common::DbResult writeEntry(bool editing) override;
    common::DbResult deleteEntry() override;
    void afterCancel() override;

    void LoadState();
    void cmdAddStateName_Click();
    void cmdAddStateName_LostFocus();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QComboBox *dbcStateName = nullptr;
    QLineEdit *txtCityName = nullptr;
    QPushButton *cmdAddStateName = nullptr;
    QLineEdit *txtSearchCityName = nullptr;
};

} // namespace masters
