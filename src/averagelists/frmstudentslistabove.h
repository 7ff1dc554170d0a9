#pragma once

#include "averagelists/StudentsListScreen.h"

namespace averagelists {

// The students whose marks lie above the class average or a given value;
// besides the export it writes the result as a text report.
class frmstudentslistabove : public StudentsListScreen
{
    Q_OBJECT

public:
    explicit frmstudentslistabove(QWidget *parent = nullptr);

    void cmdPrint_Click();
    void LoadPrintSummary();
    void LoadPrintDetails();

private:
    void writeAndOpen(const QString &fileName, const QString &title, const QStringList &tableLines);
};

} // namespace averagelists
