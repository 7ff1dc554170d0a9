#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

class QPushButton;
class QTimer;

namespace shell {

// Stands in for the splash movie: plays the start picture with a short
// animation and offers the two buttons, which send their command and
// argument texts like the movie did.
class SplashMovie : public QWidget
{
    Q_OBJECT

public:
    explicit SplashMovie(QWidget *parent = nullptr);

    // Setting the movie's file starts it.
    void setMovie(const QString &file);
    QString movie() const { return m_file; }
    bool isPlaying() const;

    QPushButton *enterButton() const { return m_enter; }
    QPushButton *leaveButton() const { return m_leave; }

signals:
    void FSCommand(const QString &command, const QString &args);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void tick();
    double progress() const; // 0 to 1 over the opening animation

    QString m_file;
    QPixmap m_picture;
    QElapsedTimer m_clock;
    QTimer *m_frames = nullptr;
    QPushButton *m_enter = nullptr;
    QPushButton *m_leave = nullptr;
};

// The start-up screen: refuses a second copy of the program, prepares the
// temporary folder, plays the start picture and, on its enter button, opens
// both databases and hands over to the login.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    frmSplash();

    // The single-instance test. False when another copy runs: the user has
    // been told and the program ends.
    bool Form_Load();
    void Form_Activate();
    void swfSplash_FSCommand(const QString &command, const QString &args);
    void OpenDatabase();

    shell::SplashMovie *swfSplash = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_activated = false;
};

} // namespace shell
