// The control's HTTP members and its client against a loopback server (GET, POST, PUT, Basic
// authorization, refused statuses, a refused connection), and the shell members through the
// desktop seam.
#include "ControlFixture.h"

#include "reportcontrol/internet/CQelInternet.h"

#include "platform/text/Gbk.h"

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ShellRecorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <optional>

#include <gtest/gtest.h>

namespace {

using namespace com;
using control_test::Control;
using testing_support::LoopbackHttpServer;
using vorlyn::CQelInternet;

using Reply = LoopbackHttpServer::Reply;

// A shop's web server: texts in GBK and in UTF-8, a body with a zero byte, an echo of forms, uploads
// that need Basic credentials, and the status a path names ("/status/404").
Reply shopServer(const LoopbackHttpServer::Request &r)
{
    // The only Authorization header the upload paths accept, so the credentials "shop" and
    // "secret" are the sole ones that get a 201.
    const QByteArray basic = "Basic " + QByteArray("shop:secret").toBase64();
    // The GBK bytes go out without a Content-Type, so the client has to decode an undeclared text
    // as GBK to read back 库存 12.
    if (r.target == "/stock")
        return {200, text::toGbk(QStringLiteral("库存 12")), {}};
    // The same text in UTF-8, declared through the charset, so the client must honour the header
    // over its GBK default.
    if (r.target == "/stock-utf8")
        return {200, QStringLiteral("库存 12").toUtf8(), {{"Content-Type", "text/plain; charset=UTF-8"}}};
    // The explicit length keeps the zero byte, so the body is 5 + 1100 = 1105 bytes.
    if (r.target == "/zero")
        return {200, QByteArray("ab\0cd", 5) + QByteArray(1100, 'x'), {}};
    // mid(8) drops "/status/", so "/status/404" answers 404 with a body the client must not hand
    // back as text.
    if (r.target.startsWith("/status/"))
        return {r.target.mid(8).toInt(), "error page", {}};
    // A correct header gets 201 with an empty body; any other header, or none, gets 401.
    if (r.target.startsWith("/upload/"))
        return r.header("Authorization") == basic ? Reply{201, "", {}} : Reply{401, "who are you", {}};
    if (r.target == "/endless" || r.target == "/trickle") {
        // A reply without end: as fast as the client reads, or two bytes now and then.
        Reply endless{200, "\xD0\xCF\x11\xE0 stock ", {}};
        // The server keeps sending, so only the client's own limits can end the transfer.
        endless.endless = true;
        if (r.target == "/trickle") {
            // Pieces of two bytes every 20 ms keep the transfer alive without ever stalling, so it
            // ends only at the deadline.
            endless.piece = 2;
            endless.pauseMs = 20;
        }
        return endless;
    }
    // Any other path echoes the method and body, so "POST a=1" proves both what was sent and how.
    return {200, r.method + " " + r.body, {}};
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // An unreadable file yields a marker instead of an empty array, so a missing file cannot pass
    // as an expected empty body.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}

} // namespace

TEST(HttpMembers, GetAndPostReadTextsAndFilesAndRefusalsGiveNothing)
{
    LoopbackHttpServer server(shopServer);
    QTemporaryDir dir;
    Control c;
    // Nothing listens on this port, so the connection itself is refused.
    const QString refused = QStringLiteral("http://127.0.0.1:%1/stock").arg(LoopbackHttpServer::closedPort());

    struct Case {
        QString address;
        QString text;
    };
    // Surrounding blanks are trimmed. A 404, a 500, a refusal, an empty address and a file address
    // all give an empty text. The /zero case expects "ab" and then 1100 − 1023 + 5 = 82 x's: only
    // the 82 bytes past byte 1023 of the 1105-byte reply survive, and the first 1023 bytes give
    // only the text before the zero byte.
    const Case texts[] = {
        {server.url(QStringLiteral("/stock")), QStringLiteral("库存 12")},
        {server.url(QStringLiteral("/stock-utf8")), QStringLiteral("库存 12")},
        {QStringLiteral("  ") + server.url(QStringLiteral("/stock")) + QStringLiteral(" "), QStringLiteral("库存 12")},
        {server.url(QStringLiteral("/zero")), QStringLiteral("ab") + QString(1100 - 1023 + 5, u'x')},
        {server.url(QStringLiteral("/status/404")), QString()},
        {server.url(QStringLiteral("/status/500")), QString()},
        {refused, QString()},
        {QString(), QString()},
        {QStringLiteral("file:///etc/passwd"), QString()},
    };
    for (const Case &k : texts)
        EXPECT_EQ(c.call(QStringLiteral("HttpGetText"), {Variant(k.address)}), Variant(k.text)) << k.address.toStdString();

    // HttpGetFile writes the raw bytes as received, so the file holds GBK, not decoded text.
    const QString got = dir.filePath(QStringLiteral("stock.txt"));
    EXPECT_EQ(c.call(QStringLiteral("HttpGetFile"), {Variant(server.url(QStringLiteral("/stock"))), Variant(got)}), Variant(true));
    EXPECT_EQ(fileBytes(got), text::toGbk(QStringLiteral("库存 12")));
    const QString never = dir.filePath(QStringLiteral("never.txt"));
    EXPECT_EQ(c.call(QStringLiteral("HttpGetFile"), {Variant(server.url(QStringLiteral("/status/404"))), Variant(never)}),
              Variant(false));
    // A refused download leaves no file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(never));
    // A target folder that does not exist makes the save fail, not the download.
    EXPECT_EQ(c.call(QStringLiteral("HttpGetFile"),
                     {Variant(server.url(QStringLiteral("/stock"))), Variant(dir.filePath(QStringLiteral("no/folder/x")))}),
              Variant(false));

    // The GETs above are recorded too, so the posts are indexed from this count.
    const int before = int(server.requests().size());
    EXPECT_EQ(c.call(QStringLiteral("HttpPost"), {Variant(server.url(QStringLiteral("/form"))), Variant("name=糖&qty=2")}),
              Variant("POST name=糖&qty=2"));
    const QString reply = dir.filePath(QStringLiteral("reply.txt"));
    EXPECT_EQ(c.call(QStringLiteral("HttpPostSaveToFile"),
                     {Variant(server.url(QStringLiteral("/form"))), Variant("a=1"), Variant(reply)}),
              Variant(true));
    EXPECT_EQ(fileBytes(reply), "POST a=1");
    // A refused connection answers an empty string and never reaches the server, so only two
    // requests are added.
    EXPECT_EQ(c.call(QStringLiteral("HttpPost"), {Variant(refused), Variant("a=1")}), Variant(""));
    const auto seen = server.requests();
    // ASSERT rather than EXPECT, because the indexing below would read past the list.
    ASSERT_EQ(int(seen.size()), before + 2);
    // The form text is sent as GBK bytes, not UTF-8.
    EXPECT_EQ(seen[before].body, text::toGbk(QStringLiteral("name=糖&qty=2"))) << "a form travels as GBK";
    EXPECT_EQ(seen[before].header("Content-Type"), "application/x-www-form-urlencoded");
    // HttpPost sends the address's host as Referer; HttpPostSaveToFile sends none.
    EXPECT_EQ(seen[before].header("Referer"), "127.0.0.1");
    EXPECT_EQ(seen[before + 1].header("Referer"), "");
}

TEST(HttpMembers, EndlessAndTricklingRepliesEndWithinTheirBoundsWhileTheWindowGoesOn)
{
    LoopbackHttpServer server(shopServer);
    testing_support::MessageRecorder recorder;
    Control c;
    int ticks = 0;
    bool calling = false;
    QTimer timer;
    // Ticks count only during a call, so ticks > 0 proves the event loop ran while the transfer
    // was under way.
    QObject::connect(&timer, &QTimer::timeout, [&] { ticks += calling ? 1 : 0; });
    timer.start(5);
    // The common first line of every failed open; each case adds its cause on a second line.
    const QString failed = QStringLiteral("网络报表Vorlyn文件可能不存在或者路经有问题！");
    // An endless reply ends at the size cap; one that trickles two bytes at a time, never
    // stalling, at the deadline (shortened here).
    const struct {
        const char *target;
        // A deadline in milliseconds for SHOP_HTTP_DEADLINE_MS; nullptr keeps the default.
        const char *deadline;
        QString told;
        int code;
        const char *text;
    } cases[] = {
        {"/endless", nullptr, failed + QStringLiteral("\n报表超过了 64 MB 的上限，已停止下载。"), CQelInternet::TooLarge,
         "Reply too large"},
        {"/trickle", "200", failed + QStringLiteral("\n下载超过了 1 秒的期限，已停止。"), CQelInternet::TimedOut, "Timed out"},
    };
    for (const auto &k : cases) {
        // Optional, so the variable is set only for a case that names a deadline and is restored
        // when the iteration ends.
        std::optional<testing_support::ScopedEnv> deadline;
        if (k.deadline)
            deadline.emplace("SHOP_HTTP_DEADLINE_MS", QString::fromLatin1(k.deadline));
        // Clearing per case keeps the previous case's message out of the comparison.
        recorder.clear();
        ticks = 0;
        calling = true;
        EXPECT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(server.url(QLatin1String(k.target)))}), Variant(false));
        calling = false;
        // The messages are joined with '|', so a second message would show up in the mismatch.
        EXPECT_EQ(recorder.messageTexts().join(u'|').toStdString(), k.told.toStdString());
        EXPECT_GT(ticks, 0) << k.target << ": the window did not go on while the transfer ran";
        EXPECT_EQ(c.ctrl().grid().RowCount(), 21) << "the table stays as it was";

        // Checks that the code the open failed with maps to its fixed English text.
        EXPECT_EQ(CQelInternet::ResultText(k.code), QLatin1String(k.text));
    }
    // What HttpGetText and the other members hear.
    testing_support::ScopedEnv deadline("SHOP_HTTP_DEADLINE_MS", QStringLiteral("200"));
    CQelInternet internet;
    QString text, message;
    int code = 0;
    // The client alone, under a 200 ms deadline, reports TimedOut and hands back no partial text.
    EXPECT_FALSE(internet.GetUrlText(server.url(QStringLiteral("/trickle")), text, code, message));
    EXPECT_EQ(code, CQelInternet::TimedOut);
    EXPECT_TRUE(text.isEmpty());
}

