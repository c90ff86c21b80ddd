/*
 * Checks how an address is turned into a jump request: the test hands it to launchPallixJumpUrl,
 * then reads back from the fake host the request that was sent and the lines that were logged. The
 * answer set on the host beforehand must come back as the result of the call.
 */
#include "notifications/model/pallix_notification_base.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_notification_host.h"

namespace velmora {
namespace {

// GoogleTest builds a new fixture for each test, so host state carries over only between the cases
// of one loop.
class PallixNotificationBaseTest : public ::testing::Test {
  protected:
    test_support::FakeNotificationHost host;
};

// The address goes in unescaped, so a case containing & or < would need its escaped form here. An
// empty address gives the self-closed element.
std::wstring jumpDocument(const std::wstring& address) {
    const std::wstring redirect =
        address.empty() ? L"<redirectURI/>" : L"<redirectURI>" + address + L"</redirectURI>";
    return L"<JumpUrlData><clientId>PallixWebSusi1</clientId>" + redirect +
           L"<scope>openid,TolvaneID,gnav</scope><responseType>code</responseType>"
           L"<proxyUserName/><proxyPassword/><errorHandlingEnabled/></JumpUrlData>";
}

// The prefix that counts is "http:" in lower case, colon included: "http:" alone becomes "https:",
// while "http" and "httpx:" stay as they are.
TEST_F(PallixNotificationBaseTest, PlainHttpIsRaisedToHttpsAndOtherAddressesGoAsTheyCame) {
    struct Case {
        std::wstring address;
        std::wstring opened;
    };
    const Case cases[] = {
        {L"http://pallix.example/board?id=1", L"https://pallix.example/board?id=1"},
        {L"http:", L"https:"},
        {L"https://pallix.example/", L"https://pallix.example/"},
        {L"HTTP://pallix.example/", L"HTTP://pallix.example/"},
        {L"Http://pallix.example/", L"Http://pallix.example/"},
        {L"httpx://pallix.example/", L"httpx://pallix.example/"},
        {L"http", L"http"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Without this, records of earlier cases would break the count of one request and the
        // reading of the first log line.
        host.clearRecords();
        host.setJumpUrlResult(true);
        EXPECT_TRUE(PallixNotificationBase::launchPallixJumpUrl(host, c.address));
        const auto sent = host.jumpUrlRequests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].toXml(), jumpDocument(c.opened));
        const auto lines = host.logLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].level, 20);
        EXPECT_EQ(lines[0].component, L"Velmora_BL");
        // The log line carries the address as it was passed in, not the raised one.
        EXPECT_EQ(lines[0].text, L"PallixNotificationBase::launchPallixJumpUrl : URL " + c.address);
    }
}

TEST_F(PallixNotificationBaseTest, RefusalOfTheContainerIsTheResult) {
    // The container's reply codes behind these answers are the core's; see its host test.
    for (const bool opened : {true, false}) {
        SCOPED_TRACE(opened);
        host.setJumpUrlResult(opened);
        EXPECT_EQ(PallixNotificationBase::launchPallixJumpUrl(host, L"http://pallix.example/"),
                  opened);
    }
}

}  // namespace
}  // namespace velmora
