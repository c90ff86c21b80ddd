/*
 * Checks a PreferencesClient in two halves. The first sends get, set and path requests to the
 * recording host and compares the documents, the flags and the way replies become results, also
 * with two threads on one client. The second has the service name a file in a temporary folder and
 * checks what loadLocalConfig makes of it: namespaces, host redirections and the file's text.
 * There serveConfig has to run before loadLocalConfig, since the load asks the service for the
 * path and then reads the file.
 */
#include "core/clients/preferences_client.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/logging/applet_log.h"
#include "tests/core/clients/client_test_host.h"
#include "tests/support/temporary_folder.h"

namespace velmora {
namespace {

using testing_clients::appletIdentity;
using testing_clients::ClientTest;
using testing_clients::Flags;

class PreferencesClientTest : public ClientTest {
  protected:
    // For requests to the preferences service flag0 is 0 and flag1 is 1, whether they read or
    // write.
    void expectPreferencesRequest(const host::SentMessage& message, const std::wstring& name) {
        expectFromApplet(message);
        EXPECT_EQ(message.targetKind, L"Applet");
        EXPECT_EQ(message.targetId, L"Z3Prefs_CoreExt");
        EXPECT_EQ(message.targetVersion, L"1.0");
        EXPECT_EQ(message.targetInstanceId, L"");
        EXPECT_EQ(message.name, name);
        EXPECT_EQ(message.flags, (Flags{0, 1, 0, 0, 0, 0}));
    }

    PreferencesClient client{&table, appletIdentity()};
};

TEST_F(PreferencesClientTest, GetValueSendsKeyDefaultAndNamespaceAndHandsBackTheReply) {
    recorder.respond(L"Z3Prefs_CoreExt", L"GetValue", L"Failure");
    std::wstring value = L"old";
    // getValue does not interpret the reply, so the word "Failure" comes back as the value and the
    // result is still true.
    EXPECT_TRUE(client.getValue(L"k", L"1", value));
    EXPECT_EQ(value, L"Failure");
    const host::SentMessage sent = onlySent();
    expectPreferencesRequest(sent, L"GetValue");
    EXPECT_EQ(sent.payload,
              L"<z3prefs><appID>com.tolvane.tqdx.home</appID><key>k</key><default>1</default>"
              L"<encrypted>false</encrypted></z3prefs>");
}

// Each request is made once per key and default, and is the same each time it is sent.
TEST_F(PreferencesClientTest, RepeatedGetValuesSendTheSameRequestPerKeyAndDefault) {
    std::wstring value;
    // The key k is asked with two defaults in turn. A cache that looked at the key alone would
    // send the default 1 again in the second request, where 0 is expected.
    const std::pair<const wchar_t*, const wchar_t*> asked[] = {
        {L"k", L"1"}, {L"k", L"0"}, {L"k", L"1"}, {L"other", L"1"}, {L"k", L"0"}};
    for (const auto& [key, fallback] : asked) {
        EXPECT_TRUE(client.getValue(key, fallback, value));
    }
    const std::vector<host::SentMessage> sent = recorder.sentMessages();
    ASSERT_EQ(sent.size(), std::size(asked));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].payload,
                  std::wstring(L"<z3prefs><appID>com.tolvane.tqdx.home</appID><key>") +
                      asked[i].first + L"</key><default>" + asked[i].second +
                      L"</default><encrypted>false</encrypted></z3prefs>");
    }
}

