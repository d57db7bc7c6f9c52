#include "files/XClipboardTransfer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <poll.h>
#include <vector>
#include <xcb/xcb.h>

namespace vorunda {

namespace {

using Clock = std::chrono::steady_clock;

// How long one look at the connection sleeps at most, so that a stop request
// is seen soon.
constexpr std::chrono::milliseconds LOOK_INTERVAL{50};
// What one property read asks for, in 32-bit units: a megabyte.
constexpr std::uint32_t PIECE_UNITS = 256 * 1024;

struct FreeWith {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Owned = std::unique_ptr<T, FreeWith>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// One transfer's connection, window and atoms.
class Transfer {
public:
    Transfer(xcb_connection_t* connection, const std::stop_token& stop)
        : connection_(connection), stop_(stop) {}

    // The window that receives the owner's answers, unmapped and unseen.
    bool makeWindow(int screenNumber) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
            xcb_screen_next(&screens);
        }
        if (screens.rem == 0) {
            return false;
        }
        window_ = xcb_generate_id(connection_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1,
                          1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_EVENT_MASK, &events);
        return true;
    }

    // The atoms of `names`, asked for together: one round trip to the server.
    std::vector<xcb_atom_t> atoms(const QList<QByteArray>& names) {
        std::vector<xcb_intern_atom_cookie_t> cookies;
        cookies.reserve(std::size_t(names.size()));
        for (const QByteArray& name : names) {
            cookies.push_back(
                xcb_intern_atom(connection_, 0, std::uint16_t(name.size()), name.constData()));
        }
        std::vector<xcb_atom_t> atoms;
        for (const xcb_intern_atom_cookie_t cookie : cookies) {
            const Owned<xcb_intern_atom_reply_t> reply(
                xcb_intern_atom_reply(connection_, cookie, nullptr));
            atoms.push_back(reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
        }
        return atoms;
    }

    bool hasOwner(xcb_atom_t selection) {
        const Owned<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, selection), nullptr));
        return reply != nullptr && reply->owner != XCB_WINDOW_NONE;
    }

    // Asks the owner of `selection` for `target` into `property`, and waits
    // for its answer: whether it gave it, or nothing when it did not answer.
    std::optional<bool> convert(xcb_atom_t selection, xcb_atom_t target, xcb_atom_t property) {
        xcb_convert_selection(connection_, window_, selection, target, property, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        const Owned<xcb_generic_event_t> event = waitFor([&](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7F) != XCB_SELECTION_NOTIFY) {
                return false;
            }
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
            return notify.requestor == window_ && notify.selection == selection;
        });
        if (event == nullptr) {
            return std::nullopt;
        }
        return reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property !=
               XCB_ATOM_NONE;
    }

    // Waits until `property` of the window gets a new value.
    bool waitForNewValue(xcb_atom_t property) {
        return waitFor([&](const xcb_generic_event_t& event) {
                   if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) {
                       return false;
                   }
                   const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                   return notify.window == window_ && notify.atom == property &&
                          notify.state == XCB_PROPERTY_NEW_VALUE;
               }) != nullptr;
    }

    // Reads `property` of the window whole, piece by piece, handing each
    // piece to `take`, and deletes it. Returns its type, or nothing when it
    // could not be read or `take` refused a piece.
    template <typename Take>
    std::optional<xcb_atom_t> readProperty(xcb_atom_t property, Take take) {
        std::uint32_t offset = 0;
        for (;;) {
            const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY,
                                 offset, PIECE_UNITS),
                nullptr));
            if (reply == nullptr) {
                return std::nullopt;
            }
            const int length = xcb_get_property_value_length(reply.get());
            if (length > 0 && !take(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                    length, reply->format, reply->type)) {
                return std::nullopt;
            }
            offset += std::uint32_t(length) / 4;
            if (reply->bytes_after == 0) {
                xcb_delete_property(connection_, window_, property);
                xcb_flush(connection_);
                return reply->type;
            }
            if (stop_.stop_requested()) {
                return std::nullopt;
            }
        }
    }

    bool stopped() const { return stop_.stop_requested(); }

