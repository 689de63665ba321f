#include "skin.h"

#include "IniFile.h"
#include "paths.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace quorel {

namespace {
QString &current()
{
    static QString name;
    return name;
}
} // namespace

QStringList skinNames()
{
    return {QStringLiteral("Default"),  QStringLiteral("Wistler"),    QStringLiteral("WinXPBlue"),
            QStringLiteral("OfficeXP"), QStringLiteral("Office2007"), QStringLiteral("MacX"),
            QStringLiteral("Win9X")};
}

bool loadSkin(const QString &name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == QLatin1String("..") ||
        name == QLatin1String("."))
        return false;
    const QString path = QDir(programDir()).filePath(QStringLiteral("skins/") + name + QStringLiteral("/skin.ini"));
    if (!QFileInfo(path).isFile())
        return false;

    const IniFile s(path);
    const QString section = QStringLiteral("Skin");
    if (QStyle *style = QStyleFactory::create(s.readString(section, QStringLiteral("Style"), QStringLiteral("Fusion"))))
        QApplication::setStyle(style);
    QPalette palette = QApplication::style()->standardPalette();
    static const struct
    {
        const char *key;
        QPalette::ColorRole role;
    } roles[] = {{"Window", QPalette::Window},
                 {"WindowText", QPalette::WindowText},
                 {"Base", QPalette::Base},
                 {"AlternateBase", QPalette::AlternateBase},
                 {"Text", QPalette::Text},
                 {"Button", QPalette::Button},
                 {"ButtonText", QPalette::ButtonText},
                 {"Highlight", QPalette::Highlight},
                 {"HighlightedText", QPalette::HighlightedText},
                 {"ToolTipBase", QPalette::ToolTipBase}};
    for (const auto &r : roles) {
        const QString value = s.readString(section, QLatin1String(r.key));
        if (QColor::isValidColorName(value))
            palette.setColor(r.role, QColor::fromString(value));
    }
    QApplication::setPalette(palette);
    qApp->setStyleSheet(s.readString(section, QStringLiteral("StyleSheet")));
    current() = name;
    return true;
}

QString currentSkin()
{
    return current();
}

} // namespace quorel