TEST(HttpMembers, PutSendsTheFileWithBasicAuthorizationAndReportsTheRealResult)
{
    LoopbackHttpServer server(shopServer);
    QTemporaryDir dir;
    Control c;
    // A non-ASCII local name, to check that reading the file copes with it.
    const QString local = dir.filePath(QStringLiteral("日报.vO"));
    const QByteArray content = QByteArray(5000, 'r') + "end";
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Credentials travel inside the host text as user:password@host:port.
    const QString host = QStringLiteral("shop:secret@127.0.0.1:%1").arg(server.port());
    // The wrong password reaches the server and gets 401.
    const QString wrong = QStringLiteral("shop:guess@127.0.0.1:%1").arg(server.port());
    auto put = [&](const QString &file, const QString &to, const QString &name) {
        return c.call(QStringLiteral("HttpPutFile"), {Variant(file), Variant(to), Variant(name)});
    };
    EXPECT_EQ(put(local, host, QStringLiteral("/upload/日报.vO")), Variant(true));
    // A backslash path arrives as "/upload/b.vO": backslashes become slashes and a leading slash
    // is added.
    EXPECT_EQ(put(local, host, QStringLiteral("upload\\b.vO")), Variant(true));
    // A 401 is a completed request, yet the member still answers false.
    EXPECT_EQ(put(local, wrong, QStringLiteral("/upload/c.vO")), Variant(false)) << "refused: not a success";
    // A missing local file fails before any request goes out.
    EXPECT_EQ(put(dir.filePath(QStringLiteral("missing.vO")), host, QStringLiteral("/upload/d.vO")), Variant(false));
    EXPECT_EQ(put(local, QStringLiteral("127.0.0.1:%1").arg(LoopbackHttpServer::closedPort()), QStringLiteral("/upload/e.vO")),
              Variant(false));

    const auto seen = server.requests();
    // Of the five puts, only the first three reach the server: the missing file sends nothing and
    // the closed port is refused.
    ASSERT_EQ(seen.size(), 3) << "the missing file sent nothing";
    EXPECT_EQ(seen[0].method, "PUT");
    // The target arrives percent-encoded, so it is decoded before comparing.
    EXPECT_EQ(QUrl::fromPercentEncoding(seen[0].target), QStringLiteral("/upload/日报.vO"));
    // The whole 5003-byte file is the body, unchanged.
    EXPECT_EQ(seen[0].body, content);
    EXPECT_EQ(seen[0].header("Authorization"), "Basic " + QByteArray("shop:secret").toBase64());
    EXPECT_EQ(seen[1].target, "/upload/b.vO");
}