private:
    // The first event that `wanted` takes, within OWNER_WAIT; null when none
    // came, the connection broke, or a stop was asked for.
    template <typename Wanted> Owned<xcb_generic_event_t> waitFor(Wanted wanted) {
        const Clock::time_point deadline = Clock::now() + OWNER_WAIT;
        for (;;) {
            while (Owned<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
                if (wanted(*event)) {
                    return event;
                }
            }
            const Clock::time_point now = Clock::now();
            if (xcb_connection_has_error(connection_) != 0 || stop_.stop_requested() ||
                now >= deadline) {
                return nullptr;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
            pollfd watched{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&watched, 1, int(std::min(left, LOOK_INTERVAL).count()) + 1);
        }
    }

    xcb_connection_t* connection_;
    const std::stop_token& stop_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

// The format to ask for: the first of `preferred` offered, else the first
// offered that is `readable`.
xcb_atom_t chosenTarget(const std::vector<xcb_atom_t>& offered,
                        const std::vector<xcb_atom_t>& preferred,
                        const std::vector<xcb_atom_t>& readable) {
    for (const xcb_atom_t type : preferred) {
        if (type != XCB_ATOM_NONE &&
            std::find(offered.begin(), offered.end(), type) != offered.end()) {
            return type;
        }
    }
    for (const xcb_atom_t type : offered) {
        if (type != XCB_ATOM_NONE &&
            std::find(readable.begin(), readable.end(), type) != readable.end()) {
            return type;
        }
    }
    return XCB_ATOM_NONE;
}

} // namespace

ClipboardTransfer transferClipboardPicture(const QByteArray& display,
                                           const QList<QByteArray>& preferred,
                                           const QList<QByteArray>& readable, QIODevice& into,
                                           std::uint64_t mostBytes, const std::stop_token& stop) {
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber));
    if (connection == nullptr || xcb_connection_has_error(connection.get()) != 0) {
        return ClipboardTransfer::NoDisplay;
    }
    Transfer transfer(connection.get(), stop);
    if (!transfer.makeWindow(screenNumber)) {
        return ClipboardTransfer::NoDisplay;
    }
    const std::vector<xcb_atom_t> names =
        transfer.atoms({"CLIPBOARD", "TARGETS", "INCR", "VORUNDA_PASTE"});
    const xcb_atom_t clipboard = names[0];
    const xcb_atom_t targets = names[1];
    const xcb_atom_t incremental = names[2];
    const xcb_atom_t property = names[3];
    const std::vector<xcb_atom_t> preferredAtoms = transfer.atoms(preferred);
    const std::vector<xcb_atom_t> readableAtoms = transfer.atoms(readable);
    const auto failure = [&transfer](ClipboardTransfer otherwise) {
        return transfer.stopped() ? ClipboardTransfer::Stopped : otherwise;
    };
    if (!transfer.hasOwner(clipboard)) {
        return ClipboardTransfer::NoPicture;
    }

    // The owner's targets, once.
    const std::optional<bool> listed = transfer.convert(clipboard, targets, property);
    if (!listed) {
        return failure(ClipboardTransfer::NoAnswer);
    }
    std::vector<xcb_atom_t> offered;
    const auto takeAtoms = [&offered](const char* data, int length, int format, xcb_atom_t) {
        if (format == 32) {
            const auto* atoms = reinterpret_cast<const std::uint32_t*>(data);
            offered.insert(offered.end(), atoms, atoms + length / 4);
        }
        return true;
    };
    if (!*listed || !transfer.readProperty(property, takeAtoms)) {
        return failure(ClipboardTransfer::NoPicture);
    }
    const xcb_atom_t target = chosenTarget(offered, preferredAtoms, readableAtoms);
    if (target == XCB_ATOM_NONE) {
        return ClipboardTransfer::NoPicture;
    }

    // The picture, once: whole, or in pieces after an INCR answer.
    std::uint64_t received = 0;
    bool tooLarge = false;
    bool writeError = false;
    const auto write = [&](const char* data, int length, int, xcb_atom_t type) {
        if (type == incremental) {
            return true; // only the size the pieces will come to
        }
        received += std::uint64_t(length);
        tooLarge = received > mostBytes;
        writeError = !tooLarge && into.write(data, length) != length;
        return !tooLarge && !writeError;
    };
    const auto pieceFailure = [&] {
        return tooLarge     ? ClipboardTransfer::TooLarge
               : writeError ? ClipboardTransfer::WriteError
                            : failure(ClipboardTransfer::NoAnswer);
    };
    const std::optional<bool> given = transfer.convert(clipboard, target, property);
    if (!given) {
        return failure(ClipboardTransfer::NoAnswer);
    }
    if (!*given) {
        return ClipboardTransfer::NoPicture;
    }
    const std::optional<xcb_atom_t> type = transfer.readProperty(property, write);
    if (!type) {
        return pieceFailure();
    }
    // The INCR property's deletion, as it was read, asked for the pieces:
    // each comes as a new value, until an empty one.
    if (*type == incremental) {
        for (;;) {
            if (!transfer.waitForNewValue(property)) {
                return failure(ClipboardTransfer::NoAnswer);
            }
            const std::uint64_t before = received;
            if (!transfer.readProperty(property, write)) {
                return pieceFailure();
            }
            if (received == before) {
                break;
            }
        }
    }
    return received > 0 ? ClipboardTransfer::Received : ClipboardTransfer::NoPicture;
}

} // namespace vorunda
