/*
 * Applies skins and the look of disabled and read-only fields to the whole application. loadSkin
 * reads the Skin section of a skin's ini file and sets the style it names. It builds a palette
 * from that style's standard one plus the listed colours, and applyFieldStates derives the
 * disabled colours. The style sheet is replaced with the skin's sheet followed by the read-only
 * rule. A function-local static keeps the name of the last skin applied for currentSkin;
 * applyBaseLook gives the unskinned look the same field states without touching that name.
 */
#include "widgets/skin.h"

#include "store/IniFile.h"
#include "store/paths.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace quorel {

namespace {
QColor mix(const QColor &a, const QColor &b)
{
    // A channel-wise average that drops alpha: black text on a window of (240, 240, 240) gives
    // (120, 120, 120).
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}
} // namespace

void applyFieldStates(QPalette &palette)
{
    // A disabled field shows the window's colour behind greyed text, so it never looks editable.
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor grey = mix(palette.color(QPalette::Active, QPalette::WindowText), window);
    palette.setColor(QPalette::Disabled, QPalette::Window, window);
    // Disabled Base is the window colour, so a disabled field's background differs from an
    // editable one's wherever Base and Window differ.
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    // The disabled button face stays the active one; only its text greys.
    palette.setColor(QPalette::Disabled, QPalette::Button, palette.color(QPalette::Active, QPalette::Button));
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, grey);
}

QString fieldStateStyleSheet()
{
    // A read-only field keeps its text colour on the window's background.
    return QStringLiteral("\nQLineEdit:read-only, QPlainTextEdit[readOnly=\"true\"], QTextEdit[readOnly=\"true\"] "
                          "{ background: palette(window); }");
}

namespace {
QString &current()
{
    static QString name;
    return name;
}
} // namespace

QStringList skinNames()
{
    // Seven names; the skin settings combo lists them in this order.
    return {QStringLiteral("Default"),  QStringLiteral("Wistler"),    QStringLiteral("WinXPBlue"),
            QStringLiteral("OfficeXP"), QStringLiteral("Office2007"), QStringLiteral("MacX"),
            QStringLiteral("Win9X")};
}

bool loadSkin(const QString &name)
{
    // Path separators and dot entries could reach outside the skins folder, so such names are
    // refused before any file is read; "../skins/X" is rejected this way.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == QLatin1String("..") ||
        name == QLatin1String("."))
        return false;
    const QString path = QDir(programDir()).filePath(QStringLiteral("skins/") + name + QStringLiteral("/skin.ini"));
    // A missing file returns false with the style, palette, sheet and current name untouched.
    if (!QFileInfo(path).isFile())
        return false;

    const IniFile::Section s = IniFile(path).readSection(QStringLiteral("Skin"));
    // QStyleFactory returns null for an unknown style key, and then the current style stays.
    if (QStyle *style = QStyleFactory::create(s.readString(QStringLiteral("Style"), QStringLiteral("Fusion"))))
        QApplication::setStyle(style);
    // Starting from the style's standard palette keeps the colours of a skin loaded earlier from
    // carrying over.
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
        const QString value = s.readString(QLatin1String(r.key));
        // A missing or malformed colour key keeps the standard colour for that role.
        if (!QColor::isValidColorName(value))
            continue;
        // Only the enabled groups: the disabled colours are worked out below.
        palette.setColor(QPalette::Active, r.role, QColor::fromString(value));
        palette.setColor(QPalette::Inactive, r.role, QColor::fromString(value));
    }
    applyFieldStates(palette);
    QApplication::setPalette(palette);
    // Any earlier style sheet is replaced as a whole.
    qApp->setStyleSheet(s.readString(QStringLiteral("StyleSheet")) + fieldStateStyleSheet());
    // The name is recorded only once everything else has been applied.
    current() = name;
    return true;
}

void applyBaseLook()
{
    QPalette palette = QApplication::palette();
    applyFieldStates(palette);
    QApplication::setPalette(palette);
    qApp->setStyleSheet(fieldStateStyleSheet());
}

QString currentSkin()
{
    return current();
}

} // namespace quorel
