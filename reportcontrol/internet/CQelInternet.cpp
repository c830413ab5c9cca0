/*
 * Runs the client's HTTP operations: fetching text, bytes or a file, posting a form, and putting a
 * local file on a host. Each public call goes through prepare, which refuses a blank or non-web
 * address before sending anything and otherwise builds a Transfer carrying the user agent, the
 * Accept header and any proxy and server credentials. The operation adjusts that request, sends
 * it, and finish turns the Transfer's code into the returned bool, the code and its ResultText
 * message. A text reply is decoded as UTF-8 when its content type says so, and as GBK otherwise.
 */
#include "reportcontrol/internet/CQelInternet.h"

#include "platform/net/Http.h"
#include "platform/text/Gbk.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <optional>

namespace vorlyn {

namespace {

// The block size of the read loop that bodyText reproduces when it cuts a body at zero bytes.
constexpr qsizetype kBlockSize = 1023;

// "C:\out\a.txt" becomes "C:/out/a.txt".
QString localPath(const QString &name) { return QString(name).replace(u'\\', u'/'); }

// Only plain web addresses travel: a transfer never reads a local file or another scheme.
bool isWebAddress(const QString &address)
{
    // In strict mode a malformed address is made invalid rather than corrected; the host test also
    // turns away addresses such as "http:/path".
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

QByteArray basic(const QString &user, const QString &password)
{
    // "user:password" in UTF-8, then base64: the value of a Basic credential.
    return (user + u':' + password).toUtf8().toBase64();
}

// What made a file unwritable, in the class library's numbering.
int fileErrorCause(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    // A missing folder gives BadPath; an unwritable folder or an existing read-only file gives
    // AccessDenied; anything else gives GenericFileError.
    if (!folder.isDir())
        return CQelInternet::BadPath;
    if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        return CQelInternet::AccessDenied;
    return CQelInternet::GenericFileError;
}

// The body as text: each block of the read loop ends at its first zero byte.
QString bodyText(const QByteArray &body, const QByteArray &contentType)
{
    QByteArray bytes;
    bytes.reserve(body.size());
    // A 2500-byte body is read as blocks of 1023, 1023 and 454 bytes; a zero at offset 10 of the
    // second block drops that block's last 1013 bytes, while the third block is still kept.
    for (qsizetype at = 0; at < body.size(); at += kBlockSize) {
        const QByteArray block = body.mid(at, kBlockSize);
        const qsizetype zero = block.indexOf('\0');
        bytes += zero < 0 ? block : block.left(zero);
    }
    if (contentType.toLower().contains("charset=utf-8") || contentType.toLower().contains("charset=\"utf-8\""))
        return QString::fromUtf8(bytes);
    return text::fromGbk(bytes);
}

} // namespace

QString CQelInternet::ResultText(int code)
{
    switch (code) {
    case Successful: return QStringLiteral("Successful");
    case InvalidUrl: return QStringLiteral("Invalid URL");
    case InvalidParameter: return QStringLiteral("Invalid parameter");
    case ConnectionFailed: return QStringLiteral("Connection failed");
    case TimedOut: return QStringLiteral("Timed out");
    case NotFound: return QStringLiteral("Not found");
    case NotAuthorized: return QStringLiteral("Not authorized");
    case DiskFileError: return QStringLiteral("Disk/file error");
    case TooLarge: return QStringLiteral("Reply too large");
    // Codes not listed here read as, for example, "CQelInternet error 17".
    default: return QStringLiteral("CQelInternet error %1").arg(code);
    }
}

QString CQelInternet::NormalizeAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.contains(u':'))
        return trimmed;
    return trimmed.startsWith(u'/') ? QStringLiteral("http:") + trimmed : QStringLiteral("http://") + trimmed;
}

namespace {

// One request as every operation makes it: the Accept header, the credentials it was given, the
// user agent.
struct Transfer {
    net::Request request;
    int code = CQelInternet::Successful;

    Transfer(const CQelInternet &c, net::Method method, const QString &url)
    {
        request.method = method;
        request.url = url;
        request.userAgent = c.m_strUserAgent;
        request.headers << "Accept: */*";
        // Proxy credentials go only with the basic scheme and a proxy user; the server user goes
        // with every request as an Authorization header.
        if (c.m_strProxyAuthScheme.compare(QLatin1String("basic"), Qt::CaseInsensitive) == 0
            && !c.m_strProxyUser.isEmpty()) {
            request.proxyUser = c.m_strProxyUser;
            request.proxyPassword = c.m_strProxyPassword;
        }
        if (!c.m_strServerUser.isEmpty())
            request.headers << "Authorization: Basic " + basic(c.m_strServerUser, c.m_strServerPassword);
    }

    // The code of a finished transfer: a refused status, a failure on the way, or success.
    int codeOf(const net::Response &reply, const QString &file = {})
    {
        // Failures on the way are tested before the status, since a failed transfer may carry no
        // usable status.
        if (reply.failure == net::Failure::InvalidUrl)
            return CQelInternet::InvalidUrl;
        if (reply.failure == net::Failure::FileError)
            return CQelInternet::FileErrorBase + fileErrorCause(file);
        if (reply.failure == net::Failure::TimedOut)
            return CQelInternet::TimedOut;
        if (reply.failure == net::Failure::TooLarge)
            return CQelInternet::TooLarge;
        if (reply.failure != net::Failure::None)
            return CQelInternet::ConnectionFailed;
        switch (reply.status) {
        case 403:
        case 407: return CQelInternet::NotAuthorized;
        case 404: return CQelInternet::NotFound;
        // 200 or 301 count as success; 500, or no status at all (0 or below), counts as
        // ConnectionFailed.
        default: return reply.status >= 400 || reply.status <= 0 ? CQelInternet::ConnectionFailed : CQelInternet::Successful;
        }
    }