// The worker and the host thread ask one client at once; each cached request is sent whole while
// the other thread adds its own.
TEST_F(PreferencesClientTest, GetValuesFromTwoThreadsAtOnceSendTheirOwnRequests) {
    constexpr int kRounds = 200;
    auto ask = [this](const std::wstring& prefix) {
        // Local to the call, so each thread has its own reply string and the client is what they
        // share.
        std::wstring value;
        for (int i = 0; i < kRounds; ++i) {
            // The keys repeat every 20 rounds, so in 200 rounds a thread adds 20 requests to the
            // cache and sends each of them again nine times. The prefix keeps the two threads'
            // keys apart, which makes 40 entries in all.
            EXPECT_TRUE(client.getValue(prefix + std::to_wstring(i % 20), L"1", value));
        }
    };
    std::thread other(ask, L"worker");
    ask(L"host");
    // Joined before the records are read, so that all 400 sends are in and the thread no longer
    // uses the fixture.
    other.join();
    const std::vector<host::SentMessage> sent = recorder.sentMessages();
    ASSERT_EQ(sent.size(), 2u * kRounds);
    for (const host::SentMessage& message : sent) {
        const std::size_t open = message.payload.find(L"<key>");
        const std::size_t close = message.payload.find(L"</key>");
        // Both tags are asserted because the offsets below would be meaningless if computed from
        // npos.
        ASSERT_NE(open, std::wstring::npos);
        ASSERT_NE(close, std::wstring::npos);
        // 5 is the length of the opening key tag, so the substring starts at the key's first
        // character and ends just before the closing tag.
        const std::wstring key = message.payload.substr(open + 5, close - open - 5);
        // The threads' sends interleave in no fixed order, so each message is checked against the
        // key it carries itself. A payload pieced together from two requests would differ from the
        // document rebuilt here.
        EXPECT_EQ(message.payload, L"<z3prefs><appID>com.tolvane.tqdx.home</appID><key>" + key +
                                       L"</key><default>1</default><encrypted>false</encrypted>"
                                       L"</z3prefs>");
    }
}

// A reply into the caller's own payload string: the payload is sent as it was.
TEST_F(PreferencesClientTest, SendIntoThePayloadsOwnStringSendsItFirst) {
    recorder.respond(L"Z3Prefs_CoreExt", L"Custom", L"answered");
    std::wstring text = L"<z3prefs/>";
    client.send(L"Custom", text, text);
    EXPECT_EQ(onlySent().payload, L"<z3prefs/>");
    EXPECT_EQ(text, L"answered");
}

TEST_F(PreferencesClientTest, GetValueWithoutServiceIsSentWithEmptyValue) {
    std::wstring value = L"old";
    // No reply is scripted and the result is still true, so the old value is emptied rather than
    // kept.
    EXPECT_TRUE(client.getValue(L"k", L"", value));
    EXPECT_EQ(value, L"");
    // An empty default is sent as an empty element, not left out of the document.
    EXPECT_EQ(onlySent().payload,
              L"<z3prefs><appID>com.tolvane.tqdx.home</appID><key>k</key><default/>"
              L"<encrypted>false</encrypted></z3prefs>");
}

TEST_F(PreferencesClientTest, EncryptedClientSaysSo) {
    ClientIdentity identity = appletIdentity();
    // Encryption is a property of the identity, so it holds for the client and is not chosen per
    // call.
    identity.encrypted = true;
    PreferencesClient encrypted(&table, identity);
    std::wstring value;
    static_cast<void>(encrypted.getValue(L"k", L"d", value));
    EXPECT_NE(onlySent().payload.find(L"<encrypted>true</encrypted>"), std::wstring::npos);
}

TEST_F(PreferencesClientTest, SetValueSendsPersistedValue) {
    recorder.respond(L"Z3Prefs_CoreExt", L"SetValue", L"Success");
    // The value contains an angle bracket that has to be escaped, or the payload would not be
    // well-formed XML. The persist element is sent as true although the call has no argument for
    // it.
    EXPECT_TRUE(client.setValue(L"quickStart.step", L"a<b"));
    const host::SentMessage sent = onlySent();
    expectPreferencesRequest(sent, L"SetValue");
    EXPECT_EQ(sent.payload,
              L"<z3prefs><appID>com.tolvane.tqdx.home</appID><key>quickStart.step</key>"
              L"<value>a&lt;b</value><encrypted>false</encrypted><persist>true</persist>"
              L"</z3prefs>");
}

