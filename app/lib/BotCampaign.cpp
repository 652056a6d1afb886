#include "app/lib/BotRuns.h"

namespace app {

// Stand-in until the campaign plays: nothing played.
CampaignRecord PlayCampaign(const CampaignRequest& request) {
  CampaignRecord record;
  record.seed = request.seed;
  record.skill = request.skill;
  record.stopReason = "not played";
  return record;
}

}  // namespace app
