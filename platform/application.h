// The application object: window title, the error display and the one boundary where an
// exception that escaped a handler is shown. No exception may cross Qt's event dispatch,
// so every control is connected to its handler through Bind().
#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace platform {

// The error box text: a non-empty message whose last character's code is above '.' (46)
// gets a full stop appended; any other message is shown unchanged.
std::string ErrorMessageText(std::string_view message);

// The title from an executable file name: the name up to its first period, every character
// after the first in lower case ("TessaroLite.exe" -> "Tessarolite").
QString TitleFromExecutableName(const QString& fileName);

// The application's title (caption of every error box), from the running executable.
QString ApplicationTitle();

// Shows `error` in a modal error box captioned with the application title.
void ShowException(const std::exception& error);

// The event loop's last resort: arith::EAbort is dropped silently, a std::exception shown
// with ShowException, anything else shown as an empty message.
void HandleException(std::exception_ptr error) noexcept;

// Runs `handler`, passing whatever escapes it to HandleException.
template <typename Handler>
void Guard(Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

namespace detail {

template <typename Functor, typename Tuple, typename Indices>
struct InvocableWithPrefix;
template <typename Functor, typename Tuple, std::size_t... I>
struct InvocableWithPrefix<Functor, Tuple, std::index_sequence<I...>>
    : std::is_invocable<Functor&, std::tuple_element_t<I, Tuple>...> {};

// Calls `functor` with the longest leading part of `args` it accepts, as Qt does for slots
// that take fewer arguments than the signal gives.
template <std::size_t Count, typename Functor, typename Tuple>
void CallWithLeadingArguments(Functor& functor, Tuple&& args) {
  using Arguments = std::remove_reference_t<Tuple>;
  if constexpr (InvocableWithPrefix<Functor, Arguments, std::make_index_sequence<Count>>::value) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      functor(std::get<I>(std::forward<Tuple>(args))...);
    }
    (std::make_index_sequence<Count>());
  } else {
    static_assert(Count > 0, "the handler takes none of the signal's arguments");
    if constexpr (Count > 0) {
      CallWithLeadingArguments<Count - 1>(functor, std::forward<Tuple>(args));
    }
  }
}

}  // namespace detail

// QObject::connect whose slot runs under Guard. The functor takes the signal's arguments, or
// a leading part of them (none at all, typically).
template <typename Sender, typename Signal, typename Functor>
QMetaObject::Connection Bind(Sender* sender, Signal signal, QObject* context, Functor functor) {
  return QObject::connect(sender, signal, context, [functor](auto&&... args) mutable {
    Guard([&] {
      detail::CallWithLeadingArguments<sizeof...(args)>(
          functor, std::forward_as_tuple(std::forward<decltype(args)>(args)...));
    });
  });
}

// A test hook: when set, ShowException hands the message box text here instead of showing a
// modal box. Returns the previous sink.
using ErrorSink = void (*)(const QString& caption, const QString& text);
ErrorSink SetErrorSink(ErrorSink sink);

}  // namespace platform
