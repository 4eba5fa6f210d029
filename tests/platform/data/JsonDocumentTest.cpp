#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/data/JsonDocument.h"
#include "platform/data/JsonDocumentDiff.h"
#include "platform/data/JsonReader.h"

namespace seam {
namespace {

// Parse must give exactly what the reference reader gives: every value, offset and message.
void ExpectSameAsReference(const std::string& text, const std::string& label) {
  // Text that both readers refuse is compared as well, so malformed input is as useful here as
  // valid input. The EXPECT is not fatal, and callers' loops go on to their next text after a
  // mismatch.
  JsonDocument fast = JsonDocument::Parse(text);
  JsonDocument reference = JsonDocument::ParseReference(text);
  EXPECT_EQ(DiffJsonDocuments(fast, reference), "") << label;
}

const char* const kTexts[] = {
    R"({"a": 1, "b": [true, false, null], "c": "text", "d": {}, "e": []})",
    " \t\r\n[1 , 2 ,\n 3]  \n",
    "0",
    "-0",
    "-0.0",
    "0.0",
    "7",
    "\"only a string\"",
    "true",
    "null",
    "",
    "   ",
    "[",
    "]",
    "{\"a\"}",
    "{\"a\":}",
    "[1,]",
    "{\"a\":1,}",
    "[01]",
    "[1.]",
    "[.5]",
    "[+1]",
    "[1e]",
    "[1e+]",
    "[-]",
    "[1,2",
    "{\"a\":1",
    "[\"abc",
    "nul",
    "[tru]",
    "[truex]",
    "[2147483647, 2147483648, -2147483648, -2147483649, 4294967295, 4294967296]",
    "[9223372036854775807, 9223372036854775808, -9223372036854775808, -9223372036854775809]",
    "[18446744073709551615, 18446744073709551616, 123456789012345678901234567890]",
    "[1.5, -2.25, 1e5, 1E-5, 2.5e+3, 0.1, 0.30000000000000004, 1.7976931348623157e308]",
    "[1e309, -1e309, 1e-400, 4.9e-324, 2.2250738585072011e-308, 0e400, 0.0e-999]",
    "[3.141592653589793238462643383279502884197169399375105820974944592307816406286]",
    "[0.000000000000000000000000000000000000000000000000000000000000000000000000001]",
    R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u20AC", "\ud83d\ude00", "\u0000", "a\u0000b"])",
    // Escaped quotes and backslashes where an unescaped string would end.
    R"(["ab\"", "\"", "a\\", "\\\"", "q\"\"", "ab\\\"c", "\\", "x\n\"", {"k\"": 1}])",
    R"(["\ud83d"])",
    R"(["\ude00"])",
    R"(["\ud83d\u0041"])",
    R"(["\ud83dx"])",
    R"(["\uDFFF"])",
    R"(["\u12"])",
    R"(["\x"])",
    R"({"\u006b": 1, "k\n": 2})",
    "[\"tab\there\"]",
    "[\"new\nline\"]",
    "[\"\x7f\"]",
    R"({"k": 1, "k": 2, "k": [3]})",
    "\xEF\xBB\xBF{\"bom\": true}",
    "\xEF\xBB{\"bom\": true}",
    "\xEF\xBB\xBF",
    "{} \xEF\xBB\xBF",
    "[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"]",
    "[\"\xC3\"]",
    "[\"\xC0\xAF\"]",
    "[\"\xED\xA0\x80\"]",
    "[\"\xF4\x90\x80\x80\"]",
    "[\"\xE2\x82\"]",
    "[\"\x80\"]",
    // Overlong and out-of-range forms at the edges of each length, and the last characters
    // that are allowed, after a run of ASCII long enough to be read eight bytes at a time.
    "[\"abcdefghijklmnop\xE0\x9F\xBF\"]",
    "[\"abcdefghijklmnop\xF0\x8F\xBF\xBF\"]",
    "[\"abcdefghijklmnop\xF5\x80\x80\x80\"]",
    "[\"abcdefghijklmnop\xED\x9F\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF\xE0\xA0\x80\"]",
    "[\xC3\xA9]",
    "{} x",
    "{}{}",
    "[1] [2]",
    "/* comment */ []",
    "[NaN]",
    "[Infinity]",
    "[-Infinity]",
};

TEST(JsonDocumentTest, ParsesAsTheReferenceReaderDoes) {
  for (const char* text : kTexts) ExpectSameAsReference(text, text);
}

bool TakenByTheQuickReader(const std::string& text) {
  JsonDroppingHandler drop;
  return ReadJson(text, text.starts_with("\xEF\xBB\xBF") ? 3 : 0, drop);
}

