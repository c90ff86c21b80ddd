/*
 * Loads the localized texts against a recorded host that plays the translation service, and checks
 * both what is asked and what is stored. A load sends one bulk request for the listed keys, then
 * one request for each row that the bulk reply did not answer. The fixture joins a recorder, an
 * initialized message manager and a table that sends through it; replies must be registered before
 * load, as load sends its requests at once. requestedKeys reads a sent request back into keys and
 * replyWith builds an answer, so tests can compare keys and texts rather than raw XML.
 */
#include "core/localization/localized_string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/messaging/process_message_manager.h"
#include "tools/host/host_recorder.h"
#include "utilities/logging/log_routing.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

using host::SentMessage;
using kelvo::IXMLDOMElementPtr;
using kelvo::XMLParser;

// The payload test spells this path out again in its expected text, so the two must change
// together.
constexpr const wchar_t* kDictionary = L"/opt/velmora/resource/Dictionary";

// The keys a "LocalizeData" request asks for, in order.
std::vector<std::wstring> requestedKeys(const SentMessage& request) {
    XMLParser document;
    std::vector<std::wstring> keys;
    if (!document.initWithXMLString(request.payload)) {
        return keys;
    }
    std::int32_t count = 0;
    const auto list = document.getNodeListForXQuery(L"/localize/localizeData/data", &count);
    for (std::int32_t i = 0; i < count; ++i) {
        // The strings start empty for each element, so a failed read cannot repeat the key of the
        // element before.
        std::wstring key;
        std::wstring xml;
        // Each element is written out and parsed as a document of its own, which makes data the
        // root and lets the query /data find it.
        XMLParser item;
        static_cast<void>(
            document.getXMLStringOfNode(document.getNodeAtIndexFromNodeList(list, i), xml));
        static_cast<void>(item.initWithXMLString(xml));
        static_cast<void>(item.stringValueForXQuery(L"/data", key));
        keys.push_back(key);
    }
    return keys;
}

// A reply document with one `data` element per (toLocalize, text) pair; a null key leaves the
// attribute out.
std::wstring replyWith(const std::vector<std::pair<const wchar_t*, std::wstring>>& entries) {
    XMLParser document;
    static_cast<void>(document.initWithXMLString(L"<localizedData/>"));
    IXMLDOMElementPtr root;
    static_cast<void>(document.getRootNode(root));
    for (const auto& [key, text] : entries) {
        IXMLDOMElementPtr data;
        // root is the parent, and data receives the new element, which the attribute is then added
        // to.
        static_cast<void>(document.addTextChildToNodeAndGet(L"data", text, root, data));
        if (key != nullptr) {
            static_cast<void>(document.addAttributeToNode(data, L"toLocalize", key));
        }
    }
    std::wstring xml;
    static_cast<void>(document.getXMLString(xml));
    return xml;
}

// A translation service that answers every key with "T:" and the key's name part.
std::wstring translate(const std::wstring& key) {
    // The key $$$/Velmora/WhatNew=What's New? becomes T:$$$/Velmora/WhatNew. A key without an
    // equals sign, such as ({0}), is kept whole, because find gives npos and substr then takes
    // everything.
    return L"T:" + key.substr(0, key.find(L'='));
}

class LocalizedStringTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        manager.initialize(
            L"<CommandLineArguments><appletID>Velmora_BL</appletID>"
            L"<appletVersion>1.0</appletVersion></CommandLineArguments>",
            host.hostInterface());
    }
    // initialize puts the host's log function in a global, which must not outlast the recorder.
    void TearDown() override { kelvo::g_logCallback = nullptr; }

    void answerEveryKey() {
        host.respondWith(L"LocManager_CoreExt", L"LocalizeData", [](const SentMessage& request) {
            std::vector<std::wstring> keys = requestedKeys(request);
            std::vector<std::pair<const wchar_t*, std::wstring>> entries;
            for (const std::wstring& key : keys) {
                // The entries hold pointers into keys, so keys must stay alive and unchanged until
                // replyWith returns; looping by reference matters too, as a copied key would leave
                // a dangling pointer.
                entries.emplace_back(key.c_str(), translate(key));
            }
            return std::optional<std::wstring>(replyWith(entries));
        });
    }

    std::vector<SentMessage> requests() const { return host.sentMessagesNamed(L"LocalizeData"); }

    // Order matters: table refers to manager and manager uses host, so destruction in reverse
    // order takes the user before what it uses.
    host::HostRecorder host;
    ProcessMessageManager manager;
    LocalizedStringTable table{manager};
};

