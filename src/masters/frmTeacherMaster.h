#pragma once

#include "screenkit/MasterScreen.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace masters {

// The school's teachers, one personal record each. A teacher is brought onto
// the screen by the teacher search, which sets intOldTeacherCode and calls
// LoadData.
class frmTeacherMaster final : public screenkit::MasterScreen
{
    Q_OBJECT

public:
    explicit frmTeacherMaster(QWidget *parent = nullptr);

    // The teacher on the screen; 0 while none is shown.
    int intOldTeacherCode = 0;
    // Shows the teacher intOldTeacherCode names; the screen becomes Selected.
    void LoadData();

private:
    bool checkEntry() override;
    common::DbResult writeEntry(bool editing) override;
    common::DbResult deleteEntry() override;
    void afterCancel() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void LoadSalutation();
    void LoadState();
    void LoadCity();
    void LoadBloodGroup();

    void optMarried_Click();
    void optSingle_Click();
    void cmdSearch_Click();
    void cmdAddStateName_LostFocus();
    void cmdAddCity_LostFocus();
    void cmdAddBloodGroup_LostFocus();
    // False, said in words, when the date of birth is on or after the
    // working day; `focus` puts the focus on it.
    bool bornBeforeTheWorkingDay(bool focus);
    void dtpJoining_LostFocus();
    void dtpWedding_LostFocus();
    // A warning when a date is set without a date of birth or not after it.
    bool checkAfterBirth(
        QCheckBox *check, QDateEdit *picker, const QString &message, bool onLeaving);

    static QDate pickedDate(const QCheckBox *check, const QDateEdit *picker);
    static void setPickedDate(QCheckBox *check, QDateEdit *picker, const QDate &date);
    void buildEntryFields();
    void buildEntryGrid();
    void buildButtons();
    void connectHandlers();
    QWidget *makePicker(const QString &name, QCheckBox **check, QDateEdit **picker);

    // The name of the teacher shown, as stored: an edit that leaves it as it
    // stands saves it again, though it has no letter (requireName).
    QString m_storedName;

    QComboBox *cboPrefix = nullptr;
    QLineEdit *txtTeacherName = nullptr;
    QLineEdit *txtTeacherShortName = nullptr;
    QLineEdit *txtFHName = nullptr;
    QLineEdit *txtAddress1 = nullptr;
    QLineEdit *txtAddress2 = nullptr;
    QComboBox *dbcStateName = nullptr;
    QComboBox *dbcCityName = nullptr;
    QLineEdit *txtPincode = nullptr;
    QCheckBox *chkDOB = nullptr;
    QDateEdit *dtpDOB = nullptr;
    QRadioButton *optSingle = nullptr;
    QRadioButton *optMarried = nullptr;
    QCheckBox *chkWedding = nullptr;
    QDateEdit *dtpWedding = nullptr;
    QCheckBox *chkJoining = nullptr;
    QDateEdit *dtpJoining = nullptr;
    QLineEdit *txtTelephone = nullptr;
    QComboBox *dbcBloodGroup = nullptr;
    QLineEdit *txtQualification = nullptr;
    QPushButton *cmdAddStateName = nullptr;
    QPushButton *cmdAddCity = nullptr;
    QPushButton *cmdAddBloodGroup = nullptr;
    QPushButton *cmdSearch = nullptr;
    QWidget *fraMain = nullptr;
};

} // namespace masters