// How many lists and objects are open at the deepest value.
int Nesting(const JsonValue& v) {
  int deepest = 0;
  for (const JsonValue& x : v.Items()) deepest = std::max(deepest, Nesting(x));
  for (const JsonMember& m : v.Members()) deepest = std::max(deepest, Nesting(m.value));
  return deepest + (v.kind == JsonValue::Kind::Array || v.kind == JsonValue::Kind::Object);
}

// Parse reads every text the reference reader takes with the quick reader itself, but for
// numbers past a double's range, which it leaves to the reference reader: a text that fell back
// would load as it should, only several times slower, and no comparison with the reference
// would show it.
TEST(JsonDocumentTest, TheQuickReaderTakesWhatTheReferenceReaderTakes) {
  const std::string outOfRange =
      "[1e309, -1e309, 1e-400, 4.9e-324, 2.2250738585072011e-308, 0e400, 0.0e-999]";
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    bool taken = JsonDocument::ParseReference(text).Ok();
    EXPECT_EQ(TakenByTheQuickReader(text), taken && text != outOfRange);
  }
  EXPECT_TRUE(TakenByTheQuickReader(std::string(256, '[') + std::string(256, ']')));
  EXPECT_FALSE(TakenByTheQuickReader(std::string(257, '[') + std::string(257, ']')));
}

TEST(JsonDocumentTest, AnEmbeddedNulEndsNoDocumentEarly) {
  // The length argument counts the NUL; without it std::string would stop there and the test would
  // see just {}.
  ExpectSameAsReference(std::string("{}\0", 3), "NUL after the value");
  ExpectSameAsReference(std::string("[1,\0 2]", 7), "NUL between values");
  ExpectSameAsReference(std::string("[\"a\0b\"]", 7), "NUL in a string");
}

TEST(JsonDocumentTest, DeepNestingParsesAsTheReferenceReaderDoesUpToTheLimit) {
  for (int depth : {255, 256, 257, 1000, 1001, 200000}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    std::string lists = std::string(depth, '[') + std::string(depth, ']');
    std::string objects;
    for (int i = 0; i < depth; ++i) objects += "{\"k\":";
    objects += "1" + std::string(depth, '}');
    for (const std::string& text : {lists, objects}) {
      ExpectSameAsReference(text, "depth " + std::to_string(depth));
      JsonDocument doc = JsonDocument::Parse(text);
      // Both readers could agree on a wrong limit, so it is pinned here: 1000 levels parse and
      // 1001 do not.
      EXPECT_EQ(doc.Ok(), depth <= 1000);
      EXPECT_EQ(doc.NestsTooDeep(), depth > 1000);
      if (depth > 1000) {
        EXPECT_EQ(doc.ErrorMessage(), "lists and objects nest more than 1000 levels deep");
        // At the bracket that opens the level past the limit.
        EXPECT_EQ(doc.ErrorOffset(), text[0] == '[' ? 1000u : 1000u * 5);
      }
    }
  }
}

TEST(JsonDocumentTest, KeepsValuesKindsAndOffsets) {
  JsonDocument doc = JsonDocument::Parse(
      "\xEF\xBB\xBF{\"n\": -3, \"u\": 9223372036854775808, \"f\": 0.1,\n \"s\": \"a\\tb\", "
      "\"v\": \"plain\"}");
  ASSERT_TRUE(doc.Ok());
  const JsonValue& root = doc.Root();
  // Offsets count bytes from the start of the text, the three-byte mark included: the brace is at
  // 3, the key's quote at 4, and after "n": and a space the value is at 9.
  EXPECT_EQ(root.offset, 3u);
  ASSERT_EQ(root.Members().size(), 5u);
  EXPECT_EQ(root.Members()[0].keyOffset, 4u);
  const JsonValue* n = root.Find("n");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->kind, JsonValue::Kind::Integer);
  EXPECT_EQ(n->IntValue(), -3);
  EXPECT_EQ(n->offset, 9u);
  const JsonValue* u = root.Find("u");
  // This is 2^63, one past the largest signed 64-bit integer, so it becomes a Float. A double
  // holds it exactly, which is why plain equality works.
  EXPECT_EQ(u->kind, JsonValue::Kind::Float);
  EXPECT_EQ(u->FloatValue(), 9223372036854775808.0);
  EXPECT_EQ(root.Find("f")->FloatValue(), 0.1);
  EXPECT_EQ(root.Find("s")->Text(), "a\tb");
  EXPECT_EQ(doc.PositionOf(root.Find("s")->offset).line, 2);
  // Columns start at 1 on the new line: a space, "s" in 2 to 4, the colon, a space, then the
  // value's opening quote at 7.
  EXPECT_EQ(doc.PositionOf(root.Find("s")->offset).column, 7);
  EXPECT_EQ(root.Find("v")->Text(), "plain");
}

