#include "core/clients/tray_notification_data.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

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

// A text as the context document's writer escapes it, and that escaped once more for the
// request, written to both at once. The first escape leaves only '&', '<' and '>' to the second.
void appendContextText(std::wstring_view text, std::wstring& document, std::wstring& escaped) {
    for (;;) {
        // The runs between specials, the most of a text, go to both as they are.
        const std::size_t plainLength = kelvo::plainPrefixLength(text);
        const std::wstring_view plain = text.substr(0, plainLength);
        document.append(plain);
        escaped.append(plain);
        if (plainLength == text.size()) {
            return;
        }
        const wchar_t c = text[plainLength];
        text.remove_prefix(plainLength + 1);
        const auto unit = static_cast<std::uint32_t>(c);
        if (c == L'&') {
            document.append(L"&amp;"sv);
            escaped.append(L"&amp;amp;"sv);
        } else if (c == L'<') {
            document.append(L"&lt;"sv);
            escaped.append(L"&amp;lt;"sv);
        } else if (c == L'>') {
            document.append(L"&gt;"sv);
            escaped.append(L"&amp;gt;"sv);
        } else if (c == L'\0') {
            // A text ends at NUL.
            return;
        } else if (unit < 0x20) {
            const wchar_t reference[] = {L'#', static_cast<wchar_t>(L'0' + unit / 10),
                                         static_cast<wchar_t>(L'0' + unit % 10), L';'};
            const std::wstring_view digits(reference, 4);
            document.push_back(L'&');
            document.append(digits);
            escaped.append(L"&amp;"sv);
            escaped.append(digits);
        } else {
            document.push_back(static_cast<wchar_t>(0xFFFD));
            escaped.push_back(static_cast<wchar_t>(0xFFFD));
        }
    }
}

// The element `name` holding `text` in the context document, and the same escaped for the
// request: an empty text gives an empty element.
void appendContextElement(std::wstring_view name, std::wstring_view text, std::wstring& document,
                          std::wstring& escaped) {
    document.push_back(L'<');
    document.append(name);
    escaped.append(L"&lt;"sv);
    escaped.append(name);
    if (text.empty() || text.front() == L'\0') {
        document.append(L"/>"sv);
        escaped.append(L"/&gt;"sv);
        return;
    }
    document.push_back(L'>');
    escaped.append(L"&gt;"sv);
    appendContextText(text, document, escaped);
    document.append(L"</"sv);
    document.append(name);
    document.push_back(L'>');
    escaped.append(L"&lt;/"sv);
    escaped.append(name);
    escaped.append(L"&gt;"sv);
}

// The receiver's element of `data`'s request. A module sends every request to the same
// receiver, so the element is written once and then only when the receiver changes. Per thread,
// as each thread writes its own requests.
std::wstring_view receiverElement(const TrayNotificationData& data) {
    struct Written {
        std::wstring id;
        std::wstring version;
        std::wstring instanceId;
        std::wstring element;
    };
    thread_local Written written;
    if (written.element.empty() || written.id != data.receiverId ||
        written.version != data.receiverVersion || written.instanceId != data.receiverInstanceId) {
        written.element.clear();
        kelvo::TextElementWriter xml(std::move(written.element),
                                     kMarkupSize + data.receiverId.size() +
                                         data.receiverVersion.size() +
                                         data.receiverInstanceId.size());
        xml.open(kReceiver);
        xml.textElement(kReceiverId, data.receiverId);
        xml.textElement(kReceiverVersion, data.receiverVersion);
        xml.textElement(kReceiverInstanceId, data.receiverInstanceId);
        xml.close();
        written.element = xml.take();
        written.id = data.receiverId;
        written.version = data.receiverVersion;
        written.instanceId = data.receiverInstanceId;
    }
    return written.element;
}

}  // namespace

void TrayNotificationData::clear() {
    iconType = 0;
    for (std::wstring* text :
         {&message, &title, &notificationID, &onActionMessage, &context, &escapedContext,
          &receiverId, &receiverVersion, &receiverInstanceId}) {
        text->clear();
    }
    activityRequired = false;
    contextHasLocalizationInfo = false;
}

void TrayNotificationData::setTrayContext(std::wstring_view notificationId,
                                          std::wstring_view trayContext) {
    // Room for the markup and for texts that grow a little when escaped.
    const std::size_t texts = notificationId.size() + trayContext.size();
    context.clear();
    context.reserve(texts + texts / 8 + 64);
    escapedContext.clear();
    escapedContext.reserve(texts + texts / 4 + 128);
    context.append(L"<data><actionMessage>"sv);
    escapedContext.append(L"&lt;data&gt;&lt;actionMessage&gt;"sv);
    appendContextElement(L"id"sv, notificationId, context, escapedContext);
    context.append(L"</actionMessage>"sv);
    escapedContext.append(L"&lt;/actionMessage&gt;"sv);
    appendContextElement(L"context"sv, trayContext, context, escapedContext);
    context.append(L"</data>"sv);
    escapedContext.append(L"&lt;/data&gt;"sv);
}

std::wstring trayIconTypeName(std::int32_t iconType) {
    return std::wstring(iconTypeName(iconType));
}

std::wstring TrayNotificationData::toXml() const {
    return toXml(std::wstring());
}

std::wstring TrayNotificationData::toXml(std::wstring room) const {
    // Written as text: it is the same document as one built and serialised. The context is XML
    // text, so its markup grows when escaped: room for it twice keeps the text to one block.
    kelvo::TextElementWriter xml(
        std::move(room),
        kMarkupSize + title.size() + message.size() + notificationID.size() +
            onActionMessage.size() + 2 * std::max(context.size(), escapedContext.size()) +
            receiverId.size() + receiverVersion.size() + receiverInstanceId.size() + 16);
    xml.open(kRoot);
    // The icon's name and the booleans are words of letters alone: nothing in them to escape.
    xml.escapedTextElement(kIconType, iconTypeName(iconType));
    xml.textElement(kTitle, title);
    xml.textElement(kMessage, message);
    xml.textElement(kNotificationId, notificationID);
    xml.escapedTextElement(kActivityRequired, boolName(activityRequired));
    xml.textElement(kOnActionMessage, onActionMessage);
    if (escapedContext.empty()) {
        xml.textElement(kContext, context);
    } else {
        xml.escapedTextElement(kContext, escapedContext);
    }
    xml.escapedTextElement(kContextHasLocalizationInfo, boolName(contextHasLocalizationInfo));
    xml.writtenElement(receiverElement(*this));
    xml.close();
    return xml.take();
}

}  // namespace velmora
