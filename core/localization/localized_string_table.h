// The applet's user-visible texts, fetched once from the host's localization service.
//
// Every text is reached by its name (`VelmoraText`, `TrayText`). A text for which no translation
// comes back stays empty: the English wording carried in a key is never shown. Filled on the host
// thread before the worker starts, read-only afterwards, so reads need no lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "notifications/host/localized_text_names.h"

namespace velmora {

class ProcessMessageManager;

class LocalizedStringTable {
  public:
    static constexpr std::size_t kTextCount = static_cast<std::size_t>(detail::TextRow::Count);

    // One text's key and whether it goes into the bulk request, in loading order.
    struct KeyRow {
        const wchar_t* key;
        bool inBulkRequest;
    };
    static const std::array<KeyRow, kTextCount>& keyRows();

    // `messenger` sends the requests; it must outlive the table.
    explicit LocalizedStringTable(ProcessMessageManager& messenger);

    // Fills every text: one bulk request, then a single-key request for each key the bulk reply
    // did not answer. Always true; a text without a translation stays empty.
    [[nodiscard]] bool load(const std::wstring& dictionaryPath);

    // Sends the bulk request and caches what its reply answers. Always true.
    [[nodiscard]] bool localizeAll(const std::wstring& dictionaryPath);

    // The cached translation of `key`, else the first translation of a single-key request (not
    // cached); "" when the reply holds none.
    std::wstring getLocalizedString(const std::wstring& key, const std::wstring& dictionaryPath);

    const std::wstring& get(VelmoraText text) const {
        return texts_[static_cast<std::size_t>(text)];
    }
    const std::wstring& get(TrayText text) const { return texts_[static_cast<std::size_t>(text)]; }
    // The text of the row `row` of keyRows(), for walking the whole table.
    const std::wstring& textAt(std::size_t row) const { return texts_.at(row); }

  private:
    std::wstring sendRequest(const std::vector<const wchar_t*>& keys,
                             const std::wstring& dictionaryPath);

    ProcessMessageManager& messenger_;
    std::array<std::wstring, kTextCount> texts_;
    // Translations from the bulk reply, by the key string the service returned; never cleared.
    std::map<std::wstring, std::wstring> cache_;
};

}  // namespace velmora
