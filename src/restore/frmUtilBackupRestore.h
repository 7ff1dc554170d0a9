#pragma once

#include "screenkit/ChildForms.h"

#include <QSqlDatabase>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace restore {

// Copies the main database file to a chosen file (backup), or a chosen file
// over it (restore), and keeps a log of both in the backup log database.
class frmUtilBackupRestore final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmUtilBackupRestore(QWidget *parent = nullptr);
    ~frmUtilBackupRestore() override;

    bool isRestoreMode() const;
    bool isLogShown() const;

    void optBackUp_Click();
    void optRecovery_Click();
    void cmdSourcePath_Click();
    void cmdDestPath_Click();
    void cmdBackup_Click();
    void cmdCancel_Click();
    void cmdDetails_Click();
    void cmdExit_Click();
    void LoadDetails();

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;

private:
    // The backup and restore choice with the log's Details button.
    void buildModeChoice();
    void buildPathsFrame();
    void buildButtons();
    void buildLogFrame();
    // The screen's layout, once every area is built.
    void layOut();
    void setTabOrders();
    void connectHandlers();

    void showLog(bool shown);
    int dateColumnWidth() const;
    QSqlDatabase logConnection() const;
    bool carryOnWithRestoredFile();

    QRadioButton *optBackUp = nullptr;
    QRadioButton *optRecovery = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QLineEdit *txtSourcePath = nullptr;
    QPushButton *cmdSourcePath = nullptr;
    QLineEdit *txtDestinationPath = nullptr;
    QPushButton *cmdDestPath = nullptr;
    QPushButton *cmdBackup = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdDetails = nullptr;
    QTableWidget *msgDetails = nullptr;

    QString mstrDatabasePath;
    QString m_logConnectionName;
};

} // namespace restore
