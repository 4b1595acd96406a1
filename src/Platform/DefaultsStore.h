#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace tamso {

// A typed value of the user-defaults store: data, text, Boolean or number.
using DefaultsValue = std::variant<QByteArray, QString, bool, double>;

class DefaultsStore {
public:
    virtual ~DefaultsStore() = default;

    virtual std::optional<DefaultsValue> value(const QString& key) const = 0;
    // Writes and persists at once; false when it could not be persisted (the value is still
    // held in memory and written again with the next write).
    virtual bool setValue(const QString& key, const DefaultsValue& value) = 0;
    virtual bool remove(const QString& key) = 0;

    std::optional<QByteArray> data(const QString& key) const
    {
        auto v = value(key);
        if (v && std::holds_alternative<QByteArray>(*v))
            return std::get<QByteArray>(*v);
        return std::nullopt;
    }
    std::optional<QString> text(const QString& key) const
    {
        auto v = value(key);
        if (v && std::holds_alternative<QString>(*v))
            return std::get<QString>(*v);
        return std::nullopt;
    }
    std::optional<bool> boolean(const QString& key) const
    {
        auto v = value(key);
        if (v && std::holds_alternative<bool>(*v))
            return std::get<bool>(*v);
        return std::nullopt;
    }
};

} // namespace tamso
