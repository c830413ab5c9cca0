#include "platform/storage/CompoundFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <functional>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace storage {

Error::Error(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}

namespace {

void initGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

struct Unref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T> using GRef = std::unique_ptr<T, Unref>;

QString takeErrorText(GError *error)
{
    const QString text = error && error->message ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    return text;
}

// A storage or stream name as the compound file format allows it.
QByteArray checkedName(const QString &name)
{
    if (name.isEmpty() || name.size() > 31 || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')) || name.contains(QLatin1Char('!')))
        throw Error(QStringLiteral("\"%1\" is no valid storage or stream name.").arg(name));
    return name.toUtf8();
}

} // namespace

// ---- the directory, before libgsf sees it

namespace {

// libgsf reads a compound file's directory tree by recursion, one call per entry along every
// sibling and child link, and keeps every entry: a crafted file with a chain of tens of thousands
// of storages overflows the stack. A report has some fifty entries a few levels deep; these
// limits lie far above any real file and far below what hurts.
constexpr quint32 kMaxDirectoryEntries = 4096;
constexpr int kMaxDirectoryDepth = 256;

constexpr quint32 kNoEntry = 0xFFFFFFFF;   // NOSTREAM: no sibling or child
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr qsizetype kHeaderSize = 512;
constexpr qsizetype kHeaderFatSlots = 109; // FAT sector locations the header holds itself
constexpr qsizetype kEntrySize = 128;

quint32 u32At(const QByteArray &bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size())
        return kNoEntry;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// Reads `length` bytes at `offset` of the file (fewer at its end).
using ReadAt = std::function<QByteArray(qint64 offset, qint64 length)>;

class DirectoryCheck {
public:
    DirectoryCheck(qint64 fileSize, ReadAt read) : fileSize_(fileSize), read_(std::move(read)) {}