TEST(HttpMembers, TheClientsCodesAndTexts)
{
    LoopbackHttpServer server(shopServer);
    QTemporaryDir dir;
    struct Case {
        QString address;
        int code;
        QString text;
    };
    // 403 and 407 both map to NotAuthorized. A 500 reports ConnectionFailed, the same as a refused
    // connection. A non-http scheme is InvalidUrl and a blank address InvalidParameter.
    const Case cases[] = {
        {server.url(QStringLiteral("/stock")), CQelInternet::Successful, QStringLiteral("Successful")},
        {server.url(QStringLiteral("/status/403")), CQelInternet::NotAuthorized, QStringLiteral("Not authorized")},
        {server.url(QStringLiteral("/status/404")), CQelInternet::NotFound, QStringLiteral("Not found")},
        {server.url(QStringLiteral("/status/407")), CQelInternet::NotAuthorized, QStringLiteral("Not authorized")},
        {server.url(QStringLiteral("/status/500")), CQelInternet::ConnectionFailed, QStringLiteral("Connection failed")},
        {QStringLiteral("http://127.0.0.1:%1/").arg(LoopbackHttpServer::closedPort()), CQelInternet::ConnectionFailed,
         QStringLiteral("Connection failed")},
        {QStringLiteral("ftp://127.0.0.1/x"), CQelInternet::InvalidUrl, QStringLiteral("Invalid URL")},
        {QStringLiteral("   "), CQelInternet::InvalidParameter, QStringLiteral("Invalid parameter")},
    };
    for (const Case &k : cases) {
        CQelInternet internet;
        QString text, message;
        // Starting at -1 exposes a code the call never wrote.
        int code = -1;
        // GetUrlText succeeds exactly when the code is 0, Successful.
        EXPECT_EQ(internet.GetUrlText(k.address, text, code, message), k.code == 0) << k.address.toStdString();
        EXPECT_EQ(code, k.code) << k.address.toStdString();
        EXPECT_EQ(message, k.text) << k.address.toStdString();
    }
    CQelInternet internet;
    int code = 0;
    QString message;
    EXPECT_FALSE(internet.GetUrlToFile(server.url(QStringLiteral("/stock")), dir.filePath(QStringLiteral("no/x")), code,
                                       message));
    EXPECT_EQ(code, 103); // a file error: 100 and the cause, a bad path
    EXPECT_EQ(message, QStringLiteral("CQelInternet error 103"));
    EXPECT_EQ(CQelInternet::ResultText(4), QStringLiteral("Timed out"));
    // An address without a scheme is an http address.
    EXPECT_EQ(CQelInternet::NormalizeAddress(QStringLiteral(" shop.cn/a.vO ")), QStringLiteral("http://shop.cn/a.vO"));
    EXPECT_EQ(CQelInternet::NormalizeAddress(QStringLiteral("//shop.cn/a.vO")), QStringLiteral("http://shop.cn/a.vO"));
    EXPECT_EQ(CQelInternet::NormalizeAddress(QStringLiteral("HTTP://shop.cn")), QStringLiteral("HTTP://shop.cn"));
    // Code 7 and code 103 are different results, so ResultText(7) has its own text, while 103
    // falls back to the generic message.
    EXPECT_EQ(CQelInternet::ResultText(7), QStringLiteral("Disk/file error"));

    // Credentials set on the client go out as Basic authorization.
    internet.m_strServerUser = QStringLiteral("shop");
    internet.m_strServerPassword = QStringLiteral("secret");
    QByteArray data;
    // GetUrlChunks keeps the zero byte and everything after it: 5 + 1100 = 1105 bytes.
    EXPECT_TRUE(internet.GetUrlChunks(server.url(QStringLiteral("/zero")), data, code, message));
    EXPECT_EQ(data.size(), 1105) << "the download keeps every byte";
    EXPECT_EQ(server.requests().last().header("Authorization"), "Basic " + QByteArray("shop:secret").toBase64());
}

