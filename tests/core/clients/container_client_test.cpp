/*
 * Checks the requests a ContainerClient makes: the name, payload and flags that reach the
 * recording host, and how the reply becomes a bool, a number or credentials. A test scripts the
 * reply with answer, calls the client, and compares the one recorded message through
 * expectContainerRequest. The dialog and dock requests share a table of replies in which nothing
 * but the exact text "true" counts as success. A subclass that overrides sendMessage shows that
 * the requests are routed through that virtual call.
 */
#include "core/clients/container_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/core/clients/client_test_host.h"

namespace velmora {
namespace {

using testing_clients::appletIdentity;
using testing_clients::ClientTest;
using testing_clients::Flags;

constexpr const wchar_t* kContainer = L"Z3Container_BL";

class ContainerClientTest : public ClientTest {
  protected:
    // Scripts the container's reply to `name`; std::nullopt leaves the container absent.
    void answer(const std::wstring& name, std::optional<std::wstring> reply) {
        // The reply is captured by value because the handler runs later, when the client sends,
        // after this function's argument is gone.
        recorder.respondWith(kContainer, name, [reply](const host::SentMessage&) { return reply; });
    }

    // flag0 is a parameter because it differs by request: 1 for the dialog and the dock, 0 for the
    // jump URL and the credentials.
    void expectContainerRequest(const host::SentMessage& message, const std::wstring& name,
                                const std::wstring& payload, std::uint8_t flag0) {
        expectFromApplet(message);
        EXPECT_EQ(message.targetKind, L"Applet");
        EXPECT_EQ(message.targetId, kContainer);
        EXPECT_EQ(message.targetVersion, L"1.0");
        EXPECT_EQ(message.targetInstanceId, L"");
        EXPECT_EQ(message.name, name);
        EXPECT_EQ(message.payload, payload);
        EXPECT_EQ(message.flags, (Flags{flag0, 1, 0, 0, 0, 0}));
    }

