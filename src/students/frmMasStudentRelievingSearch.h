#pragma once

#include "screenkit/ChildForms.h"

#include <optional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace students {

class SearchGrid;

// Lists the relieved students of every academic year by admission number,
// name and ranges of admission and relieving dates, and hands the picked
// entry to the relieving entry.
class frmMasStudentRelievingSearch final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmMasStudentRelievingSearch(QWidget *parent = nullptr);

    // The calendars closing: the From pickers write their label, the To
    // pickers first check their range.
    void dtpAdmissionFrom_CloseUp();
    void dtpAdmissionTo_CloseUp();
    void dtpRelievingDateFrom_CloseUp();
    void dtpRelievingDateTo_CloseUp();
    // A click on a date label offers to clear it.
    void lblDate_Click(QLabel *label);

    void cmdSearch_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *buildFilterFrame();
    QGroupBox *buildGrid();
    QGroupBox *buildButtons();
    void connectHandlers();

    void FormQuery(QString &sql, QVariantMap &values) const;
    void AlignGrid();
    // Nothing after a read that failed, which has been told.
    std::optional<bool> SelectedPromotedOrDetained();
    void dgdDetails_RowColChange();
    void closeUpTo(QDateEdit *fromPicker, QLabel *fromLabel, QDateEdit *toPicker, QLabel *toLabel,
        const QString &message);
    bool toDateFits(QDateEdit *fromPicker, QLabel *fromLabel, QDateEdit *toPicker, QLabel *toLabel,
        const QString &message);
    static void showDate(QLabel *label, const QDate &date);
    static QDate shownDate(const QLabel *label);

    QLabel *lblAdmissionFrom = nullptr;
    QLabel *lblAdmissionTo = nullptr;
    QLabel *lblRelievingDateFrom = nullptr;
    QLabel *lblRelievingDateTo = nullptr;
    QDateEdit *dtpAdmissionFrom = nullptr;
    QDateEdit *dtpAdmissionTo = nullptr;
    QDateEdit *dtpRelievingDateFrom = nullptr;
    QDateEdit *dtpRelievingDateTo = nullptr;
    QLineEdit *txtAdmissionNo = nullptr;
    QLineEdit *txtstudentName = nullptr;
    students::SearchGrid *dgdDetails = nullptr;
    QPushButton *cmdSearch = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
};

} // namespace students
