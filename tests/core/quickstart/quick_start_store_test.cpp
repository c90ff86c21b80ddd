/*
 * Checks how the store loads, writes and forgets its quick-start values, with a recorded host in
 * place of the real preferences service. The fixture answers GetValue from a map that each test
 * fills, and accepts SetValue with a fixed reply. A call on the store therefore becomes recorded
 * messages, whose XML payloads the tests read back to check keys, defaults and written values.
 * Results on the store's side are read through snapshot(). The map is consulted when a request
 * arrives, so a test must fill it before the call that loads.
 */
#include "core/quickstart/quick_start_store.h"

#include <gtest/gtest.h>

#include <map>

#include "core/clients/client_identity.h"
#include "core/clients/preferences_client.h"
#include "tools/host/host_recorder.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

using host::SentMessage;

// Reads one element below /z3prefs from a request's payload. A payload that does not parse gives
// an empty string, so a comparison with a non-empty expectation fails instead of passing by
// accident.
std::wstring field(const SentMessage& request, const wchar_t* name) {
    kelvo::XMLParser document;
    std::wstring value;
    if (document.initWithXMLString(request.payload)) {
        static_cast<void>(document.stringValueForXQuery(std::wstring(L"/z3prefs/") + name, value));
    }
    return value;
}

class QuickStartStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ClientIdentity identity;
        identity.senderId = L"Velmora_BL";
        identity.senderVersion = L"1.0";
        identity.targetId = L"Z3Prefs_CoreExt";
        identity.targetVersion = L"1.0";
        identity.nameSpace = L"com.tolvane.tqdx.home";
        // The client is given the table's address, so the table is a member declared before the
        // store: members are destroyed in reverse order, and the store goes first.
        table = KeptHostTable::fromHost(*host.hostInterface());
        store.setPreferences(std::make_unique<PreferencesClient>(&table, identity));
        // A key missing from the map is answered with the text "Failure", which is a reply, unlike
        // the std::nullopt that stands for an absent service.
        host.respondWith(L"Z3Prefs_CoreExt", L"GetValue", [this](const SentMessage& request) {
            const auto found = values.find(field(request, L"key"));
            return std::optional<std::wstring>(found != values.end() ? found->second : L"Failure");
        });
        host.respond(L"Z3Prefs_CoreExt", L"SetValue", L"Success");
    }

    // The keys in the order they were requested, which lets a test check order as well as number.
    std::vector<std::wstring> keysAsked() const {
        std::vector<std::wstring> keys;
        for (const auto& request : host.sentMessagesNamed(L"GetValue")) {
            keys.push_back(field(request, L"key"));
        }
        return keys;
    }

    host::HostRecorder host;
    KeptHostTable table;
    std::map<std::wstring, std::wstring> values;
    QuickStartStore store;
};

TEST_F(QuickStartStoreTest, LoadAsksSixKeysInOrderWithCurrentValuesAsDefaults) {
    values = {{L"GettingStartedAddFile", L"1"}, {L"IgnoredUpdates", L"ctx1"}};
    EXPECT_TRUE(store.load());
    EXPECT_EQ(keysAsked(),
              (std::vector<std::wstring>{L"GettingStartedDownloadUpdate", L"GettingStartedAddFile",
                                         L"GettingStartedAddFont", L"GettingStartedLinkPallix",
                                         L"NotificationsExist", L"IgnoredUpdates"}));
    const QuickStartState state = store.snapshot();
    EXPECT_EQ(state.GettingStartedAddFile, L"1");
    EXPECT_EQ(state.GettingStartedDownloadUpdate, L"0");
    EXPECT_TRUE(state.isIgnoredUpdate(L"ctx1"));

    // Drops the first load's six requests, so that the indexes below count from the second load.
    host.clearRecords();
    static_cast<void>(store.load());
    const auto requests = host.sentMessagesNamed(L"GetValue");
    ASSERT_EQ(requests.size(), 6u);
    // The first load turned the value from "0" to "1", and the second request offers that "1" as
    // its default.
    EXPECT_EQ(field(requests[1], L"default"), L"1");
    EXPECT_EQ(field(requests[5], L"default"), L"ctx1");
}

// The map stays empty here, so each key is answered with "Failure" and the initial "0" values
// survive.
TEST_F(QuickStartStoreTest, FailureRepliesKeepEveryValue) {
    static_cast<void>(store.load());
    const QuickStartState state = store.snapshot();
    EXPECT_EQ(state.GettingStartedDownloadUpdate, L"0");
    EXPECT_EQ(state.NotificationsExist, L"0");
    EXPECT_TRUE(state.ignoredUpdates.empty());
}

