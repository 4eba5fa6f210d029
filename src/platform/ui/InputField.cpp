/*
 * Edits UTF-8 text in whole code points. Typing and deleting work on a copy and finish in SetText,
 * which raises onValueChanged only if the text differs, so one Type call raises it at most once.
 * The character limit is applied in Type alone; text set from code may exceed it.
 */
#include "platform/ui/InputField.h"

#include <utility>

#include "platform/scene/Registry.h"

namespace seam {

namespace {

// Bytes of the form 10xxxxxx follow a lead byte, so the two bytes C3 A9 count as one code point.
bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

}  // namespace

void InputField::SetText(std::string value) {
  if (value == text) return;
  text = std::move(value);
  onValueChanged.Invoke();
}

void InputField::Type(std::string_view characters) {
  if (!interactable || characters.empty()) return;
  std::string next = text;
  size_t have = CodePoints(next);
  for (size_t i = 0; i < characters.size();) {
    size_t end = i + 1;
    while (end < characters.size() && IsContinuation(characters[end])) ++end;
    // Text already at or over the limit is kept and takes nothing more.
    if (characterLimit > 0 && have >= static_cast<size_t>(characterLimit)) break;
    next.append(characters.substr(i, end - i));
    ++have;
    i = end;
  }
  SetText(std::move(next));
}

void InputField::Backspace() {
  if (!interactable || text.empty()) return;
  std::string next = text;
  size_t end = next.size() - 1;
  while (end > 0 && IsContinuation(next[end])) --end;
  // The index now stands on the last character's first byte, so all its bytes go together.
  next.erase(end);
  SetText(std::move(next));
}

void InputField::EndEdit() {
  onEndEdit.Invoke();
}

void RegisterInputField(TypeRegistry& types) {
  RegisterComponent<InputField, Component>(types, "InputField")
      .Field("text", &InputField::text)
      .Field("interactable", &InputField::interactable)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit)
      .Method("SetText", &InputField::SetText)
      .Method("EndEdit", &InputField::EndEdit);
}

}  // namespace seam
