#include "tool/ToolCommon.h"

#include "store/DM.h"
#include "store/connection.h"

#include <QFileInfo>

#include <cstdio>

namespace quorel::tool {

int fail(const QString &why)
{
    std::fprintf(stderr, "quorel-tool: %s\n", why.toUtf8().constData());
    return 1;
}

int printBytes(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

void printRow(const QStringList &cells)
{
    const QByteArray line = (cells.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
}

bool openCatalogue(const QString &file, TDMFrm &dm, QString *error)
{
    dm.setConnectionString(
        buildConnectionString(QString(), QString(), QFileInfo(file).absoluteFilePath(), QStringLiteral("sqlite")));
    return dm.open(error);
}

} // namespace quorel::tool
