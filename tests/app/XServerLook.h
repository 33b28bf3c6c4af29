#pragma once
// Looks at the top-level windows of a virtual X server through a connection
// of its own whose every wait is bounded: a server that does not answer (a
// client holds a grab, or it is busy) makes a look fail in time instead of
// blocking the test for good. XCB, not Xlib: Xlib's I/O-error handler is the
// process's own (the program under test installs one that ends the
// process), and Xlib cannot wait for a reply with a limit.
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>  // xcb_poll_for_reply: a wait of our own, with a limit

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::test {

class XServerLook {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens the connection at once, while the server is surely answering
  // (the connection's start cannot be bounded).
  explicit XServerLook(const std::string& display) : connection_(xcb_connect(display.c_str(), &screen_)) {}
  ~XServerLook() { xcb_disconnect(connection_); }
  XServerLook(const XServerLook&) = delete;
  XServerLook& operator=(const XServerLook&) = delete;

  bool Connected() const { return xcb_connection_has_error(connection_) == 0; }

  // Whether a mapped top-level window has this title, in _NET_WM_NAME or in
  // WM_NAME of any encoding (the system's boxes set it as UTF-8, which
  // Xlib's XFetchName does not read); nothing when the server did not
  // answer within `limit`.
  std::optional<bool> ShowsWindowTitled(std::string_view title, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    if (!Connected() || !InternNameAtom(deadline)) return std::nullopt;
    const auto tree = Await(xcb_query_tree(connection_, Root()), xcb_query_tree_reply, deadline);
    if (!tree || tree->get() == nullptr) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree->get());
    const int count = xcb_query_tree_children_length(tree->get());
    std::vector<WindowCookies> asked;
    for (int i = 0; i < count; ++i) {
      asked.push_back({xcb_get_window_attributes(connection_, children[i]), NameCookie(children[i], netWmName_),
                       NameCookie(children[i], XCB_ATOM_WM_NAME)});
    }
    bool found = false;
    for (std::size_t i = 0; i < asked.size(); ++i) {
      const auto attributes = Await(asked[i].attributes, xcb_get_window_attributes_reply, deadline);
      const auto netName = Await(asked[i].netName, xcb_get_property_reply, deadline);
      const auto name = Await(asked[i].name, xcb_get_property_reply, deadline);
      if (!attributes || !netName || !name) {
        ForgetFrom(asked, i + 1);
        return std::nullopt;
      }
      // A window closed meanwhile answers with an error: not shown.
      if (attributes->get() == nullptr || attributes->get()->map_state != XCB_MAP_STATE_VIEWABLE) continue;
      found = found || Named(netName->get(), title) || Named(name->get(), title);
    }
    return found;
  }

 private:
  // A reply, or null for an X error (a window gone): owned, freed with it.
  template <class Reply>
  class Owned {
   public:
    explicit Owned(Reply* reply) : reply_(reply) {}
    ~Owned() { std::free(reply_); }
    Owned(Owned&& other) noexcept : reply_(other.reply_) { other.reply_ = nullptr; }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned& operator=(Owned&&) = delete;
    Reply* get() const { return reply_; }

   private:
    Reply* reply_;
  };

  struct WindowCookies {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_property_cookie_t netName;
    xcb_get_property_cookie_t name;
  };

  xcb_window_t Root() const {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screen_ && screens.rem > 0; ++i) xcb_screen_next(&screens);
    return screens.data->root;
  }

  bool InternNameAtom(Clock::time_point deadline) {
    if (netWmName_ != XCB_ATOM_NONE) return true;
    constexpr std::string_view kName = "_NET_WM_NAME";
    const auto atom = Await(xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(kName.size()), kName.data()),
                            xcb_intern_atom_reply, deadline);
    if (!atom || atom->get() == nullptr) return false;
    netWmName_ = atom->get()->atom;
    return true;
  }

  xcb_get_property_cookie_t NameCookie(xcb_window_t window, xcb_atom_t property) {
    return xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
  }

  static bool Named(const xcb_get_property_reply_t* reply, std::string_view title) {
    if (reply == nullptr || reply->format != 8) return false;
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
    return std::string_view(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply))) == title;
  }

  // The reply to `cookie`, waited for until `deadline`; nothing when it did
  // not come in time (or the connection broke).
  template <class Cookie, class Reply>
  std::optional<Owned<Reply>> Await(Cookie cookie, Reply* (*)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                                    Clock::time_point deadline) {
    xcb_flush(connection_);
    while (Connected()) {
      void* reply = nullptr;
      xcb_generic_error_t* error = nullptr;
      if (xcb_poll_for_reply(connection_, cookie.sequence, &reply, &error) != 0) {
        std::free(error);
        if (!Connected()) break;
        return Owned<Reply>(static_cast<Reply*>(reply));
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      // Briefly: a reply may already wait in XCB's buffer, where poll does
      // not see it.
      pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
      ::poll(&readable, 1, static_cast<int>(std::min<long long>(left, 5)));
    }
    xcb_discard_reply(connection_, cookie.sequence);
    return std::nullopt;
  }

  void ForgetFrom(const std::vector<WindowCookies>& asked, std::size_t first) {
    for (std::size_t i = first; i < asked.size(); ++i) {
      xcb_discard_reply(connection_, asked[i].attributes.sequence);
      xcb_discard_reply(connection_, asked[i].netName.sequence);
      xcb_discard_reply(connection_, asked[i].name.sequence);
    }
  }

  int screen_ = 0;
  xcb_connection_t* connection_;
  xcb_atom_t netWmName_ = XCB_ATOM_NONE;
};

}  // namespace velto::test
