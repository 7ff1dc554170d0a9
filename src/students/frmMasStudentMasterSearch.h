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

namespace students {

// Finds students of the register and hands the picked one to the Student
// Master, closing itself after the pick. Relieved students are listed too;
// one picked is shown for viewing only.
class frmMasStudentMasterSearch final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmMasStudentMasterSearch(QWidget *parent = nullptr);

    void cmdSearch_Click();
    void cmdCancel_Click();
    void cmdExit_Click();
    // The date drop-downs write their date into the labels when they close.
    void dtpAdmissionFrom_CloseUp();
    void dtpAdmissionTo_CloseUp();

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *buildFilterFrame();
    QGroupBox *buildButtons();
    QGroupBox *buildGrid();
    void connectHandlers();

    void LoadState();
    void LoadCity();
    void AlignGrid();
    void clearGrid();
    void dgdDetails_RowColChange();
    void dateLabel_Click(QLabel *label);
    bool toDateFits();

    QDateEdit *dtpAdmissionFrom = nullptr;
    QLabel *lblAdmissionFrom = nullptr;
    QDateEdit *dtpAdmissionTo = nullptr;
    QLabel *lblAdmissionTo = nullptr;
    QLineEdit *txtAdmissionNo = nullptr;
    QComboBox *dbcStateName = nullptr;
    QComboBox *dbcCityName = nullptr;
    QLineEdit *txtstudentName = nullptr;
    QPushButton *cmdSearch = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
    QTableView *dgdDetails = nullptr;
    QSqlQueryModel *m_model = nullptr;
    bool m_gridUserMove = false;
};

} // namespace students
