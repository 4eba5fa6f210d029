#pragma once
// Included first in every file of the browser build: what emscripten's libc++ 13 lacks of the
// C++20 library the engine uses, filled in from the C library.
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <system_error>

namespace std {

// Floating-point from_chars (general format only): strtod on a NUL-ended copy. The C library
// here always reads in the "C" locale.
template <class T>
inline from_chars_result seam_from_chars_float(const char* first, const char* last, T& value) {
  char buffer[128];
  const size_t n = static_cast<size_t>(last - first);
  if (n == 0 || n >= sizeof buffer) return {first, errc::invalid_argument};
  for (size_t i = 0; i < n; ++i) buffer[i] = first[i];
  buffer[n] = 0;
  // from_chars takes no leading space or '+', which strtod would.
  if (buffer[0] == ' ' || buffer[0] == '\t' || buffer[0] == '\n' || buffer[0] == '+')
    return {first, errc::invalid_argument};
  char* end = nullptr;
  errno = 0;
  const long double v = strtold(buffer, &end);
  if (end == buffer) return {first, errc::invalid_argument};
  const char* stop = first + (end - buffer);
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = static_cast<T>(v);
  if (v != 0 && value == 0) return {stop, errc::result_out_of_range};
  return {stop, errc()};
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return seam_from_chars_float(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return seam_from_chars_float(first, last, value);
}

}  // namespace std

#include <memory>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
template <class T>
requires is_unbounded_array_v<T>
inline unique_ptr<T> make_unique_for_overwrite(size_t n) {
  return unique_ptr<T>(new remove_extent_t<T>[n]);
}
template <class T>
requires(!is_array_v<T>) inline unique_ptr<T> make_unique_for_overwrite() {
  return unique_ptr<T>(new T);
}
#endif

}  // namespace std
