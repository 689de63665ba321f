#include "app/AppWindows.h"

#include "app/ShowSQL.h"
#include "app/abouts.h"
#include "app/configDB.h"
#include "app/configSystem.h"
#include "app/mainFrm.h"
#include "app/selServer.h"
#include "catalogue/groupDialogs.h"
#include "catalogue/newModule.h"
#include "catalogue/openModule.h"
#include "catalogue/selectModuleGroup.h"
#include "designer/WorkFlowSaveAs.h"
#include "designer/confirmBuildDB.h"
#include "designer/editWorkFlow.h"
#include "editors/ModuleEditors.h"
#include "editors/editAddOnModule.h"
#include "editors/editChartModule.h"
#include "editors/editReportModule.h"
#include "rules/RuleEditors.h"
#include "rules/editCheck.h"
#include "rules/editModelChildFields.h"
#include "rules/editModelFields.h"
#include "rules/editReportAuth.h"
#include "rules/editRoleAuth.h"
#include "rules/editWarning.h"
#include "store/DM.h"
#include "store/codes.h"
#include "viewer/ViewRole.h"
#include "widgets/appcontrol.h"
#include "widgets/skin.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTranslator>

namespace quorel {

AppWindows &appWindows()
{
    static AppWindows w;
    return w;
}

void prepareApplication()
{
    // The main window shows only after a login; hidden windows must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Quorel Manager"));
    auto *qtTexts = new QTranslator(qApp);
    if (qtTexts->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

namespace {
// The module editors by type; each opens through the one opening step.
void registerEditors(AppWindows &w)
{
    DesignerServices designer;
    designer.dm = w.DMFrm;
    designer.rules = w.ruleEditors;
    designer.confirmBuild = w.confirmBuildDBFrm;
    designer.saveAs = w.WorkFlowSaveAsFrm;
    TShowSQLFrm *viewer = w.ShowSQLFrm;
    designer.showSql = [viewer](const QStringList &lines) {
        viewer->memo()->clear();
        for (const QString &line : lines)
            viewer->memo()->appendPlainText(line);
        viewer->exec();
    };
    w.editors->registerEditor(WorkflowModule,
                              [designer](TDMFrm *, QWidget *parent) { return new TeditWorkFlowFrm(designer, parent); });

    RuleEditors *rules = w.ruleEditors;
    w.editors->registerEditor(
        ReportModule, [rules](TDMFrm *dm, QWidget *parent) { return new TeditReportModuleFrm(dm, rules, parent); });
    w.editors->registerEditor(
        ChartModule, [rules](TDMFrm *dm, QWidget *parent) { return new TeditChartModuleFrm(dm, rules, parent); });
    w.editors->registerEditor(
        AddOnModule, [rules](TDMFrm *dm, QWidget *parent) { return new TeditAddOnModuleFrm(dm, rules, parent); });
    rules->registerEditor(RuleKind::RoleAuth, &TeditRoleAuthFrm::edit);
    rules->registerEditor(RuleKind::Warning, &TeditWarningFrm::edit);
    rules->registerEditor(RuleKind::Check, &TeditCheckFrm::edit);
    rules->registerEditor(RuleKind::ReportAuth, &TeditReportAuthFrm::edit);
    rules->registerEditor(RuleKind::ModelFields, &TeditModelFieldsFrm::edit);
    rules->registerEditor(RuleKind::ModelChildFields, &TeditModelChildFieldsFrm::edit);
}
} // namespace

void createLoginWindow()
{
    AppWindows &w = appWindows();
    applyBaseLook();
    // The login window reads config.ini and applies the saved skin while it is made, then is on
    // screen while the rest is created.
    w.selServerFrm = new TselServerFrm;
    w.selServerFrm->show();
}

namespace {
void createRemainingWindows()
{
    AppWindows &w = appWindows();
    if (w.DMFrm)
        return;
    // Reading the first picture loads Qt's image plugins, which the login window can do without;
    // the windows on screen take the icon when it is set.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/quorel.png")));
    // Hidden until a login; the skin is the application's, so it looks the same made now.
    w.mainFrm = new TmainFrm(w);
    w.mainFrm->loadIcons();
    w.DMFrm = new TDMFrm;
    w.selServerFrm->setDataModule(w.DMFrm);
    QObject::connect(w.selServerFrm, &TselServerFrm::connected, w.mainFrm, &QWidget::show);
    w.editors = new ModuleEditors(w.mainFrm->mdiArea(), w.DMFrm);
    w.ruleEditors = new RuleEditors(w.DMFrm);
    w.newModuleFrm = new TnewModuleFrm(w.DMFrm, w.editors, w.mainFrm);
    w.openModuleFrm = new TopenModuleFrm(w.DMFrm, w.editors, w.mainFrm);
    w.ShowSQLFrm = new TShowSQLFrm(w.mainFrm);
    w.configDBFrm = new TconfigDBFrm(w.mainFrm);
    w.configSystemFrm = new TconfigSystemFrm(w.mainFrm);
    w.WorkFlowSaveAsFrm = new TWorkFlowSaveAsFrm(w.DMFrm, w.editors, w.mainFrm);
    w.selectModuleGroupFrm = new TselectModuleGroupFrm(w.DMFrm);
    for (TnewModuleFrm *f : {w.newModuleFrm, static_cast<TnewModuleFrm *>(w.WorkFlowSaveAsFrm)})
        f->setGroupChooser(w.selectModuleGroupFrm);
    w.openModuleFrm->setGroupChooser(w.selectModuleGroupFrm);
    w.confirmBuildDBFrm = new TconfirmBuildDBFrm(w.mainFrm);
    registerEditors(w);
    // Start-up instances that are never shown: each use makes a fresh one.
    w.about = new Tabout(w.mainFrm);
    w.about->timer()->stop();
    w.hideModuleFrm = new ThideModuleFrm(w.DMFrm, w.mainFrm, QString(), QString(), {});
    w.fmViewRole = new TfmViewRole(w.DMFrm, w.editors, w.mainFrm);
}

} // namespace

void createAppWindows()
{
    createLoginWindow();
    createRemainingWindows();
}

void createAppWindowsBehindLogin()
{
    createLoginWindow();
    afterFirstPaint(appWindows().selServerFrm, [] { createRemainingWindows(); });
}

void destroyAppWindows()
{
    AppWindows &w = appWindows();
    delete w.selectModuleGroupFrm;
    // Dialogs parented to the main window go with it.
    delete w.mainFrm;
    delete w.selServerFrm;
    delete w.DMFrm;
    delete w.editors;
    delete w.ruleEditors;
    w = AppWindows();
}

} // namespace quorel
