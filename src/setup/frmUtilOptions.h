#pragma once

#include "screenkit/ChildForms.h"
#include "setup/OptionsStore.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace setup {

// The program-wide settings: the exit question, generated admission numbers,
// the date-of-birth limit and gender preset of new students, and the two
// mark formats of the reports. One row in the main database holds them; the
// exit question is also kept per user in the scratch database.
class frmUtilOptions final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmUtilOptions(QWidget *parent = nullptr);

    void LoadSettings();
    void EnableSave();

    void chkFractionMarks_Click();
    void DTPDateOfBirthSetting_CloseUp(const QDate &picked);
    // A date typed into the picker counts as a picked one once the typing
    // ends (Enter, leaving the picker, or Save).
    void DTPDateOfBirthSetting_Typed();
    void lblDateOfBirthSetting_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSettingsTab(QVBoxLayout *layout);
    void buildButtons(QVBoxLayout *layout);
    void connectHandlers();

    QTabWidget *SSTab1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QCheckBox *chkPrompt = nullptr;
    QCheckBox *chkAutoGen = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblDateOfBirthSetting = nullptr;
    QDateEdit *DTPDateOfBirthSetting = nullptr;
    QLabel *lblGender = nullptr;
    QComboBox *cboGender = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *chkFractionMarks = nullptr;
    QCheckBox *chkRoundedMarks = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
    // The picker's date when it was last shown, picked or typed: a date that
    // differs is the user's, not yet taken over.
    QDate m_pickerSettled;
    // That date was refused (not before the working date).
    bool m_birthRefused = false;
    // The stored settings as they were shown, kept until they are shown
    // again or saved: Save writes only while they are still so.
    setup::OptionsShown m_shown;
};

} // namespace setup
