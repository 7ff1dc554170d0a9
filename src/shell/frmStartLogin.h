#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

// A picture that works as a button: it shows the picture it was last given
// (normal or highlighted) and clicks like any button.
class PictureButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PictureButton(QWidget *parent = nullptr);
    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return m_picture; }
    QSize sizeHint() const override { return m_picture.deviceIndependentSize().toSize(); }

signals:
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    QPixmap m_picture;
};

// The login window: a picture window without caption in which the user gives
// a login ID and password. It lets the user in (enabling the menus the user
// may open), turns a blocked user away, or ends the program.
class frmStartLogin : public QWidget
{
    Q_OBJECT

public:
    frmStartLogin();
    ~frmStartLogin() override;

    // The login window now shown, if any.
    static frmStartLogin *current();

    void ImgOK_Click();
    void ImgCancel_Click();
    void cmdExit_Click();
    void LoadApplication();
    void NewInstallation();
    void LoadLastApplicationDate();
    bool isNewInstallation() const { return mblnNewInstallation; }

    void ImgOK_MouseMove();
    void ImgCancel_MouseMove();
    void Image1_MouseMove();

    QLabel *Image1 = nullptr;
    QLineEdit *txtLoginID = nullptr;
    QLineEdit *txtPassword = nullptr;
    shell::PictureButton *ImgOK = nullptr;
    shell::PictureButton *ImgCancel = nullptr;
    QLabel *ImgOK1 = nullptr;
    QLabel *ImgOK2 = nullptr;
    QLabel *ImgCancel1 = nullptr;
    QLabel *ImgCancel2 = nullptr;
    QPushButton *cmdExit = nullptr;
    // Shown only while no login exists, telling the newcomer how to get in.
    QLabel *lblNewInstallation = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The picture behind everything, which also takes the mouse moves.
    void buildBackground();
    void buildLoginFields();
    // The OK and Cancel pictures with their pressed and raised looks.
    void buildPictureButtons();
    void buildNewInstallationNote();
    // Hidden, for the key that ends the program.
    void buildExitButton();
    void connectHandlers();
    void unloadLogin();

    bool mblnNewInstallation = false;
    bool m_unloading = false;
    QPoint m_dragFrom;
};

} // namespace shell