// 169 Velmora keys, 61 Tray keys and the bare ({0}) make up the 231 rows, so no row falls outside
// the three groups. Of the 177 rows in the bulk request 176 are distinct: one key is listed twice.
TEST(LocalizedStringKeys, ListHasItsCountsAndOrder) {
    const auto& rows = LocalizedStringTable::keyRows();
    ASSERT_EQ(rows.size(), 231u);
    std::size_t velmora = 0, tray = 0, bare = 0, bulk = 0;
    std::set<std::wstring> distinctBulk;
    for (const auto& row : rows) {
        const std::wstring key = row.key;
        velmora += key.starts_with(L"$$$/Velmora/");
        tray += key.starts_with(L"$$$/Tray/");
        bare += key == L"({0})";
        if (row.inBulkRequest) {
            ++bulk;
            distinctBulk.insert(key);
        }
    }
    EXPECT_EQ(velmora, 169u);
    EXPECT_EQ(tray, 61u);
    EXPECT_EQ(bare, 1u);
    EXPECT_EQ(bulk, 177u);
    EXPECT_EQ(distinctBulk.size(), 176u);
    EXPECT_EQ(std::wstring(rows.front().key),
              L"$$$/Velmora/PALLIX_INVITES_MULTIPLE_TITLE=New Invitations on Pallix");
    EXPECT_EQ(std::wstring(rows.back().key), L"$$$/Velmora/ReadLessText=- Show Less");
}

TEST(LocalizedStringKeys, NamesReachTheirRows) {
    const auto& rows = LocalizedStringTable::keyRows();
    // Both enums index the same table, so one generic lambda serves them; FontsAdded exists in
    // each and has to reach a different row.
    const auto key = [&](auto text) {
        return std::wstring(rows[static_cast<std::size_t>(text)].key);
    };
    EXPECT_EQ(key(VelmoraText::APP_UPDATES_AVAILABLE_MULTIPLE),
              L"$$$/Velmora/APP_UPDATES_AVAILABLE_MULTIPLE=You have {0} App updates available");
    EXPECT_EQ(key(TrayText::FontsAdded), L"$$$/Tray/FontsAdded=The font {0} was activated");
    EXPECT_EQ(key(VelmoraText::CountInParentheses), L"({0})");
    EXPECT_EQ(key(VelmoraText::Quotes), L"$$$/Velmora/Quotes=\"{0}\"");
    EXPECT_TRUE(key(VelmoraText::FontsAdded).starts_with(L"$$$/Velmora/FontsAdded="));
}

TEST_F(LocalizedStringTableTest, RequestDocumentCarriesThePathAndEscapedKeys) {
    static_cast<void>(table.load(kDictionary));
    const auto sent = requests();
    ASSERT_FALSE(sent.empty());
    const SentMessage& bulk = sent.front();
    EXPECT_EQ(bulk.targetKind, L"Applet");
    EXPECT_EQ(bulk.targetId, L"LocManager_CoreExt");
    EXPECT_EQ(bulk.targetVersion, L"1.0");
    EXPECT_EQ(bulk.senderId, L"Velmora_BL");
    EXPECT_EQ(bulk.flags[0], 0);
    EXPECT_TRUE(bulk.payload.starts_with(
        L"<localize><appletID>Velmora_BL</appletID><appletVersion>1.0</appletVersion>"
        L"<path>/opt/velmora/resource/Dictionary</path><localizeData><data>"
        L"$$$/Velmora/PALLIX_INVITES_MULTIPLE_TITLE=New Invitations on Pallix</data>"));
    EXPECT_TRUE(bulk.payload.ends_with(L"</data></localizeData></localize>"));
    // Markup and ampersands inside a key have to arrive escaped, or the request would not parse as
    // XML.
    EXPECT_NE(bulk.payload.find(L"&lt;br/&gt;"), std::wstring::npos);
    EXPECT_NE(bulk.payload.find(L"&amp;"), std::wstring::npos);
    // Without a reply nothing is cached, so the single-key requests start with the first row.
    EXPECT_EQ(requestedKeys(sent[1]),
              std::vector<std::wstring>{LocalizedStringTable::keyRows().front().key});
}

// The bulk reply covers 177 rows, leaving 231 - 177 = 54 to be asked for singly, in row order.
TEST_F(LocalizedStringTableTest, CompleteBulkReplyLeavesOneRequestPerUnlistedKey) {
    answerEveryKey();
    static_cast<void>(table.load(kDictionary));
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u + 54u);
    const auto& rows = LocalizedStringTable::keyRows();
    EXPECT_EQ(requestedKeys(sent[0]).size(), 177u);
    std::vector<std::wstring> unlisted;
    for (const auto& row : rows) {
        if (!row.inBulkRequest) {
            unlisted.push_back(row.key);
        }
    }
    std::vector<std::wstring> asked;
    for (std::size_t i = 1; i < sent.size(); ++i) {
        const auto keys = requestedKeys(sent[i]);
        ASSERT_EQ(keys.size(), 1u);
        asked.push_back(keys[0]);
    }
    EXPECT_EQ(asked, unlisted);
    EXPECT_EQ(table.get(VelmoraText::TAB_DISPLAY_NAME), L"T:$$$/Velmora/TAB_DISPLAY_NAME");
    EXPECT_EQ(table.get(TrayText::FontsAdded), L"T:$$$/Tray/FontsAdded");
    EXPECT_EQ(table.get(VelmoraText::CountInParentheses), L"T:({0})");
    EXPECT_EQ(table.get(VelmoraText::ReadLessText), L"T:$$$/Velmora/ReadLessText");
}

