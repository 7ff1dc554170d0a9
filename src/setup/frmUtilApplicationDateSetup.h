#pragma once

#include "screenkit/ChildForms.h"

#include <QDate>

class QDateEdit;
class QGroupBox;
class QPushButton;

namespace setup {

// The working-date calendar: opens the next day of the current academic year
// or withdraws its last day. The last opened day becomes the working date.
// While it is open the main menus are hidden, it refuses to open beside other
// screens, and only one workstation at a time may hold it.
class frmUtilApplicationDateSetup final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmUtilApplicationDateSetup(QWidget *parent = nullptr);

    // Shows the last day of the current year (the working date when the
    // year has none) and remembers it as the day a deletion names.
    void DisplayDate();
    // Releases this screen's registration.
    void ScreenStatus();

    void Form_Activate() override;
    void cmdAddOneDay_Click();
    void cmdDeleteLastDay_Click();
    void cmdExit_Click();

    QDate lastDate() const { return mdtLastDate; }
    bool isRegistered() const { return mblnScreenRegistered; }

protected:
    void Form_Unload() override;
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;

private:
    void showWorkingDateInStatusBar();

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QDateEdit *dtpNextWorkingDay = nullptr;
    QPushButton *cmdAddOneDay = nullptr;
    QPushButton *cmdDeleteLastDay = nullptr;
    QPushButton *cmdExit = nullptr;

    QDate mdtLastDate;
    bool mblnActivated = false;
    bool mblnScreenRegistered = false;
};

} // namespace setup
