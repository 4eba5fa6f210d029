/*
 * Dresses the finish model when it is enabled. OnEnable fetches the runner's current dress, Open
 * copies the worn colours onto model pieces of the same name, and each default rule then fills its
 * slot if that is still empty. FindActiveDresses is a separate query that records what the model
 * shows at the time of the call.
 */
#include "dress/DressTransfer.h"

#include "dress/Dress.h"
#include "dress/DressWearer.h"
#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"
#include "platform/scene/Registry.h"

namespace seam {

void RegisterActiveDefaultDress(TypeRegistry& types) {
  RegisterRecord<ActiveDefaultDress>(types, "ActiveDefaultDress")
      .Field("partName", &ActiveDefaultDress::partName)
      .Field("piecesParts", &ActiveDefaultDress::piecesParts)
      .NonEmpty();
}

void RegisterDressTransfer(TypeRegistry& types) {
  RegisterComponent<DressTransfer, Component>(types, "DressTransfer")
      .Field("dressCategory", &DressTransfer::dressCategory)
      .Field("modelDresses", &DressTransfer::modelDresses)
      .Field("defaultParts", &DressTransfer::defaultParts)
      .Method("FindActiveDresses", &DressTransfer::FindActiveDresses);
}

void ActiveDefaultDress::Control() const {
  if (piecesParts.empty()) {
    Log::Write("Default rule '" + EscapeText(partName) + "' lists no pieces: no default is shown");
    return;
  }
  // One active entry settles the slot: with entries A, B and C and only B active, nothing changes.
  // With none active, A is shown, unless its reference is empty.
  for (const Ref<SceneObject>& part : piecesParts) {
    if (part && part->ActiveInTree()) return;
  }
  if (piecesParts[0]) piecesParts[0]->SetActive(true);
}

// The worn pieces must be copied before the rules run. The other way round, a default would be
// shown first and stay visible beside the copied piece, as nothing here hides it.
void DressTransfer::OnEnable() {
  if (Dress* dress = DressWearer::CurrentDress(GetWorld())) {
    Open(dress->getActiveDresses());
  } else {
    Log::Write("Finish model " + EscapeText(Owner().Name()) +
               ": no runner dress to copy, defaults only");
  }
  // A copy: showing a default runs scene code.
  const std::vector<ActiveDefaultDress> rules = defaultParts;
  for (const ActiveDefaultDress& rule : rules) rule.Control();
}

void DressTransfer::Open(const std::vector<Ref<DressPieceBehaviour>>& searchDress) {
  for (const Ref<DressPieceBehaviour>& worn : searchDress) {
    // The worn reference is tested again on each pass, because showing a model piece may destroy
    // the worn one mid-loop.
    for (size_t i = 0; i < modelDresses.size() && worn; ++i) {
      // By index: colouring a piece shows it, which runs scene code.
      ModelDressPiece* model = modelDresses[i].Get();
      if (model && model->getMyName() == worn->getMyName()) model->SetColor(worn->GetMyColor(0));
    }
  }
}

DressTransfer& DressTransfer::FindActiveDresses() {
  // Starts a new empty list, so afterwards the optional holds a value even when no piece is
  // active.
  activeDresses_.emplace();
  for (const Ref<ModelDressPiece>& piece : modelDresses) {
    if (piece && piece->Owner().ActiveInTree()) activeDresses_->emplace_back(piece.Get());
  }
  return *this;
}

}  // namespace seam