TEST(ShellMembers, ProgramsStartDocumentsAndAddressesOpenAndTheAnswerIsTheShells)
{
    // The recorder takes the desktop's place, capturing started programs and opened URLs and
    // answering with the success it is set to.
    testing_support::ShellRecorder shell;
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("说明.txt"));
    {
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Control c;
    auto exec = [&](const QString &program, const QString &param) {
        return c.call(QStringLiteral("ShellExec"), {Variant(program), Variant(param)});
    };
    // With no program and no parameter there is nothing to run.
    EXPECT_EQ(exec(QString(), QString()), Variant(false));
    // The program is trimmed and the parameter is split with its quotes honoured into "-c" and
    // "exit 0".
    EXPECT_EQ(exec(QStringLiteral("  /bin/sh "), QStringLiteral("-c \"exit 0\"")), Variant(true));
    // A blank program opens the parameter as an address instead.
    EXPECT_EQ(exec(QStringLiteral(" "), QStringLiteral("http://shop.cn/a")), Variant(true));
    // A document given as the program is opened as a local file URL, and the parameter is dropped.
    EXPECT_EQ(exec(document, QStringLiteral("ignored")), Variant(true));
    EXPECT_EQ(c.call(QStringLiteral("ShellWeb"), {Variant(" www.shop.cn ")}), Variant(true));
    EXPECT_EQ(c.call(QStringLiteral("ShellWeb"), {Variant("  ")}), Variant(false));

    ASSERT_EQ(shell.started().size(), 1u);
    EXPECT_EQ(shell.started()[0].program, QStringLiteral("/bin/sh"));
    EXPECT_EQ(shell.started()[0].arguments, (QStringList{QStringLiteral("-c"), QStringLiteral("exit 0")}));
    // The three opens are recorded in call order; the blank ShellWeb opened nothing.
    ASSERT_EQ(shell.opened().size(), 3u);
    EXPECT_EQ(shell.opened()[0], QUrl(QStringLiteral("http://shop.cn/a")));
    EXPECT_EQ(shell.opened()[1], QUrl::fromLocalFile(document));
    EXPECT_EQ(shell.opened()[2], QUrl(QStringLiteral("http://www.shop.cn")));

    // From here the recorder reports failure, and the member passes that answer through.
    shell.setSucceeds(false);
    EXPECT_EQ(c.call(QStringLiteral("ShellWeb"), {Variant("www.shop.cn")}), Variant(false)) << "a refusal is not a success";
}
