// A module configuration text, read for the permission viewer by the fast scanner and by the full
// stream reader: whenever the scanner reads a text it reads it as the reader does, and the
// evaluation of a few subjects agrees with the reader's (same rights, or both refuse the text).
#include "store/SystemModules.h"

#include <cstdint>
#include <cstdlib>

using namespace quorel;

static QString rootOf(const QString &type)
{
    return type == QLatin1String("2")   ? QStringLiteral("ReportModule")
           : type == QLatin1String("4") ? QStringLiteral("AddOnModule")
                                        : QStringLiteral("WorkFlowModule");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const SectionContent full = detail::readSection(text);
    const std::optional<SectionContent> fast = detail::scanSection(text);
    if (fast && !(*fast == full))
        std::abort();
    if (TSystemModules(text).readable() != full.readable)
        std::abort();

    // Subjects named by the text's own entries, and one it does not hold.
    QVector<QPair<QString, QString>> subjects{{QStringLiteral("3"), QStringLiteral("E1")}};
    for (qsizetype i = 0; i < full.entries.size() && i < 3; ++i)
        subjects.append({full.entries[i].roleType, full.entries[i].roleName});
    for (const QString &type : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}) {
        bool readable = !full.readable;
        const QVector<Roles> roles = evaluateSubjects(type, text, subjects, &readable);
        if (readable != full.readable || roles.size() != subjects.size())
            std::abort();
        for (qsizetype i = 0; i < subjects.size(); ++i) {
            Roles expected;
            if (full.readable && full.hasSection && full.root == rootOf(type)) {
                for (const PermissionEntry &e : full.entries) {
                    if (e.roleType.trimmed() == subjects[i].first.trimmed() &&
                        e.roleName.trimmed() == subjects[i].second.trimmed()) {
                        expected = {e.canAdd, e.canView, e.canModify, e.viewType, e.modifyType};
                        break;
                    }
                }
            }
            if (!(roles[i] == expected))
                std::abort();
        }
    }
    return 0;
}
