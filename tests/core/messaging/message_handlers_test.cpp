/*
 * Calls the message handlers of the processor directly, without going through dispatch, and checks
 * their status, their log lines and the state they leave in the context: tray counts, the popup
 * flag and the message queue. Two helpers fit two handler signatures, one taking the bare payload
 * and one taking a whole record. State builds up from call to call within a test, so the order of
 * the calls is part of what is checked; the tests that loop over handlers clear the queue and the
 * records for each round.
 */
#include <gtest/gtest.h>

#include "core/context/global_context.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "tests/core/context/global_context_fixture.h"

namespace velmora {
namespace {

class MessageHandlersTest : public test_support::GlobalContextFixture {
  protected:
    // Returns a copy of the reply, because the handler gives back a reference to the local one.
    MessageReply call(MessageReply& (HomeAppBLMessageProcessor::*handler)(MessageReply&,
                                                                          const std::wstring&),
                      const std::wstring& payload) {
        MessageReply reply;
        return (processor().*handler)(reply, payload);
    }
    // Only the payload is filled in; a handler that reads other fields of the record sees their
    // defaults.
    MessageReply callWithRecord(
        MessageReply& (HomeAppBLMessageProcessor::*handler)(MessageReply&, const AppletMessage&),
        const std::wstring& payload) {
        AppletMessage message;
        message.payload = payload;
        MessageReply reply;
        return (processor().*handler)(reply, message);
    }
    std::vector<std::wstring> logTexts() const {
        std::vector<std::wstring> texts;
        for (const auto& line : host.logLines()) {
            texts.push_back(line.text);
        }
        return texts;
    }
};

// Well-formed XML without the expected values is still a success, with one line for each missing
// value; text that is not XML is an error.
TEST_F(MessageHandlersTest, ProcessCommandLineLogsMissingValuesAndRefusesNonXml) {
    EXPECT_EQ(callWithRecord(&HomeAppBLMessageProcessor::onProcessCommandLine, L"<args/>").status,
              kStatusSuccess);
    EXPECT_EQ(logTexts(),
              (std::vector<std::wstring>{L"ProcessCommandLine received",
                                         L"ProcessCommandLine: No closeWindow message received",
                                         L"ProcessCommandLine: No waitforregistration received"}));
    EXPECT_EQ(callWithRecord(&HomeAppBLMessageProcessor::onProcessCommandLine, L"args").status,
              kStatusError);
    EXPECT_EQ(callWithRecord(&HomeAppBLMessageProcessor::onUIQuit, L"").status, kStatusZero);
}

// Each panel message replaces its own count, and expected is the sum of both: 3 + 2 = 5. The text
// many reads as 0, which brings the sum down to 0 + 2 = 2 instead of leaving the 3 in place.
TEST_F(MessageHandlersTest, CountsFromTheApplicationsPanelSetTheExpectedTrayCount) {
    const auto change = [](const std::wstring& property, const std::wstring& count) {
        return L"<propertyChange><propertyID>" + property +
               L"</propertyID><data><updatesAvailableRequest count=\"" + count +
               L"\"/></data></propertyChange>";
    };
    EXPECT_EQ(call(&HomeAppBLMessageProcessor::handleMessagesFromDurnell,
                   change(L"UpdatesRequestDone", L"3"))
                  .status,
              kStatusSuccess);
    call(&HomeAppBLMessageProcessor::handleMessagesFromDurnell,
         change(L"NewAppsRequestDone", L"2"));
    EXPECT_EQ(context->trayGrouping.counts().updates, 3);
    EXPECT_EQ(context->trayGrouping.counts().newApps, 2);
    EXPECT_EQ(context->trayGrouping.counts().expected, 5);
    call(&HomeAppBLMessageProcessor::handleMessagesFromDurnell,
         change(L"UpdatesRequestDone", L"many"));
    EXPECT_EQ(context->trayGrouping.counts().updates, 0);
    EXPECT_EQ(context->trayGrouping.counts().expected, 2);
    // An unknown property or a missing count changes nothing.
    call(&HomeAppBLMessageProcessor::handleMessagesFromDurnell,
         change(L"productsAppListChanged", L"9"));
    call(&HomeAppBLMessageProcessor::handleMessagesFromDurnell,
         L"<propertyChange><propertyID>NewAppsRequestDone</propertyID></propertyChange>");
    EXPECT_EQ(context->trayGrouping.counts().expected, 2);
    EXPECT_EQ(
        call(&HomeAppBLMessageProcessor::handleMessagesFromDurnell, L"<propertyChange/>").status,
        kStatusFailure);

    // Counts at the 32-bit limits add up without overflowing.
    call(&HomeAppBLMessageProcessor::handleMessagesFromDurnell,
         change(L"UpdatesRequestDone", L"2147483647"));
    call(&HomeAppBLMessageProcessor::handleMessagesFromDurnell,
         change(L"NewAppsRequestDone", L"1"));
    // 2147483647 + 1 stays at the upper limit instead of wrapping to a negative count.
    EXPECT_EQ(context->trayGrouping.counts().expected, 2147483647);
    call(&HomeAppBLMessageProcessor::handleMessagesFromDurnell,
         change(L"UpdatesRequestDone", L"-99999999999"));
    call(&HomeAppBLMessageProcessor::handleMessagesFromDurnell,
         change(L"NewAppsRequestDone", L"-5"));
    // The number is far below the 32-bit range and -5 is added on top, yet the sum stops at the
    // lower limit. It is written as a subtraction because the literal 2147483648 does not fit an
    // int.
    EXPECT_EQ(context->trayGrouping.counts().expected, -2147483647 - 1);
}

// The context value is matched with its exact case: restrictpopup does not restrict, so that
// timeline click allows the popup again. A click on an update request in between, without a
// context, leaves the flag alone.
TEST_F(MessageHandlersTest, RestrictPopupHoldsUntilTheNextTimelineClick) {
    call(&HomeAppBLMessageProcessor::timelineViewOSTrayAction,
         L"<data><actionMessage><id>x</id></actionMessage><context>RestrictPopup</context></data>");
    EXPECT_EQ(context->trayPopupAllowed, 0);
    call(&HomeAppBLMessageProcessor::updateRequestViewOSTrayAction,
         L"<data><actionMessage><id>x</id></actionMessage></data>");
    EXPECT_EQ(context->trayPopupAllowed, 0);
    call(&HomeAppBLMessageProcessor::timelineViewOSTrayAction,
         L"<data><actionMessage><id>x</id></actionMessage><context>restrictpopup</context></data>");
    EXPECT_EQ(context->trayPopupAllowed, 1);
}

TEST_F(MessageHandlersTest, DataMessagesQueueOnlyBatchesWithNotifications) {
    EXPECT_EQ(call(&HomeAppBLMessageProcessor::onTimelineData,
                   L"<notifications><notification><notification-id>1</notification-id>"
                   L"</notification></notifications>")
                  .status,
              kStatusSuccess);
    EXPECT_EQ(context->messageQueue.size(), 1u);
    // Neither a batch with no notifications nor a notification under a root of another name is
    // queued, so the size stays at 1.
    EXPECT_EQ(call(&HomeAppBLMessageProcessor::onUpdatesRequestsData, L"<notifications/>").status,
              kStatusFailure);
    EXPECT_EQ(call(&HomeAppBLMessageProcessor::onUpdatesRequestsData,
                   L"<other><notification/>"
                   L"</other>")
                  .status,
              kStatusFailure);
    EXPECT_EQ(context->messageQueue.size(), 1u);
}

// The handlers that take the payload over answer, log and queue as the others do.
TEST_F(MessageHandlersTest, DataTakenOverIsHandledAsDataCopied) {
    using P = HomeAppBLMessageProcessor;
    using Copying = MessageReply& (P::*)(MessageReply&, const std::wstring&);
    using Taking = MessageReply& (P::*)(MessageReply&, std::wstring &&);
    const struct {
        Copying copying;
        Taking taking;
    } handlers[] = {
        {&P::onTimelineData, &P::takeTimelineData},
        {&P::onUpdatesRequestsData, &P::takeUpdatesRequestsData},
    };
    const std::wstring payloads[] = {
        L"<notifications><notification><notification-id>1</notification-id></notification>"
        L"</notifications>",
        L"<notifications/>",
        L"not xml",
    };
    for (const auto& handler : handlers) {
        for (const std::wstring& payload : payloads) {
            SCOPED_TRACE(testing::PrintToString(payload));
            host.clearRecords();
            context->messageQueue.clear();
            // The copying handler runs first, and its status, log and queued text become the
            // expected values for the taking one.
            const MessageReply copied = call(handler.copying, payload);
            const std::vector<std::wstring> copiedLog = logTexts();
            std::wstring copiedQueued;
            // pop takes the entry out, so the second run starts from the same state.
            const bool copiedQueuedAny = context->messageQueue.pop(copiedQueued);

            host.clearRecords();
            // A copy is given away, as payload is a constant shared by the loop over handlers.
            std::wstring given = payload;
            MessageReply reply;
            const MessageReply taken = (processor().*handler.taking)(reply, std::move(given));
            std::wstring takenQueued;
            EXPECT_EQ(taken.status, copied.status);
            EXPECT_EQ(logTexts(), copiedLog);
            EXPECT_EQ(context->messageQueue.pop(takenQueued), copiedQueuedAny);
            EXPECT_EQ(takenQueued, copiedQueued);
        }
    }
}

// A batch of one notification, padded with white space inside its root to `size` characters.
std::wstring batchOfSize(std::size_t size) {
    // size must be at least 96: the head has 80 characters and the tail 16, and a smaller value
    // would wrap in the unsigned subtraction. A size of 100 gives 4 spaces.
    const std::wstring head =
        L"<notifications><notification><notification-id>1</notification-id></notification>";
    const std::wstring tail = L"</notifications>";
    return head + std::wstring(size - head.size() - tail.size(), L' ') + tail;
}

// Up to the limit a batch is read as any other; past it, it is refused unread and unlogged.
TEST_F(MessageHandlersTest, DataOverTheLimitIsRefusedWithAWarning) {
    using P = HomeAppBLMessageProcessor;
    using Copying = MessageReply& (P::*)(MessageReply&, const std::wstring&);
    using Taking = MessageReply& (P::*)(MessageReply&, std::wstring &&);
    const struct {
        Copying copying;
        Taking taking;
        std::wstring refusal;
    } handlers[] = {
        {&P::onTimelineData, &P::takeTimelineData,
         L"Notification data message tqdx.home.BL.Notifications.Timeline.Data is over 16 MiB "
         L"and was not read."},
        {&P::onUpdatesRequestsData, &P::takeUpdatesRequestsData,
         L"Notification data message tqdx.home.BL.Notifications.Updates.Data is over 16 MiB "
         L"and was not read."},
    };
    // The limit counts characters, so these two differ by one space and lie on either side of it.
    const std::wstring atTheLimit = batchOfSize(P::kLargestNotificationData);
    const std::wstring overTheLimit = batchOfSize(P::kLargestNotificationData + 1);
    for (const auto& handler : handlers) {
        for (const bool taking : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(handler.refusal) + (taking ? " taking" : ""));
            // given is copied on each call, since both payloads are used again for the next
            // handler and mode. The lambda returns the reply by value, so no reference to its
            // local leaves it.
            const auto handle = [&](const std::wstring& payload) {
                MessageReply reply;
                std::wstring given = payload;
                return taking ? (processor().*handler.taking)(reply, std::move(given))
                              : (processor().*handler.copying)(reply, payload);
            };
            host.clearRecords();
            context->messageQueue.clear();
            EXPECT_EQ(handle(overTheLimit).status, kStatusFailure);
            EXPECT_EQ(context->messageQueue.size(), 0u);
            // The warning must be the only line, and its text names the message that was refused.
            ASSERT_EQ(host.logLines().size(), 1u);
            EXPECT_EQ(host.logLines()[0].text, handler.refusal);
            EXPECT_EQ(host.logLines()[0].level, static_cast<int>(LogLevel::Warn));

            // One character less is accepted straight after a refusal, and the whole padded text
            // is queued.
            EXPECT_EQ(handle(atTheLimit).status, kStatusSuccess);
            std::wstring queued;
            ASSERT_TRUE(context->messageQueue.pop(queued));
            EXPECT_EQ(queued.size(), P::kLargestNotificationData);
        }
    }
}

}  // namespace
}  // namespace velmora
