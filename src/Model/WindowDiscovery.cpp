/*
 * Joins the window list with what each owning application reports through accessibility, and gives
 * the windows the board can show. visibleWindows() reads the full list and the on-screen list,
 * filters each entry by its own values, then by its application, and then pairs it with an
 * accessibility element to learn its minimized state and document. An entry without a counterpart
 * is dropped when its process did report windows, yet kept when nothing was reported or trust is
 * missing. The helpers convert the loosely typed entries strictly, so a malformed entry is skipped
 * and the others still count.
 */
#include "Model/WindowDiscovery.h"

#include "Platform/Accessibility.h"
#include "Platform/WindowServer.h"
#include "Platform/Workspace.h"

#include <QHash>
#include <QMetaType>
#include <QSet>
#include <QVariant>

#include <cmath>
#include <limits>

namespace tamso {

namespace {

// Smallest window the board shows, in points.
constexpr double minimumWidth = 80.0;
constexpr double minimumHeight = 50.0;
// How far an accessibility frame may lie from the window list's bounds and still match.
constexpr double frameTolerance = 8.0;

enum class NumberKind { none, signedInteger, unsignedInteger, floating };

// Entries come from other clients: only genuine numbers count, never text that looks like one
// (and not Booleans either).
NumberKind numberKind(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::SChar: return NumberKind::signedInteger;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar: return NumberKind::unsignedInteger;
    case QMetaType::Double:
    case QMetaType::Float: return NumberKind::floating;
    default: return NumberKind::none;
    }
}

std::optional<double> number(const QVariant& value)
{
    switch (numberKind(value)) {
    case NumberKind::none: return std::nullopt;
    // Integers beyond 2^53 may round here. The result serves only bounds, layer and alpha; window
    // numbers and process identifiers go through integer() instead.
    case NumberKind::signedInteger: return double(value.toLongLong());
    case NumberKind::unsignedInteger: return double(value.toULongLong());
    case NumberKind::floating: return value.toDouble();
    }
    return std::nullopt;
}

// An exact integer of the target type: out of range or with a fraction gives nothing.
template <class Integer>
std::optional<Integer> integer(const QVariant& value)
{
    constexpr auto lowest = std::numeric_limits<Integer>::min();
    constexpr auto highest = std::numeric_limits<Integer>::max();
    switch (numberKind(value)) {
    case NumberKind::none: return std::nullopt;
    case NumberKind::signedInteger: {
        const qlonglong v = value.toLongLong();
        // For quint32 this refuses -1, which the cast below would otherwise wrap to 4294967295.
        if (v < qlonglong(lowest) || v > qlonglong(highest))
            return std::nullopt;
        return Integer(v);
    }
    case NumberKind::unsignedInteger: {
        const qulonglong v = value.toULongLong();
        // An unsigned value needs only the upper limit: 3000000000 fits quint32 but gives nothing
        // for qint32, whose highest is 2147483647.
        if (v > qulonglong(highest))
            return std::nullopt;
        return Integer(v);
    }
    case NumberKind::floating: {
        const double v = value.toDouble();
        // 42.0 gives 42, while 42.5, NaN and infinity give nothing. A double holds both limits of
        // the 32-bit types used here exactly, so the range test is exact and the cast stays in
        // range.
        if (!std::isfinite(v) || std::trunc(v) != v || v < double(lowest) || v > double(highest))
            return std::nullopt;
        return Integer(v);
    }
    }
    return std::nullopt;
}

std::optional<QString> text(const QVariant& value)
{
    // The stored type is tested first because toString() would also turn a number into text.
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QRectF> rectangle(const QVariantMap& bounds)
{
    const auto x = number(bounds.value(BoundsKey::x));
    const auto y = number(bounds.value(BoundsKey::y));
    const auto width = number(bounds.value(BoundsKey::width));
    const auto height = number(bounds.value(BoundsKey::height));
    if (!x || !y || !width || !height)
        return std::nullopt;
    // Only finite values pass, but a negative width or height does too, which is why later size
    // checks take absolute values.
    if (!std::isfinite(*x) || !std::isfinite(*y) || !std::isfinite(*width) || !std::isfinite(*height))
        return std::nullopt;
    return QRectF(*x, *y, *width, *height);
}

QSet<quint32> onScreenWindowNumbers(WindowServer& windowServer)
{
    QSet<quint32> numbers;
    const auto list = windowServer.windowList(WindowListOption::onScreenOnly);
    // A failed read gives an empty set, so windows then count as off screen and discovery still
    // goes on.
    if (!list)
        return numbers;
    for (const QVariant& element : *list) {
        if (element.metaType().id() != QMetaType::QVariantMap)
            continue;
        if (const auto windowNumber = integer<quint32>(element.toMap().value(WindowListKey::number)))
            numbers.insert(*windowNumber);
    }
    return numbers;
}

bool framesMatch(const QRectF& a, const QRectF& b)
{
    // All four values must lie within the tolerance: x at 100 matches 108 but not 109. Sizes
    // compare by magnitude because the bounds may carry negative ones.
    return std::abs(a.x() - b.x()) <= frameTolerance && std::abs(a.y() - b.y()) <= frameTolerance
        && std::abs(std::abs(a.width()) - std::abs(b.width())) <= frameTolerance
        && std::abs(std::abs(a.height()) - std::abs(b.height())) <= frameTolerance;
}

// The one accessibility window that stands for the entry: a unique title match, else a unique
// frame match. Ambiguity is no match, so two similar windows never swap their states.
const AccessibilityWindowInfo* matchingWindow(const QList<AccessibilityWindowInfo>& candidates,
                                              const QString& listTitle, const QRectF& bounds)
{
    const QString wanted = listTitle.trimmed();
    const AccessibilityWindowInfo* titleMatch = nullptr;
    int titleMatches = 0;
    const AccessibilityWindowInfo* frameMatch = nullptr;
    int frameMatches = 0;
    for (const AccessibilityWindowInfo& candidate : candidates) {
        if (framesMatch(candidate.frame, bounds)) {
            frameMatch = &candidate;
            ++frameMatches;
        }
        // An empty list title is left out because every text contains the empty one, and each
        // titled candidate would count as a match.
        if (candidate.title && !wanted.isEmpty()) {
            const QString own = candidate.title->trimmed();
            // The application's title may be longer than the list's but not the reverse: a list
            // title "Notes" is found in "Notes - Edited", while "Notes - Edited" is not found in
            // "Notes".
            if (!own.isEmpty() && own.contains(wanted, Qt::CaseSensitive)) {
                titleMatch = &candidate;
                ++titleMatches;
            }
        }
    }
    // A unique title wins even when another candidate's frame fits better. A title found twice
    // falls through to the frame, which may then pick a candidate with any title.
    if (titleMatches == 1)
        return titleMatch;
    if (frameMatches == 1)
        return frameMatch;
    return nullptr;
}

// The process's reported windows with the elements they were read from.
struct ReportedWindows {
    // The two lists run in parallel: infos[i] was read from elements[i], and visibleWindows() uses
    // an index found in one for the other. Append to both or to neither.
    QList<AccessibilityElement> elements;
    QList<AccessibilityWindowInfo> infos;
};

ReportedWindows reportedWindows(qint32 processIdentifier, Accessibility& accessibility)
{
    ReportedWindows result;
    // No trust and a failed read both end as an empty result, which visibleWindows() takes as
    // knowing nothing, not as having no windows.
    if (!accessibility.isProcessTrusted())
        return result;
    const auto elements = accessibility.windows(processIdentifier);
    if (!elements)
        return result;
    for (const AccessibilityElement& element : *elements) {
        const auto position = accessibility.position(element);
        const auto size = accessibility.size(element);
        if (!position || !size)
            continue;
        // The negated form also drops a NaN size. Elements too small for the board stay out, so
        // they cannot make a match ambiguous.
        if (!(size->width() >= minimumWidth && size->height() >= minimumHeight))
            continue;
        AccessibilityWindowInfo info;
        info.frame = QRectF(*position, *size);
        info.isMinimized = accessibility.isMinimized(element).value_or(false);
        info.title = accessibility.title(element);
        info.document = accessibility.document(element);
        result.elements.append(element);
        result.infos.append(info);
    }
    return result;
}

} // namespace

namespace WindowDiscovery {

QList<AccessibilityWindowInfo> accessibilityWindows(qint32 processIdentifier, Accessibility& accessibility)
{
    return reportedWindows(processIdentifier, accessibility).infos;
}

QList<WindowItem> visibleWindows(qint32 excludedProcessIdentifier, WindowServer& windowServer,
                                 Accessibility& accessibility, Workspace& workspace)
{
    QList<WindowItem> result;
    const auto list = windowServer.windowList(WindowListOption::allWindows);
    // A failed read looks the same to the caller as a desktop without windows.
    if (!list)
        return result;
    const QSet<quint32> onScreen = onScreenWindowNumbers(windowServer);
    // Live for this call only: each process is looked up and each application asked once,
    // however many windows it has.
    QHash<qint32, std::optional<RunningApplication>> applicationCache;
    QHash<qint32, ReportedWindows> accessibilityCache;

    for (const QVariant& element : *list) {
        if (element.metaType().id() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = element.toMap();

        // Every check that needs no other application runs before the first accessibility call.
        const auto windowNumber = integer<quint32>(entry.value(WindowListKey::number));
        const auto pid = integer<qint32>(entry.value(WindowListKey::ownerPID));
        const auto ownerName = text(entry.value(WindowListKey::ownerName));
        const QVariant boundsValue = entry.value(WindowListKey::bounds);
        // These four values are required. Title, layer and alpha may be missing, and each has its
        // own fallback below.
        if (!windowNumber || !pid || !ownerName || boundsValue.metaType().id() != QMetaType::QVariantMap)
            continue;
        if (*pid == excludedProcessIdentifier)
            continue;
        const auto bounds = rectangle(boundsValue.toMap());
        if (!bounds)
            continue;
        if (!(std::abs(bounds->width()) >= minimumWidth && std::abs(bounds->height()) >= minimumHeight))
            continue;
        // Only a readable layer other than 0 excludes the window; a missing one or one that is no
        // number lets it pass.
        if (const auto layer = number(entry.value(WindowListKey::layer)); layer && *layer != 0.0)
            continue;
        // A missing alpha counts as visible. The negated comparison drops zero, negative and NaN
        // alike.
        if (const auto alpha = number(entry.value(WindowListKey::alpha)); alpha && !(*alpha > 0.0))
            continue;
        auto known = applicationCache.constFind(*pid);
        // A process that is not found is stored too, as an empty optional, so its other windows do
        // not cause another look-up.
        if (known == applicationCache.constEnd())
            known = applicationCache.insert(*pid, workspace.runningApplication(*pid));
        // This refers into the cache, so insert nothing into applicationCache while it is in use.
        const std::optional<RunningApplication>& application = *known;
        if (!application || application->activationPolicy != ActivationPolicy::regular)
            continue;

        WindowItem item;
        item.id = *windowNumber;
        item.ownerName = *ownerName;
        item.bundleIdentifier = application->bundleIdentifier;
        item.title = text(entry.value(WindowListKey::name)).value_or(QString());
        item.processIdentifier = *pid;
        item.bounds = *bounds;
        item.isOnScreen = onScreen.contains(*windowNumber);

        // Trust can be granted or revoked while we run, so it is asked for each entry.
        if (accessibility.isProcessTrusted()) {
            auto cached = accessibilityCache.find(*pid);
            // An empty report is cached as well, so a process that reports nothing is read once
            // per call.
            if (cached == accessibilityCache.end())
                cached = accessibilityCache.insert(*pid, reportedWindows(*pid, accessibility));
            const QList<AccessibilityWindowInfo>& reported = cached->infos;
            // The element the platform names as this very window beats any resemblance, so two
            // windows alike in title and frame are both kept; the rules decide where it cannot tell.
            const AccessibilityWindowInfo* match = nullptr;
            if (const auto own = accessibility.windowElement(*pid, *windowNumber)) {
                // The element is looked up by process and handle. It is missing from the list when
                // it was too small or its frame could not be read, and then the title and frame
                // rules decide.
                if (const qsizetype at = cached->elements.indexOf(*own); at >= 0)
                    match = &reported[at];
            }
            if (!match)
                match = matchingWindow(reported, item.title, item.bounds);
            if (match) {
                item.isMinimized = match->isMinimized;
                item.accessibilityDocument = match->document;
            } else if (!reported.isEmpty()) {
                // The application reported windows and none stands for this entry, so it is
                // dropped. Had it reported none, the entry would stay, with isMinimized false and
                // no document.
                continue;
            }
        }
        result.append(item);
    }
    return result;
}

} // namespace WindowDiscovery

} // namespace tamso
