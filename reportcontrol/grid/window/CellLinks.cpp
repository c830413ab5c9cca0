// Following a cell's hyperlink: the address a report gives is opened by the desktop's browser when
// it is a web or mail address; in a page, the same rule decides what the page may open.
#include "reportcontrol/grid/window/CTableCtrl_p.h"

#include "reportcontrol/grid/model/CLinkCell.h"

#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace vorlyn {
namespace {

// The address a link opens in the browser. A host name with its path and no scheme
// ("shop.example.com/x", "10.0.0.5:8080/a") is an http address, as a browser reads it; an address
// with a scheme keeps it; anything else is a local path (a file URL).
QUrl linkAddressUrl(const QString &address)
{
    const QString text = address.trimmed();
    // Labels of letters, digits and hyphens, the last one letters only, or four numbers; then an
    // optional port, and the path, query or fragment.
    static const QRegularExpression hostAndPath(QStringLiteral(
        "^(?:(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?\\.)+[A-Za-z]{2,}|\\d{1,3}(?:\\.\\d{1,3}){3})(?::\\d{1,5})?(?:[/?#].*)?$"));
    if (hostAndPath.match(text).hasMatch())
        return QUrl(QStringLiteral("http://") + text);
    return shell::documentUrl(text);
}

// A mail link gives the mail program an address, a subject and a body, nothing more: its other
// fields (attach, cc, bcc, ...) could make it attach a local file or send the mail elsewhere.
QUrl withSubjectAndBodyOnly(QUrl mail)
{
    QUrlQuery kept;
    for (const auto &[name, value] : QUrlQuery(mail).queryItems(QUrl::FullyEncoded))
        if (name.compare(u"subject", Qt::CaseInsensitive) == 0 || name.compare(u"body", Qt::CaseInsensitive) == 0)
            kept.addQueryItem(name, value);
    mail.setQuery(kept.isEmpty() ? QString() : kept.query(QUrl::FullyEncoded), QUrl::StrictMode);
    mail.setFragment(QString());
    return mail;
}

} // namespace

QUrl CTableCtrl::LinkUrlToFollow(const QString &address)
{
    // Only web and mail addresses are followed: a report's link must not open a local file or
    // program, nor run script, and the user learns why nothing opens.
    QUrl url = linkAddressUrl(address);
    if (url.scheme().compare(u"mailto", Qt::CaseInsensitive) == 0)
        url = withSubjectAndBodyOnly(url);
    static const QStringList followed = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                         QStringLiteral("mailto")};
    if (!followed.contains(url.scheme().toLower())) {
        ui::message(this, QStringLiteral("超链接“%1”不是网页或邮件地址，不能打开！").arg(address),
                    ui::boxTitle(QStringLiteral("Vorlyn Control")));
        return {};
    }
    return url;
}

bool CTableCtrl::FollowLink(int row, int col)
{
    QString address;
    {
        auto lock = Lock();
        const TableCell *cell = d->table.cellAt(row, col);
        if (!cell || !cell->m_pLink || cell->m_pLink->m_strURL.isEmpty())
            return false;
        address = cell->m_pLink->m_strURL;
    }
    // The desktop's browser opens the address as one argument; no shell reads it.
    const QUrl url = LinkUrlToFollow(address);
    return !url.isEmpty() && shell::host().openUrl(url);
}

} // namespace vorlyn
