#include "tools/host/host_services.h"

#include <string_view>

namespace velmora::host {
namespace {

constexpr std::wstring_view kOpen = L"<data>";
constexpr std::wstring_view kClose = L"</data>";

}  // namespace

std::wstring localizeWithDefaultWording(const std::wstring& request) {
    // The keys arrive escaped as text content and go back unchanged, escaped the same way.
    std::wstring reply = L"<localizedData>";
    for (std::size_t at = request.find(kOpen); at != std::wstring::npos;
         at = request.find(kOpen, at)) {
        at += kOpen.size();
        const std::size_t end = request.find(kClose, at);
        if (end == std::wstring::npos) {
            break;
        }
        const std::wstring key = request.substr(at, end - at);
        const std::size_t equals = key.find(L'=');
        const std::wstring wording = equals == std::wstring::npos ? key : key.substr(equals + 1);
        // Quotes are written unescaped in text content but must be escaped in the attribute.
        std::wstring attribute;
        for (wchar_t c : key) {
            attribute += c == L'"' ? std::wstring(L"&quot;") : std::wstring(1, c);
        }
        reply += L"<data toLocalize=\"" + attribute + L"\">" + wording + L"</data>";
        at = end + kClose.size();
    }
    return reply + L"</localizedData>";
}

}  // namespace velmora::host
