#pragma once

#include "screenkit/ChildForms.h"

#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QComboBox;

namespace students {

class LockableComboBox;

// Places a student registered in the current academic year into a class and
// division of that year, and changes or deletes that placement once the
// admission search has handed it over.
class frmMasStudentAdmissionEntry final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmMasStudentAdmissionEntry(QWidget *parent = nullptr);

    // The student whose placement was handed over by the admission search.
    long mlngStudentCode = 0;

    void LoadClassName();
    void LoadDivision();
    void ClearDivision();
    void LoadControls();
    // False after a count that could not be read, which has been told.
    bool CheckAdmissions();
    // Nothing after a read that failed, which has been told.
    std::optional<bool> CheckRelievingEntry();

    // The admission search's hand-over of a placement of the current year.
    void ShowPlacement(long studentCode, const QString &admissionNo, const QString &className,
        const QString &divisionName, bool viewOnly);

    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void cmdSearch_Click();
    void cmdExit_Click();

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *buildPlacementFrame();
    QGroupBox *buildButtons();
    void connectHandlers();

    void ClearLabels();
    void LoadAdmissionNumbers();
    std::optional<bool> PlacementInLaterYear();
    void dbcClass_Change();
    void setAdmissionLabel(const QString &text);
    void setButtons(bool newOn, bool saveOn, bool editOn, bool deleteOn);

    bool mblnEditMode = false;

    QPushButton *cmdNew = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdSearch = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdAddClass = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *framButtons = nullptr;
    students::LockableComboBox *dbcAdmissionNo = nullptr;
    students::LockableComboBox *dbcClass = nullptr;
    students::LockableComboBox *dbcDivision = nullptr;
    QLabel *lblAdmissionNo = nullptr;
    QLabel *lblStudentName = nullptr;
    QLabel *lblFGName = nullptr;
    QLabel *lblDob = nullptr;
    QLabel *lblSex = nullptr;
    QLabel *lblAddress1 = nullptr;
    QLabel *lblCity = nullptr;
    QLabel *lblStateName = nullptr;
    QLabel *lblPincode = nullptr;
};

} // namespace students
