#include "core/clients/tray_notification_data.h"

#include <string_view>

#include "utilities/xml/request_document.h"

namespace velmora {
namespace {

using namespace std::string_view_literals;

std::wstring_view iconTypeName(std::int32_t iconType) {
    switch (iconType) {
        case 1:
            return L"warning"sv;
        case 2:
            return L"error"sv;
        case 3:
            return L"app"sv;
        default:
            return L"info"sv;
    }
}

std::wstring_view boolName(bool value) {
    return value ? L"true"sv : L"false"sv;
}

// The names, checked once when the program is built.
constexpr kelvo::XmlName kRoot = L"TrayNotificationData";
constexpr kelvo::XmlName kIconType = L"iconType";
constexpr kelvo::XmlName kTitle = L"title";
constexpr kelvo::XmlName kMessage = L"message";
constexpr kelvo::XmlName kNotificationId = L"notificationID";
constexpr kelvo::XmlName kActivityRequired = L"activityRequired";
constexpr kelvo::XmlName kOnActionMessage = L"onActionMessage";
constexpr kelvo::XmlName kContext = L"context";
constexpr kelvo::XmlName kContextHasLocalizationInfo = L"contextHasLocalizationInfo";
constexpr kelvo::XmlName kReceiver = L"ActionReceiverClientInfo";
constexpr kelvo::XmlName kReceiverId = L"id";
constexpr kelvo::XmlName kReceiverVersion = L"version";
constexpr kelvo::XmlName kReceiverInstanceId = L"instanceId";

// The markup of the document around its texts: an element with a text is "<n>" and "</n>", one
// without "<n/>", so both take at most twice the name and five characters.
constexpr std::size_t kMarkupSize = [] {
    std::size_t size = 0;
    for (const kelvo::XmlName& name :
         {kRoot, kIconType, kTitle, kMessage, kNotificationId, kActivityRequired, kOnActionMessage,
          kContext, kContextHasLocalizationInfo, kReceiver, kReceiverId, kReceiverVersion,
          kReceiverInstanceId}) {
        size += 2 * name.view().size() + 5;
    }
    return size;
}();

}  // namespace

std::wstring trayIconTypeName(std::int32_t iconType) {
    return std::wstring(iconTypeName(iconType));
}

std::wstring TrayNotificationData::toXml() const {
    // Written as text: it is the same document as one built and serialised. The context is XML
    // text, so its markup grows when escaped: room for it twice keeps the text to one block.
    kelvo::TextElementWriter xml(kMarkupSize + title.size() + message.size() +
                                 notificationID.size() + onActionMessage.size() +
                                 2 * context.size() + receiverId.size() + receiverVersion.size() +
                                 receiverInstanceId.size() + 16);
    xml.open(kRoot);
    xml.textElement(kIconType, iconTypeName(iconType));
    xml.textElement(kTitle, title);
    xml.textElement(kMessage, message);
    xml.textElement(kNotificationId, notificationID);
    xml.textElement(kActivityRequired, boolName(activityRequired));
    xml.textElement(kOnActionMessage, onActionMessage);
    xml.textElement(kContext, context);
    xml.textElement(kContextHasLocalizationInfo, boolName(contextHasLocalizationInfo));
    xml.open(kReceiver);
    xml.textElement(kReceiverId, receiverId);
    xml.textElement(kReceiverVersion, receiverVersion);
    xml.textElement(kReceiverInstanceId, receiverInstanceId);
    xml.close();
    xml.close();
    return xml.take();
}

}  // namespace velmora