    // Empty when the directory keeps the limits; else what is wrong with it. A file that is no
    // compound file at all is left to libgsf to refuse.
    QString problem()
    {
        header_ = read_(0, kHeaderSize);
        if (header_.size() < kHeaderSize || !header_.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            return {};
        const quint32 shift = u32At(header_, 0x1E) & 0xFFFF;
        if (shift != 9 && shift != 12)
            return QStringLiteral("its sectors have a size no compound file has");
        sectorSize_ = qint64(1) << shift;
        sectorCount_ = fileSize_ / sectorSize_; // the header takes the first sector's place
        fatSectors_ = u32At(header_, 0x2C);
        nextLocationSector_ = u32At(header_, 0x44);
        if (qint64(fatSectors_) > sectorCount_)
            return QStringLiteral("its allocation table is larger than the file");

        // The directory's sectors, along their chain, counted before anything is kept. A chain
        // that comes back to a sector it passed runs in a loop: refused at once, so the work
        // stays within the file's own sectors whatever the table says.
        std::vector<quint32> chain;
        std::unordered_set<quint32> passed;
        const qint64 perSector = sectorSize_ / kEntrySize;
        for (quint32 sector = u32At(header_, 0x30); sector != kEndOfChain;) {
            if (qint64(sector) >= sectorCount_)
                return QStringLiteral("its directory leaves the file");
            if (!passed.insert(sector).second)
                return QStringLiteral("its directory runs in a loop");
            chain.push_back(sector);
            if (qint64(chain.size()) * perSector > kMaxDirectoryEntries)
                return QStringLiteral("its directory has more than %1 entries").arg(kMaxDirectoryEntries);
            const std::optional<quint32> next = nextSector(sector);
            if (!next)
                return QStringLiteral("its allocation table is damaged");
            sector = *next;
        }
        QByteArray directory;
        for (quint32 sector : chain)
            directory += read_((qint64(sector) + 1) * sectorSize_, sectorSize_);
        return walk(directory);
    }

private:
    // The sector after `sector` in its chain, by the allocation table. Each sector of the table is
    // read once.
    std::optional<quint32> nextSector(quint32 sector)
    {
        const qint64 perSector = sectorSize_ / 4;
        const qint64 index = sector / perSector;
        auto table = fatTable_.find(index);
        if (table == fatTable_.end()) {
            const std::optional<quint32> fatSector = fatSectorAt(index);
            if (!fatSector || qint64(*fatSector) >= sectorCount_)
                return std::nullopt;
            table = fatTable_.emplace(index, read_((qint64(*fatSector) + 1) * sectorSize_, sectorSize_)).first;
        }
        const qsizetype at = qsizetype(sector % perSector) * 4;
        if (at + 4 > table->second.size())
            return std::nullopt;
        return u32At(table->second, at);
    }

    // Where the index-th sector of the allocation table lies: in the header, or in the chain of
    // further location sectors that the header points to. That chain is followed once, as far as
    // an index needs it, and never further than the table's sectors reach.
    std::optional<quint32> fatSectorAt(qint64 index)
    {
        if (index >= qint64(fatSectors_))
            return std::nullopt;
        if (index < kHeaderFatSlots)
            return u32At(header_, 0x4C + index * 4);
        const qint64 perSector = sectorSize_ / 4 - 1; // the last slot links to the next
        while (qint64(fatLocations_.size()) <= index - kHeaderFatSlots) {
            if (qint64(nextLocationSector_) >= sectorCount_)
                return std::nullopt;
            const QByteArray locations = read_((qint64(nextLocationSector_) + 1) * sectorSize_, sectorSize_);
            if (locations.size() != sectorSize_)
                return std::nullopt;
            for (qint64 i = 0; i < perSector; ++i)
                fatLocations_.push_back(u32At(locations, i * 4));
            nextLocationSector_ = u32At(locations, perSector * 4);
        }
        return fatLocations_[size_t(index - kHeaderFatSlots)];
    }

    // Every entry reached once from the root, along sibling and child links, no deeper than the
    // limit.
    QString walk(const QByteArray &directory)
    {
        const qint64 count = directory.size() / kEntrySize;
        if (count == 0)
            return QStringLiteral("its directory is empty");
        std::vector<bool> seen(size_t(count), false);
        std::vector<std::pair<quint32, int>> pending{{0, 0}};
        seen[0] = true;
        while (!pending.empty()) {
            const auto [entry, depth] = pending.back();
            pending.pop_back();
            for (const qsizetype link : {0x44, 0x48, 0x4C}) {
                const quint32 next = u32At(directory, qsizetype(entry) * kEntrySize + link);
                if (next == kNoEntry)
                    continue;
                if (qint64(next) >= count || seen[next])
                    return QStringLiteral("its directory links an entry that is not there or twice");
                if (depth + 1 > kMaxDirectoryDepth)
                    return QStringLiteral("its directory is nested more than %1 deep").arg(kMaxDirectoryDepth);
                seen[next] = true;
                pending.emplace_back(next, depth + 1);
            }
        }
        return {};
    }

    qint64 fileSize_;
    ReadAt read_;
    QByteArray header_;
    qint64 sectorSize_ = 512;
    qint64 sectorCount_ = 0;
    quint32 fatSectors_ = 0;
    std::unordered_map<qint64, QByteArray> fatTable_; // the table's sectors read so far, by index
    std::vector<quint32> fatLocations_;                // table sectors past the header's, in order
    quint32 nextLocationSector_ = kNoEntry;            // the location sector to read next
};

void checkDirectory(qint64 fileSize, const ReadAt &read, const QString &what)
{
    const QString problem = DirectoryCheck(fileSize, read).problem();
    if (!problem.isEmpty())
        throw Error(QStringLiteral("%1 is a damaged compound file: %2.").arg(what, problem));
}

} // namespace

// ---- reading

struct StorageReader::Node {
    std::shared_ptr<Node> parent; // keeps the file open while a sub-storage lives
    QByteArray memory;            // the bytes of a file read from memory (the input borrows them)
    GRef<GsfInput> source;
    GRef<GsfInfile> storage;
    gsf_off_t fileSize = 0;
    QString fileName;
};

namespace {

std::shared_ptr<StorageReader::Node> openRoot(std::shared_ptr<StorageReader::Node> node, const QString &notCompound)
{
    node->fileSize = gsf_input_size(node->source.get());
    GError *error = nullptr;
    node->storage.reset(gsf_infile_msole_new(node->source.get(), &error));
    if (!node->storage) {
        takeErrorText(error);
        throw Error(notCompound);
    }
    return node;
}

// The entry of that name when it is a storage (wantStorage) or a stream; null otherwise.
GRef<GsfInput> childOf(const StorageReader::Node &node, const QString &name, bool wantStorage)
{
    GRef<GsfInput> child(gsf_infile_child_by_name(node.storage.get(), name.toUtf8().constData()));
    if (!child)
        return nullptr;
    const bool isStorage = GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0;
    return isStorage == wantStorage ? std::move(child) : nullptr;
}

} // namespace

StorageReader StorageReader::openFile(const QString &path)
{
    initGsf();
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            checkDirectory(file.size(),
                           [&file](qint64 offset, qint64 length) {
                               return file.seek(offset) ? file.read(length) : QByteArray();
                           },
                           QStringLiteral("The file %1").arg(path));
        }
    }
    auto node = std::make_shared<Node>();
    node->fileName = path;
    GError *error = nullptr;
    node->source.reset(gsf_input_stdio_new(QFile::encodeName(path).constData(), &error));
    if (!node->source) {
        const QString reason = takeErrorText(error);
        if (!QFileInfo::exists(path))
            throw Error(QStringLiteral("The file %1 does not exist.").arg(path));
        throw Error(QStringLiteral("The file %1 cannot be read: %2").arg(path, reason));
    }
    return StorageReader(openRoot(std::move(node), QStringLiteral("The file %1 is no compound file.").arg(path)));
}

