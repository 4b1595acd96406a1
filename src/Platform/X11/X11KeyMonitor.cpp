/*
 * Listens to raw key events on an X connection of its own and reports modifier changes and presses
 * of other keys through two callbacks. start() builds a complete Connection before installing it,
 * and a socket notifier then drives readEvents() from the Qt event loop. The keymap sorts keys
 * into kinds, sets of held keys record what is down, and an xkb state mirrors locks and latches; a
 * flags event combines them. Callbacks run inside readEvents() and may stop or restart the
 * monitor, so the Connection can vanish during any callback.
 */
#include "Platform/X11/X11KeyMonitor.h"

#include "Platform/X11/XcbReply.h"

#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xinput.h>
// xkb.h names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace tamso::x11 {

namespace {

// The kind decides the path in readEvents(): plain keys go to onKeyDown, the others to
// onFlagsChanged. A lock key is tracked as down but never counts as a held modifier.
enum class KeyKind { plain, super, otherModifier, lock };

KeyKind kindOf(xkb_keysym_t sym)
{
    switch (sym) {
    case XKB_KEY_Super_L:
    case XKB_KEY_Super_R: return KeyKind::super;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
    case XKB_KEY_Shift_Lock:
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
    case XKB_KEY_ISO_Level3_Shift:
    case XKB_KEY_ISO_Level5_Shift:
    case XKB_KEY_Mode_switch: return KeyKind::otherModifier;
    case XKB_KEY_Caps_Lock:
    case XKB_KEY_Num_Lock:
    case XKB_KEY_Hyper_L:
    case XKB_KEY_Hyper_R: return KeyKind::lock; // a modifier key whose being held counts for nothing
    default: return KeyKind::plain;
    }
}

} // namespace

// Owns everything that lives from start() to stop(), so dropping it also forgets which keys were
// held. Its destructor has to cope with a half-built object, as start() can fail at several
// points.
struct X11KeyMonitor::Connection {
    xcb_connection_t* connection = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    // Negative means no core keyboard was found; start() gives up in that case.
    std::int32_t keyboard = -1;
    std::uint8_t xkbEventBase = 0;
    std::uint8_t inputOpcode = 0;
    // Holds only keys that are not plain; a key missing here is treated as plain.
    QHash<xcb_keycode_t, KeyKind> kinds;
    QSet<xcb_keycode_t> modifiersDown; // every modifier and lock key that is down
    // This set and otherDown hold parts of modifiersDown and are updated together with it. Being
    // sets, they keep Super reported while one of two Super keys is still down.
    QSet<xcb_keycode_t> superDown;
    QSet<xcb_keycode_t> otherDown;
    xcb_timestamp_t lastTime = 0;
    // Milliseconds added for the wraps of server time seen so far, a multiple of 2^32.
    quint64 epoch = 0;
    std::function<void(const ModifierFlagsEvent&)> onFlagsChanged;
    std::function<void(const KeyDownEvent&)> onKeyDown;

    ~Connection()
    {
        // The notifier must be silenced before the disconnect below closes the descriptor it
        // watches.
        if (notifier) {
            notifier->setEnabled(false);
            notifier.release()->deleteLater(); // we may be inside its own signal
        }
        if (state)
            xkb_state_unref(state);
        if (keymap)
            xkb_keymap_unref(keymap);
        if (context)
            xkb_context_unref(context);
        // xcb_connect returns an object even when it fails, and that one has to be released this
        // way too.
        if (connection)
            xcb_disconnect(connection);
    }

