#include "core/worker/message_queue.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "tests/utilities/log_capture.h"
#include "utilities/threading/events.h"

namespace velmora {
namespace {

class MessageQueueTest : public kelvo::test_support::LogCaptureTest {
  protected:
    kelvo::KelvoEventPtr event{kelvo::CreateEvnt()};
    MessageQueue queue{L"TEST.QUEUE.LOCK.ID", &event};
};

TEST_F(MessageQueueTest, KeepsWellFormedDocumentsOldestFirst) {
    EXPECT_TRUE(queue.push(L"<notifications><notification/></notifications>"));
    EXPECT_TRUE(queue.push(L"<second/>"));
    EXPECT_EQ(queue.size(), 2u);
    std::wstring document;
    ASSERT_TRUE(queue.pop(document));
    EXPECT_EQ(document, L"<notifications><notification/></notifications>");
    ASSERT_TRUE(queue.pop(document));
    EXPECT_EQ(document, L"<second/>");
    document = L"unchanged";
    EXPECT_FALSE(queue.pop(document));
    EXPECT_EQ(document, L"unchanged");
}

TEST_F(MessageQueueTest, RefusesTextThatIsNotXmlAndSignalsNothing) {
    for (const wchar_t* text : {L"", L"not xml", L"<open>"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(queue.push(text));
    }
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_FALSE(event->handle->waitFor(std::chrono::milliseconds(0)));
}

TEST_F(MessageQueueTest, PushWakesAWaitingWorker) {
    std::thread worker([&] { EXPECT_EQ(kelvo::WaitforEvent(event.get()), 0); });
    EXPECT_TRUE(queue.push(L"<batch/>"));
    worker.join();
    EXPECT_EQ(queue.size(), 1u);
}

// A document the caller has loaded goes in as it is, without a check of its own, and wakes the
// worker as a push does.
TEST_F(MessageQueueTest, LoadedDocumentIsQueuedWithoutACheckAndWakes) {
    std::thread worker([&] { EXPECT_EQ(kelvo::WaitforEvent(event.get()), 0); });
    queue.pushLoaded(L"<notifications><notification/></notifications>");
    worker.join();
    std::wstring document;
    ASSERT_TRUE(queue.pop(document));
    EXPECT_EQ(document, L"<notifications><notification/></notifications>");
}

TEST_F(MessageQueueTest, ProducersAndOneConsumerLoseNothingAndKeepEachProducersOrder) {
    constexpr int kProducers = 4;
    constexpr int kEach = 250;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([this, p] {
            for (int i = 0; i < kEach; ++i) {
                static_cast<void>(queue.push(L"<b p=\"" + std::to_wstring(p) + L"\" i=\"" +
                                             std::to_wstring(i) + L"\"/>"));
            }
        });
    }
    std::vector<int> next(kProducers, 0);
    int received = 0;
    while (received < kProducers * kEach) {
        std::wstring document;
        if (!queue.pop(document)) {
            kelvo::WaitforEvent(event.get());
            continue;
        }
        int p = -1;
        int i = -1;
        ASSERT_EQ(std::swscanf(document.c_str(), L"<b p=\"%d\" i=\"%d\"/>", &p, &i), 2);
        ASSERT_EQ(i, next.at(p)) << document;
        ++next[p];
        ++received;
    }
    for (std::thread& producer : producers) {
        producer.join();
    }
    EXPECT_EQ(queue.size(), 0u);
}

TEST_F(MessageQueueTest, ClearDropsEveryEntry) {
    static_cast<void>(queue.push(L"<a/>"));
    static_cast<void>(queue.push(L"<b/>"));
    queue.clear();
    EXPECT_EQ(queue.size(), 0u);
}

TEST_F(MessageQueueTest, PushWithoutEventStillQueuesAndLogsTheMissingEvent) {
    const kelvo::KelvoEventPtr none;
    MessageQueue orphan(L"TEST.ORPHAN.LOCK.ID", &none);
    EXPECT_TRUE(orphan.push(L"<a/>"));
    EXPECT_EQ(orphan.size(), 1u);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].text, L"NULL KELVO_Event_t object passed in SetEvnt ");
}

}  // namespace
}  // namespace velmora