TEST_F(PreferencesClientTest, SetValueSucceedsOnlyForExactSuccess) {
    // Unlike getValue, setValue reads the reply as a status. The comparison covers the whole text
    // and respects case, so a trailing blank is enough to make it false.
    const struct {
        const wchar_t* reply;
        bool expected;
    } cases[] = {
        {L"Success", true},   {L"Success ", false}, {L"success", false}, {L"SUCCESS", false},
        {L" Success", false}, {L"Failure", false},  {L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        recorder.respond(L"Z3Prefs_CoreExt", L"SetValue", c.reply);
        EXPECT_EQ(client.setValue(L"k", L"v"), c.expected);
    }
}

TEST_F(PreferencesClientTest, SetValueWithoutServiceFails) {
    EXPECT_FALSE(client.setValue(L"k", L"v"));
    // The request did go out; false here means that the service did not confirm it, not that
    // nothing was sent.
    EXPECT_EQ(recorder.sentMessages().size(), 1u);
}

TEST_F(PreferencesClientTest, LocalConfigPathRequestNamesOnlyTheNamespace) {
    recorder.respond(L"Z3Prefs_CoreExt", L"GetLocalConfigXmlPath", L"<z3prefs/>");
    std::wstring reply;
    EXPECT_TRUE(client.getLocalConfigXmlPath(reply));
    EXPECT_EQ(reply, L"<z3prefs/>");
    const host::SentMessage sent = onlySent();
    expectPreferencesRequest(sent, L"GetLocalConfigXmlPath");
    EXPECT_EQ(sent.payload, L"<z3prefs><appID>com.tolvane.tqdx.home</appID></z3prefs>");
}

TEST_F(PreferencesClientTest, NullHostGivesEmptyReplies) {
    PreferencesClient detached(nullptr, appletIdentity());
    std::wstring value = L"old";
    // The default 1 is not filled in on this side: it travels in the request for the service to
    // use, so without a host the value comes back empty.
    EXPECT_TRUE(detached.getValue(L"k", L"1", value));
    EXPECT_EQ(value, L"");
    EXPECT_FALSE(detached.setValue(L"k", L"v"));
    detached.loadLocalConfig();
    EXPECT_TRUE(detached.localConfiguration().empty());
    EXPECT_TRUE(recorder.sentMessages().empty());
}

// The local configuration file is written to a folder of its own and named by the service.
class LocalConfigTest : public PreferencesClientTest {
  protected:
    // g_appletLog is global and one test points it at the recorder's log function. It is cleared
    // while the recorder still exists, so later tests do not log through a host that is gone.
    void TearDown() override { g_appletLog = nullptr; }

    void serveConfig(const std::string& content) {
        // The file has a fixed name, so a second call replaces its content and the next load sees
        // the new document.
        const std::string path = folder.writeFile("config/local.xml", content);
        recorder.respond(
            L"Z3Prefs_CoreExt", L"GetLocalConfigXmlPath",
            L"<z3prefs><output>" + platform::utf8ToWide(path) + L"</output></z3prefs>");
    }

    using Entries = std::map<std::wstring, std::wstring>;

    testing_support::TemporaryFolder folder;
};

// The numeric reference 233 stands in an entry's name and in its text. The maps must hold it
// decoded as one character, while localConfigurationText keeps the reference as written. The XML
// comment between the entries has to be passed over.
constexpr const char* kFullConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<Z3Config>
  <config>
    <namespace name="com.tolvane.tqdx.home">
      <entry name="portal">https://portal.example</entry>
      <!-- a comment among the entries -->
      <entry name="caf&#233;">caf&#233;</entry>
    </namespace>
    <namespace name="other">
      <entry name="x">1</entry>
    </namespace>
  </config>
  <redirections>
    <hostRedirections>
      <link><from>a.example</from><to>b.example</to></link>
      <link><from>c.example</from><to>d.example</to></link>
    </hostRedirections>
  </redirections>
</Z3Config>
)";

TEST_F(LocalConfigTest, ReadsNamespacesRedirectionsAndText) {
    serveConfig(kFullConfig);
    client.loadLocalConfig();
    // Each pair maps the from text to the to text.
    EXPECT_EQ(client.redirections(),
              (Entries{{L"a.example", L"b.example"}, {L"c.example", L"d.example"}}));
    EXPECT_EQ(client.localConfiguration(),
              (PreferencesClient::LocalConfiguration{
                  {L"com.tolvane.tqdx.home",
                   {{L"portal", L"https://portal.example"}, {L"caf\u00e9", L"caf\u00e9"}}},
                  {L"other", {{L"x", L"1"}}}}));
    EXPECT_EQ(client.localConfigurationText(), platform::utf8ToWide(kFullConfig));
    EXPECT_EQ(onlySent().name, L"GetLocalConfigXmlPath");
}

