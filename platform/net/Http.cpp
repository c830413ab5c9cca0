#include "platform/net/Http.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace net {

namespace {

void initCurl()
{
    // curl_global_init is not safe against other threads: it runs once, before any transfer.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    CURL *curl = nullptr;
    Response response;
    bool toFile = false;
    qint64 maxBytes = kMaxReplyBytes;
    qint64 received = 0;
    bool tooLarge = false;
    // Written beside the file and put in its place only once the whole reply is in: a transfer
    // that breaks off leaves the file as it was.
    QSaveFile download;
    bool downloadOpened = false;
    QFile upload;
    bool fileFailed = false;

    long status() const
    {
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }
    // The download file is started once the reply is known to be good, not before.
    bool openDownload()
    {
        if (!downloadOpened) {
            downloadOpened = true;
            if (!download.open(QIODevice::WriteOnly)) {
                fileFailed = true;
                response.errorText = QStringLiteral("%1: %2").arg(download.fileName(), download.errorString());
            }
        }
        return !fileFailed;
    }
};

size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto &t = *static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    t.received += qint64(bytes);
    if (t.received > t.maxBytes) {
        t.tooLarge = true;
        return 0; // ends the transfer
    }
    if (t.status() >= 400)
        return bytes; // an error page is read and dropped
    if (!t.toFile) {
        t.response.body.append(data, qsizetype(bytes));
        return bytes;
    }
    if (!t.openDownload())
        return 0; // ends the transfer with a write error
    if (t.download.write(data, qint64(bytes)) != qint64(bytes)) {
        t.fileFailed = true;
        t.response.errorText = QStringLiteral("%1: %2").arg(t.download.fileName(), t.download.errorString());
        return 0;
    }
    return bytes;
}

size_t onUpload(char *data, size_t size, size_t count, void *user)
{
    auto &t = *static_cast<Transfer *>(user);
    const qint64 n = t.upload.read(data, qint64(size * count));
    if (n < 0) {
        t.fileFailed = true;
        t.response.errorText = QStringLiteral("%1: %2").arg(t.upload.fileName(), t.upload.errorString());
        return CURL_READFUNC_ABORT;
    }
    return size_t(n);
}

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

Failure failureOf(CURLcode code, const Transfer &t)
{
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return Failure::TooLarge;
    if (t.fileFailed)
        return Failure::FileError;
    switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return Failure::InvalidUrl;
    case CURLE_OPERATION_TIMEDOUT:
        return Failure::TimedOut;
    default:
        return Failure::ConnectionFailed;
    }
}

Response perform(const Request &request, Transfer &t)
{
    initCurl();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        t.response.failure = Failure::ConnectionFailed;
        t.response.errorText = QStringLiteral("No HTTP session could be made.");
        return t.response;
    }
    t.curl = curl.get();
    CURL *c = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.trimmed().toUtf8();
    const QByteArray user = request.user.toUtf8(), password = request.password.toUtf8();
    const QByteArray proxyUser = request.proxyUser.toUtf8(), proxyPassword = request.proxyPassword.toUtf8();
    const QByteArray agent = request.userAgent.toUtf8(), referer = request.referer.toUtf8();

    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L); // no alarm signals in a program with threads
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(qMax(1, (request.stallTimeoutMs + 999) / 1000)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(qMax(1, request.deadlineMs)));
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBytes));
    t.maxBytes = request.maxBytes;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    if (!agent.isEmpty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
    if (!referer.isEmpty())
        curl_easy_setopt(c, CURLOPT_REFERER, referer.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    if (!proxyUser.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxyUser.constData());
        curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
    }

    std::unique_ptr<curl_slist, ListDeleter> headers;
    auto header = [&headers](const QByteArray &line) { headers.reset(curl_slist_append(headers.release(), line.constData())); };
    for (const QByteArray &line : request.headers)
        header(line);
    header("Expect:"); // the body goes out with the request, not after a 100 Continue
    if (request.reload) {
        header("Cache-Control: no-cache");
        header("Pragma: no-cache");
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    switch (request.method) {
    case Method::Get:
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        break;
    case Method::Post:
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, request.body.constData());
        break;
    case Method::Put:
        t.upload.setFileName(request.uploadFile);
        if (!t.upload.open(QIODevice::ReadOnly)) {
            t.response.failure = Failure::FileError;
            t.response.errorText = QStringLiteral("%1: %2").arg(request.uploadFile, t.upload.errorString());
            return t.response; // nothing is sent
        }
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, onUpload);
        curl_easy_setopt(c, CURLOPT_READDATA, &t);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.upload.size()));
        break;
    }

    const CURLcode code = curl_easy_perform(c);
    t.response.status = int(t.status());
    const char *contentType = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        t.response.contentType = contentType;
    if (code != CURLE_OK) {
        t.response.failure = failureOf(code, t);
        if (t.response.failure == Failure::TooLarge)
            t.response.errorText = QStringLiteral("The reply is longer than %1 bytes.").arg(request.maxBytes);
        if (t.response.errorText.isEmpty())
            t.response.errorText = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        t.response.body.clear();
        return t.response;
    }
    if (t.toFile && t.response.ok()) {
        // An empty reply still makes the file.
        if (!t.openDownload() || !t.download.commit()) {
            t.response.failure = Failure::FileError;
            if (t.response.errorText.isEmpty())
                t.response.errorText = QStringLiteral("%1: %2").arg(t.download.fileName(), t.download.errorString());
        }
    }
    return t.response;
}

// Runs the transfer. On the GUI thread it runs on a thread of its own while this one handles its
// events, all but the user's input, which waits for the transfer's end: the window repaints and
// timers run, but no click starts something new in the middle of the call.
Response answering(const std::function<Response()> &transfer)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return transfer();
    Response response;
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        response = transfer();
        done = true;
        // By name: the call carries nothing this thread wrote, which ThreadSanitizer would take
        // for a race (Qt's event queue synchronises where it cannot see).
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return response;
}

} // namespace

int transferDeadlineMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("SHOP_HTTP_DEADLINE_MS", &ok);
    return ok && ms > 0 ? ms : 120000;
}

Response send(const Request &request)
{
    return answering([&request] {
        Transfer t;
        return perform(request, t);
    });
}

Response sendToFile(const Request &request, const QString &path)
{
    return answering([&request, &path] {
        Transfer t;
        t.toFile = true;
        t.download.setFileName(path);
        return perform(request, t);
    });
}

} // namespace net
