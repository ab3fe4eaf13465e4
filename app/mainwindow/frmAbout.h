#pragma once
// frmAbout: the about box: title, version, description, the maker's web page and the system
// information. Each opening is a fresh window (`frmAbout w; w.exec();`); Aceptar, Enter and Esc
// close it.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // The maker's home page that the link opens.
    static QString DireccionWeb();

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* lblDisclaimer;
    QLabel* LblUrl;
    QFrame* Line1;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;

    void cmdOK_Click();
    void cmdSysInfo_Click();
    void LblUrl_Click();
    void LblUrl_MouseMove();
    void Form_MouseMove();
    // Shows the system information window; when it cannot be shown the user is told and the
    // program goes on.
    void StartSysInfo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Form_Load();
};
