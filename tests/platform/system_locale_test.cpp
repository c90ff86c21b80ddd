#include "platform/system_locale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/scoped_environment.h"

namespace platform {
namespace {

TEST(SystemLocale, LocaleNameGivesPrimaryAndSublanguage) {
    const struct {
        std::string name;
        std::uint16_t id;
    } cases[] = {
        {"en_US.UTF-8", 0x0409},
        {"en_GB.UTF-8", 0x0809},
        {"en", 0x0409},
        {"en_AU", 0x0409},
        {"ar_DZ", 0x1401},
        {"ar_MA.UTF-8", 0x1801},
        {"ar_TN", 0x1C01},
        {"ar_EG", 0x0401},
        {"zh_CN.GB18030", 0x0804},
        {"zh_SG", 0x1004},
        {"zh_TW", 0x0404},
        {"es_MX", 0x080A},
        {"es_ES@euro", 0x040A},
        {"fr_CA.UTF-8", 0x0C0C},
        {"fr_BE", 0x040C},
        {"de_AT@euro", 0x0407},
        {"ca_ES.UTF-8", 0x0403},
        {"he_IL", 0x040D},
        {"iw_IL", 0x040D},
        {"nb_NO", 0x0414},
        {"nn_NO", 0x0814},
        {"pt_PT", 0x0416},
        {"EN_gb", 0x0809},
        {"C", 0},
        {"C.UTF-8", 0},
        {"POSIX", 0},
        {"", 0},
        {"xx_YY", 0},
        {"sr_RS@latin", 0},
        {"_GB", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(languageIdFromLocaleName(c.name), c.id);
    }
}

TEST(SystemLocale, FirstSetVariableOfLcAllLcMessagesLangWins) {
    const struct {
        std::optional<std::string> lcAll, lcMessages, lang;
        std::uint16_t id;
    } cases[] = {
        {"fr_CA", "de_DE", "es_MX", 0x0C0C},
        {std::nullopt, "de_DE", "es_MX", 0x0407},
        {"", "", "es_MX", 0x080A},
        {std::nullopt, std::nullopt, "en_GB.UTF-8", 0x0809},
        {std::nullopt, std::nullopt, std::nullopt, 0},
        {"C", std::nullopt, "de_DE", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcAll.value_or("-") + " " + c.lcMessages.value_or("-") + " " +
                     c.lang.value_or("-"));
        testing_support::ScopedEnvironment environment;
        environment.set("LC_ALL", c.lcAll);
        environment.set("LC_MESSAGES", c.lcMessages);
        environment.set("LANG", c.lang);
        EXPECT_EQ(userDefaultUILanguage(), c.id);
    }
}

}  // namespace
}  // namespace platform