// With no reply at all the value becomes empty, not the "0" that a "Failure" reply would leave.
TEST_F(QuickStartStoreTest, AbsentServiceEmptiesTheValues) {
    host.respondWith(L"Z3Prefs_CoreExt", L"GetValue",
                     [](const SentMessage&) { return std::nullopt; });
    static_cast<void>(store.load());
    EXPECT_EQ(store.snapshot().GettingStartedAddFont, L"");
}

// Empty pieces count unless the whole list is empty: ",a,,b" splits into "", "a", "", "b", and the
// set keeps three of them. The list text itself is stored unchanged, duplicates included.
TEST(QuickStartState, IgnoredUpdatesSplitAtEveryComma) {
    struct Case {
        std::wstring list;
        std::set<std::wstring> pieces;
    };
    const Case cases[] = {
        {L"", {}},
        {L"a", {L"a"}},
        {L"a,b,a", {L"a", L"b"}},
        {L"a,", {L"a", L""}},
        {L",a,,b", {L"", L"a", L"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        QuickStartState state;
        state.setIgnoredUpdatesList(c.list);
        EXPECT_EQ(state.ignoredUpdatesList, c.list);
        EXPECT_EQ(state.ignoredUpdates, c.pieces);
    }
    QuickStartState state;
    // The trailing comma adds an empty piece, so an empty context counts as ignored. The match is
    // case-sensitive, so "ctx" does not find "Ctx".
    state.setIgnoredUpdatesList(L"Ctx,");
    EXPECT_TRUE(state.isIgnoredUpdate(L""));
    EXPECT_FALSE(state.isIgnoredUpdate(L"ctx"));
}

// A stored "2" blocks the write for Durnell_BL yet still returns true, while NotificationsExist is
// written over the same "2". An unknown name, or one in the wrong case, returns false and writes
// nothing.
TEST_F(QuickStartStoreTest, UpdateWritesTheValueUnlessTheStepIsFinal) {
    struct Case {
        std::wstring name;
        std::wstring stored;  // value the preferences hold for the row's key
        bool result;
        bool written;
    };
    const Case cases[] = {
        {L"Durnell_BL", L"0", true, true},         {L"Durnell_BL", L"2", true, false},
        {L"NotificationsExist", L"2", true, true}, {L"durnell_bl", L"0", false, false},
        {L"Unknown", L"0", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + L" " + c.stored);
        host.clearRecords();
        values = {{L"GettingStartedDownloadUpdate", c.stored}, {L"NotificationsExist", c.stored}};
        EXPECT_EQ(store.updateValue(c.name, L"1"), c.result);
        // Holds for the refused names too: each update reloads all six values first.
        EXPECT_EQ(host.sentMessagesNamed(L"GetValue").size(), 6u);
        const auto writes = host.sentMessagesNamed(L"SetValue");
        // Fatal on mismatch, because writes[0] is read below.
        ASSERT_EQ(writes.size(), c.written ? 1u : 0u);
        if (c.written) {
            EXPECT_EQ(field(writes[0], L"value"), L"1");
            EXPECT_EQ(field(writes[0], L"persist"), L"true");
        }
    }
}

TEST_F(QuickStartStoreTest, UpdateOfIgnoredUpdatesReplacesTheSet) {
    values = {{L"IgnoredUpdates", L"old"}};
    EXPECT_TRUE(store.updateValue(L"IgnoredUpdates", L"old,new"));
    const auto writes = host.sentMessagesNamed(L"SetValue");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(field(writes[0], L"key"), L"IgnoredUpdates");
    EXPECT_EQ(field(writes[0], L"value"), L"old,new");
    // The new set is visible without another load.
    EXPECT_TRUE(store.snapshot().isIgnoredUpdate(L"new"));
}

TEST_F(QuickStartStoreTest, ResetForgetsTheLoadedState) {
    values = {{L"GettingStartedAddFile", L"1"}, {L"IgnoredUpdates", L"ctx"}};
    static_cast<void>(store.load());
    store.reset();
    // The preferences still hold "1", so the "0" shows that snapshot() does not ask them again.
    EXPECT_EQ(store.snapshot().GettingStartedAddFile, L"0");
    EXPECT_FALSE(store.snapshot().isIgnoredUpdate(L"ctx"));
    EXPECT_TRUE(store.hasPreferences());
}

}  // namespace
}  // namespace velmora
