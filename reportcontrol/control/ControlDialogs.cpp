// The system dialogs the control lends to a designer or a script (colour, file, font) through the
// platform's dialog seam, the last accepted font choice, and the list of installed font families.
#include "reportcontrol/control/CVorlynCtrl.h"

#include "reportcontrol/grid/model/Colorref.h"

#include "platform/ui/Ui.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <cmath>

namespace vorlyn {

namespace {

QColor toQColor(quint32 c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
quint32 fromQColor(const QColor &c) { return rgb(quint8(c.red()), quint8(c.green()), quint8(c.blue())); }

// A character height in logical units (pixels), as the font dialog's answer is measured.
int pixelHeight(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return int(std::lround(font.pointSizeF() * 96.0 / 72.0));
}

} // namespace

com::OleColor CVorlynCtrl::ShowDlgColor(com::OleColor defColor)
{
    const std::optional<QColor> chosen = ui::colourDialog(nullptr, toQColor(defColor.value));
    return com::OleColor{chosen && chosen->isValid() ? fromQColor(*chosen) : 0u};
}

QString CVorlynCtrl::ShowDlgOpenFile(const QString &, const QString &szFilters, bool bOpenOrSave)
{
    // The filters name the pattern offered and also prefill it as the file name; the save dialog
    // does not demand a file that exists, and asks before a file there is replaced.
    const QString filter = QStringLiteral("文件类型 (%1)").arg(szFilters);
    try {
        if (!bOpenOrSave)
            return ui::saveFileName(this, QString(), szFilters, filter);
        return ui::openFileName(this, QString(), szFilters, filter);
    } catch (const std::exception &) {
        return QString();
    }
}

bool CVorlynCtrl::ShowDlgFont(const QString &sFontName, qint16 nFontSize, com::OleColor cFontColor)
{
    QFont initial(sFontName);
    if (nFontSize != 0)
        initial.setPixelSize(std::abs(int(nFontSize)));
    const std::optional<QFont> font = ui::fontDialog(nullptr, initial);
    if (!font)
        return false;
    // The colour is the font choice's second part: declining it keeps the colour offered.
    const std::optional<QColor> colour = ui::colourDialog(nullptr, toQColor(cFontColor.value));
    m_dlgFont.name = font->family().left(31);
    m_dlgFont.size = qint16(std::min(pixelHeight(*font), 0x7FFF));
    m_dlgFont.colour = colour && colour->isValid() ? fromQColor(*colour) : cFontColor.value;
    m_dlgFont.bold = font->weight() == QFont::Bold;
    return true;
}

QString CVorlynCtrl::GetDlgFontName() { return m_dlgFont.name; }
qint16 CVorlynCtrl::GetDlgFontSize() { return m_dlgFont.size; }
com::OleColor CVorlynCtrl::GetDlgFontColor() { return com::OleColor{m_dlgFont.colour}; }
bool CVorlynCtrl::GetDlgFontBold() { return m_dlgFont.bold; }

// Every installed family, each followed by "\r", built once for the control's life. Linux has no
// printer-only fonts: the printer draws with the families installed here.
QString CVorlynCtrl::GetSystemAllFontName()
{
    if (m_fontNames.isEmpty()) {
        QString joined;
        for (const QString &family : QFontDatabase::families()) {
            const QString name = family.trimmed();
            if (!name.isEmpty())
                joined += name + u'\r';
        }
        m_fontNames = joined;
    }
    return m_fontNames;
}

} // namespace vorlyn
