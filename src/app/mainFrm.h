#pragma once

#include <QMainWindow>

class QAction;
class QMdiArea;

namespace quorel {

class AwayTimer;
struct AppWindows;

// The frame: menu, tool bar, module editors as child windows.
class TmainFrm : public QMainWindow
{
    Q_OBJECT
public:
    // The windows the commands open; filled in while start-up goes on.
    explicit TmainFrm(const AppWindows &windows, QWidget *parent = nullptr);

    // Sets the menu and tool-bar icons from the program's resources and sizes the window to them:
    // not needed while the window is hidden, so start-up does it after the login window is up.
    void loadIcons();

    QMdiArea *mdiArea() const { return m_mdi; }
    AwayTimer *awayTimer() const { return m_away; }

public slots:
    void NewModuleClick();
    void OpenModuleClick();
    void ExitClick();
    void ConfigDBClick();
    void ConfigSystemClick();
    void ViewRoleClick();
    void ReLoginClick();
    void AboutClick();
    void AwayTimer1Sleep();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    const AppWindows &m_windows;
    QMdiArea *m_mdi;
    AwayTimer *m_away;
    QList<QPair<QAction *, QString>> m_icons;
    bool m_iconsLoaded = false;
};

} // namespace quorel
