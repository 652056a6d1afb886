/*
 * Plays short console scripts about ads and compares everything they print, and their exit status,
 * with what is expected. Each row of kScripts becomes a test named after it and run on its own
 * HeadlessRunner. A script sets how the first and second network behave, advances frames until the
 * ads have loaded, asks for an ad and reads back what happened. Order matters: fills and video
 * outcomes are set before the frames that load the ads, and clearing comes after them, so that
 * start-up traffic stays out of the later lists.
 */
#include <gtest/gtest.h>

#include <string>

#include "FreshRun.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"
#include "platform/engine/Engine.h"

namespace app {
namespace {

// The transcript holds the replies in the order of the commands. A command with nothing to tell
// answers ok, and an expect that holds adds no line.
struct AdScript {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores, as GoogleTest demands.
  const char* name;
  const char* script;
  const char* transcript;
  // 1 when a line is refused, which also ends the script: the second bad line of
  // BadWordsAreRefused leaves nothing in the transcript.
  int status;
};

// Each runs on a fresh start-up, whose process objects include both ad controllers; the
// stand-ins load in a second of real time by default.
const AdScript kScripts[] = {
    {"AWatchedFirstNetworkVideoAnswersTrueOnce",
     "advance frames 70\nads clear\nads call rewarded\nadvance frames 5\nads callbacks\n"
     "ads shows\nads loads\n",
     "frame 70\nok\nok\nframe 75\n[\"first true\"]\n[\"first rewarded\"]\n[\"first rewarded\"]\n",
     0},
    {"NoVideoAnywhereAnswersFalseFromTheSecondNetworkAtOnce",
     "ads fill first never rewarded\nads fill second never rewarded\nadvance frames 70\n"
     "ads call rewarded\nads callbacks\nexpect ads count load rewarded first 2\n",
     "ok\nok\nframe 70\nok\n[\"second false\"]\n", 0},
    {"AClosedVideoAnswersNothing",
     "ads video first closed\nadvance frames 70\nads call rewarded\nadvance frames 5\n"
     "ads callbacks\nads events first\n",
     "ok\nframe 70\nok\nframe 75\n[]\n[\"first HandleAdLoaded\",\"first HandleInterstitialLoaded\","
     "\"first HandleRewardedAdLoaded\",\"first HandleRewardedAdOpening\",\"first "
     "HandleRewardedAdClosed\"]\n",
     0},
    {"AnInterstitialFallsBackToTheSecondNetwork",
     "ads fill first never interstitial\nadvance frames 70\nads clear\nads call interstitial\n"
     "ads requests\nads loads first\nadvance frames 2\nrecorded ads\n",
     "ok\nframe 70\nok\nok\n[\"first ShowInterstitial\",\"second ShowInterstitial\"]\n"
     "[\"first interstitial\"]\nframe 72\n[\"second interstitial DefaultInterstitial at frame "
     "70\"]\n",
     0},
    {"BannersStayHiddenUntilShown",
     "advance frames 1\nads call loading-banners\nadvance frames 70\nads state first\n"
     "ads state second\nads call loading-banners\nads state first\nads state second\n",
     "frame 1\nok\nframe 71\n"
     "{\"IsAdsLoaded\":true,\"bannerShowing\":false,\"interstitialLoaded\":true,"
     "\"rewardedLoaded\":true,\"callbackWaiting\":false}\n"
     "{\"_initialized\":true,\"_isBannerLoaded\":true,\"_isBannerShowing\":false,"
     "\"_isBannerLoading\":false,\"_bannerLastFailed\":-1.0,\"_intersitialLoading\":false,"
     "\"_lastInterstitialFailed\":-1.0,\"interstitialReady\":true,\"_rewardedVideoLoaded\":true}\n"
     "ok\n"
     "{\"IsAdsLoaded\":true,\"bannerShowing\":true,\"interstitialLoaded\":true,"
     "\"rewardedLoaded\":true,\"callbackWaiting\":false}\n"
     "{\"_initialized\":true,\"_isBannerLoaded\":true,\"_isBannerShowing\":true,"
     "\"_isBannerLoading\":false,\"_bannerLastFailed\":-1.0,\"_intersitialLoading\":false,"
     "\"_lastInterstitialFailed\":-1.0,\"interstitialReady\":true,\"_rewardedVideoLoaded\":true}\n",
     0},
    {"TheJournalStampsFrameAndTimeScale",
     "advance frames 70\nads clear\ntime scale 0\nads call hide-banners\nads journal first\n",
     "frame "
     "70\nok\n0\nok\n[{\"frame\":70,\"network\":\"first\",\"kind\":\"request\",\"call\":"
     "\"HideBanner\","
     "\"timeScale\":0.0}]\n",
     0},
    {"BadWordsAreRefused", "ads count bogus ShowBanner\nads call nothing\n",
     "error: line 1: ads count: bad KIND 'bogus': expected request, load, show, event or "
     "callback\n",
     1},
};

class ConsoleAdsTest : public ::testing::TestWithParam<AdScript> {};

TEST_P(ConsoleAdsTest, AnswersAsExpected) {
  HeadlessOptions options = apptest::FreshRun();
  HeadlessRunner runner(options);
  // Starts at a value no row expects, so a status left unset cannot pass.
  int status = -1;
  const std::string transcript = runner.GetConsole().RunScript(GetParam().script, &status);
  // The whole text is compared, so an extra callback or a reply on another frame fails as surely
  // as a missing one.
  EXPECT_EQ(transcript, GetParam().transcript);
  EXPECT_EQ(status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ConsoleAdsTest, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<AdScript>& info) {
                           // Without this, GoogleTest would number the scripts, and a failure
                           // would not say which one it was.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace app
