#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tamso {

// The six interface languages, in the order of the language menu.
enum class AppLanguage { chinese, english, japanese, korean, french, german };
inline constexpr std::array<AppLanguage, 6> allAppLanguages{AppLanguage::chinese,  AppLanguage::english,
                                                            AppLanguage::japanese, AppLanguage::korean,
                                                            AppLanguage::french,   AppLanguage::german};

// "zh-Hans", "en", "ja", "ko", "fr", "de": the stored form and the identity of a language.
QString code(AppLanguage language);
// Exact, case-sensitive match against the six codes; nothing is trimmed.
std::optional<AppLanguage> appLanguageFromCode(const QString& code);
// The language's name in its own language, as the language menu shows it.
QString nativeName(AppLanguage language);

} // namespace tamso
