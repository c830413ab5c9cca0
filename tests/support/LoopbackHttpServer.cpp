#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

// A client that stops sending is given up after this long (a wait for data, not a sleep).
constexpr int kReadTimeoutMs = 10000;

int loopbackSocket(quint16 *port)
{
    // CLOEXEC keeps the descriptor out of any child process the test starts.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("no socket for the loopback server");
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, and getsockname then reads back which one it
    // chose.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("the loopback server cannot bind");
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

bool readMore(int fd, QByteArray &buffer)
{
    pollfd p{fd, POLLIN, 0};
    // A timeout, a poll error or a closed connection (recv returning 0) makes the caller give up
    // on this request.
    if (::poll(&p, 1, kReadTimeoutMs) <= 0)
        return false;
    char chunk[16384];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0)
        return false;
    buffer.append(chunk, n);
    return true;
}

bool readRequest(int fd, LoopbackHttpServer::Request &request)
{
    QByteArray buffer;
    qsizetype end;
    // Reads until the blank line that ends the headers; anything read past it is already the start
    // of the body.
    while ((end = buffer.indexOf("\r\n\r\n")) < 0)
        if (!readMore(fd, buffer))
            return false;
    // Lines are split on LF only, so trimmed removes each CR. A first line "GET /a HTTP/1.1" gives
    // the method GET and the target /a.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    request.body = buffer.mid(end + 4);
    // A Content-Length that does not parse as a number gives 0, so no more body bytes are awaited.
    const qsizetype length = request.header("Content-Length").toLongLong();
    while (request.body.size() < length)
        if (!readMore(fd, request.body))
            return false;
    return true;
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    // An unlisted status gets a generic reason phrase; a client reads the number.
    default: return "Status";
    }
}

bool sendAll(int fd, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of a SIGPIPE
        // that would end the test process.
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Whether the client has hung up, waiting up to `ms` for it to do so.
bool hungUp(int fd, int ms)
{
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, ms) <= 0)
        return false;
    char byte;
    // POLLRDHUP reports that the peer has shut its sending side. A readable socket whose peek
    // yields 0 or an error has hung up too, while data the client sent means it is still there.
    return (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) || ::recv(fd, &byte, 1, MSG_PEEK) <= 0;
}

void sendEndlessly(int fd, const LoopbackHttpServer::Reply &reply)
{
    // An empty body becomes one "x" so that the modulo below never divides by zero.
    const QByteArray body = reply.body.isEmpty() ? QByteArray(1, 'x') : reply.body;
    const qsizetype piece = std::max<qsizetype>(1, reply.piece);
    // Pieces wrap round the body: "abc" with a piece of 2 sends "ab", "ca", "bc", "ab", and so on.
    for (qsizetype at = 0;; at = (at + piece) % body.size()) {
        QByteArray out = body.mid(at, piece);
        while (out.size() < piece)
            out += body.left(piece - out.size());
        // Ends on a failed send or, with a pause, on a hangup seen during that pause; without a
        // pause only a failed send ends it.
        if (!sendAll(fd, out) || (reply.pauseMs > 0 && hungUp(fd, reply.pauseMs)))
            return;
    }
}

} // namespace

struct LoopbackHttpServer::State {
    Handler handler;
    int listenFd = -1;
    int stopPipe[2] = {-1, -1};
    quint16 port = 0;
    mutable std::mutex mutex;
    QList<Request> requests;
    std::thread thread;

    void serve()
    {
        for (;;) {
            pollfd fds[2] = {{listenFd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
            // Blocks with no timeout until a connection arrives or the destructor writes to the
            // pipe; a poll error also ends the thread.
            if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
                return;
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            Request request;
            // A request that never completes gets no reply and no record; the socket is closed
            // below either way.
            if (readRequest(fd, request)) {
                {
                    std::lock_guard lock(mutex);
                    // The request is recorded before the handler runs, and the lock is released
                    // before it, so the handler never holds the mutex.
                    requests << request;
                }
                const Reply reply = handler(request);
                QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
                // An endless reply has no Content-Length, so the client keeps reading until it
                // hangs up itself.
                if (!reply.endless)
                    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
                out += "Connection: close\r\n";
                for (const auto &[name, value] : reply.headers)
                    out += name + ": " + value + "\r\n";
                out += "\r\n";
                // HEAD gets headers only. A breakAfter of 0 or more sends just that many body
                // bytes while Content-Length still announces the whole body, so the client sees
                // the connection close early.
                if (request.method != "HEAD" && !reply.endless)
                    out += reply.breakAfter < 0 ? reply.body : reply.body.left(reply.breakAfter);
                if (sendAll(fd, out) && reply.endless && request.method != "HEAD")
                    sendEndlessly(fd, reply);
            }
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        }
    }
};

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : s_(std::make_unique<State>())
{
    s_->handler = std::move(handler);
    s_->listenFd = loopbackSocket(&s_->port);
    if (::listen(s_->listenFd, 16) != 0 || ::pipe2(s_->stopPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("the loopback server cannot listen");
    // The thread holds a plain State pointer; the destructor joins the thread before s_ is freed.
    s_->thread = std::thread([s = s_.get()] { s->serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    const char stop = 1;
    // One byte on the pipe wakes serve's poll, which then returns.
    if (::write(s_->stopPipe[1], &stop, 1) == 1 && s_->thread.joinable())
        s_->thread.join();
    else if (s_->thread.joinable())
        s_->thread.detach();
    ::close(s_->stopPipe[0]);
    ::close(s_->stopPipe[1]);
    ::close(s_->listenFd);
}

quint16 LoopbackHttpServer::port() const
{
    return s_->port;
}

QString LoopbackHttpServer::url(const QString &target) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(s_->port).arg(target);
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    std::lock_guard lock(s_->mutex);
    return s_->requests;
}

quint16 LoopbackHttpServer::closedPort()
{
    // The socket is bound but never listened on and is closed at once, so the port it returns has
    // nothing listening unless something else takes it later.
    quint16 port = 0;
    ::close(loopbackSocket(&port));
    return port;
}

} // namespace testing_support
