#pragma once

#include "screenkit/ChildForms.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace students {

// Rewrites the shown admission numbers of all students of one class-division
// of the current academic year at once, keeping each number unique in the
// register. Opened only from the Student Master by its hidden key.
class frmMasOptionalAdmissionNoChange final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmMasOptionalAdmissionNoChange(QWidget *parent = nullptr);

    void LoadClass();
    void SetNothing() { }

    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *buildChoiceFrame();
    QGroupBox *buildGrid();
    QGroupBox *buildButtons();
    void connectHandlers();

    void LoadGrid();
    void LoadOptionalNumbers();
    void PlaceEditor(int row, int column);
    void HideEditor();
    void dbcClass_Change();
    void dbcClassOrDivision_Validate(QComboBox *box);
    void msgDetails_Click(int row, int column);
    void txtOptionalAdmissionNo_Change();
    void txtOptionalAdmissionNo_Enter();
    // Rows that hold a student (the grid always ends with one empty row).
    int studentCodeAt(int row) const;

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QComboBox *dbcClass = nullptr;
    QComboBox *dbcDivision = nullptr;
    QTableWidget *msgDetails = nullptr;
    QLineEdit *txtOptionalAdmissionNo = nullptr;
    QTableWidget *msgAdmissionNoDetails = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
};

} // namespace students
