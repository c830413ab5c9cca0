#include "reportcontrol/grid/model/TableCell.h"

#include <mutex>
#include <new>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace vorlyn {

// Out of line so that the hyperlink type need not be complete where cells are used.
TableCell::~TableCell() = default;

static_assert(alignof(TableCell) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "a slab's cells must be aligned as new aligns");

namespace {

// The slabs of tables that are gone, kept up to a bound for the next table: a listing loaded again
// reuses memory already mapped instead of faulting tens of megabytes in afresh, which costs a load
// at the grid's full height more than writing its records. The bound holds such a listing of seven
// columns beside the ruler. Never destroyed, so that a table outliving the program's statics can
// still hand its slabs back.
struct SlabCache {
    static constexpr size_t kMaxSlabs = 2048; // about 110 MB of cells

    std::mutex mutex;
    std::vector<std::unique_ptr<std::byte[]>> slabs;
};

SlabCache &slabCache()
{
    static SlabCache *cache = new SlabCache;
    return *cache;
}

} // namespace

CellPool::~CellPool()
{
    cacheSlabs();
}

CellPool::Emptying::~Emptying()
{
    pool_.emptying_ = false;
    pool_.free_.clear();
    pool_.cacheSlabs();
}

void CellPool::cacheSlabs()
{
    SlabCache &cache = slabCache();
    std::lock_guard lock(cache.mutex);
    for (auto &slab : slabs_) {
        if (cache.slabs.size() >= SlabCache::kMaxSlabs) {
            // Freed as it came, whatever the cells marked unusable in it.
            ASAN_UNPOISON_MEMORY_REGION(slab.get(), kSlabCells * sizeof(TableCell));
            continue;
        }
        // Under the address sanitizer a cached slab stays unusable until a table takes it.
        ASAN_POISON_MEMORY_REGION(slab.get(), kSlabCells * sizeof(TableCell));
        cache.slabs.push_back(std::move(slab));
    }
    slabs_.clear();
    usedInLast_ = kSlabCells;
}

TableCell *CellPool::make()
{
    void *place;
    if (!free_.empty()) {
        place = free_.back();
        free_.pop_back();
    } else {
        if (usedInLast_ == kSlabCells) {
            slabs_.push_back(takeSlab());
            usedInLast_ = 0;
        }
        place = slabs_.back().get() + usedInLast_++ * sizeof(TableCell);
    }
    ASAN_UNPOISON_MEMORY_REGION(place, sizeof(TableCell));
    return new (place) TableCell;
}

std::unique_ptr<std::byte[]> CellPool::takeSlab()
{
    SlabCache &cache = slabCache();
    {
        std::lock_guard lock(cache.mutex);
        if (!cache.slabs.empty()) {
            std::unique_ptr<std::byte[]> slab = std::move(cache.slabs.back());
            cache.slabs.pop_back();
            ASAN_UNPOISON_MEMORY_REGION(slab.get(), kSlabCells * sizeof(TableCell));
            return slab;
        }
    }
    return std::make_unique_for_overwrite<std::byte[]>(kSlabCells * sizeof(TableCell));
}

void CellPool::Release::operator()(TableCell *cell) const noexcept
{
    cell->~TableCell();
    // A cell used after it was freed is caught by the address sanitizer as with the heap's own.
    ASAN_POISON_MEMORY_REGION(cell, sizeof(TableCell));
    if (!pool->emptying_)
        pool->free_.push_back(cell);
}

} // namespace vorlyn
