#pragma once

#include "screenkit/ChildForms.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

namespace reports {

// The students placed in one class and some of its divisions in the
// current academic year, by admission number or by name, with its export.
class frmrptClassList : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmrptClassList(QWidget *parent = nullptr);

    void Clearlist();
    void ClearGrid(QTableWidget *gridname);

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;

private:
    void buildSelectionFrame(QVBoxLayout *layout);
    void buildViewButton(QVBoxLayout *layout);
    void buildGrid(QVBoxLayout *layout);
    void buildButtons(QVBoxLayout *layout);
    void connectHandlers();

    void LoadClasses();
    void LoadDivisionList();
    void FillClassList(const QString &orderBy);
    void twoColumns();
    QList<QListWidgetItem *> selectedDivisions() const;

    void cboClass_Click();
    void chkSelectAll_Click();
    void Lstdivision_Click(QListWidgetItem *item);
    void cmdView_Click();
    void cmdExport_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

    QComboBox *cboClass = nullptr;
    QListWidget *Lstdivision = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QRadioButton *optAdmissionOrder = nullptr;
    QRadioButton *optAlphabeticalOrder = nullptr;
    QTableWidget *msgDetails = nullptr;
    QPushButton *cmdView = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;

    bool mblnSkipDivisionSelectAll = false;
    bool m_quiet = false; // the screen, not the user, is changing the ticks
};

} // namespace reports
