#pragma once

#include "screenkit/ChildForms.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTextBrowser;
class QTreeWidget;

namespace shell {

// The help screen: the help text of one screen, and a tree of every help
// topic under its heading, read from the help database on a connection of
// the screen's own. It opens on the topic that the F1 key stored in
// glngHelpTopic (none from the Help menu) and then clears that request.
class frmHelp : public screenkit::ChildForm
{
    Q_OBJECT

public:
    frmHelp();
    ~frmHelp() override;

    // False when the help database could not be read; the user has been
    // told and the screen should not open.
    bool isLoaded() const { return m_loaded; }

    void cmdExit_Click();
    void tvwDisplay_DblClick();

    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblName = nullptr;
    QTextBrowser *txtDetail = nullptr;
    QTreeWidget *tvwDisplay = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    void Form_Unload() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Form_Load();
    // Shows the topic of the first row of `query` (run, not yet read); a
    // query without a row leaves the shown topic as it is.
    bool showTopic(const QString &sql, const QVariant &key);
    void closeConnection();

    bool m_loaded = false;
};

} // namespace shell
