/*
 * Turns the text of an ads settings file into AdNetworkSettings, or throws an AdSettingsError
 * placed at the fault it met first. Parse keeps a view of the text, parses it as JSON, then checks
 * each object's keys before reading its values. The readers write over the constructor's defaults,
 * so a field left out keeps its value. Checks on parsed values report through Fail, which searches
 * the kept text for the field's path to find its line and column.
 */
#include "platform/ads/AdNetworkSettings.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/ads/AdsSdk.h"
#include "platform/core/TextEscape.h"

namespace seam {

// The base class builds its text first, while the parameters are still whole; the members move
// them away only after that.
AdSettingsError::AdSettingsError(std::string file_, int line_, int column_, std::string field_,
                                 std::string message_)
    : std::runtime_error(file_ + ":" + std::to_string(line_) + ":" + std::to_string(column_) +
                         ": error: " + field_ + ": " + message_),
      file(std::move(file_)),
      line(line_),
      column(column_),
      field(std::move(field_)),
      message(std::move(message_)) {}

namespace {

using nlohmann::json;

// The text being read, so that a fault can be placed at the key it names.
thread_local std::string_view currentText;

// Line and column of the field: each named part of the path is looked for after the last.
std::pair<int, int> Locate(const std::string& path) {
  // For the path banner.loadSeconds[0] the search is for "banner" from the top, then for
  // "loadSeconds" from where that was found.
  size_t at = 0;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find_first_of(".[", start);
    if (end == std::string::npos) end = path.size();
    if (end > start) {
      const std::string key = "\"" + path.substr(start, end - start) + "\"";
      const size_t found = currentText.find(key, at);
      // A part that is not found leaves the place at the last one that was, or at the start of the
      // text.
      if (found != std::string_view::npos) at = found;
    }
    // Goes on after the next dot, which drops a list index such as [0].
    start = path.find('.', end);
    start = start == std::string::npos ? path.size() : start + 1;
  }
  int line = 1, column = 1;
  for (size_t i = 0; i < at && i < currentText.size(); ++i) {
    if (currentText[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

[[noreturn]] void Fail(const std::string& file, const std::string& path, const std::string& what) {
  const auto [line, column] = Locate(path);
  throw AdSettingsError(file, line, column, path, what);
}

// Must run before an object's values are looked up, since it also proves that there is an object.
// A misspelt field is an error here, not a default silently kept.
void CheckKeys(const json& object, const std::string& file, const std::string& path,
               std::initializer_list<const char*> known) {
  if (!object.is_object()) Fail(file, path.empty() ? "(top)" : path, "expected an object");
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool found = false;
    for (const char* k : known) found = found || it.key() == k;
    if (!found) Fail(file, path + (path.empty() ? "" : ".") + it.key(), "unknown field");
  }
}

std::string Plain(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  return buffer;
}

// Compared as the float it is kept in, so that a bound read from the same file is met exactly.
float Number(const json& v, const std::string& file, const std::string& path, float min,
             float max) {
  if (!v.is_number()) Fail(file, path, "expected a number, found " + v.dump());
  const float f = static_cast<float>(v.get<double>());
  if (!(f >= min && f <= max)) {
    Fail(file, path,
         "expected a number from " + Plain(min) + " to " + Plain(max) + ", found " + v.dump());
  }
  return f;
}

// Keeps the order of the file, which is the order DrawFailure lays out the shares in. The code is
// required; a message left out stays empty, and a rate left out is 0, so that entry is never
// drawn.
std::vector<AdFailure> Failures(const json& v, const std::string& file, const std::string& path) {
  if (!v.is_array()) Fail(file, path, "expected a list of {code, message, rate}");
  std::vector<AdFailure> out;
  float total = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const std::string at = path + "[" + std::to_string(i) + "]";
    CheckKeys(v[i], file, at, {"code", "message", "rate"});
    AdFailure f;
    if (!v[i].contains("code") || !v[i]["code"].is_number_integer())
      Fail(file, at + ".code", "expected a whole number");
    f.code = v[i]["code"].get<int>();
    if (v[i].contains("message")) {
      if (!v[i]["message"].is_string()) Fail(file, at + ".message", "expected a string");
      f.message = v[i]["message"].get<std::string>();
    }
    f.rate = v[i].contains("rate") ? Number(v[i]["rate"], file, at + ".rate", 0, 1) : 0;
    total += f.rate;
    out.push_back(f);
  }
  // The rates are shares of one draw, so they cannot exceed 1 together. The margin allows for
  // float rounding, as when 0.1 is added ten times.
  if (total > 1.0001f) Fail(file, path, "the rates add up to more than 1");
  return out;
}

// Writes straight into `k`, so a fault halfway leaves it partly changed. Parse passes in its own
// local settings, which are lost with the exception.
void ReadKind(const json& v, const std::string& file, const std::string& path, AdKindSettings& k) {
  CheckKeys(v, file, path,
            {"fillRate", "loadSeconds", "loadFailures", "showFailures", "adSeconds",
             "closeAfterSeconds", "closeBeforeEndRate", "rewardTwiceRate", "rewardAfterCloseRate"});
  auto num = [&](const char* key, float& out, float min, float max) {
    if (v.contains(key)) out = Number(v[key], file, path + "." + key, min, max);
  };
  num("fillRate", k.fillRate, 0, 1);
  if (v.contains("loadSeconds")) {
    const json& range = v["loadSeconds"];
    if (!range.is_array() || range.size() != 2)
      Fail(file, path + ".loadSeconds", "expected a list of two numbers [shortest, longest]");
    k.loadSecondsMin = Number(range[0], file, path + ".loadSeconds[0]", 0, 3600);
    // The shortest time just read is the lower bound: [2, 1] is refused, [0.3, 0.3] passes.
    k.loadSecondsMax = Number(range[1], file, path + ".loadSeconds[1]", k.loadSecondsMin, 3600);
  }
  if (v.contains("loadFailures"))
    k.loadFailures = Failures(v["loadFailures"], file, path + ".loadFailures");
  if (v.contains("showFailures"))
    k.showFailures = Failures(v["showFailures"], file, path + ".showFailures");
  num("adSeconds", k.adSeconds, 0.1f, 3600);
  // Needs adSeconds to be read already, as it is the upper bound.
  num("closeAfterSeconds", k.closeAfterSeconds, 0, k.adSeconds);
  num("closeBeforeEndRate", k.closeBeforeEndRate, 0, 1);
  num("rewardTwiceRate", k.rewardTwiceRate, 0, 1);
  num("rewardAfterCloseRate", k.rewardAfterCloseRate, 0, 1);
  // Catches a file that gives only adSeconds: an interstitial with adSeconds 2 would keep its
  // default close time of 3, after its end.
  if (k.closeAfterSeconds > k.adSeconds)
    Fail(file, path + ".closeAfterSeconds", "must not be after the ad's end (adSeconds)");
}

}  // namespace

// By default a rewarded ad can be closed from second 5 of 15, which leaves 10 seconds in which
// closing it loses the reward.
AdNetworkSettings::AdNetworkSettings() {
  banner.loadSecondsMin = 0.2f;
  banner.loadSecondsMax = 0.6f;
  interstitial.adSeconds = 5;
  interstitial.closeAfterSeconds = 3;
  rewarded.adSeconds = 15;
  rewarded.closeAfterSeconds = 5;
}

// Takes an int because the settings header does not know AdKind. A number that is no AdKind gets
// the rewarded settings.
const AdKindSettings& AdNetworkSettings::For(int kind) const {
  switch (static_cast<AdKind>(kind)) {
    case AdKind::Banner:
      return banner;
    case AdKind::Interstitial:
      return interstitial;
    case AdKind::Rewarded:
      break;
  }
  return rewarded;
}

namespace {
// A fault of the whole file, placed at byte `at` of its text.
AdSettingsError FileError(std::string_view text, size_t at, const std::string& fileName,
                          std::string message) {
  int line = 1, column = 1;
  // Clamped to the text, so a position from a failed find lands just after the last character.
  for (size_t i = 0; i < std::min(at, text.size()); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return AdSettingsError(fileName, line, column, "(file)", std::move(message));
}
}  // namespace

AdNetworkSettings AdNetworkSettings::Parse(std::string_view text, const std::string& fileName) {
  json doc;
  // Set before any check can fail, since Fail searches it. It is a view, good only while the
  // caller's text lives.
  currentText = text;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    // The parser counts bytes from 1, FileError from 0.
    throw FileError(text, e.byte > 0 ? e.byte - 1 : 0, fileName,
                    std::string("not JSON: ") + e.what());
  } catch (const json::out_of_range& e) {
    // A number too large for any type ("1e400"): the reader names it, not where it stands.
    const std::string what = e.what();
    // The message quotes the number, so what stands between the first and last single quote is
    // looked up in the text.
    const size_t open = what.find('\''), close = what.rfind('\'');
    throw FileError(text, open < close ? text.find(what.substr(open + 1, close - open - 1)) : 0,
                    fileName, "a number out of range (" + EscapeText(what, 120) + ")");
  }
  CheckKeys(doc, fileName, "", {"seed", "initialiseSeconds", "banner", "interstitial", "rewarded"});
  AdNetworkSettings s;
  if (doc.contains("seed")) {
    if (!doc["seed"].is_number_unsigned()) Fail(fileName, "seed", "expected a whole number >= 0");
    s.seed = doc["seed"].get<uint64_t>();
  }
  if (doc.contains("initialiseSeconds"))
    s.initialiseSeconds = Number(doc["initialiseSeconds"], fileName, "initialiseSeconds", 0, 60);
  if (doc.contains("banner")) ReadKind(doc["banner"], fileName, "banner", s.banner);
  if (doc.contains("interstitial"))
    ReadKind(doc["interstitial"], fileName, "interstitial", s.interstitial);
  if (doc.contains("rewarded")) ReadKind(doc["rewarded"], fileName, "rewarded", s.rewarded);
  return s;
}

}  // namespace seam