    // Builds the new keymap and state completely before releasing the old ones, so a failed reload
    // leaves the previous keymap, state and kinds in use.
    bool loadKeymap()
    {
        xkb_keymap* newKeymap =
            xkb_x11_keymap_new_from_device(context, connection, keyboard, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!newKeymap)
            return false;
        xkb_state* newState = xkb_x11_state_new_from_device(newKeymap, connection, keyboard);
        if (!newState) {
            xkb_keymap_unref(newKeymap);
            return false;
        }
        if (state)
            xkb_state_unref(state);
        if (keymap)
            xkb_keymap_unref(keymap);
        keymap = newKeymap;
        state = newState;
        kinds.clear();
        // Core keycodes have eight bits, while xkb allows larger ones; without the 255 limit the
        // cast below would fold those onto other keys.
        for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap) && key <= 255;
             ++key) {
            const xkb_keysym_t* syms = nullptr;
            // Asks for the first layout and the unshifted level, so a key's kind does not depend
            // on the layout or modifiers active now.
            const int count = xkb_keymap_key_get_syms_by_level(keymap, key, 0, 0, &syms);
            for (int i = 0; i < count; ++i) {
                const KeyKind kind = kindOf(syms[i]);
                if (kind != KeyKind::plain) {
                    kinds.insert(xcb_keycode_t(key), kind);
                    break;
                }
            }
        }
        return true;
    }

    // Makes timestamps keep rising across a wrap. After 4294967000, a time of 200 is lower by more
    // than 2^31, so 2^32 is added and the result is 4294967.496 seconds. A time only slightly
    // lower, such as 1000 after 1005, is a late event and adds nothing.
    double seconds(xcb_timestamp_t time)
    {
        // Server time is 32-bit milliseconds; it wraps after 49 days.
        if (time < lastTime && lastTime - time > 0x80000000u)
            epoch += quint64(1) << 32;
        lastTime = time;
        return double(epoch + time) / 1000.0;
    }

    bool otherModifierActive() const
    {
        if (!otherDown.isEmpty())
            return true;
        if (!state)
            return false;
        // The call returns a negative value for a modifier the keymap lacks, hence the test for
        // more than zero. Caps Lock counts while it is locked, though holding its key does not.
        if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_CAPS, XKB_STATE_MODS_LOCKED) > 0)
            return true;
        // A latched modifier, as with sticky keys, still applies after its key was released, so
        // otherDown alone would miss it.
        for (const char* name : {XKB_MOD_NAME_SHIFT, XKB_MOD_NAME_CTRL, XKB_MOD_NAME_ALT, "Mod5"}) {
            if (xkb_state_mod_name_is_active(state, name, XKB_STATE_MODS_LATCHED) > 0)
                return true;
        }
        return false;
    }
};

X11KeyMonitor::X11KeyMonitor(QByteArray displayName) : m_displayName(std::move(displayName)) {}

X11KeyMonitor::~X11KeyMonitor()
{
    stop();
}

bool X11KeyMonitor::start(std::function<void(const ModifierFlagsEvent&)> onFlagsChanged,
                          std::function<void(const KeyDownEvent&)> onKeyDown)
{
    // A restart begins with a new connection and no held keys. If anything below fails, the
    // monitor stays stopped.
    stop();
    // Kept local until everything has succeeded, so each early return cleans up through the
    // destructor.
    auto monitor = std::make_unique<Connection>();
    monitor->onFlagsChanged = std::move(onFlagsChanged);
    monitor->onKeyDown = std::move(onKeyDown);
    int screenNumber = 0;
    // A null name makes xcb use the DISPLAY environment variable; screenNumber receives the screen
    // that the name selects.
    monitor->connection = xcb_connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData(), &screenNumber);
    xcb_connection_t* c = monitor->connection;
    if (xcb_connection_has_error(c))
        return false;

    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return false;
    const xcb_window_t root = screens.data->root;

    const auto* input = xcb_get_extension_data(c, &xcb_input_id);
    if (!input || !input->present)
        return false;
    monitor->inputOpcode = input->major_opcode;
    // A client has to announce its XInput 2 version before using its requests. From 2.1 on, raw
    // events also arrive while another client holds a grab.
    auto version = takeReply(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2)
        return false;

    // Has to precede the keyboard lookup and the keymap calls, which rely on XKB being set up on
    // this connection.
    if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &monitor->xkbEventBase,
                                     nullptr))
        return false;
    monitor->keyboard = xkb_x11_get_core_keyboard_device_id(c);
    monitor->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (monitor->keyboard < 0 || !monitor->context || !monitor->loadKeymap())
        return false;

    // Lock and latch changes keep our copy of the keyboard state current; keymap changes reload it.
    const std::uint16_t events =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS
        | XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS
        | XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    const std::uint16_t stateParts = XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_LATCH
        | XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE | XCB_XKB_STATE_PART_GROUP_LATCH
        | XCB_XKB_STATE_PART_GROUP_LOCK;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    // The first mask names the bits to change and the second their new values; equal masks switch
    // exactly these parts on.
    details.affectState = stateParts;
    details.stateDetails = stateParts;
    const auto xkbSelect = xcb_xkb_select_events_aux_checked(c, xcb_xkb_device_spec_t(monitor->keyboard), events, 0, 0,
                                                             mapParts, mapParts, &details);

    // The request expects the mask words directly behind the header, and the 1 in the header
    // counts them.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    // Raw events are delivered only for selections on a root window. Both selections are sent
    // before either is checked, so they do not each need a wait of their own.
    const auto inputSelect = xcb_input_xi_select_events_checked(c, root, 1, &mask.head);
    auto xkbError = takeReply(xcb_request_check(c, xkbSelect));
    auto inputError = takeReply(xcb_request_check(c, inputSelect));
    if (xkbError || inputError)
        return false;

    monitor->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    QObject::connect(monitor->notifier.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
    // From here on readEvents() can see the connection; until now it would have returned at once.
    m_connection = std::move(monitor);
    // Events may already sit in xcb's queue, where the socket notifier cannot see them.
    QTimer::singleShot(0, this, [this] { readEvents(); });
    return true;
}

