/*
 * Runs a second copy of the test executable as a child that writes into one database file, and
 * talks to it one line at a time. The parent passes the file, table and column through environment
 * variables, sends "try <text>" or "insert <text>", and waits for the child's next line starting
 * with "answer ". In writeWhenTold the child inserts the text and prints the outcome. Closing the
 * child's input ends its loop and lets it exit.
 */
#include "tests/support/OtherWriter.h"

#include "platform/db/Connection_p.h"
#include "platform/db/Database.h"
#include "tests/support/ChildTest.h"

#include <iostream>
#include <string>

namespace testing_support {

OtherWriter::OtherWriter(const QString &file, const QString &table, const QString &column, const char *entry)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SHOP_WRITER_FILE"), file);
    env.insert(QStringLiteral("SHOP_WRITER_TABLE"), table);
    env.insert(QStringLiteral("SHOP_WRITER_COLUMN"), column);
    startChild(child_, entry, env);
    child_.waitForStarted();
}

OtherWriter::~OtherWriter()
{
    // Only a child still running is finished here, and the outcome of finish() is dropped.
    if (child_.state() != QProcess::NotRunning)
        finish();
}

std::string OtherWriter::tryInsert(const QString &text) { return tell(QStringLiteral("try ") + text); }

std::string OtherWriter::insert(const QString &text) { return tell(QStringLiteral("insert ") + text); }

std::string OtherWriter::tell(const QString &line)
{
    child_.write((line + QLatin1Char('\n')).toUtf8());
    // The child's test runner speaks first: only its answers count.
    for (;;) {
        // Waits up to 30 s for each line. On a timeout the child's standard error comes back after
        // "no answer: " so that the test's failure shows what happened.
        while (!child_.canReadLine())
            if (!child_.waitForReadyRead(30000))
                return "no answer: " + child_.readAllStandardError().toStdString();
        const QByteArray said = child_.readLine().trimmed();
        // The test runner's own lines are skipped; mid(7) drops the "answer " prefix, so "answer
        // refused" gives "refused".
        if (said.startsWith("answer "))
            return said.mid(7).toStdString();
    }
}

bool OtherWriter::finish()
{
    child_.closeWriteChannel();
    // True only if the child exits within 30 s, normally and with code 0.
    return child_.waitForFinished(30000) && child_.exitStatus() == QProcess::NormalExit && child_.exitCode() == 0;
}

void writeWhenTold()
{
    db::Database d = db::Database::open(qEnvironmentVariable("SHOP_WRITER_FILE"));
    const QString insert = QStringLiteral("insert into %1 (%2) values (?)")
                               .arg(qEnvironmentVariable("SHOP_WRITER_TABLE"), qEnvironmentVariable("SHOP_WRITER_COLUMN"));
    for (std::string line; std::getline(std::cin, line);) {
        const QString text = QString::fromStdString(line);
        // At once: no wait for another program's lock.
        d.connection()->busyTimeoutMs = text.startsWith(QLatin1String("try ")) ? 0 : db::BusyTimeoutMs;
        int error = 0;
        try {
            // section(' ', 1) keeps everything after the first space, so "try a b" inserts "a b".
            d.execute(insert, {db::Value(text.section(QLatin1Char(' '), 1))});
        } catch (const db::Error &e) {
            error = e.number();
        }
        // A Jet RecordLocked error means "refused" and any other error number is reported raw.
        // std::endl flushes, so the parent's readLine sees the answer right away.
        std::cout << "answer " << (error == 0 ? "inserted" : error == db::jet::RecordLocked ? "refused" : "failed " + std::to_string(error))
                  << std::endl;
    }
}

} // namespace testing_support
