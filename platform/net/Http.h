// HTTP transfers over libcurl: GET, POST and PUT with Basic authorization. Each call is one
// synchronous request on its own connection, so any thread may make calls, several at once. A
// call made on the application's GUI thread runs the transfer on a thread of its own and goes on
// handling the thread's events (paint, timers; user input waits) until it ends, so the window
// keeps answering. Every transfer is bounded in size and in time.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace net {

enum class Method { Get, Post, Put };

// The most a reply may bring: more than the largest report a shop keeps, far less than harms.
constexpr qint64 kMaxReplyBytes = qint64(64) << 20;
// The longest a transfer may take from start to end: 120 s, or the milliseconds that
// SHOP_HTTP_DEADLINE_MS gives.
int transferDeadlineMs();

struct Request {
    Method method = Method::Get;
    QString url; // http:// or https://; other schemes are refused
    QByteArray body;    // the body of a POST
    QString uploadFile; // the file a PUT sends, read as it goes out
    QList<QByteArray> headers; // further request headers, "Name: value"
    QString user, password;           // Authorization: Basic, when user is not empty
    QString proxyUser, proxyPassword; // Proxy-Authorization: Basic, when proxyUser is not empty
    QString userAgent;
    QString referer;
    bool reload = false; // ask caches on the way for a fresh copy
    // A server that does not accept the connection in this time, or sends nothing for the stall
    // time, ends the request as TimedOut. The system's proxy settings (http_proxy, ...) apply.
    int connectTimeoutMs = 30000;
    int stallTimeoutMs = 60000;
    // A transfer that has not ended by then ends as TimedOut, however steadily data come.
    int deadlineMs = transferDeadlineMs();
    // A reply longer than this ends the transfer as TooLarge (its bytes are not kept).
    qint64 maxBytes = kMaxReplyBytes;
};

enum class Failure {
    None,
    InvalidUrl,       // not a URL, or not http/https
    ConnectionFailed, // name not resolved, connection refused or broken, TLS failure
    TimedOut,         // no connection in time, a stall, or the deadline
    FileError,        // the upload file cannot be read or the download file written
    TooLarge,         // the reply is longer than the request allows
};

struct Response {
    Failure failure = Failure::None;
    QString errorText; // what went wrong, for a log; empty on success
    int status = 0;    // the HTTP status; 0 when no answer came
    QByteArray body;   // the reply body (send); empty for sendToFile and for a status of 400 or more
    QByteArray contentType; // the reply's Content-Type, as sent; empty when it named none

    // An answer came and its status is below 400.
    bool ok() const { return failure == Failure::None && status > 0 && status < 400; }
};

// Sends the request and collects the reply body in memory.
Response send(const Request &request);
// Sends the request; a reply whose status is below 400 is written to `path` (created, or replaced)
// once all of it has arrived. A reply of 400 or more, or one that breaks off, leaves the file alone.
Response sendToFile(const Request &request, const QString &path);

} // namespace net