StorageReader StorageReader::openMemory(const QByteArray &bytes)
{
    initGsf();
    checkDirectory(bytes.size(), [&bytes](qint64 offset, qint64 length) { return bytes.mid(offset, length); },
                   QStringLiteral("The data"));
    auto node = std::make_shared<Node>();
    node->memory = bytes;
    node->fileName = QStringLiteral("(memory)");
    node->source.reset(gsf_input_memory_new(reinterpret_cast<const guint8 *>(node->memory.constData()),
                                            node->memory.size(), FALSE));
    if (!node->source)
        throw Error(QStringLiteral("The data are no compound file."));
    return StorageReader(openRoot(std::move(node), QStringLiteral("The data are no compound file.")));
}

QStringList StorageReader::entryNames() const
{
    QStringList names;
    const int n = gsf_infile_num_children(node_->storage.get());
    for (int i = 0; i < n; ++i)
        if (const char *name = gsf_infile_name_by_index(node_->storage.get(), i))
            names << QString::fromUtf8(name);
    return names;
}

std::optional<StorageReader> StorageReader::storage(const QString &name) const
{
    GRef<GsfInput> child = childOf(*node_, name, true);
    if (!child)
        return std::nullopt;
    auto sub = std::make_shared<Node>();
    sub->parent = node_;
    sub->fileSize = node_->fileSize;
    sub->fileName = node_->fileName;
    sub->storage.reset(GSF_INFILE(child.release()));
    return StorageReader(std::move(sub));
}

std::optional<QByteArray> StorageReader::stream(const QString &name) const
{
    GRef<GsfInput> child = childOf(*node_, name, false);
    if (!child)
        return std::nullopt;
    const gsf_off_t size = gsf_input_size(child.get());
    // A stream lies within its file: a larger size is a damaged directory, not a reason to
    // allocate what it claims.
    if (size < 0 || size > node_->fileSize)
        throw Error(QStringLiteral("The stream %1 of %2 is damaged.").arg(name, node_->fileName));
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (size > 0 && !gsf_input_read(child.get(), size_t(size), reinterpret_cast<guint8 *>(bytes.data())))
        throw Error(QStringLiteral("The stream %1 of %2 cannot be read.").arg(name, node_->fileName));
    return bytes;
}

// ---- writing

struct CompoundWriter::State {
    GRef<GsfOutput> sink;
    GRef<GsfOutfile> root;
    bool rootTaken = false;
    bool finished = false;
    QString failure; // the first write or close that failed
};

struct StorageWriter::Node {
    std::shared_ptr<CompoundWriter::State> state;
    GRef<GsfOutput> output; // a storage (GsfOutfile) or a stream
    bool root = false;      // the root is closed by CompoundWriter::finish
    bool closed = false;

    void fail(const QString &what)
    {
        if (state->failure.isEmpty())
            state->failure = what;
        throw Error(what);
    }

    void closeQuietly()
    {
        if (closed || root)
            return;
        closed = true;
        if (!gsf_output_close(output.get()) && state->failure.isEmpty())
            state->failure = QStringLiteral("An entry of the compound file could not be completed.");
    }
};

namespace {

// Closing the root writes the directory and closes the sink with it.
bool closeFile(CompoundWriter::State &s)
{
    bool ok = gsf_output_is_closed(GSF_OUTPUT(s.root.get())) || gsf_output_close(GSF_OUTPUT(s.root.get()));
    if (!gsf_output_is_closed(s.sink.get()))
        ok = gsf_output_close(s.sink.get()) && ok;
    return ok;
}

} // namespace

