// Another program writing one database file when told: whether its write goes through at once or
// is refused shows whether a lock this process holds on the file still holds.
#pragma once

#include <QProcess>
#include <QString>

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
