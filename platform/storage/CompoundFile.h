// Compound files (OLE structured storage): a root storage that holds named storages and streams,
// read from a file or from memory and written whole, to memory or over a file in one rename.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace storage {

// A compound file that cannot be opened, read or written, with a message a person can act on.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message);
    QString message() const { return message_; }

private:
    QString message_;
};

// A storage of a compound file opened for reading. Copies share the open file, which stays open
// while any of them lives. Each copy belongs to one thread at a time.
class StorageReader {
public:
    // Opens the root storage of a compound file. Error when the file cannot be read or is no
    // compound file.
    static StorageReader openFile(const QString &path);
    static StorageReader openMemory(const QByteArray &bytes);

    // The names of the storages and streams this storage holds, in the file's order.
    QStringList entryNames() const;
    // The sub-storage of that name; nullopt when there is none or the entry is a stream.
    std::optional<StorageReader> storage(const QString &name) const;
    // The whole stream of that name; nullopt when there is none or the entry is a storage.
    // Error when its bytes cannot be read (a damaged file).
    std::optional<QByteArray> stream(const QString &name) const;

    struct Node; // private

private:
    explicit StorageReader(std::shared_ptr<Node> node) : node_(std::move(node)) {}
    std::shared_ptr<Node> node_;
};

class StreamWriter;
class StorageWriter;

// A compound file being written. Storages and streams appear in the order they are created;
// each is complete when it is closed (or destroyed), and a storage after the entries it holds.
// Nothing reaches the disk before finishToFile.
class CompoundWriter {
public:
    CompoundWriter();
    ~CompoundWriter();
    CompoundWriter(const CompoundWriter &) = delete;
    CompoundWriter &operator=(const CompoundWriter &) = delete;

    StorageWriter root();
    // Completes the file and returns its bytes. Every storage and stream must be closed by then.
    QByteArray finish();
    // Completes the file and puts it at path: it is written beside it under a temporary name and
    // then renamed over it, so an existing file is replaced whole or stays as it was. Error when
    // the folder cannot be written or the disk is full.
    void finishToFile(const QString &path);

    struct State; // private

private:
    std::shared_ptr<State> s_;
};

class StorageWriter {
public:
    StorageWriter(StorageWriter &&) noexcept;
    StorageWriter &operator=(StorageWriter &&) noexcept;
    ~StorageWriter();

    // Error when the name is empty, longer than 31 characters or holds "/", "\", ":" or "!".
    StorageWriter createStorage(const QString &name);
    StreamWriter createStream(const QString &name);
    void close();

    struct Node; // private

private:
    friend class CompoundWriter;
    explicit StorageWriter(std::unique_ptr<Node> node);
    std::unique_ptr<Node> node_;
};

class StreamWriter {
public:
    StreamWriter(StreamWriter &&) noexcept;
    StreamWriter &operator=(StreamWriter &&) noexcept;
    ~StreamWriter();

    // Error when the bytes cannot be written.
    void write(const QByteArray &bytes);
    void close();

private:
    friend class StorageWriter;
    explicit StreamWriter(std::unique_ptr<StorageWriter::Node> node);
    std::unique_ptr<StorageWriter::Node> node_;
};

} // namespace storage
