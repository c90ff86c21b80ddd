#include "notifications/model/pallix_notification_base.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/context/global_context_fixture.h"

namespace velmora {
namespace {

class PallixNotificationBaseTest : public test_support::GlobalContextFixture {};

std::wstring jumpDocument(const std::wstring& address) {
    const std::wstring redirect =
        address.empty() ? L"<redirectURI/>" : L"<redirectURI>" + address + L"</redirectURI>";
    return L"<JumpUrlData><clientId>PallixWebSusi1</clientId>" + redirect +
           L"<scope>openid,TolvaneID,gnav</scope><responseType>code</responseType>"
           L"<proxyUserName/><proxyPassword/><errorHandlingEnabled/></JumpUrlData>";
}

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
        host.clearRecords();
        host.respond(L"Z3Container_BL", L"OpenUDXJumpURL", L"0");
        EXPECT_TRUE(
            PallixNotificationBase::launchPallixJumpUrl(*GlobalContext::getInstance(), c.address));
        const auto sent = host.sentMessagesNamed(L"OpenUDXJumpURL");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].targetId, L"Z3Container_BL");
        EXPECT_EQ(sent[0].payload, jumpDocument(c.opened));
        const auto lines = host.logLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].level, 20);
        EXPECT_EQ(lines[0].component, L"Velmora_BL");
        EXPECT_EQ(lines[0].text, L"PallixNotificationBase::launchPallixJumpUrl : URL " + c.address);
    }
}

TEST_F(PallixNotificationBaseTest, RefusalOfTheContainerIsTheResult) {
    struct Case {
        const wchar_t* reply;
        bool result;
    };
    const Case cases[] = {{L"0", true}, {L"66", false}, {L"68", false}, {L"190", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        host.respond(L"Z3Container_BL", L"OpenUDXJumpURL", c.reply);
        EXPECT_EQ(PallixNotificationBase::launchPallixJumpUrl(*GlobalContext::getInstance(),
                                                              L"http://pallix.example/"),
                  c.result);
    }
}

}  // namespace
}  // namespace velmora
