#pragma once

#include "masters/MasterForms.h"
#include "screenkit/ChildForms.h"
#include "screenkit/MasterScreen.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QTest>

#include <memory>

// Opens a screen as the menu would, as the active window, the master screens
// registered first when they are not.
inline QWidget *openScreen(const QString &formName)
{
    if (!screenkit::IsFormRegistered(formName))
        masters::RegisterMasterForms();
    return openActiveScreen(formName);
}

inline void settle()
{
    // The pick runs after the click that moved the grid's current cell.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The visible rows of a list grid, as the user reads them: the text of the
// given column.
inline QStringList gridColumn(QTableView *grid, int column)
{
    QStringList out;
    QAbstractItemModel *model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, column).data().toString();
    return out;
}

// Clicks a cell of the list grid, as a user picks a row.
inline void clickCell(QTableView *grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    settle();
}

// Clicks the row whose text in `column` is `text`.
inline bool pickRow(QTableView *grid, int column, const QString &text)
{
    const int row = gridColumn(grid, column).indexOf(text);
    if (row < 0)
        return false;
    clickCell(grid, row, column);
    return true;
}

inline screenkit::MasterState stateOf(QWidget *screen)
{
    return static_cast<screenkit::MasterScreen *>(screen)->state();
}

inline QVariantMap vals(std::initializer_list<std::pair<QString, QVariant>> list)
{
    QVariantMap map;
    for (const auto &p : list)
        map.insert(p.first, p.second);
    return map;
}

// What every master test class shares: a fresh program folder for each test
// function, a driver on the screen under test, and after each test the check
// that every question had a scripted answer and every answer was asked for.
// The test class calls startFolder() from init() and finishFolder() from
// cleanup().
class MasterFixture
{
protected:
    void startFolder()
    {
        m_folder = std::make_unique<TestProgramFolder>();
        QVERIFY2(m_folder->isReady(), qPrintable(m_folder->error()));
    }

    void finishFolder()
    {
        const int unscripted = m_folder ? m_folder->messages.unscriptedQuestions() : 0;
        const int unused = m_folder ? m_folder->messages.unusedAnswers() : 0;
        m_screen = nullptr;
        m_folder.reset();
        QCOMPARE(unscripted, 0);
        QCOMPARE(unused, 0);
    }

    QWidget *open(const QString &formName)
    {
        m_screen = openScreen(formName);
        m_ui.setScreen(m_screen);
        return m_screen;
    }

    // Picks the list row whose text in `column` is `text`, answering Yes to
    // the pick question, which must read `question`.
    void selectRow(int column, const QString &text, const QString &question)
    {
        m_folder->messages.answerNext(platform::MsgAnswer::Yes);
        QVERIFY2(pickRow(m_ui.child<QTableView>("dgdDetails"), column, text), qPrintable(text));
        QCOMPARE(m_folder->messages.lastText(), question);
    }

    int count(const QString &sql) const { return m_folder->scalar(sql).toInt(); }

    std::unique_ptr<TestProgramFolder> m_folder;
    QWidget *m_screen = nullptr;
    ScreenDriver m_ui;
};
