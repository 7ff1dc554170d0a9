#pragma once

#include "screenkit/ChildForms.h"

#include <QDate>

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

namespace setup {

// Moves the working date of this running program back to an earlier opened
// day, within the days the user's login allows. Nothing is written to the
// database. While it is open the main menus are hidden, and it refuses to
// open beside other screens.
class frmUtilApplicationDateChange final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmUtilApplicationDateChange(QWidget *parent = nullptr);

    void Form_Activate() override;
    void dtpApplicationDate_Change();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

protected:
    void Form_Unload() override;
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;

private:
    void LoadDateLimits();
    bool CheckDateLimits();
    void setPickerDate(const QDate &date);

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QDateEdit *dtpApplicationDate = nullptr;
    QLabel *lblFrom = nullptr;
    QLabel *lblTo = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;

    QDate m_to; // the window's last day; invalid while the labels are empty
    bool mblnActivated = false;
    bool m_settingDate = false;
};

} // namespace setup