void X11KeyMonitor::stop()
{
    m_connection.reset();
}

void X11KeyMonitor::readEvents()
{
    // Kept to notice a replacement: after a callback this pointer may dangle, so it is compared
    // with m_connection before it is used again.
    Connection* const monitor = m_connection.get();
    if (!monitor)
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(monitor->connection)) {
        const Reply<xcb_generic_event_t> owned(event);
        // The top bit only marks events that were sent by a client, so it is masked off.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            // All extensions share the generic event type, so the opcode has to match before
            // event_type means anything.
            if (generic->extension != monitor->inputOpcode
                || (generic->event_type != XCB_INPUT_RAW_KEY_PRESS && generic->event_type != XCB_INPUT_RAW_KEY_RELEASE))
                continue;
            const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
            const bool press = generic->event_type == XCB_INPUT_RAW_KEY_PRESS;
            const auto key = xcb_keycode_t(raw->detail);
            // Taken for releases and modifiers as well, so that a wrap of server time is noticed
            // whichever key comes next.
            const double timestamp = monitor->seconds(raw->time);
            const KeyKind kind = monitor->kinds.value(key, KeyKind::plain);
            if (kind == KeyKind::plain) {
                // A copy: the handler may stop the monitor, which destroys the original.
                if (press && monitor->onKeyDown)
                    std::function<void(const KeyDownEvent&)>(monitor->onKeyDown)(KeyDownEvent{timestamp});
            } else {
                // Only changes count: a repeated press, or a release of a key that is not down
                // (the server can report one release twice), changes no modifier.
                if (press == monitor->modifiersDown.contains(key))
                    continue;
                // Null for lock keys, which are recorded in modifiersDown only.
                QSet<xcb_keycode_t>* held = kind == KeyKind::super ? &monitor->superDown
                    : kind == KeyKind::otherModifier               ? &monitor->otherDown
                                                                   : nullptr;
                if (press) {
                    monitor->modifiersDown.insert(key);
                    if (held)
                        held->insert(key);
                } else {
                    monitor->modifiersDown.remove(key);
                    if (held)
                        held->remove(key);
                }
                // Computed after the sets changed, so it describes the keyboard including this
                // key: pressing Super while Shift is held gives true for both.
                const ModifierFlagsEvent flags{!monitor->superDown.isEmpty(), monitor->otherModifierActive(),
                                               timestamp};
                if (monitor->onFlagsChanged)
                    std::function<void(const ModifierFlagsEvent&)>(monitor->onFlagsChanged)(flags);
            }
        } else if (type == monitor->xkbEventBase && monitor->xkbEventBase != 0) {
            // XKB events share one event code and begin with the same fields, so deviceID and
            // xkbType can be read before the actual kind is known.
            const auto* notify = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
            if (notify->deviceID != monitor->keyboard)
                continue;
            if (notify->xkbType == XCB_XKB_STATE_NOTIFY) {
                // Updates the mirrored state without a callback; a changed lock or latch shows up
                // in the next flags event.
                xkb_state_update_mask(monitor->state, notify->baseMods, notify->latchedMods, notify->lockedMods,
                                      xkb_layout_index_t(notify->baseGroup), xkb_layout_index_t(notify->latchedGroup),
                                      notify->lockedGroup);
            } else if (notify->xkbType == XCB_XKB_MAP_NOTIFY || notify->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY) {
                // The result can be ignored, because a failed reload keeps the old keymap working.
                monitor->loadKeymap();
            }
        }
        if (m_connection.get() != monitor)
            return; // a handler stopped or restarted the monitor
    }
    // xcb_poll_for_event returns null for an empty queue and for a broken connection alike, so the
    // two are told apart here. Stopping also removes the notifier, which could otherwise keep
    // firing on the dead socket.
    if (xcb_connection_has_error(monitor->connection))
        stop(); // the server went away
}

} // namespace tamso::x11