    // The table belongs to the base fixture, so it is built before the client and destroyed after
    // it, and the pointer stays valid for the client's whole life.
    ContainerClient client{&table, appletIdentity(kContainer, L"1.0", L"")};
};

// An empty optional stands for a container that does not answer, as opposed to one that answers
// with an empty text.
struct ExactTrueCase {
    std::optional<std::wstring> reply;
    bool expected;
};

// The reply is neither trimmed nor case-folded: a blank on either side or one capital letter
// already gives false.
const ExactTrueCase kExactTrueCases[] = {
    {L"true", true},  {L"True", false}, {L"true ", false}, {L" true", false},
    {L"TRUE", false}, {L"1", false},    {L"", false},      {std::nullopt, false},
};

TEST_F(ContainerClientTest, ShowProxyDialogSendsContainerDocument) {
    answer(L"ShowProxyDialog", L"true");
    EXPECT_TRUE(client.showProxyDialog());
    expectContainerRequest(onlySent(), L"ShowProxyDialog", L"<container/>", 1);
}

TEST_F(ContainerClientTest, ShowProxyDialogIsShownOnlyForExactTrue) {
    for (const ExactTrueCase& c : kExactTrueCases) {
        SCOPED_TRACE(c.reply.value_or(L"<no reply>"));
        // Scripting the same name again replaces the earlier reply, so one client serves all the
        // rows.
        answer(L"ShowProxyDialog", c.reply);
        EXPECT_EQ(client.showProxyDialog(), c.expected);
    }
}

TEST_F(ContainerClientTest, UpdateDockSendsTheDockDocument) {
    answer(L"UpdateDock", L"true");
    EXPECT_TRUE(client.updateDock(DockData{false, 0}));
    expectContainerRequest(onlySent(), L"UpdateDock",
                           L"<Dock><showCount>false</showCount><count>0</count></Dock>", 1);
}

TEST_F(ContainerClientTest, UpdateDockSucceedsOnlyForExactTrue) {
    for (const ExactTrueCase& c : kExactTrueCases) {
        SCOPED_TRACE(c.reply.value_or(L"<no reply>"));
        answer(L"UpdateDock", c.reply);
        EXPECT_EQ(client.updateDock(DockData{true, 5}), c.expected);
    }
}

TEST_F(ContainerClientTest, OpenJumpURLSendsTheRequestWithoutFlag) {
    // A missing reply would also give 0, so this test rests on the recorded request; the number
    // parsing has its own table below.
    answer(L"OpenUDXJumpURL", L"0");
    JumpURLRequest request;
    request.redirectURI = L"https://example.com";
    EXPECT_EQ(client.openJumpURL(request), 0);
    // The expected payload comes from toXml itself, so this checks that the document is passed on
    // unchanged, not how it is formed.
    expectContainerRequest(onlySent(), L"OpenUDXJumpURL", request.toXml(), 0);
}

TEST_F(ContainerClientTest, OpenJumpURLReadsTheLeadingDecimal) {
    // Leading blanks are skipped, a sign must be followed directly by a digit, and reading stops
    // at the first other character: "  -7x" gives -7, "- 5" gives 0, and "0x1F" gives 0 because it
    // stops at the x. Values outside 32 bits clamp to the nearer end instead of wrapping, so
    // 2147483648 gives 2147483647. Leading zeros do not count as overflow, however many there are.
    const struct {
        std::optional<std::wstring> reply;
        std::int32_t expected;
    } cases[] = {
        {L"190", 190},
        {L"  -7x", -7},
        {L"+42", 42},
        {L"\t\n\r 5 6", 5},
        {L"abc", 0},
        {L"x190", 0},
        {L"", 0},
        {std::nullopt, 0},
        {L"-", 0},
        {L"- 5", 0},
        {L"0x1F", 0},
        {L"2147483647", 2147483647},
        {L"-2147483648", INT32_MIN},
        {L"2147483648", INT32_MAX},
        {L"-2147483649", INT32_MIN},
        {L"1234567890123456789012345678901234567890", INT32_MAX},
        {L"-1234567890123456789012345678901234567890", INT32_MIN},
        {L"0000000000000000000000000000000000000190", 190},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.value_or(L"<no reply>"));
        answer(L"OpenUDXJumpURL", c.reply);
        EXPECT_EQ(client.openJumpURL(JumpURLRequest{}), c.expected);
    }
}

TEST_F(ContainerClientTest, ProxyCredentialsComeFromTheReply) {
    answer(L"GetProxyCredentials",
           L"<proxy-preferences><proxy-user>ann</proxy-user><proxy-password>pw</proxy-password>"
           L"</proxy-preferences>");
    ProxyCredentials credentials;
    EXPECT_TRUE(client.getProxyCredentials(credentials));
    EXPECT_EQ(credentials.user, L"ann");
    EXPECT_EQ(credentials.password, L"pw");
    expectContainerRequest(onlySent(), L"GetProxyCredentials", L"<container/>", 0);
}

TEST_F(ContainerClientTest, ProxyCredentialsFromUnusableReplies) {
    // True does not mean that both fields were filled. A document with just the user returns true,
    // replaces the user and keeps the old password, while a reply that is missing, empty or not
    // XML returns false and touches neither.
    const struct {
        std::optional<std::wstring> reply;
        bool expected;
        const wchar_t* user;
        const wchar_t* password;
    } cases[] = {
        {std::nullopt, false, L"old-user", L"old-password"},
        {L"", false, L"old-user", L"old-password"},
        {L"not xml", false, L"old-user", L"old-password"},
        {L"<proxy-preferences><proxy-user>ann</proxy-user></proxy-preferences>", true, L"ann",
         L"old-password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.value_or(L"<no reply>"));
        answer(L"GetProxyCredentials", c.reply);
        // Prefilled so that a field left alone can be told from one that was cleared.
        ProxyCredentials credentials{L"old-user", L"old-password"};
        EXPECT_EQ(client.getProxyCredentials(credentials), c.expected);
        EXPECT_EQ(credentials.user, c.user);
        EXPECT_EQ(credentials.password, c.password);
    }
}

TEST_F(ContainerClientTest, GivenTargetKindAddressesTheRequest) {
    // The third constructor argument replaces the kind "Applet" that the fixture's client uses
    // when none is given.
    ContainerClient container(&table, appletIdentity(kContainer, L"1.0", L""), L"Container");
    static_cast<void>(container.showProxyDialog());
    EXPECT_EQ(onlySent().targetKind, L"Container");
}

TEST_F(ContainerClientTest, SendMessagePassesBothFlags) {
    std::wstring reply = L"old";
    // The last two arguments are flag0 and flag2, which land at indexes 0 and 2; flag1 between
    // them is 1 as in the other requests. With no reply scripted, the old text is replaced by an
    // empty one.
    EXPECT_EQ(client.sendMessage(reply, L"Custom", L"<c/>", 1, 1), L"");
    EXPECT_EQ(reply, L"");
    EXPECT_EQ(onlySent().flags, (Flags{1, 1, 1, 0, 0, 0}));
}

TEST_F(ContainerClientTest, NullHostGivesTheAbsentContainerResults) {
    ContainerClient detached(nullptr, appletIdentity(kContainer, L"1.0", L""));
    ProxyCredentials credentials{L"u", L"p"};
    EXPECT_FALSE(detached.showProxyDialog());
    EXPECT_FALSE(detached.updateDock(DockData{true, 1}));
    EXPECT_EQ(detached.openJumpURL(JumpURLRequest{}), 0);
    EXPECT_FALSE(detached.getProxyCredentials(credentials));
    // As with an absent container, the caller's credentials are left as they were.
    EXPECT_EQ(credentials.user, L"u");
    EXPECT_TRUE(recorder.sentMessages().empty());
}

// A container that answers itself: every request goes through the overridable send.
class ScriptedContainer : public ContainerClient {
  public:
    using ContainerClient::ContainerClient;
    std::wstring& sendMessage(std::wstring& reply, const std::wstring& name,
                              const std::wstring& /*payload*/, std::uint8_t flag0,
                              std::uint8_t flag2) override {
        // The two flags are written as digits after the name, so a dialog request with flag0 1 and
        // flag2 0 is logged as "ShowProxyDialog/10;".
        seen += name + L"/" + std::to_wstring(flag0) + std::to_wstring(flag2) + L";";
        // The jump request needs a number to parse. The "true" given to the others suits the
        // dialog and the dock, but it is not a credentials document, so getProxyCredentials
        // returns false.
        reply = name == L"OpenUDXJumpURL" ? L"77" : L"true";
        return reply;
    }
    std::wstring seen;
};

TEST_F(ContainerClientTest, RequestsGoThroughTheOverridableSend) {
    // Given the real table, so a request that bypassed the override would appear in the recorder.
    ScriptedContainer container(&table, appletIdentity(kContainer, L"1.0", L""));
    EXPECT_TRUE(container.showProxyDialog());
    EXPECT_TRUE(container.updateDock(DockData{}));
    EXPECT_EQ(container.openJumpURL(JumpURLRequest{}), 77);
    ProxyCredentials credentials;
    EXPECT_FALSE(container.getProxyCredentials(credentials));
    EXPECT_EQ(container.seen,
              L"ShowProxyDialog/10;UpdateDock/10;OpenUDXJumpURL/00;GetProxyCredentials/00;");
    EXPECT_TRUE(recorder.sentMessages().empty());
}

}  // namespace
}  // namespace velmora
