#include "Platform/X11/WindowSerials.h"

#include "Platform/DefaultsStore.h"

#include <QThread>

#include <cmath>
#include <limits>

namespace tamso::x11 {

namespace {

constexpr quint32 blockSize = 1024;
constexpr quint32 lastSerial = std::numeric_limits<quint32>::max();

// The process-wide count used without settings.
std::mutex memoryMutex;
quint32 memoryNext = 1;

} // namespace

struct WindowSerials::State {
    DefaultsStore* settings = nullptr;
    QThread* owner = nullptr;
    mutable std::mutex mutex;
    quint64 next = 1; // the next serial to hand out
    quint64 reserved = 0; // the serials up to this one are recorded in the settings
    bool toppingUp = false;

    // The highest serial the settings record; zero when there is none or it cannot be read
    // (then a stored value that is not ours is simply replaced by the next reservation).
    quint64 storedHighest() const
    {
        const auto value = settings->value(settingsKey);
        if (!value)
            return 0;
        const double* number = std::get_if<double>(&*value);
        if (!number || !std::isfinite(*number) || *number < 0 || *number > double(lastSerial)
            || std::trunc(*number) != *number)
            return 0;
        return quint64(*number);
    }

    // On the owner thread only. Records the next block before anything of it is handed out.
    void reserve()
    {
        quint64 from;
        {
            std::lock_guard lock(mutex);
            from = std::max(reserved, next - 1);
        }
        from = std::max(from, storedHighest());
        const quint64 until = std::min<quint64>(from + blockSize, lastSerial);
        // Held in memory even when the disk refused it (the store writes it again later), so
        // until then this session's serials still never repeat.
        if (until > from)
            settings->setValue(settingsKey, double(until));
        std::lock_guard lock(mutex);
        toppingUp = false;
        if (until > from) {
            next = std::max(next, from + 1);
            reserved = until;
        }
    }
};

WindowSerials::WindowSerials(DefaultsStore* settings) : m_state(std::make_shared<State>())
{
    m_state->settings = settings;
    m_state->owner = QThread::currentThread();
    if (settings) {
        m_context = std::make_unique<QObject>();
        m_state->reserve();
    }
}

WindowSerials::~WindowSerials() = default;

std::optional<quint32> WindowSerials::take()
{
    if (!m_state->settings) {
        std::lock_guard lock(memoryMutex);
        if (memoryNext == lastSerial)
            return std::nullopt;
        return memoryNext++;
    }
    State& state = *m_state;
    const bool onOwner = QThread::currentThread() == state.owner;
    bool queue = false;
    {
        std::lock_guard lock(state.mutex);
        const quint64 left = state.reserved >= state.next ? state.reserved - state.next + 1 : 0;
        if (left > blockSize / 2 || state.toppingUp) {
            if (left == 0)
                return std::nullopt;
            return quint32(state.next++);
        }
        state.toppingUp = true;
        queue = !onOwner;
    }
    if (queue) {
        std::weak_ptr<State> weak = m_state;
        QMetaObject::invokeMethod(
            m_context.get(),
            [weak] {
                if (const auto alive = weak.lock())
                    alive->reserve();
            },
            Qt::QueuedConnection);
    } else {
        state.reserve();
    }
    std::lock_guard lock(state.mutex);
    if (state.next > state.reserved)
        return std::nullopt;
    return quint32(state.next++);
}

quint32 WindowSerials::highest() const
{
    if (!m_state->settings) {
        std::lock_guard lock(memoryMutex);
        return memoryNext - 1;
    }
    std::lock_guard lock(m_state->mutex);
    return quint32(m_state->next - 1);
}

} // namespace tamso::x11