TEST_F(LocalConfigTest, LinkWithAnEmptyOrMissingPartIsSkipped) {
    // A link with a part missing does not end the walk: the complete pair after four incomplete
    // ones is still read.
    serveConfig(R"(<Z3Config><redirections><hostRedirections>
      <link><from>a</from><to></to></link>
      <link><from>b</from></link>
      <link><to>z</to></link>
      <link><from></from><to>y</to></link>
      <link><from>c</from><to>d</to></link>
    </hostRedirections></redirections></Z3Config>)");
    client.loadLocalConfig();
    EXPECT_EQ(client.redirections(), (Entries{{L"c", L"d"}}));
}

TEST_F(LocalConfigTest, NamespaceWithoutNameAddsNothing) {
    // The second namespace has an attribute, but not one called name. In both cases the entry
    // inside is dropped with its namespace instead of landing under an empty name.
    serveConfig(R"(<Z3Config><config>
      <namespace><entry name="lost">1</entry></namespace>
      <namespace title="n"><entry name="lost">2</entry></namespace>
    </config></Z3Config>)");
    client.loadLocalConfig();
    EXPECT_TRUE(client.localConfiguration().empty());
}

TEST_F(LocalConfigTest, EntriesNeedANameAndText) {
    // The loose text sits between entries and must not stop the loop before the last one. An entry
    // without text is dropped, so a name missing from the map may still occur in the file.
    serveConfig(R"(<Z3Config><config><namespace name="ns">
      <entry>no name</entry>
      <entry name="empty"></entry>
      <entry name="blank"/>
      loose text
      <entry name="kept">v</entry>
    </namespace></config></Z3Config>)");
    client.loadLocalConfig();
    EXPECT_EQ(client.localConfiguration(),
              (PreferencesClient::LocalConfiguration{{L"ns", {{L"kept", L"v"}}}}));
}

TEST_F(LocalConfigTest, EmptyNamespaceStillGetsItsEntry) {
    serveConfig(R"(<Z3Config><config><namespace name="ns"/></config></Z3Config>)");
    client.loadLocalConfig();
    // A namespace found in the map may therefore hold no entries at all.
    EXPECT_EQ(client.localConfiguration(), (PreferencesClient::LocalConfiguration{{L"ns", {}}}));
}

TEST_F(LocalConfigTest, ExistingNameKeepsItsFirstText) {
    // Two namespace elements with the same name are merged into one map: j is added from the
    // second, while k keeps "first" against both later values. Redirections follow the same rule,
    // so the order within the file decides which value counts.
    serveConfig(R"(<Z3Config>
      <config>
        <namespace name="ns"><entry name="k">first</entry><entry name="k">second</entry></namespace>
        <namespace name="ns"><entry name="k">third</entry><entry name="j">added</entry></namespace>
      </config>
      <redirections><hostRedirections>
        <link><from>a</from><to>first</to></link>
        <link><from>a</from><to>second</to></link>
      </hostRedirections></redirections>
    </Z3Config>)");
    client.loadLocalConfig();
    EXPECT_EQ(
        client.localConfiguration(),
        (PreferencesClient::LocalConfiguration{{L"ns", {{L"k", L"first"}, {L"j", L"added"}}}}));
    EXPECT_EQ(client.redirections(), (Entries{{L"a", L"first"}}));
}

TEST_F(LocalConfigTest, SecondLoadKeepsTheFirstTextAndFirstValues) {
    // The entries are elements called e here, yet they are read: the name attribute counts, not
    // the element's own name.
    serveConfig(
        R"(<Z3Config><config><namespace name="ns"><e name="k">1</e></namespace></config></Z3Config>)");
    client.loadLocalConfig();
    // A copy, so that the second load cannot change the value it is compared with.
    const std::wstring firstText = client.localConfigurationText();
    serveConfig(
        R"(<Z3Config><config><namespace name="ns"><e name="k">2</e><e name="j">3</e></namespace></config></Z3Config>)");
    client.loadLocalConfig();
    EXPECT_EQ(client.localConfigurationText(), firstText);
    // The second file is read and merged: j is new and gets added, k stays 1 although the file now
    // says 2. Since the text is still the first file's, it no longer shows everything the map
    // holds.
    EXPECT_EQ(client.localConfiguration(),
              (PreferencesClient::LocalConfiguration{{L"ns", {{L"j", L"3"}, {L"k", L"1"}}}}));
}

