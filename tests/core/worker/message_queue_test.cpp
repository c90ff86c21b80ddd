#include "core/worker/message_queue.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/utilities/log_capture.h"
#include "utilities/threading/events.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

class MessageQueueTest : public kelvo::test_support::LogCaptureTest {
  protected:
    kelvo::KelvoEventPtr event{kelvo::CreateEvnt()};
    MessageQueue queue{L"TEST.QUEUE.LOCK.ID", &event};
};

std::wstring numbered(int i) {
    return L"<b i=\"" + std::to_wstring(i) + L"\"/>";
}

// A load of `text`, as the data handlers hand it over.
std::unique_ptr<kelvo::XMLParser> loadOf(const std::wstring& text) {
    auto parser = std::make_unique<kelvo::XMLParser>();
    EXPECT_TRUE(parser->initWithXMLString(text));
    return parser;
}

// The attribute "i" of the root of a queued entry's load; -1 without a load.
int numberIn(const QueuedBatch& batch) {
    kelvo::IXMLDOMElementPtr root;
    if (!batch.loaded || !batch.loaded->getRootNode(root)) {
        return -1;
    }
    return std::stoi(batch.loaded->getAttrsMapOfNode(root)[L"i"]);
}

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

// The first loads handed over wait with their entries; those beyond the limit leave their text
// alone, and the pop hands out whichever an entry holds.
TEST_F(MessageQueueTest, HandedOverLoadsWaitUpToTheLimitAndGoOutWithTheirText) {
    constexpr int kPushed = static_cast<int>(MessageQueue::kMaxHeldDocuments) + 2;
    for (int i = 0; i < kPushed; ++i) {
        queue.pushLoaded(numbered(i), loadOf(numbered(i)));
    }
    EXPECT_EQ(queue.size(), static_cast<std::size_t>(kPushed));
    EXPECT_EQ(queue.heldDocuments(), MessageQueue::kMaxHeldDocuments);
    for (int i = 0; i < kPushed; ++i) {
        SCOPED_TRACE(i);
        QueuedBatch batch;
        ASSERT_TRUE(queue.pop(batch));
        EXPECT_EQ(batch.text, numbered(i));
        const bool held = i < static_cast<int>(MessageQueue::kMaxHeldDocuments);
        EXPECT_EQ(batch.loaded != nullptr, held);
        EXPECT_EQ(numberIn(batch), held ? i : -1);
    }
    EXPECT_EQ(queue.heldDocuments(), 0u);
    QueuedBatch untouched{L"unchanged", nullptr};
    EXPECT_FALSE(queue.pop(untouched));
    EXPECT_EQ(untouched.text, L"unchanged");

    // Room again once the worker has taken the waiting ones; a text without a load stays one.
    queue.pushLoaded(numbered(7));
    queue.pushLoaded(numbered(8), loadOf(numbered(8)));
    EXPECT_EQ(queue.heldDocuments(), 1u);
    std::wstring text;
    ASSERT_TRUE(queue.pop(text));
    EXPECT_EQ(text, numbered(7));
    // The text pop gives the text and frees the load.
    ASSERT_TRUE(queue.pop(text));
    EXPECT_EQ(text, numbered(8));
    EXPECT_EQ(queue.heldDocuments(), 0u);
}

// A load with none waiting is kept whatever its size; behind one, the texts' total bounds them.
TEST_F(MessageQueueTest, HandedOverLoadsBehindAnotherAreBoundedByTheirTextsTotal) {
    const std::wstring large =
        L"<b i=\"0\">" + std::wstring(MessageQueue::kMaxHeldText, L'x') + L"</b>";
    queue.pushLoaded(large, loadOf(large));
    queue.pushLoaded(numbered(1), loadOf(numbered(1)));
    EXPECT_EQ(queue.heldDocuments(), 1u);
    QueuedBatch batch;
    ASSERT_TRUE(queue.pop(batch));
    EXPECT_EQ(numberIn(batch), 0);
    ASSERT_TRUE(queue.pop(batch));
    EXPECT_EQ(batch.loaded, nullptr);

    const std::wstring half =
        L"<b i=\"2\">" + std::wstring(MessageQueue::kMaxHeldText / 2, L'x') + L"</b>";
    queue.pushLoaded(numbered(1), loadOf(numbered(1)));
    queue.pushLoaded(half, loadOf(half));
    queue.pushLoaded(half, loadOf(half));
    EXPECT_EQ(queue.heldDocuments(), 2u);
    queue.clear();
    EXPECT_EQ(queue.heldDocuments(), 0u);
    queue.pushLoaded(half, loadOf(half));
    queue.pushLoaded(numbered(3), loadOf(numbered(3)));
    EXPECT_EQ(queue.heldDocuments(), 2u);
}

// Loads still waiting when the queue is cleared or goes are freed with it, while a handle taken
// into one before it was queued stays usable.
TEST_F(MessageQueueTest, ClearOrTheQueuesEndFreesTheWaitingLoads) {
    for (const bool cleared : {true, false}) {
        SCOPED_TRACE(cleared ? "cleared" : "destroyed");
        kelvo::IXMLDOMElementPtr kept;
        {
            MessageQueue own(L"TEST.OWN.QUEUE.LOCK.ID", &event);
            for (int i = 0; i < 3; ++i) {
                std::unique_ptr<kelvo::XMLParser> load = loadOf(numbered(i));
                if (i == 0) {
                    ASSERT_TRUE(load->getRootNode(kept));
                }
                own.pushLoaded(numbered(i), std::move(load));
            }
            EXPECT_EQ(own.heldDocuments(), 3u);
            if (cleared) {
                own.clear();
                EXPECT_EQ(own.size(), 0u);
                EXPECT_EQ(own.heldDocuments(), 0u);
            }
        }
        // Any parser with a document reads a handle, whichever document it points into.
        kelvo::XMLParser reader;
        ASSERT_TRUE(reader.initWithXMLString(L"<other/>"));
        std::wstring xml;
        ASSERT_TRUE(reader.getXMLStringOfNode(kept, xml));
        EXPECT_EQ(xml, numbered(0));
    }
}

// Loads made on one thread and read on the one that pops them.
TEST_F(MessageQueueTest, LoadsHandedAcrossThreadsArriveWholeAndInOrder) {
    constexpr int kPushed = 400;
    std::thread producer([this] {
        for (int i = 0; i < kPushed; ++i) {
            queue.pushLoaded(numbered(i), loadOf(numbered(i)));
        }
    });
    int expected = 0;
    while (expected < kPushed) {
        QueuedBatch batch;
        if (!queue.pop(batch)) {
            kelvo::WaitforEvent(event.get());
            continue;
        }
        int i = -1;
        ASSERT_EQ(std::swscanf(batch.text.c_str(), L"<b i=\"%d\"/>", &i), 1);
        ASSERT_EQ(i, expected);
        if (batch.loaded) {
            ASSERT_EQ(numberIn(batch), i);
        }
        ++expected;
    }
    producer.join();
    EXPECT_EQ(queue.heldDocuments(), 0u);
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
