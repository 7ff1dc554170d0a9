#pragma once

#include "common/modScorelens.h"
#include "platform/SingleInstance.h"
#include "screenkit/ChildForms.h"
#include "shell/EndProgram.h"
#include "shell/frmStartLock.h"
#include "shell/frmStartLogin.h"
#include "shell/mdiScorelens.h"
#include "support/ProgramWindows.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUuid>

#include <memory>

// A screen that stands in for any child screen: counts its activations, and
// its Exit button (the cancel button, so Esc presses it) asks ConfirmExit.
class DummyForm : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit DummyForm(const QString &name)
        : screenkit::ChildForm(name)
    {
        setWindowTitle(name + QStringLiteral(" Caption"));
        cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
        cmdExit->setObjectName(QStringLiteral("cmdExit"));
        txtName = new QLineEdit(this);
        txtName->setObjectName(QStringLiteral("txtName"));
        txtName->move(0, 40);
        resize(300, 120);
        setCancelButton(cmdExit);
        connect(cmdExit, &QPushButton::clicked, this, [this] { ExitForm(); });
        ++loads;
    }
    void Form_Activate() override { ++activations; }

    QPushButton *cmdExit;
    QLineEdit *txtName;
    int activations = 0;
    static inline int loads = 0;
};

// A fresh program folder, a recorder in place of the program's end and a
// single-instance key of the test's own.
struct ShellEnvironment
{
    explicit ShellEnvironment(bool openConnections = true)
        : folder(std::make_unique<TestProgramFolder>(openConnections))
    {
        platform::setSingleInstanceKey(
            QStringLiteral("scorelens-test-") + QUuid::createUuid().toString(QUuid::Id128));
        shell::SetEndProgramHandler([this](int code) {
            ++ended;
            exitCode = code;
        });
    }

    ~ShellEnvironment()
    {
        if (shell::frmStartLock *lock = shell::frmStartLock::current()) {
            lock->unlock();
        }
        closeProgramWindows();
        folder.reset();
    }

    ScriptedMessages &messages() { return folder->messages; }

    // Asha (user 7), login asha, password Secret9, with no rights.
    QString addAsha()
    {
        return folder->addLogin(7, QStringLiteral("Asha"), QStringLiteral("asha"), {}, false,
            QStringLiteral("Secret9"));
    }

    // Logs in through the real login window, typing as the user would.
    shell::mdiScorelens *login(const QString &loginId, const QString &password)
    {
        auto *screen = new shell::frmStartLogin;
        screen->show();
        ScreenDriver driver(screen);
        driver.type(QStringLiteral("txtLoginID"), loginId);
        driver.type(QStringLiteral("txtPassword"), password);
        driver.click(QStringLiteral("ImgOK"));
        return shell::mdiScorelens::loaded();
    }

    std::unique_ptr<TestProgramFolder> folder;
    int ended = 0;
    int exitCode = -1;
};
