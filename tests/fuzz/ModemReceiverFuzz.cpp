// Feeds arbitrary bytes to the head office's modem receiver as a port delivers them, cut into reads
// at every 0xFF byte, over a server database laid out by the schema with one listed branch. No
// input may throw out of a read, answer a line with anything but OK, ERROR or ATA, or make the
// receiver keep more of a line than one line's worth.
#include "management/storeops/batch/ModemTransfer.h"
#include "platform/db/Database.h"
#include "platform/text/Gbk.h"
#include "shared/schema/Schema.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

db::Database &server()
{
    static QTemporaryDir dir;
    static db::Database mis = [] {
        const QString path = dir.filePath(QStringLiteral("Mis"));
        schema::createFile(schema::FileKind::ServerMis, path);
        db::Database d = db::Database::open(path);
        d.execute(QStringLiteral("insert into 分店信息 (编码,分店名称) values ('0002','东店')"));
        return d;
    }();
    return mis;
}

} // namespace

// The database is laid out once, before the first input: its operators' password hashes take longer
// than an input may.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    server();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    storeops::modem::Receiver receiver(server(), QStringLiteral("0009"));
    storeops::modem::LineSplitter lines;
    for (const QByteArray &read : bytes.split('\xFF')) {
        for (const storeops::modem::Receiver::Reaction &r : receiver.feed(read))
            if (!r.reply.isEmpty() && r.reply != "OK\r" && r.reply != "ERROR\r" && r.reply != "ATA\r")
                std::abort();
        lines.feedLines(read);
        if (text::toGbk(lines.pending()).size() > storeops::modem::LineSplitter::MaxLineBytes)
            std::abort();
    }
    return 0;
}
