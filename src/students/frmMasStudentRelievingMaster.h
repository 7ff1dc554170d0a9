#pragma once

#include "screenkit/ChildForms.h"

#include <QDate>

#include <optional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace students {

// Records that a student of the current academic year left the school: the
// relieving day and reason and the transfer certificate's number and date;
// changes such an entry and blanks it again.
class frmMasStudentRelievingMaster final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmMasStudentRelievingMaster(QWidget *parent = nullptr);

    // The student whose entry the relieving search handed over.
    long mlngOldStudentcode = 0;

    void LoadData();
    // Each check answers nothing after a read that failed, which has been
    // told.
    std::optional<bool> CheckRelievingEntry();
    std::optional<bool> CheckAdmissionNumber();

    // The admission search's hand-over: the picked admission number.
    void TakeAdmissionNo(const QString &admissionNo);
    // The relieving search's hand-over of a stored entry.
    void ShowRelievingEntry(long studentCode, const QString &admissionNo,
        const QDate &relievingDate, const QString &reason, const QString &tcNo, const QDate &tcDate,
        bool viewOnly);

    // The field checks run when the focus leaves the field; each answers
    // whether the value was refused (a date's check: nullopt when it could
    // not be made, told).
    bool txtOptionalAdmissionNo_Validate();
    std::optional<bool> dtpRelievingDate_Validate();
    std::optional<bool> dtpTCDate_Validate();
    bool txtTCNo_Validate();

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
    QGroupBox *buildAdmissionFrame();
    QGroupBox *buildEntryFrame();
    QGroupBox *buildDetailsFrame();
    QGroupBox *buildButtons();
    void connectHandlers();

    void ClearDetails();
    std::optional<bool> PromotedOrDetained();
    std::optional<bool> AdmissionMissing();
    // The code of the student whose number stands in the box, 0 for none.
    std::optional<long> typedStudentCode();
    std::optional<bool> relievedElsewhere();
    std::optional<int> tcNumberCount();
    void refuseAdmissionNo(const QString &message);
    void setFrames(bool enabled);
    void setButtons(bool newOn, bool saveOn, bool editOn, bool deleteOn);
    QString admissionNo() const;

    long mlngCurrentStudentCode = 0;
    bool mblnEditMode = false;
    QDate m_admissionDate; // the day shown in lblAdmissionDate
    QString m_shownTcNo; // the TC number of the entry the relieving search handed over

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *fraMain = nullptr;
    QGroupBox *framButtons = nullptr;
    QLineEdit *txtOptionalAdmissionNo = nullptr;
    QPushButton *cmdSearchAdmissionNo = nullptr;
    QLabel *lblAdmissionDate = nullptr;
    QDateEdit *dtpRelievingDate = nullptr;
    QLineEdit *txtRelievingReason = nullptr;
    QLineEdit *txtTCNo = nullptr;
    QDateEdit *dtpTCDate = nullptr;
    QLabel *lblStudentName = nullptr;
    QLabel *lblFGName = nullptr;
    QLabel *lblSex = nullptr;
    QLabel *lblAddress1 = nullptr;
    QLabel *lblAddress2 = nullptr;
    QLabel *lblStateName = nullptr;
    QLabel *lblCityName = nullptr;
    QLabel *lblPincode = nullptr;
    QLabel *lblTelephone = nullptr;
    QLabel *lblEmailId = nullptr;
    QLabel *lblDob = nullptr;
    QLabel *lblBloodGroupName = nullptr;
    QLabel *lblClassName = nullptr;
    QLabel *lblDivisionName = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdSearch = nullptr;
    QPushButton *cmdExit = nullptr;
};

} // namespace students
