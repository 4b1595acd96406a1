// Window numbers: which number each listed window carries and keeps, and the marks written.

#include "Platform/X11/X11Session.h"

#include "Platform/X11/WindowSerials.h"

#include <algorithm>

namespace tamso::x11 {

bool Session::settleNumbers(const std::vector<xcb_window_t>& changed)
{
    // A window keeps the number it carries when we gave or accepted that number for this very
    // window (and it has lived since), or, first seen, when the number is one Tamso may have
    // given, no other window holds or carries it (of two strangers with one mark neither can be
    // told the true one) and it is not the number of a window that is gone. Anything else (no
    // mark, a copied or invented one) gets a fresh serial.
    QHash<quint32, xcb_window_t> holders;
    QHash<quint32, int> carried;
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it) {
        if (it->number != 0)
            holders.insert(it->number, it.key());
        if (it->mark)
            ++carried[*it->mark];
    }
    std::vector<xcb_window_t> order = changed;
    std::sort(order.begin(), order.end());
    const quint32 highest = m_serials->highest();
    bool wrote = false;
    for (xcb_window_t id : order) {
        auto it = m_known.find(id);
        if (it == m_known.end())
            continue;
        ClientWindow& window = *it;
        const std::optional<quint32> mark = window.mark;
        const auto given = mark ? m_numbered.constFind(*mark) : m_numbered.constEnd();
        const auto holder = mark ? holders.constFind(*mark) : holders.constEnd();
        const bool heldElsewhere = holder != holders.constEnd() && holder.value() != id;
        if (mark && *mark != 0 && given != m_numbered.constEnd() && given.value() == id && !heldElsewhere) {
            window.number = *mark;
        } else if (mark && *mark != 0 && *mark <= highest && *mark > m_retiredUpTo && given == m_numbered.constEnd()
                   && !heldElsewhere && carried.value(*mark) == 1) {
            window.number = *mark;
            m_numbered.insert(*mark, id);
            m_numberOf.insert(id, *mark);
        } else {
            const auto serial = m_serials->take();
            if (holders.value(window.number) == id)
                holders.remove(window.number);
            window.number = serial.value_or(0);
            if (!serial)
                continue; // listed again once serials are at hand
            retireNumber(id); // a number it had is its own, and never another window's
            m_numbered.insert(*serial, id);
            m_numberOf.insert(id, *serial);
            window.mark = *serial;
            const quint32 value = *serial;
            xcb_change_property(m_events, XCB_PROP_MODE_REPLACE, id, m_markAtom, XCB_ATOM_CARDINAL, 32, 1, &value);
            ++m_ownMarkWrites[id];
            wrote = true;
        }
        holders.insert(window.number, id);
    }
    return wrote;
}

void Session::retireNumber(xcb_window_t window)
{
    const auto it = m_numberOf.find(window);
    if (it == m_numberOf.end())
        return;
    m_numbered.insert(it.value(), XCB_NONE);
    {
        std::lock_guard lock(m_cacheMutex);
        m_goneSinceSnapshot.insert(it.value());
    }
    m_numberOf.erase(it);
}

void Session::watchDeparture(xcb_window_t window)
{
    if (!m_numberOf.contains(window)) {
        const quint32 none = 0;
        xcb_change_window_attributes(m_events, window, XCB_CW_EVENT_MASK, &none);
        return;
    }
    // Its structure events alone, which tell of its end; a window listed again is read as new
    // and keeps the number it carries, as it is still the same window.
    const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_events, window, XCB_CW_EVENT_MASK, &mask);
    m_departed.insert(window);
}

void Session::pruneNumbers()
{
    // Bounded: the numbers of windows that are gone are let go once there are many; a mark up to
    // the highest of them is then never taken as a first-seen window's own.
    if (m_numbered.size() <= maxNumbersKept)
        return;
    for (auto it = m_numbered.begin(); it != m_numbered.end();) {
        if (it.value() != XCB_NONE) {
            ++it;
            continue;
        }
        m_retiredUpTo = std::max(m_retiredUpTo, it.key());
        it = m_numbered.erase(it);
    }
}

} // namespace tamso::x11
