// A second program on a catalogue: opens one module in its editor, says "open" on stdout, and
// keeps the window (and its mark) until it is killed.
#include "editors/ModuleEditors.h"
#include "editors/editAddOnModule.h"
#include "store/DM.h"
#include "store/codes.h"
#include "store/connection.h"

#include <QApplication>
#include <QMdiArea>

#include <cstdio>

using namespace quorel;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    TDMFrm dm;
    dm.setConnectionString(buildConnectionString(QString(), args.at(3), args.at(1), QStringLiteral("sqlite")));
    if (!dm.open())
        return 1;
    QMdiArea area;
    area.show();
    ModuleEditors editors(&area, &dm);
    editors.registerEditor(AddOnModule,
                           [](TDMFrm *d, QWidget *parent) { return new TeditAddOnModuleFrm(d, nullptr, parent); });
    if (!editors.open(args.at(2), AddOnModule))
        return 1;
    std::fputs("open\n", stdout);
    std::fflush(stdout);
    return app.exec();
}
