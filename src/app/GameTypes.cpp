/*
 * Gathers the platform's and the game folders' type registrations into a single function, which
 * has the form Include takes, so that a program registers them all with one call.
 */
#include "app/GameTypes.h"

#include "ads/RegisterTypes.h"
#include "dress/RegisterTypes.h"
#include "finish/RegisterTypes.h"
#include "flow/RegisterTypes.h"
#include "leaderboard/RegisterTypes.h"
#include "movement/RegisterTypes.h"
#include "pins/RegisterTypes.h"
#include "platform/boot/Boot.h"
#include "rewards/RegisterTypes.h"
#include "rewardscreen/RegisterTypes.h"
#include "settings/RegisterTypes.h"
#include "track/RegisterTypes.h"
#include "util/RegisterTypes.h"

namespace seam {

void RegisterGameTypes(TypeRegistry& types) {
  // A new folder with scene-data types needs its header above and its line here, below the folders
  // whose types it uses.
  types.Include(RegisterPlatformTypes);
  types.Include(dress::RegisterTypes);
  types.Include(pins::RegisterTypes);
  types.Include(movement::RegisterTypes);
  types.Include(util::RegisterTypes);
  types.Include(track::RegisterTypes);
  types.Include(rewards::RegisterTypes);
  types.Include(flow::RegisterTypes);
  types.Include(leaderboard::RegisterTypes);
  types.Include(ads::RegisterTypes);
  types.Include(settings::RegisterTypes);
  types.Include(finish::RegisterTypes);
  types.Include(rewardscreen::RegisterTypes);
}

}  // namespace seam
