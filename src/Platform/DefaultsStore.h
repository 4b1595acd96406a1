#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace tamso {

// A typed value of the user-defaults store: data, text, Boolean or number.
using DefaultsValue = std::variant<QByteArray, QString, bool, double>;
// Keys and values written together, in order.
using DefaultsEntries = QList<std::pair<QString, DefaultsValue>>;

class DefaultsStore {
public:
    virtual ~DefaultsStore() = default;

    virtual std::optional<DefaultsValue> value(const QString& key) const = 0;
    // Writes at once (every later read sees the value) and persists it, at once or soon after;
    // false when it could not be persisted (the value is still held in memory and written
    // again with a later write).
    virtual bool setValue(const QString& key, const DefaultsValue& value) = 0;
    virtual bool remove(const QString& key) = 0;

    // Writes the values in order, as setValue would each, but a store may persist them all at
    // once; false when any of them could not be persisted.
    virtual bool setValues(const DefaultsEntries& values)
    {
        bool persisted = true;
        for (const auto& [key, value] : values)
            persisted = setValue(key, value) && persisted;
        return persisted;
    }

    std::optional<QByteArray> data(const QString& key) const { return valueOf<QByteArray>(key); }
    std::optional<QString> text(const QString& key) const { return valueOf<QString>(key); }
    std::optional<bool> boolean(const QString& key) const { return valueOf<bool>(key); }

private:
    // The value under the key when it is of that type.
    template <class T>
    std::optional<T> valueOf(const QString& key) const
    {
        auto stored = value(key);
        if (!stored)
            return std::nullopt;
        if (T* typed = std::get_if<T>(&*stored))
            return std::move(*typed);
        return std::nullopt;
    }
};

} // namespace tamso
