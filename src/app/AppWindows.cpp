#include "AppWindows.h"

#include "DM.h"
#include "ShowSQL.h"
#include "abouts.h"
#include "catalogue/groupDialogs.h"
#include "catalogue/newModule.h"
#include "catalogue/openModule.h"
#include "catalogue/selectModuleGroup.h"
#include "configDB.h"
#include "configSystem.h"
#include "mainFrm.h"
#include "selServer.h"

namespace quorel {

AppWindows &appWindows()
{
    static AppWindows w;
    return w;
}

void createAppWindows()
{
    AppWindows &w = appWindows();
    w.mainFrm = new TmainFrm;
    // The login window reads config.ini and applies the saved skin while it is made, then is on
    // screen while the rest is created.
    w.selServerFrm = new TselServerFrm;
    w.selServerFrm->show();
    w.mainFrm->hide();
    w.DMFrm = new TDMFrm;
    setDMFrm(w.DMFrm);
    w.newModuleFrm = new TnewModuleFrm(w.mainFrm);
    w.openModuleFrm = new TopenModuleFrm(w.mainFrm);
    w.ShowSQLFrm = new TShowSQLFrm(w.mainFrm);
    w.configDBFrm = new TconfigDBFrm(w.mainFrm);
    w.configSystemFrm = new TconfigSystemFrm(w.mainFrm);
    w.selectModuleGroupFrm = new TselectModuleGroupFrm;
    // Start-up instances that are never shown: each use makes a fresh one.
    w.about = new Tabout(w.mainFrm);
    w.about->timer()->stop();
    w.hideModuleFrm = new ThideModuleFrm(w.mainFrm, QString(), QString(), {});
}

void destroyAppWindows()
{
    AppWindows &w = appWindows();
    delete w.selectModuleGroupFrm;
    // Dialogs parented to the main window go with it.
    delete w.mainFrm;
    delete w.selServerFrm;
    setDMFrm(nullptr);
    delete w.DMFrm;
    w = AppWindows();
}

} // namespace quorel
