/*
 * Maps each language to a short code and to its own name for itself, and reads a language back
 * from its code.
 */
#include "Model/AppLanguage.h"

#include "Model/CaseText.h"

namespace tamso {

QString code(AppLanguage language)
{
    switch (language) {
    case AppLanguage::chinese: return QStringLiteral("zh-Hans");
    case AppLanguage::english: return QStringLiteral("en");
    case AppLanguage::japanese: return QStringLiteral("ja");
    case AppLanguage::korean: return QStringLiteral("ko");
    case AppLanguage::french: return QStringLiteral("fr");
    case AppLanguage::german: return QStringLiteral("de");
    }
    // Reached by a value without a case above and gives a null string; with no default label, a
    // compiler can warn when a new enumerator is left out.
    return {};
}

std::optional<AppLanguage> appLanguageFromCode(const QString& text)
{
    // code supplies the texts, so both directions share one table.
    return caseFromText(allAppLanguages, text, &code);
}

QString nativeName(AppLanguage language)
{
    switch (language) {
    case AppLanguage::chinese: return QStringLiteral("中文");
    case AppLanguage::english: return QStringLiteral("English");
    case AppLanguage::japanese: return QStringLiteral("日本語");
    case AppLanguage::korean: return QStringLiteral("한국어");
    case AppLanguage::french: return QStringLiteral("Français");
    case AppLanguage::german: return QStringLiteral("Deutsch");
    }
    return {};
}

} // namespace tamso
