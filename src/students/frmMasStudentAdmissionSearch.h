#pragma once

#include "screenkit/ChildForms.h"

#include <optional>

class QLineEdit;
class QPushButton;

namespace students {

class LockableComboBox;
class SearchGrid;

// Lists the placements of the current academic year and hands the picked
// one to the admission entry or, while the relieving entry asked for it, the
// picked student to the relieving entry.
class frmMasStudentAdmissionSearch final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmMasStudentAdmissionSearch(QWidget *parent = nullptr);

    void LoadClassName();
    void LoadDivision();
    void ClearDivision();
    // Nothing after a read that failed, which has been told.
    std::optional<bool> CheckRelievingEntry();

    void cmdSearch_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;

private:
    void dgdDetails_RowColChange();
    void AlignGrid();
    void handOverToRelieving(const QString &admissionNo);
    void handOverToEntry(long studentCode, const QString &admissionNo, bool viewOnly);

    QLineEdit *txtAdmissionNo = nullptr;
    students::LockableComboBox *dbcClass = nullptr;
    students::LockableComboBox *dbcDivision = nullptr;
    QLineEdit *txtSearchStudentName = nullptr;
    students::SearchGrid *dgdDetails = nullptr;
    QPushButton *cmdSearch = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
};

} // namespace students
