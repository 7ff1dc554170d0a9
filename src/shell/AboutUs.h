#pragma once

#include "screenkit/ChildForms.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QPushButton;
class QTimer;

namespace shell {

// Stands in for the about movie: plays the about picture with a short
// animation and offers a close button, which sends the argument "quit"
// like the movie did.
class AboutMovie : public QWidget
{
    Q_OBJECT

public:
    explicit AboutMovie(QWidget *parent = nullptr);

    // Setting the movie's file starts it.
    void setMovie(const QString &file);
    QString movie() const { return m_file; }
    // How often the movie was started.
    int starts() const { return m_starts; }

    QPushButton *closeButton() const { return m_close; }

signals:
    void FSCommand(const QString &command, const QString &args);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double progress() const; // 0 to 1 over the opening animation
    double pulse() const; // the slow glow after it, 0 to 1

    QString m_file;
    QPixmap m_picture;
    QElapsedTimer m_clock;
    QTimer *m_frames = nullptr;
    QPushButton *m_close = nullptr;
    int m_starts = 0;
};

class frmtest;

// The about box: a frameless screen on a warm background that plays the
// about movie, and closes when the movie asks to quit.
class AboutUs : public screenkit::ChildForm
{
    Q_OBJECT

public:
    AboutUs();

    void swfAboutUs_FSCommand(const QString &command, const QString &args);

    shell::AboutMovie *swfAboutUs = nullptr;

protected:
    bool event(QEvent *event) override;

private:
    void Form_Load();
};

// The tiny closing window: shown by the about box when its movie asks to
// quit, it unloads the about box from outside the movie's own event, and
// itself with it.
class frmtest : public QWidget
{
    Q_OBJECT

public:
    frmtest();

    void Form_Activate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Unload();
    bool m_activated = false;
};

} // namespace shell
