#pragma once

#include "screenkit/ChildForms.h"

#include <QDate>

#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace students {

// The student register: every student is created, shown, changed and deleted
// here. Students come onto the screen through the student search (which sets
// mlngStudentCode and calls LoadData) or by typing a known admission number.
class frmMasStudentMaster final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmMasStudentMaster(QWidget *parent = nullptr);

    // The student shown; 0 while adding, after Cancel and at load.
    int mlngStudentCode = 0;

    // Shows the student mlngStudentCode names; the screen becomes Selected.
    void LoadData();
    // Whether the student shown has been placed in more than one year.
    bool CheckAdmissions();
    // Whether the student shown has left the school.
    bool CheckRelievingEntry();

    // Whether the student of that code has left the school (a transfer
    // certificate number is stored). An engine error has been shown, counts
    // as not relieved and sets `failed`.
    static bool IsRelieved(int studentCode, bool *failed = nullptr);

    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void cmdExit_Click();
    void cmdSearch_Click();

    // The controls the student search sets after its hand-over.
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdCancel = nullptr;
    QLineEdit *txtAdmissionNumber = nullptr;

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *buildMainFrame();
    void buildFields();
    QHBoxLayout *buildLegend();
    QGroupBox *buildButtons();
    void connectHandlers();

    void LoadState();
    void LoadCity();
    void LoadBloodGroup();
    bool DobOptionMissing();
    std::optional<bool> IsFutureAdmissionDate();
    void ClearStudentFields();

    // The gender box locked or open as the gender option says; `adding` also
    // fills it from the preset (blanks an open box), otherwise it keeps the
    // gender it shows.
    void applyGenderOption(bool adding);
    void showNumberMode(bool generated);
    bool saveChecks(bool adding);

    void txtAdmissionNumber_LostFocus();
    void txtOptionalAdmissionNo_Validate();
    // The screen's checks of a date typed: false when refused (told);
    // nullopt when the check could not be made (told).
    std::optional<bool> dtpAdmissiondate_Validate();
    bool dtpDOB_Validate();
    void cmdAddStateName_LostFocus();
    void cmdAddCity_LostFocus();
    void cmdAddBloodGroup_LostFocus();

    bool mblnEditMode = false;
    bool m_cancelling = false;
    // The name of the student shown, as stored: an edit that leaves it as it
    // stands saves it again, though it has no letter (PersonNameMayBeSaved).
    QString m_storedName;

    QGroupBox *fraMain = nullptr;
    QGroupBox *framButtons = nullptr;
    QLineEdit *txtOptionalAdmissionNo = nullptr;
    QDateEdit *dtpAdmissiondate = nullptr;
    QLineEdit *txtstudentName = nullptr;
    QLineEdit *txtFGName = nullptr;
    QComboBox *cboSex = nullptr;
    QLineEdit *txtAddress1 = nullptr;
    QLineEdit *txtAddress2 = nullptr;
    QComboBox *dbcStateName = nullptr;
    QComboBox *dbcCity = nullptr;
    QLineEdit *txtPincode = nullptr;
    QLineEdit *txtTelephone = nullptr;
    QLineEdit *txtEmail = nullptr;
    QDateEdit *dtpDOB = nullptr;
    QComboBox *dbcBloodGroup = nullptr;
    QPushButton *cmdAddStateName = nullptr;
    QPushButton *cmdAddCity = nullptr;
    QPushButton *cmdAddBloodGroup = nullptr;
    QLabel *lblAutoGenDisplay = nullptr;
    QLabel *lblMandatory11 = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdSearch = nullptr;
    QPushButton *cmdExit = nullptr;
};

} // namespace students
