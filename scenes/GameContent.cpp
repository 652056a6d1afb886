/*
 * Reads the game's data files one after another into a single content object and hands it out only
 * if all of them pass. A step either stores its result in the object or returns the first error,
 * and what was read before is dropped. Some checks span files and so depend on the order:
 * templates are compared with the enemy kinds read before them, and the models, read last, are
 * checked against those kinds and against the weapon classes.
 */
#include "scenes/GameContent.h"

#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "kit/basic/BasicWeaponView.h"
#include "scenes/Looks.h"
#include "services/PromotionGameManager.h"

namespace {

// These names are looked up as spelled here in the figure of every enemy kind, so a name added to
// the list becomes a requirement on all those models. CheckModel deduces the array sizes, so no
// count has to change with it.
constexpr const char* kFigureClips[] = {"idle",          "walk",           "run",       "crouch",
                                        "aim",           "aim_crouched",   "fire",      "hit",
                                        "death_forward", "death_backward", "death_side"};
constexpr const char* kFigureNodes[] = {"HeadPoint", "ChestPoint", "Hips", "Muzzle"};
constexpr const char* kWeaponClips[] = {"idle", "fire", "reload", "switch"};
constexpr const char* kWeaponNodes[] = {"Muzzle"};

// What the game asks of one model: it is there, with these clips and nodes.
template <std::size_t C, std::size_t N>
std::optional<platform::AssetError> CheckModel(const platform::ModelLibrary& models,
                                               const std::filesystem::path& folder,
                                               const std::string& name,
                                               const char* const (&clips)[C],
                                               const char* const (&nodes)[N]) {
  const std::string file = (folder / (name + ".glb")).string();
  // The lookup goes by bare name; the path built above serves only the error text. The check stops
  // at the first thing missing, clips before nodes, so a model lacking several of them reports one
  // per run.
  const auto model = models.Find(name);
  if (!model) {
    return platform::AssetPlace::Document(file).Error("the model is missing");
  }
  for (const char* clip : clips) {
    if (model->FindClip(clip) < 0) {
      return platform::AssetPlace::Document(file)
          .Child("animations")
          .Error("a clip named \"" + std::string(clip) + "\" is required");
    }
  }
  for (const char* node : nodes) {
    if (model->FindNode(node) < 0) {
      return platform::AssetPlace::Document(file).Child("nodes").Error(
          "a node named \"" + std::string(node) + "\" is required");
    }
  }
  return std::nullopt;
}

}  // namespace

platform::AssetResult<std::shared_ptr<const GameContent>> GameContent::Load(
    const std::filesystem::path& assetsFolder) {
  auto content = std::make_shared<GameContent>();
  auto catalogue = WeaponCatalogue::Load(assetsFolder / WeaponCatalogue::kFile);
  if (!catalogue) {
    return *catalogue.error;
  }
  content->catalogue = std::move(*catalogue.value);
  auto mission = MissionContent::Load(assetsFolder);
  if (!mission) {
    return *mission.error;
  }
  content->mission = std::move(*mission.value);
  auto player = kit::basic::LoadPlayerData(assetsFolder / kit::basic::kPlayerDataFile);
  if (!player) {
    return *player.error;
  }
  content->player = std::move(*player.value);
  auto enemies = kit::basic::EnemyData::Load(assetsFolder / kit::basic::EnemyData::kFile);
  if (!enemies) {
    return *enemies.error;
  }
  content->enemies = std::move(*enemies.value);
  const std::filesystem::path templatesFile = assetsFolder / EnemyTemplates::kFile;
  auto templates = EnemyTemplates::Load(templatesFile);
  if (!templates) {
    return *templates.error;
  }
  for (std::size_t i = 0; i < templates.value->templates.size(); ++i) {
    const std::string& kind = templates.value->templates[i].kind;
    // Needs content->enemies to be filled already. Only this direction is checked: an enemy kind
    // that no template names still passes. An unknown kind in the third template is reported at
    // index 2 of "templates".
    if (!content->enemies.Find(kind)) {
      return platform::AssetPlace::Document(templatesFile.string())
          .Child("templates")
          .Child(i)
          .Error("kind \"" + kind + "\" is not an enemy kind of " +
                 std::string(kit::basic::EnemyData::kFile));
    }
  }
  content->templates = std::move(*templates.value);
  auto weapons = kit::basic::LoadWeaponData(assetsFolder / kit::basic::kWeaponDataFile);
  if (!weapons) {
    return *weapons.error;
  }
  // The table gets a shared pointer of its own, so a holder can keep it alive without holding the
  // whole content.
  content->weapons = std::make_shared<const kit::basic::WeaponTable>(std::move(*weapons.value));
  auto touch = TouchLayout::Load(assetsFolder / TouchLayout::kFile);
  if (!touch) {
    return *touch.error;
  }
  content->touch = std::move(*touch.value);
  auto product = ProductSettings::Load(assetsFolder);
  if (!product) {
    return *product.error;
  }
  content->product = std::move(*product.value);
  auto signIn = SignInCalendar::Load(assetsFolder / SignInCalendar::kFile);
  if (!signIn) {
    return *signIn.error;
  }
  content->signIn = *signIn.value;
  auto tips = LoadingTips::Load(assetsFolder / LoadingTips::kFile);
  if (!tips) {
    return *tips.error;
  }
  content->loadingTips = std::move(*tips.value);
  auto grounds = GroundSounds::Load(assetsFolder);
  if (!grounds) {
    return *grounds.error;
  }
  content->grounds = std::move(*grounds.value);
  auto pictures = std::make_shared<ShippedPromotionPictures>();
  // Here a value means failure, the reverse of the Load results above, so the test is not negated.
  // The pictures are passed while still writable and become const only when moved into the content
  // after a pass.
  if (auto error = PromotionGameManager::CheckShippedContent(assetsFolder, pictures.get())) {
    return *error;
  }
  content->promotionPictures = std::move(pictures);
  const std::filesystem::path modelFolder = assetsFolder / platform::ModelLibrary::kFolder;
  auto models = platform::ModelLibrary::Load(modelFolder);
  if (!models) {
    return *models.error;
  }
  content->models = std::move(*models.value);
  for (const kit::basic::EnemyKind& kind : content->enemies.kinds) {
    std::string name = "figure_";
    for (char c : kind.name) {
      // A kind named "Rebel" needs figure_rebel.glb, and kinds that differ only in case would
      // share one model. The cast to unsigned char is needed because tolower is undefined for
      // negative char values.
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (auto e = CheckModel(content->models, modelFolder, name, kFigureClips, kFigureNodes)) {
      return *e;
    }
  }
  for (std::size_t i = 0; i < kit::basic::kWeaponClassCount; ++i) {
    // The class name is used just as ClassName spells it, with no lowering, so its case has to
    // match the model's name. The cast from the index relies on the classes being numbered from 0
    // without gaps.
    const std::string name =
        std::string("weapon_") + kit::basic::ClassName(static_cast<kit::basic::WeaponClass>(i));
    if (auto e = CheckModel(content->models, modelFolder, name, kWeaponClips, kWeaponNodes)) {
      return *e;
    }
  }
  return std::shared_ptr<const GameContent>(std::move(content));
}
