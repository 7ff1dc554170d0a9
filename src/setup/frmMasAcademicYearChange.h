#pragma once

#include "screenkit/ChildForms.h"

#include <QDate>

class QLabel;
class QLineEdit;
class QPushButton;

namespace setup {

// Switches the academic year the program works in for the rest of the run.
// Nothing is written to the database: the next start works in the active
// year again. It opens only when no other screen is open.
class frmMasAcademicYearChange final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmMasAcademicYearChange(QWidget *parent = nullptr);

    void LoadData();
    // Looks up the year shown in the box and the label; true when found.
    bool SetDates();

    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

    void Form_Activate() override;

protected:
    void Form_Unload() override;
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void txtAcademicYearFrom_Validate();
    void SetYearTo();
    bool IsJanuaryStart();
    void clearYear();

    QLineEdit *txtAcademicYearFrom = nullptr;
    QLabel *lblAcadamicYearTo = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;

    // The year found by the last successful look-up.
    int m_academicYearCode = 0;
    int m_yearFrom = 0;
    int m_yearTo = 0;
    QDate m_fromDate;
    QDate m_toDate;
    QString m_processed;

    bool mblnActivated = false;
    bool m_validating = false;
};

} // namespace setup
