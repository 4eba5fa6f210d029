#include "web/WebStore.h"

#include <emscripten.h>

#include <cerrno>
#include <cstdlib>
#include <variant>

#include "platform/core/Log.h"

namespace seam::web {

// The JavaScript bodies below are not C++: clang-format would break them.
// clang-format off
// Each returns 1 when the browser kept the change, 0 when storage refused it.
EM_JS(int, seam_storage_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem("seamline:" + UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});
EM_JS(int, seam_storage_remove, (const char* key), {
  try {
    window.localStorage.removeItem("seamline:" + UTF8ToString(key));
    return 1;
  } catch (e) {
    return 0;
  }
});
// Every stored entry as "key\0value\0...", malloc'ed (the caller frees it); null when none can
// be read.
EM_JS(char*, seam_storage_all, (), {
  try {
    var s = window.localStorage;
    var parts = [];
    for (var i = 0; i < s.length; ++i) {
      var k = s.key(i);
      if (k !== null && k.indexOf("seamline:") === 0) parts.push(k.substring(9), s.getItem(k));
    }
    if (parts.length === 0) return 0;
    var nul = String.fromCharCode(0);
    var text = parts.join(nul) + nul;
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  } catch (e) {
    return 0;
  }
});
// clang-format on

namespace {

// Decodes one stored value; false for anything this store did not write.
bool Decode(const std::string& text, std::variant<std::int32_t, std::string>& out) {
  if (text.size() >= 2 && text[0] == 's' && text[1] == ':') {
    out = text.substr(2);
    return true;
  }
  if (text.size() >= 3 && text[0] == 'i' && text[1] == ':') {
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str() + 2, &end, 10);
    if (errno || *end || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }
  return false;
}

}  // namespace

WebStore::WebStore(std::function<void(const std::string&)> onNotSaved)
    : onNotSaved_(std::move(onNotSaved)) {
  char* all = seam_storage_all();
  if (!all) return;
  // Strings written by this store never hold a NUL (the text is C text), so the list splits.
  const char* p = all;
  while (*p) {
    std::string key = p;
    p += key.size() + 1;
    std::string value = p;
    p += value.size() + 1;
    std::variant<std::int32_t, std::string> v;
    if (!Decode(value, v))
      Log::Write("store: the stored value of a key is not one this game wrote; it reads as absent");
    else if (const auto* number = std::get_if<std::int32_t>(&v))
      values_.SetInt(key, *number);
    else
      values_.SetString(key, std::get<std::string>(v));
  }
  std::free(all);
}

bool WebStore::HasKey(std::string_view key) const {
  return values_.HasKey(key);
}

std::optional<std::int32_t> WebStore::FindInt(std::string_view key) const {
  return values_.FindInt(key);
}

std::optional<std::string> WebStore::FindString(std::string_view key) const {
  return values_.FindString(key);
}

void WebStore::SetInt(std::string_view key, std::int32_t value) {
  values_.SetInt(key, value);
  Write(key, "i:" + std::to_string(value));
}

void WebStore::SetString(std::string_view key, std::string_view value) {
  // localStorage keeps UTF-16 text; a NUL would cut the value, so the stored text stops there
  // as C text does, and memory keeps the same.
  std::string text(value.substr(0, value.find('\0')));
  values_.SetString(key, text);
  Write(key, "s:" + text);
}

void WebStore::DeleteKey(std::string_view key) {
  if (!values_.HasKey(key)) return;
  values_.DeleteKey(key);
  if (!seam_storage_remove(std::string(key).c_str())) Refused();
}

void WebStore::Write(std::string_view key, const std::string& encoded) {
  if (seam_storage_set(std::string(key).c_str(), encoded.c_str())) {
    saving_ = true;
    return;
  }
  Refused();
}

void WebStore::Refused() {
  saving_ = false;
  if (told_) return;
  told_ = true;
  const std::string message =
      "This browser does not let the game keep data here: you can play on, but progress is not "
      "saved.";
  Log::Write("store: " + message);
  if (onNotSaved_) onNotSaved_(message);
}

}  // namespace seam::web