TEST_F(LocalConfigTest, UnusableReplyOrFileLeavesTheConfigurationEmpty) {
    const std::wstring missingFile = folder.widePath("absent.xml");
    // Its elements are left open, so the file can be read but does not parse as XML.
    const std::wstring notXmlFile =
        platform::utf8ToWide(folder.writeFile("broken.xml", "<Z3Config><config>"));
    const struct {
        const wchar_t* label;
        std::wstring reply;
    } cases[] = {
        {L"no output element", L"<z3prefs><path>/tmp/x.xml</path></z3prefs>"},
        {L"empty output", L"<z3prefs><output></output></z3prefs>"},
        {L"reply not XML", L"/tmp/x.xml"},
        {L"empty reply", L""},
        {L"file missing", L"<z3prefs><output>" + missingFile + L"</output></z3prefs>"},
        {L"file not XML", L"<z3prefs><output>" + notXmlFile + L"</output></z3prefs>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        recorder.clearRecords();
        recorder.respond(L"Z3Prefs_CoreExt", L"GetLocalConfigXmlPath", c.reply);
        // Loads add to what a client already holds, so each case gets a client of its own to show
        // that nothing was added.
        PreferencesClient fresh(&table, appletIdentity());
        fresh.loadLocalConfig();
        EXPECT_TRUE(fresh.localConfiguration().empty());
        EXPECT_TRUE(fresh.redirections().empty());
        // The text is empty for the broken file too, although that file exists and has content.
        EXPECT_EQ(fresh.localConfigurationText(), L"");
        EXPECT_EQ(onlySent().name, L"GetLocalConfigXmlPath");
    }
}

// The host names the file, so its size is not ours to trust: up to 16 MiB it is read, past that it
// is not read at all and one line says so.
TEST_F(LocalConfigTest, FileOverSixteenMiBIsRefusedWithALogLine) {
    constexpr std::size_t kCap = 16 * 1024 * 1024;
    const std::string content =
        R"(<Z3Config><config><namespace name="ns"><e name="k">v</e></namespace></config></Z3Config>)";
    // The limit itself is included: 16777216 bytes are read, and one byte more is refused.
    const struct {
        std::size_t size;
        bool read;
    } cases[] = {{kCap - 1, true}, {kCap, true}, {kCap + 1, false}, {kCap + 4096, false}};
    // Sends the log lines to the recorder, where they can be counted; TearDown takes the pointer
    // back.
    g_appletLog = recorder.hostInterface()->log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        recorder.clearRecords();
        // Blanks after the root element pad the document without changing what it holds.
        serveConfig(content + std::string(c.size - content.size(), ' '));
        const std::wstring path = folder.widePath("config/local.xml");
        PreferencesClient fresh(&table, appletIdentity());
        fresh.loadLocalConfig();
        const std::vector<host::LogLine> lines = recorder.logLines();
        if (c.read) {
            EXPECT_EQ(fresh.localConfiguration(),
                      (PreferencesClient::LocalConfiguration{{L"ns", {{L"k", L"v"}}}}));
            // The document is plain ASCII, so each byte becomes one wide character and the length
            // of the text equals the size of the file.
            EXPECT_EQ(fresh.localConfigurationText().size(), c.size);
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_TRUE(fresh.localConfiguration().empty());
            EXPECT_EQ(fresh.localConfigurationText(), L"");
            // Asserted because the checks below read the first line, which would not exist in an
            // empty list.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].level, static_cast<int>(LogLevel::Warn));
            EXPECT_EQ(lines[0].module, L"VelmoraBL");
            EXPECT_EQ(lines[0].component, L"Velmora_BL");
            EXPECT_EQ(lines[0].text,
                      L"Local configuration file " + path + L" is over 16 MiB and was not read.");
        }
        // The size is checked after the service has named the file, so a refused file costs the
        // same single request as one that is read.
        EXPECT_EQ(onlySent().name, L"GetLocalConfigXmlPath");
    }
}

TEST_F(LocalConfigTest, AbsentServiceLeavesTheConfigurationEmpty) {
    // No reply is scripted, so the service names no path and there is no file to read.
    client.loadLocalConfig();
    EXPECT_TRUE(client.localConfiguration().empty());
    EXPECT_TRUE(client.redirections().empty());
    EXPECT_EQ(onlySent().name, L"GetLocalConfigXmlPath");
}

}  // namespace
}  // namespace velmora
