/*
 * Runs net::send and net::sendToFile against a loopback server whose handler, shop, picks a reply
 * by request path. Each test starts its own server and reads server.requests() to check what
 * actually reached it, alongside the Response the client returned. The tests cover headers and
 * credentials, bodies sent from memory and from a file, and downloads that replace a file only on
 * success. They also cover failures classified before any reply, use from several threads, and the
 * size cap and deadline every transfer carries, including a deadline taken from the environment.
 */
#include "platform/net/Http.h"

#include "tests/support/LoopbackHttpServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using testing_support::LoopbackHttpServer;

namespace {

// Answers "/secret" only with the right Basic credentials, echoes what it is sent elsewhere, and
// gives the status a path names ("/status/404").
LoopbackHttpServer::Reply shop(const LoopbackHttpServer::Request &r)
{
    // The expected credentials are the UTF-8 bytes of user:password in Base64, so the client must
    // encode the non-ASCII password as UTF-8 to be let in.
    if (r.target == "/secret")
        return r.header("Authorization") == "Basic " + QByteArray("shop:秘密").toBase64() ? LoopbackHttpServer::Reply{200, "stock list", {}}
                                                                                          : LoopbackHttpServer::Reply{401, "who are you", {}};
    // mid(8) drops the eight characters of "/status/", so "/status/404" answers 404.
    if (r.target.startsWith("/status/"))
        return {r.target.mid(8).toInt(), "error page", {}};
    if (r.target == "/moved")
        return {302, "", {{"Location", "/echo"}}};
    if (r.target == "/empty")
        return {200, "", {}};
    // The trailing 13 makes this reply break off partway, and the download test expects that to
    // fail as a lost connection.
    if (r.target == "/broken")
        return {200, "the first half and the second half", {}, 13};
    if (r.target == "/endless") {
        LoopbackHttpServer::Reply endless{200, "stock ", {}};
        endless.endless = true;
        return endless;
    }
    // This is like /endless but sent slowly, so the read never stalls and only the overall
    // deadline can end it.
    if (r.target == "/trickle") {
        LoopbackHttpServer::Reply trickle{200, "stock ", {}};
        trickle.endless = true;
        trickle.piece = 2;
        trickle.pauseMs = 20;
        return trickle;
    }
    // Echoes the method, a space and the body; a GET has no body, which is why the expected text
    // is "GET " with a trailing space.
    return {200, r.method + " " + r.body, {}};
}

net::Request get(const QString &url)
{
    net::Request r;
    r.url = url;
    return r;
}

QByteArray fileBytes(const QString &path)
{
    // A file that can't be opened reads as "(no file)", so a missing file never compares equal to
    // an emptied one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}

} // namespace

TEST(Http, GetSendsTheRequestHeadersAndReadsTheBody)
{
    LoopbackHttpServer server(shop);
    net::Request r = get(server.url(QStringLiteral("/echo?x=1")));
    r.userAgent = QStringLiteral("Vorlyn");
    // reload shows up at the server as Cache-Control: no-cache, and extra headers are given as
    // whole "Name: value" lines.
    r.reload = true;
    r.headers << "Accept: */*";
    const net::Response reply = net::send(r);
    EXPECT_TRUE(reply.ok()) << reply.errorText.toStdString();
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "GET ");
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].target, "/echo?x=1");
    EXPECT_EQ(seen[0].header("User-Agent"), "Vorlyn");
    EXPECT_EQ(seen[0].header("Accept"), "*/*");
    EXPECT_EQ(seen[0].header("Cache-Control"), "no-cache");
    EXPECT_EQ(seen[0].header("Expect"), ""); // the body never waits for a 100 Continue
    EXPECT_EQ(seen[0].header("Authorization"), ""); // no credentials unless given

    // A redirect is followed.
    EXPECT_EQ(net::send(get(server.url(QStringLiteral("/moved")))).body, "GET ");
}