// Numbers of every shape: long mantissas, big and tiny exponents, integers about the 64-bit edges.
TEST(JsonDocumentTest, RandomNumbersParseAsTheReferenceReaderDoes) {
  // The standard fixes this generator's sequence, so the seed gives the same numbers on each run
  // and a failure can be repeated.
  std::mt19937 random(31337);
  auto digits = [&](size_t count) {
    std::string d;
    for (size_t i = 0; i < count; ++i) d += static_cast<char>('0' + random() % 10);
    return d;
  };
  std::string text = "[";
  for (int i = 0; i < 4000; ++i) {
    std::string n = random() % 2 ? "-" : "";
    // JSON allows no leading zeros, so they are stripped down to at least one digit: 007 becomes 7
    // and 000 becomes 0. Up to 24 digits goes well past the 19 of a 64-bit integer.
    std::string whole = digits(1 + random() % 24);
    while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
    n += whole;
    if (random() % 2) n += "." + digits(1 + random() % 30);
    if (random() % 3 == 0) {
      n += random() % 2 ? "e" : "E";
      n += random() % 3 == 0 ? "-" : (random() % 2 ? "+" : "");
      // The exponent is at most 279 and the whole part has at most 24 digits, so values stay below
      // 1e303, inside a double's range. Raising either could overflow and break the Ok() check
      // below.
      n += std::to_string(random() % 280);
    }
    text += (i ? "," : "") + n;
  }
  text += "]";
  ExpectSameAsReference(text, "random numbers");
  // Two readers that both stopped at the first number would also agree; this shows the whole list
  // was read.
  EXPECT_TRUE(JsonDocument::Parse(text).Ok());
}

std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  auto addTree = [&](const std::filesystem::path& dir, bool onlyJson) {
    // A missing directory is skipped, since the recursive iterator would throw on it.
    if (!std::filesystem::is_directory(dir)) return;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
      if (e.is_regular_file() && (!onlyJson || e.path().extension() == ".json")) {
        files.push_back(e.path());
      }
    }
  };
  addTree(SEAM_FUZZ_CORPUS_DIR, false);
  addTree(SEAM_TESTS_DIR, true);
  if (const char* content = std::getenv("SEAM_CONTENT_DIR"); content && *content) {
    addTree(content, true);
  }
  return files;
}

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps line endings as they are on disk, so offsets and cut points refer to the
  // real bytes.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file the project keeps, whole, cut off at many points and with bytes changed.
TEST(JsonDocumentTest, CorpusCutsAndMutationsParseAsTheReferenceReaderDoes) {
  std::vector<std::filesystem::path> files = CorpusFiles();
  ASSERT_GT(files.size(), 10u);
  std::mt19937 random(20240611);
  const char kBytes[] = "{}[],:\"\\ \n0123456789.eE+-tfnu\x00\x7F\x80\xBF\xC3\xED\xEF\xF0";
  for (const auto& path : files) {
    std::string text = ReadFile(path);
    std::string label = path.filename().string();
    ExpectSameAsReference(text, label);
    if (JsonDocument reference = JsonDocument::ParseReference(text);
        reference.Ok() && Nesting(reference.Root()) <= JsonReader<JsonDroppingHandler>::kMaxDepth) {
      EXPECT_TRUE(TakenByTheQuickReader(text)) << label;
    }
    size_t step = std::max<size_t>(1, text.size() / 64);
    for (size_t cut = 0; cut < text.size(); cut += step) {
      ExpectSameAsReference(text.substr(0, cut), label + " cut at " + std::to_string(cut));
    }
    if (text.empty()) continue;
    for (int i = 0; i < 64; ++i) {
      std::string mutated = text;
      size_t at = random() % mutated.size();
      char c = kBytes[random() % (sizeof(kBytes) - 1)];
      switch (random() % 3) {
        case 0:
          mutated[at] = c;
          break;
        case 1:
          mutated.insert(mutated.begin() + static_cast<ptrdiff_t>(at), c);
          break;
        default:
          mutated.erase(at, 1);
          break;
      }
      ExpectSameAsReference(mutated, label + " mutation " + std::to_string(i));
    }
  }
}

