// What the notifications with a JSON payload share: the payload read into a JSON document, and
// the walk over that document, which each such kind defines.
#pragma once

#include <string>

#include <json/json.h>

#include "notifications/model/notification_base.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {

class CustomNotificationBase : public NotificationBase {
  public:
    ~CustomNotificationBase() override;

    // The base parse, then the payload read as JSON into jsonRoot. False, logged, when the
    // payload element is missing or its text is not JSON (a document nested deeper than the
    // reader allows counts as not JSON); jsonRoot then keeps the document it held.
    [[nodiscard]] bool parseNotification(const NotificationDocument& document) override;

    // Walks `value`, found at `path` (the empty path for the root, else ".name" for each member
    // on the way, as written, in UTF-8), into the kind's fields and `text`. Called by the kind's
    // parse after this base's, through custom_json::guardJson. False when the walk cannot write
    // a value it visits.
    [[nodiscard]] virtual bool traverseJsonValue(const Json::Value& value, std::string path,
                                                 std::wstring& text) = 0;

    // The payload of the last successful parse; null before the first.
    const Json::Value& getJsonRoot() const { return jsonRoot_; }

  protected:
    explicit CustomNotificationBase(NotificationHost& host);

  private:
    // Reads the payload of the loaded notification `document` into jsonRoot.
    [[nodiscard]] bool readJsonPayload(const NotificationDocument& document);

    Json::Value jsonRoot_;
    // jsoncpp's default reader features: comments allowed, any root value.
    Json::Features readerFeatures_;
};

}  // namespace velmora
