// A small HTTP/1.1 server on the loopback interface for tests: it answers every request with what
// the test's handler returns and keeps the requests it received. It serves from a thread of its
// own, so a test may call a blocking client on its own thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

namespace testing_support {

class LoopbackHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target; // the path and query as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // A transfer that breaks off: only this many bytes of the body go out (its whole length is
        // announced) before the connection closes. -1 sends all of it.
        qsizetype breakAfter = -1;
        // A reply without end: the body goes out again and again, `piece` bytes at a time and
        // `pauseMs` after each piece (0: as fast as the client takes them), until the client
        // hangs up. No length is announced.
        bool endless = false;
        qsizetype piece = 65536;
        int pauseMs = 0;
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    quint16 port() const;
    // "http://127.0.0.1:<port>" followed by the target.
    QString url(const QString &target = QStringLiteral("/")) const;
    // The requests received so far, in order.
    QList<Request> requests() const;

    // A loopback port on which nothing listens: connecting to it is refused.
    static quint16 closedPort();

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace testing_support
