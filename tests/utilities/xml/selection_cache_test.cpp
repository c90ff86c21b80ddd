/*
 * Looks path texts up in a cache of compiled queries and judges each answer by the pointer
 * returned, the number of entries held and the elements the query selects in a small fixed
 * document. The fixture gives each test a fresh cache, so expected sizes count up from zero.
 * Further tests cover a compile that throws, the upper bound on entries, and the separate cache
 * each thread gets.
 */
#include "utilities/xml/internal/selection_cache.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>

#include <pugixml.hpp>

#include "tests/support/engine_out_of_memory.h"

namespace kelvo::detail {
namespace {

using testing_support::EngineOutOfMemory;

// The names of the elements `compiled` selects in `document`, in document order.
std::string selectedNames(const pugi::xpath_query& compiled, const pugi::xml_document& document) {
    // pugixml does not promise document order for an evaluated set, so it is sorted before the
    // names are joined.
    pugi::xpath_node_set matches = compiled.evaluate_node_set(document);
    matches.sort();
    std::string names;
    for (const pugi::xpath_node& match : matches) {
        names += match.node().name();
    }
    return names;
}

class SelectionCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(document.load_string("<a><b><c/></b><c/><b/></a>")); }

    pugi::xml_document document;
    SelectionCache cache;
};

TEST_F(SelectionCacheTest, EachTextIsCompiledOnceAndRefusalsAreRemembered) {
    const struct {
        std::wstring query;
        const char* selected;  // null: the translator refuses the query
    } cases[] = {
        {L"/a/b", "bb"},    {L"//c", "cc"},      {L"/a/b[1]", "b"},
        {L"a/b[0]/c", "c"}, {L"/a/@x", nullptr}, {L"/*", nullptr},
    };
    // Goes up by one per case, refused or not, so a refusal has to take an entry of its own.
    std::size_t size = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const pugi::xpath_query* first = cache.find(c.query);
        EXPECT_EQ(cache.size(), ++size);
        // For a refused text both answers are null and would match anyway; there it is the
        // unchanged size below that shows the second lookup added nothing.
        EXPECT_EQ(cache.find(c.query), first);
        EXPECT_EQ(cache.size(), size);
        if (c.selected == nullptr) {
            EXPECT_EQ(first, nullptr);
        } else {
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(selectedNames(*first, document), c.selected);
        }
    }
}

TEST_F(SelectionCacheTest, CompileThatRunsOutOfMemoryIsNotRemembered) {
    {
        // Lives only to the end of this inner block, so the text that throws here can compile
        // after it.
        const EngineOutOfMemory outOfMemory;
        EXPECT_THROW(cache.find(L"/a/b"), std::bad_alloc);
        EXPECT_EQ(cache.size(), 0u);
        // A refusal needs no engine memory and is remembered all the same.
        EXPECT_EQ(cache.find(L"/a/@x"), nullptr);
        EXPECT_EQ(cache.size(), 1u);
    }
    const pugi::xpath_query* compiled = cache.find(L"/a/b");
    ASSERT_NE(compiled, nullptr);
    EXPECT_EQ(selectedNames(*compiled, document), "bb");
    // One entry is the refusal kept from the block above, the other the path compiled after it.
    EXPECT_EQ(cache.size(), 2u);
}

TEST_F(SelectionCacheTest, TextsBuiltFromCountsNeverGrowItPastItsCapacity) {
    // Three times as many distinct texts as the cache may hold, so it has to drop entries along
    // the way.
    for (std::size_t i = 0; i < 3 * SelectionCache::kCapacity; ++i) {
        const std::wstring query = L"/a/b[" + std::to_wstring(i) + L"]/c";
        const pugi::xpath_query* compiled = cache.find(query);
        ASSERT_NE(compiled, nullptr) << i;
        // Indexes count from zero: b[0] is the b holding a c, b[1] is the empty one, and from 2 on
        // there is no such b. Those texts still compile and merely select nothing.
        EXPECT_EQ(selectedNames(*compiled, document), i == 0 ? "c" : "") << i;
        ASSERT_LE(cache.size(), SelectionCache::kCapacity) << i;
        // A fixed text asked for in between is answered right whether or not it was forgotten.
        ASSERT_NE(cache.find(L"//c"), nullptr) << i;
        EXPECT_EQ(selectedNames(*cache.find(L"//c"), document), "cc") << i;
        ASSERT_LE(cache.size(), SelectionCache::kCapacity) << i;
    }
}

TEST(ThreadSelectionCache, EachThreadHasItsOwn) {
    SelectionCache* mine = threadSelectionCache();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(threadSelectionCache(), mine);
    ASSERT_NE(mine->find(L"/a/b"), nullptr);
    // Takes only the address of the first cache, to compare with. That cache stays alive until the
    // join, so a different address means a different object.
    std::thread([mine] {
        SelectionCache* other = threadSelectionCache();
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, mine);
        EXPECT_EQ(threadSelectionCache(), other);
        // The calling thread has already filled its own cache, so zero here shows that no entries
        // are shared.
        EXPECT_EQ(other->size(), 0u);
        // Left filled: the thread's end frees it.
        EXPECT_NE(other->find(L"/a/b"), nullptr);
    }).join();
    EXPECT_EQ(threadSelectionCache(), mine);
}

}  // namespace
}  // namespace kelvo::detail