    net::Response send()
    {
        const net::Response reply = net::send(request);
        code = codeOf(reply);
        return reply;
    }

    void sendToFile(const QString &fileName)
    {
        const QString path = localPath(fileName);
        // Only the code of a file transfer is kept; the body is in the file.
        code = codeOf(net::sendToFile(request, path), path);
    }

    bool finish(int &codeOut, QString &message) const
    {
        codeOut = code;
        message = CQelInternet::ResultText(code);
        return code == CQelInternet::Successful;
    }
};

bool refuse(int refusal, int &code, QString &message)
{
    code = refusal;
    message = CQelInternet::ResultText(refusal);
    return false;
}

// The transfer to an address, or none when the address is refused before anything is sent.
std::optional<Transfer> prepare(const CQelInternet &client, net::Method method, const QString &address, int &code,
                                QString &message)
{
    // Each refusal sets the code and message and returns no transfer, so callers just return
    // false.
    if (address.trimmed().isEmpty()) {
        refuse(CQelInternet::InvalidParameter, code, message);
        return std::nullopt;
    }
    const QString url = CQelInternet::NormalizeAddress(address);
    if (!isWebAddress(url)) {
        refuse(CQelInternet::InvalidUrl, code, message);
        return std::nullopt;
    }
    Transfer t(client, method, url);
    // A fresh copy is fetched by default; GetUrlText follows m_bUseCache, and PutFile turns it
    // off.
    t.request.reload = true;
    return t;
}

// A form travels as the system's 8-bit text.
void addForm(Transfer &t, const QString &formData)
{
    // Prepended, so Content-Type comes before the Accept header.
    t.request.headers.prepend("Content-Type: application/x-www-form-urlencoded");
    t.request.body = text::toGbk(formData);
}

} // namespace

bool CQelInternet::GetUrlText(const QString &address, QString &text, int &code, QString &message)
{
    // Cleared first, so any failure leaves the text empty.
    text.clear();
    auto t = prepare(*this, net::Method::Get, address, code, message);
    if (!t)
        return false;
    t->request.reload = !m_bUseCache;
    const net::Response reply = t->send();
    if (t->code == Successful)
        text = bodyText(reply.body, reply.contentType);
    return t->finish(code, message);
}

bool CQelInternet::GetUrlToFile(const QString &address, const QString &fileName, int &code, QString &message)
{
    // The file name is tested first, so an empty name gives InvalidParameter whatever the address.
    if (fileName.isEmpty())
        return refuse(InvalidParameter, code, message);
    auto t = prepare(*this, net::Method::Get, address, code, message);
    if (!t)
        return false;
    t->sendToFile(fileName);
    return t->finish(code, message);
}

bool CQelInternet::PostForm(const QString &address, const QString &formData, QString &reply, int &code,
                            QString &message)
{
    reply.clear();
    auto t = prepare(*this, net::Method::Post, address, code, message);
    if (!t)
        return false;
    addForm(*t, formData);
    // The referer is only the target's host, not its full address.
    t->request.referer = QUrl(t->request.url).host();
    const net::Response answer = t->send();
    if (t->code == Successful)
        reply = bodyText(answer.body, answer.contentType);
    return t->finish(code, message);
}

bool CQelInternet::PostFormToFile(const QString &address, const QString &formData, const QString &fileName,
                                  int &code, QString &message)
{
    if (fileName.isEmpty())
        return refuse(InvalidParameter, code, message);
    auto t = prepare(*this, net::Method::Post, address, code, message);
    if (!t)
        return false;
    addForm(*t, formData);
    t->sendToFile(fileName);
    return t->finish(code, message);
}

bool CQelInternet::PutFile(const QString &localFile, const QString &host, const QString &hostFileName, int &code,
                           QString &message)
{
    const QFileInfo local(localPath(localFile));
    // The local file must exist, be a regular file and be readable before the host is looked at.
    if (localFile.isEmpty() || !local.isFile() || !local.isReadable())
        return refuse(InvalidParameter, code, message);
    QString object = QString(hostFileName).replace(u'\\', u'/');
    if (!object.startsWith(u'/'))
        object.prepend(u'/');
    if (host.trimmed().isEmpty())
        return refuse(InvalidUrl, code, message);
    auto t = prepare(*this, net::Method::Put, QStringLiteral("http://") + host.trimmed() + object, code, message);
    if (!t)
        return false;
    t->request.reload = false;
    t->request.uploadFile = local.filePath();
    // The reply itself is dropped; only its code matters.
    t->send();
    return t->finish(code, message);
}

bool CQelInternet::GetUrlChunks(const QString &address, QByteArray &data, int &code, QString &message)
{
    data.clear();
    auto t = prepare(*this, net::Method::Get, address, code, message);
    if (!t)
        return false;
    const net::Response reply = t->send();
    // The body stays raw bytes, with no cut at zero bytes and no decoding, unlike GetUrlText.
    if (t->code == Successful)
        data = reply.body;
    return t->finish(code, message);
}

} // namespace vorlyn
