#pragma once

#include "screenkit/ChildForms.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class QVBoxLayout;

namespace setup {

// The school's academic years: the next year is added at the end, the last
// one deleted, and the active flag moved between them. Only one workstation
// at a time has this screen open, and it cannot be left while no year is
// active. The run follows a move of the active flag at once, so the move, and
// the delete of the current or the active year, wait until no other screen of
// this copy is open.
class frmMasAcademicYearSetup final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmMasAcademicYearSetup(QWidget *parent = nullptr);

    // Deletes this screen's ScreenStatus row.
    void ScreenStatus();

    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void cmdExit_Click();
    void cmdOpenSchoolSetup_Click();

    void Form_Activate() override;

    bool isRegistered() const { return mblnScreenRegistered; }
    int pickedCode() const { return mintAcademicYearCode; }

protected:
    void Form_Unload() override;
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSchoolSetupFrame(QVBoxLayout *layout);
    void buildYearFrame(QVBoxLayout *layout);
    void buildStatusFrame(QVBoxLayout *layout);
    void buildGrid(QVBoxLayout *layout);
    void buildButtons(QVBoxLayout *layout);
    void connectHandlers();

    bool CheckActiveStatus();
    void LoadGrid();
    void FormatGrid();
    // False when the school's start month cannot be read: the dates are unknown.
    bool SetYearDates(bool keepTypedDates = false);
    void LockMenus();
    void RestoreMenus();
    void dgdDetails_RowColChange();
    void showSchoolSetupButton();
    void setIdle();

    QGroupBox *fraSchoolSetupOpen = nullptr;
    QPushButton *cmdOpenSchoolSetup = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLineEdit *txtAcademicYearFrom = nullptr;
    QLabel *lblAcademicYearTo = nullptr;
    QDateEdit *dtpFromDate = nullptr;
    QDateEdit *dtpToDate = nullptr;
    QGroupBox *Frame3 = nullptr;
    QComboBox *cbostatus = nullptr;
    QGroupBox *Frame2 = nullptr;
    QTableView *dgdDetails = nullptr;
    QGroupBox *Frame4 = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;

    QSqlQueryModel *m_gridModel = nullptr;
    bool m_gridUserMove = false;

    int mintAcademicYearCode = 0;
    bool mblnEdit = false;
    // The year the date pickers' dates were worked out for or read with.
    int m_datesOfYear = 0;
    bool mblnMenusVisible = true;
    bool mblnLoaded = false;
    bool mblnScreenRegistered = false;
};

} // namespace setup
