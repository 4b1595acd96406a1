#pragma once

#include "Model/AppLanguage.h"

#include <QString>

namespace tamso {

// Every interface text for one language: one member per text, each a switch on the language.
class TamsoCopy {
public:
    explicit TamsoCopy(AppLanguage language) : m_language(language) {}
    AppLanguage language() const { return m_language; }

    // Texts used by the store; the full list is added with the interface texts.
    QString previewNeedsScreenRecording() const;
    QString previewNotCapturable() const;
    QString previewMinimized() const;
    QString todoCopied() const;

private:
    AppLanguage m_language;
};

} // namespace tamso
