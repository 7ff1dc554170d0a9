/*
 * Declares a master screen for exam names and their listing order. It supplies the base screen's
 * hooks for the list query, showing a picked row, checking input, and writing and deleting an
 * entry. ExamCode is the code column.
 */
#pragma once

#include "screenkit/MasterScreen.h"

class QLineEdit;

namespace masters {

// The exams, with the order in which every screen lists them.
class frmexamnamemaster final : public screenkit::MasterScreen
{
    Q_OBJECT

public:
    explicit frmexamnamemaster(QWidget *parent = nullptr);

private:
    QSqlQuery listQuery(const QString &searchText) override;
    QString codeColumn() const override { return QStringLiteral("ExamCode"); }
    void showPicked(int row) override;
    bool checkEntry() override;
    common::DbResult writeEntry(bool editing) override;
    common::DbResult deleteEntry() override;

    int examOrder() const;

    QLineEdit *txtExamName = nullptr;
    QLineEdit *txtExamOrder = nullptr;
    QLineEdit *txtExamNameSearch = nullptr;
};

} // namespace masters
