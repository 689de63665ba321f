#pragma once

namespace quorel {

class TmainFrm;
class TselServerFrm;
class TDMFrm;
class TnewModuleFrm;
class TopenModuleFrm;
class TShowSQLFrm;
class TconfigDBFrm;
class TconfigSystemFrm;
class TselectModuleGroupFrm;
class Tabout;
class ThideModuleFrm;
class TfmViewRole;
class ModuleEditors;
class RuleEditors;
class TWorkFlowSaveAsFrm;
class TconfirmBuildDBFrm;

// The long-lived windows, each created once at start-up in this order. Windows of later work
// join here as they land.
struct AppWindows
{
    TmainFrm *mainFrm = nullptr;
    TselServerFrm *selServerFrm = nullptr;
    TDMFrm *DMFrm = nullptr;
    TnewModuleFrm *newModuleFrm = nullptr;
    TopenModuleFrm *openModuleFrm = nullptr;
    TShowSQLFrm *ShowSQLFrm = nullptr;
    TconfigDBFrm *configDBFrm = nullptr;
    TconfigSystemFrm *configSystemFrm = nullptr;
    TWorkFlowSaveAsFrm *WorkFlowSaveAsFrm = nullptr;
    TselectModuleGroupFrm *selectModuleGroupFrm = nullptr;
    TconfirmBuildDBFrm *confirmBuildDBFrm = nullptr;
    Tabout *about = nullptr;
    ThideModuleFrm *hideModuleFrm = nullptr;
    TfmViewRole *fmViewRole = nullptr;
    // How the three module lists open a module in its editor.
    ModuleEditors *editors = nullptr;
    // The rule editors that module editors hand sections of their documents to.
    RuleEditors *ruleEditors = nullptr;
};

AppWindows &appWindows();

// What start-up sets before any window exists: the application's name, that hidden windows do
// not end it, and Qt's own Chinese texts (standard buttons, file dialog, edit menus) and the
// Chinese locale (dates), whatever the system's locale.
void prepareApplication();

// Creates the long-lived windows in order; the login window shows itself on the way.
void createAppWindows();
// Only the login window, on screen: the first of them.
void createLoginWindow();
// The same, with the windows after the login window made once it has been painted: the user
// sees it sooner, and nothing after it is needed before a login.
void createAppWindowsBehindLogin();
// Destroys them in reverse order (tests, and the end of the program).
void destroyAppWindows();

} // namespace quorel
