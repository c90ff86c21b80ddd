#include "notifications/host/analytics_event.h"

#include <gtest/gtest.h>

#include <string>

#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

TEST(AnalyticsEventTest, EmptyEventWritesEveryElementEmpty) {
    AnalyticsEvent event;
    std::wstring xml;
    event.toXml(xml);
    EXPECT_EQ(xml,
              L"<event><eventCode/><eventSubCode/><userGuid/><eventReqActionCode/><userTID/>"
              L"<blob/><eventParamData/></event>");
}

TEST(AnalyticsEventTest, FieldsAndParamsKeepTheirOrder) {
    AnalyticsEvent event;
    event.eventCode = L"TQDX_LEARN_TUT";
    event.eventSubCode = L"SUB";
    event.userGuid = L"guid";
    event.eventReqActionCode = L"req";
    event.userTID = L"tid";
    event.blob = L"blob";
    ASSERT_TRUE(event.addParam(L"Z", L"1"));
    ASSERT_TRUE(event.addParam(L"A", L""));
    ASSERT_TRUE(event.addParam(L"Z", L"2"));
    std::wstring xml = L"stale";
    event.toXml(xml);
    EXPECT_EQ(xml,
              L"<event><eventCode>TQDX_LEARN_TUT</eventCode><eventSubCode>SUB</eventSubCode>"
              L"<userGuid>guid</userGuid><eventReqActionCode>req</eventReqActionCode>"
              L"<userTID>tid</userTID><blob>blob</blob><eventParamData>"
              L"<eventParam name=\"Z\">1</eventParam><eventParam name=\"A\"/>"
              L"<eventParam name=\"Z\">2</eventParam></eventParamData></event>");
}

TEST(AnalyticsEventTest, MarkupInKeysAndValuesIsEscapedAndReadsBack) {
    AnalyticsEvent event;
    const std::wstring key = L"a\"<&>b";
    const std::wstring value = L"</eventParam><x>&amp;\"'";
    ASSERT_TRUE(event.addParam(key.c_str(), value.c_str()));
    std::wstring xml;
    event.toXml(xml);
    EXPECT_EQ(xml,
              L"<event><eventCode/><eventSubCode/><userGuid/><eventReqActionCode/><userTID/>"
              L"<blob/><eventParamData><eventParam name=\"a&quot;&lt;&amp;>b\">"
              L"&lt;/eventParam&gt;&lt;x&gt;&amp;amp;\"'</eventParam></eventParamData></event>");

    kelvo::XMLParser parser;
    ASSERT_TRUE(parser.initWithXMLString(xml));
    std::int32_t count = 0;
    const auto list = parser.getNodeListForXQuery(L"//eventParam", &count);
    ASSERT_EQ(count, 1);
    const auto param = parser.getNodeAtIndexFromNodeList(list, 0);
    EXPECT_EQ(parser.getAttrsMapOfNode(param).at(L"name"), key);
    std::wstring text;
    ASSERT_TRUE(parser.stringValueForXQuery(L"//eventParam", text));
    EXPECT_EQ(text, value);
}

TEST(AnalyticsEventTest, AddParamRefusesNullKeyOrValue) {
    struct Case {
        const wchar_t* key;
        const wchar_t* value;
        bool added;
    };
    const Case cases[] = {
        {nullptr, L"v", false}, {L"k", nullptr, false}, {nullptr, nullptr, false},
        {L"", L"", true},       {L"k", L"v", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.key != nullptr ? c.key : L"<null>") + L"=" +
                     (c.value != nullptr ? c.value : L"<null>"));
        AnalyticsEvent event;
        ASSERT_TRUE(event.addParam(L"first", L"1"));
        EXPECT_EQ(event.addParam(c.key, c.value), c.added);
        ASSERT_EQ(event.params.size(), c.added ? 2u : 1u);
        EXPECT_EQ(event.params[0].first, L"first");
        if (c.added) {
            EXPECT_EQ(event.params[1].first, c.key);
            EXPECT_EQ(event.params[1].second, c.value);
        }
    }
}

}  // namespace
}  // namespace velmora