// Reading by items must hand over exactly the items Parse gives, in order, and leave the rest
// of the tree as Parse leaves it; where it does not read by items, the document is Parse's.
// What Keep copies of an item stays as it was after the item is dropped.
void ExpectListedAsParsed(const std::string& text, const std::string& label) {
  SCOPED_TRACE(label);
  const JsonDocument whole = JsonDocument::Parse(text);
  const JsonValue* list = nullptr;
  if (whole.Ok()) {
    for (const JsonMember& m : whole.Root().Members()) {
      if (m.Key() == "objects") {
        list = &m.value;
        break;
      }
    }
  }
  JsonDocument listed(text);
  std::vector<const JsonValue*> kept;
  size_t handed = 0;
  std::string why;
  const bool byItems = listed.ReadListed("objects", [&](const JsonValue& item, size_t index) {
    EXPECT_EQ(index, handed++);
    kept.push_back(&listed.Keep(item));
  });
  if (!byItems) {
    EXPECT_EQ(DiffJsonDocuments(listed, whole), "");
    // A list is read whole only where the quick reader leaves the text to the reference one.
    if (list && list->kind == JsonValue::Kind::Array) {
      EXPECT_FALSE(TakenByTheQuickReader(text));
    }
    return;
  }
  ASSERT_TRUE(list && list->kind == JsonValue::Kind::Array);
  ASSERT_EQ(kept.size(), list->Items().size());
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_TRUE(detail::SameJsonValue(*kept[i], list->Items()[i], why)) << "item " << i << why;
  }
  const auto members = listed.Root().Members();
  ASSERT_EQ(members.size(), whole.Root().Members().size());
  bool listSeen = false;
  for (size_t i = 0; i < members.size(); ++i) {
    const JsonMember& a = members[i];
    const JsonMember& b = whole.Root().Members()[i];
    EXPECT_EQ(a.Key(), b.Key());
    if (&b.value == list) {
      listSeen = true;
      EXPECT_EQ(a.value.kind, JsonValue::Kind::Array);
      EXPECT_EQ(a.value.offset, b.value.offset);
      EXPECT_TRUE(a.value.Items().empty());
    } else {
      EXPECT_TRUE(detail::SameJsonValue(a.value, b.value, why)) << a.Key() << why;
    }
  }
  EXPECT_TRUE(listSeen);
}

TEST(JsonDocumentTest, ReadingByItemsHandsOverWhatParseReads) {
  const char* const listedTexts[] = {
      R"({"objects": [{"a": [1, {"b": "c"}]}, 2, "three", null, [], {}, true]})",
      R"({"objects": []})",
      R"({"before": {"x": [1, 2]}, "objects": [{"name": "A"}], "after": [3]})",
      // An escaped key names the list as well; an escaped string inside an item is kept.
      R"({"obj\u0065cts": [{"name": "tab\there", "k\u00e9y": 1}]})",
      // Only the first key of the name counts, read by items only when it holds a list.
      R"({"objects": [{"a": 1}], "objects": [{"b": 2}]})",
      R"({"objects": {"a": 1}, "objects": [{"b": 2}]})",
      // Items deeper than the root's list are not the list's.
      R"({"x": {"objects": [1, 2]}})",
      R"([{"objects": [1, 2]}])",
      // A fault after some items were handed over.
      R"({"objects": [{"a": 1}, {"b": 2},, {"c": 3}]})",
      R"({"objects": [{"a": 1}, {"b": 2}]} trailing)",
      R"({"objects": [{"a": 1e999}, {"b": 2}]})",
      "\xEF\xBB\xBF{\"objects\": [{\"a\": 1}]}",
  };
  for (const char* text : listedTexts) ExpectListedAsParsed(text, text);
  for (const char* text : kTexts) ExpectListedAsParsed(text, text);
  // A list of large items, each past the first block that items share.
  std::string large = "{\"objects\": [";
  for (int i = 0; i < 3; ++i) {
    large += i ? "," : "";
    large += "[";
    for (int j = 0; j < 8000; ++j) large += (j ? ",{\"v\":" : "{\"v\":") + std::to_string(j) + "}";
    large += "]";
  }
  ExpectListedAsParsed(large + "]}", "large items");
  for (const auto& path : CorpusFiles()) {
    std::string text = ReadFile(path);
    std::string label = path.filename().string();
    ExpectListedAsParsed(text, label);
    size_t step = std::max<size_t>(1, text.size() / 16);
    for (size_t cut = step; cut < text.size(); cut += step) {
      ExpectListedAsParsed(text.substr(0, cut), label + " cut at " + std::to_string(cut));
    }
  }
}

}  // namespace
}  // namespace seam
