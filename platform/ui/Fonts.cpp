/*
 * Maps the Chinese font names used by forms to an installed Noto CJK family: serif for the Song
 * and Fangsong names, sans for the rest.
 */
#include "platform/ui/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace ui {

void installFontSubstitutes()
{
    // Prefer the serif CJK face for the Song-style names and the sans face for the rest.
    const QStringList families = QFontDatabase::families();
    // Returns the first wanted family that is installed, or an empty string when none is.
    auto pick = [&](std::initializer_list<const char *> wanted) -> QString {
        for (const char *name : wanted)
            if (families.contains(QString::fromLatin1(name)))
                return QString::fromLatin1(name);
        return {};
    };
    const QString serif = pick({"Noto Serif CJK SC", "Noto Sans CJK SC", "Noto Sans Mono CJK SC"});
    const QString sans = pick({"Noto Sans CJK SC", "Noto Serif CJK SC", "Noto Sans Mono CJK SC"});
    // Both picks choose from the same three families, so an empty serif means no CJK face is
    // installed, and then no substitution is made.
    if (serif.isEmpty())
        return;
    for (const char *name : {"宋体", "新宋体", "仿宋_GB2312", "仿宋", "SimSun", "NSimSun"})
        QFont::insertSubstitution(QString::fromUtf8(name), serif);
    for (const char *name : {"楷体_GB2312", "楷体", "黑体", "微软雅黑", "SimHei", "KaiTi"})
        QFont::insertSubstitution(QString::fromUtf8(name), sans);
}

} // namespace ui
