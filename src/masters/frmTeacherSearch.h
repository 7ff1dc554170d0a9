#pragma once

#include "screenkit/ChildForms.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class QVBoxLayout;

namespace masters {

// Finds teachers by part of their name and of their city's name and hands
// the picked one to the Teacher Master.
class frmTeacherSearch final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmTeacherSearch(QWidget *parent = nullptr);

    void cmdSearch_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;

private:
    void buildFilterFrame(QVBoxLayout *layout);
    void buildButtons(QVBoxLayout *layout);
    void buildGrid(QVBoxLayout *layout);
    void connectHandlers();

    void dgdDetails_RowColChange();
    void FormatGrid();
    void clearList();

    QLineEdit *txtTeacherName = nullptr;
    QLineEdit *txtCity = nullptr;
    QPushButton *cmdSearch = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
    QTableView *dgdDetails = nullptr;
    QSqlQueryModel *m_listModel = nullptr;
    bool m_gridUserMove = false;
};

} // namespace masters