TEST(Http, BasicAuthorization)
{
    LoopbackHttpServer server(shop);
    net::Request r = get(server.url(QStringLiteral("/secret")));
    net::Response reply = net::send(r);
    // A 401 comes back as a status rather than a transport failure, and ok() is false for it.
    EXPECT_EQ(reply.status, 401);
    EXPECT_FALSE(reply.ok());
    EXPECT_EQ(reply.body, ""); // an error page is not handed on

    r.user = QStringLiteral("shop");
    r.password = QStringLiteral("秘密");
    reply = net::send(r);
    EXPECT_TRUE(reply.ok());
    EXPECT_EQ(reply.body, "stock list");
}

TEST(Http, PostAndPut)
{
    LoopbackHttpServer server(shop);
    net::Request post = get(server.url(QStringLiteral("/form")));
    post.method = net::Method::Post;
    post.body = "name=%E7%B3%96&qty=2";
    post.referer = QStringLiteral("127.0.0.1");
    post.headers << "Content-Type: application/x-www-form-urlencoded";
    // The form body reaches the server byte for byte, with its percent escapes left undecoded.
    EXPECT_EQ(net::send(post).body, "POST name=%E7%B3%96&qty=2");

    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("report.vO"));
    // The file is 70003 bytes ending in a marker, so an upload cut short would show in the body
    // compare at the end.
    const QByteArray content = QByteArray(70000, 'r') + "end";
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    net::Request put = get(server.url(QStringLiteral("/upload/report.vO")));
    put.method = net::Method::Put;
    put.uploadFile = local;
    EXPECT_TRUE(net::send(put).ok());

    put.uploadFile = dir.filePath(QStringLiteral("missing.vO"));
    const net::Response missing = net::send(put);
    // A missing upload file fails as FileError before anything is sent, which the count of two
    // requests below confirms.
    EXPECT_EQ(missing.failure, net::Failure::FileError);

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2); // the missing file sent nothing
    EXPECT_EQ(seen[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].header("Referer"), "127.0.0.1");
    EXPECT_EQ(seen[1].method, "PUT");
    EXPECT_EQ(seen[1].target, "/upload/report.vO");
    EXPECT_EQ(seen[1].body, content);
}

TEST(Http, DownloadsToAFileOnlyOnAGoodReply)
{
    LoopbackHttpServer server(shop);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("got.txt"));

    net::Response reply = net::sendToFile(get(server.url(QStringLiteral("/status/404"))), path);
    EXPECT_EQ(reply.status, 404);
    // A 404 is reported with its status and creates no file at the target path.
    EXPECT_FALSE(QFile::exists(path));

    reply = net::sendToFile(get(server.url(QStringLiteral("/echo"))), path);
    EXPECT_TRUE(reply.ok());
    EXPECT_EQ(fileBytes(path), "GET ");

    // A transfer that breaks off midway fails and leaves the file that was there whole.
    reply = net::sendToFile(get(server.url(QStringLiteral("/broken"))), path);
    EXPECT_FALSE(reply.ok());
    EXPECT_EQ(reply.failure, net::Failure::ConnectionFailed);
    EXPECT_EQ(fileBytes(path), "GET ");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("got.txt")}) << "no partial file is left";

    reply = net::sendToFile(get(server.url(QStringLiteral("/empty"))), path); // emptied, still there
    EXPECT_TRUE(reply.ok());
    EXPECT_EQ(fileBytes(path), "");

    const QString noFolder = dir.filePath(QStringLiteral("no/folder/got.txt"));
    reply = net::sendToFile(get(server.url(QStringLiteral("/echo"))), noFolder);
    // A target whose folder doesn't exist fails as FileError even though the server answered.
    EXPECT_EQ(reply.failure, net::Failure::FileError);
    EXPECT_FALSE(reply.ok());
}