CompoundWriter::CompoundWriter() : s_(std::make_shared<State>())
{
    initGsf();
    s_->sink.reset(gsf_output_memory_new());
    s_->root.reset(gsf_outfile_msole_new(s_->sink.get()));
    if (!s_->root)
        throw Error(QStringLiteral("A compound file cannot be made."));
}

CompoundWriter::~CompoundWriter()
{
    if (!s_->finished)
        closeFile(*s_);
}

StorageWriter CompoundWriter::root()
{
    if (s_->rootTaken || s_->finished)
        throw Error(QStringLiteral("The root storage is taken once, before the file is finished."));
    s_->rootTaken = true;
    auto node = std::make_unique<StorageWriter::Node>();
    node->state = s_;
    node->output.reset(GSF_OUTPUT(g_object_ref(s_->root.get())));
    node->root = true;
    return StorageWriter(std::move(node));
}

QByteArray CompoundWriter::finish()
{
    if (s_->finished)
        throw Error(QStringLiteral("The compound file is finished already."));
    s_->finished = true;
    const bool closed = closeFile(*s_);
    if (!s_->failure.isEmpty())
        throw Error(s_->failure);
    if (!closed)
        throw Error(QStringLiteral("The compound file could not be completed."));
    auto *memory = GSF_OUTPUT_MEMORY(s_->sink.get());
    return QByteArray(reinterpret_cast<const char *>(gsf_output_memory_get_bytes(memory)),
                      qsizetype(gsf_output_size(s_->sink.get())));
}

void CompoundWriter::finishToFile(const QString &path)
{
    const QByteArray bytes = finish();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("The file %1 cannot be created: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString()));
}

StorageWriter::StorageWriter(std::unique_ptr<Node> node) : node_(std::move(node)) {}
StorageWriter::StorageWriter(StorageWriter &&) noexcept = default;
StorageWriter &StorageWriter::operator=(StorageWriter &&o) noexcept
{
    if (node_)
        node_->closeQuietly();
    node_ = std::move(o.node_);
    return *this;
}
StorageWriter::~StorageWriter()
{
    if (node_)
        node_->closeQuietly();
}

namespace {

std::unique_ptr<StorageWriter::Node> newChild(StorageWriter::Node &parent, const QString &name, bool isStorage)
{
    const QByteArray bytes = checkedName(name);
    if (parent.closed || parent.state->finished)
        throw Error(QStringLiteral("The storage is closed: %1 cannot be added.").arg(name));
    auto node = std::make_unique<StorageWriter::Node>();
    node->state = parent.state;
    node->output.reset(gsf_outfile_new_child(GSF_OUTFILE(parent.output.get()), bytes.constData(), isStorage));
    if (!node->output)
        parent.fail(QStringLiteral("%1 cannot be added to the compound file.").arg(name));
    return node;
}

} // namespace

StorageWriter StorageWriter::createStorage(const QString &name)
{
    return StorageWriter(newChild(*node_, name, true));
}

StreamWriter StorageWriter::createStream(const QString &name)
{
    return StreamWriter(newChild(*node_, name, false));
}

void StorageWriter::close()
{
    if (!node_ || node_->closed || node_->root)
        return;
    node_->closed = true;
    if (!gsf_output_close(node_->output.get()))
        node_->fail(QStringLiteral("A storage of the compound file could not be completed."));
}

StreamWriter::StreamWriter(std::unique_ptr<StorageWriter::Node> node) : node_(std::move(node)) {}
StreamWriter::StreamWriter(StreamWriter &&) noexcept = default;
StreamWriter &StreamWriter::operator=(StreamWriter &&o) noexcept
{
    if (node_)
        node_->closeQuietly();
    node_ = std::move(o.node_);
    return *this;
}
StreamWriter::~StreamWriter()
{
    if (node_)
        node_->closeQuietly();
}

void StreamWriter::write(const QByteArray &bytes)
{
    if (!node_ || node_->closed)
        throw Error(QStringLiteral("The stream is closed."));
    if (!bytes.isEmpty()
        && !gsf_output_write(node_->output.get(), size_t(bytes.size()), reinterpret_cast<const guint8 *>(bytes.constData())))
        node_->fail(QStringLiteral("A stream of the compound file could not be written."));
}

void StreamWriter::close()
{
    if (!node_ || node_->closed)
        return;
    node_->closed = true;
    if (!gsf_output_close(node_->output.get()))
        node_->fail(QStringLiteral("A stream of the compound file could not be completed."));
}

} // namespace storage
