// Another program writing one database file when told: whether its write goes through at once or
// is refused shows whether a lock this process holds on the file still holds.
#pragma once

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

class OtherWriter {
public:
    // Starts this executable again as the child `entry` (a DISABLED_ test that calls
    // writeWhenTold()) writing rows of `table` with one text column `column` into `file`.
    OtherWriter(const QString &file, const QString &table, const QString &column,
                const char *entry = "OtherProgram.DISABLED_WritesWhenTold");
    ~OtherWriter();
    OtherWriter(const OtherWriter &) = delete;
    OtherWriter &operator=(const OtherWriter &) = delete;

    // A row with the text, written at once: "inserted", "refused" when another program holds the
    // file's write lock, "failed <Jet number>" otherwise.
    std::string tryInsert(const QString &text);
    // The same, waiting for the lock as any writer does.
    std::string insert(const QString &text);
    // Ends the child; false when it failed.
    bool finish();

private:
    std::string tell(const QString &line);
    QProcess child_;
};

// The child's side: answers the lines OtherWriter sends until its input ends.
void writeWhenTold();

} // namespace testing_support

// Once this process has started another program, ThreadSanitizer takes mutexes that are alive and
// locked in order for destroyed, and reports the accesses they guard as races (so in any test that
// starts an OtherWriter, with or without a transaction open meanwhile). Such a test is not run under
// it; the plain and AddressSanitizer builds run it.
#if defined(__SANITIZE_THREAD__)
#define SKIP_UNDER_THREAD_SANITIZER_AS_IT_STARTS_ANOTHER_PROGRAM() \
    GTEST_SKIP() << "starts another program: not run under ThreadSanitizer"
#else
#define SKIP_UNDER_THREAD_SANITIZER_AS_IT_STARTS_ANOTHER_PROGRAM() static_cast<void>(0)
#endif