TEST(Http, FailuresBeforeAnAnswer)
{
    // A closed port, ftp and file URLs, and an empty URL all fail before any status exists, so
    // status stays 0 and errorText says why.
    struct Case { QString url; net::Failure failure; } cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/").arg(LoopbackHttpServer::closedPort()), net::Failure::ConnectionFailed},
        {QStringLiteral("ftp://127.0.0.1/report.vO"), net::Failure::InvalidUrl},
        {QStringLiteral("file:///etc/passwd"), net::Failure::InvalidUrl},
        {QString(), net::Failure::InvalidUrl},
    };
    for (const Case &c : cases) {
        const net::Response reply = net::send(get(c.url));
        EXPECT_EQ(reply.failure, c.failure) << c.url.toStdString() << ": " << reply.errorText.toStdString();
        EXPECT_EQ(reply.status, 0) << c.url.toStdString();
        EXPECT_FALSE(reply.errorText.isEmpty());
    }
    LoopbackHttpServer server(shop);
    // A 500 from a live server is an answer, so its status is reported as such.
    EXPECT_EQ(net::send(get(server.url(QStringLiteral("/status/500")))).status, 500);
}

TEST(Http, WorkerThreadsTransferAtOnce)
{
    LoopbackHttpServer server(shop);
    constexpr int kThreads = 4, kEach = 5;
    std::atomic<int> good{0};
    std::vector<std::thread> workers;
    // Four threads send five requests each at the same time. The shared count is atomic, and all
    // 20 sends must come back with the echo.
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < kEach; ++i)
                if (net::send(get(server.url(QStringLiteral("/echo")))).body == "GET ")
                    ++good;
        });
    for (std::thread &w : workers)
        w.join();
    EXPECT_EQ(good, kThreads * kEach);
}

TEST(Http, EveryTransferEndsWithinItsSizeAndItsDeadlineWhileTheWindowGoesOn)
{
    LoopbackHttpServer server(shop);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("got.txt"));
    // 64 << 20 is 67108864 bytes, and 120000 ms is two minutes.
    EXPECT_EQ(net::Request().maxBytes, 64 << 20);
    EXPECT_EQ(net::Request().deadlineMs, 120000);

    // An endless reply stops at the size cap, in memory and into a file (which is not made).
    net::Request endless = get(server.url(QStringLiteral("/endless")));
    // 1 << 20 is 1048576, the figure the error text quotes.
    endless.maxBytes = 1 << 20;
    net::Response reply = net::send(endless);
    EXPECT_EQ(reply.failure, net::Failure::TooLarge) << reply.errorText.toStdString();
    EXPECT_EQ(reply.errorText, QStringLiteral("The reply is longer than 1048576 bytes."));
    EXPECT_TRUE(reply.body.isEmpty());
    EXPECT_EQ(net::sendToFile(endless, file).failure, net::Failure::TooLarge);
    EXPECT_FALSE(QFile::exists(file));
    // A reply that announces more than the cap is refused before its body comes.
    net::Request small = get(server.url(QStringLiteral("/echo")));
    // The echo reply is four bytes, one over this cap, and it is refused on its announced size.
    small.maxBytes = 3;
    EXPECT_EQ(net::send(small).failure, net::Failure::TooLarge) << "GET is four bytes";

    // A reply that trickles, fast enough never to stall, ends at the deadline. Meanwhile the GUI
    // thread goes on with its events.
    net::Request trickle = get(server.url(QStringLiteral("/trickle")));
    trickle.deadlineMs = 300;
    int ticks = 0;
    bool calling = true;
    QTimer timer;
    // ticks can only rise if send lets this thread's timer events run while it waits. The calling
    // flag shuts out any tick after send returns.
    QObject::connect(&timer, &QTimer::timeout, [&] { ticks += calling ? 1 : 0; });
    timer.start(10);
    reply = net::send(trickle);
    calling = false;
    EXPECT_EQ(reply.failure, net::Failure::TimedOut) << reply.errorText.toStdString();
    EXPECT_GT(ticks, 0) << "no timer ran while the transfer did";

    // The deadline comes from the environment when it names one.
    qputenv("SHOP_HTTP_DEADLINE_MS", "250");
    // The variable is read when a Request is made, so requests built from now on default to 250.
    EXPECT_EQ(net::Request().deadlineMs, 250);
    EXPECT_EQ(net::send(get(server.url(QStringLiteral("/trickle")))).failure, net::Failure::TimedOut);
    // It is unset again so that later tests see the built-in default.
    qunsetenv("SHOP_HTTP_DEADLINE_MS");
}