// load reports success even when nothing answers: one bulk request and 231 single ones go out, 232
// in all, and each text stays empty.
TEST_F(LocalizedStringTableTest, NoServiceSends232RequestsAndLeavesEveryTextEmpty) {
    EXPECT_TRUE(table.load(kDictionary));
    EXPECT_EQ(requests().size(), 232u);
    for (std::size_t row = 0; row < LocalizedStringTable::kTextCount; ++row) {
        EXPECT_EQ(table.textAt(row), L"") << LocalizedStringTable::keyRows()[row].key;
    }
}

TEST_F(LocalizedStringTableTest, BulkReplyCasesFillTheCacheAsTheyCome) {
    const std::wstring home = L"$$$/Velmora/TAB_DISPLAY_NAME=Home";
    const std::wstring skip = L"$$$/Velmora/Skip_Step=skip step";
    const std::wstring guide = L"$$$/Velmora/QuickStartGuide=QUICK START GUIDE";
    host.respondWith(L"LocManager_CoreExt", L"LocalizeData", [&](const SentMessage& request) {
        if (requestedKeys(request).size() > 1) {
            // An element without a key is passed over, the later of two texts for one key wins,
            // and an empty text still counts as an answer, so Skip_Step is not asked for again.
            return std::optional<std::wstring>(replyWith({
                {nullptr, L"orphan"},
                {home.c_str(), L"Start"},
                {home.c_str(), L"Accueil"},
                {skip.c_str(), L""},
            }));
        }
        // Single-key replies answer some other key; their text is still taken.
        return std::optional<std::wstring>(replyWith({{guide.c_str(), L"single"}}));
    });
    static_cast<void>(table.load(kDictionary));
    EXPECT_EQ(table.get(VelmoraText::TAB_DISPLAY_NAME), L"Accueil");
    EXPECT_EQ(table.get(VelmoraText::Skip_Step), L"");
    EXPECT_EQ(table.get(VelmoraText::ActivityStream), L"single");
    // Two keys came from the cache: 231 texts, 2 cached, plus the bulk request.
    EXPECT_EQ(requests().size(), 1u + 229u);
    for (const auto& request : requests()) {
        const auto keys = requestedKeys(request);
        EXPECT_TRUE(keys.size() > 1 || (keys[0] != home && keys[0] != skip));
    }
}

// Two rows share one key, so whichever way the texts are fetched both rows must end up equal, and
// the enum name may stand for either.
TEST_F(LocalizedStringTableTest, BothWhatNewTextsHoldTheSameValue) {
    const auto& rows = LocalizedStringTable::keyRows();
    std::vector<std::size_t> whatNewRows;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (std::wstring(rows[row].key) == L"$$$/Velmora/WhatNew=What's New?") {
            whatNewRows.push_back(row);
        }
    }
    ASSERT_EQ(whatNewRows.size(), 2u);
    // Answered by the bulk reply, and then by single-key requests alone.
    answerEveryKey();
    static_cast<void>(table.load(kDictionary));
    EXPECT_EQ(table.textAt(whatNewRows[0]), L"T:$$$/Velmora/WhatNew");
    EXPECT_EQ(table.textAt(whatNewRows[1]), table.textAt(whatNewRows[0]));

    host.respondWith(L"LocManager_CoreExt", L"LocalizeData", [](const SentMessage& request) {
        const auto keys = requestedKeys(request);
        // Leaving the bulk request unanswered keeps the cache empty, so the two rows are each
        // asked for alone.
        if (keys.size() != 1) {
            return std::optional<std::wstring>();
        }
        return std::optional<std::wstring>(replyWith({{keys[0].c_str(), translate(keys[0])}}));
    });
    LocalizedStringTable singles{manager};
    static_cast<void>(singles.load(kDictionary));
    EXPECT_EQ(singles.textAt(whatNewRows[0]), L"T:$$$/Velmora/WhatNew");
    EXPECT_EQ(singles.textAt(whatNewRows[1]), singles.textAt(whatNewRows[0]));
    EXPECT_EQ(singles.get(VelmoraText::WhatNew), singles.textAt(whatNewRows[0]));
}

// The same broken reply goes to the bulk request too, so nothing is cached and all 231 rows are
// asked for singly: 1 + 231 = 232.
TEST_F(LocalizedStringTableTest, UnparsableSingleReplyGivesEmptyText) {
    host.respond(L"LocManager_CoreExt", L"LocalizeData", L"<localizedData><data>");
    static_cast<void>(table.load(kDictionary));
    EXPECT_EQ(table.get(VelmoraText::TAB_DISPLAY_NAME), L"");
    EXPECT_EQ(requests().size(), 232u);
}

}  // namespace
}  // namespace velmora
